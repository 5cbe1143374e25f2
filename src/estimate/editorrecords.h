#pragma once

#include <QString>
#include <QStringList>
#include <array>

// What the estimate editor writes and reads, as pure functions of the values
// its fields hold: the statements of loading and saving, the VAT formulas of
// the item grid, the required-field order, the supplier preset and the
// rounding of item amounts. No window and no connection here.

// The editor's text fields txtData(0) .. txtData(28).
constexpr int kEditorFieldCount = 29;
using EditorFields = std::array<QString, kEditorFieldCount>;

// The editor's fields in estimate_master column order: txtData index per
// column, -1 for what comes from elsewhere.
struct MasterColumn
{
    const char *column;
    int field; // txtData index
};
// The recipient and supplier columns, in the order both statements list them.
extern const std::array<MasterColumn, 15> kPartyColumns;
// txtData indexes of remark lines 0 .. 8 (line 9 is the memo box).
extern const std::array<int, 9> kRemarkFields;

struct EditorValues
{
    EditorFields txtData;
    QString date;  // mbDate, yyyy-mm-dd
    QString memo;  // txtBigo, remark line 9
    int vat = 1;   // 0 "VAT 포함", 1 "VAT 별도"
};

// Values are escaped here; sqlUserId is g_sUserID (already escaped), now the
// server's time text.
QString MasterInsertSql(const EditorValues &v, const QString &serial, const QString &sqlUserId, const QString &now);
// The update of an existing estimate; it changes the row only for its author,
// so the server itself refuses another author's estimate.
QString MasterUpdateSql(const EditorValues &v, long code, const QString &sqlUserId, const QString &now);

// One item line as the grid holds it (columns 1 .. 11).
struct ItemLine
{
    QString code;    // column 1, "" for a line not yet saved
    QString name;    // 2
    QString stand;   // 3
    QString count;   // 4
    QString price;   // 5
    QString supply;  // 6
    QString tax;     // 7
    QString discount;// 8
    QString total;   // 9
    QString bigo;    // 10
    QString sortNum; // 11
};
QString DetailUpdateSql(const ItemLine &line, const QString &sqlUserId, const QString &now);
QString DetailInsertSql(long code, const ItemLine &line, const QString &sqlUserId, const QString &now);
// Deletes one saved item line, only of an estimate the user wrote.
QString DetailDeleteSql(long detailCode, const QString &sqlUserId);

QString OptionsSql();
QString LoadMasterSql(long code);
QString LoadDetailsSql(long code);
QString ClientSearchSql(const QString &text);

// The grid formulas of line i for a VAT mode: {supply (column 6), VAT (7)},
// and the total formula of column 9.
std::array<QString, 2> VatFormulas(int vatMode, int line);
QString TotalFormula(int line);

// Item amounts are kept to two decimals: the grid's number cells hold two,
// and the value stored for each line is that cell value. This is the one
// place amounts are rounded (half away from zero); the estimate's sums are
// taken over the rounded line values, so stored lines always add up to the
// stored totals.
double RoundAmount(double value);
// The decimal text of an amount for the total fields and the statements:
// at most two decimals, no trailing zeros ("2727.27", "3000", "-0.5").
QString AmountText(double value);
// The same with thousands separators, for the total fields ("2,727.27").
QString AmountDisplay(double value);

// The required fields in the order they are checked, with their messages.
struct RequiredField
{
    int field; // txtData index
    const char *message;
};
extern const std::array<RequiredField, 10> kRequiredFields;
// Index into kRequiredFields of the first empty field, or -1.
int FirstMissingField(const EditorFields &fields);

// The supplier preset of the installation (site.ini, section "SupplierPreset").
struct SupplierPreset
{
    QString regNo, name, captain, address;
    QString tel1, tel2;
    QString accountLine; // "▣ 결제계좌 : bank account [예금주:holder]"
    QString slogan;
};
SupplierPreset LoadSupplierPreset();

// The note block printed with the estimate when its box is ticked: a title
// line and five numbered lines, CR LF between them (site.ini, "NoteBlock").
QString NoteBlockText();
