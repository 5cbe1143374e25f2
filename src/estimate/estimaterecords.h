#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <optional>

class RecordSet;

// The estimate records: value forms of the SQL text, the states and their
// list colours, the amount rules, the serial format and the statements the
// list window and the copy send. Everything here is pure: no connection, no
// window.

// ---- value forms ---------------------------------------------------------

// The leading number of a text, as a numeric parse that stops at the first
// character that is not part of a number reads it ("12.5kg" -> "12.5",
// "" or "abc" -> "0"). The result holds only a sign, digits, a point and an
// exponent, so it can stand bare in a statement.
QString SqlNumber(const QString &text);
double ReadNumber(const QString &text);
// A text between single quotes, escaped.
QString SqlText(const QString &text);

// A positive whole number (as typed: blanks around it allowed, nothing else);
// nothing otherwise. Used for the list's row limit.
std::optional<long> PositiveWholeNumber(const QString &text);

// ---- states and colours --------------------------------------------------

// Colours are 24-bit numbers red + 256 * green + 65536 * blue.
constexpr long kColorBlack = 0;
constexpr long kColorRed = 255;             // RGB(255, 0, 0)
constexpr long kColorBlue = 16711680;       // RGB(0, 0, 255)
constexpr long kColorGreen = 32768;         // RGB(0, 128, 0)
constexpr long kColorTotalBack = 12648384;  // RGB(192, 255, 192)

extern const QString kStateIssued;     // "발행"
extern const QString kStateContracted; // "계약"

// The state after a double-click: "" -> "발행", "발행" -> "계약",
// "계약" -> "발행"; any other text stays.
QString NextState(const QString &state);
// Text colour of a state cell; nothing for the default colour (empty and
// unknown states).
std::optional<long> StateColor(const QString &state);
// "포함" for VAT mode 0, "별도" for 1, "" for anything else.
QString VatText(const QString &estimVat);

// ---- amount rules --------------------------------------------------------

struct LineAmounts
{
    double supply = 0;
    double tax = 0;
    double total = 0;
};
// vatMode 0: prices include 10 % VAT; 1: VAT is added on top. Nothing is
// rounded here.
LineAmounts ComputeLine(double count, double price, double discount, int vatMode);
// The estimate's three sums over its lines.
template <typename Range>
LineAmounts SumLines(const Range &lines)
{
    LineAmounts sum;
    for (const LineAmounts &l : lines) {
        sum.supply += l.supply;
        sum.tax += l.tax;
        sum.total += l.total;
    }
    return sum;
}

// ---- serial numbers ------------------------------------------------------

// "yyyy-mmdd" of the server's date, e.g. "2024-0501".
QString SerialPrefix(const QDate &serverDate);
// The serial after the highest one of the day: prefix + sequence + 1, padded
// to four digits (a five-digit sequence is cut to its first four). An empty
// highest gives prefix + "0001".
QString SerialAfter(const QString &prefix, const QString &highestOfDay);

// ---- statements ----------------------------------------------------------

// The search of the list window, as its controls hold it.
struct ListSearch
{
    bool ignorePeriod = false;            // chkSel
    QString dateFrom, dateTo;             // mbDate Text1, Text2 (yyyy-mm-dd)
    std::array<QString, 7> input;         // txtInput(0) .. txtInput(6)
    QString office;                       // cmbOffice text; "" for item 0
    bool issued = true;                   // chkState(0)
    bool contracted = true;               // chkState(1)
    bool limit = true;                    // chkLimit
    QString limitText = QStringLiteral("50"); // txtLimit
    long code = -1;                       // -1: full search
};
// The list's row limit when none valid is typed.
constexpr long kDefaultListLimit = 50;

QString QueryListSql(const ListSearch &search);
QString InsertDataSql(long code);
// The state change and the delete carry the author condition, so the server
// itself refuses another author's estimate. sqlUserId is already escaped
// (g_sUserID is).
QString UpdateStateSql(long code, const QString &state, const QString &sqlUserId);
QString DeleteEstimateSql(long code, const QString &sqlUserId);

QString NewSerialSql(const QString &prefix);
QString SelectMasterSql(long code);
QString SelectDetailsSql(long code);
// The copy of the master row that rs stands on: a new serial, source as
// estim_copycode, the user as author and editor, now as both time stamps;
// everything else as in the source row.
QString CopyMasterSql(const RecordSet &rs, const QString &serial, long source, const QString &sqlUserId,
                      const QString &now);
// The copy of the item row that rs stands on, for the estimate target.
QString CopyDetailSql(const RecordSet &rs, long target, const QString &sqlUserId, const QString &now);
