// A computer without any printer: the print and statement flows stop with
// their messages before anything is drawn, and a printer that cannot start
// its document is reported, never taken as printed. The process points CUPS
// at a socket where no server listens.

#include "common/testenv.h"
#include "print/printengine.h"
#include "estimate/printflow.h"
#include "print/printstatement.h"

namespace {

class NoPrinterTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { qputenv("CUPS_SERVER", "/nonexistent/orvin-cups.sock"); }

    testenv::Home home;
    testenv::Messages messages;
};

TEST_F(NoPrinterTest, FlowsStopWithTheirMessages)
{
    ASSERT_TRUE(InstalledPrinters().isEmpty());
    EXPECT_EQ(SelectStoredPrinter(QStringLiteral("PDF")), kNoPrinterMessage);
    EXPECT_EQ(PrintEstimateOnPrinter(1, QString(), QStringLiteral("PDF")), kNoPrinterMessage);
    EXPECT_EQ(PrintStatementFlow(nullptr, Estimate()), kNoStatementPrinterMessage);
    EXPECT_TRUE(messages.seen.empty()); // the caller shows the one message
}

TEST_F(NoPrinterTest, PrnInitReportsTheMissingPrinterAndTheDocumentFails)
{
    PrnInit(nullptr);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, QStringLiteral("Error 482 (Printer error) in procedure PrnInit of Module modVBPrint"));
    PrintText_abs(10, 10, QStringLiteral("견적서"));
    const Result ended = PrinterEndDoc();
    const QString error = ended.errorText;
    EXPECT_FALSE(ended.ok());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
