/*
 * Builds and runs the two sign-in checks. The allow-list check looks up, on its own in-house
 * database connection, the staff id registered to this computer's adapter address. The sign-in
 * check tests an id and password on the main connection. Both pass user-supplied text through
 * EscapeSQL before pasting it into the statement.
 */
#include "allowlist.h"

#include "signin/macaddress.h"

#include "app/globals.h"
#include "app/messages.h"
#include "app/siteconfig.h"
#include "db/cmysql.h"
#include "db/dbservice.h"

QString AllowListSql(const QString &macAddress)
{
    return QStringLiteral("SELECT user_id FROM user_mac") + QStringLiteral(" WHERE mac_addr = '")
        + EscapeSQL(macAddress) + QStringLiteral("'") + QStringLiteral(" AND block = 0");
}

QString GetAllowMyPC()
{
    QString result;
    const QString address = GetMyMacAddress();
    const DbAccount account = SiteDbAccount(QStringLiteral("InhouseDB"));
    cMySQL connection;
    // The connection uses the failover host list from the site configuration; a failed connect
    // leaves the result empty.
    connection.failoverHosts = account.failoverHosts;
    if (connection.real_connect(g_sInhouseDBHost, account.user, account.password, account.database, account.port,
                                QString(), 0, false)) {
        std::optional<RecordSet> rs = connection.query(AllowListSql(address), false);
        // Only the first row's user_id is read, and only when the statement reports rows.
        if (rs && connection.affected_rows() > 0)
            result = rs->Fields(QStringLiteral("user_id")).Value;
        // A returned set is closed even when it held no rows.
        if (rs)
            rs->Close();
    }
    return result;
}

QString SignInSql(const QString &id, const QString &password, bool devEnv)
{
    QString sql = QStringLiteral("SELECT `name`,`level`, jangbu_user, now(), region") + QStringLiteral(" FROM `user`")
        + QStringLiteral(" WHERE `id` = '") + EscapeSQL(id) + QStringLiteral("'")
        + QStringLiteral(" AND `password2` = SHA1('") + EscapeSQL(password) + QStringLiteral("')")
        + QStringLiteral(" AND `hidden` <> 1");
    if (!devEnv)
        sql += QStringLiteral(" AND sale_user = 1");
    return sql;
}

std::optional<StaffMember> CheckSignIn(const QString &id, const QString &password, bool devEnv)
{
    RecordSet rs;
    // A count below 1 covers both no matching row and a failed statement.
    if (GetRecordset(rs, SignInSql(id, password, devEnv)) < 1)
        return std::nullopt;
    StaffMember member;
    member.name = rs.Fields(QStringLiteral("name")).Value;
    bool ok = false;
    const int region = rs.Fields(QStringLiteral("region")).Value.toInt(&ok);
    // A non-numeric region, or one outside the short range, becomes 0: "12" gives 12, and "70000"
    // or "x" give 0.
    member.region = ok && region >= -32768 && region <= 32767 ? short(region) : 0;
    CloseRecordset(rs);
    return member;
}
