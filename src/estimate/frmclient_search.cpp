/*
 * Lets the user search the recipient blocks of stored estimates and take one over. The typed text
 * goes to EstimateStore::SearchClients, and its rows fill the grid in kClientGrid's column order.
 * A double click, Enter in the grid or the select button copies that row's six cells into m_chosen
 * and accepts the dialog, so Chosen() holds a value only after an accepted close. Grid row 0 holds
 * the headers and data starts at row 1.
 */
#include "frmclient_search.h"

#include "app/appservices.h"
#include "app/messages.h"
#include "controls/hctext.h"
#include "core/estimaterecords.h"
#include "core/estimatestore.h"
#include "db/recordset.h"
#include "grid/mduspread.h"
#include "grid/modwinapi.h"
#include "grid/spreadgrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
    // Row 0 of each column takes kClientGrid's header, so data rows start at 1, which
    // ChoiceValue's range check relies on.
    spList->SetMaxCols(kClientColumns);
    for (const GridColumn &c : kClientGrid) {
        spList->SetText(c.col, 0, QString::fromUtf8(c.header));
        spList->SetColWidth(c.col, c.width);
    }
    txtinput->SetText(QString());

    connect(btnQuery, &QPushButton::clicked, this, [this] { Refresh_sheet(txtinput->Text()); });
    connect(btnSel, &QPushButton::clicked, this, [this] { ChoiceValue(spList->ActiveRow()); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(spList, &SpreadGrid::DblClick, this, [this](int, int row) { ChoiceValue(row); });
    // keyCode arrives by reference: Enter (13) is set to 0 so the grid handles it no further, and
    // the active row is chosen; every other key goes to the shared grid shortcuts.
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
    // Old rows are cleared first, so a failed or empty search leaves an empty grid, and redraw
    // stays off until every cell is written; the cursor and redraw are restored at the end on
    // every path, since nothing returns early.
    spList->SetMaxRows(0);

    RecordSet rs;
    const Result found = EstimateStore::SearchClients(txtinput->Text(), rs);
    if (found.ok() && rs.RecordCount() > 0) {
        // The record set's columns are kClientGrid's, in its order.
        spList->SetMaxRows(int(rs.RecordCount()));
        for (int row = 1; !rs.Eof(); rs.MoveNext(), ++row)
            for (size_t i = 0; i < kClientGrid.size(); ++i)
                spList->SetText(kClientGrid[i].col, row, rs.Fields(int(i)).Value);
    } else if (!found.ok()) {
        MsgPlain(found.Reason());
    } else if (isVisible()) {
        ShowFloatMsg(QStringLiteral("검색된 결과가 없습니다."), 500);
    }
    rs.Close();
    spList->SetActiveCell(ClientColPrintName, 1);
    spList->SetReDraw(true);
    QApplication::restoreOverrideCursor();
}

void FrmClient_Search::ChoiceValue(int iRow)
{
    // Row 0 is the header row, and an empty grid has MaxRows 0, so no row passes then and the
    // dialog stays open.
    if (iRow < 1 || iRow > spList->MaxRows())
        return;
    ClientChoice c;
    c.printName = spList->GetText(ClientColPrintName, iRow);
    c.tel = spList->GetText(ClientColTel, iRow);
    c.fax = spList->GetText(ClientColFax, iRow);
    c.name = spList->GetText(ClientColName, iRow);
    c.userName = spList->GetText(ClientColUserName, iRow);
    c.userHp = spList->GetText(ClientColUserHp, iRow);
    m_chosen = c;
    accept();
}

void FrmClient_Search::keyPressEvent(QKeyEvent *event)
{
    // F5 runs the search through the button, the same path as a click.
    if (event->key() == Qt::Key_F5) {
        btnQuery->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
