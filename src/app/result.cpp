#include "result.h"

namespace {
constexpr long kLockWaitTimeout = 1205; // ER_LOCK_WAIT_TIMEOUT
constexpr long kDeadlock = 1213;        // ER_LOCK_DEADLOCK, also a cluster's certification failure
constexpr long kNodeNotReady = 1047;    // a cluster node outside the primary component

// Why a write transaction failed when the server rolled it back for a
// conflict, in the user's words; a result carries these numbers only after
// the store ran the transaction again as often as it may (core/storeretry.h).
QString conflictText(long number)
{
    if (number == kDeadlock)
        return QStringLiteral("다른 컴퓨터의 저장과 겹쳐 여러 번 다시 시도했지만 처리하지 못했습니다. 잠시 후 다시 시도해 주세요.");
    if (number == kNodeNotReady)
        return QStringLiteral("데이터베이스 서버가 아직 요청을 받을 준비가 되지 않았습니다. 잠시 후 다시 시도해 주세요.");
    return QString();
}

} // namespace

Result Result::Success(long rows)
{
    Result r;
    r.rows = rows;
    return r;
}

Result Result::Refused(const QString &text)
{
    Result r;
    r.status = ResultStatus::Failed;
    r.errorNumber = -1;
    r.errorText = text;
    return r;
}

QString StatementStopText(long number, StatementStop stop)
{
    switch (stop) {
    case StatementStop::TimedOut:
        return QStringLiteral("데이터베이스 서버가 제한 시간 안에 응답하지 않아 기다리기를 멈췄습니다.");
    case StatementStop::Cancelled:
        return QStringLiteral("서버를 기다리던 작업을 취소했습니다.");
    case StatementStop::None:
        break;
    }
    if (number == kLockWaitTimeout)
        return QStringLiteral("다른 사용자가 같은 견적서를 수정하고 있습니다. 잠시 후 다시 시도해 주세요.");
    return QString();
}

QString Result::Reason() const
{
    if (ok())
        return QString();
    if (const QString stopped = StatementStopText(errorNumber, stop); !stopped.isEmpty())
        return stopped;
    if (const QString conflict = conflictText(errorNumber); status == ResultStatus::Failed && !conflict.isEmpty())
        return conflict;
    if (errorNumber > 0)
        return QStringLiteral("Error %1 (").arg(errorNumber) + errorText + QLatin1Char(')');
    return errorText;
}

QString withReason(const QString &text, const Result &result)
{
    const QString reason = result.Reason();
    return reason.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + reason;
}

QString Result::Message(const QString &failedText) const
{
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    // A lock another user held too long, a silent server or the user's
    // cancel: say which, not the library's error. The action's transaction
    // was not committed, so nothing changed.
    if (status == ResultStatus::Failed || status == ResultStatus::NoConnection) {
        if (const QString stopped = StatementStopText(errorNumber, stop); !stopped.isEmpty())
            return failedText + crlf2 + stopped + QStringLiteral("\r\n서버에는 아무것도 바뀌지 않았습니다.");
    }
    if (const QString conflict = conflictText(errorNumber); status == ResultStatus::Failed && !conflict.isEmpty())
        return failedText + crlf2 + conflict + QStringLiteral("\r\n서버에는 아무것도 바뀌지 않았습니다.");
    switch (status) {
    case ResultStatus::Done:
        return QString();
    case ResultStatus::NotFound:
        return failedText + crlf2 + QStringLiteral("해당 견적서를 찾을 수 없습니다. 다른 사용자가 삭제했을 수 있습니다.");
    case ResultStatus::NoConnection:
        return failedText + crlf2
            + QStringLiteral("데이터베이스 서버와 연결할 수 없어 처리하지 못했습니다. 서버에는 아무것도 바뀌지 않았습니다.")
            + QStringLiteral("\r\n입력한 내용은 그대로 있습니다. 네트워크 연결을 확인한 뒤 다시 시도해 주세요.");
    case ResultStatus::Unknown:
        if (!retryIsSafe)
            return QStringLiteral("서버와의 연결이 끊어져 처리되었는지 확인하지 못했습니다.") + crlf2
                + QStringLiteral("서버에 다시 연결되면 목록을 다시 조회해 결과를 확인한 뒤 필요할 때만 다시 시도해 주세요.");
        return (stop == StatementStop::Cancelled
                    ? QStringLiteral("서버를 기다리던 저장을 취소하여 저장되었는지 확인하지 못했습니다.")
                    : QStringLiteral("서버와의 연결이 끊어져 저장되었는지 확인하지 못했습니다."))
            + crlf2
            + QStringLiteral("입력한 내용은 그대로 있습니다. 서버에 다시 연결되면 한 번 더 저장해 주세요.")
            + QStringLiteral("\r\n이미 저장되었다면 두 번 저장되지 않습니다.");
    case ResultStatus::Changed:
        return failedText + crlf2 + QStringLiteral("불러온 뒤 다른 컴퓨터에서 %1에 저장된 내용이 있습니다.").arg(changedAt);
    case ResultStatus::Failed:
        break;
    }
    QString text = failedText;
    if (errorNumber > 0)
        text += crlf2 + QStringLiteral("Error %1 (").arg(errorNumber) + errorText + QLatin1Char(')');
    else if (!errorText.isEmpty())
        text += crlf2 + errorText;
    return text;
}
