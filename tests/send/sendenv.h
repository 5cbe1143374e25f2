#pragma once

// What the sending tests share: the private SMTP server that scripts/test.sh
// starts (its ports, account, certificate and mail folder come as
// ORVIN_TEST_SMTP_*), reading what it received through Python's mail parser,
// a secret store of the test's own, and the built companion programs.

#include "common/testenv.h"
#include "signin/secretstore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

namespace sendenv {

inline QString Env(const char *name)
{
    return qEnvironmentVariable(name);
}

// True when the mail server of scripts/test.sh is there.
inline bool SmtpAvailable()
{
    return !Env("ORVIN_TEST_SMTP_PORT").isEmpty() && QDir(Env("ORVIN_TEST_SMTP_DIR")).exists();
}

#define REQUIRE_SMTP() ASSERT_TRUE(sendenv::SmtpAvailable()) << "no test mail server (run through scripts/test.sh)"

inline QString SmtpPort()
{
    return Env("ORVIN_TEST_SMTP_PORT");
}
inline QString SmtpPlainPort()
{
    return Env("ORVIN_TEST_SMTP_PLAIN_PORT");
}
inline QString SmtpUser()
{
    return Env("ORVIN_TEST_SMTP_USER");
}
inline QString SmtpPassword()
{
    return Env("ORVIN_TEST_SMTP_PASSWORD");
}
inline QString SmtpCa()
{
    return Env("ORVIN_TEST_SMTP_CA");
}

// The messages the server keeps, by file name (000001.eml ...).
inline QStringList MailFiles()
{
    return QDir(Env("ORVIN_TEST_SMTP_DIR")).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
}

// Messages that arrived since `before` was taken.
inline QStringList NewMail(const QStringList &before)
{
    QStringList out;
    for (const QString &f : MailFiles())
        if (!before.contains(f))
            out << QDir(Env("ORVIN_TEST_SMTP_DIR")).filePath(f);
    return out;
}

// Connections the server has accepted since it started (its connection log
// beside the mail folder).
inline int Connections()
{
    QFile f(QDir(Env("ORVIN_TEST_SMTP_DIR")).filePath(QStringLiteral("../connections.log")));
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}

// The envelope and session facts beside a message.
inline QJsonObject Envelope(const QString &emlPath)
{
    QFile f(emlPath.left(emlPath.size() - 4) + QStringLiteral(".json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// A message as Python's mail parser reads it (tests/send/mailparse.py).
inline QJsonObject Parse(const QString &emlPath)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {testenv::SourceDir() + QStringLiteral("/tests/send/mailparse.py"), emlPath});
    p.waitForFinished(30000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// A message as a GMime reader shows it (mu view, Debian's maildir-utils):
// its header lines and the names of its attachments; "" when mu is missing.
inline QString MuView(const QString &emlPath)
{
    QProcess p;
    p.start(QStringLiteral("mu"), {QStringLiteral("view"), QFileInfo(emlPath).absoluteFilePath()});
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QJsonArray Person(const QString &name, const QString &address)
{
    return QJsonArray{name, address};
}

// A secret store of the test's own.
class MemoryStore : public SecretStore
{
public:
    QString reason;
    QMap<QString, QString> secrets;
    QString UnavailableReason() override { return reason; }
    std::optional<QString> Read(const QString &key) override
    {
        if (!reason.isEmpty() || !secrets.contains(key))
            return std::nullopt;
        return secrets.value(key);
    }
    bool Write(const QString &key, const QString &secret) override
    {
        if (!reason.isEmpty())
            return false;
        secrets.insert(key, secret);
        return true;
    }
    bool Remove(const QString &key) override
    {
        if (!reason.isEmpty())
            return false;
        secrets.remove(key);
        return true;
    }
};

} // namespace sendenv
