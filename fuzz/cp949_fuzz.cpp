// The CP949 converter on arbitrary bytes and arbitrary UTF-16. Decoding is
// compared with a decoder that converts one character at a time, so a bulk
// conversion that loses its place (as on A2 E8) shows as a difference.
// Links: orvin_text
#include "fuzzcommon.h"
#include "text/cp949.h"

#include <iconv.h>

namespace {

// One character of CP949 by itself, or nothing when iconv refuses it.
bool decodeOne(const char *bytes, size_t length, char16_t *out)
{
    static iconv_t cd = iconv_open("UTF-16LE", "CP949");
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *inp = const_cast<char *>(bytes);
    size_t inLeft = length;
    char16_t unit[2];
    char *outp = reinterpret_cast<char *>(unit);
    size_t outLeft = sizeof unit;
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1) || inLeft != 0 || outLeft != 2)
        return false;
    *out = unit[0];
    return true;
}

QString referenceDecode(const QByteArray &bytes)
{
    QString out;
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar b = uchar(bytes[i]);
        if (b < 0x80) {
            out += QChar(b);
            ++i;
            continue;
        }
        char16_t c;
        const bool lead = b >= 0x81 && b <= 0xFE && i + 1 < bytes.size();
        if (lead && decodeOne(bytes.constData() + i, 2, &c)) {
            out += QChar(c);
            i += 2;
            continue;
        }
        out += QChar(0xFFFD);
        i += (lead && uchar(bytes[i + 1]) >= 0x80) ? 2 : 1;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    if (in.Byte() & 1) {
        const QByteArray bytes = in.Bytes();
        const QString text = FromCP949(bytes);
        FUZZ_CHECK(text.size() <= bytes.size(), "one unit per byte at most");
        FUZZ_CHECK(text == referenceDecode(bytes), "bulk decoding agrees with one character at a time");
        // What was decoded encodes back to itself; only the replacement
        // character, which CP949 lacks, becomes '?'.
        QString expected = text;
        expected.replace(QChar(0xFFFD), QLatin1Char('?'));
        FUZZ_CHECK(FromCP949(ToCP949(text)) == expected, "decoded text round-trips");
    } else {
        const QString text = in.Text(false);
        const QByteArray bytes = ToCP949(text);
        FUZZ_CHECK(bytes.size() == ByteLen(text), "encoded size is the byte width");
        FUZZ_CHECK(!FromCP949(bytes).contains(QChar(0xFFFD)), "encoder output is valid CP949");
    }
    return 0;
}
