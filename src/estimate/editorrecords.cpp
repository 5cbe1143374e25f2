/*
 * Holds the estimate editor's static tables and the checks that run on them before a save. The
 * tables map the editor's txtData indexes to database columns with their character limits, and
 * list the required fields in the order FirstMissingField walks them, so the first empty one's
 * message is shown. FirstLineOutOfRange compares each line's amounts with the cell range, and
 * LineOutOfRangeMessage turns the first miss into text. The supplier preset and note block are
 * read from site.ini sections.
 */
#include "editorrecords.h"

#include "app/siteconfig.h"
#include "core/estimate.h"
#include "core/estimaterecords.h"

#include <cmath>

const std::array<int, 15> kPartyFields = {1, 2, 4, 3, 5, 6, 24, 7, 8, 9, 10, 11, 12, 13, 14};

const std::array<int, 9> kRemarkFields = {25, 19, 20, 21, 22, 23, 28, 26, 27};

// Each entry pairs a txtData index with its column and character limit; entries follow the form's
// order, not index order, so the table cannot be indexed by txtData index directly.
const std::array<ColumnLimit, 26> kFieldLimits = {{
    {0, "estim_serial", 13},       {15, "estim_effectdate", 50},  {1, "estim_r_printname", 100},
    {2, "estim_r_name", 50},       {4, "estim_r_tel", 30},        {3, "estim_r_fax", 30},
    {5, "estim_r_username", 50},   {6, "estim_r_userhp", 30},     {24, "estim_r_email", 100},
    {7, "estim_s_serial", 20},     {8, "estim_s_name", 100},      {9, "estim_s_captain", 50},
    {10, "estim_s_addr", 200},     {11, "estim_s_uptae", 50},     {12, "estim_s_jongmok", 50},
    {13, "estim_s_tel", 30},       {14, "estim_s_username", 50},  {25, "estim_bigo0", 255},
    {19, "estim_bigo1", 255},      {20, "estim_bigo2", 255},      {21, "estim_bigo3", 255},
    {22, "estim_bigo4", 255},      {23, "estim_bigo5", 255},      {28, "estim_bigo6", 255},
    {26, "estim_bigo7", 255},      {27, "estim_bigo8", 255},
}};

const std::array<ColumnLimit, 3> kItemTextLimits = {{
    {ItemColName, "estid_name", 200},
    {ItemColStand, "estid_stand", 200},
    {ItemColBigo, "estid_bigo", 255},
}};

std::optional<LineOutOfRange> FirstLineOutOfRange(const Estimate &estimate)
{
    // The limit is built in cents: llround(99999999.99 * 100) gives exactly 9999999999 even when
    // the double product is slightly off; amounts equal to either bound pass.
    const Amount limit = Amount::FromCents(std::int64_t(std::llround(kCellAmountMax * 100)));
    for (size_t i = 0; i < estimate.lines.size(); ++i) {
        const EstimateLine &l = estimate.lines[i];
        // Quantity and price are checked along with the computed amounts, in this order, so the
        // first failing column of the first failing line is reported, with lines counted from 1.
        const std::pair<int, Amount> amounts[] = {{ItemColQty, l.count},      {ItemColPrice, l.price},
                                                  {ItemColSupply, l.supply},  {ItemColTax, l.tax},
                                                  {ItemColDiscount, l.discount}, {ItemColTotal, l.total}};
        for (const auto &[column, a] : amounts)
            if (a > limit || a < Amount() - limit)
                return LineOutOfRange{int(i) + 1, column};
    }
    return std::nullopt;
}

QString LineOutOfRangeMessage(const LineOutOfRange &where)
{
    // Indexed by the grid column number itself, so the names line up with the item grid columns; a
    // column outside quantity..total falls back to the general word.
    static const char *const names[] = {"", "", "", "", "수량", "단가", "공급가액", "부가세", "할인금액", "합계금액"};
    const char *name = where.column >= ItemColQty && where.column <= ItemColTotal ? names[where.column] : "금액";
    return QStringLiteral("<품목 %1행 - %2> 값이 입력 범위(-99,999,999.99 ~ 99,999,999.99)를 벗어나 저장할 수 "
                          "없습니다.")
        .arg(where.line)
        .arg(QString::fromUtf8(name));
}

const std::array<RequiredField, 10> kRequiredFields = {{
    {15, "<견적정보 - 유효기간> 은 반드시 입력해야합니다."},
    {1, "<견적정보 - 수신인> 은 반드시 입력해야합니다."},
    {7, "<공급자 - 등록번호> 는 반드시 입력해야합니다."},
    {8, "<공급자 - 상호> 는 반드시 입력해야합니다."},
    {9, "<공급자 - 대표자명> 은 반드시 입력해야합니다."},
    {10, "<공급자 - 사업장주소> 는 반드시 입력해야합니다."},
    {11, "<공급자 - 업태> 는 반드시 입력해야합니다."},
    {12, "<공급자 - 종목> 은 반드시 입력해야합니다."},
    {13, "<공급자 - 전화번호> 는 반드시 입력해야합니다."},
    {14, "<공급자 - 담당자> 는 반드시 입력해야합니다."},
}};

int FirstMissingField(const EditorFields &fields)
{
    // Walks kRequiredFields in order and returns that table's index, not the txtData index, so the
    // caller can show its message; with fields 8 and 15 empty the result is 0, because 15 comes
    // first.
    for (size_t i = 0; i < kRequiredFields.size(); ++i)
        if (fields[size_t(kRequiredFields[i].field)].isEmpty())
            return int(i);
    return -1;
}

SupplierPreset LoadSupplierPreset()
{
    const QString s = QStringLiteral("SupplierPreset");
    SupplierPreset p;
    p.regNo = SiteValue(s, QStringLiteral("RegNo"));
    p.name = SiteValue(s, QStringLiteral("Name"));
    p.captain = SiteValue(s, QStringLiteral("Captain"));
    p.address = SiteValue(s, QStringLiteral("Address"));
    p.uptae = SiteValue(s, QStringLiteral("Uptae"));
    p.jongmok = SiteValue(s, QStringLiteral("Jongmok"));
    p.tel1 = SiteValue(s, QStringLiteral("Tel1"));
    p.tel2 = SiteValue(s, QStringLiteral("Tel2"));
    // Bank, account and holder are joined even when some are empty, so an unset preset still
    // yields the fixed label and brackets.
    p.accountLine = QStringLiteral("▣ 결제계좌 : ") + SiteValue(s, QStringLiteral("Bank")) + QLatin1Char(' ')
        + SiteValue(s, QStringLiteral("Account")) + QStringLiteral(" [예금주:") + SiteValue(s, QStringLiteral("Holder"))
        + QLatin1Char(']');
    p.slogan = SiteValue(s, QStringLiteral("Slogan"));
    return p;
}

QString NoteBlockText()
{
    const QString s = QStringLiteral("NoteBlock");
    QStringList lines{SiteValue(s, QStringLiteral("Title"))};
    // The title comes first, then Line1..Line5 prefixed "1. " to "5. ", joined with CR LF and no
    // trailing break; an empty site value leaves just the number.
    for (int i = 1; i <= 5; ++i)
        lines << QStringLiteral("%1. ").arg(i) + SiteValue(s, QStringLiteral("Line%1").arg(i));
    return lines.join(QStringLiteral("\r\n"));
}
