/*
 * Exercises SpreadModel, whose cells are addressed as column then row, both 1-based, and
 * TextColumn, a 0-based store of one column's texts. Setters take -1 for a column or row to mean a
 * whole row, a whole column or, with both, every data cell; row 0 is the header; a Qt model index
 * is 0-based, so index(0, 0) is cell (1, 1). The tests check several things: row insertion,
 * deletion and sorting carry colours, tags and hidden flags with the rows; the latest colour
 * setting wins; number cells round and clamp on their digits; suspension batches signals; a
 * one-step row fill equals cell writes.
 */
#include "grid/spreadmodel.h"
#include "grid/textcolumn.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Reads every row from 1 to MaxRows, so empty rows at the end are included and each expected list
// has exactly MaxRows entries.
QStringList column(const SpreadModel &m, int col)
{
    QStringList out;
    for (int r = 1; r <= m.MaxRows(); ++r)
        out << m.GetText(col, r);
    return out;
}

TEST(TextColumn, KeepsNarrowAndWideTextsThroughOverwritesAndMoves)
{
    TextColumn c;
    c.Resize(4);
    c.Set(0, u"abc");
    c.Set(1, u"견적서 123");
    c.Set(2, u"é");
    // Longer and shorter overwrites, many times, force compaction.
    for (int i = 0; i < 3000; ++i)
        c.Set(3, QString(i % 7 + 1, QChar(i % 2 ? u'가' : u'x')));
    c.Set(0, u"ab");
    EXPECT_EQ(c.Get(0), QStringLiteral("ab"));
    EXPECT_EQ(c.Get(1), QStringLiteral("견적서 123"));
    EXPECT_EQ(c.Get(2), QStringLiteral("é"));
    EXPECT_EQ(c.Get(3), QString(2999 % 7 + 1, QChar(u'가')));
    // Two empty entries go in at index 1, so the old entry 1 moves to index 3 and the size grows
    // from 4 to 6.
    c.Insert(1, 2);
    EXPECT_TRUE(c.IsEmpty(1));
    EXPECT_EQ(c.Get(3), QStringLiteral("견적서 123"));
    // Indexes 0 to 2 go, so the old index 3 becomes index 0 and three entries remain.
    c.Remove(0, 3);
    EXPECT_EQ(c.Get(0), QStringLiteral("견적서 123"));
    // Index 1 then holds what was at index 0, so entry i takes the old entry perm[i].
    c.Permute({2, 0, 1});
    EXPECT_EQ(c.Get(1), QStringLiteral("견적서 123"));
    c.Squeeze();
    EXPECT_EQ(c.Get(1), QStringLiteral("견적서 123"));
}

TEST(SpreadModel, StructureChangesPassTheModelTester)
{
    SpreadModel m;
    // In Fatal mode the tester aborts the test at the first structural signal that leaves the
    // model inconsistent, so every call below is checked as it happens.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    m.SetMaxCols(4);
    m.SetMaxRows(6);
    for (int r = 1; r <= 6; ++r)
        m.SetText(1, r, QString::number(r));
    m.InsertRows(2, 2);
    m.DeleteRows(1, 3);
    m.SortByColumn(1, false);
    m.SetMaxRows(2);
    m.SetMaxCols(2);
    // Shrinking to zero rows and growing again checks the empty grid; rowCount then equals
    // MaxRows.
    m.SetMaxRows(0);
    m.SetMaxRows(3);
    EXPECT_EQ(m.rowCount(), 3);
}

TEST(SpreadModel, InsertAndDeleteRowsKeepTheRowCount)
{
    SpreadModel m;
    m.SetMaxCols(2);
    m.SetMaxRows(4);
    for (int r = 1; r <= 4; ++r) {
        m.SetText(1, r, QString::number(r));
        m.SetCellTag(0, r, QStringLiteral("t%1").arg(r));
    }
    // Column -1 colours the whole of row 3; the tag in column 0 and the hidden flag also belong to
    // rows, so all three must follow their row.
    m.SetBackColor(-1, 3, 255);
    m.SetRowHidden(4, true);

    m.SetMaxRows(5); // the caller grows the grid first, as the list window does
    // After the grid grew to 5 rows, inserting at row 1 loses nothing: row 3's tag and colour move
    // to row 4 and the hidden row 4 becomes row 5.
    m.InsertRows(1, 1);
    EXPECT_EQ(column(m, 1), (QStringList{"", "1", "2", "3", "4"}));
    EXPECT_EQ(m.CellTag(0, 4), QStringLiteral("t3"));
    EXPECT_EQ(m.BackColor(2, 4), 255);
    EXPECT_TRUE(m.RowHidden(5));

    // Without growing, the last row is pushed out.
    m.InsertRows(2, 1);
    // With MaxRows still 5, inserting at row 2 drops the last row, text "4", together with its
    // hidden flag.
    EXPECT_EQ(column(m, 1), (QStringList{"", "", "1", "2", "3"}));
    EXPECT_FALSE(m.RowHidden(5)) << "the hidden row 4 was pushed out";

    // Deleting rows 1 and 2 shifts the rest up and adds blank rows at the end; MaxRows stays 5 and
    // DataRowCnt counts only the 3 filled rows.
    m.DeleteRows(1, 2);
    EXPECT_EQ(column(m, 1), (QStringList{"1", "2", "3", "", ""}));
    EXPECT_EQ(m.MaxRows(), 5);
    EXPECT_EQ(m.DataRowCnt(), 3);
    // The colour set on row 3 went to row 4, then row 5, and is back on row 3 after the deletion.
    EXPECT_EQ(m.BackColor(1, 3), 255);
    EXPECT_EQ(m.CellTag(0, 3), QStringLiteral("t3"));
}

TEST(SpreadModel, LatestSettingCoveringACellWins)
{
    SpreadModel m;
    m.SetMaxCols(3);
    m.SetMaxRows(3);
    m.SetBackColor(2, -1, 100); // column
    m.SetBackColor(-1, 2, 200); // row, later
    EXPECT_EQ(m.BackColor(2, 2), 200);
    EXPECT_EQ(m.BackColor(2, 1), 100);
    m.SetBackColor(2, 2, 300); // cell, later still
    EXPECT_EQ(m.BackColor(2, 2), 300);
    m.SetBackColor(-1, 2, 400);
    EXPECT_EQ(m.BackColor(2, 2), 400);
    // Whole-row reads see the row's own setting.
    EXPECT_EQ(m.BackColor(-1, 2), 400);
    // The first value shows on odd rows that have no explicit colour; row 2's own colour 400 is
    // kept.
    m.SetOddEvenRowColor(0xffffff, 0, 777, 0);
    EXPECT_EQ(m.BackColor(1, 2), 400) << "an explicit colour beats the even-row shading";
    EXPECT_EQ(m.BackColor(1, 1), 0xffffff);
    EXPECT_EQ(m.BackColor(3, 3), 0xffffff);
    m.SetBackColor(-1, -1, 5); // every data cell
    EXPECT_EQ(m.BackColor(2, 2), 5);
    EXPECT_EQ(m.BackColor(2, 0), -1) << "the header row is not a data cell";
}

TEST(SpreadModel, NumberCellsKeepTheirLimits)
{
    SpreadModel m;
    m.SetMaxCols(2);
    m.SetMaxRows(1);
    // Two decimals and limits -100 to 100, applied to the whole of column 1.
    m.SetCellType(1, -1, CellTypeSpec{CellTypeValue::Number, 2, -100, 100, true});
    m.SetText(1, 1, QStringLiteral("12.345"));
    // Regression: the cell kept 12.345 while showing 12.35, and amounts were
    // computed from a value nobody saw.
    EXPECT_EQ(m.GetText(1, 1), QStringLiteral("12.35")) << "the cell holds what it shows";
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QStringLiteral("12.35"));
    // A programmatic write is clamped to the limit instead of being refused.
    m.SetText(1, 1, QStringLiteral("250"));
    EXPECT_EQ(m.GetText(1, 1), QStringLiteral("100"));
    m.SetText(1, 1, QStringLiteral("-1,000"));
    EXPECT_EQ(m.GetText(1, 1), QStringLiteral("-100"));
    // Text that is not a number leaves the cell empty.
    m.SetText(1, 1, QStringLiteral("abc"));
    EXPECT_EQ(m.GetText(1, 1), QString());
    // Typing is refused rather than clamped; the cell keeps its value.
    m.SetText(1, 1, QStringLiteral("5"));
    EXPECT_EQ(m.GetText(1, 1), QStringLiteral("5.00"));
    QSignalSpy edited(&m, &SpreadModel::CellEdited);
    QSignalSpy refused(&m, &SpreadModel::NumberRefused);
    // The edit path refuses instead of clamping: setData returns false, emits NumberRefused and
    // keeps 5.00.
    EXPECT_FALSE(m.setData(m.index(0, 0), QStringLiteral("101")));
    // 100.005 rounds to 100.01, which is over 100.
    EXPECT_FALSE(m.setData(m.index(0, 0), QStringLiteral("100.005"))); // over the limit once rounded
    EXPECT_FALSE(m.setData(m.index(0, 0), QStringLiteral("x")));
    EXPECT_EQ(refused.count(), 3); // the grid tells the user each time
    EXPECT_EQ(m.GetText(1, 1), QStringLiteral("5.00"));
    EXPECT_TRUE(m.setData(m.index(0, 0), QStringLiteral("99")));
    // Only the accepted edit counts; none of the three refused edits emitted CellEdited.
    EXPECT_EQ(edited.count(), 1);
    // Number cells are right-aligned.
    EXPECT_EQ(m.data(m.index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
}

// Regression: a number written with an exponent, a blank after its sign,
// a no-break or ideographic blank or a doubled separator was kept as a double
// and shown as 1.00, while the amount read from the cell was 1.01.
TEST(SpreadModel, NumberCellsRoundEveryNumberTextOnItsDigits)
{
    SpreadModel m;
    m.SetMaxCols(1);
    m.SetMaxRows(1);
    m.SetCellType(1, -1, CellTypeSpec{CellTypeValue::Number, 2, -99999999.99, 99999999.99, true});
    struct Case
    {
        const char16_t *typed;
        const char *held, *shown;
    };
    // Each case gives what was typed, what GetText holds and what DisplayText shows; "43,,1.705"
    // drops the doubled separator, and 431.705 rounds to 431.71.
    for (const Case &c : {Case{u"1.005e0", "1.01", "1.01"}, Case{u"- 1.005", "-1.01", "-1.01"},
                          Case{u"1.005\u00a0", "1.01", "1.01"}, Case{u"\u30001.005", "1.01", "1.01"},
                          Case{u"43,,1.705", "431.71", "431.71"},
                          Case{u"1,234,567.895e0", "1234567.90", "1,234,567.90"}}) {
        const QLatin1String held(c.held);
        const QString text = QString::fromUtf16(c.typed);
        SCOPED_TRACE(text.toStdString());
        // Each case starts from an empty cell and goes through both the edit path and SetText,
        // which must hold the same text.
        m.SetText(1, 1, QString());
        EXPECT_TRUE(m.setData(m.index(0, 0), text));
        EXPECT_EQ(m.GetText(1, 1), held);
        EXPECT_EQ(m.DisplayText(1, 1), QLatin1String(c.shown));
        m.SetText(1, 1, QString());
        m.SetText(1, 1, text);
        EXPECT_EQ(m.GetText(1, 1), held);
    }
    QSignalSpy refused(&m, &SpreadModel::NumberRefused);
    // 99999999.995 rounds to 100000000.00, which is over the maximum, so the edit is refused once.
    EXPECT_FALSE(m.setData(m.index(0, 0), QStringLiteral("99999999.995e0"))); // over the limit once rounded
    EXPECT_EQ(refused.count(), 1);

    // Shown from the digits held, beyond what a double keeps.
    m.SetCellType(1, -1, CellTypeSpec{CellTypeValue::Number, 2, -9999999999999999.99, 9999999999999999.99, true});
    const std::pair<const char *, const char *> large[] = {
        {"9876543210987654.32", "9,876,543,210,987,654.32"},
        {"9999999999999999.99", "9,999,999,999,999,999.99"},
        {"-9999999999999999.99", "-9,999,999,999,999,999.99"}};
    // The held text must come back digit for digit, with grouping only in the display, even at 18
    // significant digits.
    for (const auto &[held, shown] : large) {
        m.SetText(1, 1, QLatin1String(held));
        EXPECT_EQ(m.GetText(1, 1), QLatin1String(held));
        EXPECT_EQ(m.DisplayText(1, 1), QLatin1String(shown));
    }
}

TEST(SpreadModel, SuspendedChangesSendOneSignalOnResume)
{
    SpreadModel m;
    m.SetMaxCols(3);
    m.SetMaxRows(100);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    // While suspended, the 100 writes emit nothing; resuming emits one dataChanged, and later
    // writes signal one by one again.
    m.SetSuspended(true);
    for (int r = 1; r <= 100; ++r)
        m.SetText(2, r, QStringLiteral("x"));
    EXPECT_EQ(changed.count(), 0);
    m.SetSuspended(false);
    EXPECT_EQ(changed.count(), 1);
    m.SetText(2, 1, QStringLiteral("y"));
    EXPECT_EQ(changed.count(), 2);
}

// A row written in one step must hold exactly what cell-by-cell writes
// hold, for every kind of column: edit, amounts with their decimals, limits
// that exclude zero or every positive value, whole numbers.
TEST(SpreadModel, RowFillStoresWhatCellByCellWritesStore)
{
    // The columns cover a plain column, amounts, whole numbers, and limits that exclude zero or
    // exclude every positive value.
    const std::vector<CellTypeSpec> types = {
        CellTypeSpec{},
        CellTypeSpec{CellTypeValue::Number, 2, -99999999.99, 99999999.99, true},
        CellTypeSpec{CellTypeValue::Number, 0, 0, 1e9, true},
        CellTypeSpec{CellTypeValue::Number, 2, 1, 100, false},
        CellTypeSpec{CellTypeValue::Number, 2, -100, -1, false},
        CellTypeSpec{CellTypeValue::Number, 2, -100, 100, false},
        CellTypeSpec{CellTypeValue::Number, 2, -99.5, 99.5, false},
    };
    const QStringList texts = {
        "", "abc", "견적서 12", "0", "0.00", "-0.00", "12.5", "12.50", "12.505", "99.99", "99.00",
        "100.00", "100.01", "-100.00", "-99.99", "99999999.99", "100000000.00", "99999999.999",
        "-99999999.99", "-100000000.00", "999999999", "1000000000", "1,234.00", " 12.00", "1e3",
        "+5.00", "007.00", ".50", "12.", "-", "-.5", "0000000000000000001.00", "12345678901234567890.00",
    };
    // The models get cols + 1 columns, so the last one has no type.
    const int cols = int(types.size());
    auto makeModel = [&] {
        auto m = std::make_unique<SpreadModel>();
        m->SetMaxCols(cols + 1);
        m->SetMaxRows(int(texts.size()));
        for (int c = 1; c <= cols; ++c)
            m->SetCellType(c, -1, types[size_t(c - 1)]);
        return m;
    };
    auto compare = [&](const SpreadModel &byCell, const SpreadModel &byRow, const char *what) {
        for (int c = 1; c <= byCell.MaxCols(); ++c)
            EXPECT_EQ(column(byRow, c), column(byCell, c)) << what << ", column " << c;
    };
    // One more column than there are types: a plain column at the end.
    std::vector<QString> row;
    auto fill = [&](SpreadModel &byCell, SpreadModel &byRow) {
        for (int r = 1; r <= int(texts.size()); ++r) {
            // Row r puts texts[r - 1] into every column, so each text meets every column type.
            row.assign(size_t(cols + 1), texts[r - 1]);
            for (int c = 1; c <= cols + 1; ++c)
                byCell.SetText(c, r, row[size_t(c - 1)]);
            byRow.SetRowTexts(r, 1, row);
        }
    };

    auto a = makeModel(), b = makeModel();
    fill(*a, *b);
    compare(*a, *b, "column types");
    EXPECT_EQ(b->GetText(2, 16), QStringLiteral("99999999.99"));
    // Row 17 holds "100000000.00", which column 2 clamps to 99999999.99.
    EXPECT_EQ(b->GetText(2, 17), QStringLiteral("99999999.99")) << "clamped to the limit";

    // The column types change between fills: the row fill follows them.
    for (SpreadModel *m : {a.get(), b.get()}) {
        m->SetCellType(2, -1, CellTypeSpec{});
        m->SetCellType(1, -1, CellTypeSpec{CellTypeValue::Number, 1, -10, 10, false});
        m->InsertColumnsAt(1, 1);
    }
    fill(*a, *b);
    compare(*a, *b, "changed types");

    // A row or a cell with a type of its own, and a formula cell that a
    // write must leave alone.
    a = makeModel(), b = makeModel();
    for (SpreadModel *m : {a.get(), b.get()}) {
        // Row 3 and cell (2, 5) get a plain type, which overrides their column's type.
        m->SetCellType(-1, 3, CellTypeSpec{});
        m->SetCellType(2, 5, CellTypeSpec{});
    }
    fill(*a, *b);
    compare(*a, *b, "row and cell types");
    a = makeModel(), b = makeModel();
    for (SpreadModel *m : {a.get(), b.get()}) {
        m->SetRefStyle(2);
        m->SetFormula(cols + 1, 2, QStringLiteral("R8C2*2"));
    }
    fill(*a, *b);
    compare(*a, *b, "formula");
    // Row 8 wrote "12.50" into column 2, so the formula cell still shows twice that, 25, after the
    // fill wrote to it.
    EXPECT_EQ(b->GetText(cols + 1, 2), QStringLiteral("25"));
}

TEST(SpreadModel, RowFillTellsTheViewOnceOrResumesLikeCellWrites)
{
    SpreadModel m;
    m.SetMaxCols(5);
    m.SetMaxRows(3);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    const std::vector<QString> row = {"a", "b", "c"};
    // Row 2 from column 2 covers columns 2 to 4, reported as one dataChanged from index(1, 1) to
    // index(1, 3).
    m.SetRowTexts(2, 2, row);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), m.index(1, 1));
    EXPECT_EQ(changed[0][1].toModelIndex(), m.index(1, 3));
    // Texts past the last column are dropped, rows outside the grid ignored.
    m.SetRowTexts(3, 4, row);
    m.SetRowTexts(4, 1, row);
    EXPECT_EQ(column(m, 5), (QStringList{"", "", "b"}));
    m.SetSuspended(true);
    m.SetRowTexts(1, 1, row);
    m.SetSuspended(false);
    // The row-4 write emitted nothing, and the suspended write gave a single signal on resume, so
    // the count is 3.
    EXPECT_EQ(changed.count(), 3);
}

struct SearchCase
{
    const char *name;
    bool byColumn;
    // line is the column or row searched, and the search starts after position after; 0 starts
    // before the first.
    int line, after;
    const char16_t *text;
    // In these cases, 0 matches a whole cell ignoring case, 2 matches part of a cell, and 8 makes
    // case count.
    int flags;
    int expected;
};

class SpreadSearchTest : public ::testing::TestWithParam<SearchCase>
{
};

TEST_P(SpreadSearchTest, FirstHitAfterStart)
{
    SpreadModel m;
    m.SetMaxCols(3);
    m.SetMaxRows(4);
    const char16_t *cells[4][3] = {{u"Apple", u"견적서", u"1000"},
                                   {u"apple pie", u"견적", u""},
                                   {u"Banana", u"견적서", u"2500"},
                                   {u"APPLE", u"", u"1000"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            m.SetText(c + 1, r + 1, QString::fromUtf16(cells[r][c]));
    // Column 3 shows its numbers grouped, so "2,500" and the stored "2500" both find row 3.
    m.SetCellType(3, -1, CellTypeSpec{CellTypeValue::Number, 0, 0, 1e9, true});
    const SearchCase &c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    // SearchCol returns a row and SearchRow a column; -1 means no hit.
    const int hit = c.byColumn ? m.SearchCol(c.line, c.after, -1, text, c.flags)
                               : m.SearchRow(c.line, c.after, -1, text, c.flags);
    EXPECT_EQ(hit, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpreadSearchTest,
    ::testing::Values(SearchCase{"WholeCellIgnoresCase", true, 1, 1, u"apple", 0, 4},
                      SearchCase{"WholeCellFromTop", true, 1, 0, u"apple", 0, 1},
                      SearchCase{"PartialContains", true, 1, 1, u"PIE", 2, 2},
                      SearchCase{"CaseSensitive", true, 1, 0, u"APPLE", 8, 4},
                      SearchCase{"KoreanWhole", true, 2, 1, u"견적서", 0, 3},
                      SearchCase{"NoHit", true, 2, 3, u"견적서", 0, -1},
                      SearchCase{"ShownNumberText", true, 3, 0, u"2,500", 0, 3},
                      SearchCase{"StoredNumberText", true, 3, 0, u"2500", 0, 3},
                      SearchCase{"RowAfterColumn", false, 1, 1, u"1", 2, 3},
                      SearchCase{"RowNoHitAfterLast", false, 4, 3, u"1", 2, -1},
                      SearchCase{"EmptyTextNeverMatches", true, 2, 0, u"", 2, -1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SpreadModel, SortMovesRowsWithTheirProperties)
{
    SpreadModel m;
    m.SetMaxCols(2);
    m.SetMaxRows(4);
    const QStringList amounts{"900", "10000", "", "25"};
    for (int r = 1; r <= 4; ++r) {
        m.SetText(1, r, amounts[r - 1]);
        m.SetText(2, r, QStringLiteral("row%1").arg(r));
    }
    // The type is set after the texts, yet the sort still compares values: the empty row 3 comes
    // first, then 25, 900 and 10000.
    m.SetCellType(1, -1, CellTypeSpec{CellTypeValue::Number, 0, 0, 1e9, true});
    m.SetForeColor(2, 2, 255);
    m.SetRowHidden(4, true);
    m.SortByColumn(1, true); // by value, not by text: 25 < 900 < 10000
    EXPECT_EQ(column(m, 2), (QStringList{"row3", "row4", "row1", "row2"}));
    // Cell (2, 2)'s text colour moved with row 2 to position 4, and the hidden row 4 is now row 2.
    EXPECT_EQ(m.ForeColor(2, 4), 255);
    EXPECT_TRUE(m.RowHidden(2));
    m.SortByColumn(2, false);
    EXPECT_EQ(column(m, 2), (QStringList{"row4", "row3", "row2", "row1"}));
}

} // namespace
