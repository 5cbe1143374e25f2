/*
 * Builds the print preview dialog by hand. A top strip holds the buttons and two notes. Below it,
 * the gray board picBoard holds PaperView, which paints the page picture m_paper pixel for pixel,
 * and beside it sits the scroll bar VScroll1. Scrolling moves the paper widget: VScroll1_Change
 * shifts it up by kStepTwips per step, converted to pixels. LayoutControls recomputes every
 * geometry and the scroll maximum on show and resize. Keys and wheel events from the dialog and
 * its children all reach eventFilter. The print button sets m_bPrnOK and accepts, and the helpers
 * at the end turn a saved BMP into a JPEG.
 */
#include "frmprintpreview.h"

#include "app/appservices.h"
#include "app/messages.h"
#include "app/programfolder.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace {

constexpr int kTwips = FrmPrintPreview::kTwipsPerPixel;

// Smallest window in its normal state: 4635 x 5000 twips.
constexpr int kMinWidth = 4635 / kTwips;
// At 15 twips per pixel the minimum is 309 by 333 pixels after integer division, and kGap below
// comes to 2 pixels.
constexpr int kMinHeight = 5000 / kTwips;
constexpr int kGap = 30 / kTwips;        // between the buttons
constexpr int kBoardOffset = 4;          // picBoard's left and top offset in pnlList
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 30;
constexpr int kTopHeight = 44;

// Shows the page picture; it is moved inside picBoard to scroll.
class PaperView : public QWidget
{
public:
    PaperView(PagePicture &paper, QWidget *parent)
        : QWidget(parent), m_paper(paper)
    {
        // The picture covers the whole widget, so Qt need not clear the background before each
        // paint.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        // Only the damaged rectangle is copied; source and target share coordinates because the
        // widget is exactly the image's size.
        p.drawImage(event->rect(), m_paper.Image(), event->rect());
    }

private:
    PagePicture &m_paper;
};

} // namespace

FrmPrintPreview::FrmPrintPreview(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("미리보기"));
    setObjectName(QStringLiteral("FrmPrintPreview"));

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    btnSendFax = new QPushButton(QStringLiteral("팩스"), pnlTop);
    btnSendMail = new QPushButton(QStringLiteral("메일전송 &S"), pnlTop);
    btnPrint = new QPushButton(QStringLiteral("인쇄 F7"), pnlTop);
    BtnClose = new QPushButton(QStringLiteral("닫기 &C"), pnlTop);
    for (QPushButton *b : {btnSendFax, btnSendMail, btnPrint, BtnClose}) {
        // With autoDefault off, Enter presses none of these buttons.
        b->setAutoDefault(false);
        b->resize(kButtonWidth, kButtonHeight);
    }
    // Sending comes with the mail and fax windows.
    btnSendFax->hide();
    btnSendMail->hide();
    Label2 = new QLabel(QStringLiteral("- 미리보기는 여백이 적용되지 않습니다."), pnlTop);
    Label1 = new QLabel(QStringLiteral("- 미리보기는 실제출력위치와 다를 수 있습니다."), pnlTop);

    pnlList = new QWidget(this);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    picBoard = new QWidget(pnlList);
    picBoard->setObjectName(QStringLiteral("picBoard"));
    picBoard->setAutoFillBackground(true);
    QPalette board = picBoard->palette();
    board.setColor(QPalette::Window, QColor(128, 128, 128));
    picBoard->setPalette(board);
    // PaperView keeps a reference to m_paper, a member of this dialog, so the page it paints lives
    // as long as the dialog does.
    picPaperView = new PaperView(m_paper, picBoard);
    picPaperView->setObjectName(QStringLiteral("picPaper"));
    picPaperView->setGeometry(0, 0, m_paper.Image().width(), m_paper.Image().height());
    VScroll1 = new QScrollBar(Qt::Vertical, pnlList);
    VScroll1->setFocusPolicy(Qt::NoFocus);
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(1);

    connect(btnPrint, &QPushButton::clicked, this, &FrmPrintPreview::btnPrint_Click);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(VScroll1, &QScrollBar::valueChanged, this, &FrmPrintPreview::VScroll1_Change);

    // The keys and the wheel act wherever the focus or the mouse is.
    installEventFilter(this);
    // The filter goes on the widgets that exist at this point, which are the children created
    // above.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    ApplyFormStyle(this, true);
    setMinimumSize(kMinWidth, kMinHeight);
    // Wide enough for the whole page width, as high as the screen allows.
    const int width = m_paper.Image().width() + 2 * kBoardOffset + 18;
    int height = 1000;
    if (const QScreen *screen = QApplication::primaryScreen())
        height = std::min(height, screen->availableGeometry().height() - 40);
    resize(width, std::max(height, kMinHeight));
    m_bPrnOK = false;
}

FrmPrintPreview::~FrmPrintPreview() = default;

// Example: a 16000-twip page in a 600-pixel board (9000 twips) gives (16000 - 9000) / 1000 = 7
// steps. A board taller than the page gives 0.
int FrmPrintPreview::MaxStepFor(int pageTwips, int boardTwips)
{
    // Whole steps only: the last step never moves the page past its end.
    return std::max(0, (pageTwips - boardTwips) / kStepTwips);
}

int FrmPrintPreview::Step() const
{
    // The scroll bar's value is the step itself; no separate counter is kept.
    return VScroll1->value();
}

int FrmPrintPreview::MaxStep() const
{
    return VScroll1->maximum();
}

void FrmPrintPreview::btnPrint_Click()
{
    m_bPrnOK = true;
    accept();
}

void FrmPrintPreview::VScroll1_Change(int value)
{
    // Example: step 3 puts the page at -lround(3000 / 15) = -200 pixels; only the vertical
    // position changes.
    const int top = -int(std::lround(double(kStepTwips) * value / kTwips));
    picPaperView->move(picPaperView->x(), top);
}

void FrmPrintPreview::MouseWheel(int, int zDelta, int, int)
{
    // Each event counts once, whatever its size, and the value stays within 0..maximum.
    if (zDelta > 0)
        VScroll1->setValue(std::max(VScroll1->value() - 1, 0));
    else if (zDelta < 0)
        VScroll1->setValue(std::min(VScroll1->value() + 1, VScroll1->maximum()));
}

bool FrmPrintPreview::HandleKey(int key)
{
    switch (key) {
    case Qt::Key_F7: btnPrint->click(); return true;
    case Qt::Key_Up: VScroll1->setValue(std::max(VScroll1->value() - 1, 0)); return true;
    case Qt::Key_Down: VScroll1->setValue(std::min(VScroll1->value() + 1, VScroll1->maximum())); return true;
    // Page Up and Page Down jump to the ends, as Home and End do, rather than moving one step.
    case Qt::Key_PageUp:
    case Qt::Key_Home: VScroll1->setValue(0); return true;
    case Qt::Key_PageDown:
    case Qt::Key_End: VScroll1->setValue(VScroll1->maximum()); return true;
    default: return false;
    }
}

bool FrmPrintPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only unmodified keys are taken, with the keypad counting as unmodified. A key HandleKey
        // does not know returns false and goes on to its widget.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
            return HandleKey(key->key());
    } else if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // A wheel message carries a multiple of 120; a touchpad sends
        // fractions, each of which counts as one message.
        const QPoint pos = wheel->position().toPoint();
        MouseWheel(int(wheel->buttons()), wheel->angleDelta().y(), pos.x(), pos.y());
        // Wheel events are always consumed, so no child scrolls on its own. A purely horizontal
        // turn has a y delta of 0 and moves nothing.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmPrintPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    LayoutControls();
}

void FrmPrintPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Layout is skipped while the window is minimized; the resize on restoring lays it out again.
    if (!isMinimized())
        LayoutControls();
}

void FrmPrintPreview::LayoutControls()
{
    const int w = width();
    const int h = height();
    pnlTop->setGeometry(0, 0, w, kTopHeight);

    // Buttons from the right edge: close, print, mail, fax; a hidden one
    // leaves its place to the next.
    int right = w - kGap;
    // Buttons are centred in the top strip: (44 - 30) / 2 = 7 pixels down.
    const int top = (kTopHeight - kButtonHeight) / 2;
    for (QPushButton *b : {BtnClose, btnPrint, btnSendMail, btnSendFax}) {
        if (b->isHidden())
            continue;
        b->move(right - b->width(), top);
        right -= b->width() + kGap;
    }
    const int labelHeight = Label1->sizeHint().height();
    // The two notes sit just above and just below the strip's middle line. They are as wide as the
    // space left of the leftmost shown button.
    Label2->setGeometry(8, kTopHeight / 2 - labelHeight, std::max(0, right - 8), labelHeight);
    Label1->setGeometry(8, kTopHeight / 2, std::max(0, right - 8), labelHeight);

    pnlList->setGeometry(0, kTopHeight, w, std::max(0, h - kTopHeight));
    const int sbw = VScroll1->sizeHint().width();
    // The board loses the scroll bar's width and the 4-pixel offset on both sides; a negative size
    // becomes 0.
    const int boardWidth = std::max(0, pnlList->width() - sbw - 2 * kBoardOffset);
    const int boardHeight = std::max(0, pnlList->height() - 2 * kBoardOffset);
    picBoard->setGeometry(kBoardOffset, kBoardOffset, boardWidth, boardHeight);
    // The paper is centred across the board and keeps its current vertical position.
    picPaperView->move((boardWidth - picPaperView->width()) / 2, picPaperView->y());
    VScroll1->setGeometry(kBoardOffset + boardWidth, kBoardOffset, sbw, boardHeight);
    VScroll1->setMinimum(0);
    // The maximum follows the board height, so a taller window allows fewer steps.
    VScroll1->setMaximum(MaxStepFor(PagePicture::kHeightTwips, boardHeight * kTwips));
    // Reapplying the value puts the paper back at its step after a resize or a lowered maximum.
    VScroll1_Change(VScroll1->value());
}

void FrmPrintPreview::EnableSending(const FaxDocument &document)
{
    // Showing the buttons before LayoutControls lets its loop give them places.
    btnSendMail->show();
    btnSendFax->show();
    const std::pair<QPushButton *, PageSendKind> buttons[] = {{btnSendMail, PageSendKind::Mail},
                                                             {btnSendFax, PageSendKind::Fax}};
    for (const auto &[button, kind] : buttons) {
        // The kind is copied to a plain variable because a structured binding cannot be captured
        // before C++20. document is captured by value, so each lambda holds its own copy.
        const PageSendKind k = kind;
        connect(button, &QPushButton::clicked, this, [this, k, document] {
            // The preview closes only when SendPreviewPage reports the hand-over, and reject
            // leaves m_bPrnOK false.
            if (SendPreviewPage(this, k, m_paper.Image(), document))
                reject();
        });
    }
    LayoutControls();
}

QString FrmPrintPreview::SaveAttachmentImage()
{
    const QString bmp = ProgramPath(QStringLiteral("prtimg.bmp"));
    if (!m_paper.Image().save(bmp, "BMP"))
        return QString();
    // overwrite 1 replaces a JPEG from an earlier run, and removeBmp 0 keeps the BMP.
    ConvertBMPtoJPG(bmp, 1, 0);
    const QString jpg = JpegBesideBmp(bmp);
    // Success is judged by the JPEG file being present, not by the conversion's return value.
    return QFileInfo::exists(jpg) ? jpg : QString();
}

// ---- image files ------------------------------------------------------------------

QString JpegBesideBmp(const QString &bmpPath)
{
    // Only the extension changes: a folder named "...bmp..." stays as it is.
    if (bmpPath.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        return bmpPath.left(bmpPath.size() - 4) + QStringLiteral(".jpg");
    // Example: "/tmp/page.BMP" gives "/tmp/page.jpg", while "page.png" gives "page.png.jpg".
    return bmpPath + QStringLiteral(".jpg");
}

int ConvertBMPtoJPG(const QString &bmpPath, int overwrite, int removeBmp)
{
    const QString jpg = JpegBesideBmp(bmpPath);
    // With overwrite 0, an existing JPEG returns 0 without reading the BMP.
    if (!overwrite && QFileInfo::exists(jpg))
        return 0;
    const QImage image(bmpPath, "BMP");
    // A missing or unreadable BMP gives a null image and returns 0 without writing anything.
    if (image.isNull())
        return 0;
    QImageWriter writer(jpg, "JPEG");
    writer.setQuality(90);
    if (!writer.write(image))
        return 0;
    // The BMP is removed only after a successful write.
    if (removeBmp)
        QFile::remove(bmpPath);
    return 1;
}
