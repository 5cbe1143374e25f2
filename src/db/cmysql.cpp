#include "cmysql.h"

#include "app/inifile.h"
#include "app/messages.h"
#include "app/programfolder.h"
#include "app/siteconfig.h"
#include "db/dbtls.h"
#include "db/sqlredact.h"
#include "text/cp949.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cstring>
#include <mysql.h>
#include <errmsg.h>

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

} // namespace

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
    m_mysql = mysql_init(nullptr);
    if (!m_mysql)
        throw DbError(512, QStringLiteral("cMysql::Initialize"), QStringLiteral("Cannot Initialize a mysql record::Fatal"));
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
                          unsigned port_, const QString &unix_socket_, unsigned long clientflag, bool NoErrMsg,
                          const QString &sCharSet)
{
    if (!host_.isEmpty()) host = host_;
    if (!user_.isEmpty()) user = user_;
    if (!passwd.isEmpty()) password = passwd;
    if (!db_.isEmpty()) db = db_;
    if (!unix_socket_.isEmpty()) unix_socket = unix_socket_;
    if (port_ != 3306) port = port_;
    ClientFlags = clientflag | kFoundRowsFlag | (compressionWanted() ? kCompressFlag : 0);
    if (!sCharSet.isEmpty()) m_charSet = sCharSet;
    m_noErrMsg = NoErrMsg;
    return connect();
}

bool cMySQL::connect()
{
    if (m_connected || !m_mysql) {
        if (m_mysql)
            mysql_close(m_mysql);
        m_mysql = mysql_init(nullptr);
        m_connected = false;
        if (!m_mysql)
            throw DbError(512, QStringLiteral("cMysql::Initialize"), QStringLiteral("Cannot Initialize a mysql record::Fatal"));
    }
    mysql_optionsv(m_mysql, MYSQL_SET_CHARSET_NAME, kConnectionCharset);
    // Every session, the first and each one after a reconnection, starts
    // alike: reads see committed rows, each statement commits by itself
    // until a transaction says otherwise, and a backslash escapes in string
    // literals whatever the server's default sql_mode, so escaped text is
    // stored as typed.
    for (const char *command : {"SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED", "SET autocommit = 1",
                                "SET SESSION sql_mode = REPLACE(@@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES', '')"})
        mysql_optionsv(m_mysql, MYSQL_INIT_COMMAND, command);
    // No statement may hang start-up forever on an unreachable host.
    const unsigned connectTimeout = 10;
    mysql_optionsv(m_mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);

    // The account's password and every statement (the sign-in sends staff
    // passwords) cross the network encrypted whenever the server allows it.
    const bool overNetwork = !ConnectsOverSocket(host);
    const TlsPolicy tls = overNetwork ? TlsPolicy::FromSite() : TlsPolicy();
    if (overNetwork)
        AskForTls(m_mysql, tls);

    const QByteArray h = cp(host), u = cp(user), p = cp(password), d = cp(db), s = cp(unix_socket);
    const bool opened = mysql_real_connect(m_mysql, orNull(h), orNull(u), orNull(p), orNull(d), port ? port : 3306,
                                           orNull(s), ClientFlags)
        != nullptr;
    if (opened && !(tls.require && TlsCipher(m_mysql).isEmpty())) {
        m_connected = true;
        recordConnectionId();
        return true;
    }

    long number = long(mysql_errno(m_mysql));
    QString text = libText(mysql_error(m_mysql));
    bool tlsRefused = number == CR_SSL_CONNECTION_ERROR;
    if (opened) {
        // TLS is required and the server offered none: leave before any
        // statement travels in plain.
        mysql_close(m_mysql);
        m_mysql = mysql_init(nullptr);
        number = CR_SSL_CONNECTION_ERROR;
        text = NoTlsLibraryText();
        tlsRefused = true;
        setError(number, text);
        if (!m_mysql)
            throw DbError(512, QStringLiteral("cMysql::Initialize"), QStringLiteral("Cannot Initialize a mysql record::Fatal"));
    }
    if (!m_noErrMsg)
        MsgPlain(tlsRefused ? TlsConnectErrorText(number, text, !opened && ServerOffersTls(m_mysql))
                            : ConnectErrorText(number, text));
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

bool cMySQL::reconnectAndKillOld()
{
    const unsigned long oldId = m_connected ? mysql_thread_id(m_mysql) : 0;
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
                                 true, m_charSet);
    unix_socket = keepSocket;
    m_noErrMsg = keepNoErrMsg;
    if (!ok)
        return false;
    if (oldId != 0) {
        try {
            Kill(oldId);
        } catch (const DbError &) {
            // Usually already gone: the server dropped it.
        }
    }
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

std::optional<RecordSet> cMySQL::query(const QString &sql, bool Silent)
{
    const QByteArray bytes = cp(sql);
    bool reconnected = false;
    int deadlockRetries = 0;
    for (;;) {
        // Whether this session holds work that a lost connection or a
        // deadlock throws away: then the statement must not run again in a
        // fresh session, where it would commit on its own.
        const bool inTransaction = InTransaction();
        if (m_mysql && m_connected && mysql_real_query(m_mysql, bytes.constData(), bytes.size()) == 0) {
            // Rows are read as they arrive, so decoding overlaps the server's
            // sending; all of them are in the record set before it returns.
            MYSQL_RES *result = mysql_use_result(m_mysql);
            if (!result && mysql_field_count(m_mysql) == 0) {
                m_affectedRows = long(static_cast<int32_t>(mysql_affected_rows(m_mysql)));
                setError(0, QString());
                return takeResult(nullptr);
            }
            if (result) {
                RecordSet rs = buildRecordSet(result);
                const bool complete = mysql_errno(m_mysql) == 0;
                mysql_free_result(result);
                if (complete) {
                    m_affectedRows = rs.RecordCount();
                    m_numFields = rs.FieldCount();
                    m_numRows = rs.RecordCount();
                    m_resultEof = m_numRows == 0;
                    setError(0, QString());
                    return rs;
                }
            }
        }

        long n = m_mysql && m_connected ? long(mysql_errno(m_mysql)) : long(CR_SERVER_GONE_ERROR);
        // Over TLS the library reports a connection that broke or timed out
        // while it was read as a TLS error, and closes it as it closes a lost
        // plain one: the same lost connection, handled alike.
        if (n == CR_SSL_CONNECTION_ERROR)
            n = CR_SERVER_LOST;
        const QString errText = m_mysql && m_connected ? libText(mysql_error(m_mysql))
                                                       : QStringLiteral("MySQL server has gone away");
        m_affectedRows = -1;
        setError(n, errText);
        const bool retryUser = IsDeadlockRetryUser(user);

        if (retryUser && n == 1213)
            logDeadlock(sql);

        const bool lost = n == CR_SERVER_LOST || n == CR_SERVER_GONE_ERROR;
        if (lost && !reconnected) {
            reconnected = true;
            if (!reconnectAndKillOld()) {
                setError(n, errText);
                if (!Silent)
                    MsgPlain(ConnectErrorText(n, errText));
                return std::nullopt;
            }
            if (inTransaction) {
                // The server dropped the transaction with the session; its
                // earlier statements are gone, so this one fails and the
                // caller's whole transaction with it.
                setError(n, errText);
                if (!Silent)
                    MsgPlain(QueryErrorText(n, errText, sql));
                return std::nullopt;
            }
            continue;
        }
        if (retryUser && n == 1213 && deadlockRetries < 5 && !inTransaction) {
            QThread::msleep(500);
            ++deadlockRetries;
            if (!reconnectAndKillOld())
                return std::nullopt;
            continue;
        }
        if (!Silent)
            MsgPlain(QueryErrorText(n, errText, sql));
        return std::nullopt;
    }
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
    for (;;) {
        const bool inTransaction = InTransaction();
        long delivered = 0;
        if (m_mysql && m_connected && mysql_real_query(m_mysql, bytes.constData(), bytes.size()) == 0) {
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
                }
                const bool complete = mysql_errno(m_mysql) == 0;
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

        // The failure, as query() handles it; a statement whose rows have
        // begun to arrive is not run again.
        const long n = m_mysql && m_connected ? long(mysql_errno(m_mysql)) : long(CR_SERVER_GONE_ERROR);
        const QString errText = m_mysql && m_connected ? libText(mysql_error(m_mysql))
                                                       : QStringLiteral("MySQL server has gone away");
        m_affectedRows = -1;
        setError(n, errText);
        const bool retryUser = IsDeadlockRetryUser(user);
        if (retryUser && n == 1213)
            logDeadlock(sql);
        const bool lost = n == CR_SERVER_LOST || n == CR_SERVER_GONE_ERROR;
        if (lost && !reconnected) {
            reconnected = true;
            if (!reconnectAndKillOld()) {
                setError(n, errText);
                if (!Silent)
                    MsgPlain(ConnectErrorText(n, errText));
                return std::nullopt;
            }
            if (!inTransaction && delivered == 0)
                continue;
            setError(n, errText);
        } else if (retryUser && n == 1213 && deadlockRetries < 5 && !inTransaction && delivered == 0) {
            QThread::msleep(500);
            ++deadlockRetries;
            if (!reconnectAndKillOld())
                return std::nullopt;
            continue;
        }
        if (!Silent)
            MsgPlain(QueryErrorText(n, errText, sql));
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
