#include "dbtransaction.h"

#include "db/cmysql.h"
#include "db/dbservice.h"
#include "db/sqllog.h"
#include "db/sqlredact.h"

#include <QElapsedTimer>
#include <algorithm>

#include <errmsg.h>

namespace {

std::optional<RecordSet> run(const QString &sql, long *affected, long *insertId = nullptr)
{
    cMySQL *c = MainConnection();
    if (!c) {
        *affected = -1;
        return std::nullopt;
    }
    QElapsedTimer t;
    t.start();
    std::optional<RecordSet> rs = c->query(sql, true);
    // A statement without a result set comes back as no record set; its
    // affected rows say whether it ran (-1 after a failure).
    *affected = c->affected_rows();
    if (!rs && *affected >= 0)
        rs = RecordSet();
    if (insertId && *affected >= 0)
        *insertId = c->insert_id();
    WriteSQLLog(sql, QString::number(*affected), double(t.elapsed()) / 1000.0);
    return rs;
}

} // namespace

bool IsConnectionError(long number)
{
    return number == CR_SERVER_LOST || number == CR_SERVER_GONE_ERROR || number == CR_CONNECTION_ERROR
        || number == CR_CONN_HOST_ERROR;
}

DbTransaction::DbTransaction()
{
    m_open = Exec(QStringLiteral("SET autocommit = 0")) >= 0;
}

DbTransaction::~DbTransaction()
{
    if (m_committed)
        return;
    if (ConnectionLost()) {
        // The session is gone (or never answers again) and the server rolls
        // it back itself; reconnecting only to say ROLLBACK would make the
        // user wait for a server that may still be silent.
        if (cMySQL *c = MainConnection())
            c->Abandon();
        return;
    }
    long affected = 0;
    run(QStringLiteral("ROLLBACK"), &affected);
    run(QStringLiteral("SET autocommit = 1"), &affected);
}

void DbTransaction::recordFailure()
{
    if (m_errNo != 0)
        return;
    cMySQL *c = MainConnection();
    m_errNo = c ? c->err_no() : CR_SERVER_GONE_ERROR;
    m_errText = c ? c->err_description() : QString();
    m_stop = c ? c->LastStop() : StatementStop::None;
    if (m_errNo == 0)
        m_errNo = -1;
}

long DbTransaction::Exec(const QString &sql)
{
    // After a failure nothing more runs: a lost connection may have been
    // reopened, and there a statement would commit on its own.
    if (m_errNo != 0)
        return -1;
    long affected = 0;
    if (!run(sql, &affected, &m_insertId))
        recordFailure();
    return affected;
}

Result DbTransaction::TryExec(const QString &sql, std::initializer_list<long> expected)
{
    if (m_errNo != 0)
        return Failure();
    long affected = 0;
    if (run(sql, &affected, &m_insertId))
        return Result::Success(affected);
    cMySQL *c = MainConnection();
    const long number = c ? c->err_no() : 0;
    if (number != 0 && std::find(expected.begin(), expected.end(), number) != expected.end()) {
        Result r;
        r.status = ResultStatus::Failed;
        r.errorNumber = number;
        r.errorText = RedactSecrets(c->err_description());
        return r;
    }
    recordFailure();
    return Failure();
}

Result DbTransaction::Failure() const
{
    Result r;
    if (m_errNo == 0)
        return r;
    r.status = ConnectionLost() ? ResultStatus::NoConnection : ResultStatus::Failed;
    r.errorNumber = m_errNo;
    r.errorText = RedactSecrets(m_errText);
    r.stop = m_stop;
    return r;
}

bool DbTransaction::Query(const QString &sql, RecordSet &rs)
{
    if (m_errNo != 0)
        return false;
    long affected = 0;
    std::optional<RecordSet> result = run(sql, &affected);
    if (!result) {
        recordFailure();
        return false;
    }
    rs = std::move(*result);
    return true;
}

bool DbTransaction::Value(const QString &sql, QString *value)
{
    RecordSet rs;
    if (!Query(sql, rs))
        return false;
    *value = rs.Eof() ? QString() : rs.Fields(0).Value;
    return true;
}

bool DbTransaction::Commit()
{
    if (!m_open || m_errNo != 0)
        return false;
    if (Exec(QStringLiteral("COMMIT")) < 0)
        return false;
    m_committed = true;
    long affected = 0;
    run(QStringLiteral("SET autocommit = 1"), &affected);
    return true;
}

bool DbTransaction::ConnectionLost() const
{
    return IsConnectionError(m_errNo);
}

void DbTransaction::Fail(const QString &text)
{
    Fail(-1, text);
}

void DbTransaction::Fail(long number, const QString &text)
{
    if (m_errNo != 0)
        return;
    m_errNo = number != 0 ? number : -1;
    m_errText = text;
}
