/*
 * Builds and drives a chart window around a ucVornGraph control and keeps its options in
 * persistent settings. buildControls lays out a two-line top bar of option controls, print and
 * close buttons placed by hand, and a board that hosts the graph. Form_Load then copies the stored
 * settings into the controls and the graph while m_loading makes every change handler return
 * early. Callers feed rows with ClearGraph, one AddData per row and ReDrawGraph, which shows the
 * count and calls Refresh. Each option handler saves its value and redraws m_page, and Refresh
 * pushes the column and margin boxes to the graph, settles the page through NavigatePages and
 * draws it.
 */
#include "frmvorngraph.h"

#include "core/employeestats.h"

#include "app/appservices.h"
#include "app/globals.h"
#include "app/messages.h"
#include "app/modfrmctrl.h"
#include "app/settings.h"
#include "app/sspanel.h"
#include "controls/hctext.h"
#include "controls/textrules.h"
#include "graph/ucvorngraph.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Layout sizes in pixels. Twips convert at 15 per pixel, so the 5000-twip minimum is 333 pixels.
// kTopHeight fits two button rows plus 14 pixels of padding: 2*26+14 = 66.
constexpr int kTwipsPerPixel = 15;
constexpr int kMinTwips = 5000;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 26;
constexpr int kTopHeight = 2 * kButtonHeight + 14;

// The graph control's own settings application.
const QString kGraphApp = QStringLiteral("OrvinGraphOCX");
// Section and keys under kGraphApp. The trailing comments give the fallbacks that Form_Load passes
// when a key is missing.
const QString kConfig = QStringLiteral("Config");
const QString kGraphTypeKey = QStringLiteral("GraphType"); // default "0"
const QString kDataUnitKey = QStringLiteral("DataUnit");   // default "0"
const QString kMaxColsKey = QStringLiteral("MaxCols");     // default "50"
const QString kMarginKey = QStringLiteral("MGBottom");     // default "500"

// The check boxes chkGrpStat(0..3): caption, setting key, default.
struct CheckSetting
{
    const char *caption;
    const char *key;
    const char *fallback;
};
// Order matches the chkGrpStat indices and the switch in applyCheck. Form_Load reads key and
// fallback and checks a box only when the stored value rounds to exactly 1.
const CheckSetting kChecks[4] = {{"값보기", "값보기", "0"},
                                 {"가로선", "가로선", "1"},
                                 {"막대채움", "막대채움", "1"},
                                 {"세로글자 회전", "세로글자회전", "0"}};

// The two colour buttons: caption, setting key, default, dialog title.
struct ColorSetting
{
    const char *caption;
    const char *key;
    long fallback;
    const char *title;
};
// Index 0 feeds SetBarColor and index 1 SetLineColor. The fallback is turned into a number string
// when the setting is missing, then masked to 24 bits in Form_Load.
const ColorSetting kColors[2] = {{"막대색상:", "막대색", 255, "막대색 선택"},
                                 {"꺾은선색:", "꺾은선색", 16711680, "꺾은선색 선택"}};

// Every graph option lives under kGraphApp/kConfig. This is separate from the g_sAppTitle settings
// used for the print title and the printer.
QString graphSetting(const QString &key, const QString &fallback)
{
    return GetSetting(kGraphApp, kConfig, key, fallback);
}

// Rounds LeadingValue's result and clamps it to ±2e9 before the int cast, so oversized input
// cannot overflow. For example, 12.6 becomes 13 and 5e12 becomes 2000000000.
int wholeNumber(const QString &text)
{
    const double v = LeadingValue(text);
    return int(std::clamp(std::round(v), -2.0e9, 2.0e9));
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Every button gets the fixed height kButtonHeight. The width defaults to kButtonWidth, which
// Form_Resize and updateMinimumSize also assume for the print and close buttons.
QPushButton *button(const QString &text, QWidget *parent, const QString &name, int width = kButtonWidth)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFixedSize(width, kButtonHeight);
    return b;
}

} // namespace

// The constructor only builds and sizes the window. Stored settings reach the controls and graph
// only when a caller invokes Form_Load.
FrmVornGraph::FrmVornGraph(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmVornGraph"));
    setWindowTitle(QStringLiteral("그래프"));
    buildControls();
    resize(1180, 720);
}

FrmVornGraph::~FrmVornGraph() = default;

void FrmVornGraph::buildControls()
{
    pnlTop = new SSPanel(QString(), this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFrameShape(QFrame::StyledPanel);

    // Everything but the two right-hand buttons sits in this bar, two lines.
    auto *bar = new QWidget(pnlTop);
    bar->setObjectName(QStringLiteral("bar"));
    txtTitle = new HCText(bar);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->SetMaxLength(100);
    txtTitle->setMinimumWidth(220);
    cboGraphType = new QComboBox(bar);
    cboGraphType->setObjectName(QStringLiteral("cboGraphType"));
    cboGraphType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cboUnit = new QComboBox(bar);
    cboUnit->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cboUnit->setObjectName(QStringLiteral("cboUnit"));
    for (int i = 0; i < 2; ++i) {
        btnColor[size_t(i)] = button(QString(), bar, QStringLiteral("btnColor%1").arg(i), 44);
        // The Index property records each control's slot in its array.
        btnColor[size_t(i)]->setProperty("Index", i);
        btnColor[size_t(i)]->setToolTip(QString::fromUtf8(kColors[i].title));
    }
    // Only slots 0 (columns per page) and 2 (bottom margin) are created, and slot 1 stays null.
    // Every loop over htMax therefore iterates {0, 2} rather than a range.
    for (int i : {0, 2}) {
        htMax[size_t(i)] = new HCText(bar);
        htMax[size_t(i)]->setObjectName(QStringLiteral("htMax%1").arg(i));
        htMax[size_t(i)]->setProperty("Index", i);
        // Digits only, at most 5 characters, so a typed value stays at or below 99999.
        htMax[size_t(i)]->SetAcceptType(AcceptNumber);
        htMax[size_t(i)]->SetMaxLength(5);
        htMax[size_t(i)]->setFixedWidth(56);
    }
    for (int i = 0; i < 4; ++i) {
        chkGrpStat[size_t(i)] = new QCheckBox(QString::fromUtf8(kChecks[i].caption), bar);
        chkGrpStat[size_t(i)]->setObjectName(QStringLiteral("chkGrpStat%1").arg(i));
        chkGrpStat[size_t(i)]->setProperty("Index", i);
    }
    cmdRefresh = button(QStringLiteral("새로고침"), bar, QStringLiteral("cmdRefresh"));
    cmdMovePage[0] = button(QStringLiteral("<"), bar, QStringLiteral("cmdMovePage0"), 30);
    cmdMovePage[1] = button(QStringLiteral(">"), bar, QStringLiteral("cmdMovePage1"), 30);
    lblPage = new QLabel(QStringLiteral("1/1"), bar);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setAlignment(Qt::AlignCenter);
    lblPage->setMinimumWidth(44);
    lblDataCnt = new QLabel(bar);
    lblDataCnt->setObjectName(QStringLiteral("lblDataCnt"));
    lblDataCnt->setMinimumWidth(70);
    QFont bold = lblDataCnt->font();
    bold.setBold(true);
    lblDataCnt->setFont(bold);

    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    first->addWidget(caption(QStringLiteral("제목:"), bar));
    first->addWidget(txtTitle, 1);
    first->addSpacing(8);
    first->addWidget(caption(QStringLiteral("그래프형:"), bar));
    first->addWidget(cboGraphType);
    first->addSpacing(8);
    first->addWidget(caption(QStringLiteral("자료단위:"), bar));
    first->addWidget(cboUnit);
    for (int i = 0; i < 2; ++i) {
        first->addSpacing(8);
        first->addWidget(caption(QString::fromUtf8(kColors[i].caption), bar));
        first->addWidget(btnColor[size_t(i)]);
    }
    auto *second = new QHBoxLayout;
    second->setSpacing(6);
    second->addWidget(caption(QStringLiteral("칼럼수:"), bar));
    second->addWidget(htMax[0]);
    second->addSpacing(8);
    second->addWidget(caption(QStringLiteral("하단여백:"), bar));
    second->addWidget(htMax[2]);
    second->addSpacing(12);
    for (QCheckBox *c : chkGrpStat)
        second->addWidget(c);
    second->addSpacing(12);
    second->addWidget(cmdRefresh);
    second->addSpacing(12);
    second->addWidget(cmdMovePage[0]);
    second->addWidget(caption(QStringLiteral("Page:"), bar));
    second->addWidget(lblPage);
    second->addWidget(cmdMovePage[1]);
    second->addSpacing(12);
    second->addWidget(lblDataCnt);
    second->addStretch(1);
    // lines becomes bar's layout and owns both rows. The print and close buttons sit outside it
    // and are moved in Form_Resize.
    auto *lines = new QVBoxLayout(bar);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    lines->addLayout(first);
    lines->addLayout(second);

    btnPrint = button(QStringLiteral("인쇄 F7"), pnlTop, QStringLiteral("btnPrint"));
    btnClose = button(QStringLiteral("닫기 &C"), pnlTop, QStringLiteral("btnClose"));

    pnlList = new SSPanel(QString(), this);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    pnlList->setFrameShape(QFrame::StyledPanel);
    picBoard = new QFrame(pnlList);
    picBoard->setObjectName(QStringLiteral("picBoard"));
    picBoard->setFrameShape(QFrame::NoFrame);
    // The graph control is a child of picBoard and is sized to it through Move in Form_Resize.
    VornGraph = new ucVornGraph(picBoard);
    CommonDialog1 = new QColorDialog(this);
    CommonDialog1->setObjectName(QStringLiteral("CommonDialog1"));

    // Called again at the end of Form_Load, because the combo boxes size to their contents only
    // after they are filled.
    updateMinimumSize();

    // While m_loading is set, Form_Load's setCurrentIndex and setChecked calls neither save back
    // nor redraw. An index of -1 arrives when a combo has no current item and is ignored too.
    connect(cboGraphType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_loading || index < 0)
            return;
        SaveSetting(kGraphApp, kConfig, kGraphTypeKey, QString::number(index));
        VornGraph->SetGraphType(index);
        VornGraph->DrawPage(m_page);
    });
    connect(cboUnit, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_loading || index < 0)
            return;
        SaveSetting(kGraphApp, kConfig, kDataUnitKey, QString::number(index));
        VornGraph->SetDataUnit(index);
        VornGraph->DrawPage(m_page);
    });
    for (int i = 0; i < 4; ++i)
        connect(chkGrpStat[size_t(i)], &QCheckBox::toggled, this, [this, i] {
            if (!m_loading)
                applyCheck(i);
        });
    for (int i = 0; i < 2; ++i)
        connect(btnColor[size_t(i)], &QPushButton::clicked, this, [this, i] { btnColor_Click(i); });
    for (int i : {0, 2}) {
        connect(htMax[size_t(i)], &HCText::Change, this, [this, i] { htMax_Change(i); });
        // Enter (13) is consumed by zeroing KeyAscii and runs Refresh, so a typed column or margin
        // value takes effect without pressing the refresh button.
        connect(htMax[size_t(i)], &HCText::KeyPress, this, [this](int &KeyAscii) {
            if (KeyAscii == 13) {
                KeyAscii = 0;
                Refresh();
            }
        });
    }
    // The print title is stored under the application's own settings, not kGraphApp, and is read
    // back under the same key in Form_Load.
    connect(txtTitle, &HCText::Change, this, [this] {
        if (!m_loading)
            SaveSetting(g_sAppTitle, QStringLiteral("Config_Form"), QStringLiteral("GraphA_인쇄제목"),
                        txtTitle->Text());
    });
    connect(cmdRefresh, &QPushButton::clicked, this, &FrmVornGraph::Refresh);
    connect(cmdMovePage[0], &QPushButton::clicked, this, [this] { cmdMovePage_Click(0); });
    connect(cmdMovePage[1], &QPushButton::clicked, this, [this] { cmdMovePage_Click(1); });
    connect(btnPrint, &QPushButton::clicked, this, &FrmVornGraph::btnPrint_Click);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // F7 prints from anywhere in the window, with the same handler as the button.
    auto *f7 = new QShortcut(QKeySequence(Qt::Key_F7), this);
    f7->setContext(Qt::WindowShortcut);
    connect(f7, &QShortcut::activated, this, &FrmVornGraph::btnPrint_Click);
}

void FrmVornGraph::Form_Load()
{
    // m_loading stays true until the very end, so every handler connected in buildControls returns
    // early while values are being set.
    m_loading = true;
    ApplyFormStyle(this, true);
    Form_Resize();

    txtTitle->SetText(GetSetting(g_sAppTitle, QStringLiteral("Config_Form"), QStringLiteral("GraphA_인쇄제목")));
    // Columns per page is at least 1: a stored 0 or negative value becomes 1. The margin gets no
    // lower bound here.
    const int maxCols = std::max(1, wholeNumber(graphSetting(kMaxColsKey, QStringLiteral("50"))));
    htMax[0]->SetText(QString::number(maxCols));
    VornGraph->SetMaxCols(maxCols);
    const int margin = wholeNumber(graphSetting(kMarginKey, QStringLiteral("500")));
    htMax[2]->SetText(QString::number(margin));
    VornGraph->SetMarginBottom(margin);

    for (int i = 0; i < 4; ++i) {
        const int value = wholeNumber(graphSetting(QString::fromUtf8(kChecks[i].key), QString::fromUtf8(kChecks[i].fallback)));
        // A stored value that rounds to 1 checks the box. Any other number, such as 2 or 0, leaves
        // it unchecked.
        chkGrpStat[size_t(i)]->setChecked(value == 1);
    }
    VornGraph->SetShowValues(chkGrpStat[0]->isChecked());
    VornGraph->SetHorizontalLines(chkGrpStat[1]->isChecked());
    VornGraph->SetFillBars(chkGrpStat[2]->isChecked());
    VornGraph->SetRotateLabels(chkGrpStat[3]->isChecked());

    // The combo lists are filled by the graph control. A stored index is applied only when it
    // falls inside what was filled; otherwise the combo keeps its current index and SetGraphType
    // or SetDataUnit is not called.
    VornGraph->FillGraphTypes(cboGraphType);
    const int type = wholeNumber(graphSetting(kGraphTypeKey, QStringLiteral("0")));
    if (type >= 0 && type < cboGraphType->count()) {
        cboGraphType->setCurrentIndex(type);
        VornGraph->SetGraphType(type);
    }
    VornGraph->FillDataUnits(cboUnit);
    const int unit = wholeNumber(graphSetting(kDataUnitKey, QStringLiteral("0")));
    if (unit >= 0 && unit < cboUnit->count()) {
        cboUnit->setCurrentIndex(unit);
        VornGraph->SetDataUnit(unit);
    }

    for (int i = 0; i < 2; ++i) {
        // LeadingValue's result is cut to long and masked to the low 24 bits. For example, a
        // stored -1 becomes 16777215.
        const long color = long(LeadingValue(graphSetting(QString::fromUtf8(kColors[i].key),
                                                          QString::number(kColors[i].fallback))))
                           & 0xFFFFFF;
        setButtonColor(i, color);
    }
    // The colours are read back from the buttons' Tag property, which setButtonColor just wrote.
    VornGraph->SetBarColor(btnColor[0]->property("Tag").toLongLong());
    VornGraph->SetLineColor(btnColor[1]->property("Tag").toLongLong());

    // Each load starts on page 1; Refresh later passes it through NavigatePages.
    m_page = 1;
    m_loading = false;
    updateMinimumSize();
}

void FrmVornGraph::updateMinimumSize()
{
    // The window never gets smaller than its top panel needs (the lists have
    // their names only after loading).
    const QSize barNeed = pnlTop->findChild<QWidget *>(QStringLiteral("bar"))->sizeHint();
    // Width is the larger of 333 pixels and the bar's preferred width plus the button column and
    // 24 pixels. Height is max(333, 66+200) = 333.
    setMinimumSize(std::max(kMinTwips / kTwipsPerPixel, barNeed.width() + kButtonWidth + 24),
                   std::max(kMinTwips / kTwipsPerPixel, kTopHeight + 200));
}

void FrmVornGraph::setButtonColor(int index, long color)
{
    QPushButton *b = btnColor[size_t(index)];
    // Tag holds the numeric colour for later reads by Form_Load and btnColor_Click. The style
    // sheet only displays it through ColorFromNumber.
    b->setProperty("Tag", qlonglong(color));
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #707070; }")
                         .arg(ColorFromNumber(color).name()));
}

void FrmVornGraph::ClearGraph()
{
    // Also clears the count label, which ReDrawGraph sets again after the AddData calls.
    VornGraph->ClearData();
    lblDataCnt->clear();
}

void FrmVornGraph::AddData(double fData, const QString &label)
{
    VornGraph->AddData(fData, label);
}

void FrmVornGraph::ReDrawGraph()
{
    // The total comes from the graph's DataCount, so it counts every AddData call since the last
    // ClearData.
    lblDataCnt->setText(QStringLiteral("총 ") + QString::number(VornGraph->DataCount()) + QStringLiteral("건"));
    Refresh();
}

void FrmVornGraph::Refresh()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The graph gets whatever the boxes hold now, including values not yet saved. The page buttons
    // are updated before drawing because updatePageButtons may replace m_page.
    VornGraph->SetMaxCols(wholeNumber(htMax[0]->Text()));
    VornGraph->SetMarginBottom(wholeNumber(htMax[2]->Text()));
    updatePageButtons();
    VornGraph->DrawPage(m_page);
    QApplication::restoreOverrideCursor();
}

void FrmVornGraph::updatePageButtons()
{
    // NavigatePages returns the page to use for the current page count, both arrows' enabled state
    // and the label text. m_page takes its page, so DrawPage draws that page rather than the raw
    // requested one.
    const PageButtons b = NavigatePages(m_page, VornGraph->PageCount());
    m_page = b.page;
    cmdMovePage[0]->setEnabled(b.prevEnabled);
    cmdMovePage[1]->setEnabled(b.nextEnabled);
    lblPage->setText(b.label);
}

void FrmVornGraph::cmdMovePage_Click(int index)
{
    // The new value is not checked here; Refresh passes it through NavigatePages before drawing.
    m_page += index == 0 ? -1 : 1;
    Refresh();
}

void FrmVornGraph::applyCheck(int index)
{
    // The index matches kChecks and the switch order. The value is saved as "1" or "0", the form
    // that Form_Load reads back.
    const bool on = chkGrpStat[size_t(index)]->isChecked();
    switch (index) {
    case 0: VornGraph->SetShowValues(on); break;
    case 1: VornGraph->SetHorizontalLines(on); break;
    case 2: VornGraph->SetFillBars(on); break;
    case 3: VornGraph->SetRotateLabels(on); break;
    }
    SaveSetting(kGraphApp, kConfig, QString::fromUtf8(kChecks[index].key), on ? QStringLiteral("1") : QStringLiteral("0"));
    VornGraph->DrawPage(m_page);
}

void FrmVornGraph::btnColor_Click(int index)
{
    // Tag holds the current colour and is the dialog's starting value. A negative result from
    // ShowColorDialog means no colour was chosen, and nothing changes.
    const long current = btnColor[size_t(index)]->property("Tag").toLongLong();
    const long chosen = ShowColorDialog(CommonDialog1, QString::fromUtf8(kColors[index].title), current);
    if (chosen < 0)
        return;
    setButtonColor(index, chosen);
    // Saved as a decimal number, which Form_Load reads back with LeadingValue and masks to 24
    // bits.
    SaveSetting(kGraphApp, kConfig, QString::fromUtf8(kColors[index].key), QString::number(chosen));
    if (index == 0)
        VornGraph->SetBarColor(chosen);
    else
        VornGraph->SetLineColor(chosen);
    VornGraph->DrawPage(m_page);
}

void FrmVornGraph::htMax_Change(int index)
{
    HCText *box = htMax[size_t(index)];
    // The box's own correction below comes back here once: let it pass.
    if (box->property("Tag").toString() == QLatin1String("SKIP")) {
        box->setProperty("Tag", QString());
        return;
    }
    // Change events fired by Form_Load's SetText calls are ignored, so loading never saves or
    // warns.
    if (m_loading)
        return;
    // Values below 1, such as 0 or -3, are reported, replaced by 1 in the box and saved as 1. The
    // graph itself gets the new value only on the next Refresh.
    int value = wholeNumber(box->Text());
    if (value < 1) {
        MsgInfo(QStringLiteral("1이상의 수치만 입력가능합니다."));
        box->setProperty("Tag", QStringLiteral("SKIP"));
        box->SetText(QStringLiteral("1"));
        value = 1;
    }
    // Slot 0 saves MaxCols and any other slot MGBottom, matching the two boxes wired in
    // buildControls.
    SaveSetting(kGraphApp, kConfig, index == 0 ? kMaxColsKey : kMarginKey,
                QString::number(value));
}

QString FrmVornGraph::printerForChart() const
{
    // The printer chosen for this computer in the grid print's dialog, when
    // printing on it is switched on.
    if (GetSetting(g_sAppTitle, QStringLiteral("Config"), QStringLiteral("PC별프린터사용"), QStringLiteral("0"))
        != QLatin1String("1"))
        return QString();
    // An empty name is returned unless the per-PC switch is exactly "1". The name itself is read
    // from a separate section whose application name is g_sAppTitle with "_PritSetUp" appended.
    return GetSetting(g_sAppTitle + QStringLiteral("_PritSetUp"), QStringLiteral("Config"),
                      QStringLiteral("PC별프린터기기"));
}

void FrmVornGraph::btnPrint_Click()
{
    // The warning is shown only for PrintResult::Failed; any other result passes silently.
    if (VornGraph->PrintGraph(txtTitle->Text(), printerForChart()) == ucVornGraph::PrintResult::Failed)
        MsgWarn(QStringLiteral("정상적으로 수행할 수 없습니다.") + QStringLiteral("\r\n\r\n")
                + QStringLiteral("프린터가 설치되어있는지 확인하세요."));
}

void FrmVornGraph::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void FrmVornGraph::Form_Resize()
{
    // Skipped while minimized and for empty sizes, so no geometry is computed from a zero extent.
    if (isMinimized())
        return;
    const int W = width();
    const int H = height();
    if (W <= 0 || H <= 0)
        return;
    pnlTop->setGeometry(0, 0, W, kTopHeight);
    // 30 twips is 2 pixels by integer division, so the button column starts kButtonWidth+2 pixels
    // from the right edge. For example, W=1180 gives right=1103.
    const int right = W - 30 / kTwipsPerPixel - kButtonWidth;
    btnPrint->move(right, 5);
    btnClose->move(right, 5 + kButtonHeight + 4);
    if (auto *bar = pnlTop->findChild<QWidget *>(QStringLiteral("bar")))
        bar->setGeometry(6, 5, std::max(0, right - 18), kTopHeight - 10);
    // pnlList fills everything below the top panel. picBoard is inset 3 pixels on each side, and
    // the graph fills picBoard.
    pnlList->setGeometry(0, kTopHeight, W, std::max(0, H - kTopHeight));
    constexpr int margin = 3;
    picBoard->setGeometry(margin, margin, std::max(0, pnlList->width() - 2 * margin),
                          std::max(0, pnlList->height() - 2 * margin));
    VornGraph->Move(0, 0, picBoard->width(), picBoard->height());
}
