/*
 * Builds the SQL text the program sends for estimates, their item lines, the options and the staff
 * statistics, and holds the small rules for states, serials, VAT text and leading numbers. Column
 * tables drive most statements: masterColumns feeds the master copy, insert and update,
 * kDetailColumns feeds the item inserts, copies and update, and the grid tables feed the list, the
 * single-row select and the client lookup. A statement's names and values therefore come from one
 * walk over the same table. Texts pass through EscapeSQL or EscapeLike and numbers are written
 * bare; the functions only build strings and run nothing.
 */
#include "estimaterecords.h"

#include "db/dbservice.h"
#include "db/recordset.h"
#include "core/estimate.h"

#include "core/employeestats.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <vector>

// These are the two stored state texts. NextState, StateColor, the list filter, new estimates and
// the staff statistics all compare against these exact strings, so a stored state with any other
// text matches none of them.
const QString kStateIssued = QStringLiteral("발행");
const QString kStateContracted = QStringLiteral("계약");

namespace {
// Lists the 39 master columns in the order the copy and new-estimate inserts use, each with how
// its value is written. Entries that carry an Estimate member are the recipient and supplier
// columns; partiesOf collects them and takes at most 15. bigoLine subtracts Bigo0 from the enum
// value, so Bigo0 to Bigo9 must stay consecutive in MasterColumn.
constexpr std::array<MasterColumnDef, 39> masterColumns = {{
    {MasterColumn::Serial, "estim_serial", SqlKind::Text},
    {MasterColumn::Date, "estim_date", SqlKind::Text},
    {MasterColumn::EffectDate, "estim_effectdate", SqlKind::Text},
    {MasterColumn::Supply, "estim_supply", SqlKind::Money},
    {MasterColumn::Tax, "estim_tax", SqlKind::Money},
    {MasterColumn::Discount, "estim_discount", SqlKind::Money},
    {MasterColumn::Total, "estim_total", SqlKind::Money},
    {MasterColumn::Bigo0, "estim_bigo0", SqlKind::Text},
    {MasterColumn::Bigo1, "estim_bigo1", SqlKind::Text},
    {MasterColumn::Bigo2, "estim_bigo2", SqlKind::Text},
    {MasterColumn::Bigo3, "estim_bigo3", SqlKind::Text},
    {MasterColumn::Bigo4, "estim_bigo4", SqlKind::Text},
    {MasterColumn::Bigo5, "estim_bigo5", SqlKind::Text},
    {MasterColumn::Bigo6, "estim_bigo6", SqlKind::Text},
    {MasterColumn::Bigo7, "estim_bigo7", SqlKind::Text},
    {MasterColumn::Bigo8, "estim_bigo8", SqlKind::Text},
    {MasterColumn::Bigo9, "estim_bigo9", SqlKind::Text},
    {MasterColumn::Vat, "estim_vat", SqlKind::Whole},
    {MasterColumn::State, "estim_state", SqlKind::Text},
    {MasterColumn::CopyCode, "estim_copycode", SqlKind::Whole},
    {MasterColumn::InsEmp, "estim_insemp", SqlKind::Text},
    {MasterColumn::InsDate, "estim_insdate", SqlKind::Text},
    {MasterColumn::EditEmp, "estim_editemp", SqlKind::Text},
    {MasterColumn::EditDate, "estim_editdate", SqlKind::Text},
    {MasterColumn::RPrintName, "estim_r_printname", SqlKind::Text, &Estimate::rPrintName},
    {MasterColumn::RName, "estim_r_name", SqlKind::Text, &Estimate::rName},
    {MasterColumn::RTel, "estim_r_tel", SqlKind::Text, &Estimate::rTel},
    {MasterColumn::RFax, "estim_r_fax", SqlKind::Text, &Estimate::rFax},
    {MasterColumn::RUserName, "estim_r_username", SqlKind::Text, &Estimate::rUserName},
    {MasterColumn::RUserHp, "estim_r_userhp", SqlKind::Text, &Estimate::rUserHp},
    {MasterColumn::REmail, "estim_r_email", SqlKind::Text, &Estimate::rEmail},
    {MasterColumn::SSerial, "estim_s_serial", SqlKind::Text, &Estimate::sSerial},
    {MasterColumn::SName, "estim_s_name", SqlKind::Text, &Estimate::sName},
    {MasterColumn::SCaptain, "estim_s_captain", SqlKind::Text, &Estimate::sCaptain},
    {MasterColumn::SAddr, "estim_s_addr", SqlKind::Text, &Estimate::sAddr},
    {MasterColumn::SUptae, "estim_s_uptae", SqlKind::Text, &Estimate::sUptae},
    {MasterColumn::SJongmok, "estim_s_jongmok", SqlKind::Text, &Estimate::sJongmok},
    {MasterColumn::STel, "estim_s_tel", SqlKind::Text, &Estimate::sTel},
    {MasterColumn::SUserName, "estim_s_username", SqlKind::Text, &Estimate::sUserName},
}};

// The recipient and supplier columns, in the table's order.
constexpr std::array<PartyColumn, 15> partiesOf(const std::array<MasterColumnDef, 39> &columns)
{
    // Walks the table in order and copies each entry that has a member. n stops at 15, so extra
    // entries are dropped; with fewer entries, the remaining slots stay value-initialised with
    // null pointers.
    std::array<PartyColumn, 15> parties{};
    size_t n = 0;
    for (const MasterColumnDef &c : columns)
        if (c.member && n < parties.size())
            parties[n++] = {c.name, c.member};
    return parties;
}
} // namespace

// kPartyColumns is the list StoredDigest walks, so the digest follows this table's order of party
// columns.
const std::array<MasterColumnDef, 39> kMasterColumns = masterColumns;
const std::array<PartyColumn, 15> kPartyColumns = partiesOf(masterColumns);

namespace {
// Defines the estimate list's columns, where col is the grid position and sql the selected column.
// gridSelect takes them in array order, and InsertDataSql leaves out the last entry, so the
// receipt time must stay at the end.
constexpr std::array<GridColumn, kListColumns> listGrid = {{
    {ListColCode, "estim_code", "Master Code", 8},
    {ListColInsEmp, "estim_insemp", "등록직원 ID", 9},
    {ListColSerial, "estim_serial", "일련번호", 15},
    {ListColSName, "estim_s_name", "사업장", 15},
    {ListColDate, "estim_date", "견적일시", 11},
    {ListColEffectDate, "estim_effectdate", "유효기간", 10},
    {ListColRPrintName, "estim_r_printname", "수신자상호", 18},
    {ListColRName, "estim_r_name", "수신자명", 9},
    {ListColRUserName, "estim_r_username", "수신처담당", 13},
    {ListColSUserName, "estim_s_username", "Orvin담당", 9},
    {ListColSupply, "estim_supply", "공급가액", 13},
    {ListColTax, "estim_tax", "부 가 세", 12},
    {ListColDiscount, "estim_discount", "할인금액", 12},
    {ListColTotal, "estim_total", "합    계", 13},
    {ListColVat, "estim_vat", "부가세", 6},
    {ListColState, "estim_state", "결    과", 6},
    {ListColReceiptDateTime, "estim_receipt_datetime", "명세서발행일시", 18},
}};
// The list's grid is filled by position: its table stands in grid order.
constexpr bool inGridOrder(const std::array<GridColumn, kListColumns> &columns)
{
    // Each entry's col must equal its index plus one, so grid columns start at 1 and no position
    // is skipped or repeated.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].col != int(i) + 1)
            return false;
    return true;
}
// A reordered table fails to compile instead of filling the grid's cells with the wrong columns.
static_assert(inGridOrder(listGrid));
} // namespace
const std::array<GridColumn, kListColumns> kListGrid = listGrid;

// Holds the client lookup's six recipient columns. ClientSearchSql selects them in array order but
// groups and orders them by col.
const std::array<GridColumn, kClientColumns> kClientGrid = {{
    {ClientColPrintName, "estim_r_printname", "수신자상호", 22},
    {ClientColName, "estim_r_name", "수신자명", 10},
    {ClientColTel, "estim_r_tel", "전화번호", 13},
    {ClientColFax, "estim_r_fax", "팩    스", 13},
    {ClientColUserName, "estim_r_username", "수신처 담당", 12},
    {ClientColUserHp, "estim_r_userhp", "담당자 휴대전화", 14},
}};

namespace {

// Escapes the text through EscapeSQL and wraps the result in single quotes; SqlText, the text
// conditions and the update statements use it.
QString quoted(const QString &text)
{
    return QLatin1Char('\'') + EscapeSQL(text) + QLatin1Char('\'');
}

// A stored money value as the copy writes it again: through Amount, as it
// was stored (DECIMAL with two decimals); an empty column is 0. A value
// Amount cannot hold keeps its own digits, never becomes 0.
QString storedMoney(const QString &text)
{
    // An empty stored money column becomes 0, so the VALUES list never gets an empty slot.
    if (text.isEmpty())
        return QStringLiteral("0");
    // ParseLeading reads the number at the start of the text, and SqlText writes it back in
    // Amount's stored form.
    if (const std::optional<Amount> a = Amount::ParseLeading(text))
        return a->SqlText();
    // A number that Amount cannot hold is rounded to two decimals as text; only when that also
    // fails is 0 written.
    return RoundDecimalText(text, 2).value_or(QStringLiteral("0"));
}

// The column names of a table's statement, joined as the statements list
// them.
template<typename Defs, typename Keep>
QString joinedNames(const Defs &defs, Keep keep)
{
    // keep decides per entry, and the kept names are joined with ", " in table order. For example,
    // columns a, b and c with b filtered out give "a, c". The caller must build its values with
    // the same filter.
    QString names;
    for (const auto &d : defs) {
        if (!keep(d))
            continue;
        if (!names.isEmpty())
            names += QStringLiteral(", ");
        names += QLatin1String(d.name);
    }
    return names;
}

// One value of an INSERT's value list: the first after "(", every other
// after a comma; a number stands bare after a blank, a text in quotes.
struct SqlValue
{
    bool text;
    QString value; // escaped text or bare number
};
QString valueList(const std::vector<SqlValue> &values)
{
    QString list;
    for (size_t i = 0; i < values.size(); ++i) {
        // Builds the text between "VALUES (" and " )": two blanks before the first value, ", "
        // before the others, one more blank before a number, and quotes around a text. A text x
        // followed by the number 5 gives "  'x',  5". Texts are already escaped by textValue.
        list += i == 0 ? QStringLiteral("  ") : QStringLiteral(", ");
        list += values[i].text ? QLatin1Char('\'') + values[i].value + QLatin1Char('\'')
                               : QLatin1Char(' ') + values[i].value;
    }
    return list;
}
SqlValue textValue(const QString &text)
{
    return {true, EscapeSQL(text)};
}
SqlValue numberValue(const QString &number)
{
    return {false, number};
}

QString masterInsert(const QString &names, const std::vector<SqlValue> &values)
{
    // names and values must list the same columns in the same order; both callers build them from
    // one walk over kMasterColumns with one filter.
    return QStringLiteral(" INSERT INTO  estimate_master (  ") + names + QStringLiteral(" ) VALUES (")
        + valueList(values) + QStringLiteral(" )");
}

int bigoLine(MasterColumn c)
{
    // Bigo0 gives 0 and Bigo9 gives 9, while any other column gives a number outside 0..9. isBigo
    // rejects those, so the result indexes Estimate::bigo only after that check.
    return int(c) - int(MasterColumn::Bigo0);
}
bool isBigo(MasterColumn c)
{
    return bigoLine(c) >= 0 && bigoLine(c) <= 9;
}

} // namespace

QString SqlNumber(const QString &text)
{
    // Takes an optional sign and then either digits with optional decimals or a leading point,
    // ignoring the rest of the text. A leading point gets a 0 and a trailing point is dropped, so
    // " -.5kg" gives "-0.5", "12." gives "12", "+3" gives "3", and a text with no leading number
    // gives "0".
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d+(?:\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return QStringLiteral("0");
    QString digits = m.captured(2);
    if (digits.startsWith(QLatin1Char('.')))
        digits.prepend(QLatin1Char('0'));
    if (digits.endsWith(QLatin1Char('.')))
        digits.chop(1);
    return m.captured(1) == QLatin1String("-") ? QLatin1Char('-') + digits : digits;
}

long LeadingWholeNumber(const QString &text)
{
    // Reads an optional sign and the digits at the start and ignores the rest. "  42 pcs" gives 42
    // and "3.9" gives 3; a text without leading digits, or one too large for long, gives 0.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const long n = m.captured(1).toLong(&ok);
    return ok ? n : 0;
}

QString SqlText(const QString &text)
{
    return quoted(text);
}

std::optional<long> PositiveWholeNumber(const QString &text)
{
    // Accepts only a whole text of one to nine digits, with an optional plus and blanks around it;
    // nine digits always fit a long. "0" and "000" match but are not positive, so they give
    // nullopt, as do "-5", "1.5" and ten digits.
    static const QRegularExpression re(QStringLiteral("^\\s*\\+?(\\d{1,9})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const long n = m.captured(1).toLong();
    if (n <= 0)
        return std::nullopt;
    return n;
}

QString NextState(const QString &state)
{
    // Each toggle steps the state: empty becomes issued, issued becomes contracted, and contracted
    // becomes issued again. Any other stored text is returned unchanged and never enters this
    // cycle.
    if (state.isEmpty())
        return kStateIssued;
    if (state == kStateIssued)
        return kStateContracted;
    if (state == kStateContracted)
        return kStateIssued;
    return state;
}

std::optional<long> StateColor(const QString &state)
{
    // Contracted estimates are red and issued ones black; any other state, the empty one included,
    // gets nullopt and so no colour of its own.
    if (state == kStateContracted)
        return kColorRed;
    if (state == kStateIssued)
        return kColorBlack;
    return std::nullopt;
}

QString VatText(const QString &estimVat)
{
    // Trimming first lets " 1" still read as separate. "0" and "1" are the VatMode values, and
    // anything else, empty included, gives an empty text.
    const QString v = estimVat.trimmed();
    if (v == QLatin1String("0"))
        return QStringLiteral("포함");
    if (v == QLatin1String("1"))
        return QStringLiteral("별도");
    return QString();
}

QString SerialPrefix(const QDate &serverDate)
{
    // The prefix is the server's date as a four-digit year, a hyphen, then month and day with two
    // digits each. Every serial of that day starts with it, and SerialAfter appends four digits.
    return serverDate.toString(QStringLiteral("yyyy-MMdd"));
}

QString SerialAfter(const QString &prefix, const QString &highestOfDay)
{
    // With no serial yet for the day, the first one gets sequence 0001.
    if (highestOfDay.isEmpty())
        return prefix + QStringLiteral("0001");
    // Only the last four characters are read as the day's sequence. A highest serial ending in
    // 0041 gives 42, written as "0042" after padding to four digits; a tail with no leading digits
    // reads as 0 and gives "0001".
    const long next = LeadingWholeNumber(highestOfDay.right(4)) + 1;
    QString sequence = QString::number(next);
    if (sequence.size() < 4)
        sequence = sequence.rightJustified(4, QLatin1Char('0'));
    else
        sequence = sequence.left(4);
    return prefix + sequence;
}

namespace {

// " SELECT  a, b, c" over the grid's first `count` columns.
template<size_t N>
QString gridSelect(const std::array<GridColumn, N> &grid, size_t count)
{
    // count must not exceed the grid's size, because grid[i] is not checked. InsertDataSql passes
    // one less than the size to leave the last column out.
    QString sql = QStringLiteral(" SELECT  ");
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            sql += QStringLiteral(", ");
        sql += QLatin1String(grid[i].sql);
    }
    return sql;
}

} // namespace

QString QueryListSql(const ListSearch &s)
{
    // WHERE 1=1 lets each optional condition below start with AND, whichever of them apply.
    QString sql = gridSelect(kListGrid, kListGrid.size()) + QStringLiteral(" FROM  estimate_master WHERE 1=1");
    // BETWEEN includes both ends of the period; both date texts are escaped but not checked as
    // dates.
    if (!s.ignorePeriod)
        sql += QStringLiteral(" AND estim_date BETWEEN '") + EscapeSQL(s.dateFrom) + QStringLiteral("' AND '")
            + EscapeSQL(s.dateTo) + QStringLiteral("'");
    // The serial box matches from the start of the serial, with a trailing % only; the next five
    // boxes match anywhere in their columns.
    if (!s.input[0].isEmpty())
        sql += QStringLiteral(" AND estim_serial LIKE '") + EscapeLike(s.input[0]) + QStringLiteral("%'");
    static const char *const containing[] = {"estim_r_printname", "estim_r_name", "estim_r_username", "estim_r_tel",
                                             "estim_s_username"};
    // input[1] to input[5] map in order onto the five columns in containing; an empty box adds no
    // condition.
    for (int i = 1; i <= 5; ++i) {
        if (!s.input[i].isEmpty())
            sql += QStringLiteral(" AND ") + QLatin1String(containing[i - 1]) + QStringLiteral(" LIKE '%")
                + EscapeLike(s.input[i]) + QStringLiteral("%'");
    }
    // The amount box may show thousands separators; the amount is written
    // bare, without trailing zero decimals.
    const QString typed = QString(s.input[6]).remove(QLatin1Char(','));
    // A typed "1,200" becomes "1200" and adds estim_total = 1200; an amount that reads as zero
    // adds no amount condition.
    if (const std::optional<Amount> amount = Amount::ParseLeading(typed)) {
        if (!amount->IsZero())
            sql += QStringLiteral(" AND estim_total = ") + amount->PlainText();
    } else if (const std::optional<QString> digits = RoundDecimalText(typed.trimmed(), 2)) {
        // Beyond any stored total: the condition stays, and finds nothing.
        sql += QStringLiteral(" AND estim_total = ") + *digits;
    }
    if (!s.office.isEmpty())
        sql += QStringLiteral(" AND estim_s_name = '") + EscapeSQL(s.office) + QStringLiteral("'");
    // -1 means no particular estimate; any other code narrows the list to that one estimate.
    if (s.code != -1)
        sql += QStringLiteral(" AND estim_code = ") + QString::number(s.code);
    // Ticking both state boxes adds no state condition, so every state is listed, empty and other
    // texts included. Ticking neither lists only estimates with an empty state.
    if (s.issued && !s.contracted)
        sql += QStringLiteral(" AND estim_state = ") + quoted(kStateIssued);
    else if (!s.issued && s.contracted)
        sql += QStringLiteral(" AND estim_state = ") + quoted(kStateContracted);
    else if (!s.issued && !s.contracted)
        sql += QStringLiteral(" AND estim_state = ''");
    sql += QStringLiteral(" ORDER BY  estim_serial DESC");
    // The limit text must be a positive whole number of up to nine digits, and anything else falls
    // back to kDefaultListLimit. So "50" gives LIMIT 0, 50, while "abc" gives the default.
    if (s.limit)
        sql += QStringLiteral(" LIMIT 0, ")
            + QString::number(PositiveWholeNumber(s.limitText).value_or(kDefaultListLimit));
    return sql;
}

// Selects one estimate by code in the list grid's column order, so the row can be placed into the
// grid by position.
QString InsertDataSql(long code)
{
    // Every column of the list's grid but the receipt time.
    return gridSelect(kListGrid, kListGrid.size() - 1) + QStringLiteral(" FROM  estimate_master WHERE 1=1 AND estim_code = ")
        + QString::number(code);
}

QString UpdateStateSql(long code, const QString &state, const QString &userId)
{
    // The author condition means the update touches no row, without any error, when userId did not
    // create the estimate.
    return QStringLiteral(" UPDATE estimate_master SET  estim_state = '") + EscapeSQL(state)
        + QStringLiteral("' WHERE  estim_code = ") + QString::number(code) + QStringLiteral(" AND estim_insemp = '")
        + EscapeSQL(userId) + QStringLiteral("'");
}

QString DeleteEstimateSql(long code, const QString &userId)
{
    // The author condition makes this delete nothing for someone else's estimate; the statement
    // names only estimate_master.
    return QStringLiteral("DELETE FROM estimate_master WHERE estim_code = ") + QString::number(code)
        + QStringLiteral(" AND estim_insemp = '") + EscapeSQL(userId) + QStringLiteral("'");
}

QString ReceiptTimeSql(long code)
{
    // IS NULL keeps the first print time. The first print sets it to the server's NOW(); every
    // later print matches no row and leaves it unchanged.
    return QStringLiteral("UPDATE estimate_master SET estim_receipt_datetime = NOW() WHERE estim_code = ")
        + QString::number(code) + QStringLiteral(" AND estim_receipt_datetime IS NULL");
}

QString FaxSentSql(long code, short bit)
{
    // OR-ing sets one flag and keeps the ones already set. With estim_sendfax at 1, bit 2 stores
    // 3, and sending bit 2 again still leaves 3.
    return QStringLiteral("UPDATE estimate_master SET estim_sendfax = estim_sendfax | %1 WHERE estim_code = %2")
        .arg(bit)
        .arg(code);
}

QString NewSerialSql(const QString &prefix)
{
    // Every serial of the day starts with prefix, and descending order puts the highest first,
    // which SerialAfter reads. The four-digit sequence has a fixed width, so text order matches
    // number order.
    return QStringLiteral(" SELECT  estim_serial FROM  estimate_master WHERE 1=1 AND estim_serial LIKE '")
        + EscapeLike(prefix) + QStringLiteral("%' ORDER BY  estim_serial DESC");
}

QString SelectDetailsSql(long code)
{
    // Orders by estid_code, the rows' own codes, whereas LoadDetailsSql orders by estid_sort_num.
    return QStringLiteral(" SELECT  * FROM  estimate_detail WHERE 1=1 AND estim_code = ") + QString::number(code)
        + QStringLiteral(" ORDER BY  estid_code");
}

// rs must stand on the source estimate's master row. The copy gets the new serial, estim_copycode
// = source, userId as author and editor, and now as both times. Every other column, state and
// discount included, is copied as stored: texts escaped, money through storedMoney, and whole
// numbers through LeadingWholeNumber, so an empty estim_vat becomes 0.
QString CopyMasterSql(const RecordSet &rs, const QString &serial, long source, const QString &userId,
                      const QString &now)
{
    std::vector<SqlValue> values;
    for (const MasterColumnDef &c : kMasterColumns) {
        switch (c.id) {
        case MasterColumn::Serial:
            values.push_back(textValue(serial));
            continue;
        case MasterColumn::CopyCode:
            values.push_back(numberValue(QString::number(source)));
            continue;
        case MasterColumn::InsEmp:
        case MasterColumn::EditEmp:
            values.push_back(textValue(userId));
            continue;
        case MasterColumn::InsDate:
        case MasterColumn::EditDate:
            values.push_back(textValue(now));
            continue;
        default:
            break;
        }
        const QString &stored = rs.Fields(QLatin1String(c.name)).Value;
        switch (c.kind) {
        case SqlKind::Text:
            values.push_back(textValue(stored));
            break;
        case SqlKind::Money:
            values.push_back(numberValue(storedMoney(stored)));
            break;
        case SqlKind::Whole:
            values.push_back(numberValue(QString::number(LeadingWholeNumber(stored))));
            break;
        }
    }
    // Names and values both come from the full table in order, so each value sits under its own
    // column.
    return masterInsert(joinedNames(kMasterColumns, [](const MasterColumnDef &) { return true; }), values);
}

// ---- estimate_detail ---------------------------------------------------

namespace {

// These are the item-row columns the inserts write. estid_code is not among them, so no statement
// here writes it, and DetailUpdateSql uses it only to find the row.
enum class DetailColumn
{
    Code, // estim_code: the estimate the line belongs to
    SortNum, Name, Stand, Count, Price, Supply, Tax, Discount, Total, Bigo,
    InsEmp, InsDate, EditEmp, EditDate,
};
struct DetailColumnDef
{
    DetailColumn id;
    const char *name;
    SqlKind kind;
};
// The columns of an item row, in the order the inserts list them.
const std::array<DetailColumnDef, 15> kDetailColumns = {{
    {DetailColumn::Code, "estim_code", SqlKind::Whole},
    {DetailColumn::SortNum, "estid_sort_num", SqlKind::Whole},
    {DetailColumn::Name, "estid_name", SqlKind::Text},
    {DetailColumn::Stand, "estid_stand", SqlKind::Text},
    {DetailColumn::Count, "estid_count", SqlKind::Money},
    {DetailColumn::Price, "estid_price", SqlKind::Money},
    {DetailColumn::Supply, "estid_supply", SqlKind::Money},
    {DetailColumn::Tax, "estid_tax", SqlKind::Money},
    {DetailColumn::Discount, "estid_discount", SqlKind::Money},
    {DetailColumn::Total, "estid_total", SqlKind::Money},
    {DetailColumn::Bigo, "estid_bigo", SqlKind::Text},
    {DetailColumn::InsEmp, "estid_insemp", SqlKind::Text},
    {DetailColumn::InsDate, "estid_insdate", SqlKind::Text},
    {DetailColumn::EditEmp, "estid_editemp", SqlKind::Text},
    {DetailColumn::EditDate, "estid_editdate", SqlKind::Text},
}};

// Maps the six money columns to their EstimateLine members and every other column to nullptr.
// DetailInsertSql tests the result, but DetailUpdateSql dereferences it in its default case, which
// only money columns reach. A new non-money column therefore needs its own case there.
const Amount EstimateLine::*lineAmount(DetailColumn c)
{
    switch (c) {
    case DetailColumn::Count: return &EstimateLine::count;
    case DetailColumn::Price: return &EstimateLine::price;
    case DetailColumn::Supply: return &EstimateLine::supply;
    case DetailColumn::Tax: return &EstimateLine::tax;
    case DetailColumn::Discount: return &EstimateLine::discount;
    case DetailColumn::Total: return &EstimateLine::total;
    default: return nullptr;
    }
}

// The values of an item row's insert: the estimate, the user and now as
// given, everything else through value(column).
std::vector<SqlValue> detailValues(long target, const QString &userId, const QString &now,
                                   const std::function<SqlValue(const DetailColumnDef &)> &value)
{
    // Walks kDetailColumns in order, so the values line up with detailInsert's names. estim_code
    // becomes target, the author and editor columns become userId, both times become now, and
    // value supplies the rest: sort number, name, stand, money and remark.
    std::vector<SqlValue> values;
    for (const DetailColumnDef &c : kDetailColumns) {
        switch (c.id) {
        case DetailColumn::Code:
            values.push_back(numberValue(QString::number(target)));
            break;
        case DetailColumn::InsEmp:
        case DetailColumn::EditEmp:
            values.push_back(textValue(userId));
            break;
        case DetailColumn::InsDate:
        case DetailColumn::EditDate:
            values.push_back(textValue(now));
            break;
        default:
            values.push_back(value(c));
            break;
        }
    }
    return values;
}

QString detailInsert(const std::vector<SqlValue> &values)
{
    // Lists all 15 names in table order; the values must come from detailValues to match them.
    return QStringLiteral(" INSERT INTO  estimate_detail (  ")
        + joinedNames(kDetailColumns, [](const DetailColumnDef &) { return true; }) + QStringLiteral(" ) VALUES (")
        + valueList(values) + QStringLiteral(" )");
}

} // namespace

QString CopyDetailSql(const RecordSet &rs, long target, const QString &userId, const QString &now)
{
    // rs must stand on a source item row. Only estim_code changes, to target, so the line joins
    // the copied estimate; the author and times become userId and now. Money goes through
    // storedMoney, so an empty amount is written as 0.
    return detailInsert(detailValues(target, userId, now, [&rs](const DetailColumnDef &c) {
        const QString &stored = rs.Fields(QLatin1String(c.name)).Value;
        switch (c.kind) {
        case SqlKind::Text:
            return textValue(stored);
        case SqlKind::Money:
            return numberValue(storedMoney(stored));
        case SqlKind::Whole:
            // Only estid_sort_num is a whole column that reaches this callback, since detailValues
            // sets estim_code itself; an empty sort number becomes 0.
            break;
        }
        return numberValue(QString::number(LeadingWholeNumber(stored)));
    }));
}

QString DetailInsertSql(long code, const EstimateLine &l, const QString &userId, const QString &now)
{
    // code is the master's estim_code. The line's supply, tax and total are written as the line
    // holds them, not recomputed here. The column that reaches the final return is estid_bigo,
    // because every other column is handled above or by detailValues.
    return detailInsert(detailValues(code, userId, now, [&l](const DetailColumnDef &c) {
        if (const Amount EstimateLine::*a = lineAmount(c.id))
            return numberValue((l.*a).SqlText());
        switch (c.id) {
        case DetailColumn::SortNum:
            return numberValue(QString::number(l.sortNum));
        case DetailColumn::Name:
            return textValue(l.name);
        case DetailColumn::Stand:
            return textValue(l.stand);
        default:
            break;
        }
        return textValue(l.bigo);
    }));
}

QString DetailUpdateSql(const EstimateLine &l, const QString &userId, const QString &now)
{
    // Every column but the estimate and the author's, names padded to one
    // width; a number stands two blanks after "=".
    QString sql = QStringLiteral(" UPDATE  estimate_detail SET");
    bool first = true;
    for (const DetailColumnDef &c : kDetailColumns) {
        QString value;
        switch (c.id) {
        case DetailColumn::Code:
        case DetailColumn::InsEmp:
        case DetailColumn::InsDate:
            continue;
        case DetailColumn::SortNum:
            value = QStringLiteral(" ") + QString::number(l.sortNum);
            break;
        case DetailColumn::Name:
            value = quoted(l.name);
            break;
        case DetailColumn::Stand:
            value = quoted(l.stand);
            break;
        case DetailColumn::Bigo:
            value = quoted(l.bigo);
            break;
        case DetailColumn::EditEmp:
            value = quoted(userId);
            break;
        case DetailColumn::EditDate:
            value = quoted(now);
            break;
        default:
            value = QStringLiteral(" ") + (l.*lineAmount(c.id)).SqlText();
            break;
        }
        sql += first ? QStringLiteral("  ") : QStringLiteral(", ");
        first = false;
        // Each name is padded to 14 characters, so "estid_name" gets four blanks before " = ".
        // Texts are quoted, while numbers carry a leading blank, so a sort number of 10 gives "=
        // 10".
        sql += QString::fromLatin1(c.name).leftJustified(14, QLatin1Char(' ')) + QStringLiteral(" = ") + value;
    }
    // The row is found by estid_code alone, so l.code must be a saved line's code; a line with
    // code 0 matches no row.
    return sql + QStringLiteral(" WHERE 1=1 AND estid_code = ") + QString::number(l.code);
}

QString DetailDeleteSql(long detailCode, const QString &userId)
{
    // The subquery limits the delete to lines of estimates that userId created. A line of someone
    // else's estimate, or a code that no longer exists, deletes nothing.
    return QStringLiteral("DELETE FROM estimate_detail WHERE estid_code = ") + QString::number(detailCode)
        + QStringLiteral(" AND estim_code IN (SELECT estim_code FROM estimate_master WHERE estim_insemp = ")
        + quoted(userId) + QStringLiteral(")");
}

QString DetailExistsSql(long detailCode, long code)
{
    // Counts the line only while it belongs to estimate code; 0 means it is gone or belongs to
    // another estimate.
    return QStringLiteral(" SELECT  COUNT(*) FROM  estimate_detail WHERE 1=1 AND estid_code = ")
        + QString::number(detailCode) + QStringLiteral(" AND estim_code = ") + QString::number(code);
}

QString LockedMasterSql(long code)
{
    // FOR UPDATE locks the master row until the transaction that runs it ends, so another save of
    // the same estimate waits for that transaction.
    return QStringLiteral("SELECT * FROM estimate_master WHERE estim_code = %1 FOR UPDATE").arg(code);
}

QString StoredLinesSql(long code)
{
    // Row order does not matter to StoredDigest, which sorts by estid_code itself, nor to
    // RebaseOnStored, which reads only the codes.
    return QStringLiteral("SELECT * FROM estimate_detail WHERE estim_code = %1 ORDER BY estid_code").arg(code);
}

QString LoadDetailsSql(long code)
{
    // Orders by estid_sort_num, so lines load in their sort order; lines with equal sort numbers
    // have no fixed order among them.
    return QStringLiteral(" SELECT  * FROM  estimate_detail WHERE 1=1 AND estim_code = ") + QString::number(code)
        + QStringLiteral(" ORDER BY  estid_sort_num");
}

QString DetailCodesSql(long code)
{
    return QStringLiteral(" SELECT  estid_code FROM  estimate_detail WHERE 1=1 AND estim_code = ")
        + QString::number(code) + QStringLiteral(" ORDER BY  estid_code");
}

// ---- estimate_master: the editor's statements ---------------------------

namespace {

// What the editor writes into a master column: the estimate's own values.
SqlValue editorValue(const MasterColumnDef &c, const Estimate &e, const LineAmounts &sums)
{
    switch (c.id) {
    case MasterColumn::Date:
        return textValue(e.date);
    case MasterColumn::EffectDate:
        return textValue(e.effectDate);
    case MasterColumn::Supply:
        return numberValue(sums.supply.SqlText());
    case MasterColumn::Tax:
        return numberValue(sums.tax.SqlText());
    case MasterColumn::Total:
        return numberValue(sums.total.SqlText());
    case MasterColumn::Vat:
        return numberValue(QString::number(int(e.vat)));
    default:
        break;
    }
    if (isBigo(c.id))
        return textValue(e.bigo[size_t(bigoLine(c.id))]);
    if (c.member)
        return textValue(e.*c.member);
    return textValue(QString());
}

} // namespace

QString MasterInsertSql(const Estimate &e, const QString &serial, const QString &userId, const QString &now)
{
    // A new estimate has no discount of its own and is no copy.
    auto kept = [](const MasterColumnDef &c) {
        // One filter drives both the names and the values, so discount and copy code are left out
        // of both and the two lists stay aligned.
        return c.id != MasterColumn::Discount && c.id != MasterColumn::CopyCode;
    };
    const LineAmounts sums = e.Sums();
    std::vector<SqlValue> values;
    for (const MasterColumnDef &c : kMasterColumns) {
        if (!kept(c))
            continue;
        switch (c.id) {
        case MasterColumn::Serial:
            values.push_back(textValue(serial));
            break;
        case MasterColumn::State:
            // A new estimate always starts as issued, with userId as author and editor and now as
            // both times.
            values.push_back(textValue(kStateIssued));
            break;
        case MasterColumn::InsEmp:
        case MasterColumn::EditEmp:
            values.push_back(textValue(userId));
            break;
        case MasterColumn::InsDate:
        case MasterColumn::EditDate:
            values.push_back(textValue(now));
            break;
        default:
            values.push_back(editorValue(c, e, sums));
            break;
        }
    }
    return masterInsert(joinedNames(kMasterColumns, kept), values);
}

QString MasterUpdateSql(const Estimate &e, const QString &userId, const QString &now)
{
    // The serial, the state, the copy source and the author stay; the names
    // are padded to one width ("estim_vat" stands as it is).
    const LineAmounts sums = e.Sums();
    QString sql = QStringLiteral(" UPDATE  estimate_master SET");
    bool first = true;
    for (const MasterColumnDef &c : kMasterColumns) {
        SqlValue value;
        switch (c.id) {
        case MasterColumn::Serial:
        case MasterColumn::Discount:
        case MasterColumn::State:
        case MasterColumn::CopyCode:
        case MasterColumn::InsEmp:
        case MasterColumn::InsDate:
            continue;
        case MasterColumn::EditEmp:
            value = textValue(userId);
            break;
        case MasterColumn::EditDate:
            value = textValue(now);
            break;
        default:
            value = editorValue(c, e, sums);
            break;
        }
        sql += first ? QStringLiteral("  ") : QStringLiteral(", ");
        first = false;
        const QString name = QString::fromLatin1(c.name);
        // Names are padded to 19 characters before "= ", while estim_vat gets a single blank
        // instead. Texts are quoted and numbers written bare, so the VAT mode comes out as
        // "estim_vat = 1".
        sql += (c.id == MasterColumn::Vat ? name + QLatin1Char(' ') : name.leftJustified(19, QLatin1Char(' ')))
            + QStringLiteral("= ") + (value.text ? QLatin1Char('\'') + value.value + QLatin1Char('\'') : value.value);
    }
    // e.code must be the stored estimate's code; with code 0, no row matches.
    sql += QStringLiteral(" WHERE 1=1 AND estim_code = ") + QString::number(e.code);
    // Only the author's own estimate changes; the server itself refuses
    // any other.
    sql += QStringLiteral(" AND estim_insemp = ") + quoted(userId);
    return sql;
}

QString LoadMasterSql(long code)
{
    return QStringLiteral(" SELECT  * FROM  estimate_master WHERE 1=1 AND estim_code = ") + QString::number(code);
}

QString MasterBySerialSql(const QString &serial)
{
    // Finds the code of the estimate with exactly this serial; the serial is escaped and quoted.
    return QStringLiteral(" SELECT  estim_code FROM  estimate_master WHERE 1=1 AND estim_serial = ") + quoted(serial);
}

// ---- options -----------------------------------------------------------

QString OptionsSql()
{
    return QStringLiteral(" SELECT  * FROM  options");
}

QString AttachmentLimitSql()
{
    // Reads the single option whose name is given in the statement; when no option has that name,
    // no row comes back.
    return QStringLiteral("SELECT a.optvalue FROM options AS a WHERE a.optname = '메일전송첨부파일용량(MB)'");
}

// ---- recipients of earlier estimates (the client lookup) ---------------

QString ClientSearchSql(const QString &text)
{
    // Every column of the lookup's grid must match: each LIKE is padded to
    // one width.
    const QString t = EscapeLike(text);
    QString sql = gridSelect(kClientGrid, kClientGrid.size()) + QStringLiteral(" FROM  estimate_master WHERE 1=1 AND (");
    // The conditions are joined with OR, so a row is kept when any of the six columns contains the
    // text; each column name is padded to 20 characters before LIKE.
    for (size_t i = 0; i < kClientGrid.size(); ++i) {
        sql += i == 0 ? QStringLiteral(" ") : QStringLiteral(" OR ");
        sql += QString::fromLatin1(kClientGrid[i].sql).leftJustified(20, QLatin1Char(' ')) + QStringLiteral("LIKE '%") + t
            + QStringLiteral("%'");
    }
    // Grouped and ordered by the columns in the grid's order.
    std::array<GridColumn, kClientColumns> byCol = kClientGrid;
    std::sort(byCol.begin(), byCol.end(), [](const GridColumn &a, const GridColumn &b) { return a.col < b.col; });
    QString columns;
    for (const GridColumn &c : byCol)
        columns += (columns.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(c.sql);
    return sql + QStringLiteral(" ) GROUP BY  ") + columns + QStringLiteral(" ORDER BY  ") + columns;
}

// ---- staff statistics --------------------------------------------------

QString EmployeeStatsSql(const QDate &from, const QDate &to, StatsStates states, StatsMeasure measure)
{
    // An invalid date writes as "", which matches no estimate date.
    const QString dateFrom = from.isValid() ? from.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    const QString dateTo = to.isValid() ? to.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    QString sql;
    sql += QStringLiteral(" SELECT");
    sql += QStringLiteral("  `user`.name");
    sql += QStringLiteral(", COUNT(em.estim_code) as count_estimate");
    sql += QStringLiteral(", SUM(em.estim_total) as sum_estimate");
    sql += QStringLiteral(" FROM");
    // The estimates are left-joined, but the date and state conditions on em stand in WHERE. A
    // member with no matching estimate has NULL there and drops out.
    sql += QStringLiteral("  `user` LEFT JOIN ");
    sql += QStringLiteral("estimate_master");
    sql += QStringLiteral(" as em ON `user`.id = em.estim_insemp");
    sql += QStringLiteral(" WHERE");
    sql += QStringLiteral(" 1=1");
    sql += QStringLiteral(" AND");
    // Hidden staff are left out by their flag, and the four accounts below by exact name, not by
    // id.
    sql += QStringLiteral(" `user`.hidden = 0");
    sql += QStringLiteral(" AND");
    sql += QStringLiteral(" `user`.name <> '임시1대구'");
    sql += QStringLiteral(" AND");
    sql += QStringLiteral(" `user`.name <> '서울영업'");
    sql += QStringLiteral(" AND");
    sql += QStringLiteral(" `user`.name <> '미지정'");
    sql += QStringLiteral(" AND");
    sql += QStringLiteral(" `user`.name <> '임시2서울'");
    sql += QStringLiteral(" AND");
    sql += QStringLiteral(" em.estim_date BETWEEN '");
    sql += dateFrom;
    sql += QStringLiteral("' AND '");
    sql += dateTo;
    sql += QStringLiteral("'");
    // The three choices add an OR of both states, only issued, or only contracted; estimates in
    // any other state, the empty one included, are never counted.
    switch (states) {
    case StatsStates::IssuedAndContracted:
        sql += QStringLiteral(" AND");
        sql += QStringLiteral(" (");
        sql += QStringLiteral(" em.estim_state = ") + quoted(kStateIssued);
        sql += QStringLiteral(" OR");
        sql += QStringLiteral(" em.estim_state = ") + quoted(kStateContracted);
        sql += QStringLiteral(" )");
        break;
    case StatsStates::Issued:
        sql += QStringLiteral(" AND");
        sql += QStringLiteral(" em.estim_state = ") + quoted(kStateIssued);
        break;
    case StatsStates::Contracted:
        sql += QStringLiteral(" AND");
        sql += QStringLiteral(" em.estim_state = ") + quoted(kStateContracted);
        break;
    }
    sql += QStringLiteral(" GROUP BY");
    sql += QStringLiteral("  `user`.name");
    sql += QStringLiteral(" ORDER BY");
    // Ties on the chosen measure are ordered by name, so staff with equal values always come out
    // in the same order.
    sql += measure == StatsMeasure::Count ? QStringLiteral("  count_estimate DESC") : QStringLiteral("  sum_estimate DESC");
    sql += QStringLiteral(", `user`.name");
    return sql;
}
