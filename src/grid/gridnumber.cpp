#include "gridnumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Collects sign, digits, one point and an exponent from the front of text
// into a C string for strtod. Blanks are skipped everywhere, as the classic
// leading-number parse does; thousands separators are kept out.
std::string leadingNumber(QStringView text, bool allowSeparators, qsizetype *consumed)
{
    std::string out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
    };
    skipBlanks();
    // A sign may be followed by blanks, so "- 12" reads as -12.
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        out += char(text[i].unicode());
        ++i;
        skipBlanks();
    }
    bool digits = false, point = false;
    // A blank inside the number is skipped only when separators are off, so Val reads "1 2" as 12;
    // with separators on, a blank ends the number and NumericValue rejects "1 2". A second point
    // also ends it: "1.2.3" yields "1.2".
    while (i < n) {
        const QChar c = text[i];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            out += char(c.unicode());
            digits = true;
        } else if (c == u'.' && !point) {
            out += '.';
            point = true;
        } else if (c == u',' && allowSeparators && digits && !point) {
            // separators only between digits of the whole part
        } else if (c != u' ' || allowSeparators) {
            break;
        }
        ++i;
    }
    // The exponent is taken only when at least one digit follows the e and its sign; otherwise i
    // stays before the e, so "12e" collects "12", and NumericValue then sees an unconsumed "e" and
    // rejects the text.
    if (digits && i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exp = "e";
        if (j < n && (text[j] == u'-' || text[j] == u'+'))
            exp += char(text[j++].unicode());
        bool expDigits = false;
        while (j < n && text[j].unicode() >= '0' && text[j].unicode() <= '9') {
            exp += char(text[j++].unicode());
            expDigits = true;
        }
        if (expDigits) {
            out += exp;
            i = j;
        }
    }
    // A sign or point without digits ("-", ".") counts as no number, and callers test for the
    // empty string.
    if (!digits)
        out.clear();
    if (consumed)
        *consumed = i;
    return out;
}

// The value of what leadingNumber collected. from_chars rounds exactly as
// strtod does (both to the nearest double) at a fraction of the cost, which
// counts when a search fills tens of thousands of amount cells; a value out
// of a double's range goes to strtod for its infinity or zero.
double toDouble(const std::string &s)
{
    const char *first = s.data();
    const char *const last = first + s.size();
    // from_chars does not accept the leading plus that leadingNumber keeps, so it is stepped over;
    // strtod below still gets the whole string.
    if (first != last && *first == '+')
        ++first;
    double value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    // Anything from_chars cannot take whole, such as "1e999", which is out of range, goes to
    // strtod, which gives infinity for it.
    if (ec == std::errc() && end == last)
        return value;
    return std::strtod(s.c_str(), nullptr);
}

} // namespace

double Val(QStringView text)
{
    const std::string s = leadingNumber(text, false, nullptr);
    // Nothing collected, as for "abc", is 0.
    return s.empty() ? 0.0 : toDouble(s);
}

namespace {

// A plain decimal ("-1234.50", as the database sends amounts) read without
// collecting it first: leadingNumber would give the same characters.
std::optional<double> plainDecimal(QStringView t)
{
    // At most 40 characters are copied, and longer text goes the slow path; no terminator is
    // needed because from_chars takes an end pointer.
    char buffer[40];
    if (t.size() > qsizetype(sizeof buffer))
        return std::nullopt;
    qsizetype i = 0;
    // t is never empty here because NumericValue checks first. Only a minus sign is handled: "+5"
    // or "1,000" return nothing and fall back to leadingNumber.
    if (t[0] == u'-') {
        buffer[0] = '-';
        i = 1;
    }
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return std::nullopt;
        // Each character is stored at its index in t, so the buffer mirrors the view one to one.
        buffer[i] = char(c);
    }
    double value = 0;
    if (!digits || std::from_chars(buffer, buffer + t.size(), value).ec != std::errc())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> NumericValue(QStringView text)
{
    // Trimming first lets surrounding blanks through, and used is compared with the trimmed
    // length.
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (const std::optional<double> v = plainDecimal(t))
        return v;
    qsizetype used = 0;
    const std::string s = leadingNumber(t, true, &used);
    // The collected number must span the whole trimmed text. "12px" stops at the p, so used is 2
    // of 4 and the result is nothing, unlike Val.
    if (s.empty() || used != t.size())
        return std::nullopt;
    return toDouble(s);
}

bool IsNumeric(QStringView text)
{
    return NumericValue(text).has_value();
}

QString FormatValue(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0");
    // 15 significant digits, written without an exponent.
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::max(0, 14 - magnitude);
    QString s = QString::number(value, 'f', std::min(decimals, 340));
    // Zeros are trimmed only from a fraction, so "3000" keeps its zeros while "2.500" becomes
    // "2.5" and "3.000" becomes "3".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString FormatNumberCell(double value, int decimals, bool separators)
{
    if (!std::isfinite(value))
        return QString();
    QString s = QString::number(value, 'f', std::clamp(decimals, 0, 15));
    // The text is all zeros when its zeros plus the sign and any point make up its whole length:
    // "-0.00" has 3 zeros, plus 1, plus 1, which is 5, its length.
    if (s.startsWith(QLatin1Char('-')) && s.count(QLatin1Char('0')) + 1 + (s.contains(u'.') ? 1 : 0) == s.size())
        s.remove(0, 1); // "-0.00" reads as "0.00"
    if (!separators)
        return s;
    const bool negative = s.startsWith(QLatin1Char('-'));
    qsizetype intEnd = s.indexOf(QLatin1Char('.'));
    if (intEnd < 0)
        intEnd = s.size();
    const qsizetype intBegin = negative ? 1 : 0;
    // Commas go in every three digits counting left from the end of the whole part, and they stop
    // before the first digit or the sign. For "-1234567.50", intEnd is 8, so commas go in at 5 and
    // then at 2, giving "-1,234,567.50".
    for (qsizetype pos = intEnd - 3; pos > intBegin; pos -= 3)
        s.insert(pos, QLatin1Char(','));
    return s;
}

std::optional<QString> PlainNumberText(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype used = 0;
    // With separators on, leadingNumber drops the blanks after the sign and the commas: "-
    // 1,005e-3" gives "-1005e-3".
    const std::string s = t.isEmpty() ? std::string() : leadingNumber(t, true, &used);
    if (s.empty() || used != t.size())
        return std::nullopt;
    size_t i = 0;
    bool negative = false;
    if (s[i] == '-' || s[i] == '+')
        negative = s[i++] == '-';
    std::string digits;
    // point counts the digits before the decimal point; without a point it becomes the digit
    // count.
    long long point = -1;
    for (; i < s.size() && s[i] != 'e'; ++i) {
        if (s[i] == '.')
            point = (long long)digits.size();
        else
            digits += s[i];
    }
    if (point < 0)
        point = (long long)digits.size();
    if (i < s.size()) {
        // An exponent moves the point; one of hundreds of digits is already
        // far outside every cell's limits.
        const std::string exp = s.substr(i + 1);
        const size_t first = exp.find_first_not_of("+-0");
        // first skips the exponent's sign and leading zeros, so "e-0003" counts as one digit,
        // while "e1000" with four digits is refused before atoll.
        if (first != std::string::npos && exp.size() - first > 3)
            return std::nullopt;
        const long long e = std::atoll(exp.c_str());
        if (e > 400 || e < -400)
            return std::nullopt;
        point += e;
    }
    // Trace of "-1005e-3": the digits are "1005", point 4 moves to 1, whole is "1" and the
    // fraction "005", giving "-1.005". For "0.5e-2", point 1 moves to -1, one zero is prepended to
    // "05", and the result is "0.005".
    if (point < 0) {
        digits.insert(0, size_t(-point), '0');
        point = 0;
    } else if (point > (long long)digits.size()) {
        digits.append(size_t(point - (long long)digits.size()), '0');
    }
    std::string whole = digits.substr(0, size_t(point));
    const std::string fraction = digits.substr(size_t(point));
    // Leading zeros of the whole part are dropped, with a single "0" kept when nothing else is
    // left.
    const size_t nonZero = whole.find_first_not_of('0');
    whole = nonZero == std::string::npos ? "0" : whole.substr(nonZero);
    std::string out = negative ? "-" : "";
    out += whole;
    if (!fraction.empty())
        out += "." + fraction;
    return QString::fromLatin1(out);
}

QString FormatDecimalText(QStringView plain, bool separators)
{
    QStringView body = plain;
    bool negative = false;
    if (body.startsWith(u'-')) {
        negative = true;
        body = body.mid(1);
    }
    qsizetype point = body.indexOf(u'.');
    if (point < 0)
        point = body.size();
    QStringView whole = body.left(point);
    while (whole.size() > 1 && whole.front() == u'0')
        whole = whole.mid(1);
    const QStringView fraction = body.mid(point); // with its point
    // whole is empty for ".5", which is rendered as "0.5".
    QString out = whole.isEmpty() ? QStringLiteral("0") : whole.toString();
    if (separators) {
        for (qsizetype pos = out.size() - 3; pos > 0; pos -= 3)
            out.insert(pos, u',');
    }
    out += fraction;
    // The sign is decided after formatting, so text whose digits are all zero, like "-0.00", loses
    // its minus, while "-1234567.50" becomes "-1,234,567.50".
    const bool zero = std::all_of(out.begin(), out.end(), [](QChar c) { return c == u'0' || c == u'.' || c == u','; });
    if (negative && !zero)
        out.prepend(u'-');
    return out;
}
