// A designed estimate-list grid to look at: even-row shading, number columns,
// hidden columns, subtotal rows. With --menu the grid's context menu opens
// over it after a moment (for screenshots).
#include "app/qttranslations.h"
#include "app/globals.h"
#include "grid/mduspread.h"
#include "grid/spreadgrid.h"

#include "app/widgetservices.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InstallWidgetServices();
    LoadQtTranslations(app);
    QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9));
    // --menu anywhere among the arguments schedules the context menu below.
    const bool menu = app.arguments().contains(QStringLiteral("--menu"));

    QWidget window;
    window.setObjectName(QStringLiteral("FrmMain_Admin"));
    window.setWindowTitle(QStringLiteral("견적서 관리"));
    auto *grid = new SpreadGrid(&window);
    grid->setObjectName(QStringLiteral("spList"));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(grid);

    const QStringList headers{"Master Code", "등록직원 ID", "일련번호", "사업장", "견적일시", "유효기간",
                              "수신자상호", "수신자명", "수신처담당", "Orvin담당", "공급가액", "부 가 세",
                              "할인금액", "합    계", "부가세", "결    과", "명세서발행일시"};
    // One width per column, indexed c-1 like the headers; both arrays need 17 entries for the
    // loop.
    const double widths[] = {6, 8, 14, 16, 10, 8, 20, 9, 12, 9, 12, 10, 10, 12, 6, 6, 17};
    grid->SetMaxCols(17);
    CommonSpreadDesign(grid, true, true, true, true, true);
    for (int c = 1; c <= 17; ++c) {
        grid->SetText(c, 0, headers[c - 1]);
        grid->SetColWidth(c, widths[c - 1]);
    }
    // Row -1 stays in force while each number column is picked below, so each SetCellTypeNumber
    // pairs column c with row -1.
    grid->SetCol(-1);
    grid->SetRow(-1);
    for (int c = 11; c <= 14; ++c) {
        grid->SetCol(c);
        grid->SetCellTypeNumber(0, -99999999.99, 99999999.99, true);
    }
    // Columns 1, 2, 6 and 13 are hidden but are still filled below.
    for (int c : {1, 2, 6, 13})
        SetColHidden(grid, c, true);

    const QStringList shops{"한빛정밀", "대성전자산업", "미래로물류", "청솔건축", "동해수산"};
    const QStringList names{"오세훈", "김태균", "정은비", "이도윤"};
    const QStringList staff{"김선영", "이준호", "박민경"};
    const QStringList states{"", "발행", "계약"};
    const int rows = 300;
    // Redraw stays off through the 300-row fill and the coloring, and is turned back on once all
    // cells are set.
    grid->SetReDraw(false);
    grid->SetMaxRows(rows);
    for (int r = 1; r <= rows; ++r) {
        // (r*37)%977+13 lies in 13..989, so amounts run from 13000 to 989000. Row 1 gives 50000,
        // with VAT 5000 and a total of 55000.
        const int amount = 1000 * ((r * 37) % 977 + 13);
        grid->SetText(1, r, QString::number(50000 - r));
        grid->SetText(2, r, QStringLiteral("kimsy"));
        // r%20+1 is padded to four digits: row 1 gives "2026-12130002" and row 19 gives
        // "2026-12130020".
        grid->SetText(3, r, QStringLiteral("2026-1213%1").arg(r % 20 + 1, 4, 10, QLatin1Char('0')));
        grid->SetText(4, r, QStringLiteral("오르빈소프트(주)"));
        // The day, 13 - r/40, counts down every 40 rows: rows 1 to 39 give 13, and row 300 gives
        // 06.
        grid->SetText(5, r, QStringLiteral("2026-12-%1").arg(13 - r / 40, 2, 10, QLatin1Char('0')));
        grid->SetText(6, r, QStringLiteral("30일"));
        grid->SetText(7, r, shops[r % 5] + QStringLiteral(" %1호점").arg(r % 400));
        grid->SetText(8, r, names[r % 4]);
        grid->SetText(9, r, QStringLiteral("구매팀 윤지아"));
        grid->SetText(10, r, staff[r % 3]);
        grid->SetText(11, r, QString::number(amount));
        grid->SetText(12, r, QString::number(amount / 10));
        grid->SetText(13, r, QStringLiteral("0"));
        grid->SetText(14, r, QString::number(amount + amount / 10));
        grid->SetText(15, r, r % 2 ? QStringLiteral("별도") : QStringLiteral("포함"));
        grid->SetText(16, r, states[r % 3]);
        grid->SetText(17, r, r % 4 == 0 ? QStringLiteral("2026-12-13 10:2%1").arg(r % 10) : QString());
        // r%3==2 picks exactly the rows whose column 16 holds states[2].
        if (r % 3 == 2) {
            grid->SetCol(16);
            grid->SetRow(r);
            grid->SetForeColor(255); // "계약" in red
        }
    }
    // The loop left the row on one cell; setting row -1 again makes the colors below pair columns
    // 7, 8 and 14 with row -1.
    grid->SetCol(7);
    grid->SetRow(-1);
    grid->SetForeColor(0xff0000);
    grid->SetCol(8);
    grid->SetForeColor(0x008000);
    grid->SetCol(14);
    // A packed three-byte color, low byte first: 192, 255, 192.
    grid->SetBackColor(192 + 256 * 255 + 65536 * 192);
    grid->SetActiveCell(3, 4);
    grid->SetReDraw(true);

    window.resize(1240, 760);
    window.move(20, 20);
    window.show();
    if (menu) {
        // Using the grid as context drops the timer if the grid goes first. After 800 ms the
        // cursor is placed over the cell at model index (6, 6) and the menu opens there.
        QTimer::singleShot(800, grid, [grid, &window] {
            const QRect cell = grid->visualRect(grid->Model()->index(6, 6));
            QCursor::setPos(grid->viewport()->mapToGlobal(cell.center()));
            ShowSpreadMenu(&window, grid);
        });
    }
    return app.exec();
}
