#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <optional>

class RecordSet;
struct Estimate;
struct EstimateLine;

// The estimate records: value forms of the SQL text, the states and their
// list colours, the serial format, the columns of each table and each grid
// (named once, in the order the statements list them), and every statement
// on estimate_master, estimate_detail and options, by table. Nothing else in
// the program names these tables. Everything here is pure: no connection, no
// window. Texts, the user id included, are escaped here; callers pass them as
// typed.

// ---- value forms ---------------------------------------------------------

// The leading number of a text, as a numeric parse that stops at the first
// character that is not part of a number reads it ("12.5kg" -> "12.5",
// "" or "abc" -> "0"). The result holds only a sign, digits and a point, so
// it can stand bare in a statement. Not for money: amounts go through Amount.
QString SqlNumber(const QString &text);
// The leading whole number of a text, as a code, a count or a setting is
// read: blanks skipped, an optional sign, the digits up to the first other
// character ("12kg" -> 12, "" or "abc" -> 0). Never through a double, so a
// code keeps every digit.
long LeadingWholeNumber(const QString &text);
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

// ---- serial numbers ------------------------------------------------------

// "yyyy-mmdd" of the server's date, e.g. "2024-0501".
QString SerialPrefix(const QDate &serverDate);
// The serial after the highest one of the day: prefix + sequence + 1, padded
// to four digits (a five-digit sequence is cut to its first four). An empty
// highest gives prefix + "0001".
QString SerialAfter(const QString &prefix, const QString &highestOfDay);

// ---- columns of estimate_master -----------------------------------------

// The columns every statement of the master row takes its names from, in the
// order the copy lists them (the other statements leave some out).
enum class MasterColumn
{
    Serial, Date, EffectDate, Supply, Tax, Discount, Total,
    Bigo0, Bigo1, Bigo2, Bigo3, Bigo4, Bigo5, Bigo6, Bigo7, Bigo8, Bigo9,
    Vat, State, CopyCode, InsEmp, InsDate, EditEmp, EditDate,
    RPrintName, RName, RTel, RFax, RUserName, RUserHp, REmail,
    SSerial, SName, SCaptain, SAddr, SUptae, SJongmok, STel, SUserName,
};
enum class SqlKind { Text, Money, Whole };
struct MasterColumnDef
{
    MasterColumn id;
    const char *name;
    SqlKind kind;
    // The member of the estimate the column holds, for the recipient and
    // supplier columns (kPartyColumns is made of them).
    QString Estimate::*member = nullptr;
};
extern const std::array<MasterColumnDef, 39> kMasterColumns;

// ---- the grids and their columns ----------------------------------------

// One column of a grid filled from a statement: the grid column (1-based),
// the SQL column it shows, its header and width (grid width units). The
// table's order is the statement's column order, so a row is written by
// position.
struct GridColumn
{
    int col;
    const char *sql;
    const char *header;
    double width;
};

// The list window's grid (spList), in grid and statement order.
enum ListCol : int
{
    ListColCode = 1,
    ListColInsEmp,
    ListColSerial,
    ListColSName,
    ListColDate,
    ListColEffectDate,
    ListColRPrintName,
    ListColRName,
    ListColRUserName,
    ListColSUserName,
    ListColSupply,
    ListColTax,
    ListColDiscount,
    ListColTotal,
    ListColVat,             // estim_vat, shown as "포함"/"별도"
    ListColState,
    ListColReceiptDateTime, // read by the search only
};
constexpr int kListColumns = ListColReceiptDateTime;
extern const std::array<GridColumn, kListColumns> kListGrid;

// The client lookup's grid: the statement lists the recipient columns in
// its own order; col says where each one stands in the grid.
enum ClientCol : int
{
    ClientColPrintName = 1,
    ClientColTel,
    ClientColFax,
    ClientColName,
    ClientColUserName,
    ClientColUserHp,
};
constexpr int kClientColumns = ClientColUserHp;
extern const std::array<GridColumn, kClientColumns> kClientGrid;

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
// itself refuses another author's estimate.
QString UpdateStateSql(long code, const QString &state, const QString &userId);
QString DeleteEstimateSql(long code, const QString &userId);

// The first print of the statement: its time, only while none is stored.
QString ReceiptTimeSql(long code);
// Marks the estimate as faxed: the bit of the kind of page sent is set in the
// row itself, so that what another computer or an earlier fax from the same
// editor stored is kept.
QString FaxSentSql(long code, short bit);

QString NewSerialSql(const QString &prefix);
// The item rows of an estimate in the order they were inserted (the copy).
QString SelectDetailsSql(long code);
// The copy of the master row that rs stands on: a new serial, source as
// estim_copycode, the user as author and editor, now as both time stamps;
// everything else as in the source row.
QString CopyMasterSql(const RecordSet &rs, const QString &serial, long source, const QString &userId,
                      const QString &now);
// The copy of the item row that rs stands on, for the estimate target.
QString CopyDetailSql(const RecordSet &rs, long target, const QString &userId, const QString &now);

// ---- estimate_master: the editor's statements ---------------------------

// The insert of a new estimate: state "발행", the user as author and editor,
// now as both time stamps, the sums over the lines as they stand.
QString MasterInsertSql(const Estimate &e, const QString &serial, const QString &userId, const QString &now);
// The update of e.code; it changes the row only for its author, so the
// server itself refuses another author's estimate.
QString MasterUpdateSql(const Estimate &e, const QString &userId, const QString &now);
// The whole master row of an estimate (load and copy).
QString LoadMasterSql(long code);
// The code of the estimate with a serial (serials are unique).
QString MasterBySerialSql(const QString &serial);

// ---- estimate_detail ---------------------------------------------------

QString DetailUpdateSql(const EstimateLine &line, const QString &userId, const QString &now);
QString DetailInsertSql(long code, const EstimateLine &line, const QString &userId, const QString &now);
// Deletes one saved item line, only of an estimate the user wrote.
QString DetailDeleteSql(long detailCode, const QString &userId);
QString LoadDetailsSql(long code);
// 1 when the item row detailCode belongs to the estimate code, else 0.
QString DetailExistsSql(long detailCode, long code);
// The item codes of an estimate in the order they were inserted.
QString DetailCodesSql(long code);
// The master row with a lock on it (every save of the estimate locks it
// first, so saves of the same estimate from two computers take turns).
QString LockedMasterSql(long code);
// The item rows of an estimate, read after the master row is locked.
QString StoredLinesSql(long code);

// ---- options -----------------------------------------------------------

QString OptionsSql();
// The mail window's attachment limit in megabytes.
QString AttachmentLimitSql();

// ---- recipients of earlier estimates (the client lookup) ---------------

QString ClientSearchSql(const QString &text);

// ---- grid columns --------------------------------------------------------

// The columns of the editor's item grid (1-based, as the grid counts).
enum ItemCol : int
{
    ItemColCode = 1,
    ItemColName,
    ItemColStand,
    ItemColQty,
    ItemColPrice,
    ItemColSupply,
    ItemColTax,
    ItemColDiscount,
    ItemColTotal,
    ItemColBigo,
    ItemColSort,
};
constexpr int kItemColumns = ItemColSort;
