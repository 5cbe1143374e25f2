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

