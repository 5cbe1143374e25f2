#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

struct Estimate;

// The estimate editor's field tables and rules that need no window: which
// field holds which column, the required-field order, the supplier preset
// and the note block. No connection here.

// The editor's text fields txtData(0) .. txtData(28).
constexpr int kEditorFieldCount = 29;
using EditorFields = std::array<QString, kEditorFieldCount>;

// txtData indexes of the recipient and supplier fields, in the order of
// kPartyColumns (estimate.h).
extern const std::array<int, 15> kPartyFields;
// txtData indexes of remark lines 0 .. 8 (line 9 is the memo box).
extern const std::array<int, 9> kRemarkFields;

// The most characters a field's or a grid cell's column holds, as the schema
// declares them (MariaDB counts characters in a VARCHAR). A field takes no
// more than its column; the remark lines keep their byte limit as well.
struct ColumnLimit
{
    int index; // txtData index, or item grid column
    const char *column;
    int chars;
};
extern const std::array<ColumnLimit, 26> kFieldLimits;
extern const std::array<ColumnLimit, 3> kItemTextLimits;

// The range of the item grid's number cells; an amount the rules compute
// outside it cannot be shown, and is not saved.
inline constexpr double kCellAmountMax = 99999999.99;
struct LineOutOfRange
{
    int line;   // from 1
    int column; // item grid column of the amount
};
// The first line with a quantity, price or computed amount outside the
// cells' range; nothing when every line fits.
std::optional<LineOutOfRange> FirstLineOutOfRange(const Estimate &estimate);
// "<품목 3행 - 공급가액> 값이 입력 범위(...)를 벗어나 저장할 수 없습니다."
QString LineOutOfRangeMessage(const LineOutOfRange &where);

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
    QString uptae, jongmok; // business type and item ("업태", "종목")
    QString tel1, tel2;
    QString accountLine; // "▣ 결제계좌 : bank account [예금주:holder]"
    QString slogan;
};
SupplierPreset LoadSupplierPreset();

// The note block printed with the estimate when its box is ticked: a title
// line and five numbered lines, CR LF between them (site.ini, "NoteBlock").
QString NoteBlockText();
