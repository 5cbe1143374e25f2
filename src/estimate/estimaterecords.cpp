/*
 * Turns estimate data into SQL text and interprets stored values for the list window, the copy and
 * the editor's save; none of it touches a connection. Free text is escaped and wrapped in single
 * quotes, LIKE patterns go through EscapeLike, and numbers pass through SqlNumber, so only a sign,
 * digits and a point stand bare in a statement. The store runs the copy and save statements in
 * order inside one transaction: the master row first, then its detail rows. The state change, the
 * deletes and the master update carry a condition on estim_insemp, so they affect no row of
 * another author's estimate.
 */
#include "estimaterecords.h"

#include "db/dbservice.h"
#include "db/recordset.h"
#include "estimate/estimate.h"

#include <QRegularExpression>

// NextState and StateColor compare against these exact texts, and the insert statements write
// kStateIssued.
const QString kStateIssued = QStringLiteral("발행");
const QString kStateContracted = QStringLiteral("계약");

namespace {

// Shared by QueryListSql and InsertDataSql, so rows from both have the same leading columns in the
// same order; QueryListSql adds estim_receipt_datetime after them.
const QString kListColumns = QStringLiteral(
    " SELECT  estim_code, estim_insemp, estim_serial, estim_s_name, estim_date, estim_effectdate,"
    " estim_r_printname, estim_r_name, estim_r_username, estim_s_username, estim_supply, estim_tax,"
    " estim_discount, estim_total, estim_vat, estim_state");

QString quoted(const QString &text)
{
    return QLatin1Char('\'') + EscapeSQL(text) + QLatin1Char('\'');
}

// The value forms of an INSERT's value list after its first value.
QString nextText(const QString &text)
{
    return QStringLiteral(", '") + EscapeSQL(text) + QLatin1Char('\'');
}
// Non-numeric text becomes 0 through SqlNumber rather than breaking the statement.
QString nextNumber(const QString &number)
{
    return QStringLiteral(",  ") + SqlNumber(number);
}

} // namespace

QString SqlNumber(const QString &text)
{
    // Group 1 is an optional sign; group 2 is digits with an optional fraction, or a fraction
    // alone. Example: "  -.5x" gives sign "-" and ".5", which becomes "-0.5"; "12." becomes "12";
    // "+3" gives "3".
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d+(?:\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return QStringLiteral("0");
    QString digits = m.captured(2);
    if (digits.startsWith(QLatin1Char('.')))
        digits.prepend(QLatin1Char('0'));
    if (digits.endsWith(QLatin1Char('.')))
        digits.chop(1);
    // A "+" sign is dropped because a bare number means the same thing.
    return m.captured(1) == QLatin1String("-") ? QLatin1Char('-') + digits : digits;
}

double ReadNumber(const QString &text)
{
    // Goes through SqlNumber, so "12.5kg" reads as 12.5 and "abc" as 0.
    return SqlNumber(text).toDouble();
}

QString SqlText(const QString &text)
{
    return quoted(text);
}

std::optional<long> PositiveWholeNumber(const QString &text)
{
    // One to nine digits, so the value never exceeds 999,999,999 and always fits a long. "0" and
    // "000" match but are refused below; "1e3" and "-5" never match.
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
    // An empty state becomes issued, and the other two states swap, so repeated double-clicks
    // alternate between issued and contracted.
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
    // Contracted cells are red and issued ones black; anything else keeps the grid's default.
    if (state == kStateContracted)
        return kColorRed;
    if (state == kStateIssued)
        return kColorBlack;
    return std::nullopt;
}

QString VatText(const QString &estimVat)
{
    // Blanks around the stored value are ignored, so " 1" still counts as mode 1.
    const QString v = estimVat.trimmed();
    if (v == QLatin1String("0"))
        return QStringLiteral("포함");
    if (v == QLatin1String("1"))
        return QStringLiteral("별도");
    return QString();
}

QString SerialPrefix(const QDate &serverDate)
{
    // The month and day are joined without a separator, so the prefix is always nine characters
    // long.
    return serverDate.toString(QStringLiteral("yyyy-MMdd"));
}

// Example: a highest serial ending in "0042" reads its last four characters as 42, adds 1 and pads
// to "0043". One ending in "9999" gives 10000, cut to "1000". A tail that is not a number reads as
// 0 and gives "0001".
QString SerialAfter(const QString &prefix, const QString &highestOfDay)
{
    if (highestOfDay.isEmpty())
        return prefix + QStringLiteral("0001");
    const long next = long(ReadNumber(highestOfDay.right(4))) + 1;
    QString sequence = QString::number(next);
    if (sequence.size() < 4)
        sequence = sequence.rightJustified(4, QLatin1Char('0'));
    else
        sequence = sequence.left(4);
    return prefix + sequence;
}

QString QueryListSql(const ListSearch &s)
{
    // "WHERE 1=1" lets every condition below begin with AND, whether or not any earlier one was
    // added.
    QString sql = kListColumns + QStringLiteral(", estim_receipt_datetime FROM  estimate_master WHERE 1=1");
    // When the period is ignored, the dates add no condition at all.
    if (!s.ignorePeriod)
        sql += QStringLiteral(" AND estim_date BETWEEN '") + EscapeSQL(s.dateFrom) + QStringLiteral("' AND '")
            + EscapeSQL(s.dateTo) + QStringLiteral("'");
    // input[0] matches serials that begin with the typed text; input[1] to input[5] match the
    // columns below anywhere in their text.
    if (!s.input[0].isEmpty())
        sql += QStringLiteral(" AND estim_serial LIKE '") + EscapeLike(s.input[0]) + QStringLiteral("%'");
    static const char *const containing[] = {"estim_r_printname", "estim_r_name", "estim_r_username", "estim_r_tel",
                                             "estim_s_username"};
    for (int i = 1; i <= 5; ++i) {
        if (!s.input[i].isEmpty())
            sql += QStringLiteral(" AND ") + QLatin1String(containing[i - 1]) + QStringLiteral(" LIKE '%")
                + EscapeLike(s.input[i]) + QStringLiteral("%'");
    }
    // The amount box may show thousands separators.
    const QString amount = SqlNumber(QString(s.input[6]).remove(QLatin1Char(',')));
    // An amount of 0, which includes an empty or non-numeric box, adds no condition. Example:
    // "1,250,000" becomes "1250000".
    if (amount.toDouble() != 0)
        sql += QStringLiteral(" AND estim_total = ") + amount;
    if (!s.office.isEmpty())
        sql += QStringLiteral(" AND estim_s_name = '") + EscapeSQL(s.office) + QStringLiteral("'");
    // -1 means a search over all estimates; any other code narrows the result to that one
    // estimate.
    if (s.code != -1)
        sql += QStringLiteral(" AND estim_code = ") + QString::number(s.code);
    // With both boxes checked no state condition is added; with neither checked only rows whose
    // state is empty match.
    if (s.issued && !s.contracted)
        sql += QStringLiteral(" AND estim_state = '발행'");
    else if (!s.issued && s.contracted)
        sql += QStringLiteral(" AND estim_state = '계약'");
    else if (!s.issued && !s.contracted)
        sql += QStringLiteral(" AND estim_state = ''");
    sql += QStringLiteral(" ORDER BY  estim_serial DESC");
    // An empty, zero or malformed limit falls back to kDefaultListLimit, so a limited search never
    // asks for zero or negative rows.
    if (s.limit)
        sql += QStringLiteral(" LIMIT 0, ")
            + QString::number(PositiveWholeNumber(s.limitText).value_or(kDefaultListLimit));
    return sql;
}

// One row by code with the list's columns, without the receipt time that QueryListSql adds.
QString InsertDataSql(long code)
{
    return kListColumns + QStringLiteral(" FROM  estimate_master WHERE 1=1 AND estim_code = ") + QString::number(code);
}

QString UpdateStateSql(long code, const QString &state, const QString &userId)
{
    // The state is escaped here, and the user id as well.
    return QStringLiteral(" UPDATE estimate_master SET  estim_state = '") + EscapeSQL(state)
        + QStringLiteral("' WHERE  estim_code = ") + QString::number(code) + QStringLiteral(" AND estim_insemp = '")
        + EscapeSQL(userId) + QStringLiteral("'");
}

QString DeleteEstimateSql(long code, const QString &userId)
{
    // Removes only the estimate_master row; no estimate_detail row is touched by this statement.
    return QStringLiteral("DELETE FROM estimate_master WHERE estim_code = ") + QString::number(code)
        + QStringLiteral(" AND estim_insemp = '") + EscapeSQL(userId) + QStringLiteral("'");
}

QString NewSerialSql(const QString &prefix)
{
    // Newest first, so the first row is the day's highest serial; every serial of a day shares the
    // nine-character prefix followed by four digits, so text order matches numeric order.
    return QStringLiteral(" SELECT  estim_serial FROM  estimate_master WHERE 1=1 AND estim_serial LIKE '")
        + EscapeLike(prefix) + QStringLiteral("%' ORDER BY  estim_serial DESC");
}

QString SelectMasterSql(long code)
{
    return QStringLiteral(" SELECT  * FROM  estimate_master WHERE 1=1 AND estim_code = ") + QString::number(code);
}

QString SelectDetailsSql(long code)
{
    // Ordered by estid_code, so the copy inserts item rows in the order they were first stored.
    return QStringLiteral(" SELECT  * FROM  estimate_detail WHERE 1=1 AND estim_code = ") + QString::number(code)
        + QStringLiteral(" ORDER BY  estid_code");
}

QString CopyMasterSql(const RecordSet &rs, const QString &serial, long source, const QString &userId,
                      const QString &now)
{
    const QString sqlUserId = EscapeSQL(userId);
    // Returns a reference to the field's value; the record set must stay on the same row while the
    // statement is built.
    auto v = [&rs](const char *column) -> const QString & { return rs.Fields(QLatin1String(column)).Value; };
    QString sql = QStringLiteral(
        " INSERT INTO  estimate_master (  estim_serial, estim_date, estim_effectdate, estim_supply, estim_tax,"
        " estim_discount, estim_total, estim_bigo0, estim_bigo1, estim_bigo2, estim_bigo3, estim_bigo4, estim_bigo5,"
        " estim_bigo6, estim_bigo7, estim_bigo8, estim_bigo9, estim_vat, estim_state, estim_copycode, estim_insemp,"
        " estim_insdate, estim_editemp, estim_editdate, estim_r_printname, estim_r_name, estim_r_tel, estim_r_fax,"
        " estim_r_username, estim_r_userhp, estim_r_email, estim_s_serial, estim_s_name, estim_s_captain,"
        " estim_s_addr, estim_s_uptae, estim_s_jongmok, estim_s_tel, estim_s_username ) VALUES (");
    // Values follow the column list one for one; any column added above needs its value at the
    // same position below.
    sql += QStringLiteral("  '") + EscapeSQL(serial) + QLatin1Char('\'');
    sql += nextText(v("estim_date"));
    sql += nextText(v("estim_effectdate"));
    // Amounts go through SqlNumber, so a stored value that is not a number is copied as 0.
    for (const char *c : {"estim_supply", "estim_tax", "estim_discount", "estim_total"})
        sql += nextNumber(v(c));
    for (int i = 0; i <= 9; ++i)
        sql += nextText(rs.Fields(QStringLiteral("estim_bigo") + QString::number(i)).Value);
    sql += nextNumber(v("estim_vat"));
    sql += nextText(v("estim_state"));
    // The source estimate's code goes into estim_copycode; the copy keeps the source's state and
    // discount.
    sql += QStringLiteral(",  ") + QString::number(source);
    // The user is both author and editor, and now is both time stamps.
    sql += QStringLiteral(", '") + sqlUserId + QLatin1Char('\'');
    sql += nextText(now);
    sql += QStringLiteral(", '") + sqlUserId + QLatin1Char('\'');
    sql += nextText(now);
    for (const char *c : {"estim_r_printname", "estim_r_name", "estim_r_tel", "estim_r_fax", "estim_r_username",
                          "estim_r_userhp", "estim_r_email", "estim_s_serial", "estim_s_name", "estim_s_captain",
                          "estim_s_addr", "estim_s_uptae", "estim_s_jongmok", "estim_s_tel", "estim_s_username"})
        sql += nextText(v(c));
    sql += QStringLiteral(" )");
    return sql;
}

QString CopyDetailSql(const RecordSet &rs, long target, const QString &userId, const QString &now)
{
    const QString sqlUserId = EscapeSQL(userId);
    auto v = [&rs](const char *column) -> const QString & { return rs.Fields(QLatin1String(column)).Value; };
    const QString user = QStringLiteral(", '") + sqlUserId + QLatin1Char('\'');
    // The first value is the target estimate's code, so the item rows attach to the new master row
    // instead of the source.
    return QStringLiteral(" INSERT INTO  estimate_detail (  estim_code, estid_sort_num, estid_name, estid_stand,"
                          " estid_count, estid_price, estid_supply, estid_tax, estid_discount, estid_total,"
                          " estid_bigo, estid_insemp, estid_insdate, estid_editemp, estid_editdate ) VALUES (   ")
        + QString::number(target) + QStringLiteral(",  ") + SqlNumber(v("estid_sort_num")) + nextText(v("estid_name"))
        + nextText(v("estid_stand")) + nextNumber(v("estid_count")) + nextNumber(v("estid_price"))
        + nextNumber(v("estid_supply")) + nextNumber(v("estid_tax")) + nextNumber(v("estid_discount"))
        + nextNumber(v("estid_total")) + nextText(v("estid_bigo")) + user + nextText(now) + user + nextText(now)
        + QStringLiteral(" )");
}

// ---- estimate_master: the editor's statements ---------------------------

namespace {

QString padded(const char *column)
{
    // Pads a column name to 19 characters so the generated SET clauses line up with the
    // hand-written ones. Example: "estim_r_name" has 12 characters and gets 7 spaces.
    return QString::fromLatin1(column).leftJustified(19, QLatin1Char(' '));
}

} // namespace

QString MasterInsertSql(const Estimate &e, const QString &serial, const QString &userId, const QString &now)
{
    // The three sums come from the estimate's lines, not from its stored amounts; this insert
    // writes no discount column.
    const LineAmounts sums = e.Sums();
    QString sql = QStringLiteral(
        " INSERT INTO  estimate_master (  estim_serial, estim_date, estim_effectdate, estim_supply, estim_tax, "
        "estim_total, estim_bigo0, estim_bigo1, estim_bigo2, estim_bigo3, estim_bigo4, estim_bigo5, estim_bigo6, "
        "estim_bigo7, estim_bigo8, estim_bigo9, estim_vat, estim_state, estim_insemp, estim_insdate, estim_editemp, "
        "estim_editdate");
    // Both loops walk kPartyColumns in the same order, so each column name pairs with its value in
    // the VALUES list.
    for (const PartyColumn &c : kPartyColumns)
        sql += QStringLiteral(", ") + QLatin1String(c.column);
    sql += QStringLiteral(" ) VALUES (");
    auto number = [&sql](const Amount &a) { sql += QStringLiteral(",  ") + a.SqlText(); };
    sql += QStringLiteral("  '") + EscapeSQL(serial) + QLatin1Char('\'');
    sql += nextText(e.date);
    sql += nextText(e.effectDate);
    number(sums.supply);
    number(sums.tax);
    number(sums.total);
    for (const QString &line : e.bigo)
        sql += nextText(line);
    // The VAT mode is written as the enum's integer value.
    sql += QStringLiteral(",  ") + QString::number(int(e.vat));
    // A new estimate always starts in the issued state.
    sql += nextText(kStateIssued);
    sql += nextText(userId);
    sql += nextText(now);
    sql += nextText(userId);
    sql += nextText(now);
    for (const PartyColumn &c : kPartyColumns)
        sql += nextText(e.*c.member);
    sql += QStringLiteral(" )");
    return sql;
}

QString MasterUpdateSql(const Estimate &e, const QString &userId, const QString &now)
{
    // The state and the author are never changed by this update; only estim_editemp and
    // estim_editdate record the user and time.
    const LineAmounts sums = e.Sums();
    QString sql = QStringLiteral(" UPDATE  estimate_master SET");
    sql += QStringLiteral("  estim_date         = ") + quoted(e.date);
    sql += QStringLiteral(", estim_effectdate   = ") + quoted(e.effectDate);
    sql += QStringLiteral(", estim_supply       = ") + sums.supply.SqlText();
    sql += QStringLiteral(", estim_tax          = ") + sums.tax.SqlText();
    sql += QStringLiteral(", estim_total        = ") + sums.total.SqlText();
    // Ten notes, estim_bigo0 to estim_bigo9, each written even when empty.
    for (int line = 0; line <= 9; ++line)
        sql += QStringLiteral(", estim_bigo%1        = ").arg(line) + quoted(e.bigo[size_t(line)]);
    sql += QStringLiteral(", estim_vat = ") + QString::number(int(e.vat));
    sql += QStringLiteral(", estim_editemp      = ") + quoted(userId);
    sql += QStringLiteral(", estim_editdate     = ") + quoted(now);
    for (const PartyColumn &c : kPartyColumns)
        sql += QStringLiteral(", ") + padded(c.column) + QStringLiteral("= ") + quoted(e.*c.member);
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
    // Gives the code of the row with this serial; the store uses it to learn whether a new
    // estimate's insert arrived after a lost reply.
    return QStringLiteral(" SELECT  estim_code FROM  estimate_master WHERE 1=1 AND estim_serial = ") + quoted(serial);
}

// ---- estimate_detail ---------------------------------------------------

QString DetailUpdateSql(const EstimateLine &l, const QString &userId, const QString &now)
{
    // The row is chosen by estid_code alone; the sort number is written as a bare integer and
    // amounts through Amount::SqlText.
    return QStringLiteral(" UPDATE  estimate_detail SET  estid_sort_num =  ") + QString::number(l.sortNum)
        + QStringLiteral(", estid_name     = ") + quoted(l.name) + QStringLiteral(", estid_stand    = ")
        + quoted(l.stand) + QStringLiteral(", estid_count    =  ") + l.count.SqlText()
        + QStringLiteral(", estid_price    =  ") + l.price.SqlText() + QStringLiteral(", estid_supply   =  ")
        + l.supply.SqlText() + QStringLiteral(", estid_tax      =  ") + l.tax.SqlText()
        + QStringLiteral(", estid_discount =  ") + l.discount.SqlText() + QStringLiteral(", estid_total    =  ")
        + l.total.SqlText() + QStringLiteral(", estid_bigo     = ") + quoted(l.bigo)
        + QStringLiteral(", estid_editemp  = ") + quoted(userId) + QStringLiteral(", estid_editdate = ") + quoted(now)
        + QStringLiteral(" WHERE 1=1 AND estid_code = ") + QString::number(l.code);
}

QString DetailInsertSql(long code, const EstimateLine &l, const QString &userId, const QString &now)
{
    // code is the master row's estim_code; for a new estimate the store passes the insert id it
    // has just received.
    return QStringLiteral(" INSERT INTO  estimate_detail (  estim_code, estid_sort_num, estid_name, estid_stand, "
                          "estid_count, estid_price, estid_supply, estid_tax, estid_discount, estid_total, estid_bigo, "
                          "estid_insemp, estid_insdate, estid_editemp, estid_editdate ) VALUES (   ")
        + QString::number(code) + QStringLiteral(",  ") + QString::number(l.sortNum) + nextText(l.name)
        + nextText(l.stand) + QStringLiteral(",  ") + l.count.SqlText() + QStringLiteral(",  ") + l.price.SqlText()
        + QStringLiteral(",  ") + l.supply.SqlText() + QStringLiteral(",  ") + l.tax.SqlText() + QStringLiteral(",  ")
        + l.discount.SqlText() + QStringLiteral(",  ") + l.total.SqlText() + nextText(l.bigo) + nextText(userId)
        + nextText(now) + nextText(userId) + nextText(now) + QStringLiteral(" )");
}

QString DetailDeleteSql(long detailCode, const QString &userId)
{
    // The subquery limits the delete to items of estimates written by this user; for any other
    // item no row is removed, and the save treats that as a failure.
    return QStringLiteral("DELETE FROM estimate_detail WHERE estid_code = ") + QString::number(detailCode)
        + QStringLiteral(" AND estim_code IN (SELECT estim_code FROM estimate_master WHERE estim_insemp = ")
        + quoted(userId) + QStringLiteral(")");
}

QString DetailExistsSql(long detailCode, long code)
{
    // Counts 1 when the item exists under that estimate and 0 otherwise; the store uses it to
    // check whether an insert or a delete arrived.
    return QStringLiteral(" SELECT  COUNT(*) FROM  estimate_detail WHERE 1=1 AND estid_code = ")
        + QString::number(detailCode) + QStringLiteral(" AND estim_code = ") + QString::number(code);
}

QString LoadDetailsSql(long code)
{
    // Ordered by sort number for display, whereas DetailCodesSql orders by code.
    return QStringLiteral(" SELECT  * FROM  estimate_detail WHERE 1=1 AND estim_code = ") + QString::number(code)
        + QStringLiteral(" ORDER BY  estid_sort_num");
}

QString DetailCodesSql(long code)
{
    return QStringLiteral(" SELECT  estid_code FROM  estimate_detail WHERE 1=1 AND estim_code = ")
        + QString::number(code) + QStringLiteral(" ORDER BY  estid_code");
}

// ---- options -----------------------------------------------------------

QString OptionsSql()
{
    return QStringLiteral(" SELECT  * FROM  options");
}

// ---- recipients of earlier estimates (the client lookup) ---------------

QString ClientSearchSql(const QString &text)
{
    // Escaped once and used in all six LIKE conditions. Grouping on the six columns returns each
    // distinct recipient combination once, however many estimates repeat it.
    const QString t = EscapeLike(text);
    return QStringLiteral(" SELECT  estim_r_printname, estim_r_name, estim_r_tel, estim_r_fax, estim_r_username, "
                          "estim_r_userhp FROM  estimate_master WHERE 1=1 AND ( estim_r_printname   LIKE '%")
        + t + QStringLiteral("%' OR estim_r_name        LIKE '%") + t + QStringLiteral("%' OR estim_r_tel         LIKE '%")
        + t + QStringLiteral("%' OR estim_r_fax         LIKE '%") + t + QStringLiteral("%' OR estim_r_username    LIKE '%")
        + t + QStringLiteral("%' OR estim_r_userhp      LIKE '%") + t
        + QStringLiteral("%' ) GROUP BY  estim_r_printname, estim_r_tel, estim_r_fax, estim_r_name, estim_r_username, "
                         "estim_r_userhp ORDER BY  estim_r_printname, estim_r_tel, estim_r_fax, estim_r_name, "
                         "estim_r_username, estim_r_userhp");
}
