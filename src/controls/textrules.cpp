/*
 * Holds the text rules behind the input control. A shared number parser feeds the validity test,
 * the formatter and the live typing format. Key filtering, the byte cut and the telephone, time
 * and ten-digit formats stand alone. None of these functions keeps state of its own, so they can
 * be called in any order. FormatNumberText is the core that LiveNumberFormat and NumberTextValue
 * reuse, with and without separators.
 */
#include "textrules.h"

#include "text/cp949.h"

#include <QTime>
#include <algorithm>
#include <optional>

namespace {

struct ParsedNumber
{
    bool negative = false;
    QString whole;    // digits only, may be empty
    QString fraction; // digits only
};

// Takes one sign, at the front or else at the back (a trailing sign is looked at only when there
// is no leading one, so "-5-" fails). Commas are skipped only before the point, wherever they
// stand. E.g. " 1,2,34.5- " gives negative, whole "1234" and fraction "5"; "1.2.3" and "12a" give
// nothing.
std::optional<ParsedNumber> parseNumber(QStringView text)
{
    QStringView t = text.trimmed();
    ParsedNumber n;
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
        n.negative = t.front() == u'-';
        t = t.mid(1).trimmed();
    } else if (!t.isEmpty() && (t.back() == u'-' || t.back() == u'+')) {
        n.negative = t.back() == u'-';
        t.chop(1);
        t = t.trimmed();
    }
    bool dot = false;
    int digits = 0;
    for (QChar c : t) {
        // Non-ASCII digits such as full-width ones are refused, since isDigit alone would let them
        // in.
        if (c.isDigit() && c.unicode() < 128) {
            (dot ? n.fraction : n.whole) += c;
            ++digits;
        } else if (c == u',' && !dot) {
            continue;
        } else if (c == u'.' && !dot) {
            dot = true;
        } else {
            return std::nullopt;
        }
    }
    // A sign or point with no digit, like "-" or ".", is not a number.
    if (digits == 0)
        return std::nullopt;
    return n;
}

// Adds one to a string of decimal digits.
QString incremented(QString digits)
{
    // Carries from the right: "199" -> "200". An all-nines string grows, "99" -> "100", and an
    // empty string gives "1".
    int i = int(digits.size()) - 1;
    for (; i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
    }
    if (i < 0)
        digits.prepend(u'1');
    return digits;
}

// A comma goes before each digit that has a multiple of three digits after it. For "1234567" (n =
// 7) that is before index 1 and 4, giving "1,234,567".
QString grouped(const QString &whole)
{
    QString out;
    const int n = int(whole.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += whole[i];
    }
    return out;
}

} // namespace

bool IsNumericText(QStringView text)
{
    return parseNumber(text).has_value();
}

double LeadingValue(QStringView text)
{
    QString number;
    bool dot = false;
    bool started = false;
    for (QChar c : text) {
        if (c.isSpace())
            continue;
        if (!started && (c == u'-' || c == u'+')) {
            number += c;
            started = true;
        } else if (c.isDigit() && c.unicode() < 128) {
            number += c;
            started = true;
        } else if (c == u'.' && !dot) {
            number += c;
            dot = started = true;
        } else {
            break;
        }
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok ? v : 0.0;
}

// Rounding looks only at the first dropped digit. When it is 5 or more, one is added to the whole
// part and the kept decimals as one digit string, which is then split again decPlace digits from
// the right. E.g. "1.995" with decPlace 2 turns "199" into "200", giving "2.00"; "9.5" with
// decPlace 0 gives "10".
QString FormatNumberText(const QString &text, bool separators, int decPlace)
{
    const std::optional<ParsedNumber> parsed = parseNumber(text);
    if (!parsed)
        return text;
    // A negative decPlace is treated as 0.
    decPlace = std::max(0, decPlace);
    QString whole = parsed->whole;
    QString fraction = parsed->fraction;
    if (fraction.size() > decPlace) {
        const bool roundUp = fraction[decPlace] >= u'5';
        fraction.truncate(decPlace);
        if (roundUp) {
            const QString bumped = incremented(whole + fraction);
            whole = bumped.left(bumped.size() - decPlace);
            fraction = bumped.right(decPlace);
        }
    }
    while (fraction.size() < decPlace)
        fraction += u'0';
    // Leading zeros go after rounding, so "007.5" with 0 decimals gives "8". An empty whole part,
    // as in ".5", becomes "0".
    while (whole.size() > 1 && whole.front() == u'0')
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString out = separators ? grouped(whole) : whole;
    if (decPlace > 0)
        out += u'.' + fraction;
    return parsed->negative ? u'-' + out : out;
}

// Decimals typed past decPlace are cut from the end of the text, not rounded: typing a third
// decimal into "1.25" with decPlace 2 leaves "1.25". A lone "-" stays as typed so that a negative
// number can be begun.
LiveEdit LiveNumberFormat(const QString &text, int caret, int decPlace)
{
    const int dot = int(text.indexOf(u'.'));
    int excess = 0;
    if (dot >= 0 && decPlace > 0) {
        int digits = 0;
        for (int i = dot + 1; i < text.size(); ++i)
            if (text[i].isDigit())
                ++digits;
        excess = std::max(0, digits - decPlace);
    }
    QString result;
    if (excess == 0) {
        if (text == u"-")
            result = text;
        else if (text == u"-0")
            result = u'-' + FormatNumberText(QStringLiteral("0"), true, decPlace);
        else
            result = FormatNumberText(text, true, decPlace);
    } else {
        result = FormatNumberText(text.left(text.size() - excess), true, decPlace);
    }
    // Every '-' is removed and a single one put in front. For a text FormatNumberText left
    // unchanged, e.g. "1-2", this gives "-12".
    if (result.contains(u'-')) {
        result.remove(u'-');
        result.prepend(u'-');
    }
    if (result == text)
        return {text, caret};

    // The caret moves one right when the text grew: "1234" with caret 4 and decPlace 0 becomes
    // "1,234" with caret 5. It moves one left when the text shrank without cut decimals. When
    // decimals were cut, or the text grew with no point while decPlace > 0, it stays, clamped to
    // the new length.
    int newCaret = caret;
    if (result.size() > text.size()) {
        if (dot >= 0 || decPlace <= 0)
            newCaret = caret + 1;
    } else if (result.size() < text.size() && excess == 0) {
        newCaret = std::max(0, caret - 1);
    }
    return {result, std::clamp(newCaret, 0, int(result.size()))};
}

// Same rounding and padding as the display, without commas: "1,234.5" with decPlace 2 gives
// "1234.50".
QString NumberTextValue(const QString &shown, int decPlace)
{
    return FormatNumberText(shown, false, decPlace);
}

int FilterKeyAscii(int keyAscii, int acceptType, int convertCase, int decPlace, QChar charBeforeCaret, bool *beep)
{
    *beep = false;
    if (keyAscii == 8) {
        // With decimals in number mode, Backspace right after the point is refused without a beep,
        // which keeps the point in place.
        if (acceptType == AcceptNumber && decPlace > 0 && charBeforeCaret == u'.')
            return 0;
        return 8;
    }
    if (keyAscii == 13)
        return 13;
    // '-' passes in number mode ahead of the digit check; the other numeric modes refuse it.
    if (keyAscii == '-' && acceptType == AcceptNumber)
        return keyAscii;

    const bool letter = (keyAscii >= 'A' && keyAscii <= 'Z') || (keyAscii >= 'a' && keyAscii <= 'z');
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    switch (acceptType) {
    case AcceptAlpha:
        // Letters mode takes only ASCII letters; every other code, control codes included, is
        // refused with a beep.
        if (!letter) {
            *beep = true;
            return 0;
        }
        break;
    case AcceptNumber:
    case AcceptTel:
    case AcceptTime:
    case AcceptTenDigits:
        // Codes 3 and 22 are what VbKeyAscii gives for Ctrl+C and Ctrl+V, so copy and paste still
        // work here. These modes return before any case conversion.
        if (digit || keyAscii == 3 || keyAscii == 22)
            return keyAscii;
        *beep = true;
        return 0;
    default:
        break;
    }
    // Case conversion applies only to codes that fit one UTF-16 unit: ConvertCase 1 upper, 2
    // lower, any other value unchanged.
    if (convertCase == 1 && keyAscii < 0x10000)
        return QChar(char16_t(keyAscii)).toUpper().unicode();
    if (convertCase == 2 && keyAscii < 0x10000)
        return QChar(char16_t(keyAscii)).toLower().unicode();
    return keyAscii;
}

bool CutToByteLimit(QString &text, int maxLength)
{
    // A maxLength of 0 or less means no limit. The count and the cut use CP949 bytes, where a
    // Hangul character takes 2.
    if (maxLength <= 0 || text.isEmpty() || ByteLen(text) <= maxLength)
        return false;
    text = LeftBytes(text, maxLength, true);
    return true;
}

QString LengthExceededMessage(int byteLength, int maxLength)
{
    return QStringLiteral("최대 입력 길이를 초과하였습니다. 입력된 자료는 길이에 맞게 자동으로 짤립니다.\n\n"
                          "현재 입력된 길이는 %1 이며, 최대입력 길이는 %2 입니다.\n"
                          "(한글은 한 글자당 길이가 2입니다.)")
        .arg(byteLength)
        .arg(maxLength);
}

namespace {

QString asciiDigits(QStringView text)
{
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

bool allAsciiDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString FormatTelNo(const QString &text, bool *error)
{
    if (error)
        *error = false;
    // A text under six characters comes back as it stands, non-digits included.
    if (text.size() < 6)
        return text;
    // Only the ASCII digits count: blanks, signs, commas, points and line
    // breaks (a number pasted from a spreadsheet) are dropped like any other
    // character, never kept because the text as a whole reads as a number.
    const QString digits = asciiDigits(text);
    if (digits.size() < 5)
        return digits;

    // "02" gives an area code of 2, "0505" and "0303" give 4, and any other leading 0 gives 3 when
    // there are more than 8 digits. Without an area code only the last four digits are split off:
    // "12345678" -> "1234-5678".
    int area = 0;
    if (digits.startsWith(u"02"))
        area = 2;
    else if (digits.startsWith(u"0505") || digits.startsWith(u"0303"))
        area = 4;
    else if (digits.startsWith(u'0') && digits.size() > 8)
        area = 3;
    if (area == 0)
        return digits.left(digits.size() - 4) + u'-' + digits.right(4);
    // The middle part is what lies between the area code and the last four: "0311234567" gives
    // "031-123-4567". "050512" leaves -2 for the middle and is an error.
    const qsizetype middle = digits.size() - area - 4;
    if (middle < 0) {
        if (error)
            *error = true;
        return digits;
    }
    return digits.left(area) + u'-' + digits.mid(area, middle) + u'-' + digits.right(4);
}

std::optional<QString> TelNoPaste(const QString &clipboard)
{
    // Short texts come back as pasted, so "abc" or an empty clipboard is refused. "02-1234-5678"
    // inserts "0212345678".
    QString digits = FormatTelNo(clipboard);
    digits.remove(u'-');
    if (!allAsciiDigits(digits))
        return std::nullopt;
    return digits;
}

QString FormatTimeText(const QString &sTime, bool *invalid)
{
    *invalid = false;
    QString result;
    // One or two characters read as an hour ("9" -> "09:00") and four are split in the middle
    // ("1425" -> "14:25"). Five keep a colon in third place, or else get their middle character
    // replaced by one. Other lengths give "" without setting invalid.
    switch (sTime.size()) {
    case 1:
    case 2: {
        bool ok = false;
        const int v = sTime.trimmed().toInt(&ok);
        result = (ok && v >= 0 ? QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')) : sTime) + QStringLiteral(":00");
        break;
    }
    case 4:
        result = sTime.left(2) + u':' + sTime.right(2);
        break;
    case 5:
        result = sTime[2] == u':' ? sTime : sTime.left(2) + u':' + sTime.right(2);
        break;
    default:
        return QString();
    }
    // QTime checks the range, so "2460" fails. The digit check refuses any character but ASCII
    // digits and the colon, such as the blank in " 925".
    const QTime t = QTime::fromString(result, QStringLiteral("H:mm"));
    const bool digitsOnly = std::all_of(result.begin(), result.end(),
                                        [](QChar c) { return c == u':' || (c.isDigit() && c.unicode() < 128); });
    if (!digitsOnly || !t.isValid()) {
        *invalid = true;
        return QString();
    }
    return t.toString(QStringLiteral("HH:mm"));
}

QString TimeFormatMessage(const QString &sTime)
{
    return QStringLiteral("[%1]는 시간형식이 아닙니다.(00:00~23:59)\n시:분 방식으로 입력하세요.\n예) 14:25 또는 1425\n"
                          "     01:05 또는 0105")
        .arg(sTime);
}

QString FormatTenDigits(const QString &text)
{
    QString digits = text;
    digits.remove(u'-');
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(),
                                         [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return text;
    // Leading zeros are stripped and the digits zero-padded to ten, so "12345" gives
    // "000-001-2345". More than ten digits lengthen only the first group: "12345678901" ->
    // "1234-567-8901".
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    while (digits.size() < 10)
        digits.prepend(u'0');
    const qsizetype n = digits.size();
    return digits.left(n - 7) + u'-' + digits.mid(n - 7, 3) + u'-' + digits.right(4);
}
