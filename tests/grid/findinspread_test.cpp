// Find in a grid: where "다음 찾기" lands, and the dialog around it.
#include "gridfixture.h"

#include "grid/frmfindinspread.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Column 2 is hidden.
//        c1     c2     c3       c4
//   r1   키     키             끝
//   r2          키     키보드
//   r3   키                     키
//   r4          숨김           끝
void FillFindGrid(SpreadGrid *grid)
{
    grid->SetMaxCols(4);
    grid->SetMaxRows(4);
    const char16_t *cells[4][4] = {{u"키", u"키", u"", u"끝"},
                                   {u"", u"키", u"키보드", u""},
                                   {u"키", u"", u"", u"키"},
                                   {u"", u"숨김", u"", u"끝"}};
    // cells is indexed row first, while SetText takes the column first, so cells[1][2] (키보드) lands
    // at column 3, row 2.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            grid->SetText(c + 1, r + 1, QString::fromUtf16(cells[r][c]));
    // The column is hidden after it is filled, so its text stays in the cells. Any result on 키 at
    // column 2, row 1 or on 숨김 would mean the hidden column was searched.
    SetColHidden(grid, 2, true);
}

struct FindCase
{
    const char *name;
    int direction; // 0 along the rows, 1 down the columns
    bool exact;
    // The search starts after this cell. The cell itself is returned only when nothing else
    // matches, as OnlyTheActiveCell shows at (3, 2).
    int activeCol, activeRow;
    const char16_t *text;
    int col, row; // 0, 0: nothing
};

class FindNextTest : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(FindNextTest, Lands)
{
    SpreadGrid grid;
    FillFindGrid(&grid);
    const FindCase &c = GetParam();
    grid.SetActiveCell(c.activeCol, c.activeRow);
    const auto found = FindNextInSpread(grid, QString::fromUtf16(c.text), c.direction, c.exact, 0, 4);
    if (c.col == 0) {
        EXPECT_FALSE(found.has_value());
        return;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->col, c.col);
    EXPECT_EQ(found->row, c.row);
}

// RowsWrapRound starts at (4,3). Row 4 holds only 숨김 in the hidden column and 끝, so the search
// wraps to row 1 and lands at (1,1). ColumnsExact starts at (3,1), passes 키보드 in column 3, and
// lands on the exact 키 at column 4, row 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindNextTest,
    ::testing::Values(
        // Row 1's hit in hidden column 2 counts as none; row 2 searches past it.
        FindCase{"RowsPassHiddenColumn", 0, false, 1, 1, u"키", 3, 2},
        FindCase{"RowsExactSkipsPartial", 0, true, 1, 1, u"키", 1, 3},
        FindCase{"RowsSameRowFirst", 0, false, 1, 3, u"키", 4, 3},
        FindCase{"RowsWrapRound", 0, false, 4, 3, u"키", 1, 1},
        FindCase{"ColumnsSameColumnFirst", 1, false, 1, 1, u"키", 1, 3},
        FindCase{"ColumnsNextVisibleColumn", 1, false, 1, 3, u"키", 3, 2},
        FindCase{"ColumnsExact", 1, true, 3, 1, u"키", 4, 3},
        // From the last cell of the last column: first column from the top
        // on, and at last the active column above the active row.
        FindCase{"ColumnsWrapToActiveColumnAbove", 1, false, 4, 4, u"끝", 4, 1},
        FindCase{"OnlyTheActiveCell", 1, false, 3, 2, u"키보드", 3, 2},
        FindCase{"OnlyInHiddenColumnAlongRows", 0, false, 1, 1, u"숨김", 0, 0},
        FindCase{"OnlyInHiddenColumnDownColumns", 1, false, 1, 1, u"숨김", 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FindNext, HiddenRowsAreNeverFound)
{
    SpreadGrid grid;
    FillFindGrid(&grid);
    grid.SetRow(3);
    grid.SetRowHidden(true);
    grid.SetActiveCell(3, 2);
    auto found = FindNextInSpread(grid, QStringLiteral("키"), 0, true, 0, 4);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->row, 1) << "row 3 is hidden, the search wraps to row 1";
    // Down the columns from (3,2), column 3 has no exact 키 below, and column 4's 키 sits in hidden
    // row 3. The search therefore wraps to column 1, row 1.
    found = FindNextInSpread(grid, QStringLiteral("키"), 1, true, 0, 4);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->col, 1);
    EXPECT_EQ(found->row, 1);
}

class FindDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The dialog keeps its text, direction and exactness between openings. Resetting them here
        // lets each test start from the defaults that the first dialog test checks.
        FrmFindInSpread::ResetRemembered();
        FillFindGrid(window.spList);
        window.show();
    }
    // Runs steps on the dialog once it is up, then closes it.
    void withDialog(std::function<void(FrmFindInSpread *)> steps)
    {
        // The dialog is modal, so the steps are queued on a zero timer and run inside its event
        // loop. Clicking cmdClose ends that loop and lets ShowFindInSpread return.
        QTimer::singleShot(0, [steps] {
            auto *d = qobject_cast<FrmFindInSpread *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            steps(d);
            QTest::mouseClick(d->cmdClose, Qt::LeftButton);
        });
        ShowFindInSpread(window.spList, -1, -1);
    }
    testenv::Home home;
    testenv::Messages messages;
    TestWindow window;
};

TEST_F(FindDialogTest, StepsThroughMatchesAndSaysWhenNothingElseMatches)
{
    window.spList->SetActiveCell(1, 1);
    withDialog([this](FrmFindInSpread *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("찾기"));
        EXPECT_EQ(d->cboFindDir->currentText(), QStringLiteral("행(가로방향)"));
        EXPECT_EQ(d->txtFindWd->text(), QString());
        EXPECT_FALSE(d->chkSameAll->isChecked());
        d->txtFindWd->setText(QStringLiteral("키보드")); // QTest types ASCII only
        QTest::mouseClick(d->cmdFind, Qt::LeftButton);
        EXPECT_EQ(window.spList->ActiveCol(), 3);
        EXPECT_EQ(window.spList->ActiveRow(), 2);
        EXPECT_TRUE(messages.seen.empty());
        // This press starts from (3,2), where the only match is the active cell itself. The dialog
        // answers with one no-match message, checked once it has closed.
        QTest::mouseClick(d->cmdFind, Qt::LeftButton); // only the active cell matches now
    });
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, QStringLiteral("일치하는 데이터가 없습니다."));
    EXPECT_EQ(messages.seen[0].title, QStringLiteral("검색실패"));
}

TEST_F(FindDialogTest, RemembersTextDirectionAndExactnessForTheRun)
{
    withDialog([](FrmFindInSpread *d) {
        d->txtFindWd->setText(QStringLiteral("끝"));
        d->cboFindDir->setCurrentIndex(1);
        d->chkSameAll->setChecked(true);
    });
    withDialog([](FrmFindInSpread *d) {
        EXPECT_EQ(d->txtFindWd->text(), QStringLiteral("끝"));
        EXPECT_EQ(d->cboFindDir->currentIndex(), 1);
        EXPECT_TRUE(d->chkSameAll->isChecked());
    });
}

TEST_F(FindDialogTest, EmptyGridFindsNothing)
{
    // With no rows nothing can match, and the test expects the same message as when matches run
    // out.
    window.spList->SetMaxRows(0);
    withDialog([](FrmFindInSpread *d) {
        d->txtFindWd->setText(QStringLiteral("키"));
        QTest::mouseClick(d->cmdFind, Qt::LeftButton);
    });
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, QStringLiteral("일치하는 데이터가 없습니다."));
}

TEST_F(FindDialogTest, ColumnRangeLimitsTheSearch)
{
    FrmFindInSpread d(&window);
    // Both bounds are 3. Without them, the second press would go on from (3,2) to 키 at (1,3).
    // Column 3 holds only 키보드, so that press gives one message instead.
    d.SetFormInit(window.spList, 3, 3);
    window.spList->SetActiveCell(1, 1);
    d.txtFindWd->setText(QStringLiteral("키"));
    // cmdFind_Click is called directly on a dialog that is never shown, so no timer is needed.
    d.cmdFind_Click();
    EXPECT_EQ(window.spList->ActiveCol(), 3);
    EXPECT_EQ(window.spList->ActiveRow(), 2);
    d.cmdFind_Click();
    EXPECT_EQ(messages.seen.size(), 1u) << "column 3 holds one match only";
}

} // namespace
