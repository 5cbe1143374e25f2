// The editor's controls, their layout and wiring; the behaviour lives in
// frmmain_sub.cpp.
#include "frmmain_sub.h"

#include "app/appservices.h"
#include "app/globals.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/sspanel.h"
#include "controls/hcdateadv.h"
#include "controls/hctext.h"
#include "core/estimaterecords.h"
#include "grid/gridnumber.h"
#include "grid/mduspread.h"
#include "grid/modformini.h"
#include "grid/modwinapi.h"
#include "grid/spreadgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Background of the three computed item columns, which designGrid also locks.
constexpr long kFormulaBack = 12648384;  // RGB(192, 255, 192): locked computed columns

// Entry i of this array and of kGridWidths belongs to grid column i + 1, so "품    명" heads column
// 2. Each array has eleven entries and designGrid reads kItemColumns of them, so kItemColumns must
// not exceed eleven.
const char *const kGridHeaders[] = {"Deatil Code", "품    명", "규    격", "수    량", "단    가", "공급가액",
                                    "부 가 세",    "할인금액", "합계금액", "비    고", "정    렬"};
const double kGridWidths[] = {8, 26, 22, 8, 12, 13, 11, 11, 13, 18, 5};

// A coloured caption panel set beside a field. The default width of 92 suits the header blocks;
// the totals, remarks and memo pass 80.
SSPanel *label(const QString &caption, QWidget *parent, int width = 92)
{
    auto *p = new SSPanel(caption, parent);
    p->SetBackColor(kColorTeal);
    p->SetForeColor(16777215);
    p->setFixedWidth(width);
    p->setMinimumHeight(24);
    return p;
}

// A plain text label after a field, such as "귀하" or "원", with four pixels of margin on each side.
QLabel *unit(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setContentsMargins(4, 0, 4, 0);
    return l;
}

QFrame *panel(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

} // namespace

// Creates the text box for txtData slot index, names it "txtData<index>" and stores the index in
// its "Index" property. Index must be below kEditorFieldCount because the array is written without
// a bounds check. Each index is built once; a second call would replace the stored pointer while
// the first box stays a child of the window.
QWidget *FrmMain_Sub::field(int index, int minWidth)
{
    auto *t = new HCText(this);
    t->setObjectName(QStringLiteral("txtData%1").arg(index));
    t->setProperty("Index", index);
    t->setMinimumHeight(24);
    t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (minWidth > 0)
        t->setMinimumWidth(minWidth);
    txtData[size_t(index)] = t;
    return t;
}

// The eight panels come first because every later control is parented to one of them. Panel 3 is
// made but never added to a layout and is hidden at the end.
void FrmMain_Sub::buildWindow()
{
    for (size_t i = 0; i < pnlTop.size(); ++i) {
        pnlTop[i] = panel(this);
        pnlTop[i]->setObjectName(QStringLiteral("pnlTop%1").arg(i));
    }

    // Button bar: auto-fill and the note option at the left, the printer and
    // the action buttons in slots from the right edge.
    btnAutoInput = new QPushButton(QStringLiteral("자동입력"), pnlTop[0]);
    Check1[0] = new QCheckBox(QStringLiteral("Kelvo장점 인쇄"), pnlTop[0]);
    cmbPrinter = new QComboBox(pnlTop[0]);
    cmbPrinter->setMinimumWidth(230);
    btnReceipt = new QPushButton(QStringLiteral("명세서"), pnlTop[0]);
    btnPrint = new QPushButton(QStringLiteral("인쇄 F7"), pnlTop[0]);
    btnImage = new QPushButton(QStringLiteral("이미지 저장"), pnlTop[0]);
    btnSave = new QPushButton(QStringLiteral("저장 F3"), pnlTop[0]);
    BtnClose = new QPushButton(QStringLiteral("닫기 &C"), pnlTop[0]);
    auto *bar = new QHBoxLayout(pnlTop[0]);
    bar->setContentsMargins(6, 4, 6, 4);
    bar->addWidget(btnAutoInput);
    bar->addWidget(Check1[0]);
    bar->addStretch(1);
    bar->addWidget(cmbPrinter);
    bar->addSpacing(12);
    // Buttons in a QDialog are auto-default unless told otherwise. Turning that off keeps Enter in
    // a field from pressing the focused button.
    for (QPushButton *b : {btnReceipt, btnPrint, btnImage, btnSave, BtnClose}) {
        b->setMinimumWidth(84);
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    // The auto-fill button is not in the loop above, so it gets the same setting here.
    btnAutoInput->setAutoDefault(false);

    // Header block: estimate and recipient at the left, supplier at the right.
    mbDate = new HCDateAdv(pnlTop[1]);
    // The date box must exist before the recipient block is laid out, because the cell with field
    // -1 places this control.
    mbDate->setObjectName(QStringLiteral("mbDate"));
    auto *head = new QHBoxLayout(pnlTop[1]);
    head->setContentsMargins(6, 6, 6, 6);
    head->setSpacing(10);

    // Each block: a caption panel over its rows, then caption and field
    // pairs at (row, column); a field may span further columns.
    struct Cell
    {
        // Grid position of the caption; the field goes one column to its right and covers span
        // columns.
        int row, col;
        const char *caption;
        int field; // txtData index; -1 for the date control
        int span;
    };
    // The txtData indices are not in screen order. Validity is slot 15 and e-mail is slot 24,
    // while the date takes the cell at row 0, column 3.
    const Cell recipient[] = {
        {0, 1, "*일련번호", 0, 1},  {0, 3, "*견적일시", -1, 1},  {1, 1, "*유효기간", 15, 1},
        {1, 3, "*수신자상호", 1, 1}, {2, 1, "수신자명", 2, 1},     {2, 3, "팩    스", 3, 1},
        {3, 1, "전화번호", 4, 1},    {3, 3, "수신처담당", 5, 1},   {4, 1, "휴대전화", 6, 1},
        {4, 3, "E - Mail", 24, 1},
    };
    // The address has span 3, so from column 2 it covers columns 2 to 4, the full width of the
    // block.
    const Cell supplier[] = {
        {0, 1, "*등록번호", 7, 1},  {1, 1, "*상    호", 8, 1},   {1, 3, "*대표자명", 9, 1},
        {2, 1, "*사업장주소", 10, 3}, {3, 1, "*업    태", 11, 1}, {3, 3, "*종    목", 12, 1},
        {4, 1, "*전화번호", 13, 1}, {4, 3, "*Orvin담당", 14, 1},
    };
    // In each block, column 0 holds the caption panel across five rows, columns 1 and 3 hold
    // labels, and columns 2 and 4 hold fields. Each call adds its grid to the header with stretch
    // 1, so the two blocks share the width equally.
    auto block = [this, head](const QString &title, const auto &cells) {
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(3);
        auto *caption = new SSPanel(title, pnlTop[1]);
        caption->SetBackColor(kColorTeal);
        caption->setFixedWidth(28);
        grid->addWidget(caption, 0, 0, 5, 1);
        for (const Cell &c : cells) {
            grid->addWidget(label(QString::fromUtf8(c.caption), pnlTop[1]), c.row, c.col);
            // Every cell except the date creates its HCText here, so each txtData slot listed in
            // the tables is filled by this call.
            QWidget *input = c.field < 0 ? static_cast<QWidget *>(mbDate) : field(c.field);
            if (c.field == 2) { // the name is addressed with "귀하"
                auto *row = new QHBoxLayout;
                row->addWidget(input, 1);
                row->addWidget(unit(QStringLiteral("귀하"), pnlTop[1]));
                grid->addLayout(row, c.row, c.col + 1);
            } else {
                // The span matters only for the address; every other cell spans one column.
                grid->addWidget(input, c.row, c.col + 1, 1, c.span);
            }
        }
        // Only the field columns grow when the window widens; the label columns keep their fixed
        // width.
        grid->setColumnStretch(2, 1);
        grid->setColumnStretch(4, 1);
        head->addLayout(grid, 1);
    };
    // Recipient first, so it sits on the left of the header and the supplier on the right.
    block(QStringLiteral("수\n신\n자"), recipient);
    block(QStringLiteral("공\n급\n자"), supplier);
    // These minimum widths are set after the blocks because the block lambda calls field() without
    // a width.
    txtData[0]->setMinimumWidth(120);
    txtData[1]->setMinimumWidth(160);

    // Item panel: the line count and the line buttons above the grid.
    lblData = new QLabel(pnlTop[2]);
    btnRecAdd = new QPushButton(QStringLiteral("추가 F2"), pnlTop[2]);
    btnRecDel = new QPushButton(QStringLiteral("삭제 F4"), pnlTop[2]);
    for (QPushButton *b : {btnRecAdd, btnRecDel}) {
        b->setMinimumWidth(84);
        b->setAutoDefault(false);
    }
    spList = new SpreadGrid(pnlTop[2]);
    spList->setObjectName(QStringLiteral("spList"));
    auto *items = new QVBoxLayout(pnlTop[2]);
    items->setContentsMargins(6, 4, 6, 6);
    auto *itemBar = new QHBoxLayout;
    itemBar->addWidget(lblData);
    itemBar->addStretch(1);
    itemBar->addWidget(btnRecAdd);
    itemBar->addWidget(btnRecDel);
    items->addLayout(itemBar);
    // The grid takes all the spare height of the item panel.
    items->addWidget(spList, 1);

    // Totals and the VAT mode.
    optVat[0] = new QRadioButton(QStringLiteral("VAT 포함"), pnlTop[4]);
    optVat[1] = new QRadioButton(QStringLiteral("VAT 별도"), pnlTop[4]);
    // The notice starts hidden, and clicking either VAT option hides it again.
    lblVatNotice = new QLabel(pnlTop[4]);
    lblVatNotice->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblVatNotice->hide();
    auto *totals = new QHBoxLayout(pnlTop[4]);
    totals->setContentsMargins(6, 4, 6, 4);
    totals->addWidget(optVat[0]);
    totals->addWidget(optVat[1]);
    totals->addWidget(lblVatNotice);
    totals->addStretch(1);
    // Slots 16 to 18 show the supply amount, VAT and total, each 130 wide with a "원" label after
    // it.
    const std::pair<int, const char *> totalFields[] = {{16, "공급가액"}, {17, "부 가 세"}, {18, "합    계"}};
    for (const auto &[index, caption] : totalFields) {
        totals->addWidget(label(QString::fromUtf8(caption), pnlTop[4], 80));
        totals->addWidget(field(index, 130));
        totals->addWidget(unit(QStringLiteral("원"), pnlTop[4]));
        txtData[size_t(index)]->SetLocked(true);
        // The alignment is set on the first QLineEdit found inside the HCText. If none is found,
        // the box keeps its default alignment.
        if (auto *box = txtData[size_t(index)]->findChild<QLineEdit *>())
            box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    // Remark lines 0 to 5 at the left; 6 to 8 and the memo at the right.
    auto *remarksA = new QGridLayout(pnlTop[5]);
    remarksA->setContentsMargins(6, 4, 6, 4);
    remarksA->setVerticalSpacing(2);
    const int leftRemarks[] = {25, 19, 20, 21, 22, 23};
    for (int line = 0; line < 6; ++line) {
        remarksA->addWidget(label(QStringLiteral("메  모(%1)").arg(line), pnlTop[5], 80), line, 0);
        remarksA->addWidget(field(leftRemarks[line]), line, 1);
    }
    auto *remarksB = new QGridLayout(pnlTop[7]);
    remarksB->setContentsMargins(6, 4, 6, 4);
    remarksB->setVerticalSpacing(2);
    const int rightRemarks[] = {28, 26, 27};
    for (int line = 0; line < 3; ++line) {
        remarksB->addWidget(label(QStringLiteral("메  모(%1)").arg(line + 6), pnlTop[7], 80), line, 0);
        remarksB->addWidget(field(rightRemarks[line]), line, 1);
    }
    txtBigo = new QPlainTextEdit(pnlTop[6]);
    txtBigo->setObjectName(QStringLiteral("txtBigo"));
    // The memo takes what the remark lines beside it leave; the item grid,
    // not the memo, gets the window's spare height.
    txtBigo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    txtBigo->setMinimumHeight(48);
    // Tab moves on to the next field as everywhere else in the window;
    // Ctrl+Tab puts a tab into the memo (see eventFilter).
    txtBigo->setTabChangesFocus(true);
    txtBigo->installEventFilter(this);
    auto *memo = new QHBoxLayout(pnlTop[6]);
    memo->setContentsMargins(6, 4, 6, 4);
    memo->addWidget(label(QStringLiteral("견적서\n메모"), pnlTop[6], 80));
    memo->addWidget(txtBigo, 1);

    // The right column stacks remarks 6 to 8 over the memo panel, and the memo panel gets the
    // leftover height.
    auto *bottomRight = new QVBoxLayout;
    bottomRight->setSpacing(1);
    bottomRight->addWidget(pnlTop[7]);
    bottomRight->addWidget(pnlTop[6], 1);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(1);
    bottom->addWidget(pnlTop[5], 1);
    bottom->addLayout(bottomRight, 1);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->setSpacing(1);
    root->addWidget(pnlTop[0]);
    root->addWidget(pnlTop[1]);
    // Only the item panel has stretch at the root, so a taller window gives its height to the
    // grid.
    root->addWidget(pnlTop[2], 1);
    root->addWidget(pnlTop[4]);
    root->addLayout(bottom);
    pnlTop[3]->hide();

    connect(btnRecAdd, &QPushButton::clicked, this, &FrmMain_Sub::btnRecAdd_Click);
    connect(btnRecDel, &QPushButton::clicked, this, &FrmMain_Sub::btnRecDel_Click);
    connect(btnSave, &QPushButton::clicked, this, &FrmMain_Sub::btnSave_Click);
    connect(BtnClose, &QPushButton::clicked, this, &FrmMain_Sub::BtnClose_Click);
    connect(btnAutoInput, &QPushButton::clicked, this, &FrmMain_Sub::btnAutoInput_Click);
    // The chosen button is the mode; every line and the sums follow it.
    for (QRadioButton *option : optVat)
        connect(option, &QRadioButton::clicked, this, [this] {
            lblVatNotice->hide();
            SumTotals();
        });
    // Only the recipient company box (slot 1) reacts to Enter; key code 13 there runs
    // txtData_Enter1.
    connect(static_cast<HCText *>(txtData[1]), &HCText::KeyPress, this, [this](int &keyAscii) {
        if (keyAscii == 13)
            txtData_Enter1();
    });
    // F2, F3, F4 and F7 go through clickIfEnabled rather than the handlers directly.
    // WindowShortcut lets them fire while any child of this window has the focus.
    const std::pair<QKeySequence, QPushButton *> keys[] = {
        {Qt::Key_F2, btnRecAdd}, {Qt::Key_F3, btnSave}, {Qt::Key_F4, btnRecDel}, {Qt::Key_F7, btnPrint}};
    for (const auto &[key, button] : keys) {
        auto *shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        // C++17 lambdas cannot capture a structured binding, so the button is copied into a plain
        // variable for the capture.
        QPushButton *b = button;
        connect(shortcut, &QShortcut::activated, this, [this, b] { clickIfEnabled(b); });
    }
    // These three are connected after the shortcut loop, but nothing in buildWindow depends on
    // that order.
    connect(btnPrint, &QPushButton::clicked, this, &FrmMain_Sub::btnPrint_Click);
    connect(btnImage, &QPushButton::clicked, this, &FrmMain_Sub::btnImage_Click);
    connect(btnReceipt, &QPushButton::clicked, this, &FrmMain_Sub::btnReceipt_Click);
}

void FrmMain_Sub::designGrid()
{
    SpreadGrid *g = spList;
    CommonSpreadDesign(g, false, true, false, true, false);
    // Header texts go in row 0 and widths are set per column; the columns are numbered from 1.
    g->SetMaxCols(kItemColumns);
    for (int c = 1; c <= kItemColumns; ++c) {
        g->SetText(c, 0, QString::fromUtf8(kGridHeaders[c - 1]));
        g->SetColWidth(c, kGridWidths[c - 1]);
    }
    // With the row set to -1, each SetCol below picks a whole column for the type, lock and colour
    // settings that follow it.
    g->SetRow(-1);
    // Every column from ItemColQty through ItemColTotal, in enum order, takes numbers with two
    // decimals between -99999999.99 and 99999999.99.
    for (int c = ItemColQty; c <= ItemColTotal; ++c) {
        g->SetCol(c);
        g->SetCellTypeNumber(2, -99999999.99, 99999999.99, true);
    }
    // The sort column takes whole numbers in the same range, and its last flag is false where the
    // amount columns pass true.
    g->SetCol(ItemColSort);
    g->SetCellTypeNumber(0, -99999999.99, 99999999.99, false);
    for (const ColumnLimit &l : kItemTextLimits) {
        g->SetCol(l.index);
        g->SetTypeMaxEditLen(l.chars);
    }
    // Supply, tax and total are locked against typing and painted kFormulaBack, so only computed
    // values appear there.
    for (int c : {ItemColSupply, ItemColTax, ItemColTotal}) {
        g->SetCol(c);
        g->SetLock(true);
        g->SetBackColor(kFormulaBack);
    }
    // Tax and discount are hidden but still take part in the sums; the line code is hidden as
    // well.
    for (int c : {ItemColCode, ItemColTax, ItemColDiscount})
        SetColHidden(g, c, true);
    // The grid starts with no rows.
    g->SetMaxRows(0);
    g->SetIMEMode(1); // item names are typed in Korean

    connect(g, &SpreadGrid::LeaveCell, this, [this](int col, int, int, int, bool &) {
        if (col >= ItemColQty && col <= ItemColTotal)
            QTimer::singleShot(0, this, &FrmMain_Sub::SumTotals);
    });
    connect(g, &SpreadGrid::Change, this, [this](int col, int) {
        if (col == ItemColQty || col == ItemColPrice || col == ItemColDiscount)
            SumTotals(); // recomputes the line's amounts with the sums
    });
    connect(g, &SpreadGrid::MouseUp, this, [this](int button, int, int, int) {
        // Mouse button code 2 opens the grid menu through ShowSpreadMenu.
        if (button == 2)
            ShowSpreadMenu(this, spList);
    });
    connect(g, &SpreadGrid::KeyDown, this, [this](int &keyCode, int shift) {
        // Key codes 13 and 40 are left to the grid and eventFilter; every other key goes through
        // SpreadShortcutKeyDown.
        if (keyCode != 13 && keyCode != 40)
            SpreadShortcutKeyDown(spList, keyCode, shift);
    });
    connect(g, &SpreadGrid::ColWidthChange, this, [this](int col1, int col2) {
        // Each column in the changed range is saved separately, so col1 = 3 and col2 = 5 saves
        // columns 3, 4 and 5.
        for (int c = col1; c <= col2; ++c)
            SaveColWidthIni(this, spList, c);
    });
    // The window's eventFilter also sees the grid's events, as it does the memo's.
    g->installEventFilter(this);
}

