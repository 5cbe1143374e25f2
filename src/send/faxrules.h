#pragma once

#include <QString>

// The fax window's rules without the window.

// A number the fax command may be given: not empty after trimming, not
// beginning with "-", and only digits, "+", "-" and blanks.
bool IsAcceptableFaxNumber(const QString &number);

// The history bit of a document kind: 1 for an estimate (status 0), 2 for a
// transaction statement (status 1).
short FaxHistoryBit(short status);

// The history value after faxing: old | bit.
short NextFaxHistory(short oldValue, short status);

// The history update. The bit is set in the row itself, so that what another
// computer or an earlier fax from the same editor stored is kept.
QString FaxHistorySql(long masterCode, short status);
