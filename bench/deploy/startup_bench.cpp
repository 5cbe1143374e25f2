// Start-up to the first window the user sees, measured from outside: the
// program runs on an X server (DISPLAY) and the time is taken from starting it
// to the first top-level window the server maps.
//
//   refused:   address checker and update server refuse connections; the first
//              window is the box telling that the release number could not be read
//   answering: both answer at once and no update waits; the first window is
//              the sign-in, after the version checker ran and the database
//              connected
//   silent:    both accept connections and never answer
//
// Prints one line per case and ends with
//   startup ours=<refused>ms peer=<answering>ms ratio=<refused/answering>
#include "common/lowport.h"

#include <httplib.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

const char *kUpdateFolder = "/download/자동업데이트_v1/";

// A loopback port that refuses connections (bound, not listening) or, with
// listening, accepts them and never answers.
class DeadPort
{
public:
    // Binds to port 0 on loopback, so the kernel picks a free port, and getsockname reads back
    // which one. Without listen, nothing listens on the bound port, so connections to it are
    // refused at once. With listen, the kernel completes up to 64 handshakes into the backlog, but
    // nothing ever accepts or reads, so a client's request waits for an answer that never comes.
    explicit DeadPort(bool listening)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        if (listening)
            ::listen(m_fd, 64);
    }
    // The socket stays open for the object's whole lifetime, so the port cannot be taken by
    // anything else while the installations point at it.
    ~DeadPort() { ::close(m_fd); }
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// The address checker and the update server in one, answering at once.
class Servers
{
public:
    // One handler serves every GET path. The address-checker path returns JSON naming this same
    // server as the host, so the program's later requests come back here. The two lastver paths
    // return the given revisions as plain text, and any other path gets a 404. The constructor
    // returns only after the listen thread reports running.
    Servers(int toolsRevision, int programRevision)
    {
        m_server.Get(".*", [=, this](const httplib::Request &req, httplib::Response &res) {
            const std::string folder = kUpdateFolder;
            if (req.path == "/serverinfo/server-address-checker.php") {
                // m_port is read through the captured this when a request arrives, so the JSON
                // carries the port assigned further down, after binding.
                res.set_content(R"({"success": true, "data": {"ver": 1, "servers": [{"name": "자동업데이트_런처", "host": "127.0.0.1:)"
                                    + std::to_string(m_port) + R"("}]}})",
                                "application/json");
            } else if (req.path == folder + "AutoVersionCheckerV1_lastver.txt") {
                res.set_content(std::to_string(toolsRevision), "text/plain");
            } else if (req.path == folder + "OrvinEstimate_lastver.txt") {
                res.set_content(std::to_string(programRevision), "text/plain");
            } else {
                res.status = 404;
            }
        });
        // The port comes from testenv::TakeLowPort, which is handed a binder that tries
        // bind_to_port on a candidate port. The value it returns is what the address-checker
        // answer reports.
        m_port = int(testenv::TakeLowPort([this](unsigned p) { return m_server.bind_to_port("127.0.0.1", int(p)); }));
        // listen_after_bind blocks while it serves requests, so it runs on its own thread; the
        // destructor stops it and then joins.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Spinning until is_running means a program started right after construction cannot reach
        // the port before requests are being served.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~Servers()
    {
        // stop has to come before join, because otherwise join would wait forever on the blocking
        // listen loop.
        m_server.stop();
        m_thread.join();
    }
    int Port() const { return m_port; }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// Watches the X server for the first top-level window that is mapped.
class MapWatcher
{
public:
    // Connects to the display named by DISPLAY and asks for SubstructureNotify on the root window,
    // so every map of one of the root's children, that is a top-level window, arrives as a
    // MapNotify event. Exits the whole process with code 2 when no X server answers.
    MapWatcher()
    {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c)) {
            std::fprintf(stderr, "no X server at DISPLAY\n");
            std::exit(2);
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_c);
    }
    ~MapWatcher() { xcb_disconnect(m_c); }

    // Throws away all queued events, so windows mapped by earlier starts are not mistaken for the
    // next start's first window.
    void Drain()
    {
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_c))
            free(e);
    }

    // The title of the first mapped top-level window, or nothing after ms.
    std::optional<QString> WaitForWindow(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            // Waits at most 20 ms for data on the connection, so the elapsed-time check runs at
            // least that often. The limit can therefore be overrun by about one poll.
            pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
            ::poll(&p, 1, 20);
            while (xcb_generic_event_t *e = xcb_poll_for_event(m_c)) {
                // Masking with 0x7f clears the bit that marks events sent by SendEvent.
                // Override-redirect windows such as menus and tooltips are skipped, so only
                // windows the window manager handles count.
                const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY
                    && !reinterpret_cast<xcb_map_notify_event_t *>(e)->override_redirect;
                // The window is read out before the event is freed. It is only used when mapped is
                // true.
                const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t *>(e)->window;
                free(e);
                if (mapped)
                    return title(window);
            }
        }
        return std::nullopt;
    }

private:
    QString title(xcb_window_t window)
    {
        // Atom name lengths 12 and 11 match the strings. The property read asks for at most 256
        // four-byte units, that is up to 1024 bytes of title. The result is empty when the window
        // has no UTF-8 name yet or interning fails.
        const xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, 12, "_NET_WM_NAME"), nullptr);
        const xcb_intern_atom_reply_t *utf8 = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, 11, "UTF8_STRING"), nullptr);
        QString out;
        if (atom && utf8) {
            xcb_get_property_reply_t *r = xcb_get_property_reply(
                m_c, xcb_get_property(m_c, 0, window, atom->atom, utf8->atom, 0, 256), nullptr);
            if (r) {
                out = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(r)),
                                        xcb_get_property_value_length(r));
                free(r);
            }
        }
        // free on a null pointer does nothing, so both replies are freed whether or not interning
        // succeeded.
        free(const_cast<xcb_intern_atom_reply_t *>(atom));
        free(const_cast<xcb_intern_atom_reply_t *>(utf8));
        return out;
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
};

// A program folder of its own: the program, its companions and a site.ini
// whose address checker and update server are the given addresses.
class Installation
{
public:
    // Copies four programs from bin into a fresh temporary folder, which is removed with the
    // object. It then rewrites the sample site.ini line by line. The current section is the last
    // line starting with '['. AddressChecker= and Update= under [Hosts] and Port= under
    // [InhouseDB] get the given values, and every other line is kept as it is. Keys missing from
    // the sample are not added.
    Installation(const QString &bin, const QString &sampleSite, const QString &checker, const QString &update,
                 const QString &dbPort)
    {
        for (const char *name : {"OrvinEstimate", "AutoVersionCheckerV1", "filechanger", "FloatMsg"})
            QFile::copy(bin + u'/' + QLatin1String(name), m_dir.filePath(QLatin1String(name)));
        QFile in(sampleSite);
        in.open(QIODevice::ReadOnly);
        QString site = QString::fromUtf8(in.readAll());
        QString section;
        QStringList lines;
        for (const QString &line : site.split(u'\n')) {
            if (line.startsWith(u'['))
                section = line;
            QString l = line;
            if (section == QLatin1String("[Hosts]") && line.startsWith(QLatin1String("AddressChecker=")))
                l = QStringLiteral("AddressChecker=") + checker;
            else if (section == QLatin1String("[Hosts]") && line.startsWith(QLatin1String("Update=")))
                l = QStringLiteral("Update=") + update;
            else if (section == QLatin1String("[InhouseDB]") && line.startsWith(QLatin1String("Port=")))
                l = QStringLiteral("Port=") + dbPort;
            lines << l;
        }
        QFile out(m_dir.filePath(QStringLiteral("site.ini")));
        out.open(QIODevice::WriteOnly);
        out.write(lines.join(u'\n').toUtf8());
    }
    // startOnce uses this folder both as the working directory and as the place of the program.
    QString Folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

struct Run
{
    // Stays -1 when no window appeared within the limit.
    qint64 ms = -1;
    QString title;
};

// Each start gets empty XDG config and runtime folders, so settings written by one start cannot
// speed up or change the next. The runtime folder gets owner-only permissions, which Qt expects.
// ORVIN_ESTIMATE_HOME is removed, so an inherited value cannot select a program folder other than
// the installation.
Run startOnce(const Installation &site, MapWatcher &watcher, int limitMs)
{
    QTemporaryDir config, runtime;
    QFile(runtime.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ORVIN_ESTIMATE_HOME"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // Requests to loopback bypass any proxy set in the caller's environment.
    env.insert(QStringLiteral("no_proxy"), QStringLiteral("127.0.0.1,localhost"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(site.Folder());
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    // Drained before the timer starts, so the first map seen belongs to this start.
    watcher.Drain();
    QElapsedTimer timer;
    timer.start();
    // The timer already runs at this point, so process creation counts toward the start-up time.
    program.start(site.Folder() + QStringLiteral("/OrvinEstimate"), {});
    Run run;
    if (const std::optional<QString> title = watcher.WaitForWindow(limitMs)) {
        run.ms = timer.elapsed();
        run.title = *title;
    }
    // Killing the program and waiting up to 5 s for it to end keeps its windows from being counted
    // in the next start.
    program.kill();
    program.waitForFinished(5000);
    return run;
}

// Sorts a copy and takes the upper middle. For example, 7 values give index 3, and 4 values give
// index 2, the third smallest. runs is always at least 1 here, so the vector is never empty.
qint64 median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString bin = qEnvironmentVariable("ORVIN_BENCH_BIN");
    const QString source = qEnvironmentVariable("ORVIN_SOURCE_DIR");
    const QString dbPort = qEnvironmentVariable("ORVIN_BENCH_DB_PORT");
    // Only a positive ORVIN_BENCH_RUNS is used; unset, zero, negative or non-numeric values give
    // 7.
    const int runs = qEnvironmentVariableIntValue("ORVIN_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("ORVIN_BENCH_RUNS") : 7;
    // Both release files report this same revision, which is 0 when the variable is unset.
    const int toolsRevision = qEnvironmentVariableIntValue("ORVIN_BENCH_REVISION");
    const QString sample = source + QStringLiteral("/config/site.ini");

    // Created first, so a missing X server ends the run before any port or server is opened.
    // Locals are destroyed in reverse, so the installations go away before the ports and servers
    // they name.
    MapWatcher watcher;
    DeadPort refused(false);
    DeadPort silent(true);
    Servers servers(toolsRevision, toolsRevision);
    auto http = [](int port) { return QStringLiteral("http://127.0.0.1:%1").arg(port); };
    const Installation refusedSite(bin, sample, http(refused.Port()), http(refused.Port()), dbPort);
    const Installation answeringSite(bin, sample, http(servers.Port()), http(servers.Port()), dbPort);
    const Installation silentSite(bin, sample, http(silent.Port()), http(silent.Port()), dbPort);

    // One start of each to warm the file cache and the database's.
    startOnce(refusedSite, watcher, 30000);
    // Warm-up starts; their results are thrown away.
    startOnce(answeringSite, watcher, 30000);

    std::vector<qint64> refusedMs, answeringMs;
    QString refusedTitle, answeringTitle;
    // The refused and answering starts alternate within each round, so a slow spell of the machine
    // falls on both. The titles printed are those of the last round.
    for (int i = 0; i < runs; ++i) {
        const Run a = startOnce(refusedSite, watcher, 30000);
        const Run b = startOnce(answeringSite, watcher, 30000);
        if (a.ms < 0 || b.ms < 0) {
            std::fprintf(stderr, "no window appeared\n");
            return 1;
        }
        refusedMs.push_back(a.ms);
        answeringMs.push_back(b.ms);
        refusedTitle = a.title;
        answeringTitle = b.title;
    }

    // The sample site's bounds: RequestTimeout for the address checker and
    // for the update server's release number.
    const int requestSeconds = [&] {
        QFile f(sample);
        f.open(QIODevice::ReadOnly);
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("RequestTimeout="))
                return line.mid(15).trimmed().toInt();
        return 5;
    }();
    // The silent case runs once, with a 60 s limit, which is above both bounds together for the
    // default timeout.
    const Run s = startOnce(silentSite, watcher, 60000);

    const qint64 ours = median(refusedMs);
    const qint64 peer = median(answeringMs);
    out << "refused (port closed): median " << ours << " ms of " << runs << ", first window \"" << refusedTitle << "\"\n";
    out << "answering, no update:  median " << peer << " ms of " << runs << ", first window \"" << answeringTitle
        << "\"\n";
    out << "silent (accept, never answer): " << s.ms << " ms, first window \"" << s.title << "\"; waiting "
        << s.ms - ours << " ms beyond the refused start, bounds " << 2 * requestSeconds * 1000 << " ms ("
        << requestSeconds << " s address checker + " << requestSeconds << " s update server)\n";
    out << "startup ours=" << ours << "ms peer=" << peer << "ms ratio=" << QString::number(double(ours) / peer, 'f', 2)
        << "\n";
    // Exits 0 only when the silent start showed a window within both timeouts plus 1 s of slack.
    // For example, RequestTimeout=5 gives a bound of 2 × 5 × 1000 + 1000 = 11000 ms from the
    // start.
    return s.ms >= 0 && s.ms <= 2 * requestSeconds * 1000 + 1000 ? 0 : 1;
}
