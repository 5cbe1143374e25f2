/*
 * A quick period dialog: two DateBoxes for start and end, 27 period buttons and 12 shift buttons
 * in a grid, and OK and Close. A period button writes EasyDatePeriod's dates and confirms at once.
 * A shift button validates both boxes, then writes ShiftPeriod's text as it is. OK validates both
 * and keeps their texts as the result.
 */
#include "frmeasydate.h"

#include "controls/datebox.h"
#include "controls/daterules.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Grid cells of the period buttons: row, column, column span.
struct Cell
{
    int row;
    int column;
    int span;
};

// Rows follow kRowLabels. Each half-year button takes two columns, and the last recent-period
// button takes the two shift columns 5 and 6.
constexpr Cell kPeriodCells[27] = {
    {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}, // 일
    {1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 4, 1}, // 주
    {2, 1, 1}, {2, 2, 1}, {2, 3, 1}, {2, 4, 1}, // 월
    {3, 1, 1}, {3, 2, 1}, {3, 3, 1}, {3, 4, 1}, // 년
    {4, 1, 1}, {4, 2, 1}, {4, 3, 1}, {4, 4, 1}, // 분기
    {5, 1, 2}, {5, 3, 2},                       // 반기
    {6, 1, 1}, {6, 2, 1}, {6, 3, 1}, {6, 4, 1}, {6, 5, 2}, // 최근
};

const char16_t *const kRowLabels[7] = {u"일", u"주", u"월", u"년", u"분기", u"반기", u"최근"};

} // namespace

FrmEasyDate::FrmEasyDate(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("기간 간편설정"));
    const QDate today = ControlsToday();

    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    for (int i = 0; i < 2; ++i) {
        meDate[i] = new DateBox(this);
        // Both boxes start on today until SetText1 or SetText2 gives other dates.
        meDate[i]->SetText(DateText(today));
        meDate[i]->setMinimumWidth(meDate[i]->sizeHint().width() + 4);
    }
    top->addWidget(meDate[0]);
    top->addWidget(new QLabel(QStringLiteral("~"), this));
    top->addWidget(meDate[1]);
    top->addStretch();

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(3);
    for (int row = 0; row < 7; ++row) {
        auto *label = new QLabel(QString::fromUtf16(kRowLabels[row]), this);
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, row, 0);
    }
    for (int i = 0; i < 27; ++i) {
        cmdTermCng[i] = new QPushButton(QString::fromUtf16(kEasyDatePeriodCaptions[i]), this);
        cmdTermCng[i]->setProperty("Index", i);
        cmdTermCng[i]->setAutoDefault(false);
        // Clicking keeps the focus in the date box, so that one click gives at
        // most one validation message.
        cmdTermCng[i]->setFocusPolicy(Qt::TabFocus);
        grid->addWidget(cmdTermCng[i], kPeriodCells[i].row, kPeriodCells[i].column, 1, kPeriodCells[i].span);
        connect(cmdTermCng[i], &QPushButton::clicked, this, [this, i] { cmdTermCng_Click(i); });
    }
    for (int i = 0; i < 12; ++i) {
        // Even indexes move back and odd ones forward, as ShiftPeriod's pairs do.
        cmdMvDate[i] = new QPushButton(i % 2 == 0 ? QStringLiteral("◀") : QStringLiteral("▶"), this);
        cmdMvDate[i]->setProperty("Index", i);
        cmdMvDate[i]->setAutoDefault(false);
        cmdMvDate[i]->setFocusPolicy(Qt::TabFocus);
        // Two of them together are as wide as one period button (최근1년 spans both).
        cmdMvDate[i]->setFixedWidth(42);
        // Pair i / 2 lands on the row of its unit (day, week, month, year, quarter, half),
        // matching ShiftPeriod's order.
        grid->addWidget(cmdMvDate[i], i / 2, 5 + i % 2);
        connect(cmdMvDate[i], &QPushButton::clicked, this, [this, i] { cmdMvDate_Click(i); });
    }
    // Only the four period columns stretch; the labels and shift buttons keep their width.
    for (int column = 1; column <= 4; ++column)
        grid->setColumnStretch(column, 1);

    QFont bold = font();
    bold.setBold(true);
    // The bold buttons are fixed at construction from that day's quarter and half.
    cmdTermCng[CurrentQuarterButton(today)]->setFont(bold);
    cmdTermCng[CurrentHalfButton(today)]->setFont(bold);

    cmdOK = new QPushButton(QStringLiteral("확인(&O)"), this);
    cmdClose = new QPushButton(QStringLiteral("닫기(&C)"), this);
    for (QPushButton *b : {cmdOK, cmdClose}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
    }
    connect(cmdOK, &QPushButton::clicked, this, &FrmEasyDate::cmdOK_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout needs and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void FrmEasyDate::SetText1(const QString &text)
{
    // Invalid text is ignored, so the box keeps today.
    if (ParseDateText(text).isValid())
        meDate[0]->SetText(text);
}

void FrmEasyDate::SetText2(const QString &text)
{
    if (ParseDateText(text).isValid())
        meDate[1]->SetText(text);
}

void FrmEasyDate::cmdTermCng_Click(int index)
{
    const PeriodText p = EasyDatePeriod(index, ControlsToday());
    meDate[0]->SetText(p.start);
    meDate[1]->SetText(p.end);
    // A chosen period goes through the same validation as OK before the dialog closes.
    cmdOK_Click();
}

void FrmEasyDate::cmdMvDate_Click(int index)
{
    // The first box that fails stops the loop, so one click shows at most one message.
    for (DateBox *box : meDate)
        if (!box->Validate())
            return;
    const PeriodText p =
        ShiftPeriod(index, ParseDateText(meDate[0]->BoxText()), ParseDateText(meDate[1]->BoxText()));
    // SetBoxText is used rather than SetText, so an impossible date from a year shift stays
    // visible instead of emptying the box.
    meDate[0]->SetBoxText(p.start);
    meDate[1]->SetBoxText(p.end);
}

void FrmEasyDate::cmdOK_Click()
{
    // An impossible date (a year shift from February 29) must not reach the
    // caller's boxes unreported.
    for (DateBox *box : meDate)
        if (!box->Validate())
            return;
    m_sText1 = meDate[0]->Text();
    m_sText2 = meDate[1]->Text();
    m_bOK = true;
    accept();
}
