#pragma once

#include "text/amount.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

// One estimate as the program passes it around: the master row and
// its item lines. Windows map it to
// and from their controls; the estimate store loads and saves it; printing,
// the statement, mail and fax read it.

enum class VatMode : int
{
    Included = 0, // "VAT 포함": prices contain 10 % VAT
    Separate = 1, // "VAT 별도": VAT is added on top
};

// Supply, VAT and total of one line or of a whole estimate.
struct LineAmounts
{
    Amount supply;
    Amount tax;
    Amount total;
};

// The amount rules for one line. VAT included: VAT = gross / 11 and supply =
// gross - VAT, so that supply + VAT is the gross the customer pays; VAT
// separate: supply = gross, VAT = gross / 10. In both, total = supply + VAT -
// discount. Each value is rounded once from the exact gross (see amount.h).
LineAmounts ComputeLine(Amount count, Amount price, Amount discount, VatMode vat);

// A number that tells lines apart while they are edited, before they have
// codes of their own.
long NextLineUid();

struct EstimateLine
{
    long uid = NextLineUid();
    long code = 0;   // estid_code; 0 for a line not saved yet
    long sortNum = 10;
    QString name;
    QString stand;
    Amount count;
    Amount price;
    Amount supply;
    Amount tax;
    Amount discount;
    Amount total;
    QString bigo;
};

struct Estimate
{
    static constexpr int kMaxLines = 11;

    long code = 0; // estim_code; 0 until the first save
    QString serial;
    QString date;       // yyyy-mm-dd
    QString effectDate; // validity period, free text
    VatMode vat = VatMode::Separate;
    QString storedVat; // estim_vat as stored, when it was neither 0 nor 1
    QString state;
    std::array<QString, 10> bigo; // remark lines 0 .. 8 and the memo (9)

    QString rPrintName, rName, rTel, rFax, rUserName, rUserHp, rEmail;
    QString sSerial, sName, sCaptain, sAddr, sUptae, sJongmok, sTel, sUserName;

    QString insEmp, insDate, editEmp, editDate;
    QString receiptDateTime; // when the statement was first printed; "" if never
    int sendFax = 0;
    long copyCode = 0;

    Amount supply, tax, discount, total;
    std::vector<EstimateLine> lines;
    // Codes of saved lines removed in the editor; the next save deletes them.
    std::vector<long> deletedLines;
    // The digest of the stored rows as this value last read or wrote them
    // (estimatedigest.h); empty for an estimate never stored.
    QByteArray storedDigest;

    // A save whose answer to COMMIT was lost while the server stayed out of
    // reach: what it would have stored. The next save asks the server first
    // and adopts these codes when the save did arrive.
    struct PendingSave
    {
        long code = 0;
        QString serial;
        QString editDate;
        std::vector<std::pair<long, long>> lineCodes; // line uid, estid_code
        std::vector<long> deleted;
        QByteArray digest; // of the rows as that save left them
    };
    std::optional<PendingSave> pending;

    // Recomputes every line's supply, VAT and total from its count, price and
    // discount under the VAT mode, then the three sums over the lines.
    void Recompute();
    // The three sums over the lines as they stand (no line is recomputed).
    LineAmounts Sums() const;
};

// The recipient and supplier columns in the order the statements list them,
// with the member each one maps to (made from the records' column table).
struct PartyColumn
{
    const char *column;
    QString Estimate::*member;
};
extern const std::array<PartyColumn, 15> kPartyColumns;
