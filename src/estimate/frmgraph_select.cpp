/*
 * Shows the modeless staff statistics selector and feeds the graph window. ShowModeless keeps at
 * most one selector through a static QPointer, placed centred over its owner when created. Each of
 * the three push buttons calls btnSelect_Click with its index, which checks the period, reads the
 * per-staff rows for that index and the chosen measure through EstimateStore::ReadEmployeeStats
 * and adds them to the window from Graph(). The measure option is written to the settings whenever
 * it changes and read back in Form_Load.
 */
#include "frmgraph_select.h"

#include "core/employeestats.h"
#include "core/estimatestore.h"
#include "estimate/frmvorngraph.h"
#include "graph/ucvorngraph.h"

#include "app/appservices.h"
#include "app/globals.h"
#include "app/messages.h"
#include "app/modfrmctrl.h"
#include "app/settings.h"
#include "controls/hcterm.h"
#include "db/recordset.h"
#include "grid/modwinapi.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("직원통계");
const QString kMeasureKey = QStringLiteral("수량금액");

// The selector deletes itself on close and the QPointer turns null then, so the next ShowModeless
// builds a fresh one.
QPointer<FrmGraph_Select> &selector()
{
    static QPointer<FrmGraph_Select> window;
    return window;
}

} // namespace

FrmGraph_Select::FrmGraph_Select(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmGraph_Select"));
    setWindowTitle(QStringLiteral("직원 통계"));

    auto *period = new QGroupBox(QStringLiteral("기간"), this);
    mbTerm = new HCTerm(period);
    mbTerm->setObjectName(QStringLiteral("mbTerm"));
    auto *periodLayout = new QHBoxLayout(period);
    periodLayout->addWidget(mbTerm);
    periodLayout->addStretch(1);

    auto *measure = new QGroupBox(QStringLiteral("구분"), this);
    auto *measureLayout = new QHBoxLayout(measure);
    auto *group = new QButtonGroup(this);
    const char *const options[2] = {"수량", "금액"};
    for (int i = 0; i < 2; ++i) {
        optSelect[size_t(i)] = new QRadioButton(QString::fromUtf8(options[i]), measure);
        optSelect[size_t(i)]->setObjectName(QStringLiteral("optSelect%1").arg(i));
        optSelect[size_t(i)]->setProperty("Index", i);
        group->addButton(optSelect[size_t(i)], i);
        measureLayout->addWidget(optSelect[size_t(i)]);
        measureLayout->addSpacing(16);
    }
    measureLayout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    const char *const captions[3] = {"전  체  ", "발  행  ", "계  약  "};
    buttons->addStretch(1);
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(captions[i]), this);
        b->setObjectName(QStringLiteral("btnSelect%1").arg(i));
        b->setProperty("Index", i);
        b->setAutoDefault(false);
        b->setMinimumSize(90, 30);
        btnSelect[size_t(i)] = b;
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { btnSelect_Click(i); });
    }
    buttons->addStretch(1);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(8);
    root->addWidget(period);
    root->addWidget(measure);
    root->addLayout(buttons);

    // Form_Load runs before the toggle handler is connected, so checking the default and the
    // stored option there writes no setting back.
    Form_Load();

    connect(group, &QButtonGroup::idToggled, this, [](int id, bool checked) {
        if (checked)
            SaveSetting(g_sAppTitle, kSection, kMeasureKey, QString::number(id));
    });
    // Taken after Form_Load hid btnSelect[1], so the hidden button takes no room in the fixed
    // size.
    setFixedSize(sizeHint());
}

void FrmGraph_Select::Form_Load()
{
    ApplyFormStyle(this, true);
    btnSelect[1]->hide();
    mbTerm->ToDay();
    optSelect[0]->setChecked(true);
    // A missing setting reads as -1, and any value other than 0 or 1 is ignored, leaving the first
    // option checked.
    const int stored = GetSetting(g_sAppTitle, kSection, kMeasureKey, QStringLiteral("-1")).toInt();
    if (stored == 0 || stored == 1)
        optSelect[size_t(stored)]->setChecked(true);
}

FrmGraph_Select *FrmGraph_Select::ShowModeless(QWidget *owner)
{
    if (!selector()) {
        selector() = new FrmGraph_Select(owner);
        selector()->setAttribute(Qt::WA_DeleteOnClose);
        // A window of its own is placed by the window manager, often at the
        // screen's corner, far from the list it belongs to: it opens centred
        // over its owner, as a dialog does, and stays on the owner's screen.
        if (owner) {
            QRect frame(QPoint(), selector()->size());
            frame.moveCenter(owner->frameGeometry().center());
            if (const QScreen *screen = owner->screen()) {
                const QRect available = screen->availableGeometry();
                // Clamps the centred frame into the screen's available area; with an area from x 0
                // to 1919 and a 400-wide window centred at left 1700, the left edge moves to 1519.
                // qMax keeps the upper bound at or above the lower one, so a window wider than the
                // screen sits at the area's left edge.
                frame.moveLeft(qBound(available.left(), frame.left(), qMax(available.left(), available.right() - frame.width())));
                frame.moveTop(qBound(available.top(), frame.top(), qMax(available.top(), available.bottom() - frame.height())));
            }
            selector()->move(frame.topLeft());
        }
    }
    FormFocus(selector());
    return selector();
}

FrmVornGraph *FrmGraph_Select::Graph()
{
    // Created on first use and again after the user closed it, since WA_DeleteOnClose deletes it
    // and the QPointer turns null; Form_Load runs once per new window.
    if (!m_graph) {
        // The graph window outlives this one: it belongs to the same owner.
        m_graph = new FrmVornGraph(parentWidget());
        m_graph->setAttribute(Qt::WA_DeleteOnClose);
        m_graph->Form_Load();
    }
    return m_graph;
}

void FrmGraph_Select::btnSelect_Click(int index)
{
    // Only two real dates ever reach the statement.
    if (!mbTerm->Validate())
        return;
    // Returns before the wait cursor is set, so these early exits leave nothing to restore.
    const QDate from = QDate::fromString(mbTerm->Text1(), QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(mbTerm->Text2(), QStringLiteral("yyyy-MM-dd"));
    if (!from.isValid() || !to.isValid())
        return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    FrmVornGraph *graph = Graph();
    FormFocus(graph);
    // The graph is cleared here and redrawn on every path below, so a failed or empty read shows
    // an empty graph rather than the previous rows.
    graph->ClearGraph();

    const StatsMeasure measure = optSelect[1]->isChecked() ? StatsMeasure::Amount : StatsMeasure::Count;
    graph->VornGraph->SetSubject(StatsSubject(from, to, StatsStates(index), measure));
    RecordSet rs;
    const Result read = EstimateStore::ReadEmployeeStats(from, to, StatsStates(index), measure, rs);
    if (read.ok() && rs.RecordCount() > 0) {
        // The value column follows the measure, and each row's name labels its value.
        const QString column = measure == StatsMeasure::Count ? QStringLiteral("count_estimate")
                                                              : QStringLiteral("sum_estimate");
        for (; !rs.Eof(); rs.MoveNext())
            graph->AddData(StatsValue(rs.Fields(column).Value), rs.Fields(QStringLiteral("name")).Value);
    } else if (!read.ok()) {
        // The wait cursor is dropped while the message is shown and set again afterwards, so the
        // final restore stays balanced with the one set above.
        QApplication::restoreOverrideCursor();
        MsgPlain(read.Reason());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (isVisible()) {
        ShowFloatMsg(QStringLiteral("검색된 결과가 없습니다."), 500);
    }
    rs.Close();
    graph->ReDrawGraph();
    QApplication::restoreOverrideCursor();
}
