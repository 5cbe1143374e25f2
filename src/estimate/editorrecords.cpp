#include "editorrecords.h"

#include "app/siteconfig.h"
#include "db/dbservice.h"
#include "estimate/estimaterecords.h"
#include "grid/gridnumber.h"

#include <cmath>

const std::array<MasterColumn, 15> kPartyColumns = {{
    {"estim_r_printname", 1},
    {"estim_r_name", 2},
    {"estim_r_tel", 4},
    {"estim_r_fax", 3},
    {"estim_r_username", 5},
    {"estim_r_userhp", 6},
    {"estim_r_email", 24},
    {"estim_s_serial", 7},
    {"estim_s_name", 8},
    {"estim_s_captain", 9},
    {"estim_s_addr", 10},
    {"estim_s_uptae", 11},
    {"estim_s_jongmok", 12},
    {"estim_s_tel", 13},
    {"estim_s_username", 14},
}};

const std::array<int, 9> kRemarkFields = {25, 19, 20, 21, 22, 23, 28, 26, 27};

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

namespace {

QString esc(const QString &s)
{
    return EscapeSQL(s);
}

QString remark(const EditorValues &v, int line)
{
    return line == 9 ? v.memo : v.txtData[size_t(kRemarkFields[size_t(line)])];
}

QString padded(const char *column)
{
    return QString::fromLatin1(column).leftJustified(19, QLatin1Char(' '));
}

} // namespace

QString MasterInsertSql(const EditorValues &v, const QString &serial, const QString &sqlUserId, const QString &now)
{
    QString sql = QStringLiteral(
        " INSERT INTO  estimate_master (  estim_serial, estim_date, estim_effectdate, estim_supply, estim_tax, "
        "estim_total, estim_bigo0, estim_bigo1, estim_bigo2, estim_bigo3, estim_bigo4, estim_bigo5, estim_bigo6, "
        "estim_bigo7, estim_bigo8, estim_bigo9, estim_vat, estim_state, estim_insemp, estim_insdate, estim_editemp, "
        "estim_editdate");
    for (const MasterColumn &c : kPartyColumns)
        sql += QStringLiteral(", ") + QLatin1String(c.column);
    sql += QStringLiteral(" ) VALUES (");

    auto text = [&sql](const QString &value) { sql += QStringLiteral(", '") + esc(value) + QLatin1Char('\''); };
    auto number = [&sql](const QString &value) { sql += QStringLiteral(",  ") + SqlNumber(value); };
    sql += QStringLiteral("  '") + esc(serial) + QLatin1Char('\'');
    text(v.date);
    text(v.txtData[15]);
    number(v.txtData[16]);
    number(v.txtData[17]);
    number(v.txtData[18]);
    for (int line = 0; line <= 9; ++line)
        text(remark(v, line));
    number(QString::number(v.vat == 0 ? 0 : 1));
    text(kStateIssued);
    sql += QStringLiteral(", '") + sqlUserId + QLatin1Char('\'');
    text(now);
    sql += QStringLiteral(", '") + sqlUserId + QLatin1Char('\'');
    text(now);
    for (const MasterColumn &c : kPartyColumns)
        text(v.txtData[size_t(c.field)]);
    sql += QStringLiteral(" )");
    return sql;
}

QString MasterUpdateSql(const EditorValues &v, long code, const QString &sqlUserId, const QString &now)
{
    QString sql = QStringLiteral(" UPDATE  estimate_master SET");
    sql += QStringLiteral("  estim_date         = '") + esc(v.date) + QLatin1Char('\'');
    sql += QStringLiteral(", estim_effectdate   = '") + esc(v.txtData[15]) + QLatin1Char('\'');
    sql += QStringLiteral(", estim_supply       = ") + SqlNumber(v.txtData[16]);
    sql += QStringLiteral(", estim_tax          = ") + SqlNumber(v.txtData[17]);
    sql += QStringLiteral(", estim_total        = ") + SqlNumber(v.txtData[18]);
    for (int line = 0; line <= 9; ++line)
        sql += QStringLiteral(", estim_bigo%1        = '").arg(line) + esc(remark(v, line)) + QLatin1Char('\'');
    sql += QStringLiteral(", estim_vat = ") + QString::number(v.vat == 0 ? 0 : 1);
    sql += QStringLiteral(", estim_editemp      = '") + sqlUserId + QLatin1Char('\'');
    sql += QStringLiteral(", estim_editdate     = '") + esc(now) + QLatin1Char('\'');
    for (const MasterColumn &c : kPartyColumns)
        sql += QStringLiteral(", ") + padded(c.column) + QStringLiteral("= '") + esc(v.txtData[size_t(c.field)])
            + QLatin1Char('\'');
    sql += QStringLiteral(" WHERE 1=1 AND estim_code = ") + QString::number(code);
    sql += QStringLiteral(" AND estim_insemp = '") + sqlUserId + QLatin1Char('\'');
    return sql;
}

QString DetailUpdateSql(const ItemLine &l, const QString &sqlUserId, const QString &now)
{
    return QStringLiteral(" UPDATE  estimate_detail SET  estid_sort_num =  ") + SqlNumber(l.sortNum)
        + QStringLiteral(", estid_name     = '") + esc(l.name) + QStringLiteral("', estid_stand    = '") + esc(l.stand)
        + QStringLiteral("', estid_count    =  ") + SqlNumber(l.count) + QStringLiteral(", estid_price    =  ")
        + SqlNumber(l.price) + QStringLiteral(", estid_supply   =  ") + SqlNumber(l.supply)
        + QStringLiteral(", estid_tax      =  ") + SqlNumber(l.tax) + QStringLiteral(", estid_discount =  ")
        + SqlNumber(l.discount) + QStringLiteral(", estid_total    =  ") + SqlNumber(l.total)
        + QStringLiteral(", estid_bigo     = '") + esc(l.bigo) + QStringLiteral("', estid_editemp  = '") + sqlUserId
        + QStringLiteral("', estid_editdate = '") + esc(now) + QStringLiteral("' WHERE 1=1 AND estid_code = ")
        + SqlNumber(l.code);
}

QString DetailInsertSql(long code, const ItemLine &l, const QString &sqlUserId, const QString &now)
{
    return QStringLiteral(" INSERT INTO  estimate_detail (  estim_code, estid_sort_num, estid_name, estid_stand, "
                          "estid_count, estid_price, estid_supply, estid_tax, estid_discount, estid_total, estid_bigo, "
                          "estid_insemp, estid_insdate, estid_editemp, estid_editdate ) VALUES (   ")
        + QString::number(code) + QStringLiteral(",  ") + SqlNumber(l.sortNum) + QStringLiteral(", '") + esc(l.name)
        + QStringLiteral("', '") + esc(l.stand) + QStringLiteral("',  ") + SqlNumber(l.count) + QStringLiteral(",  ")
        + SqlNumber(l.price) + QStringLiteral(",  ") + SqlNumber(l.supply) + QStringLiteral(",  ") + SqlNumber(l.tax)
        + QStringLiteral(",  ") + SqlNumber(l.discount) + QStringLiteral(",  ") + SqlNumber(l.total)
        + QStringLiteral(", '") + esc(l.bigo) + QStringLiteral("', '") + sqlUserId + QStringLiteral("', '") + esc(now)
        + QStringLiteral("', '") + sqlUserId + QStringLiteral("', '") + esc(now) + QStringLiteral("' )");
}

QString DetailDeleteSql(long detailCode, const QString &sqlUserId)
{
    return QStringLiteral("DELETE FROM estimate_detail WHERE estid_code = ") + QString::number(detailCode)
        + QStringLiteral(" AND estim_code IN (SELECT estim_code FROM estimate_master WHERE estim_insemp = '")
        + sqlUserId + QStringLiteral("')");
}

QString OptionsSql()
{
    return QStringLiteral(" SELECT  * FROM  options");
}

QString LoadMasterSql(long code)
{
    return QStringLiteral(" SELECT  * FROM  estimate_master WHERE 1=1 AND estim_code = ") + QString::number(code);
}

QString LoadDetailsSql(long code)
{
    return QStringLiteral(" SELECT  * FROM  estimate_detail WHERE 1=1 AND estim_code = ") + QString::number(code)
        + QStringLiteral(" ORDER BY  estid_sort_num");
}

QString ClientSearchSql(const QString &text)
{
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

std::array<QString, 2> VatFormulas(int vatMode, int line)
{
    const QString gross = QStringLiteral("R%1C4*R%1C5").arg(line);
    if (vatMode == 0)
        return {gross + QLatin1Char('-') + gross + QStringLiteral("/11"), gross + QStringLiteral("/11")};
    return {gross, gross + QStringLiteral("/10")};
}

QString TotalFormula(int line)
{
    return QStringLiteral("R%1C6+R%1C7-R%1C8").arg(line);
}

double RoundAmount(double value)
{
    // Through the shortest decimal text first, so 272.725 (stored in binary
    // as 272.72499...) still rounds up as a person would.
    const double exact = QString::number(value, 'g', 15).toDouble();
    return std::round(exact * 100.0) / 100.0;
}

QString AmountText(double value)
{
    return FormatValue(RoundAmount(value));
}

QString AmountDisplay(double value)
{
    QString plain = AmountText(value);
    const bool negative = plain.startsWith(QLatin1Char('-'));
    if (negative)
        plain.remove(0, 1);
    const qsizetype dot = plain.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? plain : plain.left(dot);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + (dot < 0 ? QString() : plain.mid(dot));
}

int FirstMissingField(const EditorFields &fields)
{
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
    p.tel1 = SiteValue(s, QStringLiteral("Tel1"));
    p.tel2 = SiteValue(s, QStringLiteral("Tel2"));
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
    for (int i = 1; i <= 5; ++i)
        lines << QStringLiteral("%1. ").arg(i) + SiteValue(s, QStringLiteral("Line%1").arg(i));
    return lines.join(QStringLiteral("\r\n"));
}
