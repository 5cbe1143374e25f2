#include "externalsender.h"

#include "send/mailrules.h"
#include "send/modradix64.h"

#include "app/appservices.h"
#include "app/programfolder.h"
#include "app/singleline.h"
#include "text/cp949.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

const QByteArray kCrlf = QByteArrayLiteral("\r\n");

QString crlfText(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

// One line's value never holds a line break: it would end the line.
QByteArray value(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return ToCP949(t);
}

// Creates the file anew (an older one is removed first, so that the
// permissions given here are the ones it gets) and writes it whole.
bool writeNew(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions))
        return false;
    return f.write(bytes) == bytes.size() && f.flush();
}

} // namespace

QByteArray ExternalSenderBodyBytes(const ExternalSenderJob &job)
{
    return ToCP949(crlfText(job.body)) + kCrlf;
}

QByteArray ExternalSenderDataBytes(const ExternalSenderJob &job)
{
    QByteArray out;
    auto line = [&out](const char *key, const QByteArray &v) { out += QByteArray(key) + v + kCrlf; };
    line("fr_addr=", value(job.fromAddr));
    line("fr_name=", value(job.fromName));
    line("to_addr=", value(job.toAddr));
    line("to_name=", value(job.toName));
    if (!job.ccAddrs.isEmpty()) {
        line("cc_addrs=", value(job.ccAddrs));
        line("cc_names=", value(job.ccNames));
    }
    line("subject=", value(job.subject));
    QString files;
    for (const QString &f : job.files)
        if (!f.isEmpty())
            files += f + QLatin1Char(';');
    line("files=", value(files));
    line("is_html=0", QByteArray());
    line("smtp_host=", value(job.account.host));
    line("smtp_port=", value(job.account.port));
    line("smtp_ssl=", job.account.ssl ? "1" : "0");
    line("smtp_id=", value(EncodeStr(job.account.user)));
    line("smtp_pwd=", value(EncodeStr(job.account.password)));
    return out;
}

std::optional<ExternalSenderJob> ParseExternalSenderFiles(const QByteArray &body, const QByteArray &data,
                                                          QString *error)
{
    QHash<QString, QString> values;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        values.insert(QString::fromLatin1(line.left(eq)), FromCP949(line.mid(eq + 1)));
    }
    for (const char *key : {"fr_addr", "fr_name", "to_addr", "to_name", "subject", "files", "smtp_host", "smtp_port",
                            "smtp_ssl", "smtp_id", "smtp_pwd"}) {
        if (!values.contains(QLatin1String(key))) {
            if (error)
                *error = QStringLiteral("missing line: ") + QLatin1String(key) + QLatin1Char('=');
            return std::nullopt;
        }
    }
    ExternalSenderJob job;
    job.fromAddr = values.value(QStringLiteral("fr_addr"));
    job.fromName = values.value(QStringLiteral("fr_name"));
    job.toAddr = values.value(QStringLiteral("to_addr"));
    job.toName = values.value(QStringLiteral("to_name"));
    job.ccAddrs = values.value(QStringLiteral("cc_addrs"));
    job.ccNames = values.value(QStringLiteral("cc_names"));
    job.subject = values.value(QStringLiteral("subject"));
    job.files = values.value(QStringLiteral("files")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    job.account.host = values.value(QStringLiteral("smtp_host"));
    job.account.port = values.value(QStringLiteral("smtp_port"));
    job.account.ssl = values.value(QStringLiteral("smtp_ssl")).trimmed() == u"1";
    job.account.user = DecodeStr(values.value(QStringLiteral("smtp_id")));
    job.account.password = DecodeStr(values.value(QStringLiteral("smtp_pwd")));
    QByteArray text = body;
    if (text.endsWith(kCrlf))
        text.chop(2);
    job.body = FromCP949(text);
    return job;
}

MailMessage MailMessageForJob(const ExternalSenderJob &job)
{
    MailMessage m;
    m.from = {job.fromName, job.fromAddr};
    m.to = {MailPerson{job.toName, job.toAddr}};
    const QStringList addrs = job.ccAddrs.split(QLatin1Char(';'));
    const QStringList names = job.ccNames.split(QLatin1Char(';'));
    for (qsizetype i = 0; i < addrs.size(); ++i)
        if (!addrs[i].trimmed().isEmpty())
            m.cc << MailPerson{i < names.size() ? names[i] : QString(), addrs[i].trimmed()};
    m.subject = job.subject;
    m.body = job.body;
    m.charset = QString::fromLatin1(kKoreanCharset);
    m.attachments = job.files;
    return m;
}

void RemoveExternalSenderLeftovers()
{
    QFile::remove(ProgramPath(QLatin1String(kExternalSenderDataFile)));
    QFile::remove(ProgramPath(QLatin1String(kExternalSenderBodyFile)));
}

SendOutcome SendByExternalSender(const QString &toAddr, const QString &toName, const QString &fromAddr,
                                 const QString &fromName, const QString &subject, const QString &body,
                                 const QStringList &files, const QString &ccAddrs, const QString &ccNames)
{
    for (const QString *address : {&toAddr, &fromAddr, &ccAddrs})
        if (HasControlCharacters(*address))
            return {false, QString::fromUtf8(kAddressControlMessage)};
    const QString program = CompanionPath(QLatin1String(kExternalSenderProgram));
    if (!QFileInfo(program).isFile())
        return {false, QStringLiteral("메일 전송 프로그램을 찾을 수 없습니다.") + QStringLiteral("\r\n\r\n") + program};

    ExternalSenderJob job;
    job.toAddr = toAddr;
    job.toName = toName;
    job.fromAddr = fromAddr;
    job.fromName = fromName;
    job.subject = subject;
    job.body = body;
    job.files = files;
    job.ccAddrs = ccAddrs;
    job.ccNames = ccNames;
    job.account = CurrentSMTPConfig();

    const QString bodyPath = ProgramPath(QLatin1String(kExternalSenderBodyFile));
    const QString dataPath = ProgramPath(QLatin1String(kExternalSenderDataFile));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const bool written = writeNew(bodyPath, ExternalSenderBodyBytes(job), ownerOnly)
        && writeNew(dataPath, ExternalSenderDataBytes(job), ownerOnly);
    int exitCode = -1;
    if (written)
        exitCode = ShellAndWaitExitCode(program, nullptr, QStringLiteral("Vorn"), ProgramFolder(), false, false);
    QFile::remove(dataPath);
    QFile::remove(bodyPath);
    if (!written)
        return {false, QStringLiteral("메일 전송 자료 파일을 쓸 수 없습니다.") + QStringLiteral("\r\n\r\n") + ProgramFolder()};
    return {exitCode == 1, QString()};
}
