/*
 * Shows the print service's grid as pages in a SpreadPreviewView and drives paging, zoom, printing
 * and page setup from a toolbar. The constructor registers the view in PrintState, applies the
 * remembered zoom, opens maximised and calls Form_Activate. Form_Activate binds the grid with the
 * job printer's paper, darkens its lines and, for a grid whose first column merges, inserts a
 * hidden column holding each row's page. Print and Setup run their dialogs through runDialog and
 * then activate again. Closing, through done() or the destructor, runs restoreGrid once to take
 * the colour and inserted column back.
 */
#include "frmspprint_preview.h"

#include "grid/cfppreview.h"
#include "grid/frmspprint_pagesetup.h"
#include "grid/frmspprint_printdlg.h"
#include "grid/modspreadprint.h"
#include "grid/spreadgrid.h"
#include "grid/spreadpreviewview.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

// Column ID that marks the inserted page-group column, so it is neither inserted twice nor left
// behind: restoreGrid removes column 1 only while it carries this ID.
const QString kMergeCol = QStringLiteral("MERGE_COL");
// Set while a preview is active; restoreGrid then sets the screen colour, whatever colour the grid
// had before.
constexpr long kPrintGridColor = 4605510;  // RGB(70, 70, 70)
constexpr long kScreenGridColor = 12632256; // RGB(192, 192, 192)

// Shared by every preview; when empty, runDialog falls back to exec().
std::function<int(QDialog *)> g_dialogRunner;

enum class Icon { Next, Previous, Zoom, Print, Setup, Close };

// Toolbar pictures, drawn so that they look the same everywhere; the
// disabled (grey) form comes from the icon itself.
QIcon ToolIcon(Icon kind)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 70, 120);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (kind) {
    case Icon::Next:
    case Icon::Previous: {
        QPainterPath path;
        const bool next = kind == Icon::Next;
        path.moveTo(next ? 8 : 16, 5);
        path.lineTo(next ? 17 : 7, 12);
        path.lineTo(next ? 8 : 16, 19);
        path.closeSubpath();
        p.setBrush(QColor(70, 120, 190));
        p.drawPath(path);
        break;
    }
    case Icon::Zoom:
        p.setBrush(QColor(220, 235, 250));
        p.drawEllipse(QRectF(4, 4, 12, 12));
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        p.drawLine(QPointF(7, 10), QPointF(13, 10));
        p.drawLine(QPointF(10, 7), QPointF(10, 13));
        break;
    case Icon::Print:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3, 10, 7));
        p.setBrush(QColor(150, 160, 175));
        p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 14, 10, 7));
        break;
    case Icon::Setup:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 3, 14, 18));
        p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
        p.drawRect(QRectF(8, 6, 8, 12));
        break;
    case Icon::Close:
        p.setPen(QPen(QColor(170, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    }
    return QIcon(pm);
}

} // namespace

FrmSPPrint_Preview::FrmSPPrint_Preview(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSPPrint_Preview"));
    setWindowTitle(QStringLiteral("스프레드 인쇄 미리보기"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);

    toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(24, 24));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar->setStyleSheet(QStringLiteral("QToolBar { background: rgb(192, 192, 192); spacing: 4px; padding: 2px; }"
                                          "QToolButton { color: black; padding: 3px 8px; }"
                                          "QToolButton:disabled { color: rgb(128, 128, 128); }"
                                          "QLabel { color: black; }"));
    // Buttons land on the toolbar in creation order, so it reads Next, Previous, Zoom, Print,
    // Setup, page label, Close; the tooltip repeats the text.
    auto button = [this](const QString &text, Icon icon, const char *name) {
        auto *b = new QToolButton(toolbar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(text);
        b->setIcon(ToolIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        toolbar->addWidget(b);
        return b;
    };
    btnNext = button(QStringLiteral("Next"), Icon::Next, "btnNext");
    btnPrevious = button(QStringLiteral("Previous"), Icon::Previous, "btnPrevious");
    btnZoom = button(QStringLiteral("Zoom"), Icon::Zoom, "btnZoom");
    btnPrint = button(QStringLiteral("Print"), Icon::Print, "btnPrint");
    btnSetup = button(QStringLiteral("Setup"), Icon::Setup, "btnSetup");
    toolbar->addSeparator();
    lblPageCount = new QLabel(toolbar);
    lblPageCount->setObjectName(QStringLiteral("lblPageCount"));
    lblPageCount->setMinimumWidth(150);
    lblPageCount->setAlignment(Qt::AlignCenter);
    toolbar->addWidget(lblPageCount);
    toolbar->addSeparator();
    btnClose = button(QStringLiteral("Close"), Icon::Close, "btnClose");
    btnZoom->setCheckable(true);

    fpSpreadPreview = new SpreadPreviewView(this);
    fpSpreadPreview->setObjectName(QStringLiteral("fpSpreadPreview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(fpSpreadPreview, 1);

    connect(btnNext, &QToolButton::clicked, this, &FrmSPPrint_Preview::BtnNext_Click);
    connect(btnPrevious, &QToolButton::clicked, this, &FrmSPPrint_Preview::BtnPrevious_Click);
    connect(btnZoom, &QToolButton::clicked, this, &FrmSPPrint_Preview::BtnZoom_Click);
    connect(btnPrint, &QToolButton::clicked, this, &FrmSPPrint_Preview::BtnPrint_Click);
    connect(btnSetup, &QToolButton::clicked, this, &FrmSPPrint_Preview::BtnSetup_Click);
    connect(btnClose, &QToolButton::clicked, this, &FrmSPPrint_Preview::BtnClose_Click);
    connect(fpSpreadPreview, &SpreadPreviewView::PageChanged, this, &FrmSPPrint_Preview::UpdatePageCount);

    // Loading: nothing printed yet, the remembered zoom, "Previous" off.
    PrintState().view = fpSpreadPreview;
    ApplyPreviewZoom(PrintState().zoomType);
    btnPrevious->setEnabled(false);

    // Opens as large as the screen allows.
    if (QScreen *screen = parent ? parent->screen() : QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // 90% of the available area, e.g. 1920x1040 gives 1728x936, the size the window returns to
        // when it leaves the maximised state.
        resize(area.width() * 9 / 10, area.height() * 9 / 10);
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    // Without a grid Form_Activate returns early, m_activated stays false and restoreGrid later
    // does nothing.
    Form_Activate();
}

FrmSPPrint_Preview::~FrmSPPrint_Preview()
{
    // The m_restored guard makes this do nothing when done() has already restored the grid.
    restoreGrid();
}

void FrmSPPrint_Preview::SetDialogRunner(std::function<int(QDialog *)> runner)
{
    g_dialogRunner = std::move(runner);
}

int FrmSPPrint_Preview::runDialog(QDialog *dialog)
{
    return g_dialogRunner ? g_dialogRunner(dialog) : dialog->exec();
}

void FrmSPPrint_Preview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The view knows its size now: fitted zooms and the buttons follow it.
    fpSpreadPreview->Relayout();
    updateButtons();
}

void FrmSPPrint_Preview::addPageGroupColumn(SpreadGrid *grid)
{
    // Column properties such as ColID and ColMerge act on the column chosen with SetCol.
    grid->SetCol(1);
    // Already inserted by an earlier activation: nothing is added and m_savedMergeMode keeps its
    // first value.
    if (grid->ColID() == kMergeCol)
        return;
    grid->SetMaxCols(grid->MaxCols() + 1);
    // The new column 1 pushes the existing columns right, so the grid's old first column becomes
    // column 2.
    grid->InsertCols(1, 1);
    grid->SetCol(1);
    grid->SetColID(kMergeCol);
    grid->SetColHidden(true);
    grid->SetCol(2);
    // The old first column's merge mode is kept for restoreGrid, and that column gets mode 2 while
    // the preview is open.
    m_savedMergeMode = grid->ColMerge();
    grid->SetColMerge(2);
}

void FrmSPPrint_Preview::Form_Activate()
{
    SpreadGrid *grid = PrintState().grid;
    if (!grid)
        return;
    m_activated = true;
    grid->SetGridColor(kPrintGridColor);
    grid->SetCol(1);
    // True for a first column that merges, or for one that is already the page-group column when
    // Form_Activate runs again after a dialog.
    const bool merging = grid->MaxCols() >= 1 && (grid->ColMerge() != 0 || grid->ColID() == kMergeCol);
    if (merging)
        addPageGroupColumn(grid);
    fpSpreadPreview->SetGrid(grid, PrinterPaper(PrinterForJob()));
    if (merging) {
        // Each row gets the number of its page (from 0), so that merged
        // areas of the next column end where a page ends.
        const std::vector<int> breaks = fpSpreadPreview->Layout().PageBreakRows();
        const bool redraw = grid->ReDraw();
        // Drawing is switched off for the row-by-row writes and then put back to whatever it was
        // before.
        grid->SetReDraw(false);
        int page = -1;
        size_t next = 0;
        for (int r = 1; r <= grid->MaxRows(); ++r) {
            while (next < breaks.size() && breaks[next] <= r) {
                ++page;
                ++next;
            }
            grid->SetText(1, r, QString::number(std::max(0, page)));
        }
        grid->SetCol(1);
        grid->SetColMerge(1);
        grid->SetReDraw(redraw);
        fpSpreadPreview->Relayout();
    }
    updateButtons();
}

void FrmSPPrint_Preview::updateButtons()
{
    const int last = fpSpreadPreview->PageCount();
    const int current = fpSpreadPreview->CurrentPage();
    btnPrevious->setEnabled(current > 1);
    // Next stays enabled while a later page can still lead the view: with 10 pages and 2 shown it
    // is on up to page 8 and off at 9, where pages 9 and 10 are on screen.
    btnNext->setEnabled(current < last - fpSpreadPreview->PagesShown() + 1);
    UpdatePageCount();
}

void FrmSPPrint_Preview::UpdatePageCount()
{
    lblPageCount->setText(QStringLiteral("Page %1 of %2").arg(fpSpreadPreview->CurrentPage()).arg(fpSpreadPreview->PageCount()));
}

void FrmSPPrint_Preview::BtnNext_Click()
{
    const int last = fpSpreadPreview->PageCount();
    const int shown = fpSpreadPreview->PagesShown();
    if (fpSpreadPreview->CurrentPage() < last) {
        // Advances by the pages on screen, clamped to the last page: with 10 pages and 2 shown,
        // page 7 goes to 9, which then turns Next off below.
        fpSpreadPreview->SetCurrentPage(std::min(last, fpSpreadPreview->CurrentPage() + shown));
        btnPrevious->setEnabled(true);
        btnNext->setEnabled(true);
    }
    if (fpSpreadPreview->CurrentPage() >= last - shown + 1)
        btnNext->setEnabled(false);
    UpdatePageCount();
}

void FrmSPPrint_Preview::BtnPrevious_Click()
{
    const int shown = fpSpreadPreview->PagesShown();
    if (fpSpreadPreview->CurrentPage() > 1) {
        // Steps back by the pages on screen, never below 1: with 2 shown, page 2 goes to 1 and
        // Previous is turned off below.
        fpSpreadPreview->SetCurrentPage(std::max(1, fpSpreadPreview->CurrentPage() - shown));
        btnPrevious->setEnabled(true);
        btnNext->setEnabled(fpSpreadPreview->CurrentPage() < fpSpreadPreview->PageCount() - shown + 1);
    }
    if (fpSpreadPreview->CurrentPage() == 1)
        btnPrevious->setEnabled(false);
    UpdatePageCount();
}

void FrmSPPrint_Preview::BtnZoom_Click()
{
    fpSpreadPreview->SetMagnified(!fpSpreadPreview->Magnified());
    // The button's check follows the view, then updateButtons recomputes paging from the view's
    // state after the change.
    btnZoom->setChecked(fpSpreadPreview->Magnified());
    updateButtons();
}

void FrmSPPrint_Preview::BtnPrint_Click()
{
    // The current page is handed over for the dialog's "current page" range.
    FrmSPPrint_PrintDlg dlg(fpSpreadPreview->CurrentPage(), this);
    runDialog(&dlg);
    // m_bPrinted, not the dialog result, decides: only a finished job closes the preview and sets
    // m_bPrintedOK for the caller.
    if (dlg.m_bPrinted) {
        m_bPrintedOK = true;
        BtnClose_Click();
        return;
    }
    // Without a print the dialog may still have changed print options on the grid or the job
    // printer, so the grid is bound and laid out again.
    Form_Activate();
}

void FrmSPPrint_Preview::BtnSetup_Click()
{
    FrmSPPrint_PageSetup dlg(this);
    runDialog(&dlg);
    // Page setup may have written new margins or orientation into the grid, so the pages are laid
    // out again.
    Form_Activate();
}

void FrmSPPrint_Preview::BtnClose_Click()
{
    accept();
}

void FrmSPPrint_Preview::done(int result)
{
    // Restored before the base call, so the grid is back to normal by the time exec() returns to
    // the caller.
    restoreGrid();
    QDialog::done(result);
}

void FrmSPPrint_Preview::restoreGrid()
{
    // Runs at most once per preview, and only after Form_Activate reached a grid.
    if (m_restored || !m_activated)
        return;
    m_restored = true;
    if (PrintState().view == fpSpreadPreview)
        PrintState().view = nullptr;
    SpreadGrid *grid = PrintState().grid;
    if (!grid)
        return;
    grid->SetGridColor(kScreenGridColor);
    grid->SetCol(1);
    if (grid->MaxCols() >= 1 && grid->ColID() == kMergeCol) {
        grid->DeleteCols(1, 1);
        // Mirrors addPageGroupColumn: the column goes and MaxCols shrinks by one, which puts the
        // old first column back at column 1.
        grid->SetMaxCols(grid->MaxCols() - 1);
        // Still -1 when this preview did not insert the column itself; then the column is removed
        // but no merge mode is set.
        if (m_savedMergeMode >= 0) {
            grid->SetCol(1);
            grid->SetColMerge(m_savedMergeMode);
        }
    }
}
