// The printer path end to end: an estimate printed on the private CUPS
// printer "PDF" (scripts/printserver.sh, started by scripts/test.sh), and the
// image export as PDF and as BMP with its JPEG.

#include "printdb.h"

#include "print/frmprintpreview.h"
#include "print/printengine.h"
#include "print/printestimate.h"
#include "estimate/printflow.h"
#include "print/printstatement.h"
#include "send/sendglobals.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <QDeadlineTimer>
#include <QDir>
#include <QImageReader>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

using namespace EstimateStore;

using namespace printtest;

namespace {

QString RunTool(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The document's text without any blank (pdftotext drops the blanks of
// letter-spaced text, and keeps others).
QString TextWithoutBlanks(const QString &pdf)
{
    QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

QString NoBlanks(QString s)
{
    return s.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Every font of the document is embedded (and there is at least one).
void ExpectFontsEmbedded(const QString &pdf)
{
    const QStringList lines = RunTool(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3) << "no fonts";
    static const QRegularExpression row(QStringLiteral("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"));
    for (const QString &line : lines.mid(2)) {
        const auto m = row.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        EXPECT_EQ(m.captured(1), QStringLiteral("yes")) << line.toStdString();
    }
}

void ExpectOneA4Page(const QString &pdf)
{
    int code = 0;
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf}, &code);
    ASSERT_EQ(code, 0) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:.*\\(A4\\)")))) << info.toStdString();
}

// Presses key in the preview as soon as it is shown (the flows show it
// modally), after running before.
void PressInPreview(Qt::Key key, const std::function<void()> &before = {})
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, key, before] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *preview = qobject_cast<FrmPrintPreview *>(w); preview && preview->isVisible()) {
                timer->stop();
                timer->deleteLater();
                if (before)
                    before();
                QTest::keyClick(preview, key);
                return;
            }
        }
    });
    timer->start(20);
}

// Waits for the queue's file to hold a whole PDF.
bool WaitForJob(const QString &out)
{
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        int status = -1;
        if (QFileInfo(out).size() > 0) {
            RunTool(QStringLiteral("pdfinfo"), {out}, &status);
            if (status == 0)
                return true;
        }
        QThread::msleep(100);
    }
    return false;
}

// The estimate as the editor holds it after loading the stored one.
Estimate Loaded(long code)
{
    Estimate e;
    EXPECT_TRUE(LoadEstimate(code, &e).ok());
    return e;
}

QString Formatted(double value)
{
    return FormatAmount(Amount::FromCents(std::llround(value * 100)));
}

class PrinterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        admin = testenv::AdminConnection(QStringLiteral("vorn_inhouse"));
        ASSERT_TRUE(admin) << "test server not reachable";
        ASSERT_TRUE(estimatetest::Connect(QStringLiteral("kimsy")));
        estimate.lines = Lines(11);
        code = Store(*admin, estimate);
    }
    void TearDown() override
    {
        if (admin)
            admin->query(QStringLiteral("DELETE FROM estimate_master WHERE estim_serial LIKE '1998-%'"), true);
        DBClose();
    }

    // The estimate's serial, recipient, every item and the total are in the text.
    void ExpectEstimateText(const QString &pdf)
    {
        const QString text = TextWithoutBlanks(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("견적서"))) << text.toStdString();
        EXPECT_TRUE(text.contains(estimate.serial)) << text.toStdString();
        EXPECT_TRUE(text.contains(NoBlanks(estimate.printname))) << text.toStdString();
        for (const Line &l : estimate.lines)
            EXPECT_TRUE(text.contains(NoBlanks(l.name))) << l.name.toStdString();
        const double supply = estimate.Supply();
        const QString total = Formatted(supply + std::round(supply / 10));
        EXPECT_TRUE(text.contains(QStringLiteral("₩") + total + QStringLiteral("원"))) << total.toStdString();
    }

    // The statement's supplier, recipient, items and totals are in the text.
    void ExpectStatementText(const QString &pdf)
    {
        const QString text = TextWithoutBlanks(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("거래명세표"))) << text.toStdString();
        for (const QString &field : {estimate.sName, estimate.sSerial, estimate.printname, estimate.rName})
            EXPECT_TRUE(text.contains(NoBlanks(field))) << field.toStdString();
        for (const Line &l : estimate.lines)
            EXPECT_TRUE(text.contains(NoBlanks(l.name))) << l.name.toStdString();
        const double supply = estimate.Supply();
        for (const double total : {supply, std::round(supply / 10), supply + std::round(supply / 10)})
            EXPECT_TRUE(text.contains(Formatted(total))) << total;
    }

    bool HavePrintServer()
    {
        return !qEnvironmentVariableIsEmpty("CUPS_SERVER") && !qEnvironmentVariableIsEmpty("ORVIN_TEST_PRINT_OUT");
    }

    PrintHome home;
    testenv::Messages messages;
    std::unique_ptr<cMySQL> admin;
    StoredEstimate estimate;
    long code = 0;
    QTemporaryDir dir;
};

TEST_F(PrinterTest, PrintedOnThePdfQueueAsOneA4PageWithItsText)
{
    const QString out = qEnvironmentVariable("ORVIN_TEST_PRINT_OUT");
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER") || out.isEmpty())
        GTEST_SKIP() << "no private print server (scripts/test.sh starts it)";
    ASSERT_TRUE(InstalledPrinters().contains(QStringLiteral("PDF")));
    QFile::remove(out);
    const QString defaultBefore = QPrinterInfo::defaultPrinterName();
    const QString currentBefore = CurrentPrinterName();

    // A stored name that is not installed falls back to the current printer.
    for (const QString &stored : {QStringLiteral("PDF"), QStringLiteral("없는 프린터")}) {
        SCOPED_TRACE(stored.toStdString());
        QFile::remove(out);
        EXPECT_EQ(PrintEstimateOnPrinter(code, QString(), stored), QString());
        // The queue hands the job to its file a moment later.
        ASSERT_TRUE(WaitForJob(out)) << "no job reached " << out.toStdString();
        ExpectOneA4Page(out);
        ExpectEstimateText(out);
        ExpectFontsEmbedded(out);
    }
    // Chosen for the job only: neither the engine's printer nor the system's
    // default has changed.
    EXPECT_EQ(CurrentPrinterName(), currentBefore);
    EXPECT_EQ(QPrinterInfo::defaultPrinterName(), defaultBefore);
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(PrinterTest, PdfExportHasVectorTextAndEmbeddedFonts)
{
    const QString pdf = dir.filePath(QStringLiteral("견적서.pdf"));
    ASSERT_EQ(SaveEstimateImage(pdf, code, QString()), QString());
    ExpectOneA4Page(pdf);
    ExpectEstimateText(pdf);
    ExpectFontsEmbedded(pdf);
    // Vector text, not a picture of the page: the only images are the logo and the seal.
    const QStringList images = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_LE(images.size() - 2, 4); // each picture may carry a mask
}

TEST_F(PrinterTest, BmpExportWritesTheJpegBeside)
{
    const QString bmp = dir.filePath(QStringLiteral("bmp-folder/견적.bmp"));
    QDir().mkpath(dir.filePath(QStringLiteral("bmp-folder")));
    ASSERT_EQ(SaveEstimateImage(bmp, code, QString()), QString());
    const QImage page(bmp);
    EXPECT_EQ(page.size(), QSize(792, 1152));
    const QString jpg = dir.filePath(QStringLiteral("bmp-folder/견적.jpg"));
    const QImage jpeg(jpg);
    EXPECT_EQ(jpeg.size(), QSize(792, 1152));
    EXPECT_EQ(QImageReader(jpg).format(), QByteArray("jpeg"));
}

TEST_F(PrinterTest, ExportFlowProposesTheNameAndStopsWhenCancelled)
{
    estimate.printname = QStringLiteral("한빛/정밀:(주)*?\"<>|\\");
    code = Store(*admin, estimate);
    QString proposed;
    const QString chosen = dir.filePath(QStringLiteral("chosen.bmp"));
    EXPECT_EQ(ExportEstimateImageFlow(nullptr, code, QString(),
                                      [&](QWidget *, const QString &name) {
                                          proposed = name;
                                          return chosen;
                                      }),
              QString());
    EXPECT_EQ(proposed, QStringLiteral("한빛정밀(주)(1998-07150001).bmp"));
    EXPECT_TRUE(QFileInfo::exists(chosen));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("chosen.jpg"))));

    QFile::remove(chosen);
    EXPECT_EQ(ExportEstimateImageFlow(nullptr, code, QString(), [](QWidget *, const QString &) { return QString(); }),
              QString());
    EXPECT_FALSE(QFileInfo::exists(chosen));
}

TEST_F(PrinterTest, AnUnwritableFileIsReported)
{
    const QString bmp = dir.filePath(QStringLiteral("no-such-folder/x.bmp"));
    const QString message = SaveEstimateImage(bmp, code, QString());
    EXPECT_TRUE(message.startsWith(QStringLiteral("파일을 저장하지 못했습니다."))) << message.toStdString();
    const QString pdf = dir.filePath(QStringLiteral("no-such-folder/x.pdf"));
    EXPECT_FALSE(SaveEstimateImage(pdf, code, QString()).isEmpty());
}

TEST_F(PrinterTest, PreviewThenPrintFromIt)
{
    if (!HavePrintServer())
        GTEST_SKIP() << "no private print server (scripts/test.sh starts it)";
    const QString out = qEnvironmentVariable("ORVIN_TEST_PRINT_OUT");
    // Closed without printing: nothing reaches the printer.
    QFile::remove(out);
    PressInPreview(Qt::Key_Escape);
    EXPECT_EQ(PrintEstimateFlow(nullptr, code, QString(), QStringLiteral("PDF")), QString());
    QThread::msleep(500);
    EXPECT_FALSE(QFileInfo::exists(out));
    // 인쇄 F7 in the preview prints the estimate.
    PressInPreview(Qt::Key_F7);
    EXPECT_EQ(PrintEstimateFlow(nullptr, code, QStringLiteral("[ 장점 ]\r\n1. 빠릅니다"), QStringLiteral("PDF")),
              QString());
    ASSERT_TRUE(WaitForJob(out));
    ExpectOneA4Page(out);
    EXPECT_TRUE(TextWithoutBlanks(out).contains(QStringLiteral("1.빠릅니다")));
}

TEST_F(PrinterTest, StatementOnThePdfQueueAndAsPdf)
{
    const QString pdf = dir.filePath(QStringLiteral("명세표.pdf"));
    auto file = PrinterSurface::PdfFile(pdf);
    ASSERT_TRUE(PrintStatement(file.get(), Loaded(code)));
    ASSERT_TRUE(file->EndDoc());
    ExpectOneA4Page(pdf);
    ExpectStatementText(pdf);
    ExpectFontsEmbedded(pdf);

    if (!HavePrintServer())
        GTEST_SKIP() << "no private print server (scripts/test.sh starts it)";
    const QString out = qEnvironmentVariable("ORVIN_TEST_PRINT_OUT");
    QFile::remove(out);
    ASSERT_TRUE(SelectPrinterByName(QStringLiteral("PDF")));
    const Result printed = PrintStatement(nullptr, Loaded(code));
    const QString error = printed.errorText;
    ASSERT_TRUE(printed.ok()) << error.toStdString();
    ASSERT_TRUE(WaitForJob(out));
    ExpectOneA4Page(out);
    ExpectStatementText(out);
}

// The title of a PostScript document: its %%Title comment, a PostScript string
// whose bytes beyond ASCII are octal escapes.
QString PostScriptTitle(const QByteArray &ps)
{
    const qsizetype at = ps.indexOf("%%Title: (");
    if (at < 0)
        return QString();
    QByteArray bytes;
    for (qsizetype i = at + 10; i < ps.size() && ps[i] != ')' && ps[i] != '\n'; ++i) {
        if (ps[i] == '\\' && i + 3 < ps.size()) {
            bytes.append(char(ps.mid(i + 1, 3).toInt(nullptr, 8)));
            i += 3;
        } else {
            bytes.append(ps[i]);
        }
    }
    return QString::fromUtf8(bytes);
}

// Waits for the PostScript queue's file to hold a whole document.
QByteArray WaitForPostScript(const QString &ps)
{
    QByteArray postscript;
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && !postscript.contains("%%EOF")) {
        QThread::msleep(100);
        QFile f(ps);
        if (f.open(QIODevice::ReadOnly))
            postscript = f.readAll();
    }
    return postscript;
}

// Both pages printed through CUPS's real PostScript filters (the Generic
// PostScript driver, Ghostscript as its renderer) stay vector pages drawn
// with fonts. A page that carried transparency (a picture's soft mask) was
// flattened there into one bitmap of the whole page, without any font.
TEST_F(PrinterTest, OnAPostScriptPrinterBothPagesStayVector)
{
    // What Qt hands to CUPS is what the same routine writes to a PDF file.
    const QString qtPdf[2] = {dir.filePath(QStringLiteral("qt-estimate.pdf")),
                              dir.filePath(QStringLiteral("qt-statement.pdf"))};
    for (const bool statement : {false, true}) {
        auto file = PrinterSurface::PdfFile(qtPdf[statement]);
        if (statement)
            ASSERT_TRUE(PrintStatement(file.get(), Loaded(code)));
        else
            ASSERT_TRUE(PrintEstimate(file.get(), code, 8, QString()).ok());
        ASSERT_TRUE(file->EndDoc());
        QFile f(qtPdf[statement]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString bytes = QString::fromLatin1(f.readAll());
        EXPECT_FALSE(bytes.contains(QRegularExpression(QStringLiteral("/SMask\\s+\\d+\\s+0\\s+R"))))
            << (statement ? "statement" : "estimate") << " carries a soft mask";
    }

    const QString ps = qEnvironmentVariable("ORVIN_TEST_PS_OUT");
    if (!HavePrintServer() || ps.isEmpty())
        GTEST_SKIP() << "no private print server (scripts/test.sh starts it)";
    ASSERT_TRUE(InstalledPrinters().contains(QStringLiteral("PS")));
    const QString before = CurrentPrinterName();
    struct Page
    {
        const char *title;
        bool statement;
    };
    for (const Page page : {Page{"견적서", false}, Page{"거래명세표", true}}) {
        SCOPED_TRACE(page.title);
        QFile::remove(ps);
        ASSERT_TRUE(SelectPrinterByName(QStringLiteral("PS")));
        if (page.statement) {
            const Result printed = PrintStatement(nullptr, Loaded(code));
            ASSERT_TRUE(printed.ok()) << printed.errorText.toStdString();
        } else {
            ASSERT_TRUE(PrintEstimate(nullptr, code, 8, QString()).ok());
            const Result ended = PrinterEndDoc();
            ASSERT_TRUE(ended.ok()) << ended.errorText.toStdString();
        }
        SelectPrinterByName(before);
        const QByteArray postscript = WaitForPostScript(ps);
        ASSERT_TRUE(postscript.startsWith("%!PS")) << "no PostScript reached " << ps.toStdString();
        EXPECT_EQ(PostScriptTitle(postscript), QString::fromUtf8(page.title)); // the job's name in the queue

        const QString back = dir.filePath(QStringLiteral("back.pdf"));
        QFile::remove(back);
        int status = -1;
        RunTool(QStringLiteral("ps2pdf"), {ps, back}, &status);
        ASSERT_EQ(status, 0);
        // Text drawn with fonts, not pixels: a flattened page has none.
        EXPECT_GE(RunTool(QStringLiteral("pdffonts"), {back}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3);
        // Only the pictures are images, none of them the size of the page
        // (A4 at 300 dpi is 2480 x 3508).
        const QStringList images = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), back})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                       .mid(2);
        EXPECT_LE(images.size(), 3);
        for (const QString &line : images) {
            const QStringList cols = line.simplified().split(QLatin1Char(' '));
            ASSERT_GE(cols.size(), 5) << line.toStdString();
            EXPECT_LT(cols[3].toInt(), 1200) << line.toStdString();
            EXPECT_LT(cols[4].toInt(), 1200) << line.toStdString();
        }

        // Ghostscript's PostScript keeps no Unicode names for the glyphs, so
        // the text is read back from the same document rendered by the
        // driver's other renderer (cairo).
        QFile::remove(ps);
        RunTool(QStringLiteral("lp"), {QStringLiteral("-d"), QStringLiteral("PS"), QStringLiteral("-o"),
                                       QStringLiteral("pdftops-renderer=pdftocairo"), qtPdf[page.statement]},
                &status);
        ASSERT_EQ(status, 0);
        ASSERT_TRUE(WaitForPostScript(ps).startsWith("%!PS"));
        QFile::remove(back);
        RunTool(QStringLiteral("ps2pdf"), {ps, back}, &status);
        const QString text = TextWithoutBlanks(back);
        EXPECT_TRUE(text.contains(QString::fromUtf8(page.title))) << text.toStdString();
        EXPECT_TRUE(text.contains(NoBlanks(estimate.sName))) << text.toStdString();
    }
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(PrinterTest, StatementFlowRecordsTheFirstPrintOnly)
{
    if (!HavePrintServer())
        GTEST_SKIP() << "no private print server (scripts/test.sh starts it)";
    const QString out = qEnvironmentVariable("ORVIN_TEST_PRINT_OUT");
    const QString receipt = QStringLiteral("SELECT IFNULL(estim_receipt_datetime, '') FROM estimate_master WHERE estim_code = %1").arg(code);
    // Closing the preview records nothing.
    PressInPreview(Qt::Key_Escape);
    EXPECT_EQ(PrintStatementFlow(nullptr, Loaded(code)), QString());
    EXPECT_EQ(estimatetest::Value(*admin, receipt), QString());

    QFile::remove(out);
    PressInPreview(Qt::Key_F7);
    EXPECT_EQ(PrintStatementFlow(nullptr, Loaded(code)), QString());
    const QString first = estimatetest::Value(*admin, receipt);
    EXPECT_FALSE(first.isEmpty());
    ASSERT_TRUE(WaitForJob(out));
    ExpectStatementText(out);

    // A second print a second later keeps the first time.
    estimatetest::Exec(*admin, QStringLiteral("UPDATE estimate_master SET estim_receipt_datetime = '2001-02-03 04:05:06'"
                                              " WHERE estim_code = %1").arg(code));
    PressInPreview(Qt::Key_F7);
    EXPECT_EQ(PrintStatementFlow(nullptr, Loaded(code)), QString());
    EXPECT_EQ(estimatetest::Value(*admin, receipt), QStringLiteral("2001-02-03 04:05:06"));
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(PrinterTest, AStatementMailedFromThePreviewIsNotPrintedAsWell)
{
    if (!HavePrintServer())
        GTEST_SKIP() << "no private print server (scripts/test.sh starts it)";
    const QString out = qEnvironmentVariable("ORVIN_TEST_PRINT_OUT");
    QFile::remove(out);
    g_bMailSent = true; // left over from an earlier mail: the flow clears it first
    bool clearedBeforePreview = false;
    PressInPreview(Qt::Key_F7, [&] {
        clearedBeforePreview = !g_bMailSent;
        g_bMailSent = true; // a mail sent from this preview
    });
    EXPECT_EQ(PrintStatementFlow(nullptr, Loaded(code)), QString());
    EXPECT_TRUE(clearedBeforePreview);
    QThread::msleep(1500);
    EXPECT_FALSE(QFileInfo::exists(out));
    g_bMailSent = false;
}

} // namespace
