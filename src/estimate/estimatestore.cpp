#include "estimatestore.h"

#include "estimate/estimaterecords.h"

#include "app/globals.h"
#include "app/messages.h"
#include "db/cmysql.h"
#include "db/dbservice.h"

#include <QRandomGenerator>
#include <QThread>

namespace {

constexpr long kDuplicateKey = 1062;
constexpr long kDeadlock = 1213;
// A day holds at most 9999 serials; more attempts than this mean the day is
// full or the server keeps refusing for another reason.
constexpr int kSerialAttempts = 100;

// After losing a serial to another computer, wait a short random while so
// that computers which collided do not collide again in lockstep.
void backOff(int attempt)
{
    const int ceiling = qMin(10 * (attempt + 1), 100);
    QThread::msleep(unsigned(QRandomGenerator::global()->bounded(ceiling + 1)));
}

// The box the connection shows for a failed statement; used where a
// statement runs silently because one failure (a duplicate serial) is
// handled here.
void showStatementError(const QString &sql)
{
    cMySQL *c = MainConnection();
    if (!c)
        return;
    MsgPlain(QueryErrorText(c->err_no(), c->err_description(), sql));
}

bool statementFailed()
{
    cMySQL *c = MainConnection();
    return !c || c->affected_rows() < 0;
}

} // namespace

bool UseCommittedReads()
{
    SQLExecute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    return !statementFailed();
}

QString NewSerial(const QString &after)
{
    const QString now = GetServerNow();
    const QString prefix = SerialPrefix(QDate::fromString(now.left(10), QStringLiteral("yyyy-MM-dd")));
    RecordSet rs;
    QString highest;
    if (GetRecordset(rs, NewSerialSql(prefix)) > 0)
        highest = rs.Fields(QStringLiteral("estim_serial")).Value;
    CloseRecordset(rs);
    if (!after.isEmpty() && after.startsWith(prefix) && after > highest)
        highest = after;
    return SerialAfter(prefix, highest);
}

long InsertWithFreshSerial(const std::function<QString(const QString &serial)> &buildSql, QString *serial)
{
    QString failedSerial;
    for (int attempt = 0; attempt < kSerialAttempts; ++attempt) {
        const QString candidate = NewSerial(failedSerial);
        const QString sql = buildSql(candidate);
        // Silent: a duplicate serial is expected now and then and handled here.
        if (SQLExecute(sql, true) >= 1) {
            if (serial)
                *serial = candidate;
            return GetInsertID();
        }
        const long error = MainConnection() ? MainConnection()->err_no() : 0;
        if (error == kDuplicateKey) {
            failedSerial = candidate;
            backOff(attempt);
            continue;
        }
        // A deadlock rolls the whole transaction back; the insert was its
        // first write, so trying again loses nothing.
        if (error == kDeadlock) {
            backOff(attempt);
            continue;
        }
        showStatementError(sql);
        break;
    }
    return -1;
}

long CopyMaster(long source)
{
    RecordSet rs;
    if (GetRecordset(rs, SelectMasterSql(source)) < 1)
        return -1;
    const QString now = GetServerNow();
    const long code = InsertWithFreshSerial(
        [&](const QString &serial) { return CopyMasterSql(rs, serial, source, g_sUserID, now); }, nullptr);
    CloseRecordset(rs);
    return code;
}

bool CopyDetails(long source, long target)
{
    RecordSet rs;
    const long rows = GetRecordset(rs, SelectDetailsSql(source));
    if (rows < 0)
        return false;
    bool ok = true;
    const QString now = rows > 0 ? GetServerNow() : QString();
    for (; !rs.Eof(); rs.MoveNext()) {
        if (SQLExecute(CopyDetailSql(rs, target, g_sUserID, now)) < 1) {
            ok = false;
            break;
        }
    }
    CloseRecordset(rs);
    return ok;
}

long CopyEstimate(long source)
{
    SQLExecute(QStringLiteral("SET autocommit = 0"));
    long code = CopyMaster(source);
    bool ok = code > 0 && CopyDetails(source, code);
    if (ok) {
        SQLExecute(QStringLiteral("COMMIT"));
        // A commit the server refused is a failed copy, not a success.
        ok = !statementFailed();
    }
    if (!ok)
        SQLExecute(QStringLiteral("ROLLBACK"));
    SQLExecute(QStringLiteral("SET autocommit = 1"));
    return ok ? code : -1;
}
