// Grid printing on the private CUPS printer "PDF" (a queue that keeps the
// job's PDF in a file; started by scripts/test.sh through
// scripts/printserver.sh): the pages, a page range and copies arrive as the
// dialog asked, on the printer remembered for this computer, and the
// system's default printer stays what it was.

#include "printfixture.h"

#include "app/settings.h"
#include "grid/cfppreview.h"
#include "grid/frmspprint_preview.h"
#include "grid/frmspprint_printdlg.h"
#include "grid/modspreadprint.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QToolButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>

using namespace printtest;

namespace {

class CupsPrint : public testing::Test
{
protected:
    void SetUp() override
    {
        out = qEnvironmentVariable("ORVIN_TEST_PRINT_OUT");
        if (qEnvironmentVariableIsEmpty("CUPS_SERVER") || out.isEmpty())
            GTEST_SKIP() << "no private print server (scripts/test.sh starts it)";
        ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(QStringLiteral("PDF")));
        UseProgramFonts();
        DesignList(&grid, 130, true);
        ReleaseFpPreview();
        FpPreview()->SetAppName(QStringLiteral("OrvinEstimate"));
        SaveSetting(QStringLiteral("OrvinEstimate"), QStringLiteral("Config"), QStringLiteral("PC별프린터사용"),
                    QStringLiteral("1"));
        SaveSetting(QStringLiteral("OrvinEstimate_PritSetUp"), QStringLiteral("Config"),
                    QStringLiteral("PC별프린터기기"), QStringLiteral("PDF"));
        PrintState().grid = &grid;
        PrintState().regKey = QStringLiteral("FrmTest");
        PrintState().scalingAllowed = 1;
        SpreadPrintArgs args;
        args.sRegKey = QStringLiteral("FrmTest");
        args.sTitle = QStringLiteral("견적서 목록");
        args.sHeadLeft = QStringLiteral("OrvinSoft");
        args.bPrintFoot = true;
        SetupSpreadPrint(args, QStringLiteral("2024-05-02"));
        defaultBefore = RunTool(QStringLiteral("lpstat"), {QStringLiteral("-d")});
        pages = SpreadPageLayout::Compute(grid, PrinterPaper(QStringLiteral("PDF"))).PageCount();
    }
    void TearDown() override
    {
        FrmSPPrint_Preview::SetDialogRunner(nullptr);
        ReleaseFpPreview();
    }

    // Prints through the dialog and waits until the queue has written the
    // job; the number of pages it holds.
    int PrintAndWait(const std::function<void(FrmSPPrint_PrintDlg &)> &choose)
    {
        QFile::remove(out);
        FrmSPPrint_PrintDlg dlg(1);
        choose(dlg);
        dlg.cmdPrint->click();
        EXPECT_TRUE(dlg.m_bPrinted);
        return WaitForJob();
    }
    int WaitForJob()
    {
        EXPECT_TRUE(messages.seen.empty());
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            if (QFileInfo::exists(out) && RunTool(QStringLiteral("lpstat"), {QStringLiteral("-o")}).trimmed().isEmpty())
                break;
            QThread::msleep(100);
        }
        EXPECT_EQ(RunTool(QStringLiteral("lpstat"), {QStringLiteral("-d")}), defaultBefore);
        return PdfPages(out);
    }

    testenv::Home home;
    testenv::Messages messages;
    SpreadGrid grid;
    QString out, defaultBefore;
    int pages = 0;
};

TEST_F(CupsPrint, AllPagesRangeAndCopies)
{
    ASSERT_GE(pages, 4);
    EXPECT_EQ(PrintAndWait([](FrmSPPrint_PrintDlg &) {}), pages);
    const QString first = PdfPageText(out, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("견적서목록"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Page:1/%1").arg(pages)));

    EXPECT_EQ(PrintAndWait([](FrmSPPrint_PrintDlg &d) {
                  d.Option1[3]->click();
                  d.Text1[0]->setText(QStringLiteral("2"));
                  d.Text1[1]->setText(QStringLiteral("3"));
              }),
              2);
    EXPECT_TRUE(PdfPageText(out, 1).contains(QStringLiteral("Page:2/%1").arg(pages)));
    EXPECT_TRUE(PdfPageText(out, 2).contains(QStringLiteral("Page:3/%1").arg(pages)));

    EXPECT_EQ(PrintAndWait([](FrmSPPrint_PrintDlg &d) { d.txtCopies->setText(QStringLiteral("2")); }), 2 * pages);
    EXPECT_TRUE(PdfPageText(out, pages + 1).contains(QStringLiteral("Page:1/%1").arg(pages)));
}

// From the preview: "Print", then "인쇄" in the dialog closes the preview and
// SpreadPreview reports the print; without a preview the grid prints once.
TEST_F(CupsPrint, PreviewPrintsAndSaysSo)
{
    SpreadPrintArgs args;
    args.sRegKey = QStringLiteral("FrmTest");
    args.sTitle = QStringLiteral("견적서 목록");
    args.iPrintScalingMethod = 1;
    FrmSPPrint_Preview::SetDialogRunner([](QDialog *d) {
        auto *dlg = qobject_cast<FrmSPPrint_PrintDlg *>(d);
        EXPECT_TRUE(dlg);
        if (dlg)
            dlg->cmdPrint->click();
        return d->result();
    });
    QTimer::singleShot(0, [] {
        auto *p = qobject_cast<FrmSPPrint_Preview *>(QApplication::activeModalWidget());
        ASSERT_TRUE(p);
        p->btnPrint->click();
    });
    QFile::remove(out);
    EXPECT_TRUE(FpPreview()->SpreadPreview(&grid, args));
    EXPECT_EQ(WaitForJob(), pages);

    args.bSkipPreview = true;
    QFile::remove(out);
    EXPECT_TRUE(FpPreview()->SpreadPreview(&grid, args));
    EXPECT_EQ(WaitForJob(), pages);
}

} // namespace
