// Window and grid layouts written on closing and restored on opening.
#include "gridfixture.h"

#include "app/inifile.h"
#include "grid/modformini.h"

#include <QFile>
#include <QTest>

namespace {

// Each test gets its own `home`, whose `File()` names the FormIni folder the settings files go
// under, and its own `messages`, whose `seen` list records every message the code shows. Windows
// come from `open()`, and the settings file is read or written directly through `read()` and
// `write()`.
class FormIniTest : public ::testing::Test
{
protected:
    // A window as it comes up before LoadFormIni: default place, designed grid.
    std::unique_ptr<TestWindow> open(const QString &name = QStringLiteral("FrmTest"))
    {
        // The place (10, 10) and size 700 x 450 are what later checks compare against when a
        // stored value must not be applied.
        auto w = std::make_unique<TestWindow>(name);
        w->move(10, 10);
        w->resize(700, 450);
        // Four columns, so the column keys 1 to 4 of spList_ColsWidth all have a column to land
        // on.
        w->spList->SetMaxCols(4);
        return w;
    }
    QString read(const QString &section, const QString &key)
    {
        // This always reads the FrmTest file, whatever name `open()` was given, and it returns the
        // value as the stored text.
        return Ini::Read(FormIniPath(QStringLiteral("FrmTest")), section, key);
    }
    void write(const QString &section, const QString &key, const QString &value)
    {
        Ini::Write(FormIniPath(QStringLiteral("FrmTest")), section, key, value);
    }
    testenv::Home home;
    testenv::Messages messages;
};

TEST_F(FormIniTest, RoundTripOfPositionSizeAndColumnWidths)
{
    auto w = open();
    w->show();
    w->move(120, 80);
    w->resize(640, 400);
    // Widths may have a fraction; 12.5 must come back exactly, not rounded.
    w->spList->SetColWidth(2, 12.5);
    w->spList->SetColWidth(3, 20);
    for (int c = 2; c <= 3; ++c)
        SaveColWidthIni(w.get(), w->spList, c);
    SaveFormIni(w.get());
    // Positions are stored in twips, 15 to the pixel, so the move to x = 120 is written as 120 *
    // 15 = 1800.
    EXPECT_EQ(read("FormPosition", "Left"), QStringLiteral("1800"));
    // The stored width is the frame (outer) width, not the client width, again times 15.
    EXPECT_EQ(read("FormPosition", "Width"), QString::number(w->frameGeometry().width() * 15));
    // 0 is the normal window state.
    EXPECT_EQ(read("FormPosition", "WindowState"), QStringLiteral("0"));
    EXPECT_EQ(read("spList_ColsWidth", "2"), QStringLiteral("12.5"));

    auto again = open();
    EXPECT_TRUE(FormIniExists(QStringLiteral("FrmTest")));
    LoadFormIni(again.get());
    again->show();
    // The stored outer size is applied as an outer size; applying it as a client size would add
    // the frame once more on every save and load.
    EXPECT_EQ(again->frameGeometry(), w->frameGeometry()) << "no growth by the frame";
    EXPECT_EQ(again->spList->ColWidth(2), 12.5);
    EXPECT_EQ(again->spList->ColWidth(3), 20);
    // 12.5 width units show as 160 pixels. This holds for the fixed application font the test run
    // sets.
    EXPECT_EQ(again->spList->columnWidth(2), 160);
    // Column 1 was never saved, so it keeps the designed width.
    EXPECT_EQ(again->spList->ColWidth(1), SpreadGrid::DefaultColWidth);
}

TEST_F(FormIniTest, MaximizedClosingKeepsTheLastNormalPlace)
{
    auto w = open();
    w->show();
    w->move(200, 100);
    w->resize(500, 300);
    // This first save, in the normal state, records the place that must survive the maximized
    // close.
    SaveFormIni(w.get());
    const QRect normal = w->frameGeometry();
    w->showMaximized();
    QTest::qWait(10);
    ASSERT_TRUE(w->isMaximized());
    // While maximized only WindowState (2) is written, so Left keeps 200 * 15 = 3000 from the
    // normal save.
    SaveFormIni(w.get());
    EXPECT_EQ(read("FormPosition", "WindowState"), QStringLiteral("2"));
    EXPECT_EQ(read("FormPosition", "Left"), QStringLiteral("3000")) << "only the state is written";

    auto again = open();
    LoadFormIni(again.get());
    EXPECT_TRUE(again->windowState() & Qt::WindowMaximized);
    // Leaving the maximized state shows the geometry that loading put under it.
    again->setWindowState(Qt::WindowNoState);
    again->show();
    EXPECT_EQ(again->frameGeometry(), normal) << "the normal place was restored first";
}

TEST_F(FormIniTest, LeftOrTopAtZeroOrBelowIsNotRestored)
{
    // Left at 0 and Top below 0 are skipped, so the window stays at (10, 10). Width 7500 and
    // Height 4500 still apply, as 500 x 300 pixels outer size. WindowState 1 is not applied; only
    // 2 is.
    write("FormPosition", "Left", "0");
    write("FormPosition", "Top", "-150");
    write("FormPosition", "Width", "7500");
    write("FormPosition", "Height", "4500");
    write("FormPosition", "WindowState", "1");
    auto w = open();
    LoadFormIni(w.get());
    EXPECT_EQ(w->pos(), QPoint(10, 10));
    w->show();
    EXPECT_EQ(w->frameGeometry().size(), QSize(500, 300)) << "the stored size is the outer size";
    EXPECT_FALSE(w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) << "only 2 is applied";
}

TEST_F(FormIniTest, StoredZeroMeansTheDesignedValues)
{
    // A stored 0 for font size or row height means the designed values: default data and header
    // row heights, font size 9.
    write("spList_General", "FontSize", "0");
    write("spList_General", "RowHeight", "0");
    auto w = open();
    LoadFormIni(w.get());
    EXPECT_EQ(w->spList->RowHeight(-1), SpreadGrid::DefaultRowHeight);
    EXPECT_EQ(w->spList->RowHeight(0), SpreadGrid::DefaultHeaderRowHeight);
    EXPECT_EQ(w->spList->Model()->FontSize(1, 1), 9);

    // The leading number is taken from the text: "12pt" reads as 12, and " 18 " as 18 once the
    // blanks are dropped.
    write("spList_General", "FontSize", "12pt");
    write("spList_General", "RowHeight", " 18 ");
    auto again = open();
    LoadFormIni(again.get());
    EXPECT_EQ(again->spList->Model()->FontSize(4, 1), 12);
    // The font size reaches the header row (row 0) as well as the data rows.
    EXPECT_EQ(again->spList->Model()->FontSize(4, 0), 12);
    EXPECT_EQ(again->spList->RowHeight(-1), 18);
    EXPECT_EQ(again->spList->RowHeight(0), 20);
}

TEST_F(FormIniTest, OnlyNineCharactersOfAValueCount)
{
    // Only the first nine characters are read, so "12.3456789" becomes 12.345678.
    write("spList_ColsWidth", "1", "12.3456789"); // ten characters
    // This reads as "9000.1234"; divided by 15 that is 600.008, which is shown as 600 pixels.
    write("FormPosition", "Width", "9000.12345678");
    auto w = open();
    LoadFormIni(w.get());
    EXPECT_DOUBLE_EQ(w->spList->ColWidth(1), 12.345678);
    w->show();
    EXPECT_EQ(w->frameGeometry().width(), 600);
}

TEST_F(FormIniTest, RefusedGridValueEndsThatGridOnly)
{
    auto w = open();
    auto *second = new SpreadGrid(w.get());
    second->setObjectName(QStringLiteral("spSecond"));
    second->SetMaxCols(2);
    // The refused -5 at column 2 ends spList's restore. Column 3's 13 and the valid row height 25
    // are never applied, while the second grid still gets its column 2 width of 14.
    write("spList_ColsWidth", "1", "11");
    write("spList_ColsWidth", "2", "-5");
    write("spList_ColsWidth", "3", "13");
    write("spList_General", "RowHeight", "25");
    write("spSecond_ColsWidth", "2", "14");
    write("spSecond_General", "RowHeight", "9999"); // refused as well, last step
    // A refused window value is skipped on its own, so the width stays 700 while Height 6000 / 15
    // = 400 still applies.
    write("FormPosition", "Width", "-100");         // a refused window value is skipped
    write("FormPosition", "Height", "6000");
    LoadFormIni(w.get());
    EXPECT_EQ(w->spList->ColWidth(1), 11);
    EXPECT_EQ(w->spList->ColWidth(2), SpreadGrid::DefaultColWidth);
    EXPECT_EQ(w->spList->ColWidth(3), SpreadGrid::DefaultColWidth);
    EXPECT_EQ(w->spList->RowHeight(-1), SpreadGrid::DefaultRowHeight);
    EXPECT_EQ(second->ColWidth(2), 14);
    EXPECT_EQ(second->RowHeight(-1), SpreadGrid::DefaultRowHeight);
    w->show();
    EXPECT_EQ(w->width(), 700);
    EXPECT_EQ(w->frameGeometry().height(), 400);
    // Refused stored values are passed over without telling the user.
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(FormIniTest, HiddenOrMinimizedWindowWritesNothing)
{
    auto w = open();
    // A window that was never shown saves nothing.
    SaveFormIni(w.get()); // never shown
    w->show();
    w->spList->hide();
    // A hidden grid saves no column width.
    SaveColWidthIni(w.get(), w->spList, 1);
    w->spList->show();
    w->showMinimized();
    QTest::qWait(10);
    // A minimized window saves nothing either.
    SaveFormIni(w.get());
    EXPECT_FALSE(QFile::exists(FormIniPath(QStringLiteral("FrmTest"))));
    // When nothing is written, the FormIni folder is not created.
    EXPECT_FALSE(QDir(home.File(QStringLiteral("FormIni"))).exists()) << "nothing to write, no folder either";
}

TEST_F(FormIniTest, NoFileRestoresNothingAndDeletingKeepsTheScreen)
{
    auto w = open();
    EXPECT_FALSE(FormIniExists(QStringLiteral("FrmTest")));
    LoadFormIni(w.get());
    EXPECT_EQ(w->geometry(), QRect(10, 10, 700, 450));
    EXPECT_FALSE(QDir(home.File(QStringLiteral("FormIni"))).exists()) << "the reader creates nothing";

    w->show();
    ScriptedUi ui;
    // The scripted menu picks entry 1 and answers "22" to its question. That sets the row height
    // and writes it at once.
    ui.choices = {1};
    ui.answers = {QStringLiteral("22")};
    ShowSpreadMenu(w.get(), w->spList);
    EXPECT_EQ(read("spList_General", "RowHeight"), QStringLiteral("22"));
    // Deleting the file changes nothing on screen; the grid keeps its height of 22.
    DelFormIni(QStringLiteral("FrmTest"));
    EXPECT_FALSE(FormIniExists(QStringLiteral("FrmTest")));
    EXPECT_EQ(w->spList->RowHeight(-1), 22);
    DelFormIni(QStringLiteral("FrmTest")); // a missing file is no error
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(FormIniTest, UnwritableFolderIsReported)
{
    // A file where the folder should be: the write fails and says so.
    QFile blocker(home.File(QStringLiteral("FormIni")));
    // A plain file now stands where the FormIni folder would be created, so any write must fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto w = open();
    SaveSpreadIni_Gn(w.get(), w->spList, QStringLiteral("FontSize"), QStringLiteral("10"));
    ASSERT_EQ(messages.seen.size(), 1u);
    // The message gives the error number and text, the procedure and the module.
    EXPECT_EQ(messages.seen[0].text, QStringLiteral("Error 75 (Path/File access error) in procedure SaveSpreadIni_Gn "
                                                    "of Module modFormIni"));
}

TEST(TwipsText, WholeNumbersWithoutFraction)
{
    // Twips come out as whole numbers without a fraction, and a fraction is shown only when there
    // is one.
    EXPECT_EQ(TwipsText(15300), QStringLiteral("15300"));
    EXPECT_EQ(TwipsText(-150), QStringLiteral("-150"));
    EXPECT_EQ(TwipsText(1234.5), QStringLiteral("1234.5"));
}

} // namespace
