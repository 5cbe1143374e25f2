#pragma once

#include "app/result.h"

#include <functional>

// A write transaction that the server rolled back for a conflict is run again
// whole: the estimate store's and the mail credit's writes go through here.
// On a single server such a conflict is a deadlock between two sessions; on
// a cluster whose nodes all take writes (Galera) it is also the certification
// failure of a transaction that another node's transaction beat to a row,
// reported at any statement or at COMMIT. Either way the server has already
// undone the whole transaction, so running it again from its value loses
// nothing and stores nothing twice.

namespace EstimateStore {

struct RetryBounds
{
    // Runs in all, the first one included.
    int attempts = 20;
    // Before run k (from the second on) a random wait up to
    // min(firstWaitMs << (k - 2), maxWaitMs): computers that collided spread
    // out instead of colliding again in lockstep.
    int firstWaitMs = 20;
    int maxWaitMs = 800;
};

// Whether a failed run of a write transaction may be run again whole: the
// server rolled it back for a deadlock or a certification failure (1213), or
// the node was not ready for it (1047, a cluster node outside the primary
// component) and the connection has moved on to another one.
bool IsRetriable(const Result &failed);

// Runs attempt until it succeeds, fails for another reason, or the bounds
// are used up; the result of the last run. A run that ends in a question for
// the user (Changed) or an unknown outcome is never repeated here.
// attempt gets the number of the run, from 1.
// retriable, when given, replaces IsRetriable for this transaction.
Result RunRetried(const std::function<Result(int attempt)> &attempt, const RetryBounds &bounds = {},
                  const std::function<bool(const Result &)> &retriable = {});

// The runs this process repeated so far (all transactions together).
long RetriedTransactions();

} // namespace EstimateStore
