#pragma once

// Grids to print: the estimate list's design (17 columns, four hidden,
// amounts as number cells), and the tools that read a printed PDF back.

#include "common/testenv.h"
#include "grid/mduspread.h"
#include "grid/spreadgrid.h"

#include <QFont>
#include <QProcess>
#include <QRegularExpression>

namespace printtest {

struct ListColumn
{
    const char *header;
    double width;
};
inline const ListColumn kListColumns[17] = {
    {"Master Code", 8}, {"등록직원 ID", 9}, {"일련번호", 15}, {"사업장", 15},    {"견적일시", 11},
    {"유효기간", 10},    {"수신자상호", 18}, {"수신자명", 9},  {"수신처담당", 13}, {"Orvin담당", 9},
    {"공급가액", 13},    {"부 가 세", 12},   {"할인금액", 12}, {"합    계", 13},   {"부가세", 6},
    {"결    과", 6},     {"명세서발행일시", 18}};

// The list's design with rows empty rows; with fill, every row holds an
// estimate: serial "2024-0501nnnn", recipient "수신상사n", total n * 1000.
inline void DesignList(SpreadGrid *grid, int rows, bool fill)
{
    grid->SetMaxCols(17);
    CommonSpreadDesign(grid, true, true, true, true, true);
    for (int c = 1; c <= 17; ++c) {
        grid->SetText(c, 0, QString::fromUtf8(kListColumns[c - 1].header));
        grid->SetColWidth(c, kListColumns[c - 1].width);
    }
    grid->SetRow(-1);
    for (int c = 11; c <= 14; ++c) {
        grid->SetCol(c);
        grid->SetCellTypeNumber(2, -99999999.99, 99999999.99, true);
    }
    for (int c : {1, 2, 6, 13})
        SetColHidden(grid, c, true);
    grid->SetMaxRows(rows);
    if (!fill)
        return;
    grid->SetReDraw(false);
    for (int r = 1; r <= rows; ++r) {
        grid->SetText(1, r, QString::number(r));
        grid->SetText(3, r, QStringLiteral("2024-0501%1").arg(r, 4, 10, QLatin1Char('0')));
        grid->SetText(4, r, QStringLiteral("오르빈소프트"));
        grid->SetText(5, r, QStringLiteral("2024-05-01"));
        grid->SetText(7, r, QStringLiteral("수신상사%1").arg(r));
        grid->SetText(8, r, QStringLiteral("홍길동"));
        grid->SetText(11, r, QString::number(r * 1000));
        grid->SetText(14, r, QString::number(r * 1100));
        grid->SetText(15, r, QStringLiteral("포함"));
        grid->SetText(16, r, r % 2 ? QStringLiteral("발행") : QStringLiteral("계약"));
    }
    grid->SetReDraw(true);
}

// The fixed-width Korean face the forms name, as the program sets it up.
inline void UseProgramFonts()
{
    QFont::insertSubstitution(QStringLiteral("굴림체"), QStringLiteral("NanumGothicCoding"));
    QFont::insertSubstitution(QStringLiteral("돋움체"), QStringLiteral("NanumGothicCoding"));
}

inline QString RunTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int PdfPages(const QString &pdf)
{
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(RunTool(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of one page (from 1), in reading order line by line, without
// any blank: pdftotext drops the blanks of letter-spaced text and keeps
// others.
inline QString PdfPageText(const QString &pdf, int page)
{
    QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                         QStringLiteral("-f"), QString::number(page),
                                                         QStringLiteral("-l"), QString::number(page), pdf,
                                                         QStringLiteral("-")});
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

} // namespace printtest
