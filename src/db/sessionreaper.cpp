#include "sessionreaper.h"

#include "app/siteconfig.h"

#include <QElapsedTimer>
#include <QThread>

#include <mysql.h>

namespace {

// A save's statements each end within the read and write time-outs (60 s by
// default) and nothing keeps a transaction open while the user types.
constexpr int kIdleTransactionSeconds = 600;
// How long a killed session may take to leave the process list.
constexpr int kGoneWaitMs = 5000;

// The HOST column of session id, or nothing when there is no such session or
// the server could not be asked (*asked false).
QByteArray hostOf(MYSQL *m, unsigned long id, bool *found, bool *asked)
{
    *found = false;
    *asked = false;
    const QByteArray sql = "SELECT HOST FROM information_schema.PROCESSLIST WHERE ID = " + QByteArray::number(qulonglong(id));
    if (mysql_real_query(m, sql.constData(), sql.size()) != 0)
        return QByteArray();
    MYSQL_RES *r = mysql_store_result(m);
    if (!r)
        return QByteArray();
    *asked = true;
    QByteArray host;
    if (MYSQL_ROW row = mysql_fetch_row(r)) {
        *found = true;
        host = row[0] ? QByteArray(row[0]) : QByteArray();
    }
    mysql_free_result(r);
    return host;
}

} // namespace

QByteArray SessionClientHost(MYSQL *m)
{
    bool found = false, asked = false;
    const QByteArray host = hostOf(m, mysql_thread_id(m), &found, &asked);
    return found ? host : QByteArray();
}

bool EndAbandonedSession(MYSQL *m, unsigned long id, const QByteArray &clientHost)
{
    bool found = false, asked = false;
    QByteArray host = hostOf(m, id, &found, &asked);
    if (!asked)
        return false;
    if (!found)
        return true;
    if (clientHost.isEmpty() || host != clientHost)
        return false; // another computer's session under a reused id
    const QByteArray kill = "KILL " + QByteArray::number(qulonglong(id));
    if (mysql_real_query(m, kill.constData(), kill.size()) != 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kGoneWaitMs) {
        host = hostOf(m, id, &found, &asked);
        if (asked && !found)
            return true;
        QThread::msleep(50);
    }
    return false;
}

QByteArray IdleTransactionCommand()
{
    const int seconds = SiteInt(QStringLiteral("Database"), QStringLiteral("IdleTransactionTimeout"), kIdleTransactionSeconds);
    // Only MariaDB (10.3 on) knows the setting, and a failing first command
    // would refuse the whole connection: other servers read a comment.
    return "SET @orvin_session = 1 /*M!100300 , SESSION idle_transaction_timeout = "
        + QByteArray::number(seconds >= 1 ? seconds : kIdleTransactionSeconds) + " */";
}
