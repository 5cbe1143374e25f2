// The print service and its windows: what a caller's arguments and the
// window's remembered settings make of the grid, the preview's paging, zoom
// and page-group column, the print dialog, page setup and the header/footer
// editor.

#include "gridfixture.h"
#include "printfixture.h"

#include "app/settings.h"
#include "grid/cfppreview.h"
#include "grid/frmspprint_headerfooter.h"
#include "grid/frmspprint_pagesetup.h"
#include "grid/frmspprint_preview.h"
#include "grid/frmspprint_printdlg.h"
#include "grid/modspreadprint.h"
#include "grid/spreadpreviewview.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace printtest;

namespace {

// Settings for the tests live under the application name set in SetUp plus "_PritSetUp", as the
// test without an application name shows; kKey is the window's own section.
const QString kApp = QStringLiteral("OrvinEstimate_PritSetUp");
const QString kKey = QStringLiteral("FrmTest");

// The list window's arguments.
SpreadPrintArgs ListArgs()
{
    // Margins are in inches and reach the grid in twips (inches times 1440): 0.3 gives 432, 0.2
    // gives 288 and 0.5 gives 720.
    SpreadPrintArgs a;
    a.sRegKey = kKey;
    a.sTitle = QStringLiteral("사내견적서 Ver.1.0.0 (HOST: db) [김영업]");
    a.sHeadLeft = QStringLiteral("OrvinSoft");
    a.printOT = 1;
    a.fLeft = 0.3, a.fRight = 0.2, a.fTop = 0.5, a.fBottom = 0.5;
    a.bPrintFoot = false;
    // A scaling method of 1 only allows fit-to-page; the fit option stays off until the window has
    // it stored under CheckBox_7.
    a.iPrintScalingMethod = 1;
    a.bSkipPreview = false;
    a.sTitleFont = 16;
    a.bPageView = a.bPageFootView = true;
    return a;
}

class PrintWindows : public testing::Test
{
protected:
    // The fixed clock makes the print date in composed footers the same on every run, and the list
    // is designed with 200 rows before each test.
    void SetUp() override
    {
        UseProgramFonts();
        ReleaseFpPreview();
        FpPreview()->SetAppName(QStringLiteral("OrvinEstimate"));
        FpPreview()->SetClock([] { return QDate(2024, 5, 2); });
        DesignList(window.spList, 200, true);
    }
    // Hooks are static, so each one is cleared here; otherwise a chooser or dialog runner set by
    // one test would answer the next test's dialogs.
    void TearDown() override
    {
        FrmSPPrint_Preview::SetDialogRunner(nullptr);
        FrmSPPrint_HeaderFooter::SetFontChooser(nullptr);
        SetPrinterChooserHook(nullptr);
        ReleaseFpPreview();
    }
    // SpreadPreview with the preview answered by check, then closed.
    bool Preview(const SpreadPrintArgs &args, const std::function<void(FrmSPPrint_Preview *)> &check = {})
    {
        // SpreadPreview runs the preview modally, so the check is queued with a zero timer and
        // runs once the preview's event loop is up; closing it returns control to SpreadPreview.
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *p = qobject_cast<FrmSPPrint_Preview *>(QApplication::activeModalWidget());
            // An ASSERT inside the lambda returns from the lambda only, so the test still reaches
            // the EXPECT on seen below.
            ASSERT_TRUE(p);
            seen = true;
            if (check)
                check(p);
            p->BtnClose_Click();
        });
        // The result tells whether anything was printed; a preview closed with BtnClose_Click
        // reports false.
        const bool printed = FpPreview()->SpreadPreview(grid(), args);
        EXPECT_TRUE(seen);
        return printed;
    }
    // The print service prepared for the grid as SpreadPreview does it.
    void Prepare(const SpreadPrintArgs &args = ListArgs())
    {
        // Fills the shared print state and the grid's scaling method in the same order
        // SpreadPreview does, so the dialogs can be built without opening a preview; the date
        // string stands in for the clock's date.
        PrintState().grid = grid();
        PrintState().scalingAllowed = args.iPrintScalingMethod;
        PrintState().regKey = args.sRegKey;
        grid()->PrintSettings().scalingMethod = args.iPrintScalingMethod;
        SetupSpreadPrint(args, QStringLiteral("2024-05-02"));
    }
    QString Stored(const QString &key) { return GetSetting(kApp, kKey, key, QStringLiteral("<none>")); }
    SpreadGrid *grid() { return window.spList; }

    testenv::Home home;
    testenv::Messages messages;
    TestWindow window;
};

TEST_F(PrintWindows, CallersDefaultsUntilTheWindowRemembersOthers)
{
    // The first preview is closed without printing, so it reports false, and the caller's margins
    // come through unchanged: 0.3 inch gives 432 twips.
    EXPECT_FALSE(Preview(ListArgs()));
    const SpreadPrintSettings &ps = grid()->PrintSettings();
    EXPECT_EQ((std::vector<int>{ps.marginLeft, ps.marginRight, ps.marginTop, ps.marginBottom}),
              (std::vector<int>{432, 288, 720, 720}));
    EXPECT_EQ(ps.orientation, 1);
    EXPECT_EQ(ps.header, SpreadHeaderText(ListArgs().sTitle, QStringLiteral("OrvinSoft"), QString(), 16));
    EXPECT_EQ(ps.footer, QString()); // the list asks for no footer
    EXPECT_EQ(ps.scalingMethod, 0);  // fitting is offered, and off until chosen
    EXPECT_TRUE(ps.colHeaders && ps.rowHeaders && ps.gridLines && ps.border && ps.color && ps.shadows);
    EXPECT_TRUE(messages.seen.empty());

    // A stored top margin of "1" inch becomes 1440 twips, orientation 2 is landscape, CheckBox_2
    // turns grid lines off, CheckBox_7 turns fitting on and CheckBox_8 turns the footer off.
    SaveSetting(kApp, kKey, QStringLiteral("PrintMarginTop"), QStringLiteral("1"));
    SaveSetting(kApp, kKey, QStringLiteral("PrintOrientation"), QStringLiteral("2"));
    SaveSetting(kApp, kKey, QStringLiteral("CheckBox_2"), QStringLiteral("0"));
    SaveSetting(kApp, kKey, QStringLiteral("CheckBox_7"), QStringLiteral("1"));
    SaveSetting(kApp, kKey, QStringLiteral("CheckBox_8"), QStringLiteral("0"));
    SpreadPrintArgs withFooter = ListArgs();
    withFooter.bPrintFoot = true;
    Preview(withFooter, [](FrmSPPrint_Preview *p) {
        EXPECT_TRUE(p->fpSpreadPreview->Layout().Landscape());
        // With fitting on, the preview's layout uses the fixed fit margin instead of the stored
        // one.
        EXPECT_DOUBLE_EQ(p->fpSpreadPreview->Layout().MarginLeft(), kFitMarginPoints);
    });
    EXPECT_EQ(ps.marginTop, 1440);
    EXPECT_EQ(ps.orientation, 2);
    EXPECT_FALSE(ps.gridLines);
    EXPECT_EQ(ps.scalingMethod, 1);
    // Option 8 off: no footer on the grid, but the composed one is kept for
    // switching it back on.
    EXPECT_EQ(ps.footer, QString());
    EXPECT_TRUE(PrintState().footerText.endsWith(QStringLiteral("/n/f3/lPage: /p///pc/f5/c출력일:") +
                                                 FpPreview()->PrintDate()));
}

TEST_F(PrintWindows, WithoutApplicationNameTheSettingsLiveUnderPritSetUpAlone)
{
    // Dropping the preview object drops the application name SetUp gave it, so settings are read
    // under "_PritSetUp" with nothing in front.
    ReleaseFpPreview();
    SaveSetting(QStringLiteral("_PritSetUp"), kKey, QStringLiteral("PrintMarginLeft"), QStringLiteral("1.25"));
    Preview(ListArgs());
    // The missing program name is reported once, yet the stored margin is still used: 1.25 inches
    // times 1440 gives 1800 twips.
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, QStringLiteral("사용 프로그램이 설정되지 않았습니다."));
    EXPECT_EQ(grid()->PrintSettings().marginLeft, 1800);
}

TEST_F(PrintWindows, FitToPageIsNeitherOfferedNorReadWithoutScaling)
{
    // Stored before Prepare and deleted after it, so the first check shows that a scaling method
    // of 0 ignores the stored fit option.
    SaveSetting(kApp, kKey, QStringLiteral("CheckBox_7"), QStringLiteral("1"));
    SpreadPrintArgs args = ListArgs();
    args.iPrintScalingMethod = 0;
    Prepare(args);
    EXPECT_EQ(grid()->PrintSettings().scalingMethod, 0);
    DeleteSetting(kApp, kKey, QStringLiteral("CheckBox_7"));
    FrmSPPrint_PrintDlg dlg(1);
    dlg.show();
    // With scaling not allowed the fit box is unchecked and disabled, so clicking it below stores
    // nothing, while clicking the enabled box 0 stores its new state "0".
    EXPECT_FALSE(dlg.Check1[7]->isChecked());
    EXPECT_FALSE(dlg.Check1[7]->isEnabled());
    for (int i : {0, 7})
        dlg.Check1[size_t(i)]->click();
    EXPECT_EQ(Stored(QStringLiteral("CheckBox_0")), QStringLiteral("0"));
    EXPECT_EQ(Stored(QStringLiteral("CheckBox_7")), QStringLiteral("<none>"));
}

// With no orientation stored for the window the layout takes the one that
// keeps more of the columns together: the list's amounts then print beside
// its names instead of on a page of their own. A stored one always holds.
TEST_F(PrintWindows, WithoutAStoredOrientationTheColumnsChooseIt)
{
    Prepare();
    const SpreadPrintSettings &ps = grid()->PrintSettings();
    // orientationFits is set only while no orientation is stored for the window.
    EXPECT_TRUE(ps.orientationFits);
    SpreadPageLayout l = SpreadPageLayout::Compute(*grid());
    EXPECT_TRUE(l.Landscape());
    const std::vector<int> first = l.ColsOnPage(0);
    for (int money : {11, 12, 14})
        EXPECT_NE(std::find(first.begin(), first.end(), money), first.end()) << money;

    // A grid whose columns fit portrait stays so.
    for (int c = 9; c <= 17; ++c)
        SetColHidden(grid(), c, true);
    EXPECT_FALSE(SpreadPageLayout::Compute(*grid()).Landscape());
    EXPECT_EQ(SpreadPageLayout::Compute(*grid()).ColBandCount(), 1);
    // Shows 9 to 17 again except 13, which is left hidden.
    for (int c = 9; c <= 17; ++c)
        SetColHidden(grid(), c, c == 13);

    SaveSetting(kApp, kKey, QStringLiteral("PrintOrientation"), QStringLiteral("1"));
    Prepare();
    // A stored portrait orientation overrides the column fit, so the same columns now need two
    // bands across.
    EXPECT_FALSE(ps.orientationFits);
    l = SpreadPageLayout::Compute(*grid());
    EXPECT_FALSE(l.Landscape());
    EXPECT_EQ(l.ColBandCount(), 2);
}

TEST_F(PrintWindows, PreviewPagesThroughTheGrid)
{
    // Portrait as stored for the window: with nothing stored the list's
    // layout would turn onto landscape.
    SaveSetting(kApp, kKey, QStringLiteral("PrintOrientation"), QStringLiteral("1"));
    Prepare();
    {
        // One page (fitted to its width): nothing to page to.
        grid()->SetMaxRows(10);
        ApplyPrintOption(grid(), OptFitToPage, true);
        FrmSPPrint_Preview p;
        p.show();
        EXPECT_FALSE(p.btnNext->isEnabled());
        EXPECT_FALSE(p.btnPrevious->isEnabled());
        EXPECT_EQ(p.lblPageCount->text(), QStringLiteral("Page 1 of 1"));
        ApplyPrintOption(grid(), OptFitToPage, false);
    }
    grid()->SetMaxRows(200);
    FrmSPPrint_Preview p;
    p.show();
    const int pages = p.fpSpreadPreview->PageCount();
    // With 200 rows in portrait the grid splits into 5 row bands and 2 column bands, giving 10
    // pages.
    ASSERT_EQ(pages, 10); // 5 bands of rows x 2 of columns
    EXPECT_TRUE(p.btnNext->isEnabled());
    EXPECT_FALSE(p.btnPrevious->isEnabled());
    p.btnNext->click();
    EXPECT_EQ(p.lblPageCount->text(), QStringLiteral("Page 2 of 10"));
    EXPECT_TRUE(p.btnPrevious->isEnabled());
    p.btnPrevious->click();
    EXPECT_FALSE(p.btnPrevious->isEnabled());

    // Six pages at once: Next moves by six and stops at the last screenful.
    ASSERT_TRUE(ApplyPreviewZoom(13));
    EXPECT_EQ(p.fpSpreadPreview->PagesShown(), 6);
    EXPECT_EQ(p.fpSpreadPreview->PagesAcross(), 3);
    p.btnNext->click();
    EXPECT_EQ(p.fpSpreadPreview->CurrentPage(), 7);
    EXPECT_FALSE(p.btnNext->isEnabled());
    // Zoom type 14 is refused with false and the preview keeps type 13.
    EXPECT_FALSE(ApplyPreviewZoom(14));
    EXPECT_EQ(p.fpSpreadPreview->ZoomType(), 13);

    // The zoom button switches to one page at actual size and back.
    p.btnZoom->click();
    EXPECT_EQ(p.fpSpreadPreview->PagesShown(), 1);
    // Actual size means one point maps to the screen's logical DPI divided by 72 pixels.
    EXPECT_DOUBLE_EQ(p.fpSpreadPreview->PointPixels(), p.fpSpreadPreview->logicalDpiX() / 72.0);
    p.btnZoom->click();
    EXPECT_EQ(p.fpSpreadPreview->PagesShown(), 6);
}

TEST_F(PrintWindows, RememberedZoomOutsideTheListChangesNothing)
{
    // 99 is outside the zoom list, so the preview falls back to type 8; a stored 12 is used and
    // shows four pages.
    SaveSetting(kApp, kKey, QStringLiteral("PrintZoomType"), QStringLiteral("99"));
    Preview(ListArgs(), [](FrmSPPrint_Preview *p) { EXPECT_EQ(p->fpSpreadPreview->ZoomType(), 8); });
    SaveSetting(kApp, kKey, QStringLiteral("PrintZoomType"), QStringLiteral("12"));
    Preview(ListArgs(), [](FrmSPPrint_Preview *p) {
        EXPECT_EQ(p->fpSpreadPreview->ZoomType(), 12);
        EXPECT_EQ(p->fpSpreadPreview->PagesShown(), 4);
    });
}

// A merged first column gets a hidden page-group column once, however often
// the preview is activated; closing takes it away and gives the column its
// merge mode back.
TEST_F(PrintWindows, PageGroupColumnCutsMergedAreasAtPageBreaks)
{
    // Column 1 is made a merged column holding "A" for rows 1 to 70 and "B" after, so one merged
    // area crosses a page break.
    grid()->SetCol(1);
    grid()->SetColMerge(1);
    for (int r = 1; r <= 200; ++r)
        grid()->SetText(1, r, r <= 70 ? QStringLiteral("A") : QStringLiteral("B"));
    Prepare();
    {
        FrmSPPrint_Preview p;
        // Activated twice on purpose: the group column must be inserted only once, which the count
        // of 18 columns (17 plus one) checks.
        p.Form_Activate();
        p.Form_Activate();
        ASSERT_EQ(grid()->MaxCols(), 18);
        grid()->SetCol(1);
        EXPECT_EQ(grid()->ColID(), QStringLiteral("MERGE_COL"));
        EXPECT_TRUE(grid()->ColHidden());
        EXPECT_EQ(grid()->ColMerge(), 1);
        grid()->SetCol(2);
        EXPECT_EQ(grid()->ColMerge(), 2);
        EXPECT_EQ(grid()->GetText(2, 5), QStringLiteral("A")); // the old first column moved
        EXPECT_EQ(grid()->GridColor(), 4605510);
        // The group column reads "0" on rows before the second page break and "1" from it on, so
        // column 2's merge stops at the break instead of running across it.
        const int second = p.fpSpreadPreview->Layout().PageBreakRows()[1];
        EXPECT_EQ(grid()->GetText(1, second - 1), QStringLiteral("0"));
        EXPECT_EQ(grid()->GetText(1, second), QStringLiteral("1"));
        EXPECT_TRUE(grid()->Model()->MergesWith(2, second - 2, second - 1));
        EXPECT_FALSE(grid()->Model()->MergesWith(2, second - 1, second));
        p.BtnClose_Click();
    }
    // Closing removes the group column, restores column 1's merge mode and id, leaves the grid's
    // data and widths as designed, keeps column 2 hidden and gives back the grid color.
    EXPECT_EQ(grid()->MaxCols(), 17);
    grid()->SetCol(1);
    EXPECT_EQ(grid()->ColMerge(), 1);
    EXPECT_EQ(grid()->ColID(), QString());
    EXPECT_EQ(grid()->GetText(1, 5), QStringLiteral("A"));
    EXPECT_EQ(grid()->GetText(3, 5), QStringLiteral("2024-05010005"));
    EXPECT_DOUBLE_EQ(grid()->ColWidth(3), 15);
    grid()->SetCol(2);
    EXPECT_TRUE(grid()->ColHidden());
    EXPECT_EQ(grid()->GridColor(), 12632256);
}

TEST_F(PrintWindows, PrintDialogRemembersOptionsRangeBoxesAndCopies)
{
    Prepare();
    FrmSPPrint_PrintDlg dlg(3);
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // Every option starts checked except 7, fit to page, which stays off until chosen.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(dlg.Check1[size_t(i)]->isChecked(), i != 7) << i;
    EXPECT_EQ(Stored(QStringLiteral("CheckBox_0")), QStringLiteral("<none>")); // loading stores nothing
    EXPECT_EQ(dlg.txtCopies->text(), QStringLiteral("1"));

    // Each click stores the option at once and applies it to the grid; unchecking 2 stores "0" and
    // turns grid lines off.
    dlg.Check1[2]->click();
    EXPECT_EQ(Stored(QStringLiteral("CheckBox_2")), QStringLiteral("0"));
    EXPECT_FALSE(grid()->PrintSettings().gridLines);
    dlg.Check1[7]->click();
    EXPECT_EQ(grid()->PrintSettings().scalingMethod, 1);
    EXPECT_EQ(Stored(QStringLiteral("CheckBox_7")), QStringLiteral("1"));
    // Option 4 is stored like the others, but the grid's useDataMax setting is not changed by it.
    dlg.Check1[4]->click(); // remembered, never applied
    EXPECT_FALSE(grid()->PrintSettings().useDataMax);

    // The range boxes are enabled only while the range choice 3 is selected, which also moves
    // focus to the first box.
    EXPECT_FALSE(dlg.Text1[0]->isEnabled());
    dlg.Option1[3]->click();
    EXPECT_TRUE(dlg.Text1[0]->isEnabled() && dlg.Text1[1]->isEnabled());
    EXPECT_TRUE(dlg.Text1[0]->hasFocus());
    dlg.Text1[1]->clear();
    // A non-numeric entry in a range box is replaced by "1".
    QTest::keyClicks(dlg.Text1[1], QStringLiteral("x"));
    EXPECT_EQ(dlg.Text1[1]->text(), QStringLiteral("1"));
    dlg.Option1[0]->click();
    EXPECT_FALSE(dlg.Text1[0]->isEnabled());

    dlg.txtCopies->clear();
    // The copy count is stored on every edit; appending a letter resets the box to "1" and stores
    // that.
    QTest::keyClicks(dlg.txtCopies, QStringLiteral("3"));
    EXPECT_EQ(Stored(QStringLiteral("인쇄시여러장인쇄")), QStringLiteral("3"));
    QTest::keyClicks(dlg.txtCopies, QStringLiteral("a"));
    EXPECT_EQ(dlg.txtCopies->text(), QStringLiteral("1"));
    EXPECT_EQ(Stored(QStringLiteral("인쇄시여러장인쇄")), QStringLiteral("1"));
    // A new dialog reads the stored options back, so the changes above survive the first dialog.
    FrmSPPrint_PrintDlg again(1);
    EXPECT_FALSE(again.Check1[2]->isChecked());
    EXPECT_TRUE(again.Check1[7]->isChecked());
}

// The printer chosen under "프린터 설정" holds for this computer (with the
// per-computer printer) or for this preview's jobs; it never becomes the
// system's default printer.
TEST_F(PrintWindows, PrinterChoiceIsRememberedNotMadeTheDefault)
{
    Prepare();
    const QString systemDefault = QPrinterInfo::defaultPrinterName();
    QStringList preselected;
    SetPrinterChooserHook([&](const QString &pre) {
        preselected << pre;
        return QStringLiteral("Other");
    });
    FrmSPPrint_PrintDlg dlg(1);
    // Without the per-computer printer setting the choice only sets the job printer in the shared
    // print state and stores nothing under Config.
    dlg.cmdPrinter->click();
    EXPECT_EQ(PrintState().jobPrinter, QStringLiteral("Other"));
    EXPECT_EQ(GetSetting(kApp, QStringLiteral("Config"), QStringLiteral("PC별프린터기기"), QStringLiteral("<none>")),
              QStringLiteral("<none>"));

    // The per-computer switch is read under the application name alone, while the remembered
    // printer lives under kApp; with both set the chooser is preselected with the remembered
    // printer and the new choice is stored.
    SaveSetting(QStringLiteral("OrvinEstimate"), QStringLiteral("Config"), QStringLiteral("PC별프린터사용"),
                QStringLiteral("1"));
    SaveSetting(kApp, QStringLiteral("Config"), QStringLiteral("PC별프린터기기"), QStringLiteral("Remembered"));
    dlg.cmdPrinter->click();
    EXPECT_EQ(preselected.last(), QStringLiteral("Remembered"));
    EXPECT_EQ(GetSetting(kApp, QStringLiteral("Config"), QStringLiteral("PC별프린터기기")), QStringLiteral("Other"));
    EXPECT_EQ(QPrinterInfo::defaultPrinterName(), systemDefault);

    // An empty name from the chooser counts as cancelled and leaves the remembered printer as it
    // was.
    SetPrinterChooserHook([](const QString &) { return QString(); }); // cancelled
    dlg.cmdPrinter->click();
    EXPECT_EQ(GetSetting(kApp, QStringLiteral("Config"), QStringLiteral("PC별프린터기기")), QStringLiteral("Other"));
}

TEST_F(PrintWindows, PrintingWithoutAnyPrinterSaysSoOnce)
{
    // The test needs a machine with no printers, so it is skipped elsewhere.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    Prepare();
    FrmSPPrint_PrintDlg dlg(1);
    dlg.show();
    // Print with no printer shows one message, leaves the dialog open and m_bPrinted false, and
    // the printer label shows the empty state.
    dlg.cmdPrint->click();
    EXPECT_FALSE(dlg.m_bPrinted);
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.seen[0].text.startsWith(QStringLiteral("설치된 프린터가 없습니다.")));
    EXPECT_EQ(dlg.lblPrinter->text(), QStringLiteral("프린터: (없음)"));

    // Printing at once says the same and reports nothing printed.
    SpreadPrintArgs args = ListArgs();
    args.bSkipPreview = true;
    // Skipping the preview goes straight to printing, which gives the same message a second time
    // and returns false.
    EXPECT_FALSE(FpPreview()->SpreadPreview(grid(), args));
    EXPECT_EQ(messages.seen.size(), 2u);
}

TEST_F(PrintWindows, PageSetupGivesTheGridMarginsOrientationAndZoom)
{
    Prepare();
    FrmSPPrint_Preview preview;
    FrmSPPrint_PageSetup dlg;
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // Margins are shown in inches with two decimals, and the orientation and zoom come from the
    // caller's arguments and the window's defaults.
    EXPECT_EQ(dlg.pagemargin[0]->text(), QStringLiteral("0.30"));
    EXPECT_EQ(dlg.pagemargin[3]->text(), QStringLiteral("0.50"));
    EXPECT_TRUE(dlg.porientation[0]->isChecked());
    EXPECT_EQ(dlg.Combo1->count(), 14);
    EXPECT_EQ(dlg.Combo1->currentText(), QStringLiteral("Page Height"));

    dlg.pagemargin[2]->setFocus();
    dlg.pagemargin[2]->selectAll();
    // Typed over the selected text, "05" fills the box, and leaving it pads the blanks with 0 to
    // give "0.50".
    QTest::keyClicks(dlg.pagemargin[2], QStringLiteral("05"));
    dlg.pagemargin[0]->setFocus(); // leaving the box fills its blanks with 0
    EXPECT_EQ(dlg.pagemargin[2]->text(), QStringLiteral("0.50"));
    dlg.porientation[1]->click();
    dlg.Combo1->setCurrentIndex(12);
    // OK stores every margin as a plain number, even unchanged ones such as the right margin's
    // "0.2", and hands the zoom to the open preview.
    dlg.cmdOK->click();
    const SpreadPrintSettings &ps = grid()->PrintSettings();
    EXPECT_EQ(ps.marginTop, 720);
    EXPECT_EQ(ps.marginLeft, 432);
    EXPECT_EQ(ps.orientation, 2);
    EXPECT_EQ(Stored(QStringLiteral("PrintMarginTop")), QStringLiteral("0.5"));
    EXPECT_EQ(Stored(QStringLiteral("PrintMarginRight")), QStringLiteral("0.2"));
    EXPECT_EQ(Stored(QStringLiteral("PrintOrientation")), QStringLiteral("2"));
    EXPECT_EQ(Stored(QStringLiteral("PrintZoomType")), QStringLiteral("12"));
    EXPECT_EQ(preview.fpSpreadPreview->ZoomType(), 12);

    // Fitted to the page, margins and orientation are not the user's.
    grid()->PrintSettings().scalingMethod = 1;
    FrmSPPrint_PageSetup fitted;
    EXPECT_FALSE(fitted.pagemargin[0]->isEnabled());
    EXPECT_FALSE(fitted.porientation[1]->isEnabled());
    fitted.cmdCancel->click();
    EXPECT_EQ(Stored(QStringLiteral("PrintOrientation")), QStringLiteral("2"));
}

class HeaderFooterEditor : public PrintWindows
{
protected:
    // Converts a 1-based column and row into the table's 0-based row and column; odd columns hold
    // the left, centre and right texts of each line and the even column after each holds its font.
    QTableWidgetItem *item(int col, int row) { return dlg->spHeader->item(row - 1, col - 1); }
    void SetUp() override
    {
        PrintWindows::SetUp();
        Prepare();
        dlg = std::make_unique<FrmSPPrint_HeaderFooter>();
    }
    std::unique_ptr<FrmSPPrint_HeaderFooter> dlg;
};

TEST_F(HeaderFooterEditor, ShowsTheHeaderAndSavesWhatWasTyped)
{
    EXPECT_EQ(item(3, 1)->text(), ListArgs().sTitle);
    EXPECT_EQ(item(1, 3)->text(), QStringLiteral("OrvinSoft"));
    EXPECT_EQ(dlg->cmdSave->text(), QStringLiteral("Save Header Text"));
    EXPECT_FALSE(dlg->cmdSave->isEnabled());
    EXPECT_EQ(dlg->spHeader->verticalHeaderItem(8)->text(), QStringLiteral("Line 9"));

    // OK without a change keeps the header exactly as it was.
    const QString before = grid()->PrintSettings().header;
    dlg->cmdOK->click();
    EXPECT_EQ(grid()->PrintSettings().header, before);

    dlg = std::make_unique<FrmSPPrint_HeaderFooter>();
    dlg->SetCellText(5, 3, QStringLiteral("영업부/2팀"));
    EXPECT_TRUE(dlg->cmdSave->isEnabled());
    FrmSPPrint_HeaderFooter::SetFontChooser([](PrintFont &f) {
        f.size = 14;
        f.italic = true;
        return true;
    });
    dlg->ChooseFont(6, 3);
    dlg->cmdSave->click();
    EXPECT_FALSE(dlg->cmdSave->isEnabled());
    const PrintCodeText t = ParsePrintCodes(grid()->PrintSettings().header);
    ASSERT_EQ(t.lines.size(), 3u);
    ASSERT_EQ(t.lines[2].parts[2].size(), 1u);
    EXPECT_EQ(t.lines[2].parts[2][0].text, QStringLiteral("영업부/2팀"));
    EXPECT_EQ(t.lines[2].parts[2][0].font.size, 14);
    EXPECT_TRUE(t.lines[2].parts[2][0].font.italic);
    EXPECT_EQ(t.lines[0].parts[1][0].text, ListArgs().sTitle);

    // The footer is edited the same way.
    dlg->optFooter->click();
    EXPECT_EQ(dlg->cmdSave->text(), QStringLiteral("Save Footer Text"));
    // Only the first line has text, so the footer is a single line with the default font codes
    // ahead of the left text.
    dlg->SetCellText(1, 1, QStringLiteral("비고"));
    dlg->cmdOK->click();
    EXPECT_EQ(grid()->PrintSettings().footer,
              QStringLiteral("/fn\"굴림체\"/fz\"10\"/fb0/fi0/fu0/fk0/l비고/n"));
}

TEST_F(HeaderFooterEditor, RightClickTogglesPageNumbers)
{
    // An empty cell turns into a read-only grey page-number marker without asking, and a second
    // toggle empties and unlocks it again.
    dlg->TogglePageNumber(5, 6);
    EXPECT_EQ(item(5, 6)->text(), QStringLiteral("<Page Number>"));
    EXPECT_FALSE(item(5, 6)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(item(5, 6)->foreground().color(), QColor(128, 128, 128));
    dlg->TogglePageNumber(5, 6);
    EXPECT_EQ(item(5, 6)->text(), QString());
    EXPECT_TRUE(item(5, 6)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(messages.seen.empty());

    // A cell with text asks first.
    messages.answer = MsgAnswer::No;
    dlg->TogglePageNumber(1, 3);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].title, QStringLiteral("Replace Existing Text"));
    EXPECT_EQ(messages.seen[0].kind, MsgKind::Question);
    EXPECT_EQ(item(1, 3)->text(), QStringLiteral("OrvinSoft"));
    messages.answer = MsgAnswer::Yes;
    dlg->TogglePageNumber(1, 3);
    EXPECT_EQ(item(1, 3)->text(), QStringLiteral("<Page Number>"));
    dlg->cmdOK->click();
    EXPECT_TRUE(grid()->PrintSettings().header.contains(QStringLiteral("/l/p/n")));
}

TEST_F(HeaderFooterEditor, ResetClearsTheHeaderAndParseErrorsAreShown)
{
    // Reset asks too: No leaves the header, Yes clears it on the grid and in the table.
    messages.answer = MsgAnswer::No;
    dlg->cmdReset->click();
    EXPECT_FALSE(grid()->PrintSettings().header.isEmpty());
    messages.answer = MsgAnswer::Yes;
    dlg->cmdReset->click();
    ASSERT_EQ(messages.seen.size(), 2u);
    EXPECT_EQ(messages.seen[1].title, QStringLiteral("Clear Text"));
    EXPECT_EQ(grid()->PrintSettings().header, QString());
    EXPECT_EQ(item(3, 1)->text(), QString());

    // The font name is never closed, so parsing reports an error, yet the first line, read before
    // the error, is still shown in the table.
    dlg->GetHeaderDetail(QStringLiteral("/lfirst/n/fn\"never closed"));
    ASSERT_EQ(messages.seen.size(), 3u);
    EXPECT_EQ(messages.seen[2].text, QStringLiteral("Error parsing FONT NAME"));
    EXPECT_EQ(messages.seen[2].title, QStringLiteral("GetHeaderDetail"));
    EXPECT_EQ(item(1, 1)->text(), QStringLiteral("first"));
}

} // namespace
