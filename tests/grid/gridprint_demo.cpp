// The estimate list's print windows to look at (and for screenshots):
//   gridprint_demo --preview [zoom type]   the preview
//   gridprint_demo --print                 the print dialog over the preview
//   gridprint_demo --setup                 page setup over the preview
//   gridprint_demo --headerfooter          the header/footer editor
// Settings go to $XDG_CONFIG_HOME; run it with a scratch folder there.
#include "grid/cfppreview.h"
#include "grid/frmspprint_headerfooter.h"
#include "grid/frmspprint_pagesetup.h"
#include "grid/frmspprint_preview.h"
#include "grid/frmspprint_printdlg.h"
#include "grid/mduspread.h"
#include "grid/modspreadprint.h"
#include "grid/spreadgrid.h"

#include "app/widgetservices.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InstallWidgetServices();
    QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9.5));
    // Text asking for 굴림체 is drawn with NanumGothicCoding instead.
    QFont::insertSubstitution(QStringLiteral("굴림체"), QStringLiteral("NanumGothicCoding"));
    const QStringList args = app.arguments();

    QWidget window;
    window.setObjectName(QStringLiteral("FrmMain_Admin"));
    window.setWindowTitle(QStringLiteral("사내견적서 Ver.1.0.0 (HOST: 127.0.0.1) [김선영]"));
    auto *grid = new SpreadGrid(&window);
    grid->setObjectName(QStringLiteral("spList"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(grid);

    // Seventeen headers and seventeen widths, both indexed c-1 in the list's column order.
    const char *headers[17] = {"Master Code", "등록직원 ID", "일련번호", "사업장", "견적일시", "유효기간",
                               "수신자상호", "수신자명", "수신처담당", "Orvin담당", "공급가액", "부 가 세",
                               "할인금액", "합    계", "부가세", "결    과", "명세서발행일시"};
    const double widths[17] = {8, 9, 15, 15, 11, 10, 18, 9, 13, 9, 13, 12, 12, 13, 6, 6, 18};
    grid->SetMaxCols(17);
    CommonSpreadDesign(grid, true, true, true, true, true);
    for (int c = 1; c <= 17; ++c) {
        grid->SetText(c, 0, QString::fromUtf8(headers[c - 1]));
        grid->SetColWidth(c, widths[c - 1]);
    }
    // Row -1 stays in force while columns 11 to 14 are picked, so each SetCellTypeNumber pairs
    // column c with row -1.
    grid->SetRow(-1);
    for (int c = 11; c <= 14; ++c) {
        grid->SetCol(c);
        grid->SetCellTypeNumber(2, -99999999.99, 99999999.99, true);
    }
    for (int c : {1, 2, 6, 13})
        SetColHidden(grid, c, true);
    const QStringList shops{"한빛정밀", "대성전자산업", "미래로물류", "청솔건축", "동해수산"};
    const QStringList names{"오세훈", "김태균", "정은비", "이도윤"};
    const QStringList staff{"김선영", "이준호", "박민경"};
    const QStringList states{"", "발행", "계약"};
    const int rows = 300;
    grid->SetReDraw(false);
    grid->SetMaxRows(rows);
    for (int r = 1; r <= rows; ++r) {
        const int amount = 1000 * ((r * 37) % 977 + 13);
        // r%20+1 is padded to four digits, so row 1 gives "2024-12130002". Columns 1, 2, 6 and 13,
        // the hidden ones, are never filled.
        grid->SetText(3, r, QStringLiteral("2024-1213%1").arg(r % 20 + 1, 4, 10, QLatin1Char('0')));
        // Every seventh row names the second site.
        grid->SetText(4, r, r % 7 ? QStringLiteral("오르빈소프트") : QStringLiteral("오르빈테크"));
        grid->SetText(5, r, QStringLiteral("2024-12-%1").arg(13 - r / 40, 2, 10, QLatin1Char('0')));
        grid->SetText(7, r, shops[r % 5] + QStringLiteral(" %1호점").arg(r % 400));
        grid->SetText(8, r, names[r % 4]);
        grid->SetText(9, r, QStringLiteral("구매팀 윤지아"));
        grid->SetText(10, r, staff[r % 3]);
        grid->SetText(11, r, QString::number(amount));
        grid->SetText(12, r, QString::number(amount / 10));
        grid->SetText(14, r, QString::number(amount + amount / 10));
        grid->SetText(15, r, r % 2 ? QStringLiteral("별도") : QStringLiteral("포함"));
        grid->SetText(16, r, states[r % 3]);
        grid->SetText(17, r, r % 4 == 0 ? QStringLiteral("2024-12-13 10:2%1").arg(r % 10) : QString());
        // r%3==2 picks exactly the rows whose column 16 holds states[2].
        if (r % 3 == 2) {
            grid->SetCol(16);
            grid->SetRow(r);
            grid->SetForeColor(255);
        }
    }
    // Row -1 is set again after the loop, so the colors below pair columns 7, 8 and 14 with row
    // -1.
    grid->SetCol(7);
    grid->SetRow(-1);
    grid->SetForeColor(0xff0000);
    grid->SetCol(8);
    grid->SetForeColor(0x008000);
    grid->SetCol(14);
    grid->SetBackColor(192 + 256 * 255 + 65536 * 192);
    grid->SetReDraw(true);
    window.resize(1200, 700);
    window.show();

    // The list window's arguments, with a page footer to show.
    FpPreview()->SetAppName(QStringLiteral("OrvinEstimate"));
    // The print arguments as the list window would pass them; sRegKey matches the window's object
    // name.
    SpreadPrintArgs a;
    a.sRegKey = QStringLiteral("FrmMain_Admin");
    a.sTitle = window.windowTitle();
    a.sHeadLeft = QStringLiteral("OrvinSoft");
    a.fLeft = 0.3, a.fRight = 0.2, a.fTop = 0.5, a.fBottom = 0.5;
    // The page footer is printed only when --footer is given.
    a.bPrintFoot = args.contains(QStringLiteral("--footer"));
    a.iPrintScalingMethod = 1;
    a.sTitleFont = 16;
    // The grid, key and scaling method go into PrintState before SetupSpreadPrint runs with the
    // preview's print date, and before any print window below is created.
    PrintState().grid = grid;
    PrintState().regKey = a.sRegKey;
    PrintState().scalingAllowed = a.iPrintScalingMethod;
    SetupSpreadPrint(a, FpPreview()->PrintDate());
    // indexOf gives -1 without --preview, and the argument after --preview is the zoom type,
    // defaulting to 8. "--preview 3" gives 3, "--preview" as the last argument gives 8, and a
    // non-number gives 0.
    const int zoomIndex = int(args.indexOf(QStringLiteral("--preview")));
    PrintState().zoomType = zoomIndex >= 0 && zoomIndex + 1 < args.size() ? args[zoomIndex + 1].toInt() : 8;

    // The header/footer editor runs alone, and its exec result becomes the exit code.
    if (args.contains(QStringLiteral("--headerfooter"))) {
        FrmSPPrint_HeaderFooter dlg(&window);
        return dlg.exec();
    }
    FrmSPPrint_Preview preview(&window);
    // The preview covers the primary screen's available area.
    preview.setGeometry(QApplication::primaryScreen()->availableGeometry());
    if (args.contains(QStringLiteral("--print"))) {
        // The timer fires once preview.exec is running, so the print dialog opens over the
        // preview. Closing the preview afterwards ends preview.exec and with it the program; the
        // preview as context drops the timer if it closes first.
        QTimer::singleShot(500, &preview, [&preview] {
            FrmSPPrint_PrintDlg dlg(1, &preview);
            dlg.exec();
            preview.close();
        });
    } else if (args.contains(QStringLiteral("--setup"))) {
        // Works like the print dialog branch, with page setup opening over the preview.
        QTimer::singleShot(500, &preview, [&preview] {
            FrmSPPrint_PageSetup dlg(&preview);
            dlg.exec();
            preview.close();
        });
    }
    // Without --print or --setup the preview stays open until closed, and its exec result becomes
    // the exit code.
    return preview.exec();
}
