/*
 * Checks a member id and password against the member table of the [WebDB] account.
 * priv_CheckMemberID opens a connection, runs the statement built by MemberSignInSql and turns the
 * first row into a name with MemberDisplayName. A failed connection or statement is shown to the
 * user here and signalled through failed. An id and password that match no row give an empty name
 * with no message.
 */
#include "memberlogin.h"

#include "app/messages.h"
#include "app/siteconfig.h"
#include "db/cmysql.h"
#include "db/dbservice.h"

namespace {

// The common report of a guarded procedure that names no module.
void reportProcedureError(long number, const QString &description, const QString &procedure)
{
    MsgPlain(QStringLiteral("Error %1 (%2) in procedure %3").arg(number).arg(description, procedure));
}

} // namespace

QString MemberSignInSql(const QString &id, const QString &password)
{
    // The database does the hashing. Only the escaped values are placed inside the quotes, with
    // the password inside the innermost call.
    return QStringLiteral("SELECT Mcompany, Mname FROM member") + QStringLiteral(" WHERE Mid = '") + EscapeSQL(id)
        + QStringLiteral("'") + QStringLiteral(" AND Mpassword2 = sha1(md5('") + EscapeSQL(password)
        + QStringLiteral("'))");
}

QString MemberDisplayName(const QString &company, const QString &name)
{
    // Company "" and name "x" give "x". A non-empty company wins over any name, and two empty
    // values give "Unknown".
    const QString shown = company.isEmpty() ? name : company;
    return shown.isEmpty() ? QStringLiteral("Unknown") : shown;
}

QString priv_CheckMemberID(const QString &id, const QString &password, bool *failed)
{
    // Cleared first, so a flag the caller reuses never carries an earlier failure.
    if (failed)
        *failed = false;
    QString result;
    const DbAccount account = SiteDbAccount(QStringLiteral("WebDB"));
    cMySQL connection;
    connection.failoverHosts = account.failoverHosts;
    // A failed connection shows the connection's own message.
    if (!connection.real_connect(account.host, account.user, account.password, account.database, account.port,
                                 account.unixSocket, 0, false)) {
        if (failed)
            *failed = true;
        return QString();
    }
    // Silent: the statement holds the typed password, and it is never
    // shown; a failure is reported without it.
    std::optional<RecordSet> rs = connection.query(MemberSignInSql(id, password), true);
    if (!rs) {
        reportProcedureError(connection.err_no(), connection.err_description(), QStringLiteral("priv_CheckMemberID"));
        if (failed)
            *failed = true;
        return QString();
    }
    // No row means no match: result stays "" and failed stays false.
    if (!rs->Eof())
        result = MemberDisplayName(rs->Fields(QStringLiteral("Mcompany")).Value, rs->Fields(QStringLiteral("Mname")).Value);
    rs->Close();
    return result;
}
