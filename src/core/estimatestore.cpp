#include "estimatestore.h"

#include "core/commitoutcome.h"
#include "core/estimatedigest.h"
#include "core/storeretry.h"

#include "db/cmysql.h"
#include "db/dbservice.h"
#include "db/dbtransaction.h"
#include "db/sqlredact.h"

#include <mysqld_error.h>

#include <QRandomGenerator>
#include <QThread>

const QString kNotSavedText = QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다.");

namespace EstimateStore {

namespace {

constexpr long kDuplicateKey = 1062;
constexpr long kDeadlock = 1213;
// A day holds at most 9999 serials; more attempts than this mean the day is
// full or the server keeps refusing for another reason.
constexpr int kSerialAttempts = 100;
// Seconds a new serial's insert waits for a row another session holds.
constexpr int kSerialLockWait = 1;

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

Result failure(const DbTransaction &tx)
{
    return tx.Failure();
}

Result done()
{
    return Result::Success();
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

// The digest of the stored estimate, read outside any transaction; nothing
// when the server cannot answer.
std::optional<QByteArray> readDigest(long code)
{
    cMySQL *c = MainConnection();
    if (!c)
        return std::nullopt;
    std::optional<RecordSet> master = c->query(LoadMasterSql(code), true);
    std::optional<RecordSet> lines = master ? c->query(StoredLinesSql(code), true) : std::nullopt;
    if (!master || !lines)
        return std::nullopt;
    return StoredDigest(*master, *lines);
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
    if (!p.digest.isEmpty()) {
        const std::optional<QByteArray> stored = readDigest(p.code);
        if (!stored)
            return std::nullopt;
        return *stored == p.digest;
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
    if (!p.digest.isEmpty())
        e.storedDigest = p.digest;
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


// The serial for a row inserted inside tx (see NewSerial).
std::optional<QString> newSerial(DbTransaction &tx, const QString &after)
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

// Inserts a row that carries a new serial inside tx, retrying with a fresh
// serial when another computer took the same one meanwhile (the serial is
// unique on the server): the duplicate is an answer the transaction expects,
// not its failure. The insert must be the first write of the transaction.
// buildSql makes the statement for a serial. The new AUTO_INCREMENT key, or
// nothing after a failure (kept in tx); *serial is the serial stored.
std::optional<long> insertWithFreshSerial(DbTransaction &tx,
                                          const std::function<QString(const QString &serial)> &buildSql,
                                          QString *serial)
{
    QString failedSerial;
    for (int attempt = 0; attempt < kSerialAttempts; ++attempt) {
        const std::optional<QString> candidate = newSerial(tx, failedSerial);
        if (!candidate)
            return std::nullopt;
        const QString sql = buildSql(*candidate);
        // Another computer's unfinished save may hold this serial (its
        // uncommitted row): the insert waits for that row only a moment and
        // then takes the next number, instead of the whole lock wait.
        if (tx.Exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(kSerialLockWait)) < 0)
            return std::nullopt;
        probe(sql);
        // A deadlock rolls the whole transaction back; the insert is its
        // first write, so trying again loses nothing.
        const Result r = tx.TryExec(sql, {kDuplicateKey, kDeadlock, ER_LOCK_WAIT_TIMEOUT});
        const long id = r.ok() && r.rows >= 1 ? tx.InsertId() : 0;
        if (tx.Exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(SiteStatementBounds().lockWait)) < 0)
            return std::nullopt;
        if (r.ok() && r.rows >= 1) {
            *serial = *candidate;
            return id;
        }
        if (r.errorNumber == ER_LOCK_WAIT_TIMEOUT) {
            failedSerial = *candidate;
            continue;
        }
        if (r.errorNumber == kDuplicateKey) {
            failedSerial = *candidate;
            backOff(attempt);
            continue;
        }
        if (r.errorNumber == kDeadlock) {
            backOff(attempt);
            continue;
        }
        if (r.ok())
            tx.Fail(QString());
        return std::nullopt;
    }
    tx.Fail(QStringLiteral("새 일련번호를 만들 수 없습니다."));
    return std::nullopt;
}

// A write of its own: one statement in one transaction. A statement that
// changes no row is a refusal without a server error (errorNumber 0).
Result writeAloneOnce(const QString &sql)
{
    DbTransaction tx;
    if (!tx.IsOpen())
        return tx.Failure();
    probe(sql);
    const long rows = tx.Exec(sql);
    if (rows < 0)
        return tx.Failure();
    probe(QStringLiteral("COMMIT"));
    if (!tx.Commit())
        return tx.Failure();
    Result r = Result::Success(rows);
    if (rows < 1)
        r.status = ResultStatus::Failed;
    return r;
}

// Runs one write transaction of the store, again whole when the server
// rolled it back for a conflict (see storeretry.h), and also when the
// server it ran on was lost before its COMMIT was sent and the connection
// has moved on to another node of the cluster: the lost session can never
// commit, so the transaction runs again there. (On a single server such a
// loss stays the action's failure: the user reads it and tries again.)
Result runWrite(const std::function<Result()> &run)
{
    bool movedOn = false;
    return RunRetried(
        [&](int) {
            cMySQL *c = MainConnection();
            const unsigned long moves = c ? c->HostMoves() : 0;
            const Result r = run();
            movedOn = c && c->HostMoves() != moves;
            return r;
        },
        RetryBounds(),
        [&](const Result &r) {
            return IsRetriable(r)
                || (movedOn && r.status == ResultStatus::NoConnection && r.stop == StatementStop::None);
        });
}

Result writeAlone(const QString &sql)
{
    return runWrite([&] { return writeAloneOnce(sql); });
}

StoreResult saveOnce(Estimate &e, const QString &userId, bool overwrite);
StoreResult copyOnce(long source, const QString &userId, long *copy);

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
    e.storedDigest = StoredDigest(*master, *details);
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
        l.sortNum = LeadingWholeNumber(d("estid_sort_num"));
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
    return SaveEstimate(e, userId, false);
}

StoreResult SaveEstimate(Estimate &e, const QString &userId, bool overwrite)
{
    if (e.pending) {
        const std::optional<bool> arrived = pendingArrived(e, *e.pending, nullptr);
        if (!arrived) {
            StoreResult r;
            r.status = StoreStatus::NoConnection;
            r.errorNumber = MainConnection() ? MainConnection()->err_no() : 0;
            return r;
        }
        // What that save stored is a fact now, whatever becomes of this one:
        // the value itself takes it over, so that a save that is lost in
        // turn still builds on the stored codes.
        if (*arrived)
            adopt(e, *e.pending);
        e.pending.reset();
    }
    // A run the server rolled back for a conflict starts again from the
    // value: a new serial, the stored estimate read and compared anew.
    return runWrite([&] { return saveOnce(e, userId, overwrite); });
}

namespace {

StoreResult saveOnce(Estimate &e, const QString &userId, bool overwrite)
{
    Estimate work = e;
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
        const std::optional<long> code = insertWithFreshSerial(
            tx, [&](const QString &candidate) { return MasterInsertSql(work, candidate, userId, now); }, &serial);
        if (!code)
            return failure(tx);
        work.code = *code;
        work.serial = serial;
    } else {
        RecordSet master, lines;
        probe(LockedMasterSql(work.code));
        if (!tx.Query(LockedMasterSql(work.code), master) || !tx.Query(StoredLinesSql(work.code), lines))
            return failure(tx);
        if (master.Eof()) {
            StoreResult r;
            r.status = StoreStatus::NotFound;
            return r;
        }
        if (overwrite) {
            RebaseOnStored(work, lines);
        } else if (!work.storedDigest.isEmpty() && StoredDigest(master, lines) != work.storedDigest) {
            // Nothing is written; the transaction rolls back as this scope
            // ends, before the window asks the user anything.
            StoreResult r;
            r.status = StoreStatus::Changed;
            r.changedAt = master.Fields(QStringLiteral("estim_editdate")).Value;
            r.changedBy = master.Fields(QStringLiteral("estim_editemp")).Value;
            return r;
        }
        if (exec(tx, MasterUpdateSql(work, userId, now)) < 1) {
            tx.Fail(QString());
            return failure(tx);
        }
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
        line.code = tx.InsertId();
        inserted.emplace_back(line.uid, line.code);
    }
    // The rows as this save leaves them: what the next save compares with.
    {
        RecordSet master, lines;
        if (!tx.Query(LockedMasterSql(work.code), master) || !tx.Query(StoredLinesSql(work.code), lines))
            return failure(tx);
        work.storedDigest = StoredDigest(master, lines);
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
        p.digest = work.storedDigest;
        Estimate asked = e;
        if (isNew)
            asked.code = 0;
        const std::optional<bool> arrived = CommitLookupAllowed(tx) ? pendingArrived(asked, p, &work) : std::nullopt;
        if (!arrived) {
            e.pending = p;
            StoreResult r;
            r.status = StoreStatus::Unknown;
            r.retryIsSafe = true;
            r.errorNumber = tx.ErrorNumber();
            r.errorText = tx.ErrorText();
            r.stop = tx.Stop();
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

StoreResult copyOnce(long source, const QString &userId, long *copy)
{
    DbTransaction tx;
    if (!tx.IsOpen())
        return failure(tx);
    RecordSet master;
    if (!tx.Query(LoadMasterSql(source), master))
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
    const std::optional<long> code = insertWithFreshSerial(
        tx, [&](const QString &candidate) { return CopyMasterSql(master, candidate, source, userId, now); }, &serial);
    if (!code)
        return failure(tx);
    for (; !details.Eof(); details.MoveNext()) {
        if (exec(tx, CopyDetailSql(details, *code, userId, now)) < 1) {
            tx.Fail(QString());
            return failure(tx);
        }
    }
    probe(QStringLiteral("COMMIT"));
    if (!tx.Commit()) {
        if (!tx.ConnectionLost())
            return failure(tx);
        QString found;
        if (!CommitLookupAllowed(tx) || !readValue(MasterBySerialSql(serial), &found)) {
            StoreResult r;
            r.status = StoreStatus::Unknown;
            r.errorNumber = tx.ErrorNumber();
            return r;
        }
        if (found.isEmpty())
            return failure(tx);
    }
    *copy = *code;
    return done();
}

} // namespace

StoreResult CopyEstimate(long source, const QString &userId, long *copy)
{
    return runWrite([&] { return copyOnce(source, userId, copy); });
}

Result SearchList(const ListSearch &search, const std::function<void(const RecordSet &)> &onRow)
{
    return EachRecord(QueryListSql(search), onRow);
}

Result ReadListRow(long code, RecordSet &row)
{
    Result r = SelectRecords(InsertDataSql(code), row);
    if (r.ok() && row.Eof())
        r.status = ResultStatus::NotFound;
    return r;
}

Result ChangeState(long code, const QString &state, const QString &userId)
{
    return writeAlone(UpdateStateSql(code, state, userId));
}

Result DeleteEstimate(long code, const QString &userId)
{
    return writeAlone(DeleteEstimateSql(code, userId));
}

Result RecordStatementPrinted(long code)
{
    // Only the first print is recorded: later ones change no row, and that
    // is no failure.
    Result r = writeAlone(ReceiptTimeSql(code));
    if (r.status == ResultStatus::Failed && r.errorNumber == 0)
        r.status = ResultStatus::Done;
    return r;
}

Result RecordFaxSent(long code, short bit)
{
    // A page faxed before changes no row; that is no failure.
    Result r = writeAlone(FaxSentSql(code, bit));
    if (r.status == ResultStatus::Failed && r.errorNumber == 0)
        r.status = ResultStatus::Done;
    return r;
}

Result ReadAttachmentLimit(QString &megabytes)
{
    RecordSet rs;
    const Result r = SelectRecords(AttachmentLimitSql(), rs);
    megabytes = r.ok() && !rs.Eof() ? rs.Fields(0).Value : QString();
    return r;
}

Result ReadOptions(std::map<QString, QString> &options)
{
    RecordSet rs;
    const Result r = SelectRecords(OptionsSql(), rs);
    options.clear();
    for (; r.ok() && !rs.Eof(); rs.MoveNext())
        options[rs.Fields(QStringLiteral("optname")).Value] = rs.Fields(QStringLiteral("optvalue")).Value;
    return r;
}

Result SearchClients(const QString &text, RecordSet &rows)
{
    return SelectRecords(ClientSearchSql(text), rows);
}

Result ReadEmployeeStats(const QDate &from, const QDate &to, StatsStates states, StatsMeasure measure,
                         RecordSet &rows)
{
    return SelectRecords(EmployeeStatsSql(from, to, states, measure), rows);
}

} // namespace EstimateStore

QString StoreFailureText(const Result &r, const QString &failedText)
{
    return r.Message(failedText);
}
