/*
 * Shows one user's ledger for a period and a kind in a grid, with export to a spreadsheet file and
 * print preview. The constructor builds and wires the controls. Form_Load sets the title, applies
 * the style, saved layout and cell formats only on its first call (guarded by m_loaded), sets the
 * period to the year ending today and queries. btnQuery_Click refills the grid from the recordset
 * and runs again on the query button, any option click or F5. Column widths are saved as they
 * change, and the whole layout is saved on close after a load.
 */
#include "frmdetail.h"

#include "admin/adminlook.h"
#include "admin/mailrecords.h"

#include "app/appservices.h"
#include "controls/daterules.h"
#include "controls/hcterm.h"
#include "db/dbservice.h"
#include "app/globals.h"
#include "grid/cfppreview.h"
#include "grid/mduspread.h"
#include "grid/modexcel.h"
#include "grid/modformini.h"
#include "grid/modwinapi.h"
#include "grid/spreadgrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>

namespace {

struct ColumnDesign
{
    const char *header;
    double width;
};
// There is one header and width per grid column, and column c reads entry c - 1.
const ColumnDesign kColumns[MailLogColumnCount] = {
    {"일    자", 11}, {"시  간", 7}, {"구  분", 7}, {"건    수", 9},
    {"금    액", 12}, {"상    호", 22}, {"메    모", 28}, {"IDX", 7},
};

} // namespace

FrmDetail::FrmDetail(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmDetail"));
    setWindowTitle(QStringLiteral("충전 & 사용 내역"));
    // Closing does not delete the window, so it can be shown again with m_loaded still true.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(900, 560);

    auto *periodLabel = new QLabel(QStringLiteral("기간:"), this);
    htDate = new HCTerm(this);
    htDate->setObjectName(QStringLiteral("htDate"));
    const char *kinds[] = {"전체", "충전", "사용"};
    for (int i = 0; i < 3; ++i) {
        OptGubun[size_t(i)] = new QRadioButton(QString::fromUtf8(kinds[i]), this);
        OptGubun[size_t(i)]->setObjectName(QStringLiteral("OptGubun%1").arg(i));
        OptGubun[size_t(i)]->setProperty("Index", i);
    }
    // The first option starts checked, so the first query has a kind.
    OptGubun[0]->setChecked(true);
    btnQuery = WindowButton(QStringLiteral("조회(&F5)"), this, "btnQuery");
    btnExcel = WindowButton(QStringLiteral("엑셀"), this, "btnExcel");
    btnPrint = WindowButton(QStringLiteral("인쇄"), this, "btnPrint");
    BtnClose = WindowButton(QStringLiteral("닫기(&C)"), this, "BtnClose");

    spList = new SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));
    spList->SetMaxCols(MailLogColumnCount);
    for (int c = 1; c <= MailLogColumnCount; ++c) {
        spList->SetText(c, 0, QString::fromUtf8(kColumns[c - 1].header));
        spList->SetColWidth(c, kColumns[c - 1].width);
    }

    auto *bar = new QHBoxLayout;
    bar->setSpacing(6);
    bar->addWidget(periodLabel);
    bar->addWidget(htDate);
    bar->addSpacing(14);
    for (QRadioButton *o : OptGubun)
        bar->addWidget(o);
    bar->addStretch(1);
    for (QPushButton *b : {btnQuery, btnExcel, btnPrint, BtnClose})
        bar->addWidget(b);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(6);
    root->addLayout(bar);
    root->addWidget(spList, 1);

    connect(btnQuery, &QPushButton::clicked, this, &FrmDetail::btnQuery_Click);
    connect(btnExcel, &QPushButton::clicked, this, &FrmDetail::btnExcel_Click);
    connect(btnPrint, &QPushButton::clicked, this, &FrmDetail::btnPrint_Click);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    for (QRadioButton *o : OptGubun)
        connect(o, &QRadioButton::clicked, this, &FrmDetail::btnQuery_Click);
    // A mouse-up with button code 2 opens the shared grid menu.
    connect(spList, &SpreadGrid::MouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            ShowSpreadMenu(this, spList);
    });
    // The key code goes by reference, so the shortcut handler can change it.
    connect(spList, &SpreadGrid::KeyDown, this,
            [this](int &keyCode, int shift) { SpreadShortcutKeyDown(spList, keyCode, shift); });
    // A change spanning several columns saves each width from col1 to col2.
    connect(spList, &SpreadGrid::ColWidthChange, this, [this](int col1, int col2) {
        for (int c = col1; c <= col2; ++c)
            SaveColWidthIni(this, spList, c);
    });
}

void FrmDetail::Form_Load()
{
    // The title is rebuilt on every load from the user name found for g_nUcode. The print preview
    // later reuses it.
    setWindowTitle(QLatin1Char('[') + GetSQLValue(UserNameSql(g_nUcode)) + QStringLiteral("] 충전 & 사용 내역"));
    // Style, saved layout and cell types are set once. Later loads only reset the period and query
    // again.
    if (!m_loaded) {
        ApplyFormStyle(this, true);
        LoadFormIni(this);
        CommonSpreadDesign(spList, true, true, true, true, true);
        spList->SetRow(-1);
        spList->SetCol(LogColCount);
        // Whole-number cells are used for the count and price columns.
        spList->SetCellTypeNumber(0, -999999999999.0, 999999999999.0, true);
        spList->SetCol(LogColPrice);
        spList->SetCellTypeNumber(0, -999999999999.0, 999999999999.0, true);
        for (int c : {LogColDate, LogColTime, LogColKind}) {
            spList->SetCol(c);
            spList->SetTypeHAlign(TypeHAlignCenter);
        }
        m_loaded = true;
    }
    const QDate today = ControlsToday();
    // The start is one year back plus one day, so the span through today covers one year
    // inclusive.
    htDate->SetText1(DateText(today.addYears(-1).addDays(1)));
    htDate->SetText2(DateText(today));
    btnQuery_Click();
}

void FrmDetail::btnQuery_Click()
{
    if (!htDate->Validate())
        return;
    // The index of the checked option becomes the kind passed to LedgerSql. If none is checked,
    // LedgerAll stays.
    int kind = LedgerAll;
    for (int i = 0; i < 3; ++i)
        if (OptGubun[size_t(i)]->isChecked())
            kind = i;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    spList->SetReDraw(false);
    // Old rows are cleared before the query, so an empty or failed query leaves an empty grid.
    spList->SetMaxRows(0);
    RecordSet rs;
    // A count of 1 or more fills the grid, 0 means no rows, and a negative count means a failure
    // that gets no completion message.
    const long count = GetRecordset(rs, LedgerSql(g_nUcode, htDate->Text1(), htDate->Text2(), kind));
    if (count >= 1) {
        spList->SetMaxRows(int(rs.RecordCount()));
        // Field positions are looked up by name once, not for every row.
        const int date = rs.ColumnIndex(QStringLiteral("regdate")), time = rs.ColumnIndex(QStringLiteral("regtime")),
                  gubun = rs.ColumnIndex(QStringLiteral("gubun")), price = rs.ColumnIndex(QStringLiteral("inprice")),
                  credits = rs.ColumnIndex(QStringLiteral("appcnt")),
                  name = rs.ColumnIndex(QStringLiteral("recusername")), bigo = rs.ColumnIndex(QStringLiteral("bigo")),
                  idx = rs.ColumnIndex(QStringLiteral("idx"));
        for (int r = 0; r < rs.RecordCount(); ++r) {
            const int row = r + 1;
            spList->SetText(LogColDate, row, rs.Value(r, date));
            spList->SetText(LogColTime, row, rs.Value(r, time));
            spList->SetText(LogColKind, row, KindText(rs.Value(r, gubun)));
            spList->SetText(LogColCount, row, rs.Value(r, credits));
            spList->SetText(LogColPrice, row, rs.Value(r, price));
            spList->SetText(LogColUserName, row, rs.Value(r, name));
            spList->SetText(LogColBigo, row, rs.Value(r, bigo));
            spList->SetText(LogColIdx, row, rs.Value(r, idx));
        }
    }
    // The recordset is closed whether or not any rows were read.
    CloseRecordset(rs);
    spList->SetActiveCell(LogColDate, 1);
    spList->SetReDraw(true);
    QApplication::restoreOverrideCursor();
    // A failed query has been reported by the service layer.
    if (count >= 0)
        ShowFloatMsg(QStringLiteral("조회 완료 하였습니다."), 500);
}

void FrmDetail::btnExcel_Click()
{
    ExportToExcelFile(spList, QStringLiteral("Sheet1"), false, false, true, true, false);
}

void FrmDetail::btnPrint_Click()
{
    // The preview uses the key "FrmDetail" and the current window title, which carries the user
    // name set in Form_Load.
    FpPreview()->SpreadPreview(spList, ListPrintArgs(QStringLiteral("FrmDetail"), windowTitle(), g_sCompanyName));
}

void FrmDetail::keyPressEvent(QKeyEvent *event)
{
    // Only F5 with no modifier queries. Shift+F5 and all other keys go to the base handler.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        btnQuery_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmDetail::closeEvent(QCloseEvent *event)
{
    // The layout is saved only after a load and while the window is visible, so a window that was
    // never loaded does not overwrite the saved layout with its built-in sizes.
    if (m_loaded && isVisible())
        SaveFormIni(this);
    event->accept();
}
