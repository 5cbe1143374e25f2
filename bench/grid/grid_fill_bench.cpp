// Fills the estimate list's grid with every estimate (50,000 rows x 17
// columns) through SetText with ReDraw off, then paints once; compared in the
// same run with reading the same rows into a RecordSet. Also reports the
// grid's memory against the text's own size and the paint time of every page
// while scrolling from the top to the bottom.
//
// Environment: ORVIN_BENCH_DB_SOCKET (root over the socket), QT_QPA_PLATFORM.
#include "db/cmysql.h"
#include "grid/mduspread.h"
#include "grid/spreadgrid.h"
#include "text/cp949.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// In this order, query column n fills grid column n + 1. There is no limit, and the newest serial
// comes first.
const char *kSql = " SELECT  estim_code, estim_insemp, estim_serial, estim_s_name, estim_date, estim_effectdate,"
                   " estim_r_printname, estim_r_name, estim_r_username, estim_s_username, estim_supply, estim_tax,"
                   " estim_discount, estim_total, estim_vat, estim_state, estim_receipt_datetime FROM  estimate_master"
                   " WHERE 1=1 ORDER BY  estim_serial DESC";

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Takes the VmRSS value, in kB, from /proc/self/status. Returns 0 when the file cannot be opened
// or the line is missing.
long rssKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// The list window's design: house design, number columns, hidden columns.
void design(SpreadGrid *grid)
{
    // In kSql's order, the number columns 11 to 14 are supply, tax, discount and total, each with
    // 2 decimals. The hidden columns 1, 2, 6 and 13 are code, insemp, effectdate and discount.
    grid->SetMaxCols(17);
    CommonSpreadDesign(grid, true, true, true, true, true);
    grid->SetRow(-1);
    for (int c = 11; c <= 14; ++c) {
        grid->SetCol(c);
        grid->SetCellTypeNumber(2, -99999999.99, 99999999.99, true);
    }
    for (int c : {1, 2, 6, 13})
        SetColHidden(grid, c, true);
}

// Setting zero rows before the record count makes each run start by dropping the rows of the
// previous one. Record r and field c go to grid row r + 1 and column c + 1.
void fill(SpreadGrid *grid, const RecordSet &rs)
{
    grid->SetReDraw(false);
    grid->SetMaxRows(0);
    const int rows = int(rs.RecordCount());
    grid->SetMaxRows(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 17; ++c)
            grid->SetText(c + 1, r + 1, rs.Value(r, c));
    grid->SetActiveCell(1, 1);
    grid->SetReDraw(true);
    // repaint paints before returning, so the single paint falls inside the timed span.
    grid->repaint();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9));
    const int runs = 5;

    cMySQL db;
    if (!db.real_connect(QStringLiteral("localhost"), QStringLiteral("root"), QString(),
                         QStringLiteral("vorn_inhouse"), 3306, qEnvironmentVariable("ORVIN_BENCH_DB_SOCKET"), 0, true)) {
        std::fprintf(stderr, "cannot connect to the benchmark server\n");
        return 1;
    }

    // Peer: the same rows read into a RecordSet.
    std::vector<double> reads;
    std::optional<RecordSet> rs;
    for (int i = 0; i < runs; ++i) {
        // Releasing the previous result before timing means only one RecordSet is held at a time;
        // the last one read is kept for the fills.
        rs.reset();
        QElapsedTimer t;
        t.start();
        rs = db.query(QString::fromLatin1(kSql), true);
        reads.push_back(t.nsecsElapsed() / 1e6);
    }
    // Stops with 1 when the last query failed or returned no rows.
    if (!rs || rs->RecordCount() < 1) {
        std::fprintf(stderr, "no rows\n");
        return 1;
    }
    const int rows = int(rs->RecordCount());

    QWidget window;
    window.setObjectName(QStringLiteral("FrmMain_Admin"));
    auto *grid = new SpreadGrid(&window);
    grid->setObjectName(QStringLiteral("spList"));
    grid->setGeometry(0, 0, 1280, 800);
    window.resize(1280, 800);
    design(grid);
    window.show();
    QApplication::processEvents();

    // Measured after the window is shown, so the growth covers only the five fills.
    const long rssBefore = rssKiB();
    std::vector<double> fills;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fill(grid, *rs);
        fills.push_back(t.nsecsElapsed() / 1e6);
    }
    const long rssAfter = rssKiB();

    // The text's own size, as stored in the database (CP949) and in memory (UTF-16).
    size_t cp949 = 0, utf16 = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 17; ++c) {
            cp949 += size_t(ByteLen(rs->Value(r, c)));
            // UTF-16 takes 2 bytes per QChar.
            utf16 += size_t(rs->Value(r, c).size()) * 2;
        }
    const size_t gridBytes = grid->MemoryUsage();

    // Scrolling: every page from the top to the bottom, each painted at once.
    QScrollBar *bar = grid->verticalScrollBar();
    // At least 1, so the loop always advances even when the scroll bar reports a page step of 0.
    const int page = std::max(1, bar->pageStep());
    std::vector<double> frames;
    QElapsedTimer all;
    all.start();
    // One frame per page. For example, a maximum of 1000 and a page of 40 give the values 0, 40,
    // …, 960, which is 25 frames.
    for (int v = 0; v <= bar->maximum(); v += page) {
        QElapsedTimer t;
        t.start();
        bar->setValue(v);
        grid->viewport()->repaint();
        frames.push_back(t.nsecsElapsed() / 1e6);
    }
    const double scrollTotal = all.nsecsElapsed() / 1e6;
    QElapsedTimer jump;
    jump.start();
    // Jumps straight to the last row, timed apart from the page-by-page scroll.
    grid->SetTopRow(rows);
    grid->viewport()->repaint();
    const double jumpMs = jump.nsecsElapsed() / 1e6;
    const double maxFrame = *std::max_element(frames.begin(), frames.end());
    // Zero-based index of the slowest frame, as printed.
    const size_t slowestPage = size_t(std::max_element(frames.begin(), frames.end()) - frames.begin());
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    // Index size × 99 / 100: 25 frames give index 24, the slowest, and 200 frames give index 198.
    const double p99 = sorted[sorted.size() * 99 / 100];
    double sumFrames = 0;
    for (double f : frames)
        sumFrames += f;

    const double ours = median(fills), peer = median(reads);
    std::printf("rows %d x 17 columns, %d runs each (medians)\n", rows, runs);
    std::printf("fill (SetText, ReDraw off, one repaint): %.1f ms   [%s]\n", ours,
                qPrintable([&] { QStringList l; for (double f : fills) l << QString::number(f, 'f', 1); return l.join(' '); }()));
    std::printf("read into RecordSet:                     %.1f ms   [%s]\n", peer,
                qPrintable([&] { QStringList l; for (double f : reads) l << QString::number(f, 'f', 1); return l.join(' '); }()));
    std::printf("grid data %.1f MiB; text %.1f MiB as CP949 (x%.2f), %.1f MiB as UTF-16 (x%.2f); RSS growth over %d fills %.1f MiB\n",
                gridBytes / 1048576.0, cp949 / 1048576.0, double(gridBytes) / cp949, utf16 / 1048576.0,
                double(gridBytes) / utf16, runs, (rssAfter - rssBefore) / 1024.0);
    std::printf("scroll top to bottom: %zu pages of %d rows, %.2f ms per page on average, 99%% within %.2f ms, slowest "
                "%.2f ms (page %zu), all %.0f ms; jump to the last row %.2f ms\n",
                frames.size(), page, sumFrames / frames.size(), p99, maxFrame, slowestPage, scrollTotal, jumpMs);
    // A ratio above 1 means filling the grid took longer than reading the rows.
    std::printf("grid_fill ours=%.1fms peer=%.1fms ratio=%.2f\n", ours, peer, ours / peer);
    return 0;
}
