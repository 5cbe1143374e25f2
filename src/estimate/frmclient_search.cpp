#include "frmclient_search.h"

#include "app/appservices.h"
#include "controls/hctext.h"
#include "db/dbservice.h"
#include "estimate/estimaterecords.h"
#include "grid/mduspread.h"
#include "grid/modwinapi.h"
#include "grid/spreadgrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char *const kHeaders[] = {"수신자상호", "전화번호", "팩    스", "수신자명", "수신처 담당", "담당자 휴대전화"};
const double kWidths[] = {22, 13, 13, 10, 12, 14};
} // namespace

FrmClient_Search::FrmClient_Search(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmClient_Search"));
    setWindowTitle(QStringLiteral("고객검색"));
    resize(760, 420);

    auto *label = new QLabel(QStringLiteral("검색(F3) :"), this);
    label->setObjectName(QStringLiteral("Label1"));
    txtinput = new HCText(this);
    txtinput->setObjectName(QStringLiteral("txtinput"));
    txtinput->setMinimumWidth(220);
    btnQuery = new QPushButton(QStringLiteral("조회 F5"), this);
    btnSel = new QPushButton(QStringLiteral("선택 &S"), this);
    btnClose = new QPushButton(QStringLiteral("닫기 &C"), this);
    spList = new SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));

    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(txtinput, 1);
    top->addWidget(btnQuery);
    top->addStretch();
    top->addWidget(btnSel);
    top->addWidget(btnClose);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->addLayout(top);
    root->addWidget(spList, 1);

    ApplyFormStyle(this, true);
    CommonSpreadDesign(spList, true, true, true, true, true);
    spList->SetMaxCols(6);
    for (int c = 1; c <= 6; ++c) {
        spList->SetText(c, 0, QString::fromUtf8(kHeaders[c - 1]));
        spList->SetColWidth(c, kWidths[c - 1]);
    }
    txtinput->SetText(QString());

    connect(btnQuery, &QPushButton::clicked, this, [this] { Refresh_sheet(txtinput->Text()); });
    connect(btnSel, &QPushButton::clicked, this, [this] { ChoiceValue(spList->ActiveRow()); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(spList, &SpreadGrid::DblClick, this, [this](int, int row) { ChoiceValue(row); });
    connect(spList, &SpreadGrid::KeyDown, this, [this](int &keyCode, int shift) {
        if (keyCode == 13) {
            keyCode = 0;
            ChoiceValue(spList->ActiveRow());
            return;
        }
        SpreadShortcutKeyDown(spList, keyCode, shift);
    });
    connect(spList, &SpreadGrid::MouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            ShowSpreadMenu(this, spList);
    });
}

void FrmClient_Search::SetFormMode(const QString &sInput)
{
    txtinput->SetText(sInput);
}

void FrmClient_Search::Refresh_sheet(const QString &)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    spList->SetReDraw(false);
    spList->SetMaxRows(0);

    RecordSet rs;
    const long rows = GetRecordset(rs, ClientSearchSql(txtinput->Text()));
    if (rows > 0) {
        spList->SetMaxRows(int(rs.RecordCount()));
        for (int row = 1; !rs.Eof(); rs.MoveNext(), ++row) {
            spList->SetText(1, row, rs.Fields(QStringLiteral("estim_r_printname")).Value);
            spList->SetText(2, row, rs.Fields(QStringLiteral("estim_r_tel")).Value);
            spList->SetText(3, row, rs.Fields(QStringLiteral("estim_r_fax")).Value);
            spList->SetText(4, row, rs.Fields(QStringLiteral("estim_r_name")).Value);
            spList->SetText(5, row, rs.Fields(QStringLiteral("estim_r_username")).Value);
            spList->SetText(6, row, rs.Fields(QStringLiteral("estim_r_userhp")).Value);
        }
    } else if (isVisible()) {
        ShowFloatMsg(QStringLiteral("검색된 결과가 없습니다."), 500);
    }
    CloseRecordset(rs);
    spList->SetActiveCell(1, 1);
    spList->SetReDraw(true);
    QApplication::restoreOverrideCursor();
}

void FrmClient_Search::ChoiceValue(int iRow)
{
    if (iRow < 1 || iRow > spList->MaxRows())
        return;
    ClientChoice c;
    c.printName = spList->GetText(1, iRow);
    c.tel = spList->GetText(2, iRow);
    c.fax = spList->GetText(3, iRow);
    c.name = spList->GetText(4, iRow);
    c.userName = spList->GetText(5, iRow);
    c.userHp = spList->GetText(6, iRow);
    m_chosen = c;
    accept();
}

void FrmClient_Search::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        btnQuery->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
