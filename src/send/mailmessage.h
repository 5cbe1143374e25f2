#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// A plain-text mail with attachments, and its MIME form (RFC 5322, 2045,
// 2047, 2231). Building the bytes is pure code: the transports only carry
// them.

// One party of a mail: a display name (may be empty) and an address.
struct MailPerson
{
    QString name;
    QString address;
    bool operator==(const MailPerson &) const = default;
};

// Reads a display string of the windows' form: a double quote, the name, a
// double quote, " <", the address, ">"; also a bare "name <address>" or a bare
// address. Blanks around the parts are dropped; a quoted name keeps what
// stands between its quotes.
MailPerson ParseMailPerson(const QString &display);

// Every "(" and ")" replaced by a blank, as the mail component does to the
// names it sends.
QString ReplaceBrackets(const QString &text);

// The character sets the windows send with.
inline const char *const kKoreanCharset = "ks_c_5601-1987"; // CP949 bytes
inline const char *const kUtf8Charset = "UTF-8";

struct MailMessage
{
    MailPerson from;
    QList<MailPerson> to;
    QList<MailPerson> cc;
    QString subject;
    QString body; // plain text; line ends become CR LF
    QString charset = QString::fromLatin1(kKoreanCharset);
    QStringList attachments; // file paths, attached in this order

    // Fixed by the caller for reproducible output; made up when empty.
    QDateTime date;
    QString messageId;
    QString boundary;
};

// The text in the message's character set.
QByteArray EncodeText(const QString &text, const QString &charset);

// RFC 2047 "B" encoded words for a header value that is not plain ASCII;
// plain printable ASCII comes back as it is (unless it would pass 998
// characters on its line). column is the length of the header line before
// the value ("Subject: " is 9): the first word fits behind it within 76
// characters. Words hold whole characters and stay within 75 characters;
// every word but the last holds whole base64 groups (no padding), so that
// readers joining adjacent words decode them as one text. Several words are
// joined by CR LF and a blank. A value with a character the Korean code page
// lacks goes as UTF-8 words, and so does such a body: nothing typed arrives
// as "?".
QByteArray EncodeHeaderWords(const QString &text, const QString &charset, int column = 0);

// The complete message, ready for the DATA phase. error receives the reason
// when an attachment cannot be read; the result is then empty.
QByteArray BuildMimeMessage(const MailMessage &message, QString *error);
