/*
 * Builds and runs the estimate list window: a search panel, record buttons and a grid with one row
 * per estimate. buildControls creates and wires the controls, and Form_Load must run before the
 * first search because it places the window, designs the grid and restores the search options.
 * QueryList fills the grid from EstimateStore::SearchList through writeRow, which reads each
 * record set by grid column. Adding, editing and copying go through the modal FrmMain_Sub editor
 * or the store, and InsertData then writes the one changed row back. Positions are worked out in
 * twips and divided by kTwipsPerPixel.
 */
#include "frmmain_admin.h"

#include "estimate/frmgraph_select.h"
#include "estimate/frmmain_sub.h"

#include "core/estimaterecords.h"
#include "core/estimatestore.h"

#include "app/appservices.h"
#include "app/globals.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/siteconfig.h"
#include "app/sspanel.h"
#include "controls/hcterm.h"
#include "controls/hctext.h"
#include "db/dbservice.h"
#include "grid/cfppreview.h"
#include "grid/mduspread.h"
#include "grid/modformini.h"
#include "grid/modwinapi.h"
#include "grid/spreadgrid.h"
#include "text/amount.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <exception>
#include <span>

namespace {

// Each twip constant in this file is divided by this to get pixels, so 1155 twips make 77 pixels.
constexpr int kTwipsPerPixel = 15;
// Settings section for the remembered search options and the search limit.
const QString kSearchSection = QStringLiteral("검색조건");
// Shown when someone other than the estimate's author tries to change its state or delete it.
const QString kAuthorOnly = QStringLiteral("이미 추가된 견적서의 수정, 삭제는 본인만 가능합니다.");

// Minimum outer size of the window in twips.
constexpr int kMinWidthTwips = 4635;
// 5000 / 15 gives a floor of 333 pixels on the window height, and 4635 / 15 gives 309 on its
// width.
constexpr int kMinHeightTwips = 5000;

// Button slots of the two top panels, counted from the right edge, in
// twips: a button in slot n stands at W - 30 - n * 1155 - extra.
constexpr int kSlotTwips = 1155;
// Button width and height are in pixels, not twips.
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 28;

// Buttons are not auto-default, so Enter in a search field reaches the KeyPress handler instead of
// clicking a button.
QPushButton *makeButton(const QString &caption, QWidget *parent, const char *name)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setFixedSize(kButtonWidth, kButtonHeight);
    return b;
}

QLabel *fieldLabel(const QString &caption, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A row's value of a grid column, read from the search's record set by
// position: its columns are kListGrid's, in grid order.
const QString &listValue(const RecordSet &rs, int row, ListCol column)
{
    // Grid columns count from 1 and record set fields from 0, so column n reads field n - 1. The
    // reference points into the record set, which writeRow depends on when it builds a span from
    // it.
    return rs.Value(row, column - 1);
}

} // namespace

// Returns an empty string for a null grid. Passing -2 for the column or row picks the active cell.
QString GetCellText(SpreadGrid *grid, int col, int row)
{
    if (!grid)
        return QString();
    if (col == -2)
        col = grid->ActiveCol();
    if (row == -2)
        row = grid->ActiveRow();
    return grid->GetText(col, row);
}

FrmMain_Admin::FrmMain_Admin(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmMain_Admin"));
    setWindowTitle(QStringLiteral("사내견적서"));
    buildControls();
}

FrmMain_Admin::~FrmMain_Admin() = default;

void FrmMain_Admin::buildControls()
{
    // Panel 0 holds the caption and window buttons, 1 the search, 2 the grid and 3 the gap between
    // search and grid. Form_Resize stacks them in the order 0, 1, 3, 2.
    for (int i = 0; i < 4; ++i) {
        pnlTop[size_t(i)] = new SSPanel(QString(), this);
        pnlTop[size_t(i)]->setObjectName(QStringLiteral("pnlTop%1").arg(i));
        pnlTop[size_t(i)]->setFrameShape(QFrame::StyledPanel);
    }

    // Top panel: caption and the window's buttons.
    SSPanel1 = new SSPanel(QStringLiteral("* 견적서 목록"), pnlTop[0]);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->SetBackColor(kColorTeal);
    SSPanel1->setAlignment(Qt::AlignCenter);
    QFont bold = SSPanel1->font();
    bold.setBold(true);
    SSPanel1->setFont(bold);
    SSPanel1->setGeometry(6, 5, 150, kButtonHeight);
    btnQuery = makeButton(QStringLiteral("조회 F5"), pnlTop[0], "btnQuery");
    btnPrint = makeButton(QStringLiteral("인쇄 F7"), pnlTop[0], "btnPrint");
    btnCopy = makeButton(QStringLiteral("복사"), pnlTop[0], "btnCopy");
    btnEmployeeGraph = makeButton(QStringLiteral("직원 통계"), pnlTop[0], "btnEmployeeGraph");
    BtnClose = makeButton(QStringLiteral("닫기 &C"), pnlTop[0], "BtnClose");

    // Search panel: the fields in pnlTop1, the record buttons at the right.
    pnlTop1 = new SSPanel(QString(), pnlTop[1]);
    pnlTop1->setObjectName(QStringLiteral("pnlTop1"));
    auto *grid = new QGridLayout(pnlTop1);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);

    mbDate = new HCTerm(pnlTop1);
    mbDate->setObjectName(QStringLiteral("mbDate"));
    chkSel = new QCheckBox(QStringLiteral("기간무시"), pnlTop1);
    cmbOffice = new QComboBox(pnlTop1);
    cmbOffice->setObjectName(QStringLiteral("cmbOffice"));
    cmbOffice->addItem(QStringLiteral("[전체]"));
    const QString firstCompany = SiteValue(QStringLiteral("SupplierPreset"), QStringLiteral("Name"));
    m_secondCompany = SiteValue(QStringLiteral("Company"), QStringLiteral("SecondName"));
    // A company with an empty configured name is left out. The second name is kept so writeRow can
    // colour that supplier's rows.
    for (const QString &name : {firstCompany, m_secondCompany})
        if (!name.isEmpty())
            cmbOffice->addItem(name);
    chkState[0] = new QCheckBox(QStringLiteral("발행건만"), pnlTop1);
    chkState[1] = new QCheckBox(QStringLiteral("계약건만"), pnlTop1);
    chkLimit = new QCheckBox(QStringLiteral("검색제한"), pnlTop1);
    txtLimit = new HCText(pnlTop1);
    txtLimit->setObjectName(QStringLiteral("txtLimit"));
    txtLimit->SetAcceptType(1);
    txtLimit->setFixedWidth(48);
    for (int i = 0; i < 7; ++i) {
        txtInput[size_t(i)] = new HCText(pnlTop1);
        txtInput[size_t(i)]->setObjectName(QStringLiteral("txtInput%1").arg(i));
        txtInput[size_t(i)]->setProperty("Index", i);
        txtInput[size_t(i)]->setMinimumWidth(125);
    }
    // Only the amount field, the last one, takes numbers and shows separators.
    txtInput[6]->SetAcceptType(1);
    txtInput[6]->SetShowSeparate(true);

    // Four lines: the period and the supplier; three text fields on each of
    // the next two; the amount with the state and limit options.
    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    first->addWidget(mbDate);
    first->addWidget(chkSel);
    first->addSpacing(12);
    first->addWidget(fieldLabel(QStringLiteral("사업장 :"), pnlTop1));
    first->addWidget(cmbOffice, 1);
    cmbOffice->setMinimumWidth(150);
    auto *options = new QHBoxLayout;
    options->setSpacing(10);
    options->addWidget(chkState[0]);
    options->addWidget(chkState[1]);
    options->addSpacing(8);
    options->addWidget(chkLimit);
    options->addWidget(txtLimit);
    options->addStretch(1);

    grid->addWidget(fieldLabel(QStringLiteral("견적일시 :"), pnlTop1), 0, 0);
    grid->addLayout(first, 0, 1, 1, 5);
    const char *captions[7] = {"일련번호 :", "수신상호 :", "수신자명 :", "수신처 담당 :", "전화번호 :", "Orvin 담당자 :",
                               "견적금액 :"};
    for (int i = 0; i < 7; ++i) {
        // Fields go three to a line: i = 4 lands on row 2, column 2, and i = 6 on row 3, column 0,
        // which leaves columns 2 to 5 of that row free for the options.
        const int row = 1 + i / 3;
        const int col = (i % 3) * 2;
        grid->addWidget(fieldLabel(QString::fromUtf8(captions[i]), pnlTop1), row, col);
        grid->addWidget(txtInput[size_t(i)], row, col + 1);
    }
    grid->addLayout(options, 3, 2, 1, 4);
    // A panel is a label: its own size hint knows nothing of the fields.
    pnlTop1->resize(grid->sizeHint());

    btnRecAdd = makeButton(QStringLiteral("추가 F2"), pnlTop[1], "btnRecAdd");
    btnRecEdit = makeButton(QStringLiteral("수정 &E"), pnlTop[1], "btnRecEdit");
    btnRecDel = makeButton(QStringLiteral("삭제 F4"), pnlTop[1], "btnRecDel");

    pnlTop[3]->setFixedHeight(6);

    spList = new SpreadGrid(pnlTop[2]);
    spList->setObjectName(QStringLiteral("spList"));
    spList->SetMaxCols(kListColumns);
    for (const GridColumn &c : kListGrid) {
        spList->SetText(c.col, 0, QString::fromUtf8(c.header));
        spList->SetColWidth(c.col, c.width);
    }

    // Nothing is cut off: the window never gets smaller than its controls.
    const int needWidth = qMax(pnlTop1->width() + 8 + 3 * (kSlotTwips / kTwipsPerPixel) + 8,
                               SSPanel1->width() + 12 + 5 * (kSlotTwips / kTwipsPerPixel) + 390 / kTwipsPerPixel);
    setMinimumSize(qMax(kMinWidthTwips / kTwipsPerPixel, needWidth),
                   qMax(kMinHeightTwips / kTwipsPerPixel, 38 + pnlTop1->height() + 8 + 6 + 120));

    connect(btnQuery, &QPushButton::clicked, this, &FrmMain_Admin::btnQuery_Click);
    connect(btnCopy, &QPushButton::clicked, this, &FrmMain_Admin::btnCopy_Click);
    connect(btnPrint, &QPushButton::clicked, this, &FrmMain_Admin::btnPrint_Click);
    connect(BtnClose, &QPushButton::clicked, this, &FrmMain_Admin::BtnClose_Click);
    connect(btnRecAdd, &QPushButton::clicked, this, &FrmMain_Admin::btnRecAdd_Click);
    connect(btnRecEdit, &QPushButton::clicked, this, &FrmMain_Admin::btnRecEdit_Click);
    connect(btnRecDel, &QPushButton::clicked, this, &FrmMain_Admin::RecDelete);
    connect(btnEmployeeGraph, &QPushButton::clicked, this, [this] { FrmGraph_Select::ShowModeless(this); });

    for (HCText *t : txtInput) {
        // Enter in any search field swallows the key and runs a full search.
        connect(t, &HCText::KeyPress, this, [this](int &KeyAscii) {
            if (KeyAscii == 13) {
                KeyAscii = 0;
                QueryList(-1, -1);
            }
        });
    }
    // activated fires only on a user choice. The visibility test keeps restored settings from
    // starting a search before the window is shown.
    connect(cmbOffice, &QComboBox::activated, this, [this] {
        if (isVisible())
            QueryList(-1, -1);
    });
    // Each option is stored as soon as it changes, so the next Form_Load restores it.
    connect(chkSel, &QCheckBox::toggled, this, [this](bool on) { saveOption(QStringLiteral("기간무시"), on); });
    connect(chkLimit, &QCheckBox::toggled, this, [this](bool on) { saveOption(QStringLiteral("검색제한"), on); });
    connect(chkState[0], &QCheckBox::toggled, this, [this](bool on) { saveOption(QStringLiteral("발행건만"), on); });
    connect(chkState[1], &QCheckBox::toggled, this, [this](bool on) { saveOption(QStringLiteral("계약건만"), on); });
    // The limit is checked and saved when its inner text box loses focus (see eventFilter).
    txtLimit->txtBox()->installEventFilter(this);

    connect(spList, &SpreadGrid::DblClick, this, &FrmMain_Admin::spList_DblClick);
    connect(spList, &SpreadGrid::MouseUp, this, [this](int Button, int, int, int) {
        if (Button == 2)
            ShowSpreadMenu(this, spList);
    });
    // Enter on the grid opens the editor for the active row. Any other key goes to the shared grid
    // shortcuts.
    connect(spList, &SpreadGrid::KeyDown, this, [this](int &KeyCode, int Shift) {
        if (KeyCode == 13) {
            KeyCode = 0;
            btnRecEdit_Click();
            return;
        }
        SpreadShortcutKeyDown(spList, KeyCode, Shift);
    });
    // Every column in a dragged range is saved, not only the first.
    connect(spList, &SpreadGrid::ColWidthChange, this, [this](int Col1, int Col2) {
        for (int c = Col1; c <= Col2; ++c)
            SaveColWidthIni(this, spList, c);
    });

    // WindowShortcut makes the keys work wherever the focus is inside this window.
    auto key = [this](Qt::Key k, auto slot) {
        auto *s = new QShortcut(QKeySequence(k), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    key(Qt::Key_F5, [this] { btnQuery_Click(); });
    // F2 does nothing while the add button is disabled.
    key(Qt::Key_F2, [this] { if (btnRecAdd->isEnabled()) btnRecAdd_Click(); });
    key(Qt::Key_F4, [this] { RecDelete(); });
    key(Qt::Key_F7, [this] { btnPrint_Click(); });
}

void FrmMain_Admin::Form_Load()
{
    // Default placement: 15300 x 9195 twips at the top-left corner.
    setGeometry(0, 0, 15300 / kTwipsPerPixel, 9195 / kTwipsPerPixel);
    setWindowTitle(QStringLiteral("사내견적서") + VersionCaption(QStringLiteral(ORVIN_VERSION)) + QStringLiteral(" (HOST: ") + g_sInhouseDBHost
                   + QStringLiteral(")") + QStringLiteral(" [") + g_sUserName + QStringLiteral("]"));
    ApplyFormStyle(this, true);
    // Asked before LoadFormIni: without a saved layout the window opens maximized.
    const bool hadLayout = FormIniExists(objectName());
    LoadFormIni(this);
    // closeEvent compares against this to save the layout only after it has changed.
    m_loadGeometry = geometry();
    if (!hadLayout)
        setWindowState(windowState() | Qt::WindowMaximized);
    designGrid();
    setSearchDefaults();
    // Set before Form_Resize and the first search, and checked by changeEvent and closeEvent,
    // which do nothing for a window that was never loaded.
    m_loaded = true;
    Form_Resize();
    QueryList(-1, -1);
    SafeSetFocus(txtInput[1]->txtBox());
}

void FrmMain_Admin::designGrid()
{
    CommonSpreadDesign(spList, true, true, true, true, true);
    // Hidden columns still hold their values: GetRowCode reads the code column and the author
    // checks read ListColInsEmp.
    for (int c : {ListColCode, ListColInsEmp, ListColEffectDate, ListColDiscount})
        SetColHidden(spList, c, true);
    spList->SetCol(ListColSupply);
    // The active row stays at -1 through both loops below, so each SetCol picks the column that
    // the cell-type and alignment calls apply to.
    spList->SetRow(-1);
    // The amounts are shown, never typed: as far as their columns store them.
    const double columnMax = Amount::FromCents(Amount::kMaxCents).ToDouble();
    for (int c : {ListColSupply, ListColTax, ListColDiscount, ListColTotal}) {
        spList->SetCol(c);
        spList->SetCellTypeNumber(2, -columnMax, columnMax, true);
    }
    for (int c : {ListColSerial, ListColDate, ListColVat, ListColState}) {
        spList->SetCol(c);
        spList->SetTypeHAlign(TypeHAlignCenter);
    }
}

void FrmMain_Admin::setSearchDefaults()
{
    cmbOffice->setCurrentIndex(0);
    const QString today = GetServerNow().left(10);
    mbDate->SetText1(today);
    mbDate->SetText2(today);
    for (HCText *t : txtInput)
        t->SetText(QString());
    auto option = [](const QString &key, const char *fallback) {
        // A stored value counts as checked when its leading whole number is not zero.
        return LeadingWholeNumber(GetSetting(g_sAppTitle, kSearchSection, key, QString::fromLatin1(fallback))) != 0;
    };
    // Blocked so that restoring the boxes does not fire saveOption and write the same values back.
    const QSignalBlocker b0(chkSel), b1(chkLimit), b2(chkState[0]), b3(chkState[1]);
    chkSel->setChecked(option(QStringLiteral("기간무시"), "0"));
    chkLimit->setChecked(option(QStringLiteral("검색제한"), "1"));
    txtLimit->SetText(GetSetting(g_sAppTitle, kSearchSection, QStringLiteral("검색제한수"), QStringLiteral("50")));
    chkState[0]->setChecked(option(QStringLiteral("발행건만"), "1"));
    chkState[1]->setChecked(option(QStringLiteral("계약건만"), "1"));
}

void FrmMain_Admin::saveOption(const QString &key, bool checked)
{
    SaveSetting(g_sAppTitle, kSearchSection, key, checked ? QStringLiteral("1") : QStringLiteral("0"));
}

ListSearch FrmMain_Admin::CurrentSearch(long nCode) const
{
    ListSearch s;
    s.ignorePeriod = chkSel->isChecked();
    s.dateFrom = mbDate->Text1();
    s.dateTo = mbDate->Text2();
    for (size_t i = 0; i < txtInput.size(); ++i)
        s.input[i] = txtInput[i]->Text();
    // The first combo entry stands for every supplier and becomes an empty office.
    s.office = cmbOffice->currentIndex() > 0 ? cmbOffice->currentText() : QString();
    s.issued = chkState[0]->isChecked();
    s.contracted = chkState[1]->isChecked();
    s.limit = chkLimit->isChecked();
    s.limitText = txtLimit->Text();
    // Passed through from QueryList. A full search uses -1.
    s.code = nCode;
    return s;
}

void FrmMain_Admin::setStateCell(int row, const QString &state, bool freshRow)
{
    spList->SetText(ListColState, row, state);
    // A state with no colour keeps whatever colour the cell already has.
    const std::optional<long> color = StateColor(state);
    // A row of a new search has no colour yet, and black is the default:
    // only red needs setting there.
    if (!color || (freshRow && *color == kColorBlack))
        return;
    spList->SetCol(ListColState);
    spList->SetRow(row);
    spList->SetForeColor(*color);
}

void FrmMain_Admin::writeRow(const RecordSet &rs, int row, bool withReceiptAndSupplier, bool freshRow)
{
    // The record set's columns are the grid's columns in order (kListGrid);
    // the plain texts up to the total go in one step, straight from the
    // record set's table.
    constexpr int plain = ListColTotal;
    // The record's own position in the set picks which row of values is read.
    const int r = int(rs.AbsolutePosition());
    // When the fields cover the plain columns and the position is inside the set, the texts from
    // the code column to the total are copied as one contiguous span. Otherwise each cell is
    // written from its field.
    if (rs.FieldCount() >= plain && r < rs.RecordCount()) {
        spList->SetRowTexts(row, ListColCode, std::span<const QString>(&listValue(rs, r, ListColCode), plain));
    } else {
        for (int c = ListColCode; c <= plain; ++c)
            spList->SetText(c, row, rs.Value(r, c - 1));
    }
    spList->SetText(ListColVat, row, VatText(listValue(rs, r, ListColVat)));
    setStateCell(row, listValue(rs, r, ListColState), freshRow);
    // InsertData passes false, which leaves the receipt time and the supplier colour of an
    // existing row as they are.
    if (!withReceiptAndSupplier)
        return;
    spList->SetText(ListColReceiptDateTime, row, listValue(rs, r, ListColReceiptDateTime));
    // The empty check keeps rows with no supplier name from being coloured when no second company
    // is configured.
    if (!m_secondCompany.isEmpty() && listValue(rs, r, ListColSName) == m_secondCompany) {
        spList->SetCol(ListColSName);
        spList->SetRow(row);
        spList->SetForeColor(kColorBlue);
    }
}

void FrmMain_Admin::QueryList(long nCode, int nRow)
{
    // Drawing stays off while rows arrive, and the wait cursor is restored on every path out.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    spList->SetReDraw(false);
    // Both arguments at -1 mean a full search: the grid is emptied and refilled.
    const bool full = nCode == -1 && nRow == -1;
    if (full)
        spList->SetMaxRows(0);

    // Rows go into the grid as they arrive, so filling overlaps the
    // transfer; a full search grows the grid in steps and trims it to the
    // rows found at the end (none when the search failed).
    int row = full ? 0 : nRow;
    const Result found = EstimateStore::SearchList(CurrentSearch(nCode), [&](const RecordSet &rs) {
        if (full && row == spList->MaxRows())
            spList->SetMaxRows(std::max(1024, row * 2));
        writeRow(rs, ++row, true, full);
    });
    // A failed search counts as 0 rows, so a full search leaves an empty grid.
    const long count = found.ok() ? found.rows : 0;
    if (full)
        spList->SetMaxRows(int(count));
    // Column colours are set once for all rows instead of per cell.
    if (count >= 1) {
        spList->SetRow(-1);
        spList->SetCol(ListColRPrintName);
        spList->SetForeColor(kColorBlue);
        spList->SetCol(ListColRName);
        spList->SetForeColor(kColorGreen);
        spList->SetCol(ListColTotal);
        spList->SetBackColor(kColorTotalBack);
    } else if (!found.ok()) {
        // The wait cursor is lifted while the message box is up and pushed again so that the final
        // restore stays balanced.
        QApplication::restoreOverrideCursor();
        MsgPlain(found.Reason());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (isVisible()) {
        ShowFloatMsg(QStringLiteral("검색된 결과가 없습니다."), 500);
    }
    // Moves the cursor to row 1, the newest row in the grid's order.
    spList->SetActiveCell(ListColCode, 1);
    spList->SetReDraw(true);
    QApplication::restoreOverrideCursor();
}

void FrmMain_Admin::InsertData(long nCode, int eUpdateMode)
{
    int target = 0;
    // Mode 1 (new or copied estimate) puts the row on top. Any other mode looks the code up in the
    // grid.
    if (eUpdateMode == 1) {
        if (spList->MaxRows() > 0) {
            spList->SetMaxRows(spList->MaxRows() + 1);
            spList->InsertRows(1, 1);
        } else {
            spList->SetMaxRows(1);
        }
        target = 1;
    } else {
        // The row that shows this estimate, wherever the cursor is now.
        for (int row = 1; row <= spList->MaxRows() && target == 0; ++row)
            if (GetRowCode(row) == nCode)
                target = row;
    }
    // An estimate that the grid does not show is not added.
    if (target < 1)
        return;
    RecordSet rs;
    const Result read = EstimateStore::ReadListRow(nCode, rs);
    // A record that no longer exists is skipped without a message.
    if (read.ok())
        writeRow(rs, target, false, false);
    else if (read.status != ResultStatus::NotFound)
        MsgPlain(read.Reason());
}

long FrmMain_Admin::GetRowCode(int row) const
{
    // Returns 0, which callers treat as "no estimate", for an empty grid, a row below 1 or a code
    // cell without a leading number.
    if (spList->MaxRows() == 0)
        return 0;
    if (row == -2)
        row = spList->ActiveRow();
    if (row < 1)
        return 0;
    return LeadingWholeNumber(spList->GetText(ListColCode, row));
}

void FrmMain_Admin::spList_DblClick(int Col, int Row)
{
    // A double click on the header row does nothing.
    if (Row < 1)
        return;
    if (Col != ListColState) {
        btnRecEdit_Click();
        return;
    }
    // Only the author may change the state. Any other column opens the editor instead.
    if (GetCellText(spList, ListColInsEmp, Row) != g_sUserID) {
        MsgInfo(kAuthorOnly);
        return;
    }
    const QString before = GetCellText(spList, ListColState, Row);
    const QString after = NextState(before);
    // The grid shows the new state before the server is asked, and the failure branch puts it
    // back.
    setStateCell(Row, after);
    // The author condition is part of the statement: the server refuses
    // another author's estimate even if the grid is out of date.
    // A failure and "nothing changed" end in the same single box.
    const Result changed = EstimateStore::ChangeState(GetRowCode(Row), after, g_sUserID);
    if (changed.ok()) {
        ShowFloatMsg(QStringLiteral("자료가 저장되었습니다."), 500);
    } else {
        const QString reason = changed.Reason();
        MsgInfo(reason.isEmpty() ? kNotSavedText : kNotSavedText + QStringLiteral("\r\n\r\n") + reason);
        // The grid shows what is stored, not a change that failed.
        spList->SetCol(ListColState);
        spList->SetRow(Row);
        spList->SetForeColor(kColorBlack);
        setStateCell(Row, before);
    }
}

void FrmMain_Admin::openEditor(int eUpdateMode, long nCode)
{
    // Modal and on the stack: every Saved signal it sends updates the list through InsertData
    // before exec returns.
    FrmMain_Sub editor(this);
    connect(&editor, &FrmMain_Sub::Saved, this, &FrmMain_Admin::InsertData);
    editor.SetFormMode(eUpdateMode, nCode);
    editor.exec();
}

void FrmMain_Admin::btnRecAdd_Click()
{
    openEditor(1, 0);
}

void FrmMain_Admin::btnRecEdit_Click()
{
    const long code = GetRowCode(-2);
    if (code == 0) {
        MsgInfo(QStringLiteral("먼저 그리드에서 수정할 자료를 선택하세요."));
    } else {
        openEditor(2, code);
    }
    SafeSetFocus(spList);
    // When the window is not active after the editor closes, the next activation leaves the focus
    // on the grid.
    if (!isActiveWindow())
        m_keepFocusAtActivation = true;
}

void FrmMain_Admin::RecDelete()
{
    // An exception from a grid step is reported under RecDelete instead of leaving the slot.
    auto guarded = [](auto step) {
        try {
            step();
        } catch (const std::exception &e) {
            ReportError(5, QString::fromLocal8Bit(e.what()), QStringLiteral("RecDelete"), UnitKind::Form,
                        QStringLiteral("FrmMain_Admin"));
        }
    };
    long code = 0;
    guarded([&] { code = GetRowCode(-2); });
    if (code == 0) {
        MsgInfo(QStringLiteral("먼저 그리드에서 삭제할 자료를 선택하세요."));
        SafeSetFocus(spList);
        return;
    }
    // A quick check against the grid. The store call also gets the user id.
    if (GetCellText(spList, ListColInsEmp, -2) != g_sUserID) {
        MsgInfo(kAuthorOnly);
        return;
    }
    if (MsgYesNo(QStringLiteral("선택된 자료를 정말로 삭제 하시겠습니까?"), QStringLiteral("삭제"), true)
        == MsgAnswer::No) {
        SafeSetFocus(spList);
        return;
    }
    const Result deleted = EstimateStore::DeleteEstimate(code, g_sUserID);
    if (!deleted.ok()) {
        const QString reason = deleted.Reason();
        MsgWarn(QStringLiteral("코드[") + QString::number(code) + QStringLiteral("]에 해당하는 자료를 삭제할 수 없습니다.")
                + (reason.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + reason));
        spList->Refresh();
        SafeSetFocus(spList);
        return;
    }
    // The grid row goes only after the server has deleted the estimate.
    guarded([&] { SpreadDeleteRow(spList, -2, true, true); });
    spList->Refresh();
    SafeSetFocus(spList);
}

void FrmMain_Admin::btnPrint_Click()
{
    FpPreview()->SpreadPreview(spList, ListPrintArgs(objectName(), windowTitle(), g_sCompanyName));
}

void FrmMain_Admin::btnCopy_Click()
{
    // There must be a grid row and an active row before anything is asked.
    if (spList->MaxRows() == 0 || spList->ActiveRow() < 1) {
        MsgPlain(QStringLiteral("복사 대상의 견적서가 존재하지 않습니다."));
        return;
    }
    if (MsgYesNoPlain(QStringLiteral("현재 선택된 견적서를 복사하시겠습니까?")) == MsgAnswer::No)
        return;
    CopyEstimate();
}

void FrmMain_Admin::CopyEstimate()
{
    long copy = 0;
    // The store writes the new estimate's code into copy, and that row is inserted at the top as a
    // new one.
    const Result r = EstimateStore::CopyEstimate(GetRowCode(-2), g_sUserID, &copy);
    if (r.ok()) {
        InsertData(copy, 1);
        ShowFloatMsg(QStringLiteral("정상적으로 복사되었습니다."), 500);
    } else {
        MsgPlain(StoreFailureText(r, QStringLiteral("복사가 실패하였습니다.")));
    }
}

void FrmMain_Admin::btnQuery_Click()
{
    QueryList(-1, -1);
}

void FrmMain_Admin::BtnClose_Click()
{
    close();
}

void FrmMain_Admin::closeEvent(QCloseEvent *event)
{
    // Guards against a second close: the layout is saved and closed() is sent only once.
    if (!m_closing) {
        m_closing = true;
        // The layout file is written only when the geometry differs from the one after Form_Load.
        if (m_loaded && geometry() != m_loadGeometry)
            SaveFormIni(this);
        emit closed();
    }
    event->accept();
}

bool FrmMain_Admin::eventFilter(QObject *watched, QEvent *event)
{
    // Any text that is not a positive whole number is replaced by the default before saving. The
    // event is still passed on.
    if (watched == txtLimit->txtBox() && event->type() == QEvent::FocusOut) {
        // Only a positive whole number is a limit; anything else goes back
        // to the default before it is kept.
        if (!PositiveWholeNumber(txtLimit->Text()))
            txtLimit->SetText(QString::number(kDefaultListLimit));
        SaveSetting(g_sAppTitle, kSearchSection, QStringLiteral("검색제한수"), txtLimit->Text());
    }
    return QWidget::eventFilter(watched, event);
}

void FrmMain_Admin::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Reacts only when the window becomes active after loading.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !m_loaded)
        return;
    if (m_keepFocusAtActivation) {
        m_keepFocusAtActivation = false;
        return;
    }
    // Back in the list, the user starts with a search by recipient.
    SafeSetFocus(txtInput[1]->txtBox());
}

void FrmMain_Admin::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void FrmMain_Admin::Form_Resize()
{
    // Nothing is laid out while minimized or at zero size.
    if (isMinimized() || width() <= 0 || height() <= 0)
        return;
    try {
        const int W = width();
        const int H = height();
        // The button's left edge in pixels. With W = 1000, slot 1 gives (15000 - 30 - 1155) / 15 =
        // 921. The graph button in slot 5, with 390 extra twips, gives 587.
        auto slotLeft = [W](int n, int extraTwips) {
            return (W * kTwipsPerPixel - 30 - n * kSlotTwips - extraTwips) / kTwipsPerPixel;
        };

        pnlTop[0]->setGeometry(0, 0, W, 38);
        const std::pair<QPushButton *, int> top[] = {{BtnClose, 1}, {btnPrint, 2}, {btnQuery, 3}, {btnCopy, 4}};
        for (const auto &[button, slot] : top) {
            button->move(slotLeft(slot, 0), 5);
            // Raised above the sibling panels in the same parent so that no panel covers the
            // button.
            button->raise();
        }
        btnEmployeeGraph->move(slotLeft(5, 390), 5);
        btnEmployeeGraph->raise();

        // The search panel's height follows pnlTop1's fitted size, and the record buttons sit 8
        // pixels above its bottom edge.
        const int searchHeight = pnlTop1->height() + 8;
        pnlTop[1]->setGeometry(0, 38, W, searchHeight);
        pnlTop1->move(4, 4);
        const int buttonTop = searchHeight - kButtonHeight - 8;
        const std::pair<QPushButton *, int> record[] = {{btnRecDel, 1}, {btnRecEdit, 2}, {btnRecAdd, 3}};
        for (const auto &[button, slot] : record) {
            button->move(slotLeft(slot, 0), buttonTop);
            button->raise();
        }

        pnlTop[3]->setGeometry(0, 38 + searchHeight, W, 6);
        const int gridTop = 38 + searchHeight + 6;
        pnlTop[2]->setGeometry(0, gridTop, W, H - gridTop);
        // Leaves a 7-pixel margin (105 twips) inside the grid panel.
        spList->setGeometry(3, 3, W - 105 / kTwipsPerPixel, pnlTop[2]->height() - 105 / kTwipsPerPixel);
    } catch (const std::exception &e) {
        ReportError(5, QString::fromLocal8Bit(e.what()), QStringLiteral("Form_Resize"), UnitKind::Form,
                    QStringLiteral("FrmMain_Admin"));
    }
}
