#include "mailmessage.h"

#include "text/cp949.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QTimeZone>

namespace {

const QByteArray kCrlf = QByteArrayLiteral("\r\n");

bool isUtf8(const QString &charset)
{
    return charset.compare(QLatin1String(kUtf8Charset), Qt::CaseInsensitive) == 0;
}

// The message's character set for a text, or UTF-8 when the text holds a
// character the Korean code page has not (it would arrive as "?").
QString charsetFor(const QString &text, const QString &charset)
{
    if (isUtf8(charset) || FromCP949(ToCP949(text)) == text)
        return charset;
    return QString::fromLatin1(kUtf8Charset);
}

// A header value never carries a line break of its own: that would start a
// header (or the body) of the sender's choosing.
QString oneLine(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

bool plainAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        out += b64.mid(i, 76);
        out += kCrlf;
    }
    return out;
}

QString normaliseLineEnds(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

// A display name as a phrase: quoted ASCII, or encoded words.
QByteArray phrase(const QString &name, const QString &charset)
{
    const QString n = oneLine(name);
    if (!plainAscii(n))
        return EncodeHeaderWords(n, charset);
    QByteArray q = n.toLatin1();
    q.replace('\\', "\\\\");
    q.replace('"', "\\\"");
    return '"' + q + '"';
}

QByteArray mailbox(const MailPerson &p, const QString &charset)
{
    const QByteArray address = oneLine(p.address).trimmed().toUtf8();
    if (p.name.trimmed().isEmpty())
        return '<' + address + '>';
    return phrase(p.name, charset) + " <" + address + '>';
}

QByteArray mailboxList(const QList<MailPerson> &people, const QString &charset)
{
    QByteArray out;
    for (const MailPerson &p : people) {
        if (!out.isEmpty())
            out += "," + kCrlf + ' ';
        out += mailbox(p, charset);
    }
    return out;
}

QByteArray rfc2822Date(const QDateTime &when)
{
    const QDateTime t = when.isValid() ? when : QDateTime::currentDateTime();
    const int offset = t.offsetFromUtc() / 60;
    const QLocale c = QLocale::c();
    return c.toString(t, QStringLiteral("ddd, d MMM yyyy hh:mm:ss ")).toLatin1()
        + QStringLiteral("%1%2%3")
              .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
              .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
              .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'))
              .toLatin1();
}

QString randomToken()
{
    const quint64 a = QRandomGenerator::system()->generate64();
    const quint64 b = QRandomGenerator::system()->generate64();
    return QString::number(a, 36) + QString::number(b, 36);
}

QByteArray contentTypeFor(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"jpg" || suffix == u"jpeg")
        return "image/jpeg";
    if (suffix == u"png")
        return "image/png";
    if (suffix == u"bmp")
        return "image/bmp";
    if (suffix == u"pdf")
        return "application/pdf";
    if (suffix == u"txt")
        return "text/plain";
    return "application/octet-stream";
}

// RFC 2231 parameter value: charset''percent-encoded bytes.
QByteArray extendedValue(const QString &text, const QString &charset)
{
    const QByteArray bytes = EncodeText(text, charset);
    QByteArray out = charset.toLatin1() + "''";
    for (const char ch : bytes) {
        const uchar c = uchar(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
            || c == '_')
            out += char(c);
        else
            out += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
    }
    return out;
}

QByteArray quotedAscii(const QString &text)
{
    QByteArray q = text.toLatin1();
    q.replace('\\', "\\\\");
    q.replace('"', "\\\"");
    return '"' + q + '"';
}

} // namespace

MailPerson ParseMailPerson(const QString &display)
{
    const QString t = display.trimmed();
    const qsizetype open = t.lastIndexOf(QLatin1Char('<'));
    if (open < 0 || !t.endsWith(QLatin1Char('>')))
        return {QString(), t};
    MailPerson p;
    p.address = t.mid(open + 1, t.size() - open - 2).trimmed();
    const QString name = t.left(open).trimmed();
    // A quoted name is kept exactly as written between its quotes.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        p.name = name.mid(1, name.size() - 2);
    else
        p.name = name;
    return p;
}

QString ReplaceBrackets(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('('), QLatin1Char(' '));
    out.replace(QLatin1Char(')'), QLatin1Char(' '));
    return out;
}

QByteArray EncodeText(const QString &text, const QString &charset)
{
    return isUtf8(charset) ? text.toUtf8() : ToCP949(text);
}

QByteArray EncodeHeaderWords(const QString &text, const QString &charset)
{
    const QString t = oneLine(text);
    if (plainAscii(t))
        return t.toLatin1();
    const QString cs = charsetFor(t, charset);
    const QByteArray head = "=?" + cs.toLatin1() + "?B?";
    // 75 characters per word less "=?", the charset, "?B?" and "?=" leave
    // room for this many base64 characters; three bytes per four of them.
    const qsizetype room = (75 - head.size() - 2) / 4 * 3;
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += kCrlf + ' ';
        out += head + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A surrogate pair stays in one word.
        const qsizetype len = t[i].isHighSurrogate() && i + 1 < t.size() ? 2 : 1;
        const QByteArray bytes = EncodeText(t.mid(i, len), cs);
        i += len - 1;
        if (chunk.size() + bytes.size() > room)
            flush();
        chunk += bytes;
    }
    flush();
    return out;
}

QByteArray BuildMimeMessage(const MailMessage &m, QString *error)
{
    const QString charset = m.charset.isEmpty() ? QString::fromLatin1(kKoreanCharset) : m.charset;

    // Every attachment is read before anything is built: a file that cannot
    // be read stops the mail, it is never sent without it.
    QList<QByteArray> contents;
    for (const QString &path : m.attachments) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("첨부파일을 읽을 수 없습니다: ") + path;
            return QByteArray();
        }
        contents << f.readAll();
    }

    const QString domain = m.from.address.section(QLatin1Char('@'), 1).trimmed();
    const QString messageId = m.messageId.isEmpty()
        ? randomToken() + QLatin1Char('@') + (domain.isEmpty() ? QStringLiteral("localhost") : domain)
        : m.messageId;

    QByteArray out;
    out += "Date: " + rfc2822Date(m.date) + kCrlf;
    out += "From: " + mailbox(m.from, charset) + kCrlf;
    if (!m.to.isEmpty())
        out += "To: " + mailboxList(m.to, charset) + kCrlf;
    if (!m.cc.isEmpty())
        out += "Cc: " + mailboxList(m.cc, charset) + kCrlf;
    out += "Subject: " + EncodeHeaderWords(m.subject, charset) + kCrlf;
    out += "Message-ID: <" + oneLine(messageId).toUtf8() + '>' + kCrlf;
    out += "MIME-Version: 1.0" + kCrlf;

    const QString body = normaliseLineEnds(m.body);
    const QString bodyCharset = charsetFor(body, charset);
    const QByteArray textHead = "Content-Type: text/plain; charset=\"" + bodyCharset.toLatin1() + '"' + kCrlf
        + "Content-Transfer-Encoding: base64" + kCrlf;
    const QByteArray textBody = base64Lines(EncodeText(body, bodyCharset));

    if (m.attachments.isEmpty()) {
        out += textHead + kCrlf + textBody;
        return out;
    }

    const QByteArray boundary = (m.boundary.isEmpty() ? QStringLiteral("=_orvin_") + randomToken() : m.boundary).toLatin1();
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + '"' + kCrlf;
    out += kCrlf;
    out += "This is a multi-part message in MIME format." + kCrlf;
    out += kCrlf + "--" + boundary + kCrlf + textHead + kCrlf + textBody;
    for (qsizetype i = 0; i < m.attachments.size(); ++i) {
        const QString name = QFileInfo(m.attachments[i]).fileName();
        QByteArray nameParam;
        QByteArray fileParam;
        if (plainAscii(name)) {
            nameParam = "name=" + quotedAscii(name);
            fileParam = "filename=" + quotedAscii(name);
        } else {
            // Encoded words for older readers, RFC 2231 for the standard.
            nameParam = "name=\"" + EncodeHeaderWords(name, charset).replace(kCrlf + ' ', " ") + '"';
            fileParam = "filename*=" + extendedValue(name, charsetFor(name, charset));
        }
        out += kCrlf + "--" + boundary + kCrlf;
        out += "Content-Type: " + contentTypeFor(name) + ';' + kCrlf + ' ' + nameParam + kCrlf;
        out += "Content-Transfer-Encoding: base64" + kCrlf;
        out += "Content-Disposition: attachment;" + kCrlf + ' ' + fileParam + kCrlf;
        out += kCrlf;
        out += base64Lines(contents[i]);
    }
    out += kCrlf + "--" + boundary + "--" + kCrlf;
    return out;
}
