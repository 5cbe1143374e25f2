/*
 * Runs a write transaction again while it fails with a deadlock or a node that is not ready,
 * sleeping a random, growing but capped time between runs, and counts the repeats for the whole
 * process.
 */
#include "storeretry.h"

#include <QRandomGenerator>
#include <QThread>

#include <atomic>

namespace EstimateStore {

namespace {

constexpr long kDeadlock = 1213;    // ER_LOCK_DEADLOCK, also a certification failure
constexpr long kNodeNotReady = 1047; // ER_UNKNOWN_COM_ERROR: WSREP has not yet prepared node

std::atomic<long> &retried()
{
    static std::atomic<long> n{0};
    return n;
}

} // namespace

bool IsRetriable(const Result &r)
{
    // A cancelled or timed-out statement is never repeated.
    return r.status == ResultStatus::Failed && r.stop == StatementStop::None
        && (r.errorNumber == kDeadlock || r.errorNumber == kNodeNotReady);
}

Result RunRetried(const std::function<Result(int attempt)> &attempt, const RetryBounds &bounds,
                  const std::function<bool(const Result &)> &retriable)
{
    Result r;
    for (int run = 1;; ++run) {
        r = attempt(run);
        if (r.ok() || !(retriable ? retriable(r) : IsRetriable(r)) || run >= bounds.attempts)
            return r;
        // The shift is capped at 20 to keep it small. With the defaults, the wait is up to 20 ms
        // after run 1, up to 80 ms after run 3, and up to 800 ms from run 6 on.
        const int shift = qMin(run - 1, 20);
        const int ceiling = int(qMin<qint64>(qint64(bounds.firstWaitMs) << shift, bounds.maxWaitMs));
        QThread::msleep(unsigned(QRandomGenerator::global()->bounded(ceiling + 1)));
        ++retried();
    }
}

long RetriedTransactions()
{
    return retried().load();
}

} // namespace EstimateStore
