// Exports a ledger grid of 50,000 rows x 8 columns (dates, times, kinds,
// two number columns, Korean company names and memos, row ids) to a workbook
// with its heading row, against Python's xlsxwriter writing the same cells in
// the same run (ratio = ours / peer, medians of a few runs each). Both write
// numbers as numbers with a thousands format and everything else as text.
//
//   grid_export_bench <peer script>       (QT_QPA_PLATFORM=offscreen)
#include "grid/mduspread.h"
#include "grid/modexcel.h"
#include "grid/spreadgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 50000;
constexpr int kCols = 8;
constexpr int kRuns = 5;
constexpr int kPeerRuns = 3;

// Heading texts for row 0, in column order; the grid's columns 1 to 8 take entries 0 to 7.
const char *const kHeaders[kCols] = {"일    자", "시  간", "구  분", "건    수", "금    액", "상    호", "메    모", "IDX"};
// Used both for the grid's columns and, joined with commas, as an argument to the peer script, so
// both workbooks get the same widths.
const double kWidths[kCols] = {11, 7, 7, 9, 12, 22, 28, 7};

// Upper median of a copy. kRuns = 5 picks index 2, and kPeerRuns = 3 picks index 1.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Builds the same 50,000 rows every time. Columns 4 and 5 get the number cell type, dates and
// times come from the row number alone, and the other cells come from the generator below.
void fill(SpreadGrid *grid)
{
    static const char *const companies[] = {"한빛정밀(주)", "대성전자산업", "미래로물류",   "청솔건축사사무소",
                                            "푸른숲어린이집", "동해수산(주)", "세림회계법인", "가온약국"};
    static const char *const memos[] = {"견적서 메일 발송", "월말 정산 충전", "세금계산서 발행 요청", "", "재발송"};
    grid->SetMaxCols(kCols);
    CommonSpreadDesign(grid, true, true, true, true, true);
    for (int c = 1; c <= kCols; ++c) {
        grid->SetText(c, 0, QString::fromUtf8(kHeaders[c - 1]));
        grid->SetColWidth(c, kWidths[c - 1]);
    }
    grid->SetRow(-1);
    for (int c : {4, 5}) {
        grid->SetCol(c);
        grid->SetCellTypeNumber(0, -999999999999.0, 999999999999.0, true);
    }
    grid->SetReDraw(false);
    grid->SetMaxRows(kRows);
    // The fixed seed and the 32-bit wrapping step make every run produce identical cells. next is
    // called once or twice per row depending on topUp, so each draw depends on the draws before
    // it.
    quint32 seed = 20261213;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int r = 1; r <= kRows; ++r) {
        // About a quarter of rows are top-ups with counts 50 to 200 in steps of 50 and an amount
        // of count × 1000. For example, next() % 4 == 2 gives 150 and 150000. The other rows have
        // counts 1 to 30 and an amount of 0.
        const bool topUp = next() % 4 == 0;
        const int count = topUp ? 50 * int(1 + next() % 4) : int(1 + next() % 30);
        // The row number sets month and day: r = 13 gives month 1 + 13 % 12 = 2 and day 1 + 13 %
        // 28 = 14, so "2026-02-14".
        grid->SetText(1, r, QStringLiteral("2026-%1-%2").arg(1 + r % 12, 2, 10, QLatin1Char('0')).arg(1 + r % 28, 2, 10, QLatin1Char('0')));
        grid->SetText(2, r, QStringLiteral("%1:%2").arg(8 + r % 10, 2, 10, QLatin1Char('0')).arg(r % 60, 2, 10, QLatin1Char('0')));
        grid->SetText(3, r, topUp ? QStringLiteral("충전") : QStringLiteral("사용"));
        grid->SetText(4, r, QString::number(count));
        grid->SetText(5, r, QString::number(topUp ? count * 1000 : 0));
        grid->SetText(6, r, QString::fromUtf8(companies[next() % 8]));
        const QString memo = QString::fromUtf8(memos[next() % 5]);
        // An empty memo stays empty; any other memo gets a suffix, for example " #3" for row 1000.
        grid->SetText(7, r, memo.isEmpty() ? memo : memo + QStringLiteral(" #%1").arg(r % 997));
        grid->SetText(8, r, QString::number(r));
    }
    grid->SetReDraw(true);
}

// The grid's cells as the peer reads them: headings, then one line per row.
bool writeCells(const SpreadGrid *grid, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    for (int c = 1; c <= kCols; ++c)
        out << grid->GetText(c, 0) << (c < kCols ? '\t' : '\n');
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            out << grid->GetText(c, r) << (c < kCols ? '\t' : '\n');
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: grid_export_bench <peer script>\n");
        return 2;
    }
    QTemporaryDir dir;
    SpreadGrid grid;
    fill(&grid);

    std::vector<double> ours;
    qint64 ourSize = 0;
    for (int i = 0; i < kRuns; ++i) {
        const QString path = dir.filePath(QStringLiteral("ours%1.xlsx").arg(i));
        QElapsedTimer t;
        t.start();
        // Each run writes a new file. Only the last file's size is reported.
        if (!WriteGridWorkbook(&grid, path, QStringLiteral("Sheet1"), true)) {
            std::fprintf(stderr, "export failed\n");
            return 1;
        }
        ours.push_back(double(t.nsecsElapsed()) / 1e6);
        ourSize = QFileInfo(path).size();
    }

    // Written once, after our timed runs, so writing the cells file is not part of our time.
    const QString cells = dir.filePath(QStringLiteral("cells.tsv"));
    if (!writeCells(&grid, cells))
        return 1;
    QStringList widths;
    for (double w : kWidths)
        widths << QString::number(w);
    std::vector<double> peer;
    qint64 peerSize = 0;
    for (int i = 0; i < kPeerRuns; ++i) {
        const QString path = dir.filePath(QStringLiteral("peer%1.xlsx").arg(i));
        QProcess p;
        // Debian's interpreter, which has python3-xlsxwriter.
        p.start(QStringLiteral("/usr/bin/python3"),
                {QString::fromLocal8Bit(argv[1]), cells, QStringLiteral("3,4"), widths.join(QLatin1Char(',')), path});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            std::fprintf(stderr, "peer failed: %s\n", p.readAllStandardError().constData());
            return 1;
        }
        // The script prints a number of seconds on standard output; it is scaled to milliseconds
        // so it can be compared with ours.
        peer.push_back(p.readAllStandardOutput().trimmed().toDouble() * 1000.0);
        peerSize = QFileInfo(path).size();
    }

    const double o = median(ours), q = median(peer);
    std::printf("export of %d rows x %d columns with headings: ours median %.1f ms of %d runs (%lld bytes),"
                " xlsxwriter (Python) median %.1f ms of %d runs (%lld bytes)\n",
                kRows, kCols, o, kRuns, static_cast<long long>(ourSize), q, kPeerRuns,
                static_cast<long long>(peerSize));
    // A ratio above 1 means our export took longer than the peer's.
    std::printf("grid_export ours=%.1fms peer=%.1fms ratio=%.3f\n", o, q, o / q);
    return 0;
}
