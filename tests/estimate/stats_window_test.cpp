// The staff statistics windows: the graph window on its own (paging, the
// column rule, settings across a restart, colours, printing) and the
// selection window against the private test server.

#include "estimatedb.h"

#include "estimate/frmgraph_select.h"
#include "estimate/frmmain_admin.h"
#include "estimate/frmvorngraph.h"

#include "app/modfrmctrl.h"
#include "app/settings.h"
#include "controls/hcterm.h"
#include "controls/hctext.h"
#include "graph/graphchart.h"
#include "graph/ucvorngraph.h"
#include "grid/modwinapi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QThread>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QFileInfo>
#include <QDeadlineTimer>

using namespace estimatetest;

namespace {

// Application name under which the graph window keeps its settings; the first-opening test looks
// for the settings file of this name to prove that loading wrote nothing.
const QString kGraphApp = u"OrvinGraphOCX"_qs;

// Reads a key from the "Config" section and gives "(none)" when the key was never written, so a
// test can tell an unwritten key from one that was written as empty, as the cancelled colour test
// does.
QString graphSetting(const QString &key)
{
    return GetSetting(kGraphApp, u"Config"_qs, key, u"(none)"_qs);
}

// Output of a poppler tool, or "" when it could not run.
QString runTool(const QString &program, const QStringList &arguments)
{
    // Waits at most 30 seconds; a tool that is missing, times out or exits with a nonzero code
    // gives an empty string, so pdfPages then returns -1 and the assertion message names the
    // likely cause.
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Scans the pdfinfo output for the "Pages:" line and takes what follows its six-character prefix;
// for "Pages:          1" that is 1.
int pdfPages(const QString &file)
{
    for (const QString &line : runTool(u"pdfinfo"_qs, {file}).split(u'\n'))
        if (line.startsWith(u"Pages:"_qs))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QString pdfTextWithoutBlanks(const QString &file)
{
    // The "-" argument makes pdftotext write the text to standard output; removing every
    // whitespace and control character lets a title such as "2분기 직원별 견적 금액" be matched as
    // "2분기직원별견적금액" however the extractor spaced it.
    QString text = runTool(u"pdftotext"_qs, {file, u"-"_qs});
    // Blanks may come out as spaces, as control characters or not at all.
    text.remove(QRegularExpression(u"[\\s\\x{0}-\\x{1f}]"_qs));
    return text;
}

// Each test gets its own home and message recorder, and the tests rely on starting with no stored
// setting: the first-opening test expects the settings file to be absent.
class GraphWindowTest : public testing::Test
{
protected:
    // Form_Load has to run before a test reads any control, because the defaults and the stored
    // settings are applied there.
    std::unique_ptr<FrmVornGraph> open()
    {
        auto w = std::make_unique<FrmVornGraph>();
        w->Form_Load();
        return w;
    }
    // Data points "A", "B", ... with values 10, 20, ...
    static void fill(FrmVornGraph &w, int n)
    {
        // ClearGraph comes first so that data from an earlier fill is not kept; until ReDrawGraph
        // runs, the count label stays empty (see the end of the paging test). For n = 5 the points
        // are A..E with the values 10..50.
        w.ClearGraph();
        for (int i = 0; i < n; ++i)
            w.AddData(10.0 * (i + 1), QString(QChar(u'A' + i)));
        w.ReDrawGraph();
    }
    static void typeInto(HCText *box, const QString &text)
    {
        // Selecting all and then inserting replaces the old text in one edit, so the box checks
        // and stores the value once; the column-rule test depends on this when it expects exactly
        // one message per typed value.
        box->txtBox()->selectAll();
        box->txtBox()->insert(text); // as a paste: one change
    }

    testenv::Home home;
    testenv::Messages messages;
};

// The selection window opened at the screen's corner, away from the list.
TEST(GraphSelectPlacement, OpensCentredOverItsOwner)
{
    // The owner lies well inside the test screen, so centring the selector is not shifted by a
    // screen edge; the tolerance of 4 in Manhattan distance allows for rounding of the frame
    // geometry.
    testenv::Home home;
    QWidget owner;
    owner.setGeometry(140, 90, 620, 460); // inside the 800 x 600 of the test screen
    owner.show();
    // ShowModeless hands back the window it has shown; the test closes it itself at the end.
    FrmGraph_Select *select = FrmGraph_Select::ShowModeless(&owner);
    ASSERT_NE(select, nullptr);
    const QPoint centre = select->frameGeometry().center();
    EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 4)
        << centre.x() << "," << centre.y();
    EXPECT_TRUE(owner.frameGeometry().contains(select->frameGeometry()));
    select->close();
}

// Defaults on first opening: 50 columns, a bottom margin of 500, and the colour held in the bar
// colour button's "Tag" property equal to the chart's bar colour.
TEST_F(GraphWindowTest, FirstOpeningShowsTheDefaultsAndStoresNothing)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), u"그래프"_qs);
    EXPECT_EQ(w->htMax[0]->Text(), u"50"_qs);
    EXPECT_EQ(w->htMax[2]->Text(), u"500"_qs);
    // The four boxes map, as the tests show, to showing values, horizontal lines, filled bars and
    // rotated labels; the defaults {false, true, true, false} agree with showValues false and
    // horizontalLines true.
    const bool checks[4] = {false, true, true, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w->chkGrpStat[size_t(i)]->isChecked(), checks[i]) << i;
    EXPECT_EQ(w->cboGraphType->currentIndex(), 0);
    EXPECT_GE(w->cboGraphType->count(), 3);
    EXPECT_EQ(w->cboUnit->currentIndex(), 0);
    const GraphOptions &o = w->VornGraph->Options();
    EXPECT_EQ(o.barColor, 255);
    EXPECT_EQ(o.lineColor, 16711680);
    EXPECT_EQ(w->btnColor[0]->property("Tag").toLongLong(), 255);
    EXPECT_EQ(o.maxCols, 50);
    EXPECT_EQ(o.marginBottom, 500);
    EXPECT_FALSE(o.showValues);
    EXPECT_TRUE(o.horizontalLines);
    // Loading changes no setting.
    EXPECT_FALSE(QFile::exists(SettingsFile(kGraphApp)));
    EXPECT_TRUE(messages.seen.empty());
}

// With 2 columns a page, 5 points make ceil(5 / 2) = 3 pages: page 1 shows A,B and page 3 only E.
// The previous button is off on the first page and the next button is off on the last.
TEST_F(GraphWindowTest, ThreePagesAndOnePage)
{
    auto w = open();
    typeInto(w->htMax[0], u"2"_qs);
    fill(*w, 5);
    EXPECT_EQ(w->lblDataCnt->text(), u"총 5건"_qs);
    EXPECT_EQ(w->lblPage->text(), u"1/3"_qs);
    EXPECT_FALSE(w->cmdMovePage[0]->isEnabled());
    EXPECT_TRUE(w->cmdMovePage[1]->isEnabled());
    EXPECT_EQ(w->VornGraph->Chart()->Categories(), (QStringList{u"A"_qs, u"B"_qs}));

    w->cmdMovePage[1]->click();
    EXPECT_EQ(w->lblPage->text(), u"2/3"_qs);
    EXPECT_TRUE(w->cmdMovePage[0]->isEnabled());
    EXPECT_TRUE(w->cmdMovePage[1]->isEnabled());
    w->cmdMovePage[1]->click();
    EXPECT_EQ(w->lblPage->text(), u"3/3"_qs);
    EXPECT_FALSE(w->cmdMovePage[1]->isEnabled());
    EXPECT_TRUE(w->cmdMovePage[0]->isEnabled());
    EXPECT_EQ(w->VornGraph->Chart()->Categories(), QStringList{u"E"_qs});
    w->cmdMovePage[0]->click();
    EXPECT_EQ(w->lblPage->text(), u"2/3"_qs);
    EXPECT_EQ(w->VornGraph->Chart()->Categories(), (QStringList{u"C"_qs, u"D"_qs}));

    // Fewer rows on the next search: one page, both buttons off.
    fill(*w, 2);
    // A new fill with 2 points goes back to page 1 even though page 2 was being shown; a single
    // page turns both buttons off.
    EXPECT_EQ(w->lblPage->text(), u"1/1"_qs);
    EXPECT_FALSE(w->cmdMovePage[0]->isEnabled());
    EXPECT_FALSE(w->cmdMovePage[1]->isEnabled());
    EXPECT_EQ(w->VornGraph->Chart()->Categories(), (QStringList{u"A"_qs, u"B"_qs}));

    // ClearGraph empties the count label; the redraw then shows "총 0건" and "1/1", so no data still
    // counts as one page.
    w->ClearGraph();
    EXPECT_EQ(w->lblDataCnt->text(), QString());
    w->ReDrawGraph();
    EXPECT_EQ(w->lblDataCnt->text(), u"총 0건"_qs);
    EXPECT_EQ(w->lblPage->text(), u"1/1"_qs);
}

// Both htMax[0] (stored as MaxCols) and htMax[2] (stored as MGBottom) reject 0 and -3 with one
// Info message, set the box to "1" and store "1". The message list is cleared each round so that
// the count is per typed value.
TEST_F(GraphWindowTest, ColumnsAndMarginBelowOneBecomeOne)
{
    auto w = open();
    for (int index : {0, 2}) {
        for (const QString &typed : {u"0"_qs, u"-3"_qs}) {
            messages.seen.clear();
            typeInto(w->htMax[size_t(index)], typed);
            ASSERT_EQ(messages.seen.size(), 1u) << index << " " << typed.toStdString();
            EXPECT_EQ(messages.seen[0].kind, MsgKind::Info);
            EXPECT_EQ(messages.seen[0].text, u"1이상의 수치만 입력가능합니다."_qs);
            EXPECT_EQ(w->htMax[size_t(index)]->Text(), u"1"_qs);
            EXPECT_EQ(graphSetting(index == 0 ? u"MaxCols"_qs : u"MGBottom"_qs), u"1"_qs);
        }
    }
    messages.seen.clear();
    // A valid value is stored without a message, but the chart's column count is only checked
    // after Enter.
    typeInto(w->htMax[0], u"7"_qs);
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_EQ(graphSetting(u"MaxCols"_qs), u"7"_qs);
    // Enter in the box refreshes: the control takes the new count.
    QTest::keyClick(w->htMax[0]->txtBox(), Qt::Key_Return);
    EXPECT_EQ(w->VornGraph->Options().maxCols, 7);
}

// The colour hook records the colour the dialog was opened with and answers by dialog title: 32768
// for the line colour dialog and 65535 for any other.
TEST_F(GraphWindowTest, EveryChoiceSurvivesARestart)
{
    // -2 is not a colour any step expects, so the check after the first click shows that the hook
    // was called.
    long asked = -2;
    SetColorDialogHook([&asked](const QString &title, long initial) {
        asked = initial;
        return title == u"꺾은선색 선택"_qs ? 32768L : 65535L;
    });
    {
        auto w = open();
        w->txtTitle->SetText(u"2분기 직원별 견적"_qs);
        w->cboGraphType->setCurrentIndex(2);
        w->cboUnit->setCurrentIndex(3);
        // Clicking boxes 0, 1 and 3 turns the defaults {F,T,T,F} into {T,F,T,T}: values shown, no
        // horizontal lines, bars still filled, labels rotated.
        w->chkGrpStat[0]->click();
        w->chkGrpStat[1]->click();
        w->chkGrpStat[3]->click();
        // Button 0 is the bar colour (opened at 255, set to 65535) and button 1 the line colour
        // (opened at 16711680, set to 32768).
        w->btnColor[0]->click();
        EXPECT_EQ(asked, 255);
        w->btnColor[1]->click();
        EXPECT_EQ(asked, 16711680);
        typeInto(w->htMax[0], u"12"_qs);
        typeInto(w->htMax[2], u"900"_qs);
        // The chart follows each choice at once.
        const GraphOptions &o = w->VornGraph->Options();
        EXPECT_EQ(o.graphType, 2);
        EXPECT_EQ(o.dataUnit, 3);
        EXPECT_EQ(o.barColor, 65535);
        EXPECT_EQ(o.lineColor, 32768);
        EXPECT_TRUE(o.showValues);
        EXPECT_FALSE(o.horizontalLines);
        EXPECT_TRUE(o.rotateLabels);
    }
    SetColorDialogHook(nullptr);
    // These keys are stored under Korean names, unlike MaxCols and MGBottom; the flag is written
    // as "1" and the colour as a decimal number.
    EXPECT_EQ(graphSetting(u"세로글자회전"_qs), u"1"_qs);
    EXPECT_EQ(graphSetting(u"막대색"_qs), u"65535"_qs);

    auto w = open();
    EXPECT_EQ(w->txtTitle->Text(), u"2분기 직원별 견적"_qs);
    EXPECT_EQ(w->cboGraphType->currentIndex(), 2);
    EXPECT_EQ(w->cboUnit->currentIndex(), 3);
    const bool checks[4] = {true, false, true, true};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w->chkGrpStat[size_t(i)]->isChecked(), checks[i]) << i;
    EXPECT_EQ(w->htMax[0]->Text(), u"12"_qs);
    EXPECT_EQ(w->htMax[2]->Text(), u"900"_qs);
    EXPECT_EQ(w->btnColor[0]->property("Tag").toLongLong(), 65535);
    EXPECT_EQ(w->btnColor[1]->property("Tag").toLongLong(), 32768);
    const GraphOptions &o = w->VornGraph->Options();
    EXPECT_EQ(o.graphType, 2);
    EXPECT_EQ(o.dataUnit, 3);
    EXPECT_EQ(o.maxCols, 12);
    EXPECT_EQ(o.marginBottom, 900);
    EXPECT_TRUE(o.showValues);
    EXPECT_FALSE(o.horizontalLines);
    EXPECT_TRUE(o.fillBars);
    EXPECT_TRUE(o.rotateLabels);
    EXPECT_EQ(o.barColor, 65535);
    EXPECT_EQ(o.lineColor, 32768);
    EXPECT_TRUE(messages.seen.empty());
}

// Stored values out of range are replaced on loading without a message: a MaxCols of 0 becomes 1,
// the same floor as when typing, while graph type 99 and data unit -1 both fall back to index 0.
TEST_F(GraphWindowTest, StoredValuesOutOfRangeAreNotTaken)
{
    SaveSetting(kGraphApp, u"Config"_qs, u"MaxCols"_qs, u"0"_qs);
    SaveSetting(kGraphApp, u"Config"_qs, u"GraphType"_qs, u"99"_qs);
    SaveSetting(kGraphApp, u"Config"_qs, u"DataUnit"_qs, u"-1"_qs);
    auto w = open();
    EXPECT_EQ(w->htMax[0]->Text(), u"1"_qs);
    EXPECT_EQ(w->VornGraph->Options().maxCols, 1);
    EXPECT_EQ(w->VornGraph->Options().graphType, 0);
    EXPECT_EQ(w->VornGraph->Options().dataUnit, 0);
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(GraphWindowTest, CancelledColourDialogChangesNothing)
{
    // Returning -1 from the hook stands for a cancelled dialog: the button's tag, the chart and
    // the settings stay as they were, and the key still reads "(none)".
    SetColorDialogHook([](const QString &, long) { return -1L; });
    auto w = open();
    w->btnColor[0]->click();
    SetColorDialogHook(nullptr);
    EXPECT_EQ(w->btnColor[0]->property("Tag").toLongLong(), 255);
    EXPECT_EQ(w->VornGraph->Options().barColor, 255);
    EXPECT_EQ(graphSetting(u"막대색"_qs), u"(none)"_qs);
}

TEST_F(GraphWindowTest, ValuesAreShownInTheChosenUnit)
{
    auto w = open();
    w->chkGrpStat[0]->click(); // 값보기
    w->ClearGraph();
    w->AddData(12345678, u"김선영"_qs);
    w->AddData(2500, u"이준호"_qs);
    w->ReDrawGraph();
    // Values are shown with thousands separators and no decimals in the first unit.
    EXPECT_EQ(w->VornGraph->Chart()->ValueTexts(), (QStringList{u"12,345,678"_qs, u"2,500"_qs}));
    // In unit 3 each value is divided by 1000 and shown with at most two decimals: 12345678 / 1000
    // = 12345.678 gives "12,345.68", and 2500 gives "2.5" without a trailing zero.
    w->cboUnit->setCurrentIndex(3); // 천원
    EXPECT_EQ(w->VornGraph->Chart()->ValueTexts(), (QStringList{u"12,345.68"_qs, u"2.5"_qs}));
    // Unchecking the values box again removes every value text.
    w->chkGrpStat[0]->click();
    EXPECT_TRUE(w->VornGraph->Chart()->ValueTexts().isEmpty());
}

TEST_F(GraphWindowTest, PrintsOnePageWithTheTitleAndTheNames)
{
    auto w = open();
    w->txtTitle->SetText(u"2분기 직원별 견적 금액"_qs);
    w->ClearGraph();
    for (const char *name : {"김선영", "이준호", "박민경"})
        w->AddData(1000, QString::fromUtf8(name));
    w->ReDrawGraph();
    QTemporaryDir dir;

    // The print dialog's printer: the drawing of the page shown, one page.
    const QString viaDialog = dir.filePath(u"dialog.pdf"_qs);
    int asked = 0;
    // The hook stands in for the print dialog and sends the output to a PDF file; it counts its
    // calls so that the test can check that both the button and F7 open it.
    ucVornGraph::SetPrintDialogHook([&](QPrinter &printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(viaDialog);
        return true;
    });
    // The window is shown and made active because the F7 shortcut only reaches an active window;
    // the second print writes the same file again, which is still checked as one page.
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->btnPrint->click();
    QTest::keyClick(w.get(), Qt::Key_F7); // the key does the same
    ucVornGraph::SetPrintDialogHook(nullptr);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(messages.seen.empty());
    ASSERT_EQ(pdfPages(viaDialog), 1) << "pdfinfo missing or the file is not a PDF";
    const QString text = pdfTextWithoutBlanks(viaDialog);
    for (const char *expected : {"2분기직원별견적금액", "김선영", "이준호", "박민경"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();

    // A cancelled dialog prints nothing and says nothing.
    ucVornGraph::SetPrintDialogHook([](QPrinter &) { return false; });
    EXPECT_EQ(w->VornGraph->PrintGraph(u"x"_qs), ucVornGraph::PrintResult::Cancelled);
    ucVornGraph::SetPrintDialogHook(nullptr);

    // A printer that cannot start is reported once.
    ucVornGraph::SetPrintDialogHook([](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(u"/nonexistent-folder/x.pdf"_qs);
        return true;
    });
    w->btnPrint->click();
    ucVornGraph::SetPrintDialogHook(nullptr);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].kind, MsgKind::Warn);
}

// The private CUPS printer "PDF" (scripts/test.sh starts it): the chart
// arrives there as one page with its title and the names.
TEST_F(GraphWindowTest, PrintsOnePageOnThePrivatePdfPrinter)
{
    // Runs only when both CUPS_SERVER and the output path of the "PDF" queue are set; otherwise
    // the test is skipped instead of failing.
    const QString out = qEnvironmentVariable("ORVIN_TEST_PRINT_OUT");
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER") || out.isEmpty())
        GTEST_SKIP() << "no private print server (scripts/test.sh starts it)";
    auto w = open();
    w->txtTitle->SetText(u"직원별 견적 통계"_qs);
    w->ClearGraph();
    for (const char *name : {"김선영", "이준호"})
        w->AddData(1000, QString::fromUtf8(name));
    w->ReDrawGraph();
    QFile::remove(out);
    ucVornGraph::SetPrintDialogHook([](QPrinter &printer) {
        printer.setPrinterName(u"PDF"_qs);
        return true;
    });
    w->btnPrint->click();
    ucVornGraph::SetPrintDialogHook(nullptr);
    EXPECT_TRUE(messages.seen.empty());
    // The queue hands the job to its file a moment later.
    QDeadlineTimer deadline(20000);
    qint64 size = -1;
    while (!deadline.hasExpired()) {
        const QFileInfo info(out);
        if (info.exists() && info.size() > 0 && info.size() == size)
            break;
        size = info.exists() ? info.size() : -1;
        QThread::msleep(250);
    }
    ASSERT_EQ(pdfPages(out), 1) << "no job reached " << out.toStdString();
    const QString text = pdfTextWithoutBlanks(out);
    for (const char *expected : {"직원별견적통계", "김선영", "이준호"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
}

TEST_F(GraphWindowTest, PrintDialogOffersThisComputersPrinterWhenSwitchedOn)
{
    auto w = open();
    // The hook only records which printer the dialog would start on and then cancels, so nothing
    // is printed.
    QString offered = u"(not asked)"_qs;
    ucVornGraph::SetPrintDialogHook([&](QPrinter &printer) {
        offered = printer.printerName();
        return false;
    });
    // Without the per-computer setting the dialog starts on the default
    // printer; a remembered printer that is not installed is not offered.
    const QString defaultName = QPrinter().printerName();
    w->btnPrint->click();
    EXPECT_EQ(offered, defaultName);
    // Turning the per-computer printer on and remembering a printer that is not installed must
    // still leave the dialog on the default printer.
    SaveSetting(g_sAppTitle, u"Config"_qs, u"PC별프린터사용"_qs, u"1"_qs);
    SaveSetting(g_sAppTitle + u"_PritSetUp"_qs, u"Config"_qs, u"PC별프린터기기"_qs, u"없는 프린터"_qs);
    w->btnPrint->click();
    EXPECT_EQ(offered, defaultName);
    ucVornGraph::SetPrintDialogHook(nullptr);
    EXPECT_TRUE(messages.seen.empty());
}

// ---- the selection window against the test server -----------------------

class GraphSelectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Removes the 1997 estimates and every user whose id starts with "st_" (the backslash
        // makes the underscore literal in LIKE), so the counts below come only from the rows
        // inserted here.
        admin = testenv::AdminConnection(u"vorn_inhouse"_qs);
        ASSERT_TRUE(admin) << "test server not reachable";
        Exec(*admin, u"DELETE FROM estimate_master WHERE estim_serial LIKE '1997-%'"_qs);
        Exec(*admin, u"DELETE FROM `user` WHERE id LIKE 'st\\_%'"_qs);
        // Staff: three that count, one hidden, the four placeholder accounts,
        // one without a counted estimate in the second quarter of 1997.
        const std::pair<const char *, const char *> staff[] = {
            {"st_a", "강하늘"},   {"st_b", "나민수"},   {"st_c", "다은비"}, {"st_hidden", "라숨김"},
            {"st_p1", "임시1대구"}, {"st_p2", "서울영업"}, {"st_p3", "미지정"}, {"st_p4", "임시2서울"},
            {"st_none", "마없음"}};
        // Only st_hidden is inserted with hidden = 1; the others get 0.
        for (const auto &[id, name] : staff)
            Exec(*admin, u"INSERT INTO `user` (id, name, hidden) VALUES ('%1', '%2', %3)"_qs.arg(
                             QLatin1String(id), QString::fromUtf8(name), id == std::string("st_hidden") ? u"1"_qs : u"0"_qs));
        struct Row
        {
            const char *date, *state, *author;
            double total;
        };
        // n numbers the serials: the first row becomes "1997-00000001", eight digits padded with
        // zeros, which the deletion above matches on the next run.
        int n = 0;
        for (const Row &r : {Row{"1997-04-03", "발행", "st_a", 1000.25}, Row{"1997-05-10", "계약", "st_a", 1500.25},
                             Row{"1997-06-30", "", "st_a", 90000},     // no state: never counted
                             Row{"1997-04-01", "계약", "st_b", 2999.50}, Row{"1997-06-01", "발행", "st_b", 502},
                             Row{"1997-04-20", "발행", "st_c", 2500.50},
                             Row{"1997-05-05", "계약", "st_hidden", 99999}, Row{"1997-05-05", "계약", "st_p1", 99999},
                             Row{"1997-05-05", "계약", "st_p2", 99999},     Row{"1997-05-05", "계약", "st_p3", 99999},
                             Row{"1997-05-05", "계약", "st_p4", 99999},
                             Row{"1997-04-15", "", "st_none", 5000},       Row{"1997-07-01", "계약", "st_none", 5000},
                             Row{"1997-03-31", "계약", "st_none", 5000}}) {
            const QString serial = u"1997-%1"_qs.arg(++n, 8, 10, QLatin1Char('0'));
            Exec(*admin, InsertEstimateSql(serial, QString::fromUtf8(r.date), QString::fromUtf8(r.state),
                                           QString::fromUtf8(r.author), u"통계상사"_qs, r.total));
        }
        // The windows run on the connection made here as kimsy, separate from the admin
        // connection. The float-message launcher is replaced so that the "no result" notice is
        // captured as its parameters.
        ASSERT_TRUE(Connect(u"kimsy"_qs));
        SetFloatMsgLauncher([this](const QString &, const QString &parameters) {
            notices << parameters;
            return true;
        });
        ResetFloatMsgLookup();
        QFile::copy(QCoreApplication::applicationFilePath(), home.File(u"FloatMsg"_qs)); // any file will do
        // The selector is created after the data and the connection, so its queries see this
        // test's rows.
        select = std::make_unique<FrmGraph_Select>();
        select->show();
    }
    void TearDown() override
    {
        // The selector and the graph window close before the connection does. Estimates that the
        // today test moved away are given today's date again, using the list of codes it kept.
        select.reset();
        if (!movedToday.isEmpty())
            admin->query(u"UPDATE estimate_master SET estim_date = CURDATE() WHERE estim_code IN (%1)"_qs.arg(movedToday),
                         true);
        SetFloatMsgLauncher(nullptr);
        DBClose();
    }

    // The second quarter of 1997 with a measure and a button.
    FrmVornGraph *run(int measure, int button, const QString &from = u"1997-04-01"_qs,
                      const QString &to = u"1997-06-30"_qs)
    {
        // Picks the measure, sets the period, presses the button and takes the graph window it
        // made; ownership is only taken when the pointer differs from the one already held, so a
        // window returned twice is not deleted.
        select->optSelect[size_t(measure)]->click();
        select->mbTerm->SetText1(from);
        select->mbTerm->SetText2(to);
        select->btnSelect[size_t(button)]->click();
        FrmVornGraph *graph = select->Graph();
        if (graphs.get() != graph)
            graphs.reset(graph); // closed with the test
        return graph;
    }
    static QStringList labels(FrmVornGraph *g) { return g->VornGraph->Chart()->Categories(); }
    // Checks the values box on the graph so that the chart produces value texts; this changes the
    // window passed in.
    static QStringList values(FrmVornGraph *g)
    {
        g->chkGrpStat[0]->setChecked(true);
        return g->VornGraph->Chart()->ValueTexts();
    }

    testenv::Home home;
    testenv::Messages messages;
    std::unique_ptr<cMySQL> admin;
    std::unique_ptr<FrmGraph_Select> select;
    std::unique_ptr<FrmVornGraph> graphs;
    QStringList notices;
    // Comma-separated estim_code list of the estimates moved off today, or empty when none were.
    QString movedToday;
};

TEST_F(GraphSelectTest, AmountOfAllCountedEstimatesLargestFirstThenByName)
{
    // Totals counted over both states: st_b 2999.50 + 502 = 3501.50, st_a 1000.25 + 1500.25 =
    // 2500.50 (its row without a state is left out), st_c 2500.50. Placeholder and hidden accounts
    // and st_none do not appear.
    FrmVornGraph *g = run(1, 0);
    // 3501.50 -> 3502, 2500.50 -> 2500 (halves to even); equal amounts by name.
    EXPECT_EQ(labels(g), (QStringList{u"나민수"_qs, u"강하늘"_qs, u"다은비"_qs}));
    EXPECT_EQ(values(g), (QStringList{u"3,502"_qs, u"2,500"_qs, u"2,500"_qs}));
    EXPECT_EQ(g->lblDataCnt->text(), u"총 3건"_qs);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(GraphSelectTest, NumberOfEstimatesThenByName)
{
    // Counts: st_a 2 (the row without a state is not counted), st_b 2, st_c 1; the tie between 2
    // and 2 is ordered by name.
    FrmVornGraph *g = run(0, 0);
    EXPECT_EQ(labels(g), (QStringList{u"강하늘"_qs, u"나민수"_qs, u"다은비"_qs}));
    EXPECT_EQ(values(g), (QStringList{u"2"_qs, u"2"_qs, u"1"_qs}));
}

TEST_F(GraphSelectTest, ContractedOnly)
{
    // Button 2 counts only "계약": st_b 2999.50 and st_a 1500.25; st_c has only an issued estimate
    // and gets no column.
    FrmVornGraph *g = run(1, 2);
    EXPECT_EQ(labels(g), (QStringList{u"나민수"_qs, u"강하늘"_qs})); // 2999.50 -> 3000, 1500.25 -> 1500
    EXPECT_EQ(values(g), (QStringList{u"3,000"_qs, u"1,500"_qs}));
    EXPECT_FALSE(select->btnSelect[1]->isVisible()); // "발  행  " stays hidden
}

TEST_F(GraphSelectTest, TodayWithoutEstimatesGivesTheNoticeAndNoColumns)
{
    // Moves every estimate dated today to 1001-01-01 so that today's period is empty; TearDown
    // puts them back.
    movedToday = Value(*admin, u"SELECT IFNULL(GROUP_CONCAT(estim_code), '') FROM estimate_master"
                               " WHERE estim_date = CURDATE()"_qs);
    if (!movedToday.isEmpty())
        Exec(*admin, u"UPDATE estimate_master SET estim_date = '1001-01-01' WHERE estim_code IN (%1)"_qs.arg(movedToday));
    // The window opens on today to today.
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_qs);
    FrmGraph_Select fresh;
    EXPECT_EQ(fresh.mbTerm->Text1(), today);
    EXPECT_EQ(fresh.mbTerm->Text2(), today);
    select->btnSelect[0]->click();
    FrmVornGraph *g = select->Graph();
    graphs.reset(g);
    // An empty result shows one float notice made from the message and 500, yet the graph window
    // still opens with no data.
    EXPECT_EQ(notices, QStringList{FloatMsgParameters(u"검색된 결과가 없습니다."_qs, 500)});
    EXPECT_EQ(g->lblDataCnt->text(), u"총 0건"_qs);
    EXPECT_EQ(g->VornGraph->DataCount(), 0);
    EXPECT_TRUE(g->isVisible());
}

TEST_F(GraphSelectTest, DemoDataShowsOnlyVisibleStaffLargestFirst)
{
    // The demo's own estimates of the last months, by amount.
    FrmVornGraph *g = run(1, 0, QDate::currentDate().addDays(-400).toString(u"yyyy-MM-dd"_qs),
                          QDate::currentDate().toString(u"yyyy-MM-dd"_qs));
    const QStringList shown = labels(g);
    ASSERT_FALSE(shown.isEmpty());
    std::optional<RecordSet> hidden = admin->query(u"SELECT name FROM `user` WHERE hidden <> 0"_qs, false);
    ASSERT_TRUE(hidden);
    for (; !hidden->Eof(); hidden->MoveNext())
        EXPECT_FALSE(shown.contains(hidden->Fields(0).Value)) << hidden->Fields(0).Value.toStdString();
    // Everyone shown has a counted estimate; the staff without one are left out.
    for (const QString &name : shown)
        EXPECT_NE(Value(*admin, u"SELECT COUNT(*) FROM estimate_master em JOIN `user` u ON u.id = em.estim_insemp"
                                " WHERE u.name = '%1' AND em.estim_state IN ('발행', '계약')"_qs.arg(name)),
                  u"0"_qs)
            << name.toStdString();
    EXPECT_FALSE(shown.contains(u"최관리"_qs)); // the demo's manager writes no estimates
    // previous starts far above any amount so the first value passes; values are parsed with the
    // Korean locale so that "3,502" reads as 3502.
    double previous = 1e300;
    for (int i = 0; i < g->VornGraph->DataCount(); ++i) {
        const double v = QLocale(QLocale::Korean).toDouble(values(g)[i]);
        EXPECT_LE(v, previous) << i;
        previous = v;
    }
}

TEST_F(GraphSelectTest, MeasureIsRememberedAndPeriodMustBeADate)
{
    EXPECT_TRUE(select->optSelect[0]->isChecked()); // nothing stored: the number
    select->optSelect[1]->click();
    // The chosen measure is stored at once in the "직원통계" section, and a new selector opens on it.
    EXPECT_EQ(GetSetting(g_sAppTitle, u"직원통계"_qs, u"수량금액"_qs), u"1"_qs);
    {
        FrmGraph_Select again;
        EXPECT_TRUE(again.optSelect[1]->isChecked());
    }

    // A box without a date is told and nothing is counted.
    select->mbTerm->SetText1(u"1997-13-45"_qs);
    EXPECT_EQ(select->mbTerm->Text1(), QString());
    select->btnSelect[0]->click();
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.seen[0].text.startsWith(u"날짜의 입력형식이 잘못 되었거나,"_qs));
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<FrmVornGraph *>(top), nullptr);
}

TEST_F(GraphSelectTest, ListWindowButtonOpensOneSelector)
{
    FrmMain_Admin list;
    list.Form_Load();
    ASSERT_TRUE(list.btnEmployeeGraph->isEnabled());
    // Selectors are searched as children of the list window; pressing the button again after
    // hiding must show the same one instead of adding a second.
    auto selectors = [&list] { return list.findChildren<FrmGraph_Select *>(); };
    list.btnEmployeeGraph->click();
    ASSERT_EQ(selectors().size(), 1);
    FrmGraph_Select *opened = selectors().front();
    EXPECT_TRUE(opened->isVisible());
    EXPECT_TRUE(opened->isWindow()); // modeless, a window of its own
    EXPECT_EQ(opened->windowTitle(), u"직원 통계"_qs);
    opened->hide();
    list.btnEmployeeGraph->click(); // the same window comes back
    EXPECT_EQ(selectors(), QList<FrmGraph_Select *>{opened});
    EXPECT_TRUE(opened->isVisible());
}

} // namespace
