/*
 * Turns formula text into a tree of Expression nodes with a recursive-descent Parser, then
 * evaluates that tree against cell values the caller supplies. Compile runs the parser for one
 * host cell, which resolves relative R1C1 references against that cell. As it goes, it collects
 * every referenced range into the Compiled object; on failure it keeps the first error message and
 * clears the ranges. Evaluate walks the tree with eval and asks the cell callback for each
 * reference. Any missing value, zero divisor or non-finite result leaves the whole formula without
 * a value.
 */
#include "formula.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace formula {

// One node of a compiled formula: Neg has one argument, the four arithmetic kinds have two, and
// Sum has any number, including none.
class Expression
{
public:
    enum Kind { Number, Ref, Neg, Add, Sub, Mul, Div, Sum };
    Kind kind = Number;
    double number = 0;
    RangeRef range; // Ref: a cell or, inside SUM only, a range
    std::vector<std::unique_ptr<Expression>> args;
    int depth = 1; // levels of the tree from here down
};

namespace {

// Parsing, evaluating and freeing a formula recurse once per level of its
// tree, and the text comes from cells and layout files: no formula may be
// deeper than this, however it nests (parentheses, SUM) or chains (1+1+...).
constexpr int kMaxDepth = 200;

using Cell = std::function<std::optional<double>(int, int)>;

// Reads the text by precedence: expr handles + and -, term handles * and /, unary handles leading
// signs, and primary handles numbers, parentheses, SUM and references. Each level loops, so chains
// associate to the left: "8-2-1" is (8-2)-1 = 5. m_i is the read position.
class Parser
{
public:
    Parser(const QString &text, RefStyle style, int row, int col)
        : m_s(text), m_style(style), m_row(row), m_col(col)
    {
        // Blanks and a single leading "=" are passed over here, so "= 1+2" and "1+2" compile
        // alike.
        skipBlanks();
        if (m_i < m_s.size() && m_s[m_i] == u'=')
            ++m_i;
    }

    std::unique_ptr<Expression> parse(std::vector<RangeRef> *ranges, QString *error)
    {
        m_ranges = ranges;
        auto e = expr();
        skipBlanks();
        // Only a successful tree can leave text unread. In "1+2)" the parse stops before ")", so
        // the message is "unexpected text at 4", counting from 1.
        if (e && m_i != m_s.size())
            fail(QStringLiteral("unexpected text at %1").arg(m_i + 1));
        // A recorded error always yields nullptr here, so the caller never gets a partial formula.
        if (!m_error.isEmpty()) {
            *error = m_error;
            return nullptr;
        }
        return e;
    }

private:
    void skipBlanks()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
    }
    bool accept(QChar c)
    {
        // Blanks are skipped before looking, so operators and parentheses may be surrounded by
        // spaces.
        skipBlanks();
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    std::unique_ptr<Expression> fail(const QString &why)
    {
        // Only the first failure is kept; later failures while the recursion unwinds cannot
        // overwrite it.
        if (m_error.isEmpty())
            m_error = why;
        return nullptr;
    }
    static std::unique_ptr<Expression> node(Expression::Kind k)
    {
        auto e = std::make_unique<Expression>();
        e->kind = k;
        return e;
    }
    // The node over its arguments, refused when the tree grows too deep.
    std::unique_ptr<Expression> over(std::unique_ptr<Expression> e)
    {
        // A node is one level above its deepest argument. For "1+2+3" the inner Add is 2 and the
        // outer one 3, so a chain of k operators reaches k+1 and the 200th operator is refused.
        for (const auto &a : e->args)
            e->depth = std::max(e->depth, a->depth + 1);
        if (e->depth > kMaxDepth)
            return fail(QStringLiteral("formula nested too deeply"));
        return e;
    }
    std::unique_ptr<Expression> binary(Expression::Kind k, std::unique_ptr<Expression> a, std::unique_ptr<Expression> b)
    {
        // A null operand means its parse already failed and recorded why; the null is passed up
        // unchanged.
        if (!a || !b)
            return nullptr;
        auto e = node(k);
        e->args.push_back(std::move(a));
        e->args.push_back(std::move(b));
        return over(std::move(e));
    }

    std::unique_ptr<Expression> expr()
    {
        auto left = term();
        while (left) {
            if (accept(u'+'))
                left = binary(Expression::Add, std::move(left), term());
            else if (accept(u'-'))
                left = binary(Expression::Sub, std::move(left), term());
            else
                break;
        }
        return left;
    }
    std::unique_ptr<Expression> term()
    {
        auto left = unary();
        while (left) {
            if (accept(u'*'))
                left = binary(Expression::Mul, std::move(left), unary());
            else if (accept(u'/'))
                left = binary(Expression::Div, std::move(left), unary());
            else
                break;
        }
        return left;
    }
    std::unique_ptr<Expression> unary()
    {
        // Signs in a row are read in a loop: "- - -1" is one negation.
        bool negative = false;
        for (;;) {
            // Each "-" flips the sign and each "+" is dropped, so "--1" and "+-+-1" need no Neg
            // node at all.
            if (accept(u'-'))
                negative = !negative;
            else if (!accept(u'+'))
                break;
        }
        auto inner = primary();
        if (!inner || !negative)
            return inner;
        auto e = node(Expression::Neg);
        e->args.push_back(std::move(inner));
        return over(std::move(e));
    }
    std::unique_ptr<Expression> primary()
    {
        // Parentheses and SUM recurse without always adding a node, so primary counts its own
        // nesting too: each "(" costs one level here although it makes no node.
        if (++m_depth > kMaxDepth)
            return fail(QStringLiteral("formula nested too deeply"));
        // Leave lowers the count again on every return path of this call.
        struct Leave { int &d; ~Leave() { --d; } } leave{m_depth};
        skipBlanks();
        if (m_i >= m_s.size())
            return fail(QStringLiteral("formula ends too early"));
        const QChar c = m_s[m_i];
        if (c == u'(') {
            ++m_i;
            auto e = expr();
            if (e && !accept(u')'))
                return fail(QStringLiteral("missing )"));
            return e;
        }
        // A leading digit or dot starts a number, so ".5" is read as 0.5.
        if (c.isDigit() || c == u'.')
            return number();
        // SUM( is checked before references, in any letter case.
        if (m_s.mid(m_i, 4).compare(QLatin1String("SUM("), Qt::CaseInsensitive) == 0) {
            m_i += 4;
            return sum();
        }
        RangeRef r;
        // Outside SUM a reference is always one cell, with first equal to last, and it is still
        // recorded in the range list.
        if (!reference(&r.first))
            return fail(QStringLiteral("unknown text at %1").arg(m_i + 1));
        r.last = r.first;
        auto e = node(Expression::Ref);
        e->range = r;
        m_ranges->push_back(r);
        return e;
    }
    std::unique_ptr<Expression> number()
    {
        const qsizetype start = m_i;
        while (m_i < m_s.size() && (m_s[m_i].isDigit() || m_s[m_i] == u'.'))
            ++m_i;
        // An exponent is taken only when a digit follows the e and its optional sign. In "2e" only
        // the 2 is a number, and the "e" is left over as unexpected text.
        if (m_i < m_s.size() && (m_s[m_i] == u'e' || m_s[m_i] == u'E')) {
            qsizetype j = m_i + 1;
            if (j < m_s.size() && (m_s[j] == u'+' || m_s[j] == u'-'))
                ++j;
            if (j < m_s.size() && m_s[j].isDigit()) {
                m_i = j;
                while (m_i < m_s.size() && m_s[m_i].isDigit())
                    ++m_i;
            }
        }
        bool ok = false;
        const double v = m_s.mid(start, m_i - start).toDouble(&ok);
        if (!ok)
            return fail(QStringLiteral("bad number at %1").arg(start + 1));
        auto e = node(Expression::Number);
        e->number = v;
        return e;
    }
    std::unique_ptr<Expression> sum()
    {
        auto e = node(Expression::Sum);
        // An empty "SUM()" is a valid node with no arguments, which evaluates to 0.
        if (accept(u')'))
            return e;
        do {
            // A range "ref:ref" is only meaningful inside SUM.
            const qsizetype save = m_i;
            skipBlanks();
            RangeRef r;
            // Each argument is first tried as "ref:ref". If it is not one, the position goes back
            // and the argument is read as an ordinary expression, which may itself be a single
            // reference.
            if (reference(&r.first) && accept(u':')) {
                skipBlanks();
                if (!reference(&r.last))
                    return fail(QStringLiteral("bad range end at %1").arg(m_i + 1));
                // Rows and columns are ordered separately, so "C5:A1" and "A5:C1" both become rows
                // 1..5, columns 1..3.
                if (r.first.row > r.last.row)
                    std::swap(r.first.row, r.last.row);
                if (r.first.col > r.last.col)
                    std::swap(r.first.col, r.last.col);
                auto ref = node(Expression::Ref);
                ref->range = r;
                m_ranges->push_back(r);
                e->args.push_back(std::move(ref));
                continue;
            }
            m_i = save;
            auto arg = expr();
            if (!arg)
                return nullptr;
            e->args.push_back(std::move(arg));
        } while (accept(u','));
        if (!accept(u')'))
            return fail(QStringLiteral("missing ) after SUM"));
        // The Sum node's depth is checked after all its arguments, each of which was already
        // limited on its own.
        return over(std::move(e));
    }

    // One part of an R1C1 reference after its letter: digits (absolute),
    // [n] (relative) or nothing (the host's own row or column).
    bool r1c1Part(int host, int *out)
    {
        // With host row 5, "R[-1]" gives 4, "R2" gives 2 and a bare "R" gives 5. The offset is
        // added in 64 bits, so a huge offset is refused instead of wrapping.
        if (m_i < m_s.size() && m_s[m_i] == u'[') {
            const qsizetype close = m_s.indexOf(u']', m_i);
            if (close < 0)
                return false;
            bool ok = false;
            // An offset that leaves the range of cell numbers is no reference.
            const int delta = m_s.mid(m_i + 1, close - m_i - 1).trimmed().toInt(&ok);
            const qint64 target = qint64(host) + delta;
            if (!ok || target < INT_MIN || target > INT_MAX)
                return false;
            *out = int(target);
            m_i = close + 1;
            return true;
        }
        const qsizetype start = m_i;
        while (m_i < m_s.size() && m_s[m_i].isDigit())
            ++m_i;
        if (m_i == start) {
            *out = host;
            return true;
        }
        bool ok = false;
        *out = m_s.mid(start, m_i - start).toInt(&ok);
        return ok;
    }

    bool reference(CellRef *ref)
    {
        // A failed attempt puts the position back, so the caller may try another reading of the
        // same text.
        const qsizetype save = m_i;
        bool ok = m_style == RefStyle::R1C1 ? r1c1(ref) : a1(ref);
        if (!ok)
            m_i = save;
        return ok;
    }
    bool r1c1(CellRef *ref)
    {
        if (m_i >= m_s.size() || m_s[m_i].toUpper() != u'R')
            return false;
        ++m_i;
        if (!r1c1Part(m_row, &ref->row))
            return false;
        if (m_i >= m_s.size() || m_s[m_i].toUpper() != u'C')
            return false;
        ++m_i;
        if (!r1c1Part(m_col, &ref->col))
            return false;
        // "R1C1X" is not a reference followed by X.
        return m_i >= m_s.size() || !m_s[m_i].isLetterOrNumber();
    }
    bool a1(CellRef *ref)
    {
        // A "$" before the letters or before the digits is read and ignored, so "$D$3", "D$3" and
        // "D3" are the same cell.
        if (m_i < m_s.size() && m_s[m_i] == u'$')
            ++m_i;
        int col = 0;
        qsizetype letters = 0;
        // Letters count in base 26 with A as 1, at most three of them: "AB" is 1*26+2 = 28. A
        // fourth letter is left unread, where a digit is required, so the text is refused.
        while (m_i < m_s.size() && m_s[m_i].toUpper() >= u'A' && m_s[m_i].toUpper() <= u'Z' && letters < 3) {
            col = col * 26 + (m_s[m_i].toUpper().unicode() - 'A' + 1);
            ++m_i;
            ++letters;
        }
        if (!letters)
            return false;
        if (m_i < m_s.size() && m_s[m_i] == u'$')
            ++m_i;
        const qsizetype start = m_i;
        while (m_i < m_s.size() && m_s[m_i].isDigit())
            ++m_i;
        if (m_i == start)
            return false;
        ref->col = col;
        ref->row = m_s.mid(start, m_i - start).toInt();
        // Letters or digits right after the row, as in "D3X", make it no reference.
        return m_i >= m_s.size() || !m_s[m_i].isLetterOrNumber();
    }

    const QString m_s;
    const RefStyle m_style;
    const int m_row, m_col;
    qsizetype m_i = 0;
    int m_depth = 0;
    QString m_error;
    std::vector<RangeRef> *m_ranges = nullptr;
};

// Walks the tree depth-first, asking cell for each referenced cell; any nullopt from below is
// passed straight up.
std::optional<double> eval(const Expression &e, const Cell &cell)
{
    switch (e.kind) {
    case Expression::Number:
        return e.number;
    case Expression::Ref: {
        // A one-cell reference returns the callback's answer as it is. A range adds its cells row
        // by row and stops with no value as soon as one cell has none.
        if (e.range.first.row == e.range.last.row && e.range.first.col == e.range.last.col)
            return cell(e.range.first.row, e.range.first.col);
        double total = 0;
        for (int r = e.range.first.row; r <= e.range.last.row; ++r)
            for (int c = e.range.first.col; c <= e.range.last.col; ++c) {
                const auto v = cell(r, c);
                if (!v)
                    return std::nullopt;
                total += *v;
            }
        return total;
    }
    case Expression::Neg: {
        const auto v = eval(*e.args[0], cell);
        return v ? std::optional<double>(-*v) : std::nullopt;
    }
    case Expression::Sum: {
        double total = 0;
        for (const auto &a : e.args) {
            const auto v = eval(*a, cell);
            if (!v)
                return std::nullopt;
            total += *v;
        }
        return total;
    }
    default:
        break;
    }
    // The remaining kinds are binary. The left side is evaluated first, and a missing value stops
    // before the right side is read.
    const auto a = eval(*e.args[0], cell);
    if (!a)
        return std::nullopt;
    const auto b = eval(*e.args[1], cell);
    if (!b)
        return std::nullopt;
    double r = 0;
    switch (e.kind) {
    case Expression::Add: r = *a + *b; break;
    case Expression::Sub: r = *a - *b; break;
    case Expression::Mul: r = *a * *b; break;
    case Expression::Div:
        // Dividing by exactly zero gives no value instead of an infinity.
        if (*b == 0)
            return std::nullopt;
        r = *a / *b;
        break;
    default: return std::nullopt;
    }
    // Overflow gives no value too: 1e308*10 is infinite.
    if (!std::isfinite(r))
        return std::nullopt;
    return r;
}

} // namespace

Compiled::Compiled() = default;
Compiled::~Compiled() = default;
Compiled::Compiled(Compiled &&) noexcept = default;
Compiled &Compiled::operator=(Compiled &&) noexcept = default;

Compiled Compile(const QString &text, RefStyle style, int hostRow, int hostCol)
{
    Compiled c;
    Parser p(text, style, hostRow, hostCol);
    c.m_root = p.parse(&c.m_ranges, &c.m_error);
    // An invalid formula reports no ranges, even if some references were read before the error.
    if (!c.m_root)
        c.m_ranges.clear();
    return c;
}

std::optional<double> Evaluate(const Compiled &formula, const Cell &cell)
{
    // A formula that did not compile has no value.
    if (!formula.m_root)
        return std::nullopt;
    return eval(*formula.m_root, cell);
}

} // namespace formula
