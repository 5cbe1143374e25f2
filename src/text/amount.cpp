/*
 * Parses, formats and multiplies Amount values held as cents. split reads a text's sign and digit
 * groups, centsOf turns them into rounded, range-checked cents, and Parse and ParseLeading chain
 * the two. render writes cents back in the three text forms, and divRound rounds the 128-bit
 * products of Times and TimesOver once. RoundDecimalText reuses split but rounds on the digit
 * string itself, so any number of decimals works.
 */
#include "amount.h"


namespace {

using Wide = __int128;

// 9,999,999,999,999,999.99: the largest amount the DECIMAL(18,2) columns
// hold. It fits 64 bits, and a product of two such amounts fits 128.
constexpr std::int64_t kMaxCents = Amount::kMaxCents;

// Divides n by d, rounding half away from zero.
Wide divRound(Wide n, Wide d)
{
    // Example: 1 cent x 1450 cents is 1450, and dividing by 100 gives 14 with remainder 50. Since
    // 2 x 50 >= 100, the result rounds up to 15, so 0.01 x 14.50 is 0.15. Because the magnitudes
    // are rounded, -1450 gives -15.
    const bool negative = (n < 0) != (d < 0);
    const Wide an = n < 0 ? -n : n;
    const Wide ad = d < 0 ? -d : d;
    // 2 * remainder >= divisor is "half or more", exact for odd divisors too.
    Wide q = an / ad;
    if (2 * (an % ad) >= ad)
        ++q;
    return negative ? -q : q;
}

struct Digits
{
    bool negative = false;
    QString whole;
    QString fraction;
};

// Splits a decimal text into sign, whole digits and fraction digits. With
// leading set, reading stops at the first foreign character; otherwise the
// whole text must be the number.
std::optional<Digits> split(QStringView text, bool leading)
{
    Digits d;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (i < n && blank(text[i]))
        ++i;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        d.negative = text[i] == u'-';
        ++i;
        // Only the leading form allows blanks between the sign and the digits.
        if (leading)
            while (i < n && blank(text[i]))
                ++i;
    }
    bool point = false;
    bool lastWasSeparator = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            (point ? d.fraction : d.whole) += c;
            lastWasSeparator = false;
        } else if (c == u',' && !point && !d.whole.isEmpty() && !lastWasSeparator) {
            lastWasSeparator = true;
        } else if (c == u'.' && !point) {
            point = true;
            lastWasSeparator = false;
        } else {
            break;
        }
    }
    // A trailing comma, as in "1,", makes the strict form fail; the leading form reads it as 1.
    if (lastWasSeparator && !leading)
        return std::nullopt;
    if (!leading) {
        while (i < n && blank(text[i]))
            ++i;
        if (i != n || (d.whole.isEmpty() && d.fraction.isEmpty()))
            return std::nullopt;
    }
    return d;
}

std::optional<std::int64_t> centsOf(const Digits &d)
{
    QString whole = d.whole;
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // Leading zeros are dropped first, so sixteen whole digits is the limit. With the two decimals
    // that is at most eighteen digits of cents, and the kMaxCents check below refuses any overflow
    // that rounding causes.
    if (whole.size() > 16)
        return std::nullopt;
    Wide cents = 0;
    for (QChar c : whole)
        cents = cents * 10 + (c.unicode() - '0');
    const QString f = d.fraction;
    // Example: "12345.678" gives 1234500 + 60 + 7 = 1234567, and the third decimal, 8, rounds it
    // to 1234568. Digits after the third decimal are ignored.
    cents = cents * 100 + (f.size() > 0 ? f[0].unicode() - '0' : 0) * 10 + (f.size() > 1 ? f[1].unicode() - '0' : 0);
    if (f.size() > 2 && f[2] >= u'5')
        ++cents; // half away from zero: the sign is applied afterwards
    if (cents > kMaxCents)
        return std::nullopt;
    return std::int64_t(d.negative ? -cents : cents);
}

QString render(std::int64_t cents, bool separators, bool trimZeros)
{
    const bool negative = cents < 0;
    // Negated in two steps so that INT64_MIN does not overflow.
    const std::uint64_t a = negative ? std::uint64_t(-(cents + 1)) + 1 : std::uint64_t(cents);
    QString whole = QString::number(a / 100);
    if (separators) {
        for (qsizetype pos = whole.size() - 3; pos > 0; pos -= 3)
            whole.insert(pos, u',');
    }
    // Example: -123450 cents gives whole "1234", with separators "1,234", and fraction "50". The
    // three forms are "-1234.50", "-1,234.50" and, trimmed, "-1234.5"; 300000 cents trims to
    // "3000".
    QString fraction = QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    if (trimZeros) {
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
    }
    QString out = negative && a != 0 ? QStringLiteral("-") : QString();
    out += whole;
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    return out;
}

} // namespace

std::optional<Amount> Amount::Parse(QStringView text)
{
    const auto d = split(text, false);
    if (!d)
        return std::nullopt;
    const auto cents = centsOf(*d);
    if (!cents)
        return std::nullopt;
    return Amount(*cents);
}

std::optional<Amount> Amount::ParseLeading(QStringView text)
{
    const auto d = split(text, true);
    // In leading mode split always returns digits, possibly none, and none counts as zero.
    if (!d || (d->whole.isEmpty() && d->fraction.isEmpty()))
        return Amount();
    const auto cents = centsOf(*d);
    if (!cents)
        return std::nullopt;
    return Amount(*cents);
}

QString Amount::SqlText() const
{
    return render(m_cents, false, false);
}

QString Amount::DisplayText() const
{
    return render(m_cents, true, false);
}

QString Amount::PlainText() const
{
    return render(m_cents, false, true);
}

Amount Amount::Times(Amount other) const
{
    return Amount(saturate(divRound(Wide(m_cents) * other.m_cents, 100)));
}

Amount Amount::TimesOver(Amount other, int divisor) const
{
    return Amount(saturate(divRound(Wide(m_cents) * other.m_cents, Wide(100) * divisor)));
}

std::optional<QString> RoundDecimalText(QStringView text, int decimals)
{
    auto d = split(text, false);
    if (!d)
        return std::nullopt;
    decimals = qMax(0, decimals);
    QString digits = (d->whole.isEmpty() ? QStringLiteral("0") : d->whole);
    QString fraction = d->fraction;
    // Only the first dropped digit decides: with two decimals "0.125" rounds up to "0.13" and
    // "0.1249" stays "0.12".
    const bool up = fraction.size() > decimals && fraction[decimals] >= u'5';
    fraction = fraction.left(decimals).leftJustified(decimals, u'0');
    QString all = digits + fraction;
    // The carry runs over the joined digits. "9.995" to two decimals joins to "999"; every nine
    // turns to zero and a 1 is prepended, giving "1000", which reads as "10.00".
    if (up) {
        qsizetype i = all.size() - 1;
        for (; i >= 0; --i) {
            if (all[i] == u'9') {
                all[i] = u'0';
            } else {
                all[i] = QChar(all[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            all.prepend(u'1');
    }
    QString whole = all.left(all.size() - decimals);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    QString out = whole;
    if (decimals > 0)
        out += u'.' + all.right(decimals);
    // A result made only of zeros drops the sign, so "-0.001" gives "0.00".
    bool zero = true;
    for (QChar c : out)
        if (c != u'0' && c != u'.')
            zero = false;
    if (d->negative && !zero)
        out.prepend(u'-');
    return out;
}
