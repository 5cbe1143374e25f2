// VornEmailSender: the mail window's external sender. Started with the
// parameter "Vorn" in the program folder, it reads VornEmailSender_Body.dat
// and VornEmailSender_Data.dat there, sends the mail through the program's
// SMTP code and ends with exit code 1 when the server accepted it.
//
// Exit codes: 1 sent; 0 not sent (the reason on standard error); 2 the data
// files are missing or unreadable; 3 started without the parameter "Vorn".

#include "send/externalsender.h"
#include "send/smtpsender.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

QByteArray readAll(const QString &path, bool *ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args[1] != u"Vorn") {
        err << "VornEmailSender: started without its parameter\n";
        return 3;
    }
    // The files lie in the working folder, which is the program folder; the
    // site settings (certificate authorities) are read from there too.
    const QString folder = QDir::currentPath();
    if (qEnvironmentVariableIsEmpty("ORVIN_ESTIMATE_HOME"))
        qputenv("ORVIN_ESTIMATE_HOME", folder.toLocal8Bit());

    bool okBody = false;
    bool okData = false;
    const QByteArray body = readAll(folder + QLatin1Char('/') + QLatin1String(kExternalSenderBodyFile), &okBody);
    const QByteArray data = readAll(folder + QLatin1Char('/') + QLatin1String(kExternalSenderDataFile), &okData);
    if (!okBody || !okData) {
        err << "VornEmailSender: data files not found in " << folder << '\n';
        return 2;
    }
    QString error;
    const std::optional<ExternalSenderJob> job = ParseExternalSenderFiles(body, data, &error);
    if (!job) {
        err << "VornEmailSender: " << error << '\n';
        return 2;
    }
    const SendOutcome outcome =
        SendSmtpMessage(job->account, MailMessageForJob(*job), QStringLiteral("VornEmailSender"));
    if (!outcome.sent) {
        err << outcome.message << '\n';
        return 0;
    }
    return 1;
}
