// The preview window: the print action and PrnOK, scrolling by keys and the
// wheel, the layout of its buttons, and the attachment image.

#include "common/testenv.h"
#include "print/frmprintpreview.h"
#include "print/printengine.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// Each test gets a fresh preview whose paper already holds a title and a line, with its board
// sized to exactly 400 pixels.
class PreviewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        preview = std::make_unique<FrmPrintPreview>();
        // The drawing calls below take no surface, so PrnInit must hand them the preview's paper
        // first.
        PrnInit(&preview->picPaper());
        PrintText_abs(33, 81, QStringLiteral("견 적 서"), 23, true, 1, 125);
        PrintLine_abs(30, 16, 208, 193, 1, 0, true);
        preview->show();
        // A viewport of 400 pixels = 6000 twips.
        preview->resize(preview->width(), 400 + (preview->height() - preview->picBoard->height()));
        QApplication::processEvents();
        ASSERT_EQ(preview->picBoard->height(), 400);
    }

    void Wheel(int delta)
    {
        // A vertical angle delta at a point inside the board, sent straight to the board rather
        // than the window.
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(preview->picBoard, &e);
    }

    // The paper's top in board pixels; it goes negative as the page scrolls up.
    int PaperTop() const { return preview->picPaperView->y(); }

    testenv::Home home;
    std::unique_ptr<FrmPrintPreview> preview;
};

// Only F7 sets PrnOK and accepts the dialog; closing the window or clicking BtnClose hides it with
// PrnOK still false.
TEST_F(PreviewTest, F7PrintsTheCloseBoxDoesNot)
{
    EXPECT_FALSE(preview->PrnOK());
    QTest::keyClick(preview.get(), Qt::Key_F7);
    EXPECT_TRUE(preview->PrnOK());
    EXPECT_EQ(preview->result(), QDialog::Accepted);
    EXPECT_FALSE(preview->isVisible());

    FrmPrintPreview closed;
    closed.show();
    closed.close();
    EXPECT_FALSE(closed.PrnOK());
    FrmPrintPreview cancelled;
    cancelled.show();
    cancelled.BtnClose->click();
    EXPECT_FALSE(cancelled.PrnOK());
    EXPECT_FALSE(cancelled.isVisible());
}

TEST_F(PreviewTest, KeysScrollByStepsOf1000Twips)
{
    // (17280 − 6000) / 1000 = 11.28 steps gives 11, and 17280 twips is the 1152-pixel page at 15
    // twips a pixel; a viewport taller than the page gives 0.
    EXPECT_EQ(FrmPrintPreview::MaxStepFor(17280, 6000), 11);
    EXPECT_EQ(FrmPrintPreview::MaxStepFor(17280, 20000), 0);
    EXPECT_EQ(preview->MaxStep(), 11);

    struct Step
    {
        Qt::Key key;
        int step;
    };
    // Down at 11 and Up at 0 stay put, Home reaches 0, and PageDown from 1 and PageUp from 11 each
    // reach the limit.
    const Step steps[] = {{Qt::Key_End, 11},     {Qt::Key_Down, 11}, {Qt::Key_Up, 10}, {Qt::Key_Home, 0},
                          {Qt::Key_Up, 0},       {Qt::Key_Down, 1},  {Qt::Key_PageDown, 11},
                          {Qt::Key_PageUp, 0}};
    for (const Step &s : steps) {
        QTest::keyClick(preview->btnPrint, s.key); // wherever the focus is
        EXPECT_EQ(preview->Step(), s.step) << s.key;
        // Each step moves the paper 1000 / 15 pixels, so step 1 puts its top at −67.
        EXPECT_EQ(PaperTop(), -qRound(s.step * 1000 / 15.0)) << s.key;
    }
    QTest::keyClick(preview.get(), Qt::Key_End);
    EXPECT_EQ(PaperTop(), -733); // 11 x 1000 twips above the viewport's top
    EXPECT_FALSE(preview->PrnOK());
}

TEST_F(PreviewTest, TheWheelMovesOneStepPerMessage)
{
    // Every message moves one step whatever its size, and a zero delta moves nothing.
    Wheel(-120);
    Wheel(-120);
    EXPECT_EQ(preview->Step(), 2);
    Wheel(120);
    EXPECT_EQ(preview->Step(), 1);
    Wheel(0);
    EXPECT_EQ(preview->Step(), 1);
    // MouseWheel takes the delta as its second argument; two 240s from step 1 stop at 0, and
    // twenty −120s stop at the maximum of 11.
    preview->MouseWheel(0, 240, 0, 0);
    preview->MouseWheel(0, 240, 0, 0);
    EXPECT_EQ(preview->Step(), 0);
    for (int i = 0; i < 20; ++i)
        preview->MouseWheel(0, -120, 0, 0);
    EXPECT_EQ(preview->Step(), 11);
}

TEST_F(PreviewTest, ButtonsStandRightAlignedAndSendingIsHidden)
{
    EXPECT_TRUE(preview->btnSendMail->isHidden());
    EXPECT_TRUE(preview->btnSendFax->isHidden());
    // Close stands 2 pixels from the window's right edge and Print 2 pixels left of Close.
    EXPECT_EQ(preview->BtnClose->geometry().right() + 1, preview->width() - 2);
    EXPECT_EQ(preview->btnPrint->geometry().right() + 1, preview->BtnClose->x() - 2);
    // The page is centred in the viewport and the scroll bar stands at its right.
    EXPECT_EQ(preview->picPaperView->x(), (preview->picBoard->width() - 792) / 2);
    EXPECT_EQ(preview->VScroll1->x(), preview->picBoard->geometry().right() + 1);
    EXPECT_EQ(preview->VScroll1->height(), preview->picBoard->height());
    // Never smaller than 4635 x 5000 twips.
    preview->resize(100, 100);
    // 4635 / 15 = 309 and 5000 / 15 = 333.3, giving 333 pixels.
    EXPECT_GE(preview->width(), 309);
    EXPECT_GE(preview->height(), 333);
}

TEST_F(PreviewTest, SendingShowsTheMailAndFaxButtonsBesideThePrintButton)
{
    FaxDocument document;
    document.masterCode = 7;
    // EnableSending shows both send buttons, with mail right beside Print and fax further to the
    // left.
    preview->EnableSending(document);
    EXPECT_FALSE(preview->btnSendMail->isHidden());
    EXPECT_FALSE(preview->btnSendFax->isHidden());
    EXPECT_EQ(preview->btnSendMail->geometry().right() + 1, preview->btnPrint->x() - 2);
    EXPECT_LT(preview->btnSendFax->x(), preview->btnSendMail->x());
}

TEST_F(PreviewTest, AttachmentImageIsTheBmpAndItsJpegInTheProgramFolder)
{
    // The returned path is the JPEG in the program folder; the BMP is written beside it, and both
    // hold the 792 x 1152 page.
    const QString jpg = preview->SaveAttachmentImage();
    EXPECT_EQ(jpg, home.File(QStringLiteral("prtimg.jpg")));
    EXPECT_EQ(QImageReader(home.File(QStringLiteral("prtimg.bmp"))).format(), QByteArray("bmp"));
    EXPECT_EQ(QImage(jpg).size(), QSize(792, 1152));
}

TEST(ImageFiles, TheJpegPathChangesOnlyTheExtension)
{
    // Only the extension is replaced, matched in either case; "bmp" in a folder name stays, a path
    // without an extension gets ".jpg", and a missing BMP makes ConvertBMPtoJPG return 0.
    EXPECT_EQ(JpegBesideBmp(QStringLiteral("/home/u/bmp/prtimg.bmp")), QStringLiteral("/home/u/bmp/prtimg.jpg"));
    EXPECT_EQ(JpegBesideBmp(QStringLiteral("/a/bmpfiles/x.BMP")), QStringLiteral("/a/bmpfiles/x.jpg"));
    EXPECT_EQ(JpegBesideBmp(QStringLiteral("/a/x")), QStringLiteral("/a/x.jpg"));
    EXPECT_EQ(ConvertBMPtoJPG(QStringLiteral("/nonexistent/x.bmp"), 1, 0), 0);
}

} // namespace
