/*
 * Runs the dialog that edits a grid's print header or footer as a table of lines, each with left,
 * centre and right text cells and a font button beside each. The text in the print settings of
 * PrintState().grid is parsed into m_table and shown cell by cell with showCell. Edits go into
 * m_table through cellEdited, TogglePageNumber and ChooseFont, and SaveConfiguration composes the
 * table back into that text. The Save button doubles as the unsaved-changes flag: loading disables
 * it, each edit enables it, and OK composes only when it is on.
 */
#include "frmspprint_headerfooter.h"

#include "app/messages.h"
#include "grid/modspreadprint.h"
#include "grid/spreadgrid.h"

#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

namespace {

// Grid width units of 8 pixels.
constexpr int kUnit = 8;
constexpr long kPageNumberGrey = 8421504; // RGB(128, 128, 128)
const QString kPageNumberText = QStringLiteral("<Page Number>");
// When set, ChooseFont calls it instead of opening QFontDialog; it edits the font in place and
// returns whether one was chosen.
std::function<bool(PrintFont &)> g_fontChooser;

// Text columns 1, 3, 5 and their part of the line.
int PartOfColumn(int col)
{
    // Maps a 1-based table column to its part 0, 1 or 2; through the integer division, button
    // columns 2, 4 and 6 map to the same parts.
    return (col - 1) / 2;
}

QFont ScreenFont(const PrintFont &f)
{
    QFont font(f.name);
    // Large title sizes are shown smaller, so that a line stays readable.
    font.setPointSizeF(std::clamp(f.size, 6.0, 12.0));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strike);
    return font;
}

} // namespace

FrmSPPrint_HeaderFooter::FrmSPPrint_HeaderFooter(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSPPrint_HeaderFooter"));
    setWindowTitle(QStringLiteral("Change Header/Footer Attributes"));

    // Even table columns (0, 2, 4) hold text and odd ones a font button, so methods taking 1-based
    // columns see text at 1, 3 and 5.
    spHeader = new QTableWidget(kHeaderLines, 6, this);
    spHeader->setObjectName(QStringLiteral("spHeader"));
    const char *headers[6] = {"Left Justify", "", "Center", "", "Right Justify", ""};
    for (int c = 0; c < 6; ++c) {
        spHeader->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(headers[c])));
        // Text columns are 20 units (160 px) wide and button columns 28 px.
        spHeader->setColumnWidth(c, c % 2 == 0 ? 20 * kUnit : 3 * kUnit + 4);
    }
    for (int r = 0; r < kHeaderLines; ++r) {
        spHeader->setVerticalHeaderItem(r, new QTableWidgetItem(QStringLiteral("Line %1").arg(r + 1)));
        for (int c = 0; c < 6; ++c) {
            if (c % 2 == 0) {
                spHeader->setItem(r, c, new QTableWidgetItem);
                continue;
            }
            auto *b = new QPushButton(QStringLiteral("..."), spHeader);
            b->setObjectName(QStringLiteral("cmdFont_%1_%2").arg(c).arg(r + 1));
            b->setToolTip(QStringLiteral("글꼴"));
            b->setFocusPolicy(Qt::NoFocus);
            spHeader->setCellWidget(r, c, b);
            // The button passes its own 1-based column, which ChooseFont maps back to the text
            // cell on its left.
            connect(b, &QPushButton::clicked, this, [this, c, r] { ChooseFont(c + 1, r + 1); });
        }
    }
    spHeader->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    spHeader->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    spHeader->verticalHeader()->setDefaultSectionSize(24);
    spHeader->setSelectionMode(QAbstractItemView::SingleSelection);
    spHeader->setContextMenuPolicy(Qt::CustomContextMenu);
    spHeader->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    spHeader->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The table is sized to show every row and column without scroll bars, using the fixed 24 px
    // row height set above.
    int width = spHeader->verticalHeader()->sizeHint().width() + 4;
    for (int c = 0; c < 6; ++c)
        width += spHeader->columnWidth(c);
    spHeader->setFixedSize(width, spHeader->horizontalHeader()->sizeHint().height() + kHeaderLines * 24 + 4);
    connect(spHeader, &QTableWidget::cellChanged, this, &FrmSPPrint_HeaderFooter::cellEdited);
    connect(spHeader, &QTableWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex i = spHeader->indexAt(pos);
        // Right-clicking a text cell toggles its page number; clicks on buttons or outside the
        // cells are ignored.
        if (i.isValid() && i.column() % 2 == 0)
            TogglePageNumber(i.column() + 1, i.row() + 1);
    });

    optHeader = new QRadioButton(QStringLiteral("Header Text"), this);
    optFooter = new QRadioButton(QStringLiteral("FooterText"), this);
    optHeader->setObjectName(QStringLiteral("optHeader"));
    optFooter->setObjectName(QStringLiteral("optFooter"));
    optHeader->setChecked(true);
    // Either radio button reloads the table from the grid for the side now chosen, which drops
    // edits not yet saved.
    connect(optHeader, &QRadioButton::clicked, this, &FrmSPPrint_HeaderFooter::optApply_Click);
    connect(optFooter, &QRadioButton::clicked, this, &FrmSPPrint_HeaderFooter::optApply_Click);

    cmdSave = new QPushButton(this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdReset = new QPushButton(QStringLiteral("Reset Text"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdReset->setObjectName(QStringLiteral("cmdReset"));
    connect(cmdSave, &QPushButton::clicked, this, &FrmSPPrint_HeaderFooter::cmdSave_Click);
    connect(cmdOK, &QPushButton::clicked, this, &FrmSPPrint_HeaderFooter::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmSPPrint_HeaderFooter::cmdCancel_Click);
    connect(cmdReset, &QPushButton::clicked, this, &FrmSPPrint_HeaderFooter::cmdReset_Click);

    auto *apply = new QHBoxLayout;
    apply->addWidget(new QLabel(QStringLiteral("Apply to:"), this));
    apply->addWidget(optHeader);
    apply->addWidget(optFooter);
    apply->addStretch();
    apply->addWidget(cmdReset);

    auto *note = new QLabel(QStringLiteral("Press the Save button before changing the 'Apply to' to avoid losing your "
                                           "changes\nRight click the mouse to insert/remove page numbering to the "
                                           "highlighted cell"),
                            this);
    note->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSave);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(apply);
    layout->addWidget(spHeader);
    layout->addWidget(note);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    InitSpread();
}

void FrmSPPrint_HeaderFooter::SetFontChooser(std::function<bool(PrintFont &)> chooser)
{
    g_fontChooser = std::move(chooser);
}

bool FrmSPPrint_HeaderFooter::EditingHeader() const
{
    return optHeader->isChecked();
}

HeaderCell &FrmSPPrint_HeaderFooter::cellAt(int col, int row)
{
    return m_table.cells[size_t(row - 1)][size_t(PartOfColumn(col))];
}

void FrmSPPrint_HeaderFooter::showCell(int col, int row)
{
    const HeaderCell &cell = cellAt(col, row);
    QTableWidgetItem *item = spHeader->item(row - 1, col - 1);
    // Filling an item fires cellChanged, and m_loading makes cellEdited ignore it. The earlier
    // value is put back, so this works both alone and inside a whole-table load.
    const bool wasLoading = m_loading;
    m_loading = true;
    item->setFont(ScreenFont(cell.font));
    // A page-number cell shows a grey placeholder and cannot be typed into.
    if (cell.pageNumber) {
        item->setText(kPageNumberText);
        item->setToolTip(QString());
        item->setForeground(QColor(128, 128, 128));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    } else {
        item->setText(cell.text);
        item->setToolTip(cell.text); // a long title does not fit the cell
        item->setForeground(Qt::black);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    m_loading = wasLoading;
}

void FrmSPPrint_HeaderFooter::InitSpread()
{
    cmdSave->setText(EditingHeader() ? QStringLiteral("Save Header Text") : QStringLiteral("Save Footer Text"));
    const SpreadGrid *grid = PrintState().grid;
    // Without a print grid the table is filled from an empty text.
    GetHeaderDetail(grid ? (EditingHeader() ? grid->PrintSettings().header : grid->PrintSettings().footer) : QString());
    // Content just loaded counts as saved.
    cmdSave->setEnabled(false);
}

void FrmSPPrint_HeaderFooter::GetHeaderDetail(const QString &detailtext)
{
    // The table is replaced and all cells shown first; only then is any parse message shown to the
    // user.
    const HeaderDetail detail = ::GetHeaderDetail(detailtext);
    m_table = detail.table;
    m_loading = true;
    for (int row = 1; row <= kHeaderLines; ++row)
        for (int col : {1, 3, 5})
            showCell(col, row);
    m_loading = false;
    if (!detail.error.isEmpty())
        MsgPlain(detail.error, QStringLiteral("GetHeaderDetail"));
}

QString FrmSPPrint_HeaderFooter::GetCellData(int col, int row) const
{
    // The cell is encoded with its part index, 0 to 2, passed as the PrintAlign.
    return ::GetCellData(m_table.cells[size_t(row - 1)][size_t(PartOfColumn(col))], PrintAlign(PartOfColumn(col)));
}

void FrmSPPrint_HeaderFooter::SaveConfiguration()
{
    SpreadGrid *grid = PrintState().grid;
    if (!grid)
        return;
    // The whole table is composed and written straight into the grid's settings, so a later Cancel
    // does not undo a save.
    const QString text = ComposeHeader(m_table);
    if (EditingHeader()) {
        grid->PrintSettings().header = text;
    } else {
        grid->PrintSettings().footer = text;
        // The footer option switches this footer on again.
        PrintState().footerText = text;
    }
}

void FrmSPPrint_HeaderFooter::SetCellText(int col, int row, const QString &text)
{
    spHeader->item(row - 1, col - 1)->setText(text);
}

void FrmSPPrint_HeaderFooter::cellEdited(int tableRow, int tableCol)
{
    // Loads, button columns and page-number cells are ignored; table indexes are 0-based, while
    // cellAt takes 1-based ones.
    if (m_loading || tableCol % 2 != 0)
        return;
    HeaderCell &cell = cellAt(tableCol + 1, tableRow + 1);
    if (cell.pageNumber)
        return;
    cell.text = spHeader->item(tableRow, tableCol)->text();
    cmdSave->setEnabled(true);
}

void FrmSPPrint_HeaderFooter::optApply_Click()
{
    InitSpread();
}

void FrmSPPrint_HeaderFooter::cmdSave_Click()
{
    SaveConfiguration();
    cmdSave->setEnabled(false);
}

void FrmSPPrint_HeaderFooter::cmdOK_Click()
{
    // Only changes are composed: an unchanged header keeps its codes as
    // they were, with what the editor has no cell for (a page count).
    if (cmdSave->isEnabled())
        SaveConfiguration();
    accept();
}

void FrmSPPrint_HeaderFooter::cmdCancel_Click()
{
    reject();
}

void FrmSPPrint_HeaderFooter::cmdReset_Click()
{
    if (MsgYesNo(QStringLiteral("Are you sure you want to clear the text and formatting for the selected header?"),
                 QStringLiteral("Clear Text"), true) != MsgAnswer::Yes)
        return;
    // The grid's text is cleared at once, before OK, and the reload then shows an empty table with
    // Save off.
    if (SpreadGrid *grid = PrintState().grid) {
        if (EditingHeader())
            grid->PrintSettings().header.clear();
        else
            grid->PrintSettings().footer.clear();
    }
    InitSpread();
}

void FrmSPPrint_HeaderFooter::TogglePageNumber(int col, int row)
{
    HeaderCell &cell = cellAt(col, row);
    // There are three cases. A page number is removed and leaves the cell empty, an empty cell
    // gets one, and a cell with text gets one only if the user agrees to lose the text.
    if (cell.pageNumber) {
        cell.pageNumber = false;
        cell.text.clear();
    } else if (cell.text.isEmpty()) {
        cell.pageNumber = true;
    } else {
        if (MsgYesNo(QStringLiteral("Inserting page numbering in this cell will overwrite your exiting text.  Do you "
                                    "want to replace the existing text with page numbers?"),
                     QStringLiteral("Replace Existing Text"), false) != MsgAnswer::Yes)
            return;
        cell.pageNumber = true;
        cell.text.clear();
    }
    showCell(col, row);
    cmdSave->setEnabled(true);
}

void FrmSPPrint_HeaderFooter::ChooseFont(int col, int row)
{
    // The button column names the text cell before it.
    const int textCol = col % 2 == 0 ? col - 1 : col;
    HeaderCell &cell = cellAt(textCol, row);
    PrintFont font = cell.font;
    bool ok = false;
    // Without a chooser, the PrintFont is turned into a QFont to start the dialog and the choice
    // is copied back field by field; a cancelled dialog changes nothing.
    if (g_fontChooser) {
        ok = g_fontChooser(font);
    } else {
        QFont start(font.name);
        start.setPointSizeF(font.size);
        start.setBold(font.bold);
        start.setItalic(font.italic);
        start.setUnderline(font.underline);
        start.setStrikeOut(font.strike);
        const QFont chosen = QFontDialog::getFont(&ok, start, this, QStringLiteral("글꼴"));
        if (ok) {
            font.name = chosen.family();
            font.size = chosen.pointSizeF();
            font.bold = chosen.bold();
            font.italic = chosen.italic();
            font.underline = chosen.underline();
            font.strike = chosen.strikeOut();
        }
    }
    if (!ok)
        return;
    cell.font = font;
    showCell(textCol, row);
    cmdSave->setEnabled(true);
}
