#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Number text as the grid and the grid menus read and write it.

// The leading number of a text, read the way a leading-number parse reads
// typed input: blanks are skipped, digits followed by letters count as the
// digits ("12px" is 12), a text without leading digits is 0.
double Val(QStringView text);

// True when the whole text (surrounding blanks allowed) is one number:
// optional sign, digits with optional thousands separators, optional
// fraction, optional exponent.
bool IsNumeric(QStringView text);

// The number the text holds when IsNumeric, else nothing.
std::optional<double> NumericValue(QStringView text);

// Plain decimal rendering with up to 15 significant digits, no exponent and
// no thousands separators ("909.090909090909", "3000", "-0.5").
QString FormatValue(double value);

// Display text of a number cell: rounded to decimals places, with thousands
// separators when asked ("1,234.50").
QString FormatNumberCell(double value, int decimals, bool separators);

// The number of a text that IsNumeric accepts, written as a plain decimal
// from the digits as typed: no blanks, separators or exponent ("- 1,005e-3"
// is "-1.005"). No binary floating point is involved, so rounding the result
// on its digits gives the value the cell shows. Nothing when the text is not
// a number (or its exponent is beyond any cell's limits).
std::optional<QString> PlainNumberText(QStringView text);

// Display text of a number cell holding a plain decimal ("-1234567.50"),
// made on its digits: separators when asked, no leading zeros, "-0.00"
// reads as "0.00". Exact for every amount a DECIMAL(18,2) column holds,
// where a double keeps only 15 to 17 digits.
QString FormatDecimalText(QStringView plain, bool separators);
