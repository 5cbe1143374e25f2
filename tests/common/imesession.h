/*
 * Brings up, in order, a private X display, a private D-Bus session and then ibus-daemon or
 * fcitx5. Each step adds its variables both to the environment kept for child programs and to this
 * process's own, so later tools and a QApplication made afterwards reach the same display, bus and
 * input method. Start() stops at the first failing step and keeps its reason. Stop(), also run by
 * the destructor, takes the parts down in reverse. XdoTool(), Type() and Key() send keys while
 * events keep being handled, and ImeSuite makes one session per suite and the application only
 * once that session has started.
 */
#pragma once

// A real Hangul input method for widget tests: a private X server (Xvfb), a
// private D-Bus session (dbus-launch) and ibus-daemon with the hangul engine
// (2-beolsik, starting in Hangul mode), with the environment set so that the
// QApplication created afterwards talks to it through Qt's ibus plug-in
// (QT_IM_MODULE=ibus on the xcb platform). Keys are typed with xdotool as real
// X key events. Nothing is skipped: when any part cannot start, Start()
// returns false and Error() says why, and the test fails.

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>
#include <sys/types.h>

namespace imetest {

// One session per instance: the processes it started, the bus pid, and a temporary folder that
// serves the engines as config, cache and runtime home.
class ImeSession
{
public:
    // ibus with ibus-hangul, or fcitx5 with fcitx5-hangul (its Hangul input
    // method second in the group, so a new field starts in English).
    enum class Engine { IBus, Fcitx5 };
    // ORVIN_IME_ENGINE=fcitx5 runs a suite written for ibus with fcitx5 (by
    // hand: to look at it, or to take its pictures with fcitx5's indicator).
    explicit ImeSession(Engine engine = Engine::IBus)
        : m_engine(qEnvironmentVariable("ORVIN_IME_ENGINE") == u"fcitx5" ? Engine::Fcitx5 : engine)
    {
    }
    // Stop() can run twice, since each part is reset after it ends, so the destructor after an
    // explicit Stop() does nothing more.
    ~ImeSession() { Stop(); }

    // The checks come before anything starts, so a missing plug-in or tool fails with no process
    // left to clean up; each && chain stops at the first step that returns false.
    bool Start()
    {
        if (!m_home.isValid())
            return fail(QStringLiteral("no temporary folder"));
        // This plug-in is required under either engine, fcitx5 included, because it is checked
        // before the engine is looked at.
        const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath)
            + QStringLiteral("/platforminputcontexts/libibusplatforminputcontextplugin.so");
        if (!QFile::exists(plugin))
            return fail(QStringLiteral("Qt's ibus plug-in is missing: ") + plugin);
        if (m_engine == Engine::Fcitx5) {
            const QString fcitx = QLibraryInfo::path(QLibraryInfo::PluginsPath)
                + QStringLiteral("/platforminputcontexts/libfcitx5platforminputcontextplugin.so");
            if (!QFile::exists(fcitx))
                return fail(QStringLiteral("fcitx5's Qt plug-in is missing: ") + fcitx);
            // Each tool is looked up on this process's PATH, and the name of the first one missing
            // becomes the error.
            for (const char *tool : {"Xvfb", "dbus-launch", "dbus-send", "fcitx5", "xdotool"})
                if (findTool(tool).isEmpty())
                    return fail(QStringLiteral("not installed: ") + QLatin1String(tool));
            return startX() && startBus() && startFcitx();
        }
        for (const char *tool : {"Xvfb", "dbus-launch", "ibus-daemon", "ibus", "xdotool"})
            if (findTool(tool).isEmpty())
                return fail(QStringLiteral("not installed: ") + QLatin1String(tool));
        return startX() && startBus() && startIbus();
    }

    // Stops in reverse order of start: the engine, then the bus it registered on, then the X
    // server its clients use. Parts never started are skipped.
    void Stop()
    {
        if (m_fcitx) {
            m_fcitx->terminate();
            m_fcitx->waitForFinished(3000);
            m_fcitx.reset();
        }
        if (m_ibus) {
            // ibus exit first asks the daemon over the bus to end; terminate follows either way,
            // and the result of the exit request is not looked at.
            run(QStringLiteral("ibus"), {QStringLiteral("exit")}, 3000);
            m_ibus->terminate();
            m_ibus->waitForFinished(3000);
            m_ibus.reset();
        }
        // The bus was started by dbus-launch, not as a child QProcess, so it can only be ended by
        // its pid.
        if (m_busPid > 0) {
            ::kill(pid_t(m_busPid), SIGTERM);
            m_busPid = 0;
        }
        if (m_x) {
            m_x->terminate();
            m_x->waitForFinished(3000);
            m_x.reset();
        }
    }

    // Holds only the first failure, as kept by fail().
    QString Error() const { return m_error; }
    // Empty until startX() has found a display; otherwise a value such as :70.
    QString Display() const { return m_display; }

    // Runs xdotool with these arguments while the application keeps handling
    // its events, then lets the input method's answers arrive.
    bool XdoTool(const QStringList &arguments, int settleMs = 400)
    {
        // Waits in a local event loop rather than in waitForFinished, so the application under
        // test goes on handling key events and input-method replies while xdotool runs. The loop
        // also ends on a start error or after 30 seconds.
        QProcess xdo;
        xdo.setProcessEnvironment(m_env);
        QEventLoop loop;
        QObject::connect(&xdo, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&xdo, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        xdo.start(QStringLiteral("xdotool"), arguments);
        loop.exec();
        // Replies of the input method may still be arriving after xdotool ends, so events are
        // handled for settleMs more.
        settle(settleMs);
        // True only when xdotool ended by itself and returned 0; a run cut off by the 30-second
        // timer is still running and counts as a failure.
        return xdo.state() == QProcess::NotRunning && xdo.exitStatus() == QProcess::NormalExit && xdo.exitCode() == 0;
    }
    // A picture of the whole screen, the input method's own windows included.
    bool Shot(const QString &file)
    {
        // Runs import on the session's display; true when it ended with 0 within 10 seconds.
        return run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}, 10000).has_value();
    }
    // One character every 90 ms, then the default settle time.
    bool Type(const QString &keys) { return XdoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("90"), keys}); }
    // Keys 60 ms apart, then the default settle time.
    bool Key(const QString &key) { return XdoTool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), key}); }

    // Keeps the application's events handled for ms milliseconds in slices of up to 20 ms,
    // sleeping 5 ms between them so the wait does not spin.
    static void settle(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
    }

private:
    // Searches PATH by hand for an executable of that name; an empty result means the tool is
    // missing.
    static QString findTool(const char *tool)
    {
        for (const QString &dir : qEnvironmentVariable("PATH").split(u':'))
            if (QFileInfo(dir + u'/' + QLatin1String(tool)).isExecutable())
                return dir + u'/' + QLatin1String(tool);
        return QString();
    }

    // Always returns false, so a start step can return fail(...) directly; the first reason wins,
    // so Error() points at the step that failed first.
    bool fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = why;
        return false;
    }

    // Runs a program of the session to its end; its standard output, or
    // nothing when it failed.
    std::optional<QString> run(const QString &program, const QStringList &args, int timeoutMs)
    {
        // Runs with m_env, so the program sees the display, bus and addresses set so far.
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(program, args);
        // A timeout, a crash and a non-zero exit all count as failure: the process is killed if it
        // is still running, and its standard error is kept in m_lastOutput for the error text.
        if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            p.kill();
            p.waitForFinished(1000);
            m_lastOutput = QString::fromLocal8Bit(p.readAllStandardError());
            return std::nullopt;
        }
        // Trimmed, so a trailing newline does not spoil comparisons such as the engine name
        // against hangul.
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }

    // Keeps two copies of each variable: m_env for the programs this session runs, and the process
    // environment for the QApplication created later, which reads DISPLAY, QT_QPA_PLATFORM and
    // QT_IM_MODULE from it.
    void setEnv(const QString &name, const QString &value)
    {
        m_env.insert(name, value);
        qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
    }

    bool startX()
    {
        // A display number nobody uses; ORVIN_IME_DISPLAY may name one.
        int first = 70, last = 99;
        // A positive ORVIN_IME_DISPLAY narrows the range to that one number; for example, 75 tries
        // only :75.
        if (const int fixed = qEnvironmentVariableIntValue("ORVIN_IME_DISPLAY"); fixed > 0)
            first = last = fixed;
        for (int n = first; n <= last && !m_x; ++n) {
            // A socket or lock file means the display is taken, so it is skipped without starting
            // a server.
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            auto x = std::make_unique<QProcess>();
            // Xvfb's errors go to the test's own standard error, and its output is thrown away.
            x->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            x->setStandardOutputFile(QProcess::nullDevice());
            x->start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                              QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            // A server that cannot be started is passed over like a taken number.
            if (!x->waitForStarted(5000))
                continue;
            QElapsedTimer t;
            t.start();
            // Waits up to 10 seconds for the display's socket, the sign that the server accepts
            // clients, and stops early if the server ended.
            while (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) && x->state() == QProcess::Running
                   && t.elapsed() < 10000)
                QThread::msleep(50);
            if (x->state() != QProcess::Running) // lost a race for the number: try the next
                continue;
            // Setting m_x ends the loop at the first display that started.
            m_x = std::move(x);
            m_display = QStringLiteral(":%1").arg(n);
        }
        if (!m_x)
            return fail(QStringLiteral("Xvfb did not start"));
        // The children's environment starts from this process's environment at this point, so
        // startX must run before every later step that adds to it.
        m_env = QProcessEnvironment::systemEnvironment();
        setEnv(QStringLiteral("DISPLAY"), m_display);
        setEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return true;
    }

    bool startBus()
    {
        // The engine reads its settings through GSettings: a key file of its
        // own, so the input mode is Hangul from the first key on.
        const QString config = m_home.path() + QStringLiteral("/config");
        QDir().mkpath(config + QStringLiteral("/glib-2.0/settings"));
        QDir().mkpath(m_home.path() + QStringLiteral("/cache"));
        QDir().mkpath(m_home.path() + QStringLiteral("/runtime"));
        // The runtime folder is made owner-only, the mode expected of an XDG_RUNTIME_DIR.
        QFile(m_home.path() + QStringLiteral("/runtime")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile keyfile(config + QStringLiteral("/glib-2.0/settings/keyfile"));
        if (!keyfile.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("cannot write the GSettings key file"));
        // The value 2 selects the 2-beolsik layout and hangul the starting mode, both read through
        // the keyfile GSettings backend set below.
        keyfile.write("[org/freedesktop/ibus/engine/hangul]\ninitial-input-mode='hangul'\nhangul-keyboard='2'\n");
        keyfile.close();
        // Set before dbus-launch, so the bus and everything started on it see these folders.
        setEnv(QStringLiteral("XDG_CONFIG_HOME"), config);
        setEnv(QStringLiteral("XDG_CACHE_HOME"), m_home.path() + QStringLiteral("/cache"));
        setEnv(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path() + QStringLiteral("/runtime"));
        setEnv(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));

        // --sh-syntax prints the bus address and pid as shell assignments, which the two patterns
        // below take apart.
        const std::optional<QString> out = run(QStringLiteral("dbus-launch"), {QStringLiteral("--sh-syntax")}, 10000);
        if (!out)
            return fail(QStringLiteral("dbus-launch failed: ") + m_lastOutput);
        const QRegularExpressionMatch address =
            QRegularExpression(QStringLiteral("DBUS_SESSION_BUS_ADDRESS='([^']+)'")).match(*out);
        const QRegularExpressionMatch pid = QRegularExpression(QStringLiteral("DBUS_SESSION_BUS_PID=(\\d+)")).match(*out);
        if (!address.hasMatch() || !pid.hasMatch())
            return fail(QStringLiteral("dbus-launch gave no session: ") + *out);
        // Kept for Stop(), which ends the bus itself.
        m_busPid = pid.captured(1).toLongLong();
        // From here on, children join the private bus instead of any session bus of the caller.
        setEnv(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address.captured(1));
        return true;
    }

    bool startIbus()
    {
        QString memconf;
        // When ibus-memconf is found in either folder it is passed as --config, keeping the
        // daemon's settings in memory; otherwise the daemon's default is used.
        for (const char *dir : {"/usr/libexec", "/usr/lib/ibus"})
            if (QFile::exists(QLatin1String(dir) + QStringLiteral("/ibus-memconf")))
                memconf = QLatin1String(dir) + QStringLiteral("/ibus-memconf");
        // No panel and no XIM, so keys reach the engine only through Qt's ibus plug-in; --replace
        // takes over from any daemon already on this bus.
        QStringList args{QStringLiteral("--panel=disable"), QStringLiteral("--xim=no"), QStringLiteral("--replace")};
        if (!memconf.isEmpty())
            args << QStringLiteral("--config=") + memconf;
        m_ibus = std::make_unique<QProcess>();
        m_ibus->setProcessEnvironment(m_env);
        m_ibus->setStandardOutputFile(QProcess::nullDevice());
        // The daemon's errors go to a log in the temporary home.
        m_ibus->setStandardErrorFile(m_home.path() + QStringLiteral("/ibus.log"));
        m_ibus->start(QStringLiteral("ibus-daemon"), args);
        if (!m_ibus->waitForStarted(5000))
            return fail(QStringLiteral("ibus-daemon did not start"));

        // The daemon takes a moment before it accepts an engine.
        QElapsedTimer t;
        t.start();
        // Retries for up to 30 seconds, because ibus engine hangul fails until the daemon is
        // ready; the daemon ending meanwhile fails at once.
        while (t.elapsed() < 30000) {
            if (m_ibus->state() != QProcess::Running)
                return fail(QStringLiteral("ibus-daemon ended at once"));
            if (run(QStringLiteral("ibus"), {QStringLiteral("engine"), QStringLiteral("hangul")}, 15000)) {
                const std::optional<QString> engine = run(QStringLiteral("ibus"), {QStringLiteral("engine")}, 5000);
                const std::optional<QString> address = run(QStringLiteral("ibus"), {QStringLiteral("address")}, 5000);
                // Success needs both hangul as the current engine and a non-empty address to hand
                // to the application's ibus plug-in.
                if (engine == QStringLiteral("hangul") && address && !address->isEmpty()) {
                    // IBUS_ADDRESS points the plug-in at this daemon, and QT_IM_MODULE makes the
                    // QApplication created later load it.
                    setEnv(QStringLiteral("IBUS_ADDRESS"), *address);
                    setEnv(QStringLiteral("QT_IM_MODULE"), QStringLiteral("ibus"));
                    return true;
                }
            }
            QThread::msleep(300);
        }
        // m_lastOutput holds the standard error of the last ibus call that failed.
        return fail(QStringLiteral("the hangul engine of ibus did not start: ") + m_lastOutput);
    }

    bool startFcitx()
    {
        const QString config = m_home.path() + QStringLiteral("/config/fcitx5");
        QDir().mkpath(config);
        QFile profile(config + QStringLiteral("/profile"));
        if (!profile.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("cannot write the fcitx5 profile"));
        // Group 0 holds keyboard-us as item 0 and hangul as item 1, both on the US layout, and it
        // is the only group in the order.
        profile.write("[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=hangul\n\n"
                      "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                      "[Groups/0/Items/1]\nName=hangul\nLayout=\n\n[GroupOrder]\n0=Default\n");
        profile.close();
        const QString log = m_home.path() + QStringLiteral("/fcitx5.log");
        m_fcitx = std::make_unique<QProcess>();
        m_fcitx->setProcessEnvironment(m_env);
        m_fcitx->setStandardOutputFile(QProcess::nullDevice());
        m_fcitx->setStandardErrorFile(log);
        // Its own windows (the mode shown for a moment after each switch)
        // only when pictures are taken.
        const bool ui = qEnvironmentVariableIsSet("ORVIN_IME_SHOTS");
        m_fcitx->start(QStringLiteral("fcitx5"),
                       {ui ? QStringLiteral("--disable=wayland,kimpanel,notificationitem,waylandim")
                           : QStringLiteral("--disable=wayland,kimpanel,notificationitem,classicui,waylandim")});
        if (!m_fcitx->waitForStarted(5000))
            return fail(QStringLiteral("fcitx5 did not start"));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000) {
            if (m_fcitx->state() != QProcess::Running)
                return fail(QStringLiteral("fcitx5 ended at once"));
            QFile f(log);
            // Readiness is judged twice: the log must show the hangul addon loaded, and the
            // controller must then answer on the bus.
            const bool hangul = f.open(QIODevice::ReadOnly) && f.readAll().contains("Loaded addon hangul");
            if (hangul && run(QStringLiteral("dbus-send"),
                              {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                               QStringLiteral("--dest=org.fcitx.Fcitx5"), QStringLiteral("/controller"),
                               QStringLiteral("org.fcitx.Fcitx.Controller1.State")},
                              5000)) {
                // The module name here is fcitx, and no IBUS_ADDRESS is set for this engine.
                setEnv(QStringLiteral("QT_IM_MODULE"), QStringLiteral("fcitx"));
                return true;
            }
            QThread::msleep(200);
        }
        return fail(QStringLiteral("the hangul input method of fcitx5 did not start"));
    }

    // Fixed in the constructor, where the environment variable overrides the argument.
    Engine m_engine;
    std::unique_ptr<QProcess> m_fcitx;
    // Temporary home for the engines' config, cache, runtime folder and logs; it is removed with
    // the session.
    QTemporaryDir m_home;
    // Built by startX and grown by setEnv; every program the session runs gets it.
    QProcessEnvironment m_env;
    std::unique_ptr<QProcess> m_x;
    std::unique_ptr<QProcess> m_ibus;
    // Pid read from dbus-launch output; 0 when no bus was started.
    qint64 m_busPid = 0;
    QString m_display;
    QString m_error;
    // Standard error of the last failed run().
    QString m_lastOutput;
};

// A test suite whose application runs inside an input-method session: the
// session and the application start once for the suite. Without the input
// method the suite's tests fail (SetUp asserts App()), never skip.
template <const char *Name, int PointSize, ImeSession::Engine Engine = ImeSession::Engine::IBus>
class ImeSuite : public ::testing::Test
{
protected:
    // When Start() fails, this returns before making the application, so app stays null while the
    // session is kept and its Error() stays readable.
    static void SetUpTestSuite()
    {
        session = new ImeSession(Engine);
        if (!session->Start())
            return;
        // Static because QApplication keeps references to argc and argv for its whole life; the
        // program name is the template's Name.
        static int argc = 1;
        static char *argv[] = {const_cast<char *>(Name), nullptr};
        app = new QApplication(argc, argv);
        // One font and size for the whole suite, taken from the template argument.
        QApplication::setFont(QFont(QStringLiteral("NanumGothic"), PointSize));
    }
    // The application is deleted before the session, so it lets go of the input method while the
    // display and bus are still running.
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
        delete session;
        session = nullptr;
    }
    static inline ImeSession *session = nullptr;
    static inline QApplication *app = nullptr;
};

} // namespace imetest
