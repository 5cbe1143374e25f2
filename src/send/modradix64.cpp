#include "modradix64.h"

#include "app/messages.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The code-page character of a decoding table: 0..63, 64 for the padding mark,
// -1 for anything else.
int sextet(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u - 'A';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 26;
    if (u >= '0' && u <= '9')
        return u - '0' + 52;
    if (u == '+')
        return 62;
    if (u == '/')
        return 63;
    if (u == '=')
        return 64;
    return -1;
}

// The common report of a guarded procedure that names no module.
void reportProcedureError(long number, const QString &description, const QString &procedure)
{
    MsgPlain(QStringLiteral("Error %1 (%2) in procedure %3").arg(number).arg(description, procedure));
}

} // namespace

QString EncodeStr(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        // A single byte of the Korean code page is an ASCII character; a
        // Hangul syllable takes two and cannot be one byte here.
        if (c.unicode() > 0x7F) {
            reportProcedureError(5, QStringLiteral("Invalid procedure call or argument"), QStringLiteral("EncodeStr"));
            return QString();
        }
        bytes.append(char(c.unicode()));
    }
    QString out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    qsizetype i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (uchar(bytes[i]) << 16) | (uchar(bytes[i + 1]) << 8) | uchar(bytes[i + 2]);
        out += QLatin1Char(kAlphabet[(v >> 18) & 63]);
        out += QLatin1Char(kAlphabet[(v >> 12) & 63]);
        out += QLatin1Char(kAlphabet[(v >> 6) & 63]);
        out += QLatin1Char(kAlphabet[v & 63]);
    }
    const qsizetype rest = bytes.size() - i;
    if (rest == 1) {
        const unsigned v = uchar(bytes[i]) << 16;
        out += QLatin1Char(kAlphabet[(v >> 18) & 63]);
        out += QLatin1Char(kAlphabet[(v >> 12) & 63]);
        out += QStringLiteral("==");
    } else if (rest == 2) {
        const unsigned v = (uchar(bytes[i]) << 16) | (uchar(bytes[i + 1]) << 8);
        out += QLatin1Char(kAlphabet[(v >> 18) & 63]);
        out += QLatin1Char(kAlphabet[(v >> 12) & 63]);
        out += QLatin1Char(kAlphabet[(v >> 6) & 63]);
        out += QLatin1Char('=');
    }
    return out;
}

QString DecodeStr(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (qsizetype g = 0; g + 4 <= text.size(); g += 4) {
        int s[4];
        for (int k = 0; k < 4; ++k) {
            s[k] = sextet(text[g + k]);
            if (s[k] < 0) {
                reportProcedureError(5, QStringLiteral("Invalid procedure call or argument"), QStringLiteral("DecodeStr"));
                return QString();
            }
        }
        const unsigned v = (unsigned(s[0] & 63) << 18) | (unsigned(s[1] & 63) << 12) | (unsigned(s[2] & 63) << 6)
            | unsigned(s[3] & 63);
        bytes.append(char((v >> 16) & 0xFF));
        bytes.append(char((v >> 8) & 0xFF));
        bytes.append(char(v & 0xFF));
        if (s[3] == 64)
            bytes.chop(1);
        if (s[2] == 64)
            bytes.chop(1);
    }
    // Each byte is a character of the code page; only its single-byte range
    // (ASCII) can come back from a lone byte.
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes)
        out += uchar(b) < 0x80 ? QChar(uchar(b)) : QChar(QChar::ReplacementCharacter);
    return out;
}
