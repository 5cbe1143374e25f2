#pragma once

#include "db/cmysql.h"
#include "db/recordset.h"

#include <QString>
#include <QStringList>

// The service layer: the program's main connection and the operations every
// window reads and writes the in-house database through. Each operation is
// timed and logged (see sqllog.h).

// failoverHosts: the further servers of a cluster (DbAccount::failoverHosts),
// tried in order when host cannot serve.
bool DBInit(const QString &host, const QString &user, const QString &password, const QString &database,
            int logLevel, unsigned port = 3306, const QStringList &failoverHosts = {});

// The main connection (null before DBInit).
cMySQL *MainConnection();
// Drops the main connection (tests; orderly shutdown).
void DBClose();

// Runs a SELECT (not silent); rs is the record set, or closed when the
// statement failed. The row count, 0 for none, -1 on failure.
long GetRecordset(RecordSet &rs, const QString &sql);
// GetRecordset for a long result that is consumed row by row: onRow gets
// each row as it arrives, in a record set holding only that row (position 0).
// The row count, 0 for none, -1 on failure; rows handed over before a
// failure are not taken back.
long ForEachRecord(const QString &sql, const std::function<void(const RecordSet &)> &onRow);
// Runs a statement; the number of affected rows, never below 0.
long SQLExecute(const QString &sql, bool Silent = false);

// The statements of the stores: silent, timed and logged like the ones
// above, each returning its Result (rows: the rows changed, read or handed
// over). The caller turns a failure into its one message.
Result ExecuteStatement(const QString &sql);
Result SelectRecords(const QString &sql, RecordSet &rs);
Result EachRecord(const QString &sql, const std::function<void(const RecordSet &)> &onRow);
// The Result of the last statement on the main connection.
Result LastStatementResult();
// The first column of the first row, "" without a row or on failure.
QString GetSQLValue(const QString &sql);
long GetInsertID();
// 0 when the statement failed.
long GetRecordCount(const QString &table, const QString &condition);
long GetRecordCountTrim(const QString &table, const QString &column, const QString &condition);
bool CheckDuplicate(const QString &table, const QString &column, const QString &value,
                    const QString &extraCondition, bool ask, const QString &label, const QString &displayValue,
                    bool trim);

// Makes text safe between single quotes: every quote doubled, every
// backslash doubled, a NUL written as \0, so that the server reads back
// exactly the text (nothing after a NUL is dropped).
QString EscapeSQL(const QString &text);
// The same for the text of a LIKE pattern between single quotes: a backslash
// is LIKE's own escape character, so it is escaped for LIKE as well and the
// pattern matches it literally. % and _ keep their wildcard meaning.
QString EscapeLike(const QString &text);
QString NullToStr(const QVariant &value);
void CloseRecordset(RecordSet &rs);

// The database server's current date and time, "yyyy-mm-dd hh:mm:ss".
QString GetServerNow();
