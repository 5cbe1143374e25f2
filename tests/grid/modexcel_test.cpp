// Grid export: the written workbook read back with openpyxl, the questions
// and messages around it, the file-name rule.
#include "common/testenv.h"
#include "grid/modexcel.h"
#include "grid/spreadgrid.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Debian's interpreter, which has python3-openpyxl (another python3 earlier
// on PATH may not).
const QString kPython = QStringLiteral("/usr/bin/python3");

// Runs the reader script on the workbook with the system interpreter and parses the JSON it
// prints. Fields used here: sheets, each with name, merged, hidden_cols and cells, each cell with
// row, col, value, type, format and bold.
QJsonObject readWorkbook(const QString &path)
{
    QProcess p;
    p.start(kPython, {testenv::SourceDir() + QStringLiteral("/tests/common/read_xlsx.py"), path});
    // On a timeout after 60 s, or a non-zero exit, the failure is recorded and an empty object is
    // returned, so the later lookups give empty values and fail their checks rather than crash.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "reader failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Each test starts with a six-column grid of two header rows and four data rows, a recorded
// message box and an open hook that only records. TearDown removes both hooks so that later tests
// use the real ones.
class ExportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Records each path the export tries to open and reports it as opened, so no program is
        // started.
        SetOpenDocumentHook([this](const QString &path) {
            opened << path;
            return true;
        });
        // With a fixed clock every export gets the same name: Exp, then a two-digit year, month
        // and day, an underscore, then hour, minute and second.
        SetExportClock([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)); });
        // A ledger-like grid: two header rows (the first spans columns 4-5),
        // text, number cells with and without decimals, Korean, a text cell
        // that looks like a number, an empty cell and a hidden column.
        grid.SetMaxCols(6);
        // Two header rows; the first is row 0 and the second is SpreadHeader + 1, the same
        // addressing the checks use.
        grid.SetColHeaderRows(2);
        const char *top[] = {"일자", "구분", "상호", "충전", "", "IDX"};
        const char *second[] = {"", "", "", "건수", "금액", ""};
        for (int c = 1; c <= 6; ++c) {
            grid.SetText(c, 0, QString::fromUtf8(top[c - 1]));
            grid.SetText(c, SpreadHeader + 1, QString::fromUtf8(second[c - 1]));
        }
        // Column 4 of header row 0, two columns wide and one row high, becomes the merged range
        // D1:E1.
        grid.AddCellSpan(4, 0, 2, 1);
        grid.SetColWidth(3, 20);
        // Rows must exist before the types are set: row -1 applies a type to every row of the
        // column.
        grid.SetMaxRows(4);
        grid.SetCol(4);
        grid.SetRow(-1);
        // Column 4 takes whole numbers, written with the #,##0 format.
        grid.SetCellTypeNumber(0, -999999999999.0, 999999999999.0, true);
        grid.SetCol(5);
        // Column 5 takes two decimals, written with the 0.00 format.
        grid.SetCellTypeNumber(2, -99999999.99, 99999999.99, false);
        // Row 2's "008" in the last column is text that looks like a number, and row 4's column 5
        // is empty.
        const char *rows[4][6] = {{"2026-12-01", "충전", "한빛정밀(주)", "1200", "120000.5", "7"},
                                  {"2026-12-02", "사용", "똠방각하 '상사'", "-15", "0", "008"},
                                  {"2026-12-03", "충전", "", "5", "5000", "9"},
                                  {"2026-12-04", "사용", "O\\Neil", "3", "", "10"}};
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 6; ++c)
                grid.SetText(c, r, QString::fromUtf8(rows[r - 1][c - 1]));
        // The sixth column is hidden in the grid and has to come out as hidden column F.
        grid.SetCol(6);
        grid.SetColHidden(true);
    }
    void TearDown() override
    {
        SetOpenDocumentHook(nullptr);
        SetExportClock(nullptr);
    }

    testenv::Home home;
    testenv::Messages messages;
    SpreadGrid grid;
    QStringList opened;
};

TEST_F(ExportTest, EveryCellAndHeadingReadsBackWithItsType)
{
    // With these flags the export asks once, writes the file named from the fixed clock, and opens
    // it through the hook.
    const QString path = ExportToExcelFile(&grid, u"Sheet1"_qs, false, false, true, true, false);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(path, home.File(u"ExpExcel/Exp261213_090507.xlsx"_qs));
    EXPECT_EQ(opened, QStringList{path});
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, u"엑셀로 자료를 내보내기 하시겠습니까?"_qs);

    const QJsonObject book = readWorkbook(path);
    const QJsonArray sheets = book[u"sheets"_qs].toArray();
    ASSERT_EQ(sheets.size(), 1);
    const QJsonObject sheet = sheets[0].toObject();
    EXPECT_EQ(sheet[u"name"_qs].toString(), u"Sheet1"_qs);
    EXPECT_EQ(sheet[u"merged"_qs].toArray(), QJsonArray{u"D1:E1"_qs});
    EXPECT_EQ(sheet[u"hidden_cols"_qs].toArray(), QJsonArray{u"F"_qs});

    // Every filled cell of the file, against what the grid holds.
    QMap<QPair<int, int>, QJsonObject> cells;
    for (const QJsonValue &v : sheet[u"cells"_qs].toArray())
        cells.insert({v[u"row"_qs].toInt(), v[u"col"_qs].toInt()}, v.toObject());
    int expected = 0;
    // Header row h goes to sheet row h+1 and every header cell is bold. Empty header cells are not
    // expected in the sheet.
    for (int h = 0; h < 2; ++h) {
        for (int c = 1; c <= 6; ++c) {
            const QString text = grid.GetText(c, h == 0 ? 0 : SpreadHeader + h);
            if (text.isEmpty())
                continue;
            ++expected;
            const QJsonObject cell = cells.value({h + 1, c});
            EXPECT_EQ(cell[u"value"_qs].toString(), text) << h << "," << c;
            EXPECT_TRUE(cell[u"bold"_qs].toBool()) << h << "," << c;
        }
    }
    // Data row r lands on sheet row r+2, below the two headers. An empty grid cell must have no
    // cell in the sheet at all.
    for (int r = 1; r <= 4; ++r) {
        for (int c = 1; c <= 6; ++c) {
            const QString text = grid.GetText(c, r);
            const QJsonObject cell = cells.value({r + 2, c});
            if (text.isEmpty()) {
                EXPECT_TRUE(cell.isEmpty()) << r << "," << c;
                continue;
            }
            ++expected;
            // Only the two number columns come out as numbers, each with its own format.
            if (c == 4 || c == 5) {
                EXPECT_EQ(cell[u"type"_qs].toString(), u"n"_qs) << r << "," << c;
                EXPECT_DOUBLE_EQ(cell[u"value"_qs].toDouble(), text.toDouble()) << r << "," << c;
                EXPECT_EQ(cell[u"format"_qs].toString(), c == 4 ? u"#,##0"_qs : u"0.00"_qs);
            } else {
                // Text stays text, also where it looks like a number ("008").
                EXPECT_EQ(cell[u"type"_qs].toString(), u"s"_qs) << r << "," << c;
                EXPECT_EQ(cell[u"value"_qs].toString(), text) << r << "," << c;
            }
        }
    }
    // The count must match, so the sheet holds no cell beyond those checked above.
    EXPECT_EQ(cells.size(), expected);

    // The grid is left as it was.
    EXPECT_EQ(grid.MaxRows(), 4);
    EXPECT_EQ(grid.GetText(3, 2), u"똠방각하 '상사'"_qs);
    EXPECT_EQ(grid.ColHeaderRows(), 2);
}

TEST_F(ExportTest, WithoutHeadingsTheDataStartsOnTheFirstRow)
{
    // With these flags the headings are left out, no question is asked and nothing is opened.
    const QString path = ExportToExcelFile(&grid, u"내역"_qs, true, false, false, false, false);
    const QJsonObject sheet = readWorkbook(path)[u"sheets"_qs].toArray()[0].toObject();
    EXPECT_EQ(sheet[u"name"_qs].toString(), u"내역"_qs);
    // The first cell written is the first data row's first cell, now on sheet row 1.
    const QJsonObject first = sheet[u"cells"_qs].toArray()[0].toObject();
    EXPECT_EQ(first[u"row"_qs].toInt(), 1);
    EXPECT_EQ(first[u"value"_qs].toString(), u"2026-12-01"_qs);
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ExportTest, AnEmptyGridSaysSoBeforeAnyQuestion)
{
    SpreadGrid empty;
    empty.SetMaxCols(3);
    // Rows exist but hold no text, which counts as no data.
    empty.SetMaxRows(5); // rows, but none holds data
    // Returns an empty path after a single info message, before any question is asked.
    EXPECT_EQ(ExportToExcelFile(&empty, u"Sheet1"_qs, false, false, true, true, false), QString());
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].kind, MsgKind::Info);
    EXPECT_EQ(messages.seen[0].text, u"엑셀로 보낼 데이터가 없습니다.\r\n자료 조회 후 엑셀로 보내세요."_qs);
    // The export folder is either never made or left empty.
    EXPECT_FALSE(QDir(home.File(u"ExpExcel"_qs)).exists() && !QDir(home.File(u"ExpExcel"_qs)).isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ExportTest, NoToTheQuestionWritesNothing)
{
    // Answering No returns an empty path, writes no file and opens nothing.
    messages.answer = MsgAnswer::No;
    EXPECT_EQ(ExportToExcelFile(&grid, u"Sheet1"_qs, false, false, true, true, false), QString());
    EXPECT_FALSE(QFile::exists(home.File(u"ExpExcel/Exp261213_090507.xlsx"_qs)));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ExportTest, TwoExportsInOneSecondShareTheirName)
{
    // Both exports fall within the same second of the fixed clock, so they get the same name.
    const QString first = ExportToExcelFile(&grid, u"Sheet1"_qs, true, false, false, true, false);
    grid.SetText(1, 1, u"두 번째"_qs);
    const QString second = ExportToExcelFile(&grid, u"Sheet1"_qs, true, false, false, true, false);
    EXPECT_EQ(first, second);
    // The second export overwrites the first: one file, and it holds the new text.
    EXPECT_EQ(QDir(home.File(u"ExpExcel"_qs)).entryList(QDir::Files).size(), 1);
    const QJsonObject sheet = readWorkbook(second)[u"sheets"_qs].toArray()[0].toObject();
    bool found = false;
    for (const QJsonValue &v : sheet[u"cells"_qs].toArray())
        found = found || v[u"value"_qs].toString() == u"두 번째"_qs;
    EXPECT_TRUE(found);
}

// Without a spreadsheet program the export once saved the file and said
// nothing, so the user never learnt where it went.
TEST_F(ExportTest, WhereNoProgramOpensTheFileOneMessageNamesIt)
{
    // Each case sets the hook's answer. The export first tries to open the file, then the folder
    // if that fails. The question is always the first message, and an info message naming the path
    // is added whenever the file itself does not open.
    const QString path = home.File(u"ExpExcel/Exp261213_090507.xlsx"_qs);
    const QString folder = home.File(u"ExpExcel"_qs);
    struct Case
    {
        const char *name;
        bool realOpener; // the desktop's own, which has no handler here
        QStringList opens;
        QStringList opened;
        QString message; // "" = none besides the question
    } cases[] = {
        {"program opens the file", false, {path}, {path}, {}},
        {"folder shown instead", false, {folder}, {path, folder},
         u"엑셀 파일을 저장했습니다.\r\n\r\n%1\r\n\r\n이 파일을 여는 프로그램이 없어 파일이 있는 폴더를 엽니다."_qs.arg(path)},
        {"nothing opens", false, {}, {path, folder},
         u"엑셀 파일을 저장했습니다.\r\n\r\n%1\r\n\r\n이 컴퓨터에는 이 파일을 여는 프로그램이 없습니다."_qs.arg(path)},
        {"desktop without handlers", true, {}, {},
         u"엑셀 파일을 저장했습니다.\r\n\r\n%1\r\n\r\n이 컴퓨터에는 이 파일을 여는 프로그램이 없습니다."_qs.arg(path)},
    };
    // Records and messages are cleared so each case is checked on its own.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        messages.seen.clear();
        if (c.realOpener)
            SetOpenDocumentHook(nullptr);
        else
            SetOpenDocumentHook([this, &c](const QString &p) {
                opened << p;
                return c.opens.contains(p);
            });
        EXPECT_EQ(ExportToExcelFile(&grid, u"Sheet1"_qs, false, false, true, true, false), path);
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(opened, c.opened);
        // Two messages when the case expects a note, otherwise only the question.
        ASSERT_EQ(messages.seen.size(), c.message.isEmpty() ? 1u : 2u);
        EXPECT_EQ(messages.seen[0].text, u"엑셀로 자료를 내보내기 하시겠습니까?"_qs);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(messages.seen[1].kind, MsgKind::Info);
            EXPECT_EQ(messages.seen[1].text, c.message);
        }
    }
}

TEST_F(ExportTest, NamedFileAndFolder)
{
    const QString folder = home.File(u"out/sub"_qs);
    // With a name and a folder given, the nested folder is created and the file is called
    // ledger.xlsx.
    const QString path = ExportToExcelFile(&grid, u"Sheet1"_qs, true, true, false, true, true, u"ledger"_qs, folder);
    EXPECT_EQ(path, folder + u"/ledger.xlsx"_qs);
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(ExportTest, AFailedWriteWarnsAndReturnsNothing)
{
    // The folder cannot be made: a file stands where it should be.
    QFile blocker(home.File(u"ExpExcel"_qs));
    // A plain file with the folder's name stops the folder being created.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Creating the folder fails, so the export shows one warning, returns an empty path and opens
    // nothing.
    EXPECT_EQ(ExportToExcelFile(&grid, u"Sheet1"_qs, true, false, true, true, false), QString());
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].kind, MsgKind::Warn);
    EXPECT_EQ(messages.seen[0].text, u"엑셀로 내보내기에 실패했습니다."_qs);
    EXPECT_TRUE(opened.isEmpty());

    // A sheet name a workbook cannot hold fails the same way and leaves no file.
    QFile::remove(home.File(u"ExpExcel"_qs));
    // Cleared so the second failure's warning is counted on its own.
    messages.seen.clear();
    // Workbook sheet names may not contain "/", so saving fails and no file is left behind.
    EXPECT_EQ(ExportToExcelFile(&grid, u"a/b"_qs, true, false, true, true, false), QString());
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].kind, MsgKind::Warn);
    EXPECT_FALSE(QFile::exists(home.File(u"ExpExcel/Exp261213_090507.xlsx"_qs)));
}

} // namespace
