#pragma once

#include "db/cmysql.h"
#include "estimate/estimate.h"

#include <QString>
#include <functional>
#include <optional>

class DbTransaction;

// The estimate store: reads and writes estimates on the main connection
// without a window. Every write runs in one transaction of its own; the
// functions here show no message: they return what happened, and the window
// that asked tells the user once.

// Makes plain reads of this session see the latest committed rows (READ
// COMMITTED). The connection does this for every session it opens; kept for
// callers that set up a connection of their own.
bool UseCommittedReads();

// The serial for an estimate saved now: the server's date and the day's
// highest serial plus one. With after (a serial that just failed as a
// duplicate) the result is also above that one, so a retry always moves on.
// Nothing when the server's date cannot be read.
std::optional<QString> NewSerial(const QString &after = QString());
std::optional<QString> NewSerial(DbTransaction &tx, const QString &after = QString());

// Inserts a row that carries a new serial inside tx, retrying with a fresh
// serial when another computer took the same one meanwhile (the serial is
// unique on the server). The insert must be the first write of the
// transaction. buildSql makes the statement for a serial. The new
// AUTO_INCREMENT key, or -1 after a failure (kept in tx); *serial is the
// serial stored.
long InsertWithFreshSerial(DbTransaction &tx, const std::function<QString(const QString &serial)> &buildSql,
                           QString *serial);

// What became of a load or a save.
enum class StoreStatus
{
    Done,          // loaded, or saved and committed
    NotFound,      // no such estimate
    Failed,        // the server refused; nothing was changed
    NoConnection,  // the server could not be reached or the connection was
                   // lost; nothing was changed
    Unknown,       // the answer to COMMIT was lost and the server could not
                   // be asked whether it was stored
};

struct StoreResult
{
    StoreStatus status = StoreStatus::Failed;
    long errorNumber = 0;
    QString errorText; // the server's text, secrets blanked
    // With Unknown: the same action again cannot store twice (a save asks
    // first); a copy's retry would make another copy.
    bool retryIsSafe = false;
    // A statement that timed out or was cancelled ended the action.
    StatementStop stop = StatementStop::None;
    bool ok() const { return status == StoreStatus::Done; }
};

// Reads an estimate with its lines (in sort order); the stored amounts are
// taken as stored. An amount beyond what Amount holds fails the load
// (Failed, with a text naming the column and the value), never reads as 0.
StoreResult LoadEstimate(long code, Estimate *estimate);

// Saves the estimate as userId in one transaction: a new one (code 0) is
// inserted under a fresh serial with state "발행", an existing one updated
// (only by its author); the lines removed since the last save are deleted,
// saved lines updated, new lines inserted, and the sums written over the
// lines. On success the estimate holds its code, serial and line codes and no
// pending deletions. On failure it is left exactly as it was and the
// database as before. When the answer to COMMIT is lost the store reconnects
// and looks the estimate up, so the result is Done or a failure, never a
// guess; only when the server stays unreachable is it Unknown, and then the
// next save of the same value looks first, so that a retry never stores the
// estimate twice.
StoreResult SaveEstimate(Estimate &estimate, const QString &userId);

// Steps of a save (its writes, COMMIT and the reads of the new serial), for
// tests that break the connection at a chosen moment.
using SaveProbe = std::function<void(const QString &sql)>;
void SetSaveProbe(SaveProbe probe);

// Copies the estimate in one transaction under a fresh serial, the user as
// author, source as estim_copycode; both parts committed, or nothing.
// *copy gets the new estim_code.
StoreResult CopyEstimate(long source, const QString &userId, long *copy);

// The user's message for a failed load, save or copy: what happened and what
// the user can do, in one text; failedText leads for a refused statement.
QString StoreFailureText(const StoreResult &result, const QString &failedText);
