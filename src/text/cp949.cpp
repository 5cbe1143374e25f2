#include "cp949.h"

#include <bitset>
#include <cerrno>
#include <iconv.h>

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

// One iconv descriptor for encoding per thread; iconv_open is far too slow to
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

// The double-byte characters by lead byte (81..FE) and trail byte, 0 where
// the pair is not a character, found once by decoding every pair with iconv.
// Decoding is then a lookup per character: a search's result set holds
// hundreds of thousands of Korean values, and one iconv call each cost more
// than everything else done with them.
struct PairTable
{
    PairTable()
    {
        Converter cd("UTF-16LE", "CP949");
        if (!cd.valid())
            return;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0; trail <= 0xFF; ++trail) {
                char in[2] = {char(lead), char(trail)};
                char16_t out[2] = {0, 0};
                char *inp = in;
                size_t inLeft = 2;
                char *outp = reinterpret_cast<char *>(out);
                size_t outLeft = sizeof out;
                cd.reset();
                if (iconv(cd.get(), &inp, &inLeft, &outp, &outLeft) != size_t(-1) && inLeft == 0
                    && outLeft == 2)
                    units[lead - 0x81][trail] = out[0];
            }
        }
    }

    char16_t units[0xFE - 0x81 + 1][256] = {};
};

const PairTable &pairTable()
{
    static const PairTable table;
    return table;
}

// Characters of the double-byte range.
const std::bitset<65536> &doubleByteChars()
{
    static const std::bitset<65536> chars = [] {
        std::bitset<65536> set;
        for (const auto &lead : pairTable().units)
            for (char16_t unit : lead)
                if (unit != 0)
                    set.set(unit);
        return set;
    }();
    return chars;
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

// Decodes length bytes into out, which has room for length units (every
// character, good or bad, takes at least one byte and gives one UTF-16
// unit); the number of units written.
qsizetype decode(const char *data, qsizetype length, char16_t *out)
{
    const PairTable &table = pairTable();
    char16_t *written = out;
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const unsigned char *const end = p + length;
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            *written++ = b;
            ++p;
        } else if (b >= 0x81 && b <= 0xFE && p + 1 < end) {
            // A lead byte with a trail byte. An undefined pair is one bad
            // sequence when the trail is 80..FF; before an ASCII byte the lead
            // byte is bad on its own and the ASCII byte is read again.
            const unsigned char trail = p[1];
            const char16_t unit = table.units[b - 0x81][trail];
            *written++ = unit != 0 ? unit : kReplacement;
            p += unit != 0 || trail >= 0x80 ? 2 : 1;
        } else {
            // 80 and FF, or a lead byte cut off at the end.
            *written++ = kReplacement;
            ++p;
        }
    }
    return written - out;
}

} // namespace

QString FromCP949(const char *data, qsizetype length)
{
    if (length <= 0)
        return QString();
    if (isAscii(data, length))
        return QString::fromLatin1(data, length);
    QString out(length, Qt::Uninitialized);
    out.truncate(decode(data, length, reinterpret_cast<char16_t *>(out.data())));
    return out;
}

void FromCP949(const char *data, qsizetype length, QString &out)
{
    if (length <= 0) {
        out.resize(0);
        return;
    }
    out.resize(length);
    char16_t *const units = reinterpret_cast<char16_t *>(out.data());
    if (isAscii(data, length)) {
        for (qsizetype i = 0; i < length; ++i)
            units[i] = static_cast<unsigned char>(data[i]);
        return;
    }
    out.resize(decode(data, length, units));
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
