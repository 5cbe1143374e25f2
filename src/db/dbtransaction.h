#pragma once

#include "db/cmysql.h"
#include "db/recordset.h"

#include <QString>
#include <initializer_list>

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
    // Runs a statement whose failure with one of the expected error numbers
    // is an answer, not a fault (a duplicate key: someone else took the
    // serial). Such a failure comes back in the Result and the transaction
    // goes on; any other failure is kept as the transaction's, as with Exec().
    Result TryExec(const QString &sql, std::initializer_list<long> expected);
    // The AUTO_INCREMENT key the last statement run here inserted.
    long InsertId() const { return m_insertId; }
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
    // The first failure as the action's Result (NoConnection for a lost or
    // unreachable server, Failed otherwise); a success while none was kept.
    Result Failure() const;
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
    long m_insertId = 0;
    QString m_errText;
    StatementStop m_stop = StatementStop::None;
};

// True for the client errors of a lost or unreachable server.
bool IsConnectionError(long number);
