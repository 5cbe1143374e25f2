#include "mailstore.h"

#include "app/globals.h"
#include "db/cmysql.h"
#include "db/dbservice.h"

namespace {

constexpr long kDuplicateKey = 1062;

bool lastStatementFailed()
{
    cMySQL *c = MainConnection();
    return !c || c->affected_rows() < 0;
}

long lastError()
{
    cMySQL *c = MainConnection();
    return c ? c->err_no() : 0;
}

// One transaction on the main connection: begun by the constructor,
// committed on request, rolled back by the destructor otherwise; autocommit
// is switched on again either way.
class Transaction
{
public:
    Transaction()
    {
        SQLExecute(QStringLiteral("SET autocommit = 0"), true);
        m_begun = !lastStatementFailed();
    }
    ~Transaction()
    {
        if (m_begun && !m_committed)
            SQLExecute(QStringLiteral("ROLLBACK"), true);
        SQLExecute(QStringLiteral("SET autocommit = 1"), true);
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool Begun() const { return m_begun; }
    bool Commit()
    {
        SQLExecute(QStringLiteral("COMMIT"), true);
        // A commit the server refused is a failure, not a success.
        m_committed = !lastStatementFailed();
        return m_committed;
    }

private:
    bool m_begun = false;
    bool m_committed = false;
};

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

SaveUserResult SaveMailUser(MailUser &user, const QString &password, int mode)
{
    const long self = mode == 1 ? 0 : user.code;
    if (CheckDuplicate(QStringLiteral("emailuser"), QStringLiteral("userid"), user.userid,
                       OtherAccountCondition(self), false, QStringLiteral("고객ID"), QString(), false))
        return SaveUserResult::Duplicate;

    if (mode == 1) {
        const QString today = GetServerNow().left(10);
        // Silent: the window shows one message for every failure; a
        // duplicate that another computer saved meanwhile is told as such.
        if (SQLExecute(InsertUserSql(user, password, today, g_sUserID), true) < 1)
            return lastError() == kDuplicateKey ? SaveUserResult::Duplicate : SaveUserResult::NotSaved;
        user.code = GetInsertID();
        user.regdate = today;
        user.restcnt = 0;
        user.hasPassword = !password.isEmpty();
        return SaveUserResult::Saved;
    }

    if (SQLExecute(UpdateUserSql(user, password), true) < 1)
        return lastError() == kDuplicateKey ? SaveUserResult::Duplicate : SaveUserResult::NotSaved;
    if (!password.isEmpty())
        user.hasPassword = true;
    return SaveUserResult::Saved;
}

std::optional<MailUser> LoadMailUser(long code)
{
    RecordSet rs;
    std::optional<MailUser> user;
    if (GetRecordset(rs, SelectUserSql(code)) >= 1)
        user = userFrom(rs);
    CloseRecordset(rs);
    return user;
}

TopUpResult SaveTopUp(const TopUp &topUp)
{
    const QString now = GetServerNow();
    if (now.size() < 16)
        return TopUpResult::LogFailed;
    Transaction transaction;
    if (!transaction.Begun())
        return TopUpResult::LogFailed;
    if (SQLExecute(InsertTopUpLogSql(topUp, now.left(10), now.mid(11, 5)), true) < 1)
        return TopUpResult::LogFailed;
    GetInsertID(); // the ledger row's idx, for the SQL log
    if (SQLExecute(AddCreditsSql(topUp), true) != 1)
        return TopUpResult::CreditFailed;
    if (!transaction.Commit())
        return TopUpResult::CreditFailed;
    return TopUpResult::Saved;
}

QString RestCount(long code)
{
    return GetSQLValue(RestCountSql(code));
}

bool IsMailAdmin(const QString &userId)
{
    return GetSQLValue(MailAdminSql(userId)).toLong() > 0;
}
