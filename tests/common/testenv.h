#pragma once

// Test environment: a private program folder and settings folder per test, a
// site.ini that points at the private test database server (scripts/test.sh
// starts it and exports ORVIN_TEST_DB_PORT and ORVIN_TEST_DB_SOCKET), and a
// message hook that records every box instead of showing it.

#include "common/qtprint.h"
#include "app/inifile.h"
#include "app/messages.h"
#include "db/cmysql.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace testenv {

inline unsigned DbPort()
{
    const QByteArray p = qgetenv("ORVIN_TEST_DB_PORT");
    return p.isEmpty() ? 23307u : p.toUInt();
}

inline QString DbSocket()
{
    return qEnvironmentVariable("ORVIN_TEST_DB_SOCKET");
}


// The project's source folder (the environment may name another checkout).
inline QString SourceDir()
{
    const QString env = qEnvironmentVariable("ORVIN_SOURCE_DIR");
#ifdef ORVIN_TEST_SOURCE_DIR
    return env.isEmpty() ? QStringLiteral(ORVIN_TEST_SOURCE_DIR) : env;
#else
    return env;
#endif
}

// A program folder and a settings folder of the test's own.
class Home
{
public:
    Home()
    {
        qputenv("ORVIN_ESTIMATE_HOME", m_program.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        // The project's sample site, pointed at the test server.
        const QString sample = SourceDir() + QStringLiteral("/config/site.ini");
        QFile::copy(sample, SitePath());
        QFile(SitePath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        Ini::Write(SitePath(), QStringLiteral("InhouseDB"), QStringLiteral("Port"), QString::number(DbPort()));
        Ini::Write(SitePath(), QStringLiteral("WebDB"), QStringLiteral("Port"), QString::number(DbPort()));
    }
    ~Home()
    {
        qunsetenv("ORVIN_ESTIMATE_HOME");
        qunsetenv("XDG_CONFIG_HOME");
    }
    QString Path() const { return m_program.path(); }
    QString SitePath() const { return m_program.path() + QStringLiteral("/site.ini"); }
    QString File(const QString &relative) const { return m_program.path() + QLatin1Char('/') + relative; }

private:
    QTemporaryDir m_program;
    QTemporaryDir m_config;
};

// Records every message box and answers questions with a scripted answer.
class Messages
{
public:
    Messages()
    {
        SetMessageHook([this](const MsgRequest &r) {
            seen.push_back(r);
            return r.kind == MsgKind::Question ? answer : MsgAnswer::Ok;
        });
    }
    ~Messages() { SetMessageHook(nullptr); }
    std::vector<MsgRequest> seen;
    MsgAnswer answer = MsgAnswer::Yes;
};

// A root connection over the test server's socket, for setting up fixtures
// (scratch tables, killing connections).
inline std::unique_ptr<cMySQL> AdminConnection(const QString &database = QString())
{
    auto c = std::make_unique<cMySQL>();
    if (!c->real_connect(QStringLiteral("localhost"), QStringLiteral("root"), QString(), database, 3306, DbSocket(), 0,
                         true, QStringLiteral("euckr")))
        return nullptr;
    return c;
}

} // namespace testenv
