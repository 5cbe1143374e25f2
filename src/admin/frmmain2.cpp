/*
 * The main window of the mail-credit administration. The constructor builds the caption, the
 * search box, the buttons and a grid whose headers come from kColumns. Form_Load styles the
 * window, restores its saved layout, designs the grid and runs the first search. The account
 * dialog is opened modally, and each Saved signal it sends comes back into the list through
 * SyncUpdateUser. After the top-up dialog closes, the account's stored remaining count is read
 * again. A single ledger window is created on first use and reused. closeEvent saves the layout,
 * closes the ledger and emits closed() once.
 */
#include "frmmain2.h"

#include "admin/adminlook.h"
#include "admin/frmdetail.h"
#include "admin/frmfill_save.h"
#include "admin/frmuser_add.h"
#include "admin/mailstore.h"

#include "app/appservices.h"
#include "app/globals.h"
#include "app/messages.h"
#include "app/sspanel.h"
#include "controls/hctext.h"
#include "db/dbservice.h"
#include "grid/mduspread.h"
#include "grid/modformini.h"
#include "grid/modwinapi.h"
#include "grid/spreadgrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <exception>

namespace {

// The header text and width of one grid column.
struct ColumnDesign
{
    const char *header;
    double width;
};
// Entry i titles grid column i + 1. writeRow places each value by its column constant, so this
// order has to agree with those constants.
const ColumnDesign kColumns[MailUserColumnCount] = {
    {"상    호", 24}, {"전화번호", 14}, {"I  D", 14}, {"PW", 7},
    {"잔여건수", 10}, {"등록일", 11},   {"메    모", 30}, {"CODE", 7},
};

} // namespace

FrmMain2::FrmMain2(QWidget *parent) : QWidget(parent)
{
    // The list window's name, as the account window and the error reports
    // know it.
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(g_sAppTitle);
    resize(1100, 640);

    pnlCaption = new SSPanel(QStringLiteral("* 메일 충전 관리"), this);
    pnlCaption->setObjectName(QStringLiteral("pnlCaption"));
    pnlCaption->SetBackColor(kColorTeal);
    pnlCaption->setAlignment(Qt::AlignCenter);
    QFont bold = pnlCaption->font();
    bold.setBold(true);
    pnlCaption->setFont(bold);
    pnlCaption->setFixedSize(150, 28);

    btnQuery = WindowButton(QStringLiteral("조회(&F5)"), this, "btnQuery");
    btnAdd = WindowButton(QStringLiteral("유저추가(&F2)"), this, "btnAdd", 96);
    btnEdit = WindowButton(QStringLiteral("유저수정"), this, "btnEdit");
    btnFill = WindowButton(QStringLiteral("충전(&F3)"), this, "btnFill");
    btnDetail = WindowButton(QStringLiteral("충전 / 사용 내역"), this, "btnDetail", 120);
    BtnClose = WindowButton(QStringLiteral("닫기(&C)"), this, "BtnClose");

    auto *findLabel = new QLabel(QStringLiteral("검색[ID][상호][전화]:"), this);
    htFind = new HCText(this);
    htFind->setObjectName(QStringLiteral("htFind"));
    htFind->SetMaxLength(100);
    htFind->setMinimumSize(240, 26);
    btnClear = WindowButton(QStringLiteral("C"), this, "btnClear", 28);
    btnClear->setToolTip(QStringLiteral("검색어 지우기"));

    spList = new SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));
    // Grid columns are numbered from 1, and row 0 holds the headers.
    spList->SetMaxCols(MailUserColumnCount);
    for (int c = 1; c <= MailUserColumnCount; ++c) {
        spList->SetText(c, 0, QString::fromUtf8(kColumns[c - 1].header));
        spList->SetColWidth(c, kColumns[c - 1].width);
    }

    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(pnlCaption);
    top->addSpacing(12);
    top->addWidget(findLabel);
    top->addWidget(htFind);
    top->addWidget(btnClear);
    top->addStretch(1);
    for (QPushButton *b : {btnQuery, btnAdd, btnEdit, btnFill, btnDetail, BtnClose})
        top->addWidget(b);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(6);
    root->addLayout(top);
    root->addWidget(spList, 1);

    connect(btnQuery, &QPushButton::clicked, this, &FrmMain2::btnQuery_Click);
    connect(btnAdd, &QPushButton::clicked, this, &FrmMain2::btnAdd_Click);
    connect(btnEdit, &QPushButton::clicked, this, &FrmMain2::btnEdit_Click);
    connect(btnFill, &QPushButton::clicked, this, &FrmMain2::btnFill_Click);
    connect(btnDetail, &QPushButton::clicked, this, &FrmMain2::btnDetail_Click);
    connect(btnClear, &QPushButton::clicked, this, &FrmMain2::btnClear_Click);
    connect(BtnClose, &QPushButton::clicked, this, &FrmMain2::BtnClose_Click);
    // Setting KeyAscii to 0 swallows the Enter, so the box does nothing more with it before the
    // search runs.
    connect(htFind, &HCText::KeyPress, this, [this](int &KeyAscii) {
        if (KeyAscii == 13) {
            KeyAscii = 0;
            btnQuery_Click();
        }
    });
    // Double clicks on the header row (Row 0) are ignored; a data row opens the selected account
    // for editing.
    connect(spList, &SpreadGrid::DblClick, this, [this](int, int Row) {
        if (Row >= 1)
            btnEdit_Click();
    });
    // A release with Button 2 opens the grid menu; other buttons do nothing here.
    connect(spList, &SpreadGrid::MouseUp, this, [this](int Button, int, int, int) {
        if (Button == 2)
            ShowSpreadMenu(this, spList);
    });
    connect(spList, &SpreadGrid::KeyDown, this,
            [this](int &KeyCode, int Shift) { SpreadShortcutKeyDown(spList, KeyCode, Shift); });
    // The change event reports a span of columns, so each width from Col1 to Col2 is saved.
    connect(spList, &SpreadGrid::ColWidthChange, this, [this](int Col1, int Col2) {
        for (int c = Col1; c <= Col2; ++c)
            SaveColWidthIni(this, spList, c);
    });

}

FrmMain2::~FrmMain2()
{
    // The ledger window is created without a parent, so this window has to delete it. The QPointer
    // is null if the ledger is already destroyed, and deleting null does nothing.
    delete m_detail;
}

FrmDetail *FrmMain2::Detail() const
{
    return m_detail;
}

void FrmMain2::Form_Load()
{
    // Any std::exception thrown during loading is reported instead of being passed on. m_loaded
    // stays false in that case, so closeEvent will not save a layout that was never restored.
    try {
        ApplyFormStyle(this, true);
        setWindowTitle(MainCaption(g_sAppTitle, QStringLiteral(ORVIN_VERSION), g_sInhouseDBHost, g_sUserName));
        LoadFormIni(this);
        designGrid();
        // Set before the first search, so closing later saves the layout even if that search
        // fails.
        m_loaded = true;
        btnQuery_Click();
        // Before the window is shown: the search box takes the focus when it is.
        htFind->txtBox()->setFocus();
    } catch (const std::exception &e) {
        ReportError(5, QString::fromLocal8Bit(e.what()), QStringLiteral("Form_Load"), UnitKind::Form,
                    QStringLiteral("FrmMain"));
    }
}

void FrmMain2::designGrid()
{
    // ColRestCnt gets a number cell type bounded at plus or minus 999,999,999,999. The password
    // and registration-date columns are centred.
    CommonSpreadDesign(spList, true, true, true, true, true);
    spList->SetRow(-1);
    spList->SetCol(ColRestCnt);
    spList->SetCellTypeNumber(0, -999999999999.0, 999999999999.0, true);
    for (int c : {ColPassword, ColRegDate}) {
        spList->SetCol(c);
        spList->SetTypeHAlign(TypeHAlignCenter);
    }
}

void FrmMain2::writeRow(int row, const MailUser &user)
{
    spList->SetText(ColUserName, row, user.username);
    spList->SetText(ColHpNo, row, user.hpno);
    spList->SetText(ColUserId, row, user.userid);
    // The grid never holds a password: an account that has one shows only the kPasswordSetText
    // marker, otherwise the cell is empty.
    spList->SetText(ColPassword, row, user.hasPassword ? QString::fromUtf16(kPasswordSetText) : QString());
    spList->SetText(ColRestCnt, row, QString::number(user.restcnt));
    spList->SetText(ColRegDate, row, user.regdate);
    spList->SetText(ColBigo, row, user.bigo);
    spList->SetText(ColCode, row, QString::number(user.code));
}

void FrmMain2::btnQuery_Click()
{
    // Redraw is off while the rows are rebuilt and turned back on below. The cursor override is
    // popped by restoreOverrideCursor at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    spList->SetReDraw(false);
    spList->SetMaxRows(0);
    RecordSet rs;
    const long count = GetRecordset(rs, SearchUsersSql(htFind->Text()));
    // A count of 0 leaves the grid empty but still shows the completion message. A negative count
    // means the query failed, so no message is shown.
    if (count >= 1) {
        spList->SetMaxRows(int(rs.RecordCount()));
        // Record rows are written to grid rows 1, 2, ... in query order.
        for (int row = 1; !rs.Eof(); rs.MoveNext(), ++row) {
            MailUser u;
            u.code = rs.Fields(QStringLiteral("code")).Value.toLong();
            u.userid = rs.Fields(QStringLiteral("userid")).Value;
            u.hasPassword = rs.Fields(QStringLiteral("pwset")).Value.toInt() != 0;
            u.username = rs.Fields(QStringLiteral("username")).Value;
            u.restcnt = rs.Fields(QStringLiteral("cnt")).Value.toLong();
            u.regdate = rs.Fields(QStringLiteral("regdate")).Value;
            u.bigo = rs.Fields(QStringLiteral("bigo")).Value;
            u.hpno = rs.Fields(QStringLiteral("hpno")).Value;
            writeRow(row, u);
        }
    }
    CloseRecordset(rs);
    spList->SetActiveCell(ColUserName, 1);
    spList->SetReDraw(true);
    QApplication::restoreOverrideCursor();
    // A failed query has been reported by the service layer.
    if (count >= 0)
        ShowFloatMsg(QStringLiteral("조회 완료 하였습니다."), 500);
}

// Returns 0 for the header row or a row past the end. With an empty grid, for example, ActiveRow 1
// is greater than MaxRows 0. A code cell that does not parse also gives 0.
long FrmMain2::SelectedCode() const
{
    const int row = spList->ActiveRow();
    if (row < 1 || row > spList->MaxRows())
        return 0;
    return spList->GetText(ColCode, row).toLong();
}

void FrmMain2::openAccountWindow(int eUpdateMode, long code)
{
    // The dialog lives on the stack, so the connection ends when it goes out of scope. While
    // exec() runs, it may emit Saved several times, once for each account saved with "계속 등록하기".
    FrmUser_Add account(this);
    connect(&account, &FrmUser_Add::Saved, this, &FrmMain2::SyncUpdateUser);
    account.SetFormMode(eUpdateMode, this, code);
    account.exec();
}

void FrmMain2::btnAdd_Click()
{
    openAccountWindow(1, 0);
}

void FrmMain2::btnEdit_Click()
{
    const long code = SelectedCode();
    if (code == 0) {
        MsgInfo(QStringLiteral("먼저 그리드에서 수정할 자료를 선택하세요."));
        SafeSetFocus(spList);
        return;
    }
    openAccountWindow(2, code);
}

void FrmMain2::SyncUpdateUser(const MailUser &user, int eUpdateMode)
{
    int row = 0;
    if (eUpdateMode == 1) {
        // A new account is appended: with 10 rows it goes to row 11.
        row = spList->MaxRows() + 1;
        spList->SetMaxRows(row);
    } else {
        // An edit goes to the active row. The account dialog is modal, so the selection cannot
        // change while it is open. An out-of-range row writes nothing.
        row = spList->ActiveRow();
        if (row < 1 || row > spList->MaxRows())
            return;
    }
    writeRow(row, user);
    spList->SetActiveCell(ColUserName, row);
}

void FrmMain2::btnFill_Click()
{
    const long code = SelectedCode();
    if (code == 0) {
        MsgInfo(QStringLiteral("먼저 유저내역에서 충전 할 유저를 선택 하세요."));
        SafeSetFocus(spList);
        return;
    }
    // The row is read now, because the dialog below takes the focus away from the grid.
    const int row = spList->ActiveRow();
    {
        // The block destroys the dialog before the remaining count is read back.
        FrmFill_Save fill(this);
        fill.SetFormMode(code, spList->GetText(ColUserName, row), spList->GetText(ColUserId, row), 1, this);
        fill.exec();
    }
    // The list shows what is stored, whether or not the top-up went through.
    const QString rest = RestCount(code);
    // An empty result leaves the cell as it was.
    if (!rest.isEmpty())
        spList->SetText(ColRestCnt, row, rest);
}

void FrmMain2::btnDetail_Click()
{
    const long code = SelectedCode();
    if (code == 0) {
        MsgInfo(QStringLiteral("먼저 그리드에서 내역 확인 할 유저를 선택 하세요."));
        SafeSetFocus(spList);
        return;
    }
    // The ledger is created on first use with no parent and is then reused. g_nUcode must be set
    // before Form_Load, which queries for that account.
    if (!m_detail)
        m_detail = new FrmDetail;
    m_detail->g_nUcode = code;
    m_detail->Form_Load();
    m_detail->show();
    m_detail->raise();
    m_detail->activateWindow();
}

void FrmMain2::btnClear_Click()
{
    htFind->SetText(QString());
    SafeSetFocus(htFind->txtBox());
}

void FrmMain2::BtnClose_Click()
{
    close();
}

void FrmMain2::keyPressEvent(QKeyEvent *event)
{
    // Keys the search box and the grid leave alone come here.
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F5: btnQuery_Click(); return;
        case Qt::Key_F2: btnAdd_Click(); return;
        case Qt::Key_F3: btnFill_Click(); return;
        default: break;
        }
    }
    QWidget::keyPressEvent(event);
}

void FrmMain2::closeEvent(QCloseEvent *event)
{
    // The guard makes saving the layout, closing the ledger and emitting closed() happen only on
    // the first close. Every close event is accepted.
    if (!m_closing) {
        m_closing = true;
        if (m_loaded)
            SaveFormIni(this);
        if (m_detail)
            m_detail->close();
        emit closed();
    }
    event->accept();
}
