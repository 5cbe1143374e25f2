// The house behaviour driven the way a window drives it: right button over
// the grid opens the menu, keys go through the grid's key-down.
#include "gridfixture.h"

#include "app/globals.h"
#include "app/inifile.h"
#include "app/settings.h"
#include "grid/frmfindinspread.h"
#include "grid/modformini.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Fixture for the menu and shortcut tests. Members are constructed in declaration order, so home,
// messages and ui exist before the window is built and outlive it. SetUp shows the window with
// spList laid out in list mode and filled with 12 rows by 3 columns.
class GridMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Called before the design and fill, so FrmFindInSpread state from an earlier test does
        // not carry into this one; the find test below depends on starting from the same dialog
        // state every time.
        FrmFindInSpread::ResetRemembered();
        // Design must come before FillGrid: ListModeDesign shows that this call leaves MaxRows at
        // 0, so filling first would throw the rows away.
        CommonSpreadDesign(window.spList, true, true, true, true, true);
        // Rows come first, then columns. Each cell holds text of the form r<row>c<col>, which the
        // find test searches for.
        FillGrid(window.spList, 12, 3);
        window.show();
    }
    void rightClick()
    {
        // The menu opens on the right button's release alone, with no press before it, at a point
        // inside the viewport.
        QTest::mouseRelease(grid()->viewport(), Qt::RightButton, {}, QPoint(30, 30));
    }
    // Queues the menu id the scripted UI picks and the texts it types into the prompts that
    // follow, in order, then opens the menu. The ids are those listed in the first test: 8 bands,
    // 9 row-number width, 1 row height, 2 font size, 3 reset, 6 and 7 subtotals.
    void choose(int item, std::initializer_list<QString> answers)
    {
        ui.choices.push_back(item);
        for (const QString &a : answers)
            ui.answers.push_back(a);
        rightClick();
    }
    SpreadGrid *grid() { return window.spList; }
    // Column -1 addresses the whole row, so BackColor reads each row's colour. Only rows whose
    // colour equals color exactly are returned, as 1-based numbers.
    std::vector<int> rowsWithBack(long color)
    {
        std::vector<int> rows;
        grid()->SetCol(-1);
        for (int r = 1; r <= grid()->MaxRows(); ++r) {
            grid()->SetRow(r);
            if (grid()->BackColor() == color)
                rows.push_back(r);
        }
        return rows;
    }
    std::vector<int> hiddenRows()
    {
        std::vector<int> rows;
        for (int r = 1; r <= grid()->MaxRows(); ++r) {
            // The view counts rows from 0 and the model from 1, so grid row r is view row r-1.
            // Every row is checked, so hidden state that was set in one place and not the other
            // fails the test.
            EXPECT_EQ(grid()->isRowHidden(r - 1), grid()->Model()->RowHidden(r)) << "view and grid disagree on " << r;
            if (grid()->Model()->RowHidden(r))
                rows.push_back(r);
        }
        return rows;
    }
    // Reads one key from the spList_General section of the file FormIniPath gives for FrmTest. An
    // absent file or key reads back as an empty string.
    QString stored(const QString &key)
    {
        return Ini::Read(FormIniPath(QStringLiteral("FrmTest")), QStringLiteral("spList_General"), key);
    }

    testenv::Home home;
    testenv::Messages messages;
    ScriptedUi ui;
    TestWindow window;
};

// Each entry is written as "id:text" and each separator as "-", so the order, the ids and the
// separators are all compared at once.
TEST_F(GridMenuTest, MenuListsItemsInOrderAndLeavesOutRowNumbersWithoutRowHeaders)
{
    rightClick();
    ASSERT_EQ(ui.menus.size(), 1u);
    QStringList shown;
    for (const PopupMenuEntry &e : ui.menus[0])
        shown << (e.separator ? QStringLiteral("-") : QString::number(e.id) + QLatin1Char(':') + e.text);
    EXPECT_EQ(shown, (QStringList{"8:구분선 표시", "9:그리드 줄번호 넓이 변경", "-", "1:그리드 【줄높이】변경",
                                  "2:【글자크기】       변경", "-", "3:폼 및 그리드 설정【초기화】", "-",
                                  "6:【소계】숨김/보기", "7:【소계만】보기/해제", "-", "0:메    뉴      닫    기"}));
    grid()->SetRowHeadersShow(false);
    rightClick();
    ASSERT_EQ(ui.menus.size(), 2u);
    // With row headers off, only entry 9 (the row-number width) goes. The second entry is
    // therefore the separator that used to follow it.
    EXPECT_EQ(ui.menus[1].size(), ui.menus[0].size() - 1);
    EXPECT_EQ(ui.menus[1][1].separator, true);
}

// Bands every 5 rows give rows 5 and 10 of 12. Bands every 3 then give 3, 6, 9 and 12, and every
// earlier band colour is cleared first, including row 7's.
TEST_F(GridMenuTest, SeparatorBandsFiveThenThree)
{
    grid()->SetCol(-1);
    grid()->SetRow(7);
    // Column -1 with row 7 paints the whole row, so a band-coloured row that the menu never made
    // is there to be cleared.
    grid()->SetBackColor(kBandColor); // coloured green some other way
    choose(8, {QStringLiteral("5")});
    EXPECT_EQ(rowsWithBack(kBandColor), (std::vector<int>{5, 10})) << "row 7's own green is cleared too";
    choose(8, {QStringLiteral("3")});
    EXPECT_EQ(rowsWithBack(kBandColor), (std::vector<int>{3, 6, 9, 12}));
    // Trace after the second choice: 5 and 10 were bands and are now white, 7 was cleared, and 1
    // and 11 are untouched odd rows. Even rows 2, 4 and 8 keep the even-row shading, so they are
    // not in this list.
    EXPECT_EQ(rowsWithBack(kWhite), (std::vector<int>{1, 5, 7, 10, 11}))
        << "old bands turn white; untouched odd rows stay white, even rows keep their shading";
    // Only the first prompt's default is checked; it offers 5 before anything has been typed.
    ASSERT_EQ(ui.prompts.size(), 2u);
    EXPECT_EQ(ui.prompts[0].defaultText, QStringLiteral("5"));
    EXPECT_EQ(ui.prompts[0].title, g_sAppTitle);
    EXPECT_EQ(ui.prompts[0].prompt, QStringLiteral("몇줄마다 구분선을 표시하시겠습니까?\n\n가능범위: 2 ~ 10000"));
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_FALSE(QFile::exists(FormIniPath(QStringLiteral("FrmTest")))) << "bands are not stored";
}

// "abc" is not a number, 1 is below 2 and 10001 is above 10000. Each gets a message and a new
// prompt. "2.4" is accepted and yields bands every 2 rows.
TEST_F(GridMenuTest, SeparatorBandsAskAgainOnRefusedInput)
{
    choose(8, {QStringLiteral("abc"), QStringLiteral("1"), QStringLiteral("10001"), QStringLiteral("2.4")});
    ASSERT_EQ(ui.prompts.size(), 4u);
    // Unlike the row-height prompt, this one re-offers the refused text rather than its default.
    EXPECT_EQ(ui.prompts[1].defaultText, QStringLiteral("abc")) << "the rejected text comes back";
    // Three messages for three refusals: one for not a number, then the same out-of-range text for
    // 1 and for 10001.
    ASSERT_EQ(messages.seen.size(), 3u);
    EXPECT_EQ(messages.seen[0].text, QStringLiteral("입력값이 숫자가 아닙니다. 다시 입력해 주십시요."));
    EXPECT_EQ(messages.seen[1].text, QStringLiteral("입력값이 범위를 벗어났습니다. 다시 입력해 주십시요."));
    EXPECT_EQ(messages.seen[2].text, messages.seen[1].text);
    EXPECT_EQ(rowsWithBack(kBandColor), (std::vector<int>{2, 4, 6, 8, 10, 12}));
}

TEST_F(GridMenuTest, SubtotalRowsHideAndSubtotalsOnlyToggles)
{
    // The row kind is read from the tag of column 0: "subtot" marks rows 4 and 8, and "gndtot"
    // marks row 12.
    grid()->SetCol(0);
    for (int r : {4, 8}) {
        grid()->SetRow(r);
        grid()->SetCellTag(QStringLiteral("subtot"));
    }
    grid()->SetRow(12);
    grid()->SetCellTag(QStringLiteral("gndtot"));
    grid()->SetActiveCell(2, 6);

    // Item 6 hides the subtot rows only; the gndtot row 12 stays visible. It also moves the active
    // cell from (2,6) to (1,1) and leaves redrawing on.
    choose(6, {});
    EXPECT_EQ(hiddenRows(), (std::vector<int>{4, 8}));
    EXPECT_EQ(grid()->ActiveRow(), 1);
    EXPECT_EQ(grid()->ActiveCol(), 1);
    EXPECT_TRUE(grid()->ReDraw());

    choose(7, {}); // ordinary rows flip, total rows show
    // Rows 4 and 8, hidden by item 6, are shown again, 12 stays visible, and the nine ordinary
    // rows are hidden.
    EXPECT_EQ(hiddenRows(), (std::vector<int>{1, 2, 3, 5, 6, 7, 9, 10, 11}));
    // A second item 7 shows every row, including the ordinary rows it hid.
    choose(7, {});
    EXPECT_EQ(hiddenRows(), (std::vector<int>{}));
}

// With no tagged rows, every one of the 12 rows counts as ordinary, so the first toggle hides all
// of them and the second shows all of them.
TEST_F(GridMenuTest, SubtotalsOnlyWithoutTotalRowsHidesEverythingThenShowsAll)
{
    choose(7, {});
    EXPECT_EQ(hiddenRows().size(), 12u);
    choose(7, {});
    EXPECT_TRUE(hiddenRows().empty());
}

TEST_F(GridMenuTest, RowHeightPromptRefusesAndStoresAsTyped)
{
    // 7 is below 8 and 301 is above 300, so both are refused. 20 is accepted on the third prompt.
    choose(1, {QStringLiteral("7"), QStringLiteral("301"), QStringLiteral("20")});
    ASSERT_EQ(ui.prompts.size(), 3u);
    for (const auto &p : ui.prompts) {
        // Every prompt, including those after a refusal, offers 15 again rather than the refused
        // text.
        EXPECT_EQ(p.defaultText, QStringLiteral("15"));
        EXPECT_EQ(p.title, QStringLiteral("그리드의 줄높이 변경"));
        EXPECT_EQ(p.prompt, QStringLiteral("변경할 그리드의 줄높이를 입력하세요.(입력범위: 8~300, 0:기본값)"));
    }
    EXPECT_EQ(grid()->RowHeight(-1), 20);
    // Row 0 is the header row; its height is separate from the data rows' and stays 22.
    EXPECT_EQ(grid()->RowHeight(0), 22);
    // 20 points times 96/72 pixels per point is 26.67 pixels, which becomes 27.
    EXPECT_EQ(grid()->rowHeight(0), 27) << "20 points at 96 dpi";
    EXPECT_EQ(stored(QStringLiteral("RowHeight")), QStringLiteral("20"));

    // The text is stored exactly as typed even though its leading number, 0, changes nothing on
    // screen.
    choose(1, {QStringLiteral("0x")}); // leading number 0: nothing on screen, "0x" stored
    EXPECT_EQ(grid()->RowHeight(-1), 20);
    EXPECT_EQ(stored(QStringLiteral("RowHeight")), QStringLiteral("0x"));

    // Typing the present height writes nothing, so the stored value is still the earlier "0x".
    choose(1, {QStringLiteral("20")}); // the present height: nothing written
    EXPECT_EQ(stored(QStringLiteral("RowHeight")), QStringLiteral("0x"));

    choose(1, {QString()}); // cancelled
    // Six prompts in all: three in the first choice and one each in the three after it. A cancel
    // ends the prompt without a message.
    EXPECT_EQ(ui.prompts.size(), 6u);
    EXPECT_TRUE(messages.seen.empty()) << "refusals ask again silently";
}

TEST_F(GridMenuTest, FontSizePromptRefusesAndStores)
{
    // 7 and 61 fall outside 8 to 60 and are refused; 11 is applied. The first prompt's default is
    // 9.
    choose(2, {QStringLiteral("7"), QStringLiteral("61"), QStringLiteral("11")});
    ASSERT_EQ(ui.prompts.size(), 3u);
    EXPECT_EQ(ui.prompts[0].defaultText, QStringLiteral("9"));
    EXPECT_EQ(ui.prompts[0].title, QStringLiteral("그리드내 글자크기 변경"));
    EXPECT_EQ(ui.prompts[0].prompt, QStringLiteral("변경할 글자의 크기를 입력하세요.(입력범위: 8~60, 0:기본값)"));
    // The new size reaches a data cell at row 12 and also the header row 0.
    EXPECT_EQ(grid()->Model()->FontSize(3, 12), 11);
    EXPECT_EQ(grid()->Model()->FontSize(2, 0), 11) << "the header row follows";
    EXPECT_EQ(stored(QStringLiteral("FontSize")), QStringLiteral("11"));

    // A 0 is stored as typed, while the cells keep 11.
    choose(2, {QStringLiteral("0")});
    EXPECT_EQ(grid()->Model()->FontSize(1, 1), 11);
    EXPECT_EQ(stored(QStringLiteral("FontSize")), QStringLiteral("0"));
}

TEST_F(GridMenuTest, RowNumberWidthIsNotStored)
{
    // 0 and 10 are refused and 3 is accepted. The prompt opens with 5.
    choose(9, {QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("3")});
    EXPECT_EQ(ui.prompts.size(), 3u);
    EXPECT_EQ(ui.prompts[0].defaultText, QStringLiteral("5"));
    EXPECT_EQ(grid()->ColWidth(0), 3);
    // Width 3 in column 0 shows as a row-number header 24 pixels wide.
    EXPECT_EQ(grid()->verticalHeader()->width(), 24);
    EXPECT_FALSE(QFile::exists(FormIniPath(QStringLiteral("FrmTest"))));
}

TEST_F(GridMenuTest, ResetDeletesTheLayoutFileOnlyOnYes)
{
    // Writing a row height first makes sure the layout file exists before the reset is asked for.
    choose(1, {QStringLiteral("20")});
    ASSERT_TRUE(QFile::exists(FormIniPath(QStringLiteral("FrmTest"))));
    // Refusing the question leaves the file. Accepting it deletes the file and adds a completion
    // note, so three messages appear in all.
    messages.answer = MsgAnswer::No;
    choose(3, {});
    EXPECT_TRUE(QFile::exists(FormIniPath(QStringLiteral("FrmTest"))));
    messages.answer = MsgAnswer::Yes;
    choose(3, {});
    EXPECT_FALSE(QFile::exists(FormIniPath(QStringLiteral("FrmTest"))));
    ASSERT_EQ(messages.seen.size(), 3u);
    EXPECT_EQ(messages.seen[0].kind, MsgKind::Question);
    EXPECT_TRUE(messages.seen[0].defaultYes);
    EXPECT_EQ(messages.seen[0].text, QStringLiteral("해당폼의 폼의 위치 및 크기, 그리드의 각 칸의 넓이\n\n, 줄높이, "
                                                    "글자크기등이 모두 초기화 됩니다.\n\n초기화 하시겠습니까?"));
    EXPECT_EQ(messages.seen[2].text, QStringLiteral("초기화를 완료하였습니다.\n\n현재창을 닫고 다시 열어 주셔야 "
                                                    "초기화된 형태가 제대로 보여집니다."));
    // The reset only deletes the stored layout; the open grid's row height is not changed.
    EXPECT_EQ(grid()->RowHeight(-1), 20) << "the open window keeps its layout";
}

// ---- shortcuts ---------------------------------------------------------

class GridShortcutTest : public GridMenuTest
{
protected:
    // Sends the key straight to the grid, Ctrl by default, so it passes through the grid's
    // key-down handling whichever widget has the focus.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        QTest::keyClick(grid(), k, mods);
    }
};

TEST_F(GridShortcutTest, CtrlEHidesTheActiveRowAndCtrlWShowsItsNeighbours)
{
    grid()->SetActiveCell(1, 5);
    // Ctrl+E hides row 5, the active row. Ctrl+W from row 4 shows rows 3 and 5, which brings row 5
    // back.
    key(Qt::Key_E);
    EXPECT_EQ(hiddenRows(), (std::vector<int>{5}));
    grid()->SetActiveCell(1, 4);
    key(Qt::Key_W);
    EXPECT_TRUE(hiddenRows().empty());

    // Rows 1, 2, 11 and 12 are hidden to test Ctrl+W at both edges of the grid.
    for (int r : {1, 2, 11, 12}) {
        grid()->SetRow(r);
        grid()->SetRowHidden(true);
    }
    grid()->SetActiveCell(1, 1);
    // The active row 1 is itself hidden, yet Ctrl+W still acts on it: row 2 is shown and row 1
    // stays hidden.
    key(Qt::Key_W); // first row: only the row below
    EXPECT_EQ(hiddenRows(), (std::vector<int>{1, 11, 12}));
    grid()->SetActiveCell(1, 12);
    key(Qt::Key_W); // last row: only the row above
    EXPECT_EQ(hiddenRows(), (std::vector<int>{1, 12}));
}

TEST_F(GridShortcutTest, ShiftedOrMissingActiveRowDoesNothing)
{
    grid()->SetActiveCell(1, 3);
    // Ctrl+E with Shift or with Alt added is ignored; only Ctrl alone hides the row.
    key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    key(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(hiddenRows().empty());
    // With no current index the active row is 0, and Ctrl+E then has no row to hide.
    grid()->setCurrentIndex(QModelIndex());
    ASSERT_EQ(grid()->ActiveRow(), 0);
    key(Qt::Key_E);
    EXPECT_TRUE(hiddenRows().empty());
}

TEST_F(GridShortcutTest, CtrlShiftFOpensNoFindDialogButCtrlFDoes)
{
    int dialogs = 0;
    // Sets a zero-delay timer. When it fires inside a modal find dialog, it types r7c2, clicks
    // Find and then clicks Close.
    auto watch = [&] {
        QTimer::singleShot(0, [&] {
            if (auto *d = qobject_cast<FrmFindInSpread *>(QApplication::activeModalWidget())) {
                ++dialogs;
                d->txtFindWd->setText(QStringLiteral("r7c2"));
                QTest::mouseClick(d->cmdFind, Qt::LeftButton);
                QTest::mouseClick(d->cmdClose, Qt::LeftButton);
            }
        });
    };
    grid()->SetActiveCell(1, 1);
    watch();
    key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    // No dialog was opened here, so processing events runs the pending timer now and it finds
    // nothing to count. Without this, the timer would fire inside the Ctrl+F dialog as well and
    // count it twice.
    QApplication::processEvents();
    EXPECT_EQ(dialogs, 0);
    watch();
    // The dialog runs its own event loop, so the timer fires while the dialog is open and keyClick
    // returns only after Close.
    key(Qt::Key_F);
    EXPECT_EQ(dialogs, 1);
    // Finding "r7c2" moves the active cell to row 7, column 2, where FillGrid put that text.
    EXPECT_EQ(grid()->ActiveRow(), 7);
    EXPECT_EQ(grid()->ActiveCol(), 2);
}

TEST_F(GridShortcutTest, ShortcutListEndsWithTheFocusOnTheGrid)
{
    // A second focusable widget, so that the grid really loses the focus before the shortcut list
    // is shown.
    auto *other = new QLineEdit(&window);
    window.layout()->addWidget(other);
    QApplication::setActiveWindow(&window);
    other->setFocus();
    // Ctrl+H shows the shortcut list as one message with its own title, text and four entries.
    key(Qt::Key_H);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].title, QStringLiteral("시트내 단축키 목록"));
    EXPECT_EQ(messages.seen[0].text, QStringLiteral(" - Ctrl + H : 단축키 목록보기\n\n - Ctrl + F : 찾기\n\n - Ctrl + E : "
                                                    "행숨김\n\n - Ctrl + W : 행숨김 취소(아래/위행)"));
    other->setFocus();
    // Called directly with the focus on the line edit; when the message has closed, the focus is
    // back on the grid.
    ShowShortcutList(grid());
    EXPECT_TRUE(grid()->hasFocus());
}

// Regression: with a cell's edit box open, Ctrl+F or Ctrl+H ran its dialog
// from inside the grid's filter on that box; the box lost the focus, closed
// and was deleted while the dialog was open, and the filter then used it
// (the program died when the dialog closed, taking unsaved input with it).
// Real dialogs here, no recorded message boxes: the crash needs the modal
// loop.
TEST(GridShortcutInCellEditor, DialogsOpenedFromTheEditBoxLeaveTheGridWorking)
{
    testenv::Home home;
    FrmFindInSpread::ResetRemembered();
    TestWindow window;
    // Edit mode, which EditModeDesign shows keeps editing permanent, so giving the grid the focus
    // opens a line-edit box in the current cell.
    CommonSpreadDesign(window.spList, false, true, false, true, false);
    FillGrid(window.spList, 3, 3);
    window.show();
    QApplication::setActiveWindow(&window);
    // The box only takes the focus in an active window, so the test waits until the window is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    SpreadGrid *grid = window.spList;

    for (const Qt::Key key : {Qt::Key_F, Qt::Key_H}) {
        SCOPED_TRACE(key == Qt::Key_F ? "Ctrl+F" : "Ctrl+H");
        grid->SetActiveCell(2, 2);
        grid->setFocus();
        // QPointer turns null once the box is deleted; that is how the closer tells the box is
        // gone.
        QPointer<QWidget> box = QApplication::focusWidget();
        ASSERT_TRUE(box && qobject_cast<QLineEdit *>(box)) << "the cell's edit box is open";
        // Return commits the cell and leaves the same box open, so the shortcut below is still
        // sent from inside the box.
        QTest::keyClick(box, Qt::Key_Return); // commits and keeps the box open
        ASSERT_TRUE(box);

        // Closes the dialog once the edit box it took the focus from is gone
        // (or after a second, should it stay).
        QString dialogTitle;
        bool boxGoneWhileOpen = false;
        int ticks = 0;
        QTimer closer;
        // The timer polls every 10 ms. It waits while the box still exists for up to 100 ticks,
        // about a second, then notes whether the box had gone and the dialog's title, and closes
        // the dialog.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            if (box && ++ticks < 100)
                return;
            boxGoneWhileOpen = !box;
            dialogTitle = dialog->windowTitle();
            dialog->close();
        });
        closer.start(10);
        // Blocks in the dialog's modal loop until the closer closes it; the closer stays connected
        // until this returns.
        QTest::keyClick(box, key, Qt::ControlModifier);
        closer.stop();

        EXPECT_EQ(dialogTitle, key == Qt::Key_F ? QStringLiteral("찾기") : QStringLiteral("시트내 단축키 목록"));
        EXPECT_TRUE(boxGoneWhileOpen) << "the dialog took the focus and the edit box closed";
        // The grid goes on: a new edit box opens and takes typing.
        QApplication::setActiveWindow(&window);
        // The dialog took activation away, so the window is activated again before a new box can
        // take the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->SetActiveCell(1, 3);
        grid->setFocus();
        QWidget *again = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit *>(again));
        QTest::keyClicks(again, QStringLiteral("kept"));
        QTest::keyClick(again, Qt::Key_Return);
        // Typed text reaching the cell shows that the grid's editing still works after the old box
        // was deleted.
        EXPECT_EQ(grid->GetText(1, 3), QStringLiteral("kept"));
    }

    // The range message of a refused number is such a dialog too: Enter
    // commits from the edit box's filter, and the box loses the focus to the
    // message. One message, the cell keeps its value, the grid goes on.
    grid->SetCol(3);
    // Row -1 with column 3 sets the type for the whole column: two decimals, a range of -100 to
    // 100, and 5 shown as 5.00.
    grid->SetRow(-1);
    grid->SetCellTypeNumber(2, -100, 100, true);
    grid->SetText(3, 1, QStringLiteral("5"));
    grid->SetText(3, 2, QStringLiteral("7"));
    grid->SetActiveCell(3, 1);
    grid->setFocus();
    QPointer<QWidget> box = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(box));
    // 500 is outside 100, so committing it brings up the range message.
    QTest::keyClicks(box, QStringLiteral("500"));
    QStringList shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            if (auto *m = qobject_cast<QMessageBox *>(dialog))
                shown << m->text();
            dialog->close();
        }
    });
    // Polls every 50 ms and closes any modal widget, keeping the texts of message boxes. The 300
    // ms wait leaves room for a second message, were one to appear.
    closer.start(50);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::qWait(300);
    closer.stop();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("입력할 수 있는 범위를 벗어났습니다."))) << shown[0].toStdString();
    // The refused 500 is dropped and the cell keeps its earlier value.
    EXPECT_EQ(grid->GetText(3, 1), QStringLiteral("5.00"));
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->SetActiveCell(3, 2);
    grid->setFocus();
    QWidget *again = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(again));
    QTest::keyClicks(again, QStringLiteral("42"));
    QTest::keyClick(again, Qt::Key_Return);
    EXPECT_EQ(grid->GetText(3, 2), QStringLiteral("42.00"));
}

// ---- design, deletion, colours, popup, notice -------------------------

TEST(CommonSpreadDesign, ListModeDesign)
{
    testenv::Home home;
    // Stores an even-row colour in the settings before the design, so the design has to pick up
    // this value rather than its default.
    SaveSetting(QStringLiteral("Orvin공통"), QStringLiteral("Config"), QStringLiteral("그리드짝수줄배경색"),
                QStringLiteral("12632256"));
    SpreadGrid grid;
    grid.SetMaxCols(3);
    grid.SetMaxRows(5);
    grid.SetColHeaderRows(2);
    CommonSpreadDesign(&grid, true, true, true, true, true);
    // The design leaves the grid with no rows, even though 5 were set before it.
    EXPECT_EQ(grid.MaxRows(), 0);
    EXPECT_EQ(grid.OperationMode(), 3);
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid.SelectBlockOptions(), 0);
    EXPECT_EQ(grid.UserColAction(), 1);
    EXPECT_EQ(grid.SelBackColor(), 12254974);
    EXPECT_EQ(grid.TextTip(), 1);
    EXPECT_EQ(grid.GetRefStyle(), 2);
    EXPECT_EQ(grid.GetText(0, 0), QStringLiteral("No"));
    ASSERT_NE(grid.Model()->HeaderSpanAt(0, 1), nullptr) << "the corner spans both header rows";
    // Rows added after the design still come out locked and shaded, so the design applies to rows
    // added later.
    grid.SetMaxRows(4);
    grid.SetCol(2);
    grid.SetRow(3);
    EXPECT_TRUE(grid.Lock());
    EXPECT_FALSE(grid.Model()->flags(grid.Model()->index(2, 1)) & Qt::ItemIsEditable);
    // Row 2 is even and takes the stored colour; row 3 is odd and stays white.
    EXPECT_EQ(grid.Model()->BackColor(2, 2), 12632256);
    EXPECT_EQ(grid.Model()->BackColor(2, 3), kWhite);
}

TEST(CommonSpreadDesign, EditModeDesign)
{
    testenv::Home home;
    SpreadGrid grid;
    grid.SetMaxCols(3);
    grid.SetMaxRows(2);
    // The flags differ from list mode: operation mode 0, permanent editing with replace, user
    // column action 0 and no shading.
    CommonSpreadDesign(&grid, false, true, false, true, false);
    EXPECT_EQ(grid.OperationMode(), 0);
    EXPECT_TRUE(grid.EditModePermanent());
    EXPECT_TRUE(grid.EditModeReplace());
    EXPECT_EQ(grid.UserColAction(), 0);
    grid.SetMaxRows(2);
    EXPECT_TRUE(grid.Model()->flags(grid.Model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(grid.Model()->BackColor(1, 2), -1) << "no shading";
    // With CurrentChanged among the triggers, moving the current cell opens its editor, which the
    // in-cell-editor test relies on.
    EXPECT_TRUE(grid.editTriggers() & QAbstractItemView::CurrentChanged);
    // The built-in F2 action (clear and edit) is off: the key is the window's.
    grid.SetText(1, 1, QStringLiteral("keep"));
    // F2 is pressed on a cell holding text; the text surviving shows the key did not clear the
    // cell.
    grid.SetActiveCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_F2);
    EXPECT_EQ(grid.GetText(1, 1), QStringLiteral("keep"));
}

// One settings case: a name for the test, the stored text (or none), and the colour
// GetEvenRowColor must return.
struct EvenColorCase
{
    const char *name;
    const char *stored; // nullptr: nothing stored
    long expected;
};

class EvenRowColorTest : public ::testing::TestWithParam<EvenColorCase>
{
};

// The value is saved only when the case has one, so "Missing" tests a setting that is absent and
// "Empty" one that is stored as an empty string.
TEST_P(EvenRowColorTest, Reads)
{
    testenv::Home home;
    if (GetParam().stored)
        SaveSetting(QStringLiteral("Orvin공통"), QStringLiteral("Config"), QStringLiteral("그리드짝수줄배경색"),
                    QString::fromUtf8(GetParam().stored));
    EXPECT_EQ(GetEvenRowColor(), GetParam().expected);
}

// Missing, zero, empty, non-numeric and negative values all fall back to 16513523. A decimal is
// rounded to the nearest whole number: 65280.6 gives 65281.
INSTANTIATE_TEST_SUITE_P(Cases, EvenRowColorTest,
                         ::testing::Values(EvenColorCase{"Missing", nullptr, 16513523},
                                           EvenColorCase{"Zero", "0", 16513523},
                                           EvenColorCase{"Empty", "", 16513523},
                                           EvenColorCase{"NotANumber", "blue", 16513523},
                                           EvenColorCase{"Red", "255", 255},
                                           EvenColorCase{"Rounded", "65280.6", 65281},
                                           EvenColorCase{"NegativeIsNoColour", "-5", 16513523}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PopupMenuItems, ItemStringLanguage)
{
    // Eight strings give six entries: each "X" only marks the entry after it and is not an entry
    // itself.
    const auto e = ParsePopupItems({QStringLiteral("08구분선"), QStringLiteral("-"), QStringLiteral("X"),
                                    QStringLiteral("12[v]선택됨"), QStringLiteral("3짧음"), QStringLiteral("X"),
                                    QStringLiteral("-"), QStringLiteral("00닫기")});
    // The leading digits are the id: "08" gives 8 and "00" gives 0. "[v]" marks the entry as
    // checked and is taken off its text.
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].id, 8);
    EXPECT_EQ(e[0].text, QStringLiteral("구분선"));
    EXPECT_TRUE(e[1].separator);
    EXPECT_EQ(e[2].id, 12);
    EXPECT_EQ(e[2].text, QStringLiteral("선택됨"));
    EXPECT_TRUE(e[2].checked);
    EXPECT_FALSE(e[2].enabled);
    // Only one digit is read here because the second character is not a digit.
    EXPECT_EQ(e[3].id, 3) << "a non-digit second character ends the number";
    EXPECT_TRUE(e[3].enabled);
    EXPECT_TRUE(e[4].separator) << "X before a separator marks nothing";
    EXPECT_TRUE(e[5].enabled) << "the mark is used by the next entry only";
}

TEST(SpreadDeleteRow, ActiveRowShrinkAndNotice)
{
    testenv::Home home;
    testenv::Messages messages;
    ScriptedUi ui;
    // An empty FloatMsg file in the home folder is enough for the notice to be sent.
    QFile f(home.File(QStringLiteral("FloatMsg")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    SpreadGrid grid;
    FillGrid(&grid, 5, 2);
    // Growing to 7 rows leaves rows 6 and 7 empty.
    grid.SetMaxRows(7); // two empty rows at the end
    grid.SetActiveCell(1, 2);
    // With the active row at 2, the call with -2 removes row 2. The grid goes from 7 rows to 6,
    // the two empty trailing rows are dropped to leave 4, and a notice is sent.
    SpreadDeleteRow(&grid, -2, true, true);
    EXPECT_EQ(grid.MaxRows(), 4);
    // Row 2 now holds what was row 3.
    EXPECT_EQ(grid.GetText(1, 2), QStringLiteral("r3c1"));
    EXPECT_EQ(ui.notices, (std::vector<QString>{QStringLiteral(" 자료를 삭제하였습니다./T500")}));
    // Row 1 goes and the rows move up, but the row count stays 4 and no second notice is sent.
    SpreadDeleteRow(&grid, 1, false, false);
    EXPECT_EQ(grid.MaxRows(), 4);
    EXPECT_EQ(grid.GetText(1, 1), QStringLiteral("r3c1"));
    EXPECT_EQ(ui.notices.size(), 1u);
    EXPECT_TRUE(messages.seen.empty());
}

// When FloatMsg is absent there is one plain message naming the path it looked for, and nothing is
// launched.
TEST(ShowFloatMsg, MissingProgramIsReportedOncePerRun)
{
    testenv::Home home;
    testenv::Messages messages;
    ScriptedUi ui;
    ShowFloatMsg(QStringLiteral("저장하였습니다."), 500);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].kind, MsgKind::Plain);
    EXPECT_EQ(messages.seen[0].text,
              QStringLiteral("플로팅 메시지박스 파일을 찾을 수 없습니다.\n") + home.File(QStringLiteral("FloatMsg")));
    // Even once the program appears, this run stays silent.
    QFile f(home.File(QStringLiteral("FloatMsg")));
    // The program now exists, yet the second call neither warns nor launches.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ShowFloatMsg(QStringLiteral("저장하였습니다."), 500);
    EXPECT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(ui.notices.empty());
}

TEST(ShowFloatMsg, PresentProgramIsLookedUpOnce)
{
    testenv::Home home;
    testenv::Messages messages;
    ScriptedUi ui;
    QString launched;
    // The launcher is replaced so nothing is started; it keeps the program path and puts the
    // parameters into the notices.
    SetFloatMsgLauncher([&](const QString &program, const QString &parameters) {
        launched = program;
        ui.notices.push_back(parameters);
        return true;
    });
    QFile f(home.File(QStringLiteral("FloatMsg")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ShowFloatMsg(QStringLiteral("조회 완료 하였습니다."), 500);
    // The file is deleted after the first lookup, and the second message still goes to the same
    // program.
    QFile::remove(home.File(QStringLiteral("FloatMsg")));
    ShowFloatMsg(QStringLiteral("팩스를 전송하였습니다."), 1200);
    EXPECT_EQ(launched, home.File(QStringLiteral("FloatMsg")));
    // Parameters are a leading space, the text, then "/T" and the duration.
    EXPECT_EQ(ui.notices, (std::vector<QString>{QStringLiteral(" 조회 완료 하였습니다./T500"),
                                                QStringLiteral(" 팩스를 전송하였습니다./T1200")}));
    EXPECT_TRUE(messages.seen.empty());
}

TEST(SetColHidden, KeepsTheGridsColumn)
{
    SpreadGrid grid;
    FillGrid(&grid, 2, 4);
    grid.SetCol(3);
    // Grid column 2 is view column 1. Hiding it leaves the grid's current column at 3.
    SetColHidden(&grid, 2, true);
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.ColWidth(2), SpreadGrid::DefaultColWidth) << "hiding is not a width change";
    SetColHidden(&grid, 2, false);
    EXPECT_FALSE(grid.isColumnHidden(1));
    // Shown again, the column returns to 72 pixels, the default width in pixels.
    EXPECT_EQ(grid.columnWidth(1), 72);
}

} // namespace
