#pragma once

#include "app/result.h"
#include "core/employeestats.h"
#include "core/estimate.h"
#include "core/estimaterecords.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>

class RecordSet;

// The estimate store: every statement on the estimates, the options and the
// estimate-side records of mail and fax, on the main connection and without
// a window. Every write runs in a transaction of its own. The functions show
// no message: they return a Result (see app/result.h), and the window that
// asked tells the user once.

// The names the windows and tests knew before the store had a namespace.
using StoreStatus = ResultStatus;
using StoreResult = Result;

// The one message of a save or a change that failed or changed nothing.
extern const QString kNotSavedText; // "수정된 내용이 없거나, 자료저장을 실패하였습니다."

namespace EstimateStore {

// Makes plain reads of this session see the latest committed rows (READ
// COMMITTED). The connection does this for every session it opens; kept for
// callers that set up a connection of their own.
bool UseCommittedReads();

// The serial for an estimate saved now: the server's date and the day's
// highest serial plus one. With after (a serial that just failed as a
// duplicate) the result is also above that one, so a retry always moves on.
// Nothing when the server's date cannot be read.
std::optional<QString> NewSerial(const QString &after = QString());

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
// estimate twice. What the next save learns of such an earlier save (its
// codes, its serial) stays in the value whatever becomes of that save, so
// that a chain of unknown outcomes still stores the estimate once.
//
// An existing estimate is compared with what the value last loaded or saved
// (its storedDigest), inside the transaction with the master row locked:
// when another computer saved it meanwhile, nothing is written and the
// result is Changed (with changedAt and changedBy). With overwrite the
// stored estimate becomes exactly this value: lines stored elsewhere and
// missing here are deleted, lines present here but deleted elsewhere are
// inserted anew.
StoreResult SaveEstimate(Estimate &estimate, const QString &userId);
StoreResult SaveEstimate(Estimate &estimate, const QString &userId, bool overwrite);

// Steps of a save (its writes, COMMIT and the reads of the new serial), for
// tests that break the connection at a chosen moment.
using SaveProbe = std::function<void(const QString &sql)>;
void SetSaveProbe(SaveProbe probe);

// Copies the estimate in one transaction under a fresh serial, the user as
// author, source as estim_copycode; both parts committed, or nothing.
// *copy gets the new estim_code.
StoreResult CopyEstimate(long source, const QString &userId, long *copy);

// ---- the list window -------------------------------------------------------

// Runs the list's search and hands over each row as it arrives, in a record
// set that holds only that row; its columns are kListGrid's, in order.
// rows: the rows handed over.
Result SearchList(const ListSearch &search, const std::function<void(const RecordSet &)> &onRow);
// One estimate's row of the list (kListGrid's columns but the receipt time);
// NotFound when it is gone.
Result ReadListRow(long code, RecordSet &row);
// Sets the state of the user's own estimate (the server refuses another
// author's), in a transaction of its own. Failed with no error number when
// no row changed.
Result ChangeState(long code, const QString &state, const QString &userId);
// Deletes the user's own estimate with its lines, in a transaction of its own.
Result DeleteEstimate(long code, const QString &userId);

// ---- printing, mail and fax ---------------------------------------------

// Records the time of the statement's first print (only while none is
// stored), in a transaction of its own.
Result RecordStatementPrinted(long code);
// Marks the estimate as faxed with the bit of the kind of page sent, in a
// transaction of its own.
Result RecordFaxSent(long code, short bit);
// The mail attachment limit in megabytes as stored in the options ("" when
// none is stored).
Result ReadAttachmentLimit(QString &megabytes);

// ---- the editor, the lookup and the statistics -------------------------

// The company-wide defaults of the options table: optname -> optvalue.
Result ReadOptions(std::map<QString, QString> &options);
// The recipients of earlier estimates that match text, with kClientGrid's
// columns in order.
Result SearchClients(const QString &text, RecordSet &rows);
// The staff statistics (see EmployeeStatsSql).
Result ReadEmployeeStats(const QDate &from, const QDate &to, StatsStates states, StatsMeasure measure,
                         RecordSet &rows);

} // namespace EstimateStore

// The user's message for a failed load, save or copy: what happened and what
// the user can do, in one text; failedText leads for a refused statement.
QString StoreFailureText(const Result &result, const QString &failedText);
