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

// Lines of a header that carries encoded words keep to 76 characters
// (RFC 2047); folding happens before a token that would not fit.
constexpr int kLineLimit = 76;
// No line of any header may pass this (RFC 5322).
constexpr int kHardLineLimit = 998;

// Appends a token to a header, on the current line after a blank when it
// fits, otherwise on a new folded line. column is the current line's length.
void appendToken(QByteArray &out, int &column, const QByteArray &token)
{
    if (column + 1 + token.size() > kLineLimit) {
        out += kCrlf;
        column = 0;
    }
    out += ' ' + token;
    column += 1 + int(token.size());
}

// Appends text as encoded words to a header whose current line holds column
// characters (a blank goes before the first word). Every word holds whole
// characters and at most 75 characters; every word but the last holds a
// multiple of three bytes, so that its base64 has no padding: readers that
// join adjacent words before decoding (GMime) decode the joined text as one
// stream. reserve characters stay free after the last word on its line.
void appendWords(QByteArray &out, int &column, const QString &t, const QString &charset, int reserve = 0)
{
    const QString cs = charsetFor(t, charset);
    const QByteArray head = "=?" + cs.toLatin1() + "?B?";
    const int overhead = int(head.size()) + 2;
    auto roomFor = [&](int budget) { return qMax(0, (qMin(75, budget) - overhead) / 4 * 3); };

    // Characters with their bytes; a surrogate pair is one character.
    QList<QByteArray> chars;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const qsizetype len = t[i].isHighSurrogate() && i + 1 < t.size() ? 2 : 1;
        chars << EncodeText(t.mid(i, len), cs);
        i += len - 1;
    }
    qsizetype next = 0;
    bool fold = false; // words after the first start a line of their own
    while (next < chars.size()) {
        if (fold) {
            out += kCrlf;
            column = 0;
        }
        // Room on this line after the blank before the word.
        const int budget = kLineLimit - column - 1;
        qsizetype restBytes = 0;
        for (qsizetype i = next; i < chars.size(); ++i)
            restBytes += chars[i].size();
        QByteArray chunk;
        qsizetype taken = 0;
        if (restBytes <= roomFor(budget - reserve)) {
            for (qsizetype i = next; i < chars.size(); ++i)
                chunk += chars[i];
            taken = chars.size() - next;
        } else {
            const int room = roomFor(budget);
            qsizetype whole = 0; // characters of the longest prefix of whole base64 groups
            QByteArray wholeChunk;
            // The last character stays for a later word: with it, this one
            // would be the last and must leave room for reserve.
            for (qsizetype i = next; i + 1 < chars.size() && chunk.size() + chars[i].size() <= room; ++i) {
                chunk += chars[i];
                ++taken;
                if (chunk.size() % 3 == 0) {
                    whole = taken;
                    wholeChunk = chunk;
                }
            }
            if (whole > 0) {
                taken = whole;
                chunk = wholeChunk;
            }
        }
        if (taken == 0) {
            // Nothing fits behind what the line already holds.
            if (column == 0)
                break; // cannot happen: a fresh line holds 39 bytes or more
            fold = true;
            continue;
        }
        const QByteArray word = head + chunk.toBase64() + "?=";
        out += ' ' + word;
        column += 1 + int(word.size());
        next += taken;
        fold = true;
    }
}

// A display name as a phrase: quoted ASCII, or encoded words.
void appendPhrase(QByteArray &out, int &column, const QString &name, const QString &charset)
{
    const QString n = oneLine(name);
    if (!plainAscii(n)) {
        appendWords(out, column, n, charset);
        return;
    }
    QByteArray q = n.toLatin1();
    q.replace('\\', "\\\\");
    q.replace('"', "\\\"");
    appendToken(out, column, '"' + q + '"');
}

// One mailbox; trailing characters (a comma) stay on the address's line.
void appendMailbox(QByteArray &out, int &column, const MailPerson &p, const QString &charset, const QByteArray &trailing)
{
    const QByteArray address = '<' + oneLine(p.address).trimmed().toUtf8() + '>';
    if (!p.name.trimmed().isEmpty())
        appendPhrase(out, column, p.name, charset);
    appendToken(out, column, address + trailing);
}

// "Name: " and the mailboxes, folded.
QByteArray mailboxField(const char *field, const QList<MailPerson> &people, const QString &charset)
{
    QByteArray out = QByteArray(field) + ':';
    int column = int(out.size());
    for (qsizetype i = 0; i < people.size(); ++i)
        appendMailbox(out, column, people[i], charset, i + 1 < people.size() ? QByteArray(",") : QByteArray());
    return out + kCrlf;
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

// The percent form of RFC 2231 for one character's bytes.
QByteArray percentEncoded(const QByteArray &bytes)
{
    QByteArray out;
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

// A folded parameter line " name*=charset''value" (RFC 2231); a value too
// long for one line of 76 characters goes in numbered sections
// " name*0*=charset''...;" " name*1*=...", each ending on a whole character.
QByteArray extendedParameter(const QByteArray &param, const QString &text, const QString &charset)
{
    QList<QByteArray> chars;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        chars << percentEncoded(EncodeText(text.mid(i, len), charset));
        i += len - 1;
    }
    const QByteArray lead = charset.toLatin1() + "''";
    QByteArray whole = lead;
    for (const QByteArray &c : chars)
        whole += c;
    if (1 + param.size() + 2 + whole.size() <= kLineLimit)
        return ' ' + param + "*=" + whole;
    QByteArray out;
    QByteArray section = lead;
    int n = 0;
    auto flush = [&] {
        if (!out.isEmpty())
            out += ';' + kCrlf;
        out += ' ' + param + '*' + QByteArray::number(n++) + "*=" + section;
        section.clear();
    };
    for (const QByteArray &c : chars) {
        // " name*12*=" + section + ";"
        const qsizetype used = 1 + param.size() + 1 + QByteArray::number(n).size() + 2 + section.size() + 1;
        if (!section.isEmpty() && section != lead && used + c.size() > kLineLimit)
            flush();
        section += c;
    }
    flush();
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

QByteArray EncodeHeaderWords(const QString &text, const QString &charset, int column)
{
    const QString t = oneLine(text);
    if (plainAscii(t) && column + t.size() <= kHardLineLimit)
        return t.toLatin1();
    QByteArray out;
    int col = column - 1; // the blank appendWords puts first is not wanted here
    appendWords(out, col, t, charset);
    return out.startsWith(' ') ? out.mid(1) : out;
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
    out += mailboxField("From", {m.from}, charset);
    if (!m.to.isEmpty())
        out += mailboxField("To", m.to, charset);
    if (!m.cc.isEmpty())
        out += mailboxField("Cc", m.cc, charset);
    out += "Subject: " + EncodeHeaderWords(m.subject, charset, 9) + kCrlf;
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
            nameParam = " name=" + quotedAscii(name);
            fileParam = " filename=" + quotedAscii(name);
        } else {
            // Encoded words for older readers (folded inside the quotes, as
            // those readers write them), RFC 2231 for the standard.
            nameParam = " name=\"";
            int column = int(nameParam.size());
            const int reserve = 1; // the closing quote
            appendWords(nameParam, column, oneLine(name), charset, reserve);
            if (nameParam.at(7) == ' ')
                nameParam.remove(7, 1); // no blank after the opening quote
            nameParam += '"';
            fileParam = extendedParameter("filename", name, charsetFor(name, charset));
        }
        out += kCrlf + "--" + boundary + kCrlf;
        out += "Content-Type: " + contentTypeFor(name) + ';' + kCrlf + nameParam + kCrlf;
        out += "Content-Transfer-Encoding: base64" + kCrlf;
        out += "Content-Disposition: attachment;" + kCrlf + fileParam + kCrlf;
        out += kCrlf;
        out += base64Lines(contents[i]);
    }
    out += kCrlf + "--" + boundary + "--" + kCrlf;
    return out;
}
