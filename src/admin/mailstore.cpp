/*
 * Runs the account and top-up statements from mailrecords on the main connection and turns each
 * outcome into a KindResult, a Result that carries an enum kind. SaveMailUser checks the id for
 * duplicates before it inserts or updates, then brings the caller's MailUser in line with what was
 * stored. SaveTopUp reads the server clock once and hands it to saveTopUpOnce, which writes the
 * ledger row and the credit change inside one DbTransaction; EstimateStore::RunRetried may call
 * that function more than once.
 */
#include "mailstore.h"

#include "app/globals.h"
#include "core/storeretry.h"
#include "db/cmysql.h"
#include "db/dbservice.h"
#include "db/dbtransaction.h"

namespace {

// The server's error number for a duplicate unique key.
constexpr long kDuplicateKey = 1062;

template<typename Kind>
KindResult<Kind> outcome(Kind kind, const Result &result = Result())
{
    KindResult<Kind> r;
    // Copies the base Result part; kind is set next. The Saved calls pass no result and so carry a
    // default Result.
    static_cast<Result &>(r) = result;
    r.kind = kind;
    return r;
}

MailUser userFrom(const RecordSet &rs)
{
    MailUser u;
    u.code = rs.Fields(QStringLiteral("code")).Value.toLong();
    u.userid = rs.Fields(QStringLiteral("userid")).Value;
    u.hasPassword = rs.Fields(QStringLiteral("pwset")).Value.toInt() != 0;
    u.username = rs.Fields(QStringLiteral("username")).Value;
    u.restcnt = rs.Fields(QStringLiteral("cnt")).Value.toLong();
    u.regdate = rs.Fields(QStringLiteral("regdate")).Value;
    u.bigo = rs.Fields(QStringLiteral("bigo")).Value;
    u.hpno = rs.Fields(QStringLiteral("hpno")).Value;
    return u;
}

} // namespace

KindResult<SaveUserResult> SaveMailUser(MailUser &user, const QString &password, int mode)
{
    // For a new account the condition is code <> 0, so no row is left out of the check; for an
    // edit, the account's own row is left out.
    const long self = mode == 1 ? 0 : user.code;
    if (CheckDuplicate(QStringLiteral("emailuser"), QStringLiteral("userid"), user.userid,
                       OtherAccountCondition(self), false, QStringLiteral("고객ID"), QString(), false))
        return outcome(SaveUserResult::Duplicate, Result::Refused(QString()));

    // A duplicate that another computer saved meanwhile is told as such.
    auto refused = [](const Result &r) {
        // The statement ran but touched no row, for example an update whose code no longer exists.
        // This is reported as NotSaved with a refused Result.
        if (r.ok()) // nothing changed
            return outcome(SaveUserResult::NotSaved, Result::Refused(QString()));
        return outcome(r.errorNumber == kDuplicateKey ? SaveUserResult::Duplicate : SaveUserResult::NotSaved, r);
    };
    if (mode == 1) {
        // left(10) keeps the "YYYY-MM-DD" date part of the server time, as saveTopUpOnce does.
        const QString today = GetServerNow().left(10);
        const Result r = ExecuteStatement(InsertUserSql(user, password, today, g_sUserID));
        if (!r.ok() || r.rows < 1)
            return refused(r);
        // Read right after the insert, before any other statement on the connection, so it gives
        // this row's new code.
        user.code = GetInsertID();
        user.regdate = today;
        user.restcnt = 0;
        user.hasPassword = !password.isEmpty();
        return outcome(SaveUserResult::Saved);
    }

    const Result r = ExecuteStatement(UpdateUserSql(user, password));
    if (!r.ok() || r.rows < 1)
        return refused(r);
    if (!password.isEmpty())
        user.hasPassword = true;
    return outcome(SaveUserResult::Saved);
}

std::optional<MailUser> LoadMailUser(long code)
{
    RecordSet rs;
    std::optional<MailUser> user;
    // Only the first row is read. CloseRecordset runs whether or not a row came back.
    if (GetRecordset(rs, SelectUserSql(code)) >= 1)
        user = userFrom(rs);
    CloseRecordset(rs);
    return user;
}

namespace {

KindResult<TopUpResult> saveTopUpOnce(const TopUp &topUp, const QString &now)
{
    DbTransaction tx;
    if (!tx.IsOpen())
        return outcome(TopUpResult::LogFailed, tx.Failure());
    // The date is the first ten characters of now and the time is the five from position 11, so
    // "YYYY-MM-DD HH:MM:SS" gives "HH:MM". SaveTopUp checks for the length of 16 that this needs.
    if (tx.Exec(InsertTopUpLogSql(topUp, now.left(10), now.mid(11, 5))) < 1) {
        tx.Fail(QString());
        return outcome(TopUpResult::LogFailed, tx.Failure());
    }
    // Exactly one account row must change. Zero rows (no such code) is reported as CreditFailed
    // after Fail, so the ledger row is not committed.
    if (tx.Exec(AddCreditsSql(topUp)) != 1) {
        tx.Fail(QString());
        return outcome(TopUpResult::CreditFailed, tx.Failure());
    }
    if (!tx.Commit())
        return outcome(TopUpResult::CreditFailed, tx.Failure());
    return outcome(TopUpResult::Saved);
}

} // namespace

KindResult<TopUpResult> SaveTopUp(const TopUp &topUp)
{
    // Read once, outside the retries, so every attempt writes the same date and time.
    const QString now = GetServerNow();
    if (now.size() < 16)
        return outcome(TopUpResult::LogFailed, Result::Refused(QStringLiteral("서버의 시각을 읽을 수 없습니다.")));
    // A run the server rolled back for a conflict is run again whole.
    KindResult<TopUpResult> last;
    // The attempt number is not used. Each attempt overwrites last, so the kind returned is that
    // of the final run.
    EstimateStore::RunRetried([&](int) {
        last = saveTopUpOnce(topUp, now);
        return Result(last);
    });
    return last;
}

QString RestCount(long code)
{
    return GetSQLValue(RestCountSql(code));
}

bool IsMailAdmin(const QString &userId)
{
    return GetSQLValue(MailAdminSql(userId)).toLong() > 0;
}
