// The CP949 byte-width helpers: cutting, splitting and padding by bytes.
// Links: orvin_text orvin_controls
#include "fuzzcommon.h"
#include "controls/textrules.h"
#include "text/cp949.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    // The first byte minus 8 gives widths from -8 to 247.
    const int n = int(in.Byte()) - 8; // a few negative widths too
    const QString text = in.Text(false);
    const int width = ByteLen(text);

    const QString left = LeftBytes(text, n, true);
    FUZZ_CHECK(text.startsWith(left), "LeftBytes is a prefix");
    FUZZ_CHECK(ByteLen(left) <= std::max(n, 0), "LeftBytes fits");
    const QString padded = LeftBytes(text, n, false);
    FUZZ_CHECK(ByteLen(padded) <= std::max(n, 0), "padded LeftBytes fits");
    // A text wider than n must come back padded to exactly max(n, 0) bytes. For example, n = -3
    // expects 0.
    FUZZ_CHECK(width <= n || ByteLen(padded) == std::max(n, 0), "padding fills the width");

    const QString right = RightBytes(text, n);
    FUZZ_CHECK(text.endsWith(right), "RightBytes is a suffix");
    FUZZ_CHECK(ByteLen(right) <= std::max(n, 0), "RightBytes fits");

    const QStringList lines = SplitByBytes(text, n);
    FUZZ_CHECK(lines.join(QString()) == text, "SplitByBytes loses nothing");
    for (const QString &line : lines) {
        FUZZ_CHECK(!line.isEmpty() || text.isEmpty(), "no empty line");
        // The bound is max(n, 2), so with n below 2 a single two-byte character may still form its
        // own line.
        FUZZ_CHECK(ByteLen(line) <= std::max(n, 2), "each line fits or is one character");
    }

    const QString pad = LPad(text, n, u"*");
    FUZZ_CHECK(ByteLen(pad) == std::max(n, 0), "LPad gives the width");

    QString cut = text;
    const bool wasCut = CutToByteLimit(cut, n);
    // A cut is allowed only for a positive n, and it must leave a prefix of at most n bytes.
    FUZZ_CHECK(!wasCut || (n > 0 && ByteLen(cut) <= n && text.startsWith(cut)), "CutToByteLimit fits");
    FUZZ_CHECK(wasCut || cut == text, "an uncut text is unchanged");
    return 0;
}
