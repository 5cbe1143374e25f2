#pragma once

#include <QByteArray>
#include <QString>

class RecordSet;

// What another computer may have changed under an open editor. A save
// compares the stored estimate, read inside its own transaction with the
// master row locked, with what the window last loaded or saved, by a digest
// of the columns a save writes and of the item lines. The columns that the
// list, the fax and the print flows change on their own (the state, the fax
// status, the statement's print time) and the editor's own time stamps are
// left out, so those never count as a change.

// The statements that read the stored estimate for the check,
// LockedMasterSql and StoredLinesSql, are in estimaterecords.h.

// The digest of a stored estimate: the master row rs stands on and every
// row of lines (any order). Empty when master holds no row.
QByteArray StoredDigest(const RecordSet &master, RecordSet &lines);

// The one question a save refused because the estimate changed: when and by
// whom it was changed; "예" reloads, "아니요" overwrites.
QString ChangedQuestionText(const QString &editDate, const QString &editEmp);

struct Estimate;

// Makes estimate's lines the whole of what its save will store, given the
// stored lines: a line whose code is no longer stored is inserted anew, and
// every stored line the estimate does not hold is deleted.
void RebaseOnStored(Estimate &estimate, RecordSet &storedLines);
