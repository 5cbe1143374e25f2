// The grid control as a window sees it: notifications, keys, units, painting
// suspension, scrolling.
#include "gridfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Each test starts from a shown, active window whose grid has the focus.
class SpreadGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 30 rows by 4 columns, each cell holding "r<row>c<col>" as the checks show, for example
        // "r4c2".
        FillGrid(grid(), 30, 4);
        window.show();
        QApplication::setActiveWindow(&window);
        grid()->setFocus();
    }
    SpreadGrid *grid() { return window.spList; }
    // Grid columns and rows count from 1, model indexes from 0, hence the - 1.
    QPoint cellCenter(int col, int row) { return grid()->visualRect(grid()->Model()->index(row - 1, col - 1)).center(); }
    // Types into the active cell as a user does: the first key opens the
    // editor, Enter commits.
    void type(const QString &text)
    {
        // Only the first character goes to the grid, as a Latin-1 key; the rest goes to whatever
        // editor that key opened.
        QTest::keyClick(grid(), text.at(0).toLatin1());
        QWidget *editor = QApplication::focusWidget();
        // The `ASSERT` only leaves this helper; the calling test goes on.
        ASSERT_NE(editor, grid());
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the delegate commits on the next turn of the loop
    }
    ScriptedUi ui; // the right button opens the grid menu
    TestWindow window;
};

TEST_F(SpreadGridTest, KeyDownReportsKeyCodeAndShiftAndCanSwallowTheKey)
{
    std::vector<std::pair<int, int>> keys;
    bool swallow = false;
    // `keyCode` is passed by reference, so a handler that sets it to 0 keeps the key from the
    // grid.
    QObject::connect(grid(), &SpreadGrid::KeyDown, grid(), [&](int &keyCode, int shift) {
        keys.emplace_back(keyCode, shift);
        if (swallow)
            keyCode = 0;
    });
    grid()->SetActiveCell(1, 1);
    QTest::keyClick(grid(), Qt::Key_F5);
    // Ctrl+Shift+F reports Shift, then Ctrl, then F.
    QTest::keyClick(grid(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    // Enter leaves the active row in place, so the one Down that follows takes row 1 to 2.
    QTest::keyClick(grid(), Qt::Key_Return);
    QTest::keyClick(grid(), Qt::Key_Down);
    EXPECT_EQ(grid()->ActiveRow(), 2);
    swallow = true;
    QTest::keyClick(grid(), Qt::Key_Down);
    EXPECT_EQ(grid()->ActiveRow(), 2) << "a swallowed key is not the grid's";
    // The modifier keys report themselves too, as the windows' handlers expect.
    EXPECT_EQ(keys,
              (std::vector<std::pair<int, int>>{{116, 0}, {16, 1}, {17, 3}, {70, 3}, {13, 0}, {40, 0}, {40, 0}}));
}

TEST_F(SpreadGridTest, ClicksNameColumnAndRowHeadersAsZero)
{
    QSignalSpy clicks(grid(), &SpreadGrid::Click);
    QSignalSpy doubles(grid(), &SpreadGrid::DblClick);
    QSignalSpy ups(grid(), &SpreadGrid::MouseUp);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCenter(3, 2));
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCenter(2, 4));
    auto *header = grid()->horizontalHeader();
    // Header section 1 is grid column 2.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
    QTest::mouseRelease(grid()->viewport(), Qt::RightButton, Qt::ShiftModifier, cellCenter(1, 1));
    ASSERT_GE(clicks.count(), 2);
    EXPECT_EQ(clicks.first(), (QVariantList{3, 2}));
    // A click on a column header reports that column with row 0.
    EXPECT_EQ(clicks.last(), (QVariantList{2, 0}));
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles.first(), (QVariantList{2, 4}));
    ASSERT_GE(ups.count(), 1);
    // `MouseUp` reports the right button as 2 and Shift as 1.
    EXPECT_EQ(ups.last().at(0).toInt(), 2);
    EXPECT_EQ(ups.last().at(1).toInt(), 1);
}

TEST_F(SpreadGridTest, HeaderClickSortsOnlyWhenAsked)
{
    grid()->SetText(2, 1, QStringLiteral("zzz"));
    auto *header = grid()->horizontalHeader();
    const QPoint col2(header->sectionViewportPosition(1) + 5, 5);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, col2);
    EXPECT_EQ(grid()->GetText(2, 1), QStringLiteral("zzz"));
    // Header clicks sort only after `SetUserColAction(1)`.
    grid()->SetUserColAction(1);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, col2);
    // Text order: "r10c2" comes first, because its '0' sorts before the 'c' of "r1c2"-like texts,
    // and row 1 now holds "zzz".
    EXPECT_EQ(grid()->GetText(2, 1), QStringLiteral("r10c2")) << "ascending text order";
    // A second click on the same header reverses the order, bringing "zzz" back to the top.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, col2);
    EXPECT_EQ(grid()->GetText(2, 1), QStringLiteral("zzz")) << "the second click sorts descending";
}

TEST_F(SpreadGridTest, LeaveCellCanKeepTheActiveCell)
{
    std::vector<QVariantList> leaves;
    bool cancel = false;
    // Arguments: the old column and row, the new column and row, and `Cancel` by reference.
    QObject::connect(grid(), &SpreadGrid::LeaveCell, grid(), [&](int c, int r, int nc, int nr, bool &Cancel) {
        leaves.push_back({c, r, nc, nr});
        Cancel = cancel;
    });
    grid()->SetActiveCell(1, 1);
    QTest::keyClick(grid(), Qt::Key_Right);
    EXPECT_EQ(leaves.back(), (QVariantList{1, 1, 2, 1}));
    cancel = true;
    // With `Cancel` set, the move is still reported but the active cell stays at (2, 1).
    QTest::keyClick(grid(), Qt::Key_Down);
    EXPECT_EQ(leaves.back(), (QVariantList{2, 1, 2, 2}));
    EXPECT_EQ(grid()->ActiveRow(), 1);
    EXPECT_EQ(grid()->ActiveCol(), 2);
}

TEST_F(SpreadGridTest, TypingIntoACellReportsChange)
{
    testenv::Messages messages;
    QSignalSpy changes(grid(), &SpreadGrid::Change);
    grid()->SetCol(3);
    grid()->SetRow(-1);
    // Column 3 in every row becomes a number cell limited to 0 to 1000.
    grid()->SetCellTypeNumber(0, 0, 1000, true);
    grid()->SetActiveCell(3, 2);
    type(QStringLiteral("1500")); // beyond the limit: refused, and the user is told once
    EXPECT_EQ(grid()->GetText(3, 2), QStringLiteral("r2c3"));
    EXPECT_EQ(changes.count(), 0);
    ASSERT_EQ(messages.seen.size(), 1u);
    // The message names the limit in the form "1,000.00".
    EXPECT_TRUE(messages.seen[0].text.contains(QStringLiteral("1,000.00"))) << messages.seen[0].text.toStdString();
    grid()->SetActiveCell(3, 2);
    type(QStringLiteral("750"));
    EXPECT_EQ(grid()->GetText(3, 2), QStringLiteral("750"));
    EXPECT_EQ(messages.seen.size(), 1u);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first(), (QVariantList{3, 2}));
    // `Change` comes only from user edits, not from `SetText`.
    grid()->SetText(3, 3, QStringLiteral("5")); // code writes are no user change
    EXPECT_EQ(changes.count(), 1);
}

// A grid that edits in place opened its edit box only at the first key, in
// the middle of an input-method composition, and closed it at Enter: the box
// now stays open and focused on the active cell.
TEST_F(SpreadGridTest, EditModeKeepsTheActiveCellsEditBoxOpenAndFocused)
{
    testenv::Messages messages;
    // With this design the grid is the edit-in-place kind the test's comment describes.
    CommonSpreadDesign(grid(), false, false, false, true, false);
    grid()->SetCol(3);
    grid()->SetRow(-1);
    // Column 3 takes numbers from -100 to 100 with two decimals.
    grid()->SetCellTypeNumber(2, -100, 100, false);
    QPushButton button(u"추가"_qs, &window);
    window.layout()->addWidget(&button);
    button.setFocus();

    grid()->SetActiveCell(2, 4);
    grid()->SetFocus();
    auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr) << "the edit box has the focus, not the grid";
    EXPECT_EQ(box, grid()->CurrentEditor());
    // Opening the box selects the cell's whole text, so typing replaces it.
    EXPECT_EQ(box->selectedText(), u"r4c2"_qs);

    QTest::keyClicks(box, u"new"_qs);
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid()->GetText(2, 4), u"new"_qs);
    EXPECT_EQ(QApplication::focusWidget(), box) << "Enter keeps the same box open";
    EXPECT_EQ(box->selectedText(), u"new"_qs);

    // A number the cell refuses: the box shows what the cell holds.
    QTest::keyClick(box, Qt::Key_Tab);
    box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(grid()->ActiveCol(), 3);
    QTest::keyClicks(box, u"12.5"_qs);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, u"500"_qs);
    QTest::keyClick(box, Qt::Key_Return);
    // 12.5 is shown with two decimals. The refused 500 leaves the cell, and the box, at "12.50".
    EXPECT_EQ(grid()->GetText(3, 4), u"12.50"_qs);
    EXPECT_EQ(box->text(), u"12.50"_qs);
    EXPECT_EQ(messages.seen.size(), 1u) << "the refused number is told once";

    // Focus given back to the grid from elsewhere lands in the box again.
    button.setFocus();
    grid()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), grid()->CurrentEditor());
    // A key sent to the grid itself types into the box.
    QTest::keyClick(grid(), Qt::Key_7);
    EXPECT_EQ(qobject_cast<QLineEdit *>(grid()->CurrentEditor())->text(), u"7"_qs);
}

// Text cells took any length and the server refused the save without naming
// the field: a cell with a limit takes no more characters than it may hold.
TEST_F(SpreadGridTest, TextCellWithALimitRefusesMoreAtTypingAndPaste)
{
    CommonSpreadDesign(grid(), false, false, false, true, false);
    grid()->SetCol(2);
    grid()->SetRow(-1);
    // The limit applies to column 2 in every row.
    grid()->SetTypeMaxEditLen(5);
    EXPECT_EQ(grid()->TypeMaxEditLen(), 5);
    grid()->SetActiveCell(2, 1);
    grid()->SetFocus();
    auto *box = qobject_cast<QLineEdit *>(grid()->CurrentEditor());
    ASSERT_NE(box, nullptr);

    QTest::keyClicks(box, u"abcdef"_qs);
    EXPECT_EQ(box->text(), u"abcde"_qs) << "the sixth character is refused";
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(grid()->GetText(2, 1), u"abcde"_qs);

    box->selectAll();
    QGuiApplication::clipboard()->setText(u"품목이름여섯"_qs);
    box->paste();
    // A paste longer than the limit is refused whole rather than cut to five characters.
    EXPECT_EQ(box->text(), u"abcde"_qs) << "a paste too long is refused whole, not cut";
    QGuiApplication::clipboard()->setText(u"품목이름여"_qs);
    box->paste();
    EXPECT_EQ(box->text(), u"품목이름여"_qs);
    // A cell copied from a spreadsheet ends in CR LF: Ctrl+V takes the line.
    box->selectAll();
    QGuiApplication::clipboard()->setText(u"노트북\r\n"_qs);
    // A trailing CR LF is dropped, so only the line is pasted.
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), u"노트북"_qs);
    QGuiApplication::clipboard()->setText(u"노트\t북"_qs);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), u"노트북"_qs) << "a tab inside refuses the paste";

    // The model refuses what no box could have typed; code sets any text.
    EXPECT_FALSE(grid()->Model()->setData(grid()->Model()->index(1, 1), u"123456"_qs));
    grid()->SetText(2, 2, u"123456"_qs);
    EXPECT_EQ(grid()->GetText(2, 2), u"123456"_qs);
}

TEST_F(SpreadGridTest, LockedCellsAndListModeRefuseEditing)
{
    grid()->SetCol(1);
    grid()->SetRow(1);
    // Only cell (1, 1) is locked.
    grid()->SetLock(true);
    grid()->SetActiveCell(1, 1);
    QTest::keyClicks(grid(), QStringLiteral("x"));
    EXPECT_EQ(grid()->GetText(1, 1), QStringLiteral("r1c1"));
    // Operation mode 3 refuses typing in any cell and selects the whole active row.
    grid()->SetOperationMode(3);
    grid()->SetActiveCell(2, 1);
    QTest::keyClicks(grid(), QStringLiteral("x"));
    EXPECT_EQ(grid()->GetText(2, 1), QStringLiteral("r1c2"));
    EXPECT_TRUE(grid()->selectionModel()->isRowSelected(0, QModelIndex()));
}

TEST_F(SpreadGridTest, DefaultClearActionKeyClearsAndEdits)
{
    grid()->SetActiveCell(2, 2);
    // F2 empties the cell and opens an editor on it.
    QTest::keyClick(grid(), Qt::Key_F2);
    EXPECT_EQ(grid()->GetText(2, 2), QString());
    EXPECT_NE(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr) << "an editor is open";
}

TEST_F(SpreadGridTest, UserColumnResizeReportsOnceInWidthUnits)
{
    QSignalSpy widths(grid(), &SpreadGrid::ColWidthChange);
    grid()->SetColWidth(2, 10); // the program's own changes are not reported
    auto *header = grid()->horizontalHeader();
    // The right edge of column 2's header section, where a drag resizes it.
    const int edge = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + 40, 5), header->viewport()->mapToGlobal(QPointF(edge + 40, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &move);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, 5));
    ASSERT_EQ(widths.count(), 1);
    // Reported once, at the release, even though the drag moved the edge.
    EXPECT_EQ(widths.first(), (QVariantList{2, 2}));
    // Dragging 40 pixels takes column 2 from 10 to 15 width units.
    EXPECT_EQ(grid()->ColWidth(2), 15);
}

TEST_F(SpreadGridTest, UnitsAndRefusedValues)
{
    // Row heights convert at 3 to 4: 30 units are 40 pixels and 12 units are 16. Row -1 sets every
    // row, and row 3 then overrides only itself.
    EXPECT_TRUE(grid()->SetRowHeight(-1, 30));
    EXPECT_EQ(grid()->rowHeight(5), 40);
    EXPECT_TRUE(grid()->SetRowHeight(3, 12));
    EXPECT_EQ(grid()->rowHeight(2), 16);
    EXPECT_EQ(grid()->RowHeight(3), 12);
    EXPECT_EQ(grid()->RowHeight(4), 30);
    // Out-of-range values return false and leave the old value in place.
    EXPECT_FALSE(grid()->SetRowHeight(-1, -1));
    EXPECT_FALSE(grid()->SetRowHeight(-1, 410));
    EXPECT_FALSE(grid()->SetColWidth(1, -0.5));
    EXPECT_FALSE(grid()->SetColWidth(1, 501));
    EXPECT_EQ(grid()->RowHeight(-1), 30);
    grid()->SetCol(-1);
    grid()->SetRow(-1);
    EXPECT_FALSE(grid()->SetFontSize(0));
    EXPECT_TRUE(grid()->SetFontSize(14));
    EXPECT_EQ(grid()->Model()->data(grid()->Model()->index(0, 0), Qt::FontRole).value<QFont>().pointSizeF(), 14);
    // Two header rows. The second (`SpreadHeader` + 1) set to 30 is 40 pixels, added to the first
    // row's 23.
    grid()->SetColHeaderRows(2);
    grid()->SetRowHeight(SpreadHeader + 1, 30);
    EXPECT_EQ(grid()->horizontalHeader()->height(), 23 + 40);
}

TEST_F(SpreadGridTest, ReDrawOffSuspendsPaintingAndSignals)
{
    // `dataChanged` is counted to show that the writes are held back while painting is off.
    QSignalSpy changed(grid()->Model(), &QAbstractItemModel::dataChanged);
    grid()->SetReDraw(false);
    EXPECT_FALSE(grid()->updatesEnabled());
    for (int r = 1; r <= 30; ++r)
        grid()->SetText(1, r, QStringLiteral("x"));
    // A row count change still updates the view while painting is off.
    grid()->SetMaxRows(40); // row count changes still reach the view
    EXPECT_EQ(grid()->verticalHeader()->count(), 40);
    EXPECT_EQ(changed.count(), 0);
    grid()->SetReDraw(true);
    EXPECT_TRUE(grid()->updatesEnabled());
    // Turning painting back on sends a single `dataChanged` for all the held writes.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SpreadGridTest, TopRowScrollsAndSkipsHiddenRows)
{
    window.resize(600, 200);
    QApplication::processEvents();
    grid()->SetTopRow(10);
    EXPECT_EQ(grid()->TopRow(), 10);
    grid()->SetRow(3);
    // Row 3 is hidden above the rows scrolled to, and `TopRow` must still land exactly.
    grid()->SetRowHidden(true);
    grid()->SetTopRow(12);
    EXPECT_EQ(grid()->TopRow(), 12);
    grid()->SetTopRow(1);
    EXPECT_EQ(grid()->TopRow(), 1);
}

TEST_F(SpreadGridTest, HeadersShowDesignedTexts)
{
    // Row 0 holds column header texts and column 0 holds row header texts; (0, 0) is the corner.
    grid()->SetText(1, 0, QStringLiteral("일련번호"));
    grid()->SetText(0, 0, QStringLiteral("No"));
    grid()->SetText(0, 5, QStringLiteral("소계"));
    EXPECT_EQ(grid()->Model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("일련번호"));
    // A column without a designed text shows its letter: column 2 is "B".
    EXPECT_EQ(grid()->Model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("B"));
    EXPECT_EQ(grid()->Model()->headerData(4, Qt::Vertical).toString(), QStringLiteral("소계"));
    // A row without a designed text shows its number: model row 5 is grid row 6.
    EXPECT_EQ(grid()->Model()->headerData(5, Qt::Vertical).toString(), QStringLiteral("6"));
    EXPECT_EQ(grid()->GetText(0, 0), QStringLiteral("No"));
}

// Tens of thousands of rows: filling, hiding and scrolling stay quick.
TEST(SpreadGridLarge, FiftyThousandRows)
{
    TestWindow window;
    SpreadGrid *grid = window.spList;
    grid->SetMaxCols(17);
    window.show();
    QElapsedTimer t;
    t.start();
    // Painting is off while filling so that 850,000 writes do not each repaint.
    grid->SetReDraw(false);
    grid->SetMaxRows(50000);
    for (int r = 1; r <= 50000; ++r)
        for (int c = 1; c <= 17; ++c)
            grid->SetText(c, r, QStringLiteral("견적 %1").arg(r));
    grid->SetReDraw(true);
    grid->repaint();
    const qint64 fill = t.restart();
    // Every even row is hidden, leaving 25,000 visible.
    for (int r = 2; r <= 50000; r += 2) {
        grid->SetRow(r);
        grid->SetRowHidden(true);
    }
    grid->SetTopRow(40001);
    grid->repaint();
    EXPECT_EQ(grid->TopRow(), 40001);
    // Model row 40000 is grid row 40001. The first row drawn under it is model row 40002, which is
    // grid row 40003.
    EXPECT_EQ(grid->rowAt(grid->rowViewportPosition(40000) + grid->rowHeight(40000)), 40002)
        << "the row under 40001 is 40003, as 40002 is hidden";
    // Each phase, filling and then hiding and scrolling, must stay under five seconds.
    EXPECT_LT(fill, 5000);
    EXPECT_LT(t.elapsed(), 5000);
    // Hiding rows does not change the count of rows holding data.
    EXPECT_EQ(grid->DataRowCnt(), 50000);
}

} // namespace
