#pragma once

#include <QString>
#include <functional>

// Estimate operations on the main connection: serial numbers and the copy of
// a whole estimate.

// Makes plain reads of this session see the latest committed rows (READ
// COMMITTED), so that a serial read inside a long transaction is not taken
// from an old snapshot. Start-up calls it right after connecting.
bool UseCommittedReads();

// The serial for an estimate saved now: the server's date and the day's
// highest serial plus one. With after (a serial that just failed as a
// duplicate) the result is also above that one, so a retry always moves on
// even if the read missed a row another computer has not committed yet.
QString NewSerial(const QString &after = QString());

// Inserts a row that carries a new serial, retrying with a fresh serial when
// another computer took the same one meanwhile (the serial is unique on the
// server). The insert must be the first write of its transaction, so that a
// deadlock retry loses nothing. buildSql makes the statement for a serial.
// The new AUTO_INCREMENT key, or -1 after a failure the user has been shown;
// *serial is the serial stored.
long InsertWithFreshSerial(const std::function<QString(const QString &serial)> &buildSql, QString *serial);

// Copies the master row of source under a fresh serial, the signed-in user
// as author and the server's time; the new estim_code, or -1. A duplicate
// serial (another computer saved the same one meanwhile) is retried with a
// fresh serial; the insert must be the first write of its transaction.
long CopyMaster(long source);

// Copies the item rows of source to target; false at the first insert that
// fails. An estimate without items copies fine.
bool CopyDetails(long source, long target);

// Copies the estimate in one transaction: both parts committed, or nothing.
// The new estim_code, or -1 when the copy failed (nothing is left behind).
long CopyEstimate(long source);
