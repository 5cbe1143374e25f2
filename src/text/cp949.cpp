#include "cp949.h"

#include <array>
#include <bitset>
#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isAscii(const char *data, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}

bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// One iconv descriptor per direction and thread; iconv_open is far too slow to
// call per value.
class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }
    void reset() const { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_cd;
};

Converter &encoder()
{
    thread_local Converter cd("CP949", "UTF-16LE");
    return cd;
}

Converter &decoder()
{
    thread_local Converter cd("UTF-16LE", "CP949");
    return cd;
}

// Characters of the double-byte range, found once by decoding every two-byte
// code that CP949 defines.
const std::bitset<65536> &doubleByteChars()
{
    static std::bitset<65536> table;
    static std::once_flag once;
    std::call_once(once, [] {
        Converter cd("UTF-16LE", "CP949");
        if (!cd.valid())
            return;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x41; trail <= 0xFE; ++trail) {
                char in[2] = {char(lead), char(trail)};
                char16_t out[2] = {0, 0};
                char *inp = in;
                size_t inLeft = 2;
                char *outp = reinterpret_cast<char *>(out);
                size_t outLeft = sizeof out;
                cd.reset();
                if (iconv(cd.get(), &inp, &inLeft, &outp, &outLeft) != size_t(-1) && inLeft == 0
                    && outLeft == 2)
                    table.set(out[0]);
            }
        }
    });
    return table;
}

} // namespace

QByteArray ToCP949(QStringView text)
{
    if (isAscii(text)) {
        QByteArray out(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            out[i] = char(text[i].unicode());
        return out;
    }

    Converter &cd = encoder();
    cd.reset();
    QByteArray out(text.size() * 2 + 4, Qt::Uninitialized);
    char *inp = const_cast<char *>(reinterpret_cast<const char *>(text.utf16()));
    size_t inLeft = size_t(text.size()) * 2;
    char *outp = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd.get(), &inp, &inLeft, &outp, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG) { // cannot happen with 2 bytes per unit, but stay safe
            const qsizetype used = outp - out.data();
            out.resize(out.size() * 2);
            outp = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        // Unrepresentable character (EILSEQ) or a lone surrogate at the end
        // (EINVAL): write '?' and skip the whole character.
        const char16_t unit = *reinterpret_cast<const char16_t *>(inp);
        size_t skip = 2;
        if (QChar::isHighSurrogate(unit) && inLeft >= 4
            && QChar::isLowSurrogate(*reinterpret_cast<const char16_t *>(inp + 2)))
            skip = 4;
        inp += skip;
        inLeft -= skip;
        *outp++ = '?';
        --outLeft;
        cd.reset();
    }
    out.resize(outp - out.data());
    return out;
}

namespace {

// Where the character at p ends, by the code page's structure alone: ASCII is
// one byte, a lead byte (81..FE) takes the next byte as its trail.
const char *nextChar(const char *p, const char *end)
{
    const unsigned char b = static_cast<unsigned char>(*p);
    if (b >= 0x81 && b <= 0xFE && p + 1 < end)
        return p + 2;
    return p + 1;
}

// Bytes that one replacement character stands for, at a sequence iconv
// refused: a lead byte with a trail of 80..FF is one bad pair; a lead byte
// followed by an ASCII byte (or by nothing) is bad on its own and the ASCII
// byte is read again as itself; 80 and FF are never lead bytes.
qsizetype badSequenceLength(const char *p, const char *end)
{
    const unsigned char b = static_cast<unsigned char>(*p);
    if (b >= 0x81 && b <= 0xFE && p + 1 < end && static_cast<unsigned char>(p[1]) >= 0x80)
        return 2;
    return 1;
}

} // namespace

QString FromCP949(const char *data, qsizetype length)
{
    if (length <= 0)
        return QString();
    if (isAscii(data, length))
        return QString::fromLatin1(data, length);

    Converter &cd = decoder();
    // Every character, good or bad, takes at least one byte and gives one
    // UTF-16 unit, so the output never has more units than the input bytes.
    QString out(length, Qt::Uninitialized);
    char16_t *const outBegin = reinterpret_cast<char16_t *>(out.data());
    char16_t *written = outBegin;
    const char *const end = data + length;
    const char *pos = data;
    while (pos < end) {
        cd.reset();
        char *inp = const_cast<char *>(pos);
        size_t inLeft = size_t(end - pos);
        char *outp = reinterpret_cast<char *>(written);
        size_t outLeft = size_t(outBegin + length - written) * 2;
        const size_t rc = iconv(cd.get(), &inp, &inLeft, &outp, &outLeft);
        char16_t *const produced = reinterpret_cast<char16_t *>(outp);
        if (rc != size_t(-1)) {
            written = produced;
            break;
        }
        // iconv does not always stop at the start of what it refuses (glibc
        // consumes A2 E8 before reporting it), so its input pointer is not
        // trusted. Each unit it wrote is one whole character; walking that
        // many characters from where this call began finds the bad sequence.
        const char *bad = pos;
        for (char16_t *u = written; u < produced && bad < end; ++u)
            bad = nextChar(bad, end);
        written = produced;
        if (bad >= end)
            break;
        *written++ = kReplacement;
        pos = bad + badSequenceLength(bad, end);
    }
    out.truncate(written - outBegin);
    return out;
}

int CharBytes(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return 1;
    return doubleByteChars().test(u) ? 2 : 1;
}

namespace {

// Width of the character starting at index i and the number of UTF-16 units
// it occupies.
std::pair<int, int> charAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {1, 2};
    return {CharBytes(c), 1};
}

} // namespace

int ByteLen(QStringView text)
{
    int total = 0;
    for (qsizetype i = 0; i < text.size();) {
        const auto [w, units] = charAt(text, i);
        total += w;
        i += units;
    }
    return total;
}

QString LeftBytes(QStringView text, int n, bool noPad)
{
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const auto [w, units] = charAt(text, i);
        if (used + w > n)
            break;
        used += w;
        i += units;
    }
    QString out = text.left(i).toString();
    if (!noPad && i < text.size() && used < n)
        out += QLatin1Char(' ');
    return out;
}

QStringList SplitByBytes(QStringView text, int n)
{
    QStringList lines;
    if (text.isEmpty()) {
        lines << QString();
        return lines;
    }
    while (!text.isEmpty()) {
        QString line = LeftBytes(text, n, true);
        if (line.isEmpty()) // n narrower than the next character
            line = text.left(charAt(text, 0).second).toString();
        text = text.mid(line.size());
        lines << line;
    }
    return lines;
}

QString RightBytes(QStringView text, int n)
{
    int used = 0;
    qsizetype start = text.size();
    while (start > 0) {
        qsizetype prev = start - 1;
        if (text[prev].isLowSurrogate() && prev > 0 && text[prev - 1].isHighSurrogate())
            --prev;
        const int w = charAt(text, prev).first;
        if (used + w > n)
            break;
        used += w;
        start = prev;
    }
    return text.mid(start).toString();
}

QString LPad(QStringView text, int width, QStringView padChar)
{
    if (padChar.isEmpty())
        return QString();
    const int len = ByteLen(text);
    if (len > width)
        return LeftBytes(text, width, false);
    return QString(width - len, padChar[0]) + text.toString();
}
