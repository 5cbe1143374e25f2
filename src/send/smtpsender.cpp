/*
 * Sends mail over SMTP with libcurl, using one account the module holds. CDOSendMail and
 * CDOSendMail_sFile check the raw display strings for control characters and "@", parse them into
 * a MailMessage and pass it with account() to SendSmtpMessage. That function checks the envelope
 * addresses again, builds the MIME bytes, sets curl's options from SmtpRulesFor and
 * SetBoundedTransfer, and streams the bytes through readChunk. A failure comes back as a
 * SendOutcome whose message is CDOErrorText around describe's reason. SetSMTPConfig must run
 * first, or the sends use an empty account.
 */
#include "smtpsender.h"

#include "send/mailrules.h"

#include "app/curlcloexec.h"
#include "app/singleline.h"
#include "app/siteconfig.h"

#include <QFileInfo>
#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace {

const QString kCrlf = QStringLiteral("\r\n");

// A function-local static, made on first use; SetSMTPConfig replaces it and both CDO sends read
// it.
SmtpAccount &account()
{
    static SmtpAccount a;
    return a;
}

// call_once makes curl_global_init run once per process, before the first curl_easy_init, even
// when several threads send.
void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The read position over the MIME bytes; data points at SendSmtpMessage's local buffer, so it is
// valid only during that call's transfer.
struct Upload
{
    const QByteArray *data = nullptr;
    qsizetype offset = 0;
};

// Copies at most size*count bytes from offset on; returning 0 tells curl the upload is complete.
// E.g. 100 bytes with room 64: 64, then 36, then 0.
size_t readChunk(char *buffer, size_t size, size_t count, void *userp)
{
    auto *up = static_cast<Upload *>(userp);
    const qsizetype room = qsizetype(size * count);
    const qsizetype n = qMin(room, up->data->size() - up->offset);
    if (n > 0) {
        std::memcpy(buffer, up->data->constData() + up->offset, size_t(n));
        up->offset += n;
    }
    return size_t(n);
}

// A sentence the user can act on, then the library's own words.
QString describe(CURLcode code, const char *detail)
{
    QString reason;
    // The library's message text is checked first, a rejected recipient before a rejected sender,
    // and only then the code decides the sentence.
    if (std::strstr(detail, "RCPT"))
        reason = QStringLiteral("메일서버가 받는 사람 주소를 거부하였습니다.");
    else if (std::strstr(detail, "MAIL failed"))
        reason = QStringLiteral("메일서버가 보내는 사람 주소를 거부하였습니다.");
    else switch (code) {
    case CURLE_LOGIN_DENIED:
        reason = QStringLiteral("메일서버가 로그인을 거부하였습니다. 사용자 ID와 암호를 확인하세요.");
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        reason = QStringLiteral("메일서버에 연결할 수 없습니다. 서버 주소와 포트를 확인하세요.");
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        reason = QStringLiteral("메일서버와의 연결이 끊어졌습니다.");
        break;
    case CURLE_SEND_FAIL_REWIND:
    case CURLE_UPLOAD_FAILED:
        reason = QStringLiteral("메일서버가 메일을 받지 않았습니다.");
        break;
    case CURLE_USE_SSL_FAILED:
        reason = QStringLiteral("메일서버가 보안 연결(SSL/TLS)을 지원하지 않아 보내지 않았습니다.");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        reason = QStringLiteral("메일서버의 인증서를 확인할 수 없어 보내지 않았습니다.");
        break;
    case CURLE_SSL_CONNECT_ERROR:
        reason = QStringLiteral("메일서버와 보안 연결(SSL/TLS)을 맺을 수 없습니다.");
        break;
    default:
        break;
    }
    // An empty error buffer falls back to curl_easy_strerror; the result is "reason (library
    // text)" or the library text alone.
    const QString library = QString::fromUtf8(detail[0] ? detail : curl_easy_strerror(code));
    return reason.isEmpty() ? library : reason + QStringLiteral(" (") + library + QLatin1Char(')');
}

// A display string list separated by ";" (the Cc field of the windows).
QList<MailPerson> parseList(const QString &text)
{
    QList<MailPerson> out;
    // SkipEmptyParts and the trimmed check drop both "a;;b"'s empty item and a blank one like " ".
    for (const QString &item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty())
            out << ParseMailPerson(item);
    return out;
}

SendOutcome refused(const QString &text)
{
    return {false, text};
}

} // namespace

void SetSMTPConfig(const QString &host, const QString &user, const QString &password, const QString &port, bool ssl)
{
    // All five fields are replaced together, so a field left out of a call is not kept from the
    // previous account.
    account() = SmtpAccount{host, user, password, port, ssl};
}

const SmtpAccount &CurrentSMTPConfig()
{
    return account();
}

SmtpTransportRules SmtpRulesFor(const SmtpAccount &a)
{
    bool ok = false;
    // " 587 " gives 587; "", "abc", "0" and "70000" all fall back to 25.
    int port = a.port.trimmed().toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
        port = 25;
    SmtpTransportRules r;
    const QString host = a.host.trimmed();
    r.url = (a.ssl && port == 465 ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + host + QLatin1Char(':')
        + QString::number(port);
    r.requireTls = a.ssl;
    // Where TLS is only taken when offered, an attacker who can tamper with
    // the connection can also strip the offer: checking the certificate there
    // would turn away servers with self-made certificates and protect nobody.
    // Where the user asked for TLS, it is the real thing.
    r.verifyPeer = a.ssl;
    return r;
}

QString CDOErrorText(long number, const QString &description, const QString &operation)
{
    // The number is printed as unsigned upper-case hex: 67 gives "0x43", -1 gives "0xFFFFFFFF".
    return QStringLiteral("오류가 발생하였습니다.") + kCrlf + QStringLiteral("오류번호: 0x")
        + QString::number(quint32(number), 16).toUpper() + kCrlf + QStringLiteral("오류내용: ") + description + kCrlf
        + QStringLiteral("오류위치 Function(Procedure) : ") + operation + kCrlf + QStringLiteral("Module : ")
        + QStringLiteral("modEMail_CDO");
}

SendOutcome SendSmtpMessage(const SmtpAccount &a, const MailMessage &message, const QString &operation)
{
    // The envelope addresses become SMTP commands of their own: a line break
    // in one would add commands to the session.
    bool controlled = HasControlCharacters(message.from.address);
    for (const QList<MailPerson> *list : {&message.to, &message.cc})
        for (const MailPerson &p : *list)
            controlled = controlled || HasControlCharacters(p.address);
    if (controlled)
        return refused(QString::fromUtf8(kAddressControlMessage));

    QString buildError;
    // An empty build result counts as failure, and buildError holds the text shown.
    const QByteArray data = BuildMimeMessage(message, &buildError);
    if (data.isEmpty())
        return refused(buildError);

    initCurl();
    CURL *curl = curl_easy_init();
    if (!curl)
        return refused(CDOErrorText(CURLE_FAILED_INIT, QStringLiteral("libcurl"), operation));
    // The socket callback is set before any option that could open a connection.
    curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, CurlSocketCloseOnExec);

    const SmtpTransportRules rules = SmtpRulesFor(a);
    const QByteArray url = rules.url.toUtf8();
    const QByteArray user = a.user.toUtf8();
    const QByteArray password = a.password.toUtf8();
    // The trimmed address is wrapped in angle brackets for the MAIL FROM command; recipients get
    // the same form below.
    const QByteArray from = '<' + message.from.address.trimmed().toUtf8() + '>';
    const QByteArray caFile = SiteValue(QStringLiteral("Mail"), QStringLiteral("CAFile")).toUtf8();
    curl_slist *recipients = nullptr;
    // Every To and every Cc address becomes an envelope recipient; Cc people are in the header as
    // well.
    for (const QList<MailPerson> *list : {&message.to, &message.cc})
        for (const MailPerson &p : *list)
            recipients = curl_slist_append(recipients, ('<' + p.address.trimmed().toUtf8() + '>').constData());

    Upload upload{&data, 0};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    SetBoundedTransfer(curl, url, errorBuffer);
    // CURLUSESSL_ALL fails the send when TLS cannot be set up; CURLUSESSL_TRY goes on in plain
    // text.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, rules.requireTls ? long(CURLUSESSL_ALL) : long(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, rules.verifyPeer ? 1L : 0L);
    // Value 2 also checks that the certificate names the host, not just that it is signed.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, rules.verifyPeer ? 2L : 0L);
    // CAFile is used only when verifying; when it is empty curl keeps its default authorities.
    if (rules.verifyPeer && !caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    // With an empty user no credentials are set, so curl attempts no login.
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    // The upload size is given in advance, matching what readChunk will deliver.
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(data.size()));

    const CURLcode code = curl_easy_perform(curl);
    // The list and handle are freed on both the success and the failure path, before the result is
    // looked at.
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK)
        return refused(CDOErrorText(long(code), describe(code, errorBuffer), operation));
    return {true, QString()};
}

namespace {

// The display strings as given, before a parse could trim a control
// character away or take an address from behind a line break.
bool anyControlled(std::initializer_list<const QString *> displays)
{
    for (const QString *d : displays)
        if (HasControlCharacters(*d))
            return true;
    return false;
}

} // namespace

SendOutcome CDOSendMail(const QString &to, const QString &from, const QString &subject, const QString &body,
                        const QString &attachment, const QString &cc)
{
    if (anyControlled({&to, &from, &cc}))
        return refused(QString::fromUtf8(kAddressControlMessage));
    // Only the presence of "@" is checked here; SendSmtpMessage checks the parsed addresses for
    // control characters once more.
    if (!to.contains(QLatin1Char('@')))
        return refused(QStringLiteral("받는사람 메일주소가 잘못되었습니다.") + kCrlf + kCrlf + to);
    MailMessage m;
    m.to = {ParseMailPerson(ReplaceBrackets(to))};
    m.from = ParseMailPerson(ReplaceBrackets(from));
    // An empty cc leaves the Cc list empty rather than parsing "".
    if (!cc.isEmpty())
        m.cc = parseList(ReplaceBrackets(cc));
    // The charset follows the module's account host, not anything passed in.
    m.charset = QString::fromLatin1(account().host.contains(QStringLiteral("daum"), Qt::CaseInsensitive)
                                        ? kUtf8Charset
                                        : kKoreanCharset);
    m.subject = subject;
    m.body = body;
    if (!attachment.isEmpty())
        m.attachments << attachment;
    return SendSmtpMessage(account(), m, QStringLiteral("CDOSendMail"));
}

SendOutcome CDOSendMail_sFile(const QString &to, const QString &from, const QString &subject, const QString &body,
                              const QStringList &files, const QString &cc, const QString &regCc)
{
    if (anyControlled({&to, &from, &cc, &regCc}))
        return refused(QString::fromUtf8(kAddressControlMessage));
    if (!to.contains(QLatin1Char('@')))
        return refused(QStringLiteral("받는사람 메일주소가 잘못되었습니다.") + kCrlf + kCrlf + to);
    // Each Cc string is checked only when non-empty, and the refusal names which of the two
    // failed.
    if (!regCc.isEmpty() && !regCc.contains(QLatin1Char('@')))
        return refused(QStringLiteral("기본참조메일 주소가 잘못되었습니다.") + kCrlf + kCrlf + regCc);
    if (!cc.isEmpty() && !cc.contains(QLatin1Char('@')))
        return refused(QStringLiteral("참조 메일주소가 잘못되었습니다.") + kCrlf + kCrlf + cc);
    QString ccHeader;
    // E.g. regCc "a@x" and cc "b@y" give "a@x;b@y"; with both empty the header text is "".
    if (!regCc.isEmpty() && !cc.isEmpty())
        ccHeader = ReplaceBrackets(regCc) + QLatin1Char(';') + ReplaceBrackets(cc);
    else if (!regCc.isEmpty())
        ccHeader = ReplaceBrackets(regCc);
    else
        ccHeader = ReplaceBrackets(cc);

    MailMessage m;
    m.to = {ParseMailPerson(ReplaceBrackets(to))};
    m.from = ParseMailPerson(ReplaceBrackets(from));
    // parseList splits the joined text on ";", so each registered and typed Cc becomes its own
    // person.
    m.cc = parseList(ccHeader);
    m.charset = QString::fromLatin1(kKoreanCharset);
    m.subject = subject;
    m.body = body;
    // Empty paths are skipped and the rest keep their order, so the page image given first stays
    // the first attachment.
    for (const QString &f : files)
        if (!f.isEmpty())
            m.attachments << f;
    return SendSmtpMessage(account(), m, QStringLiteral("CDOSendMail_sFile"));
}

void SetBoundedTransfer(void *curl, const QByteArray &url, char *errorBuffer)
{
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // No signals: curl does not use signals to time out name lookups, which matters in a threaded
    // program.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    // A server that stops answering in the middle ends the transfer after a
    // minute.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
}
