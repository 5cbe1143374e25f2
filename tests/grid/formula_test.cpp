// Formulas as the windows write them, evaluated in a grid model.
#include "grid/formula.h"
#include "grid/spreadmodel.h"

#include <gtest/gtest.h>

namespace {

// One evaluation case: plain texts are placed first, formulas are then set in the listed order,
// and the chosen cell must show the expected text, which is empty when the cell has no value.
struct FormulaCase
{
    const char *name;
    // cells set before the formula: {col, row, text}
    std::vector<std::tuple<int, int, QString>> cells;
    std::vector<std::tuple<int, int, QString>> formulas; // set in this order
    int col, row;                                         // cell read
    QString expected;
};

class FormulaTest : public ::testing::TestWithParam<FormulaCase>
{
};

TEST_P(FormulaTest, Value)
{
    const FormulaCase &c = GetParam();
    SpreadModel m;
    // Twelve columns by five rows hold every cell the cases use, so R99C1 lies outside the sheet.
    m.SetMaxCols(12);
    m.SetMaxRows(5);
    m.SetRefStyle(2);
    // Inputs go in before any formula, so the order of the formulas is the only ordering a case
    // varies.
    for (const auto &[col, row, text] : c.cells)
        m.SetText(col, row, text);
    for (const auto &[col, row, text] : c.formulas)
        m.SetFormula(col, row, text);
    // A formula cell's text is its computed value; a cell with no value reads as an empty string.
    EXPECT_EQ(m.GetText(c.col, c.row), c.expected);
}

// With quantity 3 and price 1000 the gross is 3000. VAT included takes the VAT as gross/11,
// 3000/11 = 272.727272727273, and the supply as the rest, 2727.27272727273, so the two add back to
// 3000.
const QString kSupplyIncl = QStringLiteral("R1C4*R1C5-R1C4*R1C5/11");
const QString kVatIncl = QStringLiteral("R1C4*R1C5/11");
const QString kSupplySep = QStringLiteral("R1C4*R1C5");
// VAT separate takes the supply as the gross, 3000, and adds a tenth on top, 300.
const QString kVatSep = QStringLiteral("R1C4*R1C5/10");
// The total is supply plus VAT minus column 8, which stays empty in these cases and counts 0. That
// gives 3000 with VAT included and 3000+300 = 3300 with VAT separate.
const QString kTotal = QStringLiteral("R1C6+R1C7-R1C8");
using T = std::tuple<int, int, QString>;
// Quantity in column 4 and unit price in column 5 of row 1 are the inputs every VAT formula reads.
const std::vector<T> k3x1000{{4, 1, QStringLiteral("3")}, {5, 1, QStringLiteral("1000")}};

// Worked through: Chain gives 2, 4, 8, 9. -(4-10)*-2 = 6*-2 = -12. From host row 3, column 2,
// R[-1]C[-1] is row 2, column 1 (7) and RC[-1] is row 3, column 1 (empty, so 0), summing to 7. SUM
// over 1, 2, 3 plus 1 is 7, and "1,500" reads as 1500. Division by zero, reading a failed cell,
// cycles, a self reference, off-sheet references and syntax errors all leave the cell with no
// value.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaTest,
    ::testing::Values(
        // The editor's VAT formulas: VAT included splits the gross 3000 exactly.
        FormulaCase{"VatIncludedSupply", k3x1000, {{6, 1, kSupplyIncl}}, 6, 1, QStringLiteral("2727.27272727273")},
        FormulaCase{"VatIncludedVat", k3x1000, {{7, 1, kVatIncl}}, 7, 1, QStringLiteral("272.727272727273")},
        FormulaCase{"VatIncludedTotalIsGross",
                    k3x1000,
                    {{6, 1, kSupplyIncl}, {7, 1, kVatIncl}, {9, 1, kTotal}},
                    9,
                    1,
                    QStringLiteral("3000")},
        FormulaCase{"VatSeparateSupply", k3x1000, {{6, 1, kSupplySep}}, 6, 1, QStringLiteral("3000")},
        FormulaCase{"VatSeparateVat", k3x1000, {{7, 1, kVatSep}}, 7, 1, QStringLiteral("300")},
        FormulaCase{"VatSeparateTotal",
                    k3x1000,
                    {{6, 1, kSupplySep}, {7, 1, kVatSep}, {9, 1, kTotal}},
                    9,
                    1,
                    QStringLiteral("3300")},
        // The total set before the amounts it reads still ends right.
        FormulaCase{"TotalBeforeItsInputs",
                    k3x1000,
                    {{9, 1, kTotal}, {6, 1, kSupplySep}, {7, 1, kVatSep}},
                    9,
                    1,
                    QStringLiteral("3300")},
        FormulaCase{"Chain",
                    {{1, 1, QStringLiteral("2")}},
                    {{2, 1, QStringLiteral("R1C1*2")}, {3, 1, QStringLiteral("R1C2*2")}, {4, 1, QStringLiteral("R1C3+1")}},
                    4,
                    1,
                    QStringLiteral("9")},
        FormulaCase{"DivisionByZeroHasNoValue", {{1, 1, QStringLiteral("5")}}, {{2, 1, QStringLiteral("R1C1/R1C3")}}, 2, 1, QString()},
        FormulaCase{"ReadingAFailedCellHasNoValue",
                    {{1, 1, QStringLiteral("5")}},
                    {{2, 1, QStringLiteral("R1C1/0")}, {3, 1, QStringLiteral("R1C2+1")}},
                    3,
                    1,
                    QString()},
        FormulaCase{"EmptyCellCountsZero", {}, {{2, 1, QStringLiteral("R1C1+4")}}, 2, 1, QStringLiteral("4")},
        FormulaCase{"TextCellCountsZero", {{1, 1, QStringLiteral("상자")}}, {{2, 1, QStringLiteral("R1C1+4")}}, 2, 1, QStringLiteral("4")},
        FormulaCase{"NumericTextWithSeparators", {{1, 1, QStringLiteral("1,500")}}, {{2, 1, QStringLiteral("R1C1*2")}}, 2, 1, QStringLiteral("3000")},
        FormulaCase{"UnaryMinusAndParentheses", {{1, 1, QStringLiteral("4")}}, {{2, 1, QStringLiteral("-(R1C1-10)*-2")}}, 2, 1, QStringLiteral("-12")},
        FormulaCase{"RelativeReferences", {{1, 2, QStringLiteral("7")}}, {{2, 3, QStringLiteral("R[-1]C[-1]+RC[-1]")}}, 2, 3, QStringLiteral("7")},
        FormulaCase{"SumOfRange",
                    {{1, 1, QStringLiteral("1")}, {1, 2, QStringLiteral("2")}, {1, 3, QStringLiteral("3")}},
                    {{2, 4, QStringLiteral("SUM(R1C1:R3C1)+1")}},
                    2,
                    4,
                    QStringLiteral("7")},
        FormulaCase{"CircularChainHasNoValue", {}, {{1, 1, QStringLiteral("R1C2+1")}, {2, 1, QStringLiteral("R1C1+1")}}, 2, 1, QString()},
        FormulaCase{"SelfReferenceHasNoValue", {}, {{1, 1, QStringLiteral("R1C1+1")}}, 1, 1, QString()},
        FormulaCase{"ReferenceOutsideTheSheet", {}, {{1, 1, QStringLiteral("R99C1+1")}}, 1, 1, QString()},
        FormulaCase{"SyntaxErrorHasNoValue", {}, {{1, 1, QStringLiteral("R1C2+*3")}}, 1, 1, QString()},
        FormulaCase{"UnclosedParenthesis", {}, {{1, 1, QStringLiteral("(1+2")}}, 1, 1, QString()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FormulaRecompute, ChangingAnInputRecomputesTheChain)
{
    SpreadModel m;
    m.SetMaxCols(9);
    m.SetMaxRows(1000);
    m.SetRefStyle(2);
    // One thousand lines, each with the VAT-included formulas, check recomputation on a larger
    // sheet and that a change stays on its own line.
    for (int i = 1; i <= 1000; ++i) {
        m.SetText(4, i, QStringLiteral("3"));
        m.SetText(5, i, QStringLiteral("1000"));
        // %1 is replaced by the line number, so every formula reads only its own row.
        m.SetFormula(6, i, QStringLiteral("R%1C4*R%1C5-R%1C4*R%1C5/11").arg(i));
        m.SetFormula(7, i, QStringLiteral("R%1C4*R%1C5/11").arg(i));
        m.SetFormula(9, i, QStringLiteral("R%1C6+R%1C7-R%1C8").arg(i));
    }
    EXPECT_EQ(m.GetText(9, 1000), QStringLiteral("3000"));
    // Switching line 500 to VAT separate, then changing its quantity.
    m.SetFormula(6, 500, QStringLiteral("R500C4*R500C5"));
    m.SetFormula(7, 500, QStringLiteral("R500C4*R500C5/10"));
    EXPECT_EQ(m.GetText(9, 500), QStringLiteral("3300"));
    m.SetText(4, 500, QStringLiteral("2"));
    // Quantity 2 gives 2000 + 200 = 2200: changing an input recomputes both amounts and then the
    // total that reads them.
    EXPECT_EQ(m.GetText(9, 500), QStringLiteral("2200"));
    m.SetText(8, 500, QStringLiteral("200"));
    EXPECT_EQ(m.GetText(9, 500), QStringLiteral("2000"));
    EXPECT_EQ(m.GetText(9, 499), QStringLiteral("3000"));
    // A formula cell keeps its formula when a text is written into it.
    m.SetText(6, 1, QStringLiteral("1"));
    // The written text does not replace the formula's result.
    EXPECT_EQ(m.GetText(6, 1), QStringLiteral("2727.27272727273"));
    m.SetFormula(6, 1, QString());
    // Setting an empty formula removes it, so the next SetText is kept as a plain value.
    EXPECT_TRUE(m.Formula(6, 1).isEmpty());
    m.SetText(6, 1, QStringLiteral("1"));
    // Supply 1 plus VAT 272.727272727273 minus no discount gives 273.727272727273.
    EXPECT_EQ(m.GetText(9, 1), QStringLiteral("273.727272727273"));
}

TEST(FormulaRecompute, DeletedRowTakesItsFormulaAlong)
{
    SpreadModel m;
    m.SetMaxCols(3);
    m.SetMaxRows(3);
    m.SetRefStyle(2);
    m.SetText(1, 3, QStringLiteral("4"));
    m.SetFormula(2, 3, QStringLiteral("R3C1*2"));
    // Deleting row 1 moves rows 2 and 3 up by one, yet the row count stays 3.
    m.DeleteRows(1, 1);
    // The formula moved to row 2 with its absolute reference to row 3, now empty.
    EXPECT_EQ(m.Formula(2, 2), QStringLiteral("R3C1*2"));
    // R3C1 is absolute, so the move does not rewrite it; it now reads the emptied row 3, which
    // counts 0.
    EXPECT_EQ(m.GetText(2, 2), QStringLiteral("0"));
    EXPECT_EQ(m.MaxRows(), 3);
}

} // namespace

namespace {

// A formula reader that recursed once per parenthesis, sign or operator: a
// long enough formula exhausted the stack.
TEST(FormulaDepth, NoFormulaCanNestOrChainBeyondTheLimit)
{
    using formula::Compile;
    using formula::RefStyle;
    // Compiles at host row 1, column 1 and evaluates with every reference worth 1. It returns the
    // value as text, or else c.Error().
    auto value = [](const QString &text) {
        const formula::Compiled c = Compile(text, RefStyle::R1C1, 1, 1);
        const std::optional<double> v = formula::Evaluate(c, [](int, int) { return std::optional<double>(1.0); });
        return c.IsValid() && v ? QString::number(*v) : c.Error();
    };
    const QString tooDeep = QStringLiteral("formula nested too deeply");
    // Parentheses, long operator chains and nested SUM calls all count toward the nesting limit,
    // and all are refused with this message.
    EXPECT_EQ(value(QString(100000, u'(') + u'1' + QString(100000, u')')), tooDeep);
    EXPECT_EQ(value(QStringLiteral("1") + QStringLiteral("+R1C2").repeated(100000)), tooDeep);
    EXPECT_EQ(value(QStringLiteral("SUM(").repeated(50000) + u'1' + QString(50000, u')')), tooDeep);
    // A run of signs is not refused: 100001 minus signs, an odd count, negate 2 once, giving -2.
    EXPECT_EQ(value(QString(100001, u'-') + u'2'), QStringLiteral("-2"));
    // Blanks between signs are allowed: minus, plus, minus leaves 3 positive.
    EXPECT_EQ(value(QStringLiteral("- + -3")), QStringLiteral("3"));
    // Formulas of an ordinary size are untouched.
    EXPECT_EQ(value(QString(150, u'(') + u'1' + QString(150, u')')), QStringLiteral("1"));
    // 150 references, each worth 1, sum to 150, within the limit.
    EXPECT_EQ(value(QStringLiteral("R1C2") + QStringLiteral("+R1C2").repeated(149)), QStringLiteral("150"));
}

// The fuzzer's find: a relative offset added to the host's row overflowed.
TEST(FormulaReferences, OffsetsBeyondTheCellNumbersAreNoReference)
{
    // The host is row 3, column 4; adding the largest int offset to row 3 cannot name a cell, so
    // compiling fails.
    const formula::Compiled far = formula::Compile(QStringLiteral("R[2147483647]C1"), formula::RefStyle::R1C1, 3, 4);
    EXPECT_FALSE(far.IsValid());
    // R[-2]C[1] from row 3, column 4 resolves to row 1, column 5, stored as the first range.
    const formula::Compiled near = formula::Compile(QStringLiteral("R[-2]C[1]"), formula::RefStyle::R1C1, 3, 4);
    ASSERT_TRUE(near.IsValid());
    EXPECT_EQ(near.Ranges().front().first.row, 1);
    EXPECT_EQ(near.Ranges().front().first.col, 5);
}

} // namespace
