/*
 * Builds the data that the printing tests print. PrintHome copies the logos and seal into a
 * program folder, and StoredEstimate holds one estimate with every shown field preset. Store
 * writes that estimate's master row and its detail rows over an admin connection and returns the
 * new estim_code. Lines makes the item lines. Each Store first deletes any estimate with the same
 * serial, so storing again replaces it.
 */
#pragma once

// Fixture pieces of the printing tests that use the test server: a program
// folder with the sample site and its pictures, and stored estimates made to
// measure.

#include "estimate/estimatedb.h"

#include <QFile>
#include <vector>

namespace printtest {

// A program folder holding the sample site.ini and its logos and seal.
class PrintHome : public testenv::Home
{
public:
    // Copies each picture from the source tree's config folder into the home folder under the same
    // name.
    PrintHome()
    {
        for (const char *picture : {"logo.png", "logo2.png", "seal.png"})
            QFile::copy(testenv::SourceDir() + QStringLiteral("/config/") + QLatin1String(picture),
                        File(QLatin1String(picture)));
    }
};

// One item line; count defaults to 1 and price to 0, so a line without a price adds nothing to the
// supply.
struct Line
{
    QString name, stand;
    double count = 1, price = 0;
    QString bigo;
};

// A stored estimate with every field the page shows.
struct StoredEstimate
{
    // Every serial starts with "1998-", which the printer tests' teardown deletes by pattern.
    QString serial = QStringLiteral("1998-07150001");
    QString date = QStringLiteral("1998-07-15");
    QString effectdate = QStringLiteral("30일");
    QString printname = QStringLiteral("한빛정밀(주)");
    QString rName = QStringLiteral("박지훈");
    QString rTel = QStringLiteral("031-555-0101");
    QString rHp = QStringLiteral("010-2345-6789");
    QString rFax = QStringLiteral("031-555-0102");
    QString rEmail = QStringLiteral("jihoon@hanbit.example");
    QString sSerial = QStringLiteral("214-86-55021");
    QString sName = QStringLiteral("오르빈소프트(주)");
    QString sCaptain = QStringLiteral("한도현");
    QString sAddr = QStringLiteral("서울특별시 금천구  가산디지털1로 145, 8층");
    QString sUptae = QStringLiteral("서비스");
    QString sJongmok = QStringLiteral("소프트웨어개발");
    QString sTel = QStringLiteral("02-2108-4400");
    QString sUser = QStringLiteral("김선영");
    // Store writes only the first nine notes and fills the remaining columns with empty strings.
    std::vector<QString> bigo = {QStringLiteral("1. 납기: 발주 후 2주"), QStringLiteral("2. 결제: 납품 후 30일")};
    std::vector<Line> lines;

    // The pre-tax sum of count × price; for Lines(2) that is 1 × 1500 + 2 × 2500 = 6500.
    double Supply() const
    {
        double s = 0;
        for (const Line &l : lines)
            s += l.count * l.price;
        return s;
    }
};

// Every text value goes into the SQL as an escaped, single-quoted literal.
inline QString Q(const QString &text)
{
    return QLatin1Char('\'') + EscapeSQL(text) + QLatin1Char('\'');
}

// Stores the estimate (replacing one of the same serial); its estim_code.
inline long Store(cMySQL &admin, const StoredEstimate &e)
{
    estimatetest::Exec(admin, QStringLiteral("DELETE FROM estimate_master WHERE estim_serial = %1").arg(Q(e.serial)));
    const double supply = e.Supply();
    // Tax is a tenth of the supply, rounded; 6500 gives 650 and a total of 7150, each written with
    // two decimals.
    const double tax = std::round(supply / 10);
    QString bigo;
    // Each of the nine notes comes with its own leading comma, so placing this string right after
    // %6 fills estim_bigo0 to estim_bigo8.
    for (int i = 0; i < 9; ++i)
        bigo += QStringLiteral(", ") + Q(i < int(e.bigo.size()) ? e.bigo[size_t(i)] : QString());
    // Each multi-argument arg fills the lowest remaining markers in one pass: %1–%9, then %10–%18,
    // then %19–%21. A "%" inside a value is therefore never taken as a marker.
    estimatetest::Exec(
        admin,
        QStringLiteral("INSERT INTO estimate_master (estim_serial, estim_date, estim_effectdate, estim_supply,"
                       " estim_tax, estim_total, estim_bigo0, estim_bigo1, estim_bigo2, estim_bigo3, estim_bigo4,"
                       " estim_bigo5, estim_bigo6, estim_bigo7, estim_bigo8, estim_state, estim_insemp, estim_editemp,"
                       " estim_r_printname, estim_r_name, estim_r_tel, estim_r_fax, estim_r_userhp, estim_r_email,"
                       " estim_s_serial, estim_s_name, estim_s_captain, estim_s_addr, estim_s_uptae, estim_s_jongmok,"
                       " estim_s_tel, estim_s_username) VALUES (%1, %2, %3, %4, %5, %6%7, '발행', 'kimsy', 'kimsy',"
                       " %8, %9, %10, %11, %12, %13, %14, %15, %16, %17, %18, %19, %20, %21)")
            .arg(Q(e.serial), Q(e.date), Q(e.effectdate), QString::number(supply, 'f', 2), QString::number(tax, 'f', 2),
                 QString::number(supply + tax, 'f', 2), bigo, Q(e.printname), Q(e.rName))
            .arg(Q(e.rTel), Q(e.rFax), Q(e.rHp), Q(e.rEmail), Q(e.sSerial), Q(e.sName), Q(e.sCaptain), Q(e.sAddr),
                 Q(e.sUptae))
            .arg(Q(e.sJongmok), Q(e.sTel), Q(e.sUser)));
    // LAST_INSERT_ID on the same connection yields the master row just inserted.
    const long code = estimatetest::Value(admin, QStringLiteral("SELECT LAST_INSERT_ID()")).toLong();
    int sort = 0;
    // Stored in reverse: the page must follow estid_sort_num, not the key.
    for (auto it = e.lines.rbegin(); it != e.lines.rend(); ++it) {
        const Line &l = *it;
        const int s = 10 * int(e.lines.size() - sort++);
        const double lineSupply = l.count * l.price;
        // Each line's tax is rounded on its own, from that line's supply.
        estimatetest::Exec(
            admin, QStringLiteral("INSERT INTO estimate_detail (estim_code, estid_sort_num, estid_name, estid_stand,"
                                  " estid_count, estid_price, estid_supply, estid_tax, estid_total, estid_bigo,"
                                  " estid_insemp) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, 'kimsy')")
                       .arg(code)
                       .arg(s)
                       .arg(Q(l.name), Q(l.stand), QString::number(l.count, 'f', 2), QString::number(l.price, 'f', 2),
                            QString::number(lineSupply, 'f', 2), QString::number(std::round(lineSupply / 10), 'f', 2),
                            QString::number(lineSupply + std::round(lineSupply / 10), 'f', 2))
                       .arg(Q(l.bigo)));
    }
    return code;
}

// n item lines with distinct names.
inline std::vector<Line> Lines(int n)
{
    // Eleven names; past the eleventh line they repeat.
    static const char *names[] = {"노트북 컴퓨터", "27인치 모니터", "레이저 프린터", "무선 키보드", "광마우스",
                                  "외장 하드디스크", "네트워크 스위치", "무정전 전원장치", "랙 캐비닛",
                                  "설치 및 설정", "사용자 교육"};
    std::vector<Line> lines;
    // Line i has count i + 1, price 1000 × (i + 1) + 500 and stand "규격-(i + 1)". The first line
    // has count 1 and price 1500, and only it carries a note.
    for (int i = 0; i < n; ++i)
        lines.push_back({QString::fromUtf8(names[i % 11]), QStringLiteral("규격-%1").arg(i + 1), double(i + 1),
                         1000.0 * (i + 1) + 500, i == 0 ? QStringLiteral("신제품") : QString()});
    return lines;
}

} // namespace printtest
