#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// A sum of money or a quantity, held as whole hundredths in a 64-bit integer.
// Every amount that enters or leaves the program goes through this type:
// typed text, grid cells, statement values, database values and display.
//
// Where rounding happens, and why:
//  - Parsing rounds to two decimals, half away from zero ("12345.678" is
//    12345.68), because a number cell holds and shows two decimals and the
//    value stored must be the value shown.
//  - A product of two amounts is exact in ten-thousandths; it is rounded to
//    hundredths once, half away from zero (0.01 x 14.50 = 0.145 gives 0.15).
//  - A ratio (VAT as gross / 10 or gross / 11) is rounded once from the exact
//    product, never from an already rounded value.
// Nothing else rounds: sums and differences of amounts are exact, so a
// line's total is exactly supply + VAT - discount and an estimate's sums are
// exactly the sums of its stored lines. Doubles are never used for money.
class Amount
{
public:
    constexpr Amount() = default;
    static constexpr Amount FromCents(std::int64_t cents) { return Amount(cents); }
    static constexpr Amount FromUnits(std::int64_t units) { return Amount(units * 100); }

    // The range: up to 9,999,999,999,999,999.99 either way, all that the
    // database's DECIMAL(18,2) columns hold.
    static constexpr std::int64_t kMaxCents = 999'999'999'999'999'999;

    // The whole text as one number: blanks around it, a sign, digits with
    // optional thousands separators ("1,000"), an optional fraction. Rounded
    // to hundredths. Nothing when the text is not such a number or too large.
    static std::optional<Amount> Parse(QStringView text);
    // The leading number of a text, as a database value or an old typed value
    // is read: blanks skipped, separators inside the whole part accepted,
    // reading stops at the first character that is not part of the number;
    // "" and text without digits read as 0. Nothing when the number is beyond
    // the range: such a value is an error to report, never a zero.
    static std::optional<Amount> ParseLeading(QStringView text);

    std::int64_t Cents() const { return m_cents; }
    bool IsZero() const { return m_cents == 0; }

    // Plain decimal text for SQL and files: "-1234.5" is "-1234.50"; always two
    // decimals, no separators.
    QString SqlText() const;
    // Display text with thousands separators and two decimals ("1,234.50").
    QString DisplayText() const;
    // Plain text without trailing zero decimals ("2727.27", "3000", "0.5").
    QString PlainText() const;
    // For code that must hand a number to a non-money API (charts, layouts).
    double ToDouble() const { return double(m_cents) / 100.0; }

    // this x other, rounded once to hundredths (half away from zero).
    Amount Times(Amount other) const;
    // this x other / divisor, from the exact product, rounded once.
    Amount TimesOver(Amount other, int divisor) const;

    // Sums saturate at the 64-bit limits instead of wrapping, so that an
    // amount too large for any column stays too large and is refused.
    friend constexpr Amount operator+(Amount a, Amount b) { return Amount(saturate(Wide(a.m_cents) + b.m_cents)); }
    friend constexpr Amount operator-(Amount a, Amount b) { return Amount(saturate(Wide(a.m_cents) - b.m_cents)); }
    Amount &operator+=(Amount b) { return *this = *this + b; }
    friend constexpr bool operator==(Amount a, Amount b) { return a.m_cents == b.m_cents; }
    friend constexpr auto operator<=>(Amount a, Amount b) { return a.m_cents <=> b.m_cents; }

private:
    using Wide = __int128;
    static constexpr std::int64_t saturate(Wide v)
    {
        constexpr Wide hi = INT64_MAX, lo = INT64_MIN;
        return std::int64_t(v > hi ? hi : v < lo ? lo : v);
    }
    constexpr explicit Amount(std::int64_t cents) : m_cents(cents) {}
    std::int64_t m_cents = 0;
};

// Rounds a decimal number text to a number of decimals, half away from
// zero, working on the digits (no binary floating point). Separators in the
// whole part are dropped. Nothing when the text is not a plain number.
std::optional<QString> RoundDecimalText(QStringView text, int decimals);
