#include "estimatestore.h"

#include "estimate/estimaterecords.h"

#include "db/cmysql.h"
#include "db/dbservice.h"
#include "db/dbtransaction.h"
#include "db/sqlredact.h"

#include <QRandomGenerator>
#include <QThread>

namespace {

constexpr long kDuplicateKey = 1062;
constexpr long kDeadlock = 1213;
// A day holds at most 9999 serials; more attempts than this mean the day is
// full or the server keeps refusing for another reason.
constexpr int kSerialAttempts = 100;

SaveProbe &saveProbe()
{
    static SaveProbe probe;
    return probe;
}

void probe(const QString &sql)
{
    if (saveProbe())
        saveProbe()(sql);
}

// Runs a statement of a save after the probe has seen it.
long exec(DbTransaction &tx, const QString &sql)
{
    probe(sql);
    return tx.Exec(sql);
}

// After losing a serial to another computer, wait a short random while so
// that computers which collided do not collide again in lockstep.
void backOff(int attempt)
{
    const int ceiling = qMin(10 * (attempt + 1), 100);
    QThread::msleep(unsigned(QRandomGenerator::global()->bounded(ceiling + 1)));
}

StoreResult failure(const DbTransaction &tx)
{
    StoreResult r;
    r.status = tx.ConnectionLost() ? StoreStatus::NoConnection : StoreStatus::Failed;
    r.errorNumber = tx.ErrorNumber();
    r.errorText = RedactSecrets(tx.ErrorText());
    r.stop = tx.Stop();
    return r;
}

StoreResult done()
{
    StoreResult r;
    r.status = StoreStatus::Done;
    return r;
}

// A silent read outside any transaction; false when the server could not
// answer.
bool readValue(const QString &sql, QString *value, int column = 0)
{
    cMySQL *c = MainConnection();
    if (!c)
        return false;
    std::optional<RecordSet> rs = c->query(sql, true);
    if (!rs)
        return false;
    *value = rs->Eof() ? QString() : rs->Fields(column).Value;
    return true;
}

// The serial after the day's highest (and above `after`), the statements read
// through `read`; nothing when a read fails or the server's date is missing
// (then *noDate is set: a serial without it would be four characters).
std::optional<QString> nextSerial(const std::function<bool(const QString &sql, QString *value)> &read,
                                  const QString &after, bool *noDate)
{
    QString now;
    if (!read(QStringLiteral("SELECT now()"), &now))
        return std::nullopt;
    const QDate date = QDate::fromString(now.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) {
        *noDate = true;
        return std::nullopt;
    }
    const QString prefix = SerialPrefix(date);
    QString top;
    if (!read(NewSerialSql(prefix), &top))
        return std::nullopt;
    if (!after.isEmpty() && after.startsWith(prefix) && after > top)
        top = after;
    return SerialAfter(prefix, top);
}

// Whether the stored estimate holds exactly what `written` holds.
bool sameContent(const Estimate &stored, const Estimate &written)
{
    if (stored.date != written.date || stored.effectDate != written.effectDate || stored.vat != written.vat
        || stored.bigo != written.bigo || stored.lines.size() != written.lines.size())
        return false;
    for (const PartyColumn &c : kPartyColumns)
        if (stored.*c.member != written.*c.member)
            return false;
    const LineAmounts sums = written.Sums();
    if (stored.supply != sums.supply || stored.tax != sums.tax || stored.total != sums.total)
        return false;
    for (const EstimateLine &w : written.lines) {
        const auto s = std::find_if(stored.lines.begin(), stored.lines.end(),
                                    [&w](const EstimateLine &l) { return l.code == w.code; });
        if (s == stored.lines.end() || s->name != w.name || s->stand != w.stand || s->count != w.count
            || s->price != w.price || s->total != w.total || s->bigo != w.bigo || s->sortNum != w.sortNum)
            return false;
    }
    return true;
}

// Whether the save that `pending` describes arrived: nothing when the server
// cannot be asked. A new estimate is found by its serial; for an existing
// one a line that save inserted exists, or one it deleted is gone, only if
// it arrived. A save that only updated rows arrived when the stored estimate
// holds what it wrote (written); without that, running it again is harmless.
std::optional<bool> pendingArrived(const Estimate &e, const Estimate::PendingSave &p, const Estimate *written)
{
    if (e.code == 0) {
        QString code;
        if (!readValue(MasterBySerialSql(p.serial), &code))
            return std::nullopt;
        return !code.isEmpty() && code.toLong() == p.code;
    }
    QString n;
    if (!p.lineCodes.empty()) {
        if (!readValue(DetailExistsSql(p.lineCodes.front().second, p.code), &n))
            return std::nullopt;
        return n.toLong() > 0;
    }
    if (!p.deleted.empty()) {
        if (!readValue(DetailExistsSql(p.deleted.front(), p.code), &n))
            return std::nullopt;
        return n.toLong() == 0;
    }
    if (!written)
        return false;
    Estimate stored;
    const StoreResult r = LoadEstimate(p.code, &stored);
    if (r.status == StoreStatus::NoConnection)
        return std::nullopt;
    return r.ok() && sameContent(stored, *written);
}

// Takes over what an earlier save stored: its codes, and its deletions done.
void adopt(Estimate &e, const Estimate::PendingSave &p)
{
    e.code = p.code;
    if (!p.serial.isEmpty())
        e.serial = p.serial;
    for (EstimateLine &line : e.lines)
        for (const auto &[uid, code] : p.lineCodes)
            if (line.uid == uid)
                line.code = code;
    std::erase_if(e.deletedLines, [&p](long code) { return std::find(p.deleted.begin(), p.deleted.end(), code) != p.deleted.end(); });
    // A line deleted in the editor after that save, which the save had
    // inserted, has a code now and must be deleted too: it never reached the
    // grid's list of deletions. Those lines are gone from e.lines; their codes
    // are the pending ones no line claims.
    for (const auto &[uid, code] : p.lineCodes) {
        const bool kept = std::any_of(e.lines.begin(), e.lines.end(), [uid](const EstimateLine &l) { return l.uid == uid; });
        if (!kept)
            e.deletedLines.push_back(code);
    }
}

} // namespace

void SetSaveProbe(SaveProbe p)
{
    saveProbe() = std::move(p);
}

bool UseCommittedReads()
{
    return SQLExecute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"), true) >= 0
        && MainConnection() && MainConnection()->affected_rows() >= 0;
}

std::optional<QString> NewSerial(const QString &after)
{
    bool noDate = false;
    return nextSerial([](const QString &sql, QString *value) { return readValue(sql, value); }, after, &noDate);
}

std::optional<QString> NewSerial(DbTransaction &tx, const QString &after)
{
    bool noDate = false;
    std::optional<QString> serial =
        nextSerial([&tx](const QString &sql, QString *value) {
            probe(sql);
            return tx.Value(sql, value);
        }, after, &noDate);
    if (noDate)
        tx.Fail(QStringLiteral("서버의 날짜를 읽을 수 없습니다."));
    return serial;
}

long InsertWithFreshSerial(DbTransaction &tx, const std::function<QString(const QString &serial)> &buildSql,
                           QString *serial)
{
    QString failedSerial;
    for (int attempt = 0; attempt < kSerialAttempts; ++attempt) {
        const std::optional<QString> candidate = NewSerial(tx, failedSerial);
        if (!candidate)
            return -1;
        const QString sql = buildSql(*candidate);
        probe(sql);
        cMySQL *c = MainConnection();
        if (c)
            c->query(sql, true);
        if (c && c->affected_rows() >= 1) {
            if (serial)
                *serial = *candidate;
            return c->insert_id();
        }
        const long error = c ? c->err_no() : 0;
        if (error == kDuplicateKey) {
            failedSerial = *candidate;
            backOff(attempt);
            continue;
        }
        // A deadlock rolls the whole transaction back; the insert is its
        // first write, so trying again loses nothing.
        if (error == kDeadlock) {
            backOff(attempt);
            continue;
        }
        // The transaction keeps the failure and runs nothing more.
        tx.Fail(c ? error : long(-1), c ? c->err_description() : QString());
        return -1;
    }
    tx.Fail(QStringLiteral("새 일련번호를 만들 수 없습니다."));
    return -1;
}

StoreResult LoadEstimate(long code, Estimate *out)
{
    cMySQL *c = MainConnection();
    StoreResult r;
    if (!c) {
        r.status = StoreStatus::NoConnection;
        return r;
    }
    std::optional<RecordSet> master = c->query(LoadMasterSql(code), true);
    std::optional<RecordSet> details = master && !master->Eof() ? c->query(LoadDetailsSql(code), true) : std::nullopt;
    if (!master || (!master->Eof() && !details)) {
        r.status = IsConnectionError(c->err_no()) ? StoreStatus::NoConnection : StoreStatus::Failed;
        r.errorNumber = c->err_no();
        r.errorText = RedactSecrets(c->err_description());
        r.stop = c->LastStop();
        return r;
    }
    if (master->Eof()) {
        r.status = StoreStatus::NotFound;
        return r;
    }
    auto v = [&master](const char *column) { return master->Fields(QLatin1String(column)).Value; };
    Estimate e;
    e.code = code;
    e.serial = v("estim_serial");
    e.date = v("estim_date");
    e.effectDate = v("estim_effectdate");
    const QString vat = v("estim_vat");
    e.vat = vat == u"0" ? VatMode::Included : VatMode::Separate;
    if (vat != u"0" && vat != u"1")
        e.storedVat = vat.isEmpty() ? QStringLiteral("없음") : vat;
    e.state = v("estim_state");
    for (int i = 0; i <= 9; ++i)
        e.bigo[size_t(i)] = master->Fields(QStringLiteral("estim_bigo%1").arg(i)).Value;
    for (const PartyColumn &col : kPartyColumns)
        e.*col.member = v(col.column);
    e.insEmp = v("estim_insemp");
    e.insDate = v("estim_insdate");
    e.editEmp = v("estim_editemp");
    e.editDate = v("estim_editdate");
    e.receiptDateTime = v("estim_receipt_datetime");
    e.sendFax = v("estim_sendfax").toInt();
    e.copyCode = v("estim_copycode").toLong();
    // A stored amount the program cannot hold stops the load: shown as 0 or
    // cut, it would be printed, and saved back, as another value.
    QString unreadable;
    auto amount = [&unreadable](const QString &stored, const char *column) {
        const std::optional<Amount> a = Amount::ParseLeading(stored);
        if (!a && unreadable.isEmpty())
            unreadable = QStringLiteral("%1 = %2").arg(QLatin1String(column), stored);
        return a.value_or(Amount());
    };
    e.supply = amount(v("estim_supply"), "estim_supply");
    e.tax = amount(v("estim_tax"), "estim_tax");
    e.discount = amount(v("estim_discount"), "estim_discount");
    e.total = amount(v("estim_total"), "estim_total");
    for (; !details->Eof(); details->MoveNext()) {
        auto d = [&details](const char *column) { return details->Fields(QLatin1String(column)).Value; };
        EstimateLine l;
        l.code = d("estid_code").toLong();
        l.sortNum = amount(d("estid_sort_num"), "estid_sort_num").Cents() / 100;
        l.name = d("estid_name");
        l.stand = d("estid_stand");
        l.count = amount(d("estid_count"), "estid_count");
        l.price = amount(d("estid_price"), "estid_price");
        l.supply = amount(d("estid_supply"), "estid_supply");
        l.tax = amount(d("estid_tax"), "estid_tax");
        l.discount = amount(d("estid_discount"), "estid_discount");
        l.total = amount(d("estid_total"), "estid_total");
        l.bigo = d("estid_bigo");
        e.lines.push_back(std::move(l));
    }
    if (!unreadable.isEmpty()) {
        r.status = StoreStatus::Failed;
        r.errorText = QStringLiteral("저장된 금액이 프로그램이 다룰 수 있는 범위(±9,999,999,999,999,999.99)를 "
                                     "벗어났습니다: ")
            + unreadable;
        return r;
    }
    *out = std::move(e);
    return done();
}

StoreResult SaveEstimate(Estimate &e, const QString &userId)
{
    Estimate work = e;
    if (work.pending) {
        const std::optional<bool> arrived = pendingArrived(work, *work.pending, nullptr);
        if (!arrived) {
            StoreResult r;
            r.status = StoreStatus::NoConnection;
            r.errorNumber = MainConnection() ? MainConnection()->err_no() : 0;
            return r;
        }
        if (*arrived)
            adopt(work, *work.pending);
        work.pending.reset();
    }
    work.Recompute();

    DbTransaction tx;
    if (!tx.IsOpen())
        return failure(tx);
    QString now;
    if (!tx.Value(QStringLiteral("SELECT now()"), &now))
        return failure(tx);
    if (now.isEmpty()) {
        tx.Fail(QStringLiteral("서버의 시각을 읽을 수 없습니다."));
        return failure(tx);
    }

    const bool isNew = work.code == 0;
    if (isNew) {
        QString serial;
        const long code = InsertWithFreshSerial(
            tx, [&](const QString &candidate) { return MasterInsertSql(work, candidate, userId, now); }, &serial);
        if (code < 1)
            return failure(tx);
        work.code = code;
        work.serial = serial;
    } else if (exec(tx, MasterUpdateSql(work, userId, now)) < 1) {
        tx.Fail(QString());
        return failure(tx);
    }

    std::vector<long> deleted;
    for (long code : work.deletedLines) {
        if (exec(tx, DetailDeleteSql(code, userId)) < 1) {
            tx.Fail(QStringLiteral("삭제가 실패했습니다."));
            return failure(tx);
        }
        deleted.push_back(code);
    }
    std::vector<std::pair<long, long>> inserted;
    for (EstimateLine &line : work.lines) {
        if (line.code != 0) {
            if (exec(tx, DetailUpdateSql(line, userId, now)) < 1) {
                tx.Fail(QString());
                return failure(tx);
            }
            continue;
        }
        if (exec(tx, DetailInsertSql(work.code, line, userId, now)) < 1) {
            tx.Fail(QString());
            return failure(tx);
        }
        line.code = MainConnection()->insert_id();
        inserted.emplace_back(line.uid, line.code);
    }

    probe(QStringLiteral("COMMIT"));
    if (!tx.Commit()) {
        if (!tx.ConnectionLost())
            return failure(tx);
        // The answer to COMMIT was lost: the server may or may not have
        // stored it. Ask (the connection reopens for the question).
        Estimate::PendingSave p;
        p.code = work.code;
        p.serial = isNew ? work.serial : QString();
        p.editDate = now;
        p.lineCodes = inserted;
        p.deleted = deleted;
        Estimate asked = e;
        if (isNew)
            asked.code = 0;
        const std::optional<bool> arrived = pendingArrived(asked, p, &work);
        if (!arrived) {
            e.pending = p;
            StoreResult r;
            r.status = StoreStatus::Unknown;
            r.retryIsSafe = true;
            r.errorNumber = tx.ErrorNumber();
            r.errorText = tx.ErrorText();
            return r;
        }
        if (!*arrived)
            return failure(tx);
    }
    work.deletedLines.clear();
    work.pending.reset();
    e = std::move(work);
    return done();
}

StoreResult CopyEstimate(long source, const QString &userId, long *copy)
{
    DbTransaction tx;
    if (!tx.IsOpen())
        return failure(tx);
    RecordSet master;
    if (!tx.Query(SelectMasterSql(source), master))
        return failure(tx);
    if (master.Eof()) {
        StoreResult r;
        r.status = StoreStatus::NotFound;
        return r;
    }
    RecordSet details;
    if (!tx.Query(SelectDetailsSql(source), details))
        return failure(tx);
    QString now;
    if (!tx.Value(QStringLiteral("SELECT now()"), &now))
        return failure(tx);
    QString serial;
    const long code = InsertWithFreshSerial(
        tx, [&](const QString &candidate) { return CopyMasterSql(master, candidate, source, userId, now); }, &serial);
    if (code < 1)
        return failure(tx);
    for (; !details.Eof(); details.MoveNext()) {
        if (exec(tx, CopyDetailSql(details, code, userId, now)) < 1) {
            tx.Fail(QString());
            return failure(tx);
        }
    }
    probe(QStringLiteral("COMMIT"));
    if (!tx.Commit()) {
        if (!tx.ConnectionLost())
            return failure(tx);
        QString found;
        if (!readValue(MasterBySerialSql(serial), &found)) {
            StoreResult r;
            r.status = StoreStatus::Unknown;
            r.errorNumber = tx.ErrorNumber();
            return r;
        }
        if (found.isEmpty())
            return failure(tx);
    }
    *copy = code;
    return done();
}

QString StoreFailureText(const StoreResult &r, const QString &failedText)
{
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    // A lock another user held too long, a silent server or the user's
    // cancel: say which, not the library's error. The action's transaction
    // was not committed, so nothing changed.
    if (r.status == StoreStatus::Failed || r.status == StoreStatus::NoConnection) {
        if (const QString stopped = StatementStopText(r.errorNumber, r.stop); !stopped.isEmpty())
            return failedText + crlf2 + stopped + QStringLiteral("\r\n서버에는 아무것도 바뀌지 않았습니다.");
    }
    switch (r.status) {
    case StoreStatus::Done:
        return QString();
    case StoreStatus::NotFound:
        return failedText + crlf2 + QStringLiteral("해당 견적서를 찾을 수 없습니다. 다른 사용자가 삭제했을 수 있습니다.");
    case StoreStatus::NoConnection:
        return failedText + crlf2
            + QStringLiteral("데이터베이스 서버와 연결할 수 없어 처리하지 못했습니다. 서버에는 아무것도 바뀌지 않았습니다.")
            + QStringLiteral("\r\n입력한 내용은 그대로 있습니다. 네트워크 연결을 확인한 뒤 다시 시도해 주세요.");
    case StoreStatus::Unknown:
        if (!r.retryIsSafe)
            return QStringLiteral("서버와의 연결이 끊어져 처리되었는지 확인하지 못했습니다.") + crlf2
                + QStringLiteral("서버에 다시 연결되면 목록을 다시 조회해 결과를 확인한 뒤 필요할 때만 다시 시도해 주세요.");
        return QStringLiteral("서버와의 연결이 끊어져 저장되었는지 확인하지 못했습니다.") + crlf2
            + QStringLiteral("입력한 내용은 그대로 있습니다. 서버에 다시 연결되면 한 번 더 저장해 주세요.")
            + QStringLiteral("\r\n이미 저장되었다면 두 번 저장되지 않습니다.");
    case StoreStatus::Failed:
        break;
    }
    QString text = failedText;
    if (r.errorNumber > 0)
        text += crlf2 + QStringLiteral("Error %1 (").arg(r.errorNumber) + r.errorText + QLatin1Char(')');
    else if (!r.errorText.isEmpty())
        text += crlf2 + r.errorText;
    return text;
}
