// The rules of the text input control: telephone numbers, times, ten-digit
// numbers and numbers as they are typed.
// Links: orvin_controls
#include "fuzzcommon.h"
#include "controls/textrules.h"

#include <QRegularExpression>
#include <QTime>

namespace {

// This is true for an empty string. Only U+0030 to U+0039 count, so digits of other scripts fail.
bool asciiDigitsOnly(const QString &s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Only ASCII digits are kept, in order, so "02) 555-12x34" gives "025551234".
QString asciiDigits(const QString &s)
{
    QString d;
    for (QChar c : s)
        if (c >= u'0' && c <= u'9')
            d += c;
    return d;
}

void telephone(const QString &text)
{
    bool error = false;
    const QString formatted = FormatTelNo(text, &error);
    // Under 6 units the text must come back as it is, with no error. Longer texts may gain dashes,
    // at most two, and must keep every ASCII digit in order and drop everything else.
    if (text.size() < 6) {
        FUZZ_CHECK(formatted == text && !error, "short texts stay");
    } else {
        FUZZ_CHECK(QString(formatted).remove(u'-') == asciiDigits(text), "the digits, in order, and nothing else");
        FUZZ_CHECK(formatted.count(u'-') <= 2, "at most two dashes");
    }
    if (const std::optional<QString> pasted = TelNoPaste(text))
        FUZZ_CHECK(!pasted->isEmpty() && asciiDigitsOnly(*pasted), "a paste inserts ASCII digits only");
}

void time(const QString &text)
{
    bool invalid = false;
    const QString t = FormatTimeText(text, &invalid);
    // An empty result is allowed. Any other result must be a valid five-character HH:mm time, and
    // the message must never be empty.
    if (!t.isEmpty()) {
        FUZZ_CHECK(!invalid, "a result is a valid time");
        FUZZ_CHECK(t.size() == 5 && QTime::fromString(t, QStringLiteral("HH:mm")).isValid(), "HH:MM");
    }
    FUZZ_CHECK(!TimeFormatMessage(text).isEmpty(), "the message");
}

void tenDigits(const QString &text)
{
    const QString t = FormatTenDigits(text);
    // The pattern is any digit run, a dash, three digits, a dash and four digits. For example,
    // "123-456-7890" matches.
    static const QRegularExpression shape(QStringLiteral("^\\d+-\\d{3}-\\d{4}$"));
    FUZZ_CHECK(t == text || shape.match(t).hasMatch(), "unchanged or 000-000-0000");
}

void number(const QString &text, int decPlace, int caret)
{
    const QString plain = FormatNumberText(text, false, decPlace);
    const QString grouped = FormatNumberText(text, true, decPlace);
    if (IsNumericText(text)) {
        FUZZ_CHECK(IsNumericText(plain) && IsNumericText(grouped), "a number stays a number");
        FUZZ_CHECK(QString(grouped).remove(u',') == plain, "separators are the only difference");
        if (decPlace > 0)
            FUZZ_CHECK(plain.size() - plain.indexOf(u'.') - 1 == decPlace, "exactly the decimals asked for");
        FUZZ_CHECK(NumberTextValue(grouped, decPlace) == plain, "the shown text reads back as the value");
    } else {
        FUZZ_CHECK(plain == text && grouped == text, "other texts stay");
    }
    // The caret is reduced modulo size + 1, so it lands in 0..size. A caret of 200 on a 7-unit
    // text gives 200 % 8 = 0.
    const LiveEdit live = LiveNumberFormat(text, caret % (int(text.size()) + 1), decPlace);
    FUZZ_CHECK(live.caret >= 0 && live.caret <= live.text.size(), "the caret stays inside the text");
    (void)LeadingValue(text);
}

} // namespace

// The front of the input gives the selector, the decimals from 0 to 5 and the caret from 0 to 255,
// and the rest becomes text. Selector bit 7 picks Latin-1 text, and its low two bits pick the
// check, where 3 runs the number checks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const uint8_t selector = in.Byte();
    const int decPlace = in.Byte() % 6;
    const int caret = in.Byte();
    const QString text = in.Text(selector & 0x80);
    switch (selector & 3) {
    case 0: telephone(text); break;
    case 1: time(text); break;
    case 2: tenDigits(text); break;
    default: number(text, decPlace, caret); break;
    }
    return 0;
}
