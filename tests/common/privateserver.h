#pragma once

// A throwaway MariaDB server of the test's own (scripts/dbserver.sh on a
// free loopback port, in a temporary folder, with the schema and accounts),
// which the test can freeze with SIGSTOP: a server that stops answering
// without closing anything, not even new connections, which the kernel
// still accepts.

#include "common/lowport.h"
#include "common/testenv.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testenv {

class PrivateServer
{
public:
    PrivateServer()
    {
        m_port = freePort();
        m_ok = script(QStringLiteral("start"));
        QFile pid(m_dir.path() + QStringLiteral("/mysqld.pid"));
        if (m_ok && pid.open(QIODevice::ReadOnly))
            m_pid = pid.readAll().trimmed().toInt();
        m_ok = m_ok && m_pid > 0;
    }
    ~PrivateServer()
    {
        Resume();
        script(QStringLiteral("stop"));
    }
    bool Ok() const { return m_ok; }
    unsigned Port() const { return m_port; }
    void Freeze()
    {
        if (m_pid <= 0 || ::kill(m_pid, SIGSTOP) != 0)
            return;
        m_frozen = true;
        // The stop reaches the server's threads a moment later; a statement
        // sent before then could still be answered.
        for (int i = 0; i < 300 && !allStopped(); ++i)
            ::usleep(10000);
    }
    void Resume()
    {
        if (m_frozen && ::kill(m_pid, SIGCONT) == 0)
            m_frozen = false;
    }
    // A root connection over the server's socket.
    std::unique_ptr<cMySQL> Admin(const QString &database = QString()) const
    {
        auto c = std::make_unique<cMySQL>();
        if (!c->real_connect(QStringLiteral("localhost"), QStringLiteral("root"), QString(), database, 3306,
                             m_dir.path() + QStringLiteral("/mysqld.sock"), 0, true, QStringLiteral("euckr")))
            return nullptr;
        return c;
    }

private:
    bool allStopped() const
    {
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(m_pid));
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks.filePath(task) + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            const qsizetype close = line.lastIndexOf(')');
            if (close < 0 || close + 2 >= line.size())
                continue;
            if (line[close + 2] != 'T' && line[close + 2] != 't')
                return false;
        }
        return true;
    }
    static unsigned freePort() { return testenv::FreeLowPort(); }
    bool script(const QString &command)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral("bash"), {SourceDir() + QStringLiteral("/scripts/dbserver.sh"), command,
                                         QStringLiteral("--dir"), m_dir.path(), QStringLiteral("--port"),
                                         QString::number(m_port)});
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    unsigned m_port = 0;
    pid_t m_pid = 0;
    bool m_ok = false;
    bool m_frozen = false;
};

} // namespace testenv
