/*
 * Keeps the program's one connection in a function-local static and sends every service call
 * through three helpers (execute, select, eachRow), which time each statement and write it to the
 * SQL log. The older calls run loudly and return counts. The Result-returning calls run silently
 * and, on a negative count or a failed select, build their Result from the connection's last error
 * through LastStatementResult. Before DBInit, or after DBClose, every call finds no connection and
 * returns -1, an empty string, 0 or a NoConnection Result. The count and duplicate checks build
 * SQL text from their arguments and read the first value back through GetSQLValue.
 */
#include "dbservice.h"

#include "app/globals.h"
#include "app/messages.h"
#include "app/programfolder.h"
#include "app/settings.h"
#include "db/sqllog.h"
#include "db/sqlredact.h"
#include "db/dbtransaction.h"

#include <QElapsedTimer>
#include <QVariant>
#include <memory>

namespace {

std::unique_ptr<cMySQL> &mainConnection()
{
    // Lives until DBClose or program exit; each DBInit replaces it and destroys the connection
    // held before.
    static std::unique_ptr<cMySQL> c;
    return c;
}

double seconds(const QElapsedTimer &t)
{
    return double(t.elapsed()) / 1000.0;
}

// The statements of the service calls, each timed and logged the same way
// whether its caller wants a count or a Result; Silent as in cMySQL::query.

// A statement's affected rows, -1 on failure (or without a connection).
long execute(const QString &sql, bool silent)
{
    cMySQL *c = MainConnection();
    if (!c)
        return -1;
    QElapsedTimer t;
    t.start();
    c->query(sql, silent);
    // Read straight after the query, so the count belongs to this statement; callers treat a
    // negative count as failure.
    const long count = c->affected_rows();
    WriteSQLLog(sql, QString::number(count), seconds(t));
    return count;
}

// A SELECT into rs (closed first); false when it failed. *count: the rows,
// -1 on failure.
bool select(RecordSet &rs, const QString &sql, bool silent, long *count)
{
    rs.Close();
    *count = -1;
    cMySQL *c = MainConnection();
    if (!c)
        return false;
    QElapsedTimer t;
    t.start();
    std::optional<RecordSet> result = c->query(sql, silent);
    // Taken before the row count and the log write, so the logged time covers only the query.
    const double elapsed = seconds(t);
    *count = c->affected_rows();
    WriteSQLFullLog(sql, QString::number(*count), elapsed, false);
    // Freed on both paths, before rs is filled from result.
    c->free_result();
    if (!result)
        return false;
    rs = std::move(*result);
    return true;
}

// A SELECT whose rows go to onRow as they arrive; the rows, -1 on failure.
long eachRow(const QString &sql, bool silent, const std::function<void(const RecordSet &)> &onRow)
{
    cMySQL *c = MainConnection();
    if (!c)
        return -1;
    QElapsedTimer t;
    t.start();
    const std::optional<long> rows = c->queryEach(sql, silent, onRow);
    const double elapsed = seconds(t);
    // Rows already handed to onRow before a failure stay handed over even though the count becomes
    // -1.
    const long count = rows ? *rows : -1;
    WriteSQLFullLog(sql, QString::number(count), elapsed, false);
    return count;
}

long toLong(const QString &text)
{
    // Reads the leading number of the text; an empty or non-numeric text is 0.
    bool ok = false;
    const long v = text.toLong(&ok);
    if (ok)
        return v;
    return long(text.toDouble());
}

} // namespace

cMySQL *MainConnection()
{
    return mainConnection().get();
}

void DBClose()
{
    mainConnection().reset();
}

bool DBInit(const QString &host, const QString &user, const QString &password, const QString &database,
            int logLevel, unsigned port, const QStringList &failoverHosts)
{
    bool result = false;
    SqlLog().level = logLevel;
    // The data-access component check of the Windows client has nothing to
    // check here: the record set is the program's own.
    mainConnection() = std::make_unique<cMySQL>();
    // Set before real_connect so the further hosts are already known when this first connection is
    // made.
    mainConnection()->failoverHosts = failoverHosts;
    // A failed connect still leaves the object in place, so MainConnection is non-null after
    // DBInit whatever the result.
    result = mainConnection()->real_connect(host, user, password, database, port, QString(), 0, false);

    const QDate today = QDate::currentDate();
    SetLogFileNames(ProgramFolder(), today);
    bool ok = false;
    const double slow = GetSetting(g_sAppTitle, QStringLiteral("Config"), QStringLiteral("SQLSlowTime"),
                                   QStringLiteral("3"))
                            .toDouble(&ok);
    // A setting that does not parse as a number, such as "abc", falls back to 3 seconds, the same
    // as the default text "3".
    SqlLog().slowTime = ok ? slow : 3.0;
    CleanUpLogs(ProgramFolder(), today);
    return result;
}

long GetRecordset(RecordSet &rs, const QString &sql)
{
    long count = -1;
    select(rs, sql, false, &count);
    return count;
}

long ForEachRecord(const QString &sql, const std::function<void(const RecordSet &)> &onRow)
{
    return eachRow(sql, false, onRow);
}

long SQLExecute(const QString &sql, bool Silent)
{
    // Clamps the -1 of a failure to 0, so this call cannot tell a failure from zero rows;
    // ExecuteStatement can.
    return qMax(execute(sql, Silent), 0L);
}

Result LastStatementResult()
{
    cMySQL *c = MainConnection();
    Result r;
    if (!c) {
        r.status = ResultStatus::NoConnection;
        // A missing connection is reported as a lost server, so callers handle it like a dropped
        // connection.
        r.errorNumber = 2006; // CR_SERVER_GONE_ERROR
        return r;
    }
    // An error number of 0 means the last statement succeeded, and the default Result is returned
    // unchanged.
    if (c->err_no() == 0)
        return r;
    r.status = IsConnectionError(c->err_no()) ? ResultStatus::NoConnection : ResultStatus::Failed;
    r.errorNumber = c->err_no();
    // The server's text is redacted before it leaves this layer.
    r.errorText = RedactSecrets(c->err_description());
    r.stop = c->LastStop();
    return r;
}

Result ExecuteStatement(const QString &sql)
{
    const long count = execute(sql, true);
    return count < 0 ? LastStatementResult() : Result::Success(count);
}

Result SelectRecords(const QString &sql, RecordSet &rs)
{
    long count = -1;
    // The row count comes from the record set after the move, not from the count out-parameter.
    return select(rs, sql, true, &count) ? Result::Success(rs.RecordCount()) : LastStatementResult();
}

Result EachRecord(const QString &sql, const std::function<void(const RecordSet &)> &onRow)
{
    const long rows = eachRow(sql, true, onRow);
    return rows < 0 ? LastStatementResult() : Result::Success(rows);
}

QString GetSQLValue(const QString &sql)
{
    cMySQL *c = MainConnection();
    if (!c)
        return QString();
    QElapsedTimer t;
    t.start();
    std::optional<RecordSet> result = c->query(sql, false);
    const double elapsed = seconds(t);
    QString value;
    // With no row the value stays "", so an empty result cannot be told apart from an empty first
    // field.
    if (result && !result->Eof())
        value = result->Fields(0).Value;
    WriteSQLFullLog(sql, value, elapsed, false);
    if (result)
        result->Close();
    c->free_result();
    return value;
}

long GetInsertID()
{
    cMySQL *c = MainConnection();
    if (!c)
        return 0;
    QElapsedTimer t;
    t.start();
    const long id = c->insert_id();
    WriteSQLLog(QStringLiteral("insert_id()"), QString::number(id), seconds(t));
    return id;
}

namespace {

long countOf(const QString &sql)
{
    // "12" gives 12; a failed query gives "" and therefore 0.
    return toLong(GetSQLValue(sql));
}

} // namespace

long GetRecordCount(const QString &table, const QString &condition)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    return countOf(sql);
}

long GetRecordCountTrim(const QString &table, const QString &column, const QString &condition)
{
    // The inner query keeps the trimmed column under its own name, so a condition "name='x'"
    // becomes "WHERE s.name='x'" and compares against the trimmed value.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM") + QStringLiteral("(") + QStringLiteral("SELECT TRIM(") + column
        + QStringLiteral(") AS ") + column + QStringLiteral(" FROM ") + table + QStringLiteral(") AS s");
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE") + QStringLiteral(" s.") + condition;
    return countOf(sql);
}

bool CheckDuplicate(const QString &table, const QString &column, const QString &value, const QString &extraCondition,
                    bool ask, const QString &label, const QString &displayValue, bool trim)
{
    // Only value is escaped; column and extraCondition go into the SQL as given.
    QString condition = column + QStringLiteral("='") + EscapeSQL(value) + QLatin1Char('\'');
    if (!extraCondition.isEmpty())
        condition += QStringLiteral(" AND ") + extraCondition;
    const long count = trim ? GetRecordCountTrim(table, column, condition) : GetRecordCount(table, condition);
    if (count == 0)
        return false;
    if (!ask)
        return true;
    const QString shown = displayValue.isEmpty() ? value : displayValue;
    const MsgAnswer answer = MsgYesNo(QStringLiteral("『") + shown + QStringLiteral("』는 이미 등록된 ") + label
                                          + QStringLiteral("입니다.\r\n\r\n그래도, 등록하시겠습니까?"),
                                      QStringLiteral("동일 ") + label + QStringLiteral(" 발견"), false);
    // True, meaning a blocking duplicate, only when the user answers No; Yes returns false so the
    // caller goes on registering.
    return answer == MsgAnswer::No;
}

QString EscapeSQL(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    // O'Brien becomes O''Brien and a\b becomes a\\b, so the server reads back the original text.
    for (QChar c : text) {
        if (c == QLatin1Char('\''))
            out += QLatin1String("''");
        else if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c.unicode() == 0)
            out += QLatin1String("\\0");
        else
            out += c;
    }
    return out;
}

QString EscapeLike(const QString &text)
{
    QString pattern = text;
    // The backslash is doubled here and again by EscapeSQL: a\b becomes a\\\\b, which the server
    // reads as a\\b, a LIKE pattern that matches a literal a\b.
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return EscapeSQL(pattern);
}

QString NullToStr(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

void CloseRecordset(RecordSet &rs)
{
    // Closing only an open set makes a repeated call harmless.
    if (rs.IsOpen())
        rs.Close();
}

QString GetServerNow()
{
    return GetSQLValue(QStringLiteral("SELECT now()"));
}
