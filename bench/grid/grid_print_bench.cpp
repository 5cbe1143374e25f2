// The estimate list's print preview for 50,000 rows: laying every row out
// on pages and drawing the first preview page, against filling the grid
// with the same rows (the grid_fill measurement) in the same run.
//
// Environment: ORVIN_BENCH_DB_SOCKET (root over the socket), QT_QPA_PLATFORM.
#include "db/cmysql.h"
#include "grid/mduspread.h"
#include "grid/modspreadprint.h"
#include "grid/spreadgrid.h"
#include "grid/spreadpreviewview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The seventeen selected fields fill grid columns 1 to 17 in this order, because fill copies field
// c into column c + 1. For example, estim_supply through estim_total, fields 10 to 13, land in the
// number columns 11 to 14. Rows come with the highest serial first.
const char *kSql = " SELECT  estim_code, estim_insemp, estim_serial, estim_s_name, estim_date, estim_effectdate,"
                   " estim_r_printname, estim_r_name, estim_r_username, estim_s_username, estim_supply, estim_tax,"
                   " estim_discount, estim_total, estim_vat, estim_state, estim_receipt_datetime FROM  estimate_master"
                   " WHERE 1=1 ORDER BY  estim_serial DESC";

// The vector is taken by value, so sorting leaves each caller's list in run order for printing.
// With five runs, index 5 / 2 = 2 picks the third of the five sorted times.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString list(const std::vector<double> &v)
{
    QStringList l;
    for (double x : v)
        l << QString::number(x, 'f', 1);
    return l.join(QLatin1Char(' '));
}

// Headers go in row 0 and widths are set per column, both from the table at index c - 1. After
// that the common look is applied, columns 11 to 14 get two-decimal numbers, and columns 1, 2, 6
// and 13 are hidden.
void design(SpreadGrid *grid)
{
    static const std::pair<const char *, double> columns[17] = {
        {"Master Code", 8}, {"등록직원 ID", 9}, {"일련번호", 15}, {"사업장", 15},    {"견적일시", 11},
        {"유효기간", 10},    {"수신자상호", 18}, {"수신자명", 9},  {"수신처담당", 13}, {"Orvin담당", 9},
        {"공급가액", 13},    {"부 가 세", 12},   {"할인금액", 12}, {"합    계", 13},   {"부가세", 6},
        {"결    과", 6},     {"명세서발행일시", 18}};
    grid->SetMaxCols(17);
    CommonSpreadDesign(grid, true, true, true, true, true);
    for (int c = 1; c <= 17; ++c) {
        grid->SetText(c, 0, QString::fromUtf8(columns[c - 1].first));
        grid->SetColWidth(c, columns[c - 1].second);
    }
    // The row is set to -1 once, and the loop below changes only the column before each
    // number-type call.
    grid->SetRow(-1);
    for (int c = 11; c <= 14; ++c) {
        grid->SetCol(c);
        grid->SetCellTypeNumber(2, -99999999.99, 99999999.99, true);
    }
    for (int c : {1, 2, 6, 13})
        SetColHidden(grid, c, true);
}

// Rows are cut to 0 before the new count is set, so each run writes into an emptied grid rather
// than over the previous run's cells. Redraw stays off for all rows times 17 SetText calls, and
// the closing repaint() draws at once, so the drawing falls inside the timed span.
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
    grid->repaint();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9));
    QFont::insertSubstitution(QStringLiteral("굴림체"), QStringLiteral("NanumGothicCoding"));
    const int runs = 5;

    // The connection uses root with an empty password on port 3306, over the socket named in
    // ORVIN_BENCH_DB_SOCKET. A failure ends the run with exit code 1.
    cMySQL db;
    if (!db.real_connect(QStringLiteral("localhost"), QStringLiteral("root"), QString(),
                         QStringLiteral("vorn_inhouse"), 3306, qEnvironmentVariable("ORVIN_BENCH_DB_SOCKET"), 0, true)) {
        std::fprintf(stderr, "cannot connect to the benchmark server\n");
        return 1;
    }
    const std::optional<RecordSet> rs = db.query(QString::fromLatin1(kSql), true);
    // Both a failed query and an empty result stop the run before anything is timed.
    if (!rs || rs->RecordCount() < 1) {
        std::fprintf(stderr, "no rows\n");
        return 1;
    }

    QWidget window;
    // The window name matches the regKey and sRegKey used for the print settings below.
    window.setObjectName(QStringLiteral("FrmMain_Admin"));
    auto *grid = new SpreadGrid(&window);
    grid->setObjectName(QStringLiteral("spList"));
    grid->setGeometry(0, 0, 1280, 800);
    window.resize(1280, 800);
    design(grid);
    // The window is shown and its events are processed before timing, so the first fill does not
    // pay for the first show.
    window.show();
    QApplication::processEvents();

    // Peer: filling the grid with the rows.
    std::vector<double> fills;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fill(grid, *rs);
        // Nanoseconds divided by 1e6 give milliseconds with a fraction.
        fills.push_back(t.nsecsElapsed() / 1e6);
    }

    // Ours: the list's print settings, then the preview's work when it
    // opens: every row laid out on pages, the first page drawn at the
    // preview's default zoom (page height) in a 1280 x 800 window.
    PrintState().grid = grid;
    // The shared print state gets the grid, the key and the scaling flag before SetupSpreadPrint
    // and before the preview runs.
    PrintState().regKey = QStringLiteral("FrmMain_Admin");
    PrintState().scalingAllowed = 1;
    SpreadPrintArgs args;
    args.sRegKey = QStringLiteral("FrmMain_Admin");
    args.sTitle = QStringLiteral("사내견적서 Ver.1.0.0 (HOST: 127.0.0.1) [김영업]");
    args.sHeadLeft = QStringLiteral("OrvinSoft");
    args.fLeft = 0.3, args.fRight = 0.2, args.fTop = 0.5, args.fBottom = 0.5;
    args.iPrintScalingMethod = 1;
    SetupSpreadPrint(args, QStringLiteral("2024-05-02"));

    // The view is shown and settled before the loop, so its first appearance is not timed.
    SpreadPreviewView view;
    view.resize(1280, 760);
    view.show();
    QApplication::processEvents();
    std::vector<double> previews, layouts;
    int pages = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        // One timer covers both steps. A layout value is read after SetGrid, and the preview value
        // read after the synchronous repaint includes that layout, so each preview time is at
        // least its layout time.
        view.SetGrid(grid, QPageSize(QPageSize::A4));
        layouts.push_back(t.nsecsElapsed() / 1e6);
        view.viewport()->repaint();
        previews.push_back(t.nsecsElapsed() / 1e6);
        // The page count kept is the one from the last run.
        pages = view.PageCount();
    }

    // The ratio divides our median by the peer's, so 300 ms against 150 ms prints 2.00.
    const double ours = median(previews), peer = median(fills);
    std::printf("rows %lld x 17 columns, %d runs each (medians)\n", rs->RecordCount(), runs);
    std::printf("preview: lay out %d pages and draw the first: %.1f ms   [%s]; layout alone %.1f ms\n", pages, ours,
                qPrintable(list(previews)), median(layouts));
    std::printf("fill the grid (SetText, ReDraw off, one repaint): %.1f ms   [%s]\n", peer, qPrintable(list(fills)));
    std::printf("grid_print ours=%.1fms peer=%.1fms ratio=%.2f\n", ours, peer, ours / peer);
    return 0;
}
