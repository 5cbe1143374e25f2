#include "frmmain_sub.h"

#include "app/appservices.h"
#include "app/globals.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/sspanel.h"
#include "controls/hcdateadv.h"
#include "controls/hctext.h"
#include "db/dbservice.h"
#include "estimate/estimaterecords.h"
#include "estimate/frmclient_search.h"
#include "estimate/frmmain_admin.h"
#include "estimate/estimatestore.h"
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

constexpr long kTeal = 8421376;          // label panels; the common look recolours them
constexpr long kFormulaBack = 12648384;  // RGB(192, 255, 192): locked formula columns
const QString kConfig = QStringLiteral("Config");
const QString kSupplier = QStringLiteral("공급자");
const QString kEstimate = QStringLiteral("견적서");
const QString kSaveFailed = QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다.");

// Supplier fields txtData(7) .. txtData(14): the options key each one takes
// its fallback from and the per-user setting that wins over it.
struct SupplierField
{
    int field;
    const char *optionKey;
    const char *settingKey;
};
const SupplierField kSupplierFields[] = {
    {7, "estimate_office_serial", "등록번호"}, {8, "estimate_office_name", "상호"},
    {9, "estimate_office_captain", "대표자명"}, {10, "estimate_office_addr", "사업장주소"},
    {11, "estimate_office_uptae", "업태"},     {12, "estimate_office_jongmok", "종목"},
    {13, "estimate_office_tel", "전화번호"},
};

const char *const kGridHeaders[] = {"Deatil Code", "품    명", "규    격", "수    량", "단    가", "공급가액",
                                    "부 가 세",    "할인금액", "합계금액", "비    고", "정    렬"};
const double kGridWidths[] = {8, 26, 22, 8, 12, 13, 11, 11, 13, 18, 5};

SSPanel *label(const QString &caption, QWidget *parent, int width = 92)
{
    auto *p = new SSPanel(caption, parent);
    p->SetBackColor(kTeal);
    p->SetForeColor(16777215);
    p->setFixedWidth(width);
    p->setMinimumHeight(24);
    return p;
}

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

double cellNumber(const SpreadGrid *grid, int col, int row)
{
    return Val(grid->GetText(col, row));
}

} // namespace

FrmMain_Sub::FrmMain_Sub(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmMain_Sub"));
    setWindowTitle(QStringLiteral("사내견적서"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setGeometry(0, 0, 1020, 613);

    buildWindow();
    ApplyFormStyle(this, true);
    LoadFormIni(this);
    m_loadGeometry = geometry();
    m_activated = false;
    if (!FormIniExists(objectName()))
        setWindowState(windowState() | Qt::WindowMaximized);
    designGrid();
    for (int i : kRemarkFields) // SetMemoLength
        txtData[size_t(i)]->SetMaxLength(90);
    FillPrinters();
    ClearInput();
    SQLExecute(QStringLiteral("SET autocommit = 0"));
    m_inTransaction = true;
}

FrmMain_Sub::~FrmMain_Sub()
{
    if (!m_unloaded) {
        // Never leave the shared connection inside this editor's transaction.
        SQLExecute(QStringLiteral("ROLLBACK"));
        SQLExecute(QStringLiteral("SET autocommit = 1"));
    }
}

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
    for (QPushButton *b : {btnReceipt, btnPrint, btnImage, btnSave, BtnClose}) {
        b->setMinimumWidth(84);
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    btnAutoInput->setAutoDefault(false);

    // Header block: estimate and recipient at the left, supplier at the right.
    mbDate = new HCDateAdv(pnlTop[1]);
    mbDate->setObjectName(QStringLiteral("mbDate"));
    auto *head = new QHBoxLayout(pnlTop[1]);
    head->setContentsMargins(6, 6, 6, 6);
    head->setSpacing(10);

    // Each block: a caption panel over its rows, then caption and field
    // pairs at (row, column); a field may span further columns.
    struct Cell
    {
        int row, col;
        const char *caption;
        int field; // txtData index; -1 for the date control
        int span;
    };
    const Cell recipient[] = {
        {0, 1, "*일련번호", 0, 1},  {0, 3, "*견적일시", -1, 1},  {1, 1, "*유효기간", 15, 1},
        {1, 3, "*수신자상호", 1, 1}, {2, 1, "수신자명", 2, 1},     {2, 3, "팩    스", 3, 1},
        {3, 1, "전화번호", 4, 1},    {3, 3, "수신처담당", 5, 1},   {4, 1, "휴대전화", 6, 1},
        {4, 3, "E - Mail", 24, 1},
    };
    const Cell supplier[] = {
        {0, 1, "*등록번호", 7, 1},  {1, 1, "*상    호", 8, 1},   {1, 3, "*대표자명", 9, 1},
        {2, 1, "*사업장주소", 10, 3}, {3, 1, "*업    태", 11, 1}, {3, 3, "*종    목", 12, 1},
        {4, 1, "*전화번호", 13, 1}, {4, 3, "*Orvin담당", 14, 1},
    };
    auto block = [this, head](const QString &title, const auto &cells) {
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(3);
        auto *caption = new SSPanel(title, pnlTop[1]);
        caption->SetBackColor(kTeal);
        caption->setFixedWidth(28);
        grid->addWidget(caption, 0, 0, 5, 1);
        for (const Cell &c : cells) {
            grid->addWidget(label(QString::fromUtf8(c.caption), pnlTop[1]), c.row, c.col);
            QWidget *input = c.field < 0 ? static_cast<QWidget *>(mbDate) : field(c.field);
            if (c.field == 2) { // the name is addressed with "귀하"
                auto *row = new QHBoxLayout;
                row->addWidget(input, 1);
                row->addWidget(unit(QStringLiteral("귀하"), pnlTop[1]));
                grid->addLayout(row, c.row, c.col + 1);
            } else {
                grid->addWidget(input, c.row, c.col + 1, 1, c.span);
            }
        }
        grid->setColumnStretch(2, 1);
        grid->setColumnStretch(4, 1);
        head->addLayout(grid, 1);
    };
    block(QStringLiteral("수\n신\n자"), recipient);
    block(QStringLiteral("공\n급\n자"), supplier);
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
    items->addWidget(spList, 1);

    // Totals and the VAT mode.
    optVat[0] = new QRadioButton(QStringLiteral("VAT 포함"), pnlTop[4]);
    optVat[1] = new QRadioButton(QStringLiteral("VAT 별도"), pnlTop[4]);
    lblVatNotice = new QLabel(pnlTop[4]);
    lblVatNotice->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblVatNotice->hide();
    auto *totals = new QHBoxLayout(pnlTop[4]);
    totals->setContentsMargins(6, 4, 6, 4);
    totals->addWidget(optVat[0]);
    totals->addWidget(optVat[1]);
    totals->addWidget(lblVatNotice);
    totals->addStretch(1);
    const std::pair<int, const char *> totalFields[] = {{16, "공급가액"}, {17, "부 가 세"}, {18, "합    계"}};
    for (const auto &[index, caption] : totalFields) {
        totals->addWidget(label(QString::fromUtf8(caption), pnlTop[4], 80));
        totals->addWidget(field(index, 130));
        totals->addWidget(unit(QStringLiteral("원"), pnlTop[4]));
        txtData[size_t(index)]->SetLocked(true);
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
    auto *memo = new QHBoxLayout(pnlTop[6]);
    memo->setContentsMargins(6, 4, 6, 4);
    memo->addWidget(label(QStringLiteral("견적서\n메모"), pnlTop[6], 80));
    memo->addWidget(txtBigo, 1);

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
    root->addWidget(pnlTop[2], 1);
    root->addWidget(pnlTop[4]);
    root->addLayout(bottom);
    pnlTop[3]->hide();

    connect(btnRecAdd, &QPushButton::clicked, this, &FrmMain_Sub::btnRecAdd_Click);
    connect(btnRecDel, &QPushButton::clicked, this, &FrmMain_Sub::btnRecDel_Click);
    connect(btnSave, &QPushButton::clicked, this, &FrmMain_Sub::btnSave_Click);
    connect(BtnClose, &QPushButton::clicked, this, &FrmMain_Sub::BtnClose_Click);
    connect(btnAutoInput, &QPushButton::clicked, this, &FrmMain_Sub::btnAutoInput_Click);
    for (int mode : {0, 1})
        connect(optVat[size_t(mode)], &QRadioButton::clicked, this, [this, mode] {
            lblVatNotice->hide();
            ApplyVatFormulas(mode);
        });
    connect(static_cast<HCText *>(txtData[1]), &HCText::KeyPress, this, [this](int &keyAscii) {
        if (keyAscii == 13)
            txtData_Enter1();
    });
    const std::pair<QKeySequence, QPushButton *> keys[] = {
        {Qt::Key_F2, btnRecAdd}, {Qt::Key_F3, btnSave}, {Qt::Key_F4, btnRecDel}, {Qt::Key_F7, btnPrint}};
    for (const auto &[key, button] : keys) {
        auto *shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        QPushButton *b = button;
        connect(shortcut, &QShortcut::activated, this, [this, b] { clickIfEnabled(b); });
    }
    // Printing, the image and the statement come with the print engine; until
    // then the buttons keep their enabling rules and say what is missing.
    for (QPushButton *b : {btnPrint, btnImage, btnReceipt})
        connect(b, &QPushButton::clicked, this,
                [] { MsgInfo(QStringLiteral("인쇄 기능이 아직 설치되지 않았습니다.")); });
}

void FrmMain_Sub::designGrid()
{
    SpreadGrid *g = spList;
    CommonSpreadDesign(g, false, true, false, true, false);
    g->SetMaxCols(11);
    for (int c = 1; c <= 11; ++c) {
        g->SetText(c, 0, QString::fromUtf8(kGridHeaders[c - 1]));
        g->SetColWidth(c, kGridWidths[c - 1]);
    }
    g->SetRow(-1);
    for (int c = 4; c <= 9; ++c) {
        g->SetCol(c);
        g->SetCellTypeNumber(2, -99999999.99, 99999999.99, true);
    }
    g->SetCol(11);
    g->SetCellTypeNumber(0, -99999999.99, 99999999.99, false);
    for (int c : {6, 7, 9}) {
        g->SetCol(c);
        g->SetLock(true);
        g->SetBackColor(kFormulaBack);
    }
    for (int c : {1, 7, 8})
        SetColHidden(g, c, true);
    g->SetMaxRows(0);

    connect(g, &SpreadGrid::LeaveCell, this, [this](int col, int, int, int, bool &) {
        if (col >= 4 && col <= 9)
            QTimer::singleShot(0, this, &FrmMain_Sub::SumTotals);
    });
    connect(g, &SpreadGrid::Change, this, [this](int col, int) {
        if (col >= 4 && col <= 8)
            SumTotals();
    });
    connect(g, &SpreadGrid::MouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            ShowSpreadMenu(this, spList);
    });
    connect(g, &SpreadGrid::KeyDown, this, [this](int &keyCode, int shift) {
        if (keyCode != 13 && keyCode != 40)
            SpreadShortcutKeyDown(spList, keyCode, shift);
    });
    connect(g, &SpreadGrid::ColWidthChange, this, [this](int col1, int col2) {
        for (int c = col1; c <= col2; ++c)
            SaveColWidthIni(this, spList, c);
    });
    g->installEventFilter(this);
}

void FrmMain_Sub::FillPrinters()
{
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (printers.isEmpty()) {
        cmbPrinter->setEnabled(false);
        cmbPrinter->setToolTip(QStringLiteral("설치된 프린터가 없습니다."));
        return;
    }
    const QString saved = GetSetting(g_sAppTitle, kConfig, QStringLiteral("Printer"), QPrinterInfo::defaultPrinterName());
    cmbPrinter->addItems(printers);
    const int index = cmbPrinter->findText(saved);
    if (index >= 0)
        cmbPrinter->setCurrentIndex(index);
    connect(cmbPrinter, &QComboBox::activated, this, [this](int i) {
        SaveSetting(g_sAppTitle, kConfig, QStringLiteral("Printer"), cmbPrinter->itemText(i));
    });
}

void FrmMain_Sub::ClearInput()
{
    for (HCText *t : txtData)
        if (t)
            t->SetText(QString());
    txtBigo->clear();
    mbDate->ToDay();
    optVat[1]->setChecked(true);
    showLineCount();
}

void FrmMain_Sub::SetFormMode(int eUpdateMode, QWidget *frmTemp, long nCode)
{
    m_eUpdateMode = eUpdateMode;
    m_frmTemp = frmTemp;
    m_nCode = nCode;
    if (eUpdateMode == 1) {
        LoadDefaults();
        for (QPushButton *b : {btnPrint, btnImage, btnReceipt})
            b->setEnabled(false);
    } else {
        LoadEstimate();
    }
}

void FrmMain_Sub::LoadDefaults()
{
    RecordSet rs;
    const long rows = GetRecordset(rs, OptionsSql());
    for (; rows > 0 && !rs.Eof(); rs.MoveNext()) {
        const QString name = rs.Fields(QStringLiteral("optname")).Value;
        const QString value = rs.Fields(QStringLiteral("optvalue")).Value;
        for (const SupplierField &f : kSupplierFields)
            if (name == QLatin1String(f.optionKey))
                txtData[size_t(f.field)]->SetText(
                    GetSetting(g_sAppTitle, kSupplier, QString::fromUtf8(f.settingKey), value));
        if (name == u"estimate_effectdate")
            txtData[15]->SetText(GetSetting(g_sAppTitle, kEstimate, QStringLiteral("유효기간"), value));
        for (int line = 0; line <= 8; ++line)
            if (name == QStringLiteral("estimate_bigo%1").arg(line))
                txtData[size_t(kRemarkFields[size_t(line)])]->SetText(value);
    }
    CloseRecordset(rs);
    if (rows > 0)
        txtData[14]->SetText(GetSetting(g_sAppTitle, kSupplier, QStringLiteral("담당자"), g_sUserName));
}

void FrmMain_Sub::AutoFill()
{
    const SupplierPreset preset = LoadSupplierPreset();
    mbDate->ToDay();
    txtData[7]->SetText(preset.regNo);
    txtData[8]->SetText(preset.name);
    txtData[9]->SetText(preset.captain);
    txtData[10]->SetText(preset.address);
    txtData[11]->SetText(QStringLiteral("소매"));
    txtData[12]->SetText(QStringLiteral("소프트웨어"));
    txtData[26]->SetText(preset.accountLine);
    txtData[13]->SetText(g_nUserRegion == 1 ? preset.tel1 : preset.tel2);
    txtData[14]->SetText(g_sUserName);
    txtData[25]->SetText(QStringLiteral("* 상기와 같이 견적서를 제출하오니 검토 후 연락 바랍니다."));
    txtData[27]->SetText(preset.slogan);
}

void FrmMain_Sub::btnAutoInput_Click()
{
    AutoFill();
}

void FrmMain_Sub::LoadEstimate()
{
    if (LoadMaster())
        LoadDetails();
}

bool FrmMain_Sub::LoadMaster()
{
    RecordSet rs;
    if (GetRecordset(rs, LoadMasterSql(m_nCode)) < 1) {
        CloseRecordset(rs);
        return false;
    }
    auto value = [&rs](const char *column) { return rs.Fields(QString::fromLatin1(column)).Value; };
    const QString vat = value("estim_vat");
    if (vat == u"0") {
        optVat[0]->setChecked(true);
    } else {
        optVat[1]->setChecked(true);
        if (vat != u"1") {
            // Written by other means: shown as "VAT 별도" and left as stored
            // until the user saves.
            lblVatNotice->setText(QStringLiteral("저장된 VAT 구분(%1)이 올바르지 않아 'VAT 별도'로 표시합니다. "
                                                 "저장하면 'VAT 별도'로 바뀝니다.")
                                      .arg(vat.isEmpty() ? QStringLiteral("없음") : vat));
            lblVatNotice->show();
        }
    }
    txtData[0]->SetText(value("estim_serial"));
    mbDate->SetText(value("estim_date"));
    txtData[15]->SetText(value("estim_effectdate"));
    for (const MasterColumn &c : kPartyColumns)
        txtData[size_t(c.field)]->SetText(value(c.column));
    txtData[16]->SetText(value("estim_supply"));
    txtData[17]->SetText(value("estim_tax"));
    txtData[18]->SetText(value("estim_total"));
    for (int line = 0; line <= 8; ++line)
        txtData[size_t(kRemarkFields[size_t(line)])]->SetText(
            rs.Fields(QStringLiteral("estim_bigo%1").arg(line)).Value);
    txtBigo->setPlainText(value("estim_bigo9"));
    m_estimSendfax = value("estim_sendfax").toInt();
    if (value("estim_insemp") != g_sUserID)
        for (QPushButton *b : {btnRecAdd, btnRecDel, btnSave})
            b->setEnabled(false);
    CloseRecordset(rs);
    return true;
}

void FrmMain_Sub::LoadDetails()
{
    RecordSet rs;
    const long rows = GetRecordset(rs, LoadDetailsSql(m_nCode));
    if (rows < 1) {
        CloseRecordset(rs);
        return;
    }
    spList->SetReDraw(false);
    spList->SetMaxRows(int(rows));
    for (int i = 1; !rs.Eof(); rs.MoveNext(), ++i) {
        spList->SetText(1, i, rs.Fields(QStringLiteral("estid_code")).Value);
        spList->SetText(11, i, rs.Fields(QStringLiteral("estid_sort_num")).Value);
        spList->SetText(2, i, rs.Fields(QStringLiteral("estid_name")).Value);
        spList->SetText(3, i, rs.Fields(QStringLiteral("estid_stand")).Value);
        spList->SetText(4, i, rs.Fields(QStringLiteral("estid_count")).Value);
        spList->SetText(5, i, rs.Fields(QStringLiteral("estid_price")).Value);
        spList->SetText(10, i, rs.Fields(QStringLiteral("estid_bigo")).Value);
        spList->SetCol(9);
        spList->SetRow(i);
        spList->SetFormula(TotalFormula(i));
    }
    CloseRecordset(rs);
    ApplyVatFormulas(VatMode());
    spList->SetReDraw(true);
    showLineCount();
    SumTotals();
}

int FrmMain_Sub::VatMode() const
{
    return optVat[0]->isChecked() ? 0 : 1;
}

void FrmMain_Sub::ApplyVatFormulas(int mode)
{
    for (int i = 1; i <= spList->MaxRows(); ++i) {
        const std::array<QString, 2> f = VatFormulas(mode, i);
        spList->SetRow(i);
        spList->SetCol(6);
        spList->SetFormula(f[0]);
        spList->SetCol(7);
        spList->SetFormula(f[1]);
    }
    SumTotals();
}

void FrmMain_Sub::SumTotals()
{
    double supply = 0, tax = 0, total = 0;
    for (int i = 1; i <= spList->MaxRows(); ++i) {
        // The stored line values are the rounded cell values; sum those.
        supply += RoundAmount(cellNumber(spList, 6, i));
        tax += RoundAmount(cellNumber(spList, 7, i));
        total += RoundAmount(cellNumber(spList, 9, i));
    }
    // Shown with separators; Values() hands the statements the plain number.
    txtData[16]->SetText(AmountDisplay(supply));
    txtData[17]->SetText(AmountDisplay(tax));
    txtData[18]->SetText(AmountDisplay(total));
}

void FrmMain_Sub::showLineCount()
{
    lblData->setText(QStringLiteral("견적서 등록 물품수 : ") + QString::number(spList ? spList->MaxRows() : 0));
}

void FrmMain_Sub::btnRecAdd_Click()
{
    if (spList->MaxRows() >= kMaxLines) {
        MsgPlain(QStringLiteral("품목의 최대 등록 수량은 11개입니다."));
        return;
    }
    const int n = spList->MaxRows() + 1;
    spList->SetMaxRows(n);
    spList->SetText(11, n, QStringLiteral("10"));
    for (int c = 4; c <= 8; ++c)
        spList->SetText(c, n, QStringLiteral("0"));
    ApplyVatFormulas(VatMode());
    spList->SetCol(9);
    spList->SetRow(n);
    spList->SetFormula(TotalFormula(n));
    showLineCount();
    spList->SetActiveCell(2, n);
    spList->SetFocus();
}

void FrmMain_Sub::btnRecDel_Click()
{
    if (spList->MaxRows() == 0) {
        MsgPlain(QStringLiteral("삭제할 품목이 없습니다."));
        return;
    }
    const int row = spList->ActiveRow();
    if (row < 1 || row > spList->MaxRows())
        return;
    if (MsgYesNo(QString::number(row) + QStringLiteral("행을 삭제하시겠습니까?")) != MsgAnswer::Yes)
        return;
    spList->SetReDraw(false);
    const QString code = spList->GetText(1, row);
    if (m_eUpdateMode == 2 && !code.isEmpty()) {
        if (SQLExecute(DetailDeleteSql(long(Val(code)), g_sUserID)) < 1) {
            MsgPlain(QStringLiteral("삭제가 실패했습니다."));
            spList->SetReDraw(true);
            return;
        }
    }
    spList->DeleteRows(row, 1);
    spList->SetMaxRows(spList->MaxRows() - 1);
    // The lines below moved up: their formulas must name their new rows.
    for (int i = row; i <= spList->MaxRows(); ++i) {
        spList->SetCol(9);
        spList->SetRow(i);
        spList->SetFormula(TotalFormula(i));
    }
    ApplyVatFormulas(VatMode());
    spList->SetReDraw(true);
    spList->Refresh();
    SumTotals();
    showLineCount();
    spList->SetFocus();
}

bool FrmMain_Sub::CheckInput()
{
    EditorFields fields;
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i] = txtData[i]->Text();
    const int missing = FirstMissingField(fields);
    if (missing < 0)
        return true;
    const RequiredField &f = kRequiredFields[size_t(missing)];
    MsgPlain(QString::fromUtf8(f.message));
    SafeSetFocus(txtData[size_t(f.field)]);
    return false;
}

EditorValues FrmMain_Sub::Values() const
{
    EditorValues v;
    for (size_t i = 0; i < v.txtData.size(); ++i)
        v.txtData[i] = txtData[i]->Text();
    for (int i : {16, 17, 18})
        v.txtData[size_t(i)].remove(QLatin1Char(','));
    v.date = mbDate->Text();
    v.memo = txtBigo->toPlainText();
    v.vat = VatMode();
    return v;
}

ItemLine FrmMain_Sub::Line(int row) const
{
    auto amount = [this, row](int col) { return AmountText(RoundAmount(cellNumber(spList, col, row))); };
    ItemLine l;
    l.code = spList->GetText(1, row);
    l.name = spList->GetText(2, row);
    l.stand = spList->GetText(3, row);
    l.count = amount(4);
    l.price = amount(5);
    l.supply = amount(6);
    l.tax = amount(7);
    l.discount = amount(8);
    l.total = amount(9);
    l.bigo = spList->GetText(10, row);
    l.sortNum = QString::number(qint64(Val(spList->GetText(11, row))));
    return l;
}

bool FrmMain_Sub::SaveMaster()
{
    const EditorValues v = Values();
    const QString now = GetServerNow();
    if (m_eUpdateMode == 1) {
        QString serial;
        const long code = InsertWithFreshSerial(
            [&](const QString &candidate) { return MasterInsertSql(v, candidate, g_sUserID, now); }, &serial);
        if (code < 1)
            return false;
        txtData[0]->SetText(serial);
        m_nCode = code;
        return true;
    }
    // An existing estimate keeps and shows its stored serial.
    return SQLExecute(MasterUpdateSql(v, m_nCode, g_sUserID, now)) >= 1;
}

bool FrmMain_Sub::SaveDetails()
{
    const QString now = spList->MaxRows() > 0 ? GetServerNow() : QString();
    for (int i = 1; i <= spList->MaxRows(); ++i) {
        const ItemLine line = Line(i);
        if (!line.code.isEmpty()) {
            if (SQLExecute(DetailUpdateSql(line, g_sUserID, now)) < 1)
                return false;
            continue;
        }
        if (SQLExecute(DetailInsertSql(m_nCode, line, g_sUserID, now)) < 1)
            return false;
        spList->SetText(1, i, QString::number(GetInsertID()));
        m_insertedRows.push_back(i);
    }
    return true;
}

bool FrmMain_Sub::SaveEstimate()
{
    if (!SaveMaster() || !SaveDetails())
        return false;
    ShowFloatMsg(QStringLiteral("자료가 저장되었습니다."), 500);
    return true;
}

bool FrmMain_Sub::saveInTransaction()
{
    const bool startedHere = !m_inTransaction;
    if (startedHere) {
        SQLExecute(QStringLiteral("SET autocommit = 0"));
        m_inTransaction = true;
    }
    m_insertedRows.clear();
    const bool wasNew = m_eUpdateMode == 1;
    bool ok = SaveEstimate();
    if (ok) {
        SQLExecute(QStringLiteral("COMMIT"));
        // A commit the server refused is a failed save, not a success.
        ok = MainConnection() && MainConnection()->affected_rows() >= 0;
    }
    if (ok) {
        SQLExecute(QStringLiteral("SET autocommit = 1"));
        m_inTransaction = false;
        m_insertedRows.clear();
        return true;
    }
    SQLExecute(QStringLiteral("ROLLBACK"));
    // The rollback removed the rows this save inserted: the grid must not
    // keep their codes, or every later save would update rows that are gone.
    for (int row : m_insertedRows)
        spList->SetText(1, row, QString());
    m_insertedRows.clear();
    if (wasNew) {
        txtData[0]->SetText(QString());
        m_nCode = 0;
    }
    if (startedHere) {
        SQLExecute(QStringLiteral("SET autocommit = 1"));
        m_inTransaction = false;
    }
    return false;
}

void FrmMain_Sub::RememberSupplier()
{
    for (const SupplierField &f : kSupplierFields)
        SaveSetting(g_sAppTitle, kSupplier, QString::fromUtf8(f.settingKey), txtData[size_t(f.field)]->Text());
    SaveSetting(g_sAppTitle, kSupplier, QStringLiteral("담당자"), txtData[14]->Text());
    SaveSetting(g_sAppTitle, kEstimate, QStringLiteral("유효기간"), txtData[15]->Text());
}

void FrmMain_Sub::callBackList()
{
    if (auto *list = qobject_cast<FrmMain_Admin *>(m_frmTemp); list && list->objectName() == u"FrmMain_Admin")
        list->InsertData(m_nCode, m_eUpdateMode);
}

void FrmMain_Sub::afterSuccessfulSave()
{
    RememberSupplier();
    callBackList();
}

void FrmMain_Sub::btnSave_Click()
{
    SumTotals();
    if (MsgYesNo(QStringLiteral("저장하시겠습니까?")) != MsgAnswer::Yes)
        return;
    if (!CheckInput())
        return;
    if (!saveInTransaction()) {
        MsgInfo(kSaveFailed);
        return;
    }
    afterSuccessfulSave();
    for (QPushButton *b : {btnPrint, btnImage, btnReceipt})
        b->setEnabled(true);
    m_eUpdateMode = 2;
    lblVatNotice->hide();
}

void FrmMain_Sub::BtnClose_Click()
{
    SumTotals();
    if (btnSave->isEnabled() && m_eUpdateMode == 2) {
        if (MsgYesNo(QStringLiteral("저장 후 종료하시겠습니까?"), QString(), false) == MsgAnswer::Yes) {
            if (!CheckInput())
                return;
            if (!saveInTransaction()) {
                MsgInfo(kSaveFailed);
                return;
            }
            afterSuccessfulSave();
        }
    }
    unload();
    done(QDialog::Accepted);
}

void FrmMain_Sub::txtData_Enter1()
{
    FrmClient_Search lookup(this);
    lookup.SetFormMode(this, txtData[1]->Text());
    lookup.Refresh_sheet(QString());
    const int rows = lookup.spList->MaxRows();
    if (rows == 1)
        lookup.ChoiceValue(1);
    else if (rows > 1)
        lookup.exec();
}

void FrmMain_Sub::InsertData(QWidget *frmTemp, const QString &sPrintName, const QString &sTel, const QString &sFax,
                             const QString &sName, const QString &sUserName, const QString &sUserHP)
{
    if (!frmTemp || frmTemp->objectName() != u"FrmClient_Search")
        return;
    txtData[1]->SetText(sPrintName);
    txtData[4]->SetText(sTel);
    txtData[3]->SetText(sFax);
    txtData[2]->SetText(sName);
    txtData[5]->SetText(sUserName);
    txtData[6]->SetText(sUserHP);
}

QString FrmMain_Sub::GetNoteText() const
{
    return Check1[0]->isChecked() ? NoteBlockText() : QString();
}

void FrmMain_Sub::clickIfEnabled(QPushButton *button)
{
    if (!button->isEnabled() || !button->isVisible())
        return;
    button->setFocus(); // finishes a pending cell edit first
    button->click();
}

void FrmMain_Sub::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        if (m_eUpdateMode == 1)
            AutoFill();
    }
}

void FrmMain_Sub::unload()
{
    if (m_unloaded)
        return;
    if (geometry() != m_loadGeometry)
        SaveFormIni(this);
    SQLExecute(QStringLiteral("ROLLBACK"));
    SQLExecute(QStringLiteral("SET autocommit = 1"));
    m_inTransaction = false;
    m_unloaded = true;
}

void FrmMain_Sub::reject()
{
    // The close box: no question, unsaved input is discarded.
    unload();
    QDialog::reject();
}

bool FrmMain_Sub::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == spList && event->type() == QEvent::FocusOut)
        SumTotals();
    return QDialog::eventFilter(watched, event);
}

void FrmMain_Sub::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close the editor; only the close button and box do.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
