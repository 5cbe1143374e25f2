#pragma once

#include "app/result.h"
#include "db/dberror.h"
#include "db/dbtls.h"
#include "db/recordset.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

struct st_mysql;
struct st_mysql_res;

// One connection to a MySQL/MariaDB server over the client library. Results
// come back as in-memory RecordSets of text. A connection the server dropped
// is reopened once inside query() and the old server connection is killed;
// the statement runs again only when no transaction was open (autocommit on
// and nothing pending), since a fresh session would commit it on its own
// while the rest of the transaction is gone. For the database users on the
// site's deadlock list a deadlock is logged and, outside a transaction, the
// statement retried. Every session gets READ COMMITTED, autocommit and an
// sql_mode in which a backslash escapes.
//
// Every statement is bounded (site.ini [Database]): the session's lock wait
// ends a wait for another session's row or table lock with error 1205, and
// the read and write time-outs end a wait for a silent server with 2013. A
// statement that timed out, or that the user cancelled while the program
// waited for it (see app/serverwait.h), is never run again, inside or
// outside a transaction: the server may still finish it. Cancelling sends
// KILL QUERY from a second, short-lived connection, and cuts this connection
// locally when the server does not stop the statement. Text crosses the
// library boundary in CP949; the connection always asks the server for the
// matching character set (euckr).
//
// Errors raised by the thin wrappers are DbError(number, "cMysql::<method>",
// library text).
// The bounds of every session, in seconds, from site.ini [Database]
// (ConnectTimeout, ReadTimeout, WriteTimeout, LockWaitTimeout).
struct StatementBounds
{
    unsigned connect = 10;
    unsigned read = 60;
    unsigned write = 60;
    unsigned lockWait = 20;
};
StatementBounds SiteStatementBounds();

class cMySQL
{
public:
    cMySQL(); // without a library record every connect fails with error 512
    ~cMySQL();
    cMySQL(const cMySQL &) = delete;
    cMySQL &operator=(const cMySQL &) = delete;

    // Properties: writing only stores the value.
    QString user;
    QString password;
    QString host;
    QString db;
    QString unix_socket;
    unsigned long ClientFlags = 0;
    unsigned port = 0; // 0 until a port other than 3306 is given
    // The further servers of a cluster, "host[:port]" (the port above when
    // none is given), tried in order when host cannot serve.
    QStringList failoverHosts;

    void DoMemFree(bool value) { m_doMemFree = value; }

    bool real_connect(const QString &host, const QString &user, const QString &passwd, const QString &db,
                      unsigned port, const QString &unix_socket, unsigned long clientflag, bool NoErrMsg);
    bool IsConnected() const { return m_connected; }
    // True while the session holds an open transaction or runs with
    // autocommit off, as the server last reported.
    bool InTransaction() const;

    long affected_rows() const { return m_affectedRows; }
    void create_db(const QString &name);
    void debug_push(const QString &DBUG_PUSH);
    void dump_debug_info();
    bool eof() const { return m_resultEof; }
    // The error of the last query() (kept across a reconnection), else the
    // library's.
    long err_no() const;
    QString err_description() const;
    QByteArray escape_string(const QString &from) const; // MySQL escaping of CP949 bytes
    void free_result();
    QString get_client_info() const;
    QString get_host_info() const;
    QString get_proto_info() const;
    QString get_server_info() const;
    QString info() const;
    long insert_id() const;
    void Kill(unsigned long connectionId);
    std::optional<RecordSet> list_dbs(const QString &wild);
    std::optional<RecordSet> list_tables(const QString &wild);
    std::optional<RecordSet> list_fields(const QString &table, const QString &wild);
    std::optional<RecordSet> list_processes();
    long num_fields() const { return m_numFields; }
    long num_rows() const { return m_numRows; }
    void ping();
    std::optional<RecordSet> query(const QString &sql, bool Silent);
    // query() for a large SELECT whose rows go somewhere as they arrive:
    // onRow gets each row in a record set that holds only that row (at
    // position 0), the same set again for the next row. The number of rows,
    // or nothing when the statement failed (with query()'s message unless
    // Silent); rows already handed over stay handed over, and once one is,
    // the statement never runs again.
    std::optional<long> queryEach(const QString &sql, bool Silent,
                                  const std::function<void(const RecordSet &)> &onRow);
    std::optional<RecordSet> real_query(const QByteArray &sql, long Length);
    void Refresh(unsigned refresh_options);
    void select_db(const QString &db);
    void shutdown();
    QString stat() const;
    unsigned long thread_id() const;
    static unsigned thread_safe();

    // Why the last query() stopped: timed out, cancelled or neither.
    StatementStop LastStop() const { return m_lastStop; }
    // Lets go of a connection that was lost: closed here without a word to
    // the server, whose session rolls back on its own. The next statement
    // opens a fresh session (ending the old one on the server) and runs as
    // outside any transaction.
    void Abandon();

    // The database users whose deadlocks are logged and retried (site.ini).
    static bool IsDeadlockRetryUser(const QString &dbUser);

    // The server this connection reaches now or reached last ("host:port"),
    // one of host and failoverHosts, and how often it has moved on from one
    // to another. A new session goes to the server of the last one first,
    // then to the others in the listed order.
    QString ServingHost() const;
    unsigned long HostMoves() const { return m_hostMoves; }
    // Whether the server is a node of a cluster (wsrep_on): its sessions
    // wait for the node to be in step before each read.
    bool OnCluster() const { return m_onCluster; }

private:
    struct Endpoint
    {
        QString host;
        unsigned port = 3306;
        QString socket; // host's own socket only
    };
    std::vector<Endpoint> endpoints() const;
    bool connect();
    // One server of the list; false with the error kept (setError) and
    // *shown set to the message the connect would show.
    bool connectTo(const Endpoint &to, QString *message, bool *refused);
    // A connect without a library record (out of memory): error 512.
    static constexpr long kNoLibraryRecord = 512;
    bool reconnectAndKillOld();
    std::optional<RecordSet> takeResult(st_mysql_res *result);
    RecordSet buildRecordSet(st_mysql_res *result);
    [[noreturn]] void raise(const char *method) const;
    void recordConnectionId();
    void logDeadlock(const QString &sql) const;
    void setError(long number, const QString &text);
    struct Attempt;
    StatementStop runAttempt(const QByteArray &bytes, Attempt &attempt);
    // Runs work (one blocking call on this connection) with the waiting
    // notice and its cancel; refused when another wait is running.
    StatementStop runBounded(const std::function<void()> &work, bool &refused);
    // The failure of a call refused beside one that waits for the server.
    std::nullopt_t refusedBesideWait();
    // After a failed attempt: records the error and says whether to run the
    // statement again (a lost connection outside a transaction, once; a
    // listed user's deadlock), else shows the one message unless Silent.
    bool failedAttempt(const QString &sql, bool Silent, StatementStop stop, bool inTransaction, bool mayRunAgain,
                       bool &reconnected, int &deadlockRetries);
    // Whether the connection, lost after elapsedMs, ran out of its time-out.
    bool timedOut(qint64 elapsedMs) const;

    st_mysql *m_mysql = nullptr;
    bool m_connected = false;
    bool m_noErrMsg = false;
    bool m_doMemFree = false;
    bool m_queryInProgress = false;
    long m_affectedRows = -1;
    long m_numFields = 0;
    long m_numRows = 0;
    bool m_resultEof = true;
    long m_lastErrNo = 0;
    QString m_lastErrText;
    StatementBounds m_bounds;
    bool m_overNetwork = false;
    TlsPolicy m_tls; // of the last connect, for the cancel connection
    StatementStop m_lastStop = StatementStop::None;
    unsigned long m_abandonedId = 0;
    // The server's name for this session's client end, and the abandoned
    // session's (sessionreaper.h).
    QByteArray m_clientHost;
    QByteArray m_abandonedHost;
    // The index in endpoints() of the server of the newest session, and the
    // one the abandoned session was on.
    int m_serving = 0;
    int m_abandonedServing = 0;
    // endpoints()[m_serving] as the newest session found it.
    Endpoint m_servingEndpoint;
    unsigned long m_hostMoves = 0;
    // The next session skips the server of the last one (it refused as a
    // node not ready).
    bool m_skipServing = false;
    bool m_onCluster = false;
};

// "Error <n> <library text>\r\n\r\n<message>" for a failed connection.
QString ConnectErrorText(long number, const QString &libraryText);
// The box text of a failed statement, its secrets blanked.
QString QueryErrorText(long number, const QString &libraryText, const QString &sql);
