/*
 * Chooses what part of the print service's grid to print, the print options and the number of
 * copies, and starts the job. The constructor builds range radios, one checkbox per option three
 * to a row, a copies box and a printer label, then loads the remembered options and copies. Each
 * option click is stored and applied to the grid at once, so closing without printing keeps it.
 * PrintSpread writes the chosen range into the grid's print settings, runs PrintGridJob with the
 * copies and then sets the range back to everything.
 */
#include "frmspprint_printdlg.h"

#include "grid/cfppreview.h"
#include "grid/frmspprint_pagesetup.h"
#include "grid/gridnumber.h"
#include "grid/modspreadprint.h"
#include "grid/spreadgrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <climits>
#include <cmath>

namespace {

// A page box as a 16-bit page number.
int PageNumber(const QString &text)
{
    // Clamped before rounding, so "40000" gives 32767, "-40000" gives -32768 and "2.6" gives 3.
    return int(std::lround(std::clamp(Val(text), -32768.0, 32767.0)));
}

} // namespace

FrmSPPrint_PrintDlg::FrmSPPrint_PrintDlg(int currentPage, QWidget *parent)
    : QDialog(parent), m_currentPage(currentPage)
{
    setObjectName(QStringLiteral("FrmSPPrint_PrintDlg"));
    setWindowTitle(QStringLiteral("Print"));

    auto *range = new QGroupBox(QStringLiteral("인쇄 범위"), this);
    auto *rangeLayout = new QGridLayout(range);
    const char *captions[4] = {"전체", "선택된 셀들", "현재 페이지", "Pages"};
    for (int i = 0; i < 4; ++i) {
        Option1[size_t(i)] = new QRadioButton(QString::fromUtf8(captions[i]), range);
        Option1[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        // The lambda passes the button's index, 0 to 3, to Option1_Click; only index 3 (Pages)
        // enables the page boxes.
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    rangeLayout->addWidget(Option1[0], 0, 0);
    rangeLayout->addWidget(Option1[1], 0, 1);
    rangeLayout->addWidget(Option1[2], 1, 0);
    auto *pages = new QHBoxLayout;
    pages->addWidget(Option1[3]);
    for (int i = 0; i < 2; ++i) {
        Text1[size_t(i)] = new QLineEdit(QStringLiteral("1"), range);
        Text1[size_t(i)]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1[size_t(i)]->setFixedWidth(56);
        Text1[size_t(i)]->setAlignment(Qt::AlignRight);
        Text1[size_t(i)]->setEnabled(false);
        // textEdited fires only on typing, so the reset to "1" in Text1_KeyUp does not trigger it
        // again.
        connect(Text1[size_t(i)], &QLineEdit::textEdited, this, [this, i] { Text1_KeyUp(i); });
    }
    pages->addWidget(Text1[0]);
    pages->addWidget(new QLabel(QStringLiteral("to"), range));
    pages->addWidget(Text1[1]);
    pages->addStretch();
    rangeLayout->addLayout(pages, 1, 1);
    // setChecked does not emit clicked, so Option1_Click does not run and the page boxes stay
    // disabled.
    Option1[0]->setChecked(true);

    auto *options = new QGroupBox(QStringLiteral("인쇄 옵션"), this);
    auto *optionLayout = new QGridLayout(options);
    for (int i = 0; i < OptionCount; ++i) {
        Check1[size_t(i)] = new QCheckBox(PrintOptionCaption(i), options);
        Check1[size_t(i)]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        // Three per row: option 4 goes to row 1, column 1.
        optionLayout->addWidget(Check1[size_t(i)], i / 3, i % 3);
        connect(Check1[size_t(i)], &QCheckBox::clicked, this, [this, i] { Check1_Click(i); });
    }

    txtCopies = new QLineEdit(this);
    txtCopies->setObjectName(QStringLiteral("txtCopies"));
    txtCopies->setFixedWidth(56);
    txtCopies->setAlignment(Qt::AlignRight);
    connect(txtCopies, &QLineEdit::textEdited, this, &FrmSPPrint_PrintDlg::txtCopies_KeyUp);
    auto *copies = new QHBoxLayout;
    copies->addWidget(new QLabel(QStringLiteral("인쇄 매수"), this));
    copies->addWidget(txtCopies);
    copies->addSpacing(24);
    lblPrinter = new QLabel(this);
    lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
    copies->addWidget(lblPrinter, 1);

    cmdPrint = new QPushButton(QStringLiteral("인쇄"), this);
    cmdClose = new QPushButton(QStringLiteral("닫기"), this);
    cmdSetup = new QPushButton(QStringLiteral("세부설정"), this);
    cmdPrinter = new QPushButton(QStringLiteral("프린터 설정"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdSetup->setObjectName(QStringLiteral("cmdSetup"));
    cmdPrinter->setObjectName(QStringLiteral("cmdPrinter"));
    cmdPrint->setDefault(true);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdPrint, cmdClose, cmdSetup, cmdPrinter}) {
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    connect(cmdPrint, &QPushButton::clicked, this, &FrmSPPrint_PrintDlg::cmdPrint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &FrmSPPrint_PrintDlg::cmdClose_Click);
    connect(cmdSetup, &QPushButton::clicked, this, &FrmSPPrint_PrintDlg::cmdSetup_Click);
    connect(cmdPrinter, &QPushButton::clicked, this, &FrmSPPrint_PrintDlg::cmdPrinter_Click);

    auto *left = new QVBoxLayout;
    left->addWidget(range);
    left->addWidget(options);
    left->addLayout(copies);
    auto *main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(buttons);

    // Loading: the window's remembered options and copies.
    for (int i = 0; i < OptionCount; ++i)
        if (i != OptFitToPage || PrintState().scalingAllowed != 0)
            Check1[size_t(i)]->setChecked(PrintOptionSetting(i));
    // The OptFitToPage option was loaded above only when scaling is allowed; otherwise it is
    // forced off here and cannot be changed.
    if (PrintState().scalingAllowed == 0) {
        Check1[OptFitToPage]->setChecked(false);
        Check1[OptFitToPage]->setEnabled(false);
    }
    // Copies start from the value stored under the same key txtCopies_KeyUp saves to, or "1".
    txtCopies->setText(GetPrintSetting(QStringLiteral("인쇄시여러장인쇄"), QStringLiteral("1")));
    showPrinter();
    // Set last, so Check1_Click stores and applies nothing while the dialog loads.
    m_loaded = true;
}

void FrmSPPrint_PrintDlg::showPrinter()
{
    const QString name = PrinterForJob();
    // The name from PrinterForJob, or "(없음)" when that name is empty.
    lblPrinter->setText(QStringLiteral("프린터: ") + (name.isEmpty() ? QStringLiteral("(없음)") : name));
}

void FrmSPPrint_PrintDlg::Option1_Click(int index)
{
    const bool pages = index == 3;
    for (QLineEdit *t : Text1)
        t->setEnabled(pages);
    // Focus and selection go to the first page box, so typing replaces its text at once.
    if (pages) {
        Text1[0]->setFocus();
        Text1[0]->selectAll();
    }
}

void FrmSPPrint_PrintDlg::Check1_Click(int index)
{
    if (!m_loaded)
        return;
    const bool on = Check1[size_t(index)]->isChecked();
    // Stored as "CheckBox_<index>" with "1" or "0" and applied to the grid straight away; Close
    // undoes neither.
    SavePrintSetting(QStringLiteral("CheckBox_%1").arg(index), on ? QStringLiteral("1") : QStringLiteral("0"));
    if (SpreadGrid *grid = PrintState().grid)
        ApplyPrintOption(grid, index, on);
}

void FrmSPPrint_PrintDlg::Text1_KeyUp(int index)
{
    // Anything IsNumeric rejects, e.g. "2a", turns the box back into "1".
    if (!IsNumeric(Text1[size_t(index)]->text()))
        Text1[size_t(index)]->setText(QStringLiteral("1"));
}

void FrmSPPrint_PrintDlg::txtCopies_KeyUp()
{
    if (!IsNumeric(txtCopies->text()))
        txtCopies->setText(QStringLiteral("1"));
    // Saved on every edit after any reset, so the stored value matches what the box shows.
    SavePrintSetting(QStringLiteral("인쇄시여러장인쇄"), txtCopies->text());
}

bool FrmSPPrint_PrintDlg::PrintSpread()
{
    SpreadGrid *grid = PrintState().grid;
    if (!grid)
        return false;
    SpreadPrintSettings &ps = grid->PrintSettings();
    if (Option1[1]->isChecked()) {
        // The selected block: the bounding box of the selected cells, or
        // the active cell.
        int c0 = INT_MAX, r0 = INT_MAX, c1 = 0, r1 = 0;
        // INT_MAX and 0 are the starting bounds, and c1 still 0 afterwards means nothing was
        // selected. Model indices are 0-based and the grid 1-based: indices in columns 1..3 and
        // rows 2..4 become columns 2..4 and rows 3..5.
        for (const QModelIndex &i : grid->selectionModel()->selectedIndexes()) {
            c0 = std::min(c0, i.column() + 1), c1 = std::max(c1, i.column() + 1);
            r0 = std::min(r0, i.row() + 1), r1 = std::max(r1, i.row() + 1);
        }
        if (c1 == 0) {
            c0 = c1 = grid->ActiveCol();
            r0 = r1 = grid->ActiveRow();
        }
        ps.type = SpreadPrintType::CellRange;
        ps.colStart = c0, ps.colEnd = c1, ps.rowStart = r0, ps.rowEnd = r1;
    } else if (Option1[2]->isChecked()) {
        ps.type = SpreadPrintType::CurrentPage;
        // The page the preview was showing when it opened this dialog.
        ps.pageStart = ps.pageEnd = m_currentPage;
    } else if (Option1[3]->isChecked()) {
        ps.type = SpreadPrintType::PageRange;
        ps.pageStart = PageNumber(Text1[0]->text());
        ps.pageEnd = PageNumber(Text1[1]->text());
    } else {
        ps.type = SpreadPrintType::All;
    }
    const QString copiesText = txtCopies->text();
    // Copies: "2.6" gives 3, "0" gives 1, and text IsNumeric rejects gives 1.
    const int copies = IsNumeric(copiesText) ? std::max(1, int(std::lround(Val(copiesText)))) : 1;
    const bool ok = PrintGridJob(grid, copies);
    // Set back to All whether or not the job succeeded, so the chosen range does not stay on the
    // grid for its next job.
    ps.type = SpreadPrintType::All;
    return ok;
}

void FrmSPPrint_PrintDlg::cmdPrint_Click()
{
    // On failure the dialog stays open and m_bPrinted stays false.
    if (!PrintSpread())
        return;
    // The preview reads this flag after the dialog returns to decide whether to close.
    m_bPrinted = true;
    hide();
    accept();
}

void FrmSPPrint_PrintDlg::cmdClose_Click()
{
    reject();
}

void FrmSPPrint_PrintDlg::cmdSetup_Click()
{
    FrmSPPrint_PageSetup dlg(this);
    // Modal; margins and orientation it writes into the grid are laid out again when the preview
    // runs Form_Activate after this dialog closes without printing.
    dlg.exec();
}

void FrmSPPrint_PrintDlg::cmdPrinter_Click()
{
    // The choice holds for this computer (per-computer printer) or for the
    // jobs of this preview; the system's default printer stays as it is.
    if (UsesComputerPrinter()) {
        // Starts from the remembered printer; an empty result leaves it unchanged.
        const QString chosen = ChoosePrinter(this, RememberedPrinter());
        if (!chosen.isEmpty())
            RememberPrinter(chosen);
    } else {
        // Starts from the job's printer; an empty result keeps PrintState().jobPrinter as it is.
        const QString chosen = ChoosePrinter(this, PrinterForJob());
        if (!chosen.isEmpty())
            PrintState().jobPrinter = chosen;
    }
    // The label shows PrinterForJob after either branch.
    showPrinter();
}
