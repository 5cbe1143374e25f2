#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The cell formulas the windows write: numbers, cell references, + - * /,
// unary minus, parentheses and SUM over references and ranges.
//
// References in R1C1 style (reference style 2): "R3C4" absolute,
// "R[-1]C[2]" relative to the formula's own cell, "RC4" its own row.
// In A1 style (reference style 1): "D3", "$D$3". Letter case is ignored.
//
// What evaluation gives:
// - an empty cell counts 0;
// - a cell whose text is not a number (see IsNumeric) counts 0;
// - a division by zero, a reference outside the sheet, a circular chain or a
//   reference to a cell whose own formula failed gives no value: the cell
//   shows an empty text, and every formula reading it has no value either.
namespace formula {

struct CellRef
{
    int row = 0;
    int col = 0;
};

struct RangeRef
{
    CellRef first;
    CellRef last; // inclusive, normalised so that first <= last
};

enum class RefStyle { A1 = 1, R1C1 = 2 };

class Expression;

// A formula compiled for one host cell.
class Compiled
{
public:
    Compiled();
    ~Compiled();
    Compiled(Compiled &&) noexcept;
    Compiled &operator=(Compiled &&) noexcept;

    bool IsValid() const { return m_root != nullptr; }
    const QString &Error() const { return m_error; }
    // Every cell range the formula reads (a single reference is a 1x1 range).
    const std::vector<RangeRef> &Ranges() const { return m_ranges; }

private:
    friend Compiled Compile(const QString &, RefStyle, int, int);
    friend std::optional<double> Evaluate(const Compiled &, const std::function<std::optional<double>(int, int)> &);
    std::unique_ptr<Expression> m_root;
    std::vector<RangeRef> m_ranges;
    QString m_error;
};

// Parses text (a leading "=" is allowed) for the cell at hostRow, hostCol.
Compiled Compile(const QString &text, RefStyle style, int hostRow, int hostCol);

// Evaluates with cell(row, col) giving a referenced cell's number (nullopt:
// the cell has no value, see above). Nullopt when the formula has no value.
std::optional<double> Evaluate(const Compiled &formula,
                               const std::function<std::optional<double>(int row, int col)> &cell);

} // namespace formula
