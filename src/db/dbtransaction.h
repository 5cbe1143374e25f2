#pragma once

#include "db/cmysql.h"
#include "db/recordset.h"

#include <QString>

// One transaction on the main connection, as a scope: the constructor sends
// "SET autocommit = 0", Commit() sends "COMMIT" and then "SET autocommit = 1",
// and a scope left without a successful Commit() sends "ROLLBACK" and
// "SET autocommit = 1". Statements inside run silently through Exec() and
// Query(); the first failure is kept (number and text) so that the caller
// shows one message for the whole action.
class DbTransaction
{
public:
    DbTransaction();
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    // False when the transaction could not even begin.
    bool IsOpen() const { return m_open; }

    // Runs a statement; the affected rows, or -1 on failure.
    long Exec(const QString &sql);
    // Runs a query; false on failure, rs holds the rows otherwise.
    bool Query(const QString &sql, class RecordSet &rs);
    // The first column of the first row, or nothing on failure.
    bool Value(const QString &sql, QString *value);

    // Sends COMMIT. Commit() is true only when the server accepted it.
    bool Commit();
    bool Committed() const { return m_committed; }

    // The first failure: its error number (0 for none) and library text.
    long ErrorNumber() const { return m_errNo; }
    QString ErrorText() const { return m_errText; }
    // Whether the first failure was a statement that timed out or that the
    // user cancelled.
    StatementStop Stop() const { return m_stop; }
    // The failure met a lost or unreachable server (2002, 2003, 2006, 2013).
    bool ConnectionLost() const;
    // A statement that changed no row where one was expected counts as a
    // failure of its own; the caller says so with this.
    void Fail(const QString &text);
    // A statement run outside Exec() failed with this error.
    void Fail(long number, const QString &text);

private:
    void recordFailure();

    bool m_open = false;
    bool m_committed = false;
    long m_errNo = 0;
    QString m_errText;
    StatementStop m_stop = StatementStop::None;
};

// True for the client errors of a lost or unreachable server.
bool IsConnectionError(long number);
