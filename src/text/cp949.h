#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// Conversion between Unicode text and the Korean code page CP949, the encoding
// of the database connection, the external sender's files and the fax call.
//
// Lossy cases, both visible rather than silent:
//  - encoding: a character CP949 cannot represent becomes '?' (0x3F), one byte;
//  - decoding: every invalid sequence becomes one U+FFFD. A lead byte (81..FE)
//    with a trail byte of 80..FF that CP949 does not define is one bad pair; a
//    lead byte before an ASCII byte, a lead byte cut off at the end of the data
//    and the bytes 80 and FF are bad on their own, and an ASCII byte after
//    them is kept. Decoding goes on right after the bad sequence.
QByteArray ToCP949(QStringView text);
QString FromCP949(const char *data, qsizetype length);
inline QString FromCP949(const QByteArray &bytes) { return FromCP949(bytes.constData(), bytes.size()); }
// The same into out, whose buffer is reused when it is large enough and not
// shared: a long result read row by row then allocates nothing per value.
void FromCP949(const char *data, qsizetype length, QString &out);

// Width of one UTF-16 code unit in CP949 bytes: 1 for ASCII and for anything
// that encodes as '?', 2 for every character of the double-byte range.
int CharBytes(QChar c);

// Byte widths in CP949. A surrogate pair counts as one character of width 1,
// the '?' it encodes to.
int ByteLen(QStringView text);

// The longest prefix of whole characters that fits into n bytes. When the n-th
// byte would fall inside a double-byte character that character is left out,
// and unless noPad is set one blank is appended so the result keeps width n.
QString LeftBytes(QStringView text, int n, bool noPad);

// The text cut into lines of at most n bytes each (LeftBytes with noPad). An
// empty text gives one empty line. n below 2 still makes progress: a character
// wider than n gets a line of its own.
QStringList SplitByBytes(QStringView text, int n);

// The last n bytes of the text; when they would begin inside a double-byte
// character, the last n - 1 bytes.
QString RightBytes(QStringView text, int n);

// Right-aligns text in a field of width bytes, padding with the first character
// of padChar; a longer text is cut with LeftBytes(text, width, false). An empty
// padChar gives an empty result.
QString LPad(QStringView text, int width, QStringView padChar);
