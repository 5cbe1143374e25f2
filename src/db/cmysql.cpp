#include "cmysql.h"

#include "app/inifile.h"
#include "app/messages.h"
#include "app/programfolder.h"
#include "app/serverwait.h"
#include "app/siteconfig.h"
#include "db/dbtls.h"
#include "db/sessionreaper.h"
#include "db/sqlredact.h"
#include "text/cp949.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstring>
#include <mysql.h>
#include <errmsg.h>
#include <mysqld_error.h>
#include <fcntl.h>
#include <sys/socket.h>

namespace {

constexpr unsigned long kCompressFlag = 32; // CLIENT_COMPRESS
// An UPDATE reports the rows it matched, not only those whose values
// changed: saving an unchanged row (twice in one second, say) succeeded.
constexpr unsigned long kFoundRowsFlag = 2; // CLIENT_FOUND_ROWS
// The client converts every text to CP949, and euckr is the server's name for
// that code page. It is always requested, whatever the server version: a
// connection left at the server's default would read CP949 bytes as another
// character set and corrupt or refuse them.
constexpr const char *kConnectionCharset = "euckr";

// Compression helps over a slow line and costs time on a fast one; an
// installation on a local network may switch it off in site.ini.
bool compressionWanted()
{
    return SiteValue(QStringLiteral("Database"), QStringLiteral("Compression"), QStringLiteral("1")) != QLatin1String("0");
}

QByteArray cp(const QString &s)
{
    return ToCP949(s);
}

const char *orNull(const QByteArray &b)
{
    return b.isEmpty() ? nullptr : b.constData();
}

QString libText(const char *p)
{
    return p ? FromCP949(p, qsizetype(std::strlen(p))) : QString();
}

// A value from the library: NULL or empty gives "", otherwise the bytes up to
// the first NUL, trailing blanks removed, decoded from CP949.
qsizetype textLength(const char *p, unsigned long length)
{
    if (!p || length == 0)
        return 0;
    if (const void *nul = std::memchr(p, 0, length))
        length = static_cast<unsigned long>(static_cast<const char *>(nul) - p);
    while (length > 0 && p[length - 1] == ' ')
        --length;
    return qsizetype(length);
}

QString PtrToText(const char *p, unsigned long length)
{
    return FromCP949(p, textLength(p, length));
}

// A child the program starts (the fax command, the external mail sender)
// must not inherit the connection to the server; the library opens its
// socket without close-on-exec.
void closeOnExec(MYSQL *mysql)
{
    const my_socket fd = mysql_get_socket(mysql);
    if (fd < 0)
        return;
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0)
        ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

unsigned siteSeconds(const char *key, unsigned defaultValue)
{
    const int v = SiteInt(QStringLiteral("Database"), QString::fromLatin1(key), int(defaultValue));
    return v >= 1 ? unsigned(v) : defaultValue;
}

// The connection that asks the server to stop a statement of another one.
// It gets short bounds of its own: when the server does not answer even
// this, the waiting connection is cut instead, and 취소 still ends the wait
// within 2 s.
constexpr unsigned kKillTimeout = 1;

struct KillRequest
{
    QByteArray host, user, password, socket;
    unsigned port = 3306;
    unsigned long connectionId = 0;
    bool overNetwork = false;
    TlsPolicy tls;
};

bool sendKillQuery(const KillRequest &k)
{
    MYSQL *m = mysql_init(nullptr);
    if (!m)
        return false;
    for (mysql_option option : {MYSQL_OPT_CONNECT_TIMEOUT, MYSQL_OPT_READ_TIMEOUT, MYSQL_OPT_WRITE_TIMEOUT})
        mysql_optionsv(m, option, &kKillTimeout);
    // The same TLS as the connection it stops: the account signs in here too.
    AllowOnlyHashedSignIn(m);
    if (k.overNetwork)
        AskForTls(m, k.tls);
    if (k.overNetwork && ChecksGreetingFirst(k.tls) && GreetingLacksTls(k.host, k.port, kKillTimeout)) {
        mysql_close(m);
        return false;
    }
    const QByteArray sql = "KILL QUERY " + QByteArray::number(qulonglong(k.connectionId));
    const bool opened = mysql_real_connect(m, orNull(k.host), orNull(k.user), orNull(k.password), nullptr, k.port,
                                           orNull(k.socket), 0);
    if (opened)
        closeOnExec(m);
    const bool ok = opened && !(k.tls.require && TlsCipher(m).isEmpty())
        && mysql_real_query(m, sql.constData(), sql.size()) == 0;
    mysql_close(m);
    return ok;
}

constexpr long kNodeNotReady = 1047; // ER_UNKNOWN_COM_ERROR: WSREP has not yet prepared node

enum class NodeState
{
    Single,   // a server of its own (or one that does not say)
    Ready,    // a node of a cluster that serves
    NotReady, // a node that answers but may not serve
};

// The value column of a one-row SHOW; "" when there is none.
QByteArray showValue(MYSQL *m, const char *sql)
{
    if (mysql_query(m, sql) != 0)
        return {};
    MYSQL_RES *r = mysql_store_result(m);
    if (!r)
        return {};
    QByteArray v;
    if (MYSQL_ROW row = mysql_fetch_row(r); row && mysql_num_fields(r) >= 2 && row[1])
        v = QByteArray(row[1]).toUpper();
    mysql_free_result(r);
    return v;
}

// A node of a Galera cluster takes writes from every node and applies the
// others' a moment after they committed: its session waits, before each
// read, until the node has applied everything the cluster committed before
// it, so that a row just saved through another node is seen (the list's
// refresh, the day's highest serial, the stored estimate a save compares
// with). A node outside the primary component answers but refuses every
// statement (1047). A server of its own is left as it is.
NodeState prepareClusterSession(MYSQL *m)
{
    if (showValue(m, "SHOW VARIABLES LIKE 'wsrep_on'") != "ON")
        return NodeState::Single;
    if (showValue(m, "SHOW STATUS LIKE 'wsrep_ready'") != "ON")
        return NodeState::NotReady;
    if (mysql_query(m, "SET SESSION wsrep_sync_wait = 1") != 0)
        return NodeState::NotReady;
    return NodeState::Ready;
}

// The error of a call refused because another one waits for the server.
QString waitingText()
{
    return QStringLiteral("Another statement is waiting for the server");
}

bool isRead(const QString &sql)
{
    const QString head = sql.trimmed().left(8).toUpper();
    return head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("SHOW"));
}

} // namespace

StatementBounds SiteStatementBounds()
{
    const StatementBounds d;
    StatementBounds b;
    b.connect = siteSeconds("ConnectTimeout", d.connect);
    b.read = siteSeconds("ReadTimeout", d.read);
    b.write = siteSeconds("WriteTimeout", d.write);
    b.lockWait = siteSeconds("LockWaitTimeout", d.lockWait);
    return b;
}

QString ConnectErrorText(long number, const QString &libraryText)
{
    const QString crlf = QStringLiteral("\r\n");
    QString message = QStringLiteral("데이터베이스 서버에 접속할 수 없습니다.");
    // 2003 is the classic "server not reachable"; Connector/C reports a
    // refused or unreachable TCP host as 2002, which means the same to a user.
    if (number == 2003 || number == 2002)
        message += crlf + crlf + QStringLiteral("인터넷이 연결되어 있는지 확인 해 주세요.") + crlf + crlf
            + QStringLiteral("인터넷이 연결되어 있다면 방화벽이나 각종 스파이웨어 차단 프로그램이 가동중인지 확인해 주세요.")
            + crlf + QStringLiteral("관련 프로그램이 데이터베이스 접속을 방해하는 경우 일 수도 있습니다.");
    return QStringLiteral("Error %1 ").arg(number) + libraryText + crlf + crlf + message;
}

QString QueryErrorText(long number, const QString &libraryText, const QString &sql)
{
    return QStringLiteral("Error %1 (").arg(number) + libraryText
        + QStringLiteral(") in procedure query of Module cMySQL\r\n\r\n") + RedactSecrets(sql);
}

cMySQL::cMySQL()
{
    // Without a library record every connect fails with error 512 (see
    // connect()); nothing is thrown to the caller.
    m_mysql = mysql_init(nullptr);
}

cMySQL::~cMySQL()
{
    if (m_mysql)
        mysql_close(m_mysql);
}

void cMySQL::raise(const char *method) const
{
    throw DbError(long(mysql_errno(m_mysql)), QStringLiteral("cMysql::") + QString::fromLatin1(method).toLower(),
                  libText(mysql_error(m_mysql)));
}

bool cMySQL::real_connect(const QString &host_, const QString &user_, const QString &passwd, const QString &db_,
                          unsigned port_, const QString &unix_socket_, unsigned long clientflag, bool NoErrMsg)
{
    if (!host_.isEmpty()) {
        host = host_;
        m_serving = 0;
    }
    if (!user_.isEmpty()) user = user_;
    if (!passwd.isEmpty()) password = passwd;
    if (!db_.isEmpty()) db = db_;
    if (!unix_socket_.isEmpty()) unix_socket = unix_socket_;
    if (port_ != 3306) port = port_;
    ClientFlags = clientflag | kFoundRowsFlag | (compressionWanted() ? kCompressFlag : 0);
    m_noErrMsg = NoErrMsg;
    return connect();
}

std::vector<cMySQL::Endpoint> cMySQL::endpoints() const
{
    const unsigned ownPort = port ? port : 3306;
    std::vector<Endpoint> list{{host, ownPort, unix_socket}};
    for (const QString &entry : failoverHosts) {
        // "host", "host:port", "[v6 address]:port"
        Endpoint e;
        e.port = ownPort;
        QString h = entry.trimmed();
        const qsizetype colon = h.lastIndexOf(QLatin1Char(':'));
        const bool bracketed = h.startsWith(QLatin1Char('['));
        if (colon > 0 && (bracketed ? h.at(colon - 1) == QLatin1Char(']') : h.count(QLatin1Char(':')) == 1)) {
            bool ok = false;
            const unsigned p = h.mid(colon + 1).toUInt(&ok);
            if (ok && p > 0 && p < 65536)
                e.port = p;
            h.truncate(colon);
        }
        if (bracketed && h.endsWith(QLatin1Char(']')))
            h = h.mid(1, h.size() - 2);
        if (h.isEmpty())
            continue;
        e.host = h;
        list.push_back(e);
    }
    return list;
}

QString cMySQL::ServingHost() const
{
    return m_servingEndpoint.host + QLatin1Char(':') + QString::number(m_servingEndpoint.port);
}

bool cMySQL::connect()
{
    // The server of the last session first (a session that moved on stays
    // where it landed), then the others in the listed order. Only the first
    // failure is told: it names the server the user knows.
    const std::vector<Endpoint> list = endpoints();
    const int count = int(list.size());
    int start = m_serving < count ? m_serving : 0;
    if (m_skipServing)
        start = (start + 1) % count;
    m_skipServing = false;
    QString firstMessage;
    long firstNumber = 0;
    QString firstText;
    for (int i = 0; i < count; ++i) {
        const int k = (start + i) % count;
        QString message;
        bool stop = false;
        if (connectTo(list[size_t(k)], &message, &stop)) {
            if (k != m_serving)
                ++m_hostMoves;
            m_serving = k;
            m_servingEndpoint = list[size_t(k)];
            return true;
        }
        if (i == 0) {
            firstMessage = message;
            firstNumber = err_no();
            firstText = err_description();
        }
        if (stop)
            break;
    }
    setError(firstNumber, firstText);
    if (!m_noErrMsg && !firstMessage.isEmpty())
        MsgPlain(firstMessage);
    return false;
}

bool cMySQL::connectTo(const Endpoint &to, QString *message, bool *stop)
{
    // Each server gets a fresh record: one that failed to connect keeps the
    // options of its try, and init commands add up.
    if (m_mysql)
        mysql_close(m_mysql);
    m_mysql = mysql_init(nullptr);
    m_connected = false;
    // Without a library record (out of memory) no server can be tried.
    const auto noLibraryRecord = [&] {
        const QString text = QStringLiteral("Cannot Initialize a mysql record::Fatal");
        setError(kNoLibraryRecord, text);
        *message = ConnectErrorText(kNoLibraryRecord, text);
        *stop = true;
        return false;
    };
    if (!m_mysql)
        return noLibraryRecord();
    m_onCluster = false;
    mysql_optionsv(m_mysql, MYSQL_SET_CHARSET_NAME, kConnectionCharset);
    // Every session, the first and each one after a reconnection, starts
    // alike: reads see committed rows, each statement commits by itself
    // until a transaction says otherwise, and a backslash escapes in string
    // literals whatever the server's default sql_mode, so escaped text is
    // stored as typed.
    for (const char *command : {"SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED", "SET autocommit = 1",
                                "SET SESSION sql_mode = REPLACE(@@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES', '')"})
        mysql_optionsv(m_mysql, MYSQL_INIT_COMMAND, command);
    // Every wait has an end: for the server to answer at all, for another
    // session's row lock (InnoDB) or table lock (metadata), and for each
    // read and write of a statement.
    m_bounds = SiteStatementBounds();
    const QByteArray lockWait = QByteArray("SET SESSION innodb_lock_wait_timeout = ")
        + QByteArray::number(m_bounds.lockWait) + ", lock_wait_timeout = " + QByteArray::number(m_bounds.lockWait);
    mysql_optionsv(m_mysql, MYSQL_INIT_COMMAND, lockWait.constData());
    // A session whose program died or lost it in a transaction (its
    // serial's row held) is ended by the server, not kept for hours.
    const QByteArray idleTransaction = IdleTransactionCommand();
    mysql_optionsv(m_mysql, MYSQL_INIT_COMMAND, idleTransaction.constData());
    mysql_optionsv(m_mysql, MYSQL_OPT_CONNECT_TIMEOUT, &m_bounds.connect);
    mysql_optionsv(m_mysql, MYSQL_OPT_READ_TIMEOUT, &m_bounds.read);
    mysql_optionsv(m_mysql, MYSQL_OPT_WRITE_TIMEOUT, &m_bounds.write);

    // The account's password and every statement (the sign-in sends staff
    // passwords) cross the network encrypted whenever the server allows it,
    // and the password itself never crosses at all.
    AllowOnlyHashedSignIn(m_mysql);
    m_overNetwork = !ConnectsOverSocket(to.host);
    m_tls = m_overNetwork ? TlsPolicy::FromSite() : TlsPolicy();
    if (m_overNetwork)
        AskForTls(m_mysql, m_tls);
    const bool checkGreeting = m_overNetwork && ChecksGreetingFirst(m_tls);

    const QByteArray h = cp(to.host), u = cp(user), p = cp(password), d = cp(db), s = cp(to.socket);
    const unsigned serverPort = to.port;
    bool opened = false;
    bool greetingLacksTls = false;
    NodeState node = NodeState::Single;
    const ServerWaitResult wait = WaitForServer([&] {
        greetingLacksTls = checkGreeting && GreetingLacksTls(h, serverPort, m_bounds.connect);
        if (greetingLacksTls)
            return;
        opened = mysql_real_connect(m_mysql, orNull(h), orNull(u), orNull(p), orNull(d), serverPort, orNull(s),
                                    ClientFlags)
            != nullptr;
        if (opened) {
            closeOnExec(m_mysql);
            node = prepareClusterSession(m_mysql);
        }
    });
    const bool tlsMissing = opened && m_tls.require && TlsCipher(m_mysql).isEmpty();
    if (opened && !tlsMissing && node == NodeState::NotReady) {
        // A cluster node that answers but may not serve (outside the
        // primary component, still joining): the next server is asked.
        setError(kNodeNotReady, QStringLiteral("WSREP has not yet prepared node for application use"));
        *message = ConnectErrorText(kNodeNotReady, m_lastErrText);
        mysql_close(m_mysql);
        m_mysql = mysql_init(nullptr);
        return false;
    }
    if (opened && !tlsMissing) {
        m_connected = true;
        m_onCluster = node == NodeState::Ready;
        recordConnectionId();
        m_clientHost = SessionClientHost(m_mysql);
        return true;
    }

    // Beside another wait nothing is tried: not the next server either.
    *stop = wait.refused;
    long number = wait.refused ? long(CR_COMMANDS_OUT_OF_SYNC) : long(mysql_errno(m_mysql));
    QString text = wait.refused ? waitingText() : libText(mysql_error(m_mysql));
    bool tlsRefused = number == CR_SSL_CONNECTION_ERROR;
    if (greetingLacksTls && !wait.refused) {
        // Nothing was sent: the greeting alone showed a server without TLS.
        number = CR_SSL_CONNECTION_ERROR;
        text = NoTlsLibraryText();
        tlsRefused = true;
    } else if (opened) {
        // TLS is required and the server offered none: leave before any
        // statement travels in plain.
        mysql_close(m_mysql);
        m_mysql = mysql_init(nullptr);
        number = CR_SSL_CONNECTION_ERROR;
        text = NoTlsLibraryText();
        tlsRefused = true;
        if (!m_mysql)
            return noLibraryRecord();
    }
    setError(number, text);
    *message = tlsRefused ? TlsConnectErrorText(number, text, !opened && ServerOffersTls(m_mysql))
                          : ConnectErrorText(number, text);
    return false;
}

void cMySQL::recordConnectionId()
{
    // "LPID" holds the newest connection id of each database user, "LPID2"
    // the one before.
    const QString file = ProgramPath(QStringLiteral("config.ini"));
    const QString previous = Ini::Read(file, QStringLiteral("LPID"), user).left(99).trimmed();
    Ini::Write(file, QStringLiteral("LPID2"), user, previous);
    Ini::Write(file, QStringLiteral("LPID"), user, QString::number(mysql_thread_id(m_mysql)));
}

bool cMySQL::IsDeadlockRetryUser(const QString &dbUser)
{
    return !dbUser.isEmpty()
        && SiteList(QStringLiteral("Database"), QStringLiteral("DeadlockRetryUsers")).contains(dbUser, Qt::CaseInsensitive);
}

void cMySQL::logDeadlock(const QString &sql) const
{
    const QString folder = ProgramPath(QStringLiteral("log"));
    if (!QDir(folder).exists())
        return;
    QFile f(folder + QStringLiteral("/Deadlock_log.txt"));
    if (!f.open(QIODevice::Append))
        return;
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char(' ')
        + RedactSecrets(sql) + QStringLiteral("\r\n");
    f.write(line.toUtf8());
}

void cMySQL::Abandon()
{
    if (!m_connected)
        return;
    m_abandonedId = mysql_thread_id(m_mysql);
    m_abandonedHost = m_clientHost;
    m_abandonedServing = m_serving;
    mysql_close(m_mysql);
    // A fresh, unconnected record: the wrappers keep a handle to report on.
    m_mysql = mysql_init(nullptr);
    m_connected = false;
}

bool cMySQL::reconnectAndKillOld()
{
    const unsigned long oldId = m_connected ? mysql_thread_id(m_mysql) : m_abandonedId;
    const QByteArray oldHost = m_connected ? m_clientHost : m_abandonedHost;
    const int oldServing = m_connected ? m_serving : m_abandonedServing;
    m_abandonedId = 0;
    mysql_close(m_mysql);
    m_mysql = nullptr;
    m_connected = false;
    // Same account, no socket, client flags 0 (compression is added again).
    // The statement that met the lost connection reports the outcome once;
    // the reconnection itself shows nothing.
    const QString keepSocket = unix_socket;
    const bool keepNoErrMsg = m_noErrMsg;
    unix_socket.clear();
    const bool ok = real_connect(QString(), QString(), QString(), QString(), port ? port : 3306, QString(), 0,
                                 true);
    unix_socket = keepSocket;
    m_noErrMsg = keepNoErrMsg;
    if (!ok)
        return false;
    // Usually already gone (the server dropped it); ended here only while it
    // is still this connection's old session, then waited for, so that what
    // it committed or rolled back is settled before the next statement.
    // Connection ids are a server's own: on another node of a cluster the
    // same id is somebody else's session.
    if (oldId != 0 && oldServing == m_serving)
        EndAbandonedSession(m_mysql, oldId, oldHost);
    return true;
}

std::optional<RecordSet> cMySQL::takeResult(st_mysql_res *result)
{
    if (!result) {
        m_numFields = 0;
        m_numRows = 0;
        m_resultEof = true;
        return std::nullopt;
    }
    RecordSet rs = buildRecordSet(result);
    m_numFields = long(mysql_num_fields(result));
    m_numRows = long(mysql_num_rows(result));
    m_resultEof = m_numRows == 0;
    // The record set holds its own copy; the library's memory goes back now.
    mysql_free_result(result);
    return rs;
}

bool cMySQL::InTransaction() const
{
    if (!m_mysql || !m_connected)
        return false;
    unsigned int status = 0;
    if (mariadb_get_infov(m_mysql, MARIADB_CONNECTION_SERVER_STATUS, &status) != 0)
        return false;
    return (status & SERVER_STATUS_IN_TRANS) != 0 || (status & SERVER_STATUS_AUTOCOMMIT) == 0;
}

void cMySQL::setError(long number, const QString &text)
{
    m_lastErrNo = number;
    m_lastErrText = text;
}

struct cMySQL::Attempt
{
    bool refused = false;
    bool ok = false;
    bool hasResult = false;
    long affected = -1;
    RecordSet rs;
};

StatementStop cMySQL::runAttempt(const QByteArray &bytes, Attempt &a)
{
    MYSQL *mysql = m_mysql;
    const auto work = [&] {
        if (mysql_real_query(mysql, bytes.constData(), bytes.size()) != 0)
            return;
        // Rows are read as they arrive, so decoding overlaps the server's
        // sending; all of them are in the record set before it returns.
        MYSQL_RES *result = mysql_use_result(mysql);
        if (!result && mysql_field_count(mysql) == 0) {
            a.affected = long(static_cast<int32_t>(mysql_affected_rows(mysql)));
            a.ok = true;
            return;
        }
        if (result) {
            a.rs = buildRecordSet(result);
            a.ok = mysql_errno(mysql) == 0;
            a.hasResult = a.ok;
            mysql_free_result(result);
        }
    };

    bool refused = false;
    const StatementStop stop = runBounded(work, refused);
    a.refused = refused;
    return a.ok ? StatementStop::None : stop;
}

StatementStop cMySQL::runBounded(const std::function<void()> &work, bool &refused)
{
    MYSQL *mysql = m_mysql;
    // Cancelling: KILL QUERY from a connection of its own (everything it
    // needs copied, as it runs on a thread of its own and may outlive this
    // call), then, when the server does not stop, the socket shut down under
    // the blocked call.
    // The statement runs on the server of this session: the KILL goes
    // there (connection ids are per server).
    const Endpoint &serving = m_servingEndpoint;
    KillRequest kill;
    kill.host = cp(serving.host);
    kill.user = cp(user);
    kill.password = cp(password);
    kill.socket = cp(serving.socket);
    kill.port = serving.port;
    kill.connectionId = mysql_thread_id(mysql);
    kill.overNetwork = m_overNetwork;
    kill.tls = m_tls;
    my_socket fd = -1;
    mariadb_get_infov(mysql, MARIADB_CONNECTION_SOCKET, &fd);
    ServerWaitCancel cancel;
    cancel.ask = [kill] { return sendKillQuery(kill); };
    cancel.cut = [fd] {
        if (fd >= 0)
            ::shutdown(fd, SHUT_RDWR);
    };

    QElapsedTimer clock;
    clock.start();
    const ServerWaitResult wait = WaitForServer(work, cancel);
    refused = wait.refused;
    if (wait.refused)
        return StatementStop::None;
    if (wait.cancelled)
        return StatementStop::Cancelled;
    return timedOut(clock.elapsed()) ? StatementStop::TimedOut : StatementStop::None;
}

bool cMySQL::timedOut(qint64 elapsedMs) const
{
    // A lost connection after the whole time-out went by is the time-out
    // itself, not a server that dropped the connection before the statement.
    // Over TLS the same lost connection reads as a TLS error.
    const qint64 bound = qint64(qMin(m_bounds.read, m_bounds.write)) * 1000;
    const unsigned lostAs = m_mysql ? mysql_errno(m_mysql) : 0;
    return (lostAs == CR_SERVER_LOST || lostAs == CR_SSL_CONNECTION_ERROR) && elapsedMs + 500 >= bound;
}

std::optional<RecordSet> cMySQL::query(const QString &sql, bool Silent)
{
    const QByteArray bytes = cp(sql);
    bool reconnected = false;
    int deadlockRetries = 0;
    m_lastStop = StatementStop::None;
    for (;;) {
        // Whether this session holds work that a lost connection or a
        // deadlock throws away: then the statement must not run again in a
        // fresh session, where it would commit on its own.
        const bool inTransaction = InTransaction();
        StatementStop stop = StatementStop::None;
        if (m_mysql && m_connected) {
            Attempt a;
            stop = runAttempt(bytes, a);
            if (a.refused)
                return refusedBesideWait();
            if (a.ok && !a.hasResult) {
                m_affectedRows = a.affected;
                setError(0, QString());
                return takeResult(nullptr);
            }
            if (a.ok) {
                m_affectedRows = a.rs.RecordCount();
                m_numFields = a.rs.FieldCount();
                m_numRows = a.rs.RecordCount();
                m_resultEof = m_numRows == 0;
                setError(0, QString());
                return std::move(a.rs);
            }
        }

        if (failedAttempt(sql, Silent, stop, inTransaction, true, reconnected, deadlockRetries))
            continue;
        return std::nullopt;
    }
}

std::nullopt_t cMySQL::refusedBesideWait()
{
    // Another statement waits for the server (this one came from a timer or
    // a repaint meanwhile); it must not run beside it.
    m_affectedRows = -1;
    setError(CR_COMMANDS_OUT_OF_SYNC, waitingText());
    return std::nullopt;
}

bool cMySQL::failedAttempt(const QString &sql, bool Silent, StatementStop stop, bool inTransaction,
                           bool mayRunAgain, bool &reconnected, int &deadlockRetries)
{
    long n = m_mysql && m_connected ? long(mysql_errno(m_mysql)) : long(CR_SERVER_GONE_ERROR);
    // Over TLS the library reports a connection that broke or timed out
    // while it was read as a TLS error, and closes it as it closes a lost
    // plain one: the same lost connection, handled alike.
    // Its text ("TLS/SSL error: unexpected eof while reading") would send the
    // user after a certificate problem that is not there: the user reads
    // what a lost plain connection says.
    const bool lostOverTls = n == CR_SSL_CONNECTION_ERROR;
    if (lostOverTls)
        n = CR_SERVER_LOST;
    QString errText = lostOverTls ? QStringLiteral("Lost connection to server during query")
        : m_mysql && m_connected        ? libText(mysql_error(m_mysql))
                                        : QStringLiteral("MySQL server has gone away");
    m_affectedRows = -1;
    m_lastStop = stop;
    setError(n, errText);

    if (stop != StatementStop::None) {
        // Never run again, here or in a fresh session: the server may
        // still be working on it and finish it. The next statement
        // finds the connection as it is and reconnects by the usual rule.
        if (!Silent) {
            QString text = StatementStopText(n, stop);
            if (!inTransaction && !isRead(sql))
                text += QStringLiteral("\r\n\r\n서버에서 처리가 끝났을 수도 있습니다. 다시 조회해 결과를 확인해 주세요.");
            MsgPlain(text);
        }
        return false;
    }

    const bool retryUser = IsDeadlockRetryUser(user);
    if (retryUser && n == 1213)
        logDeadlock(sql);

    // A cluster node that left the primary component refuses every
    // statement on a table (1047) and every read that waits for it to be in
    // step (as a lock wait, 1205, at once): the session moves on to the next
    // server, as from a lost one.
    if (n == ER_LOCK_WAIT_TIMEOUT && m_onCluster && m_mysql && m_connected
        && showValue(m_mysql, "SHOW STATUS LIKE 'wsrep_ready'") != "ON") {
        n = kNodeNotReady;
        errText = QStringLiteral("WSREP has not yet prepared node for application use");
        setError(n, errText);
    }
    const bool lost = n == CR_SERVER_LOST || n == CR_SERVER_GONE_ERROR;
    const bool nodeNotReady = n == kNodeNotReady && !failoverHosts.isEmpty();
    if (nodeNotReady && !reconnected)
        m_skipServing = true;
    if ((lost || nodeNotReady) && !reconnected) {
        reconnected = true;
        if (!reconnectAndKillOld()) {
            setError(n, errText);
            if (!Silent)
                MsgPlain(ConnectErrorText(n, errText));
            return false;
        }
        // Inside a transaction the server dropped it with the session: its
        // earlier statements are gone, so this one fails and the caller's
        // whole transaction with it.
        if (!inTransaction && mayRunAgain)
            return true;
        setError(n, errText);
    } else if (retryUser && n == 1213 && deadlockRetries < 5 && !inTransaction && mayRunAgain) {
        QThread::msleep(500);
        ++deadlockRetries;
        return reconnectAndKillOld();
    }
    if (!Silent) {
        const QString stopText = StatementStopText(n, stop);
        MsgPlain(stopText.isEmpty() ? QueryErrorText(n, errText, sql) : stopText);
    }
    return false;
}

std::optional<RecordSet> cMySQL::real_query(const QByteArray &sql, long Length)
{
    m_queryInProgress = true;
    const int rc = mysql_real_query(m_mysql, sql.constData(), static_cast<unsigned long>(qMin<long>(Length, sql.size())));
    m_queryInProgress = false;
    if (rc != 0) {
        m_affectedRows = -1;
        raise("real_query");
    }
    MYSQL_RES *result = mysql_store_result(m_mysql);
    if (!result && mysql_field_count(m_mysql) != 0) {
        m_affectedRows = -1;
        raise("real_query");
    }
    m_affectedRows = long(static_cast<int32_t>(mysql_affected_rows(m_mysql)));
    return takeResult(result);
}

namespace {

// The result's columns. A label that repeats is qualified with its table
// name, on both sides; the comparison is with the earlier columns' current
// names, so a third column sharing a label with two already qualified ones
// stays plain.
std::vector<RecordSet::Column> columnsOf(MYSQL_RES *result)
{
    const unsigned columnCount = mysql_num_fields(result);
    MYSQL_FIELD *fields = mysql_fetch_fields(result);
    std::vector<RecordSet::Column> columns(columnCount);
    std::vector<bool> qualified(columnCount, false);
    for (unsigned i = 0; i < columnCount; ++i) {
        const QString label = libText(fields[i].name);
        bool repeated = false;
        for (unsigned j = 0; j < i; ++j) {
            if (columns[j].name != label)
                continue;
            repeated = true;
            if (!qualified[j]) {
                columns[j].name = libText(fields[j].table) + QLatin1Char('.') + libText(fields[j].name);
                qualified[j] = true;
            }
        }
        columns[i].name = repeated ? libText(fields[i].table) + QLatin1Char('.') + label : label;
        qualified[i] = repeated;
        columns[i].definedSize = long(fields[i].length);
    }
    return columns;
}

void readRow(MYSQL_RES *result, MYSQL_ROW row, QString *values)
{
    const unsigned columnCount = mysql_num_fields(result);
    const unsigned long *lengths = mysql_fetch_lengths(result);
    for (unsigned i = 0; i < columnCount; ++i)
        values[i] = PtrToText(row[i], lengths[i]);
}

// readRow over the values of the row before, keeping their buffers.
void rereadRow(MYSQL_RES *result, MYSQL_ROW row, QString *values)
{
    const unsigned columnCount = mysql_num_fields(result);
    const unsigned long *lengths = mysql_fetch_lengths(result);
    for (unsigned i = 0; i < columnCount; ++i)
        FromCP949(row[i], textLength(row[i], lengths[i]), values[i]);
}

} // namespace

RecordSet cMySQL::buildRecordSet(st_mysql_res *result)
{
    RecordSet rs;
    rs.Open(columnsOf(result), qsizetype(mysql_num_rows(result)));
    while (MYSQL_ROW row = mysql_fetch_row(result))
        readRow(result, row, rs.AddRow());
    rs.MoveFirst();
    return rs;
}

std::optional<long> cMySQL::queryEach(const QString &sql, bool Silent,
                                      const std::function<void(const RecordSet &)> &onRow)
{
    const QByteArray bytes = cp(sql);
    bool reconnected = false;
    int deadlockRetries = 0;
    m_lastStop = StatementStop::None;
    for (;;) {
        const bool inTransaction = InTransaction();
        long delivered = 0;
        StatementStop stop = StatementStop::None;
        if (m_mysql && m_connected) {
            // The server's own work (lock waits, the sort) happens before the
            // first row comes back: that part waits with the notice and can
            // be cancelled. The rows are then taken here, where the caller
            // may touch its windows; each read is bounded by the time-outs.
            bool sent = false;
            bool refused = false;
            stop = runBounded([&] { sent = mysql_real_query(m_mysql, bytes.constData(), bytes.size()) == 0; },
                              refused);
            if (refused)
                return refusedBesideWait();
            if (sent) {
                stop = StatementStop::None;
                QElapsedTimer clock;
                clock.start();
                MYSQL_RES *result = mysql_use_result(m_mysql);
                if (!result && mysql_field_count(m_mysql) == 0) {
                    m_affectedRows = long(static_cast<int32_t>(mysql_affected_rows(m_mysql)));
                    m_numFields = 0;
                    m_numRows = 0;
                    m_resultEof = true;
                    setError(0, QString());
                    return 0;
                }
                if (result) {
                    RecordSet rs;
                    rs.Open(columnsOf(result), 1);
                    QString *values = rs.AddRow();
                    while (MYSQL_ROW row = mysql_fetch_row(result)) {
                        rereadRow(result, row, values);
                        onRow(rs);
                        ++delivered;
                        clock.restart();
                    }
                    const bool complete = mysql_errno(m_mysql) == 0;
                    if (!complete && timedOut(clock.elapsed()))
                        stop = StatementStop::TimedOut;
                    mysql_free_result(result);
                    if (complete) {
                        m_affectedRows = delivered;
                        m_numFields = rs.FieldCount();
                        m_numRows = delivered;
                        m_resultEof = delivered == 0;
                        setError(0, QString());
                        return delivered;
                    }
                }
            }
        }

        // A statement whose rows have begun to arrive is not run again.
        if (failedAttempt(sql, Silent, stop, inTransaction, delivered == 0, reconnected, deadlockRetries))
            continue;
        return std::nullopt;
    }
}

void cMySQL::create_db(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('`'), QLatin1String("``"));
    const QByteArray sql = cp(QStringLiteral("CREATE DATABASE `") + quoted + QLatin1Char('`'));
    if (mysql_real_query(m_mysql, sql.constData(), sql.size()) != 0)
        raise("create_db");
}

void cMySQL::debug_push(const QString &DBUG_PUSH)
{
    mysql_debug(cp(DBUG_PUSH).constData());
}

void cMySQL::dump_debug_info()
{
    if (mysql_dump_debug_info(m_mysql) != 0)
        raise("dump_debug_info");
}

long cMySQL::err_no() const
{
    if (m_lastErrNo != 0 || !m_mysql)
        return m_lastErrNo;
    return long(mysql_errno(m_mysql));
}

QString cMySQL::err_description() const
{
    if (m_lastErrNo != 0 || !m_mysql)
        return m_lastErrText;
    return libText(mysql_error(m_mysql));
}

QByteArray cMySQL::escape_string(const QString &from) const
{
    const QByteArray in = cp(from);
    QByteArray out(in.size() * 2 + 1, '\0');
    const unsigned long n = mysql_real_escape_string(m_mysql, out.data(), in.constData(), in.size());
    out.resize(int(n));
    return out;
}

void cMySQL::free_result()
{
    // The record set already owns a copy and the library result is released
    // as soon as it is built, so there is nothing left to hand back.
}

QString cMySQL::get_client_info() const
{
    const char *p = mysql_get_client_info();
    if (!p) raise("get_client_info");
    return libText(p);
}

QString cMySQL::get_host_info() const
{
    const char *p = mysql_get_host_info(m_mysql);
    if (!p) raise("get_host_info");
    return libText(p);
}

QString cMySQL::get_proto_info() const
{
    return QString::number(mysql_get_proto_info(m_mysql));
}

QString cMySQL::get_server_info() const
{
    const char *p = mysql_get_server_info(m_mysql);
    if (!p) raise("get_server_info");
    return libText(p);
}

QString cMySQL::info() const
{
    const char *p = mysql_info(m_mysql);
    if (!p) raise("info");
    return libText(p);
}

long cMySQL::insert_id() const
{
    return long(static_cast<int32_t>(mysql_insert_id(m_mysql)));
}

void cMySQL::Kill(unsigned long connectionId)
{
    if (mysql_kill(m_mysql, connectionId) != 0)
        raise("kill");
}

std::optional<RecordSet> cMySQL::list_dbs(const QString &wild)
{
    MYSQL_RES *r = mysql_list_dbs(m_mysql, orNull(cp(wild)));
    if (!r) raise("list_dbs");
    return takeResult(r);
}

std::optional<RecordSet> cMySQL::list_tables(const QString &wild)
{
    MYSQL_RES *r = mysql_list_tables(m_mysql, orNull(cp(wild)));
    if (!r) raise("list_tables");
    return takeResult(r);
}

std::optional<RecordSet> cMySQL::list_fields(const QString &table, const QString &wild)
{
    MYSQL_RES *r = mysql_list_fields(m_mysql, cp(table).constData(), orNull(cp(wild)));
    if (!r) raise("list_fields");
    return takeResult(r);
}

std::optional<RecordSet> cMySQL::list_processes()
{
    MYSQL_RES *r = mysql_list_processes(m_mysql);
    if (!r) raise("list_processes");
    return takeResult(r);
}

void cMySQL::ping()
{
    if (m_queryInProgress)
        return;
    if (mysql_ping(m_mysql) != 0)
        raise("ping");
}

void cMySQL::Refresh(unsigned refresh_options)
{
    if (mysql_refresh(m_mysql, refresh_options) != 0)
        raise("refresh");
}

void cMySQL::select_db(const QString &db_)
{
    if (mysql_select_db(m_mysql, cp(db_).constData()) != 0)
        raise("select_db");
}

void cMySQL::shutdown()
{
    if (mysql_shutdown(m_mysql, SHUTDOWN_DEFAULT) != 0)
        raise("shutdown");
}

QString cMySQL::stat() const
{
    const char *p = mysql_stat(m_mysql);
    if (!p) raise("stat");
    return libText(p);
}

unsigned long cMySQL::thread_id() const
{
    const unsigned long id = mysql_thread_id(m_mysql);
    if (id == 0) raise("thread_id");
    return id;
}

unsigned cMySQL::thread_safe()
{
    return mysql_thread_safe();
}
