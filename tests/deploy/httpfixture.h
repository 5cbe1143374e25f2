#pragma once

// An HTTP server in the test process (cpp-httplib on a loopback port) that
// answers from a table of paths and records every request, a port that
// refuses connections and one that accepts them and never answers, and a
// release key that signs files the way signify does.

#include "common/lowport.h"

#include <httplib.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace deploytest {

struct Answer
{
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
};

struct SeenRequest
{
    std::string path;   // decoded
    std::string target; // as sent, query included
    std::string userAgent;
    std::string cacheControl;
};

class HttpServer
{
public:
    // server: a plain or a TLS server, not yet listening.
    explicit HttpServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : m_server(std::move(server))
    {
        m_server->Get(".*", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard lock(m_mutex);
            m_seen.push_back({req.path, req.target, req.get_header_value("User-Agent"),
                              req.get_header_value("Cache-Control")});
            if (const auto endless = m_endless.find(req.path); endless != m_endless.end()) {
                const Endless e = endless->second;
                res.set_chunked_content_provider("application/octet-stream", [e](size_t, httplib::DataSink &sink) {
                    const std::string chunk(e.chunkBytes, 'x');
                    if (e.pauseMs > 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(e.pauseMs));
                    // false once the client has gone: the answer ends there.
                    return sink.is_writable() && sink.write(chunk.data(), chunk.size());
                });
                return;
            }
            const auto it = m_answers.find(req.path);
            if (it == m_answers.end()) {
                res.status = 404;
                res.set_content("<!DOCTYPE html><title>404</title>", "text/html");
                return;
            }
            res.status = it->second.status;
            res.set_content(it->second.body, it->second.contentType.c_str());
        });
        m_port = int(testenv::TakeLowPort([this](unsigned port) { return m_server->bind_to_port("127.0.0.1", int(port)); }));
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        while (!m_server->is_running())
            std::this_thread::yield();
    }
    ~HttpServer()
    {
        m_server->stop();
        m_thread.join();
    }

    int Port() const { return m_port; }
    QString Base(const char *scheme = "http") const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(m_port);
    }

    // path is the decoded path ("/download/자동업데이트_v1/x").
    void Serve(const QString &path, Answer answer)
    {
        std::lock_guard lock(m_mutex);
        m_answers[path.toStdString()] = std::move(answer);
    }
    void Serve(const QString &path, const QByteArray &body) { Serve(path, Answer{200, body.toStdString()}); }
    // An answer that never ends: chunkBytes at a time, pauseMs apart.
    void ServeEndless(const QString &path, size_t chunkBytes, int pauseMs)
    {
        std::lock_guard lock(m_mutex);
        m_endless[path.toStdString()] = Endless{chunkBytes, pauseMs};
    }

    std::vector<SeenRequest> Seen()
    {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }
    std::vector<std::string> SeenPaths()
    {
        std::vector<std::string> out;
        for (const SeenRequest &r : Seen())
            out.push_back(r.path);
        return out;
    }
    void Forget()
    {
        std::lock_guard lock(m_mutex);
        m_seen.clear();
    }

private:
    struct Endless
    {
        size_t chunkBytes;
        int pauseMs;
    };
    std::unique_ptr<httplib::Server> m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, Answer> m_answers;
    std::map<std::string, Endless> m_endless;
    std::vector<SeenRequest> m_seen;
};

// A loopback port that accepts connections (the kernel completes them) and
// never answers; or, with listening false, a port that refuses them.
class DeadPort
{
public:
    explicit DeadPort(bool listening)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        m_port = int(testenv::BindLowPort(m_fd));
        if (listening)
            ::listen(m_fd, 16);
        // A bound socket that does not listen keeps the port ours and refuses.
    }
    ~DeadPort() { ::close(m_fd); }
    int Port() const { return m_port; }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    int m_fd = -1;
    int m_port = 0;
};

// An Ed25519 key pair in signify's format.
class ReleaseKey
{
public:
    ReleaseKey()
    {
        if (sodium_init() < 0)
            abort();
        crypto_sign_keypair(m_pk, m_sk);
        randombytes_buf(m_keyNum, sizeof m_keyNum);
    }
    // The base64 line of the ".pub" file.
    QString PublicKey() const
    {
        QByteArray raw("Ed");
        raw.append(reinterpret_cast<const char *>(m_keyNum), sizeof m_keyNum);
        raw.append(reinterpret_cast<const char *>(m_pk), sizeof m_pk);
        return QString::fromLatin1(raw.toBase64());
    }
    // The content of a ".sig" file for data.
    QByteArray Sign(const QByteArray &data) const
    {
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(data.constData()),
                             static_cast<unsigned long long>(data.size()), m_sk);
        QByteArray raw("Ed");
        raw.append(reinterpret_cast<const char *>(m_keyNum), sizeof m_keyNum);
        raw.append(reinterpret_cast<const char *>(sig), sizeof sig);
        return "untrusted comment: verify with test.pub\n" + raw.toBase64() + "\n";
    }

private:
    unsigned char m_pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char m_sk[crypto_sign_SECRETKEYBYTES];
    unsigned char m_keyNum[8];
};

inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteAll(const QString &path, const QByteArray &data, bool executable = false)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        return false;
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return true;
}

} // namespace deploytest
