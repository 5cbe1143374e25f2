#pragma once

// A loopback TCP relay between the program and the test database server
// that can break a connection at the moment a test chooses: before a COMMIT
// reaches the server, or after the server has it but before its answer gets
// back. Needs uncompressed connections (site.ini [Database] Compression=0).
// To read the statements it takes TLS out of the server's greeting, as a
// device in the path that wants to read the traffic would: the program then
// speaks plain through it unless its site requires TLS.

#include "common/lowport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testenv {

class DbProxy
{
public:
    enum class Mode
    {
        Relay,             // pass everything
        DropCommit,        // close the connection instead of passing COMMIT
        DropCommitAnswer,  // pass COMMIT, then close before the answer returns
        // A silent line that stays open: the client hears nothing more and
        // the server's side of the connection is kept open until the relay
        // ends, as when the network between them dies without a word.
        HoldCommit,        // swallow COMMIT
        HoldCommitAnswer,  // pass COMMIT, swallow the answers
    };

    explicit DbProxy(unsigned serverPort) : m_serverPort(serverPort)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        m_port = BindLowPort(m_listen);
        ::listen(m_listen, 16);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    ~DbProxy()
    {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_acceptor.join();
        std::lock_guard lock(m_mutex);
        for (std::thread &t : m_pumps)
            t.join();
        std::lock_guard heldLock(m_heldMutex);
        for (int fd : m_held)
            ::close(fd);
    }

    unsigned Port() const { return m_port; }
    // The next COMMIT meets this mode; afterwards the relay passes again.
    void Arm(Mode mode) { m_mode = mode; }
    // While set, new connections are closed at once (a server out of reach).
    void Refuse(bool refuse) { m_refuse = refuse; }
    // While set, new connections are taken and never answered (a server that
    // went silent): the client waits for its connect time-out.
    void Silence(bool silence) { m_silence = silence; }
    int Broken() const { return m_broken; }
    // Every byte the program has sent through the relay so far.
    long SentByClient() const { return m_sentByClient; }

private:
    void acceptLoop()
    {
        while (!m_stop) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0)
                continue;
            if (m_refuse) {
                ::close(client);
                continue;
            }
            if (m_silence) {
                std::lock_guard lock(m_heldMutex);
                m_held.push_back(client);
                continue;
            }
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(uint16_t(m_serverPort));
            if (::connect(server, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
                ::close(client);
                ::close(server);
                continue;
            }
            std::lock_guard lock(m_mutex);
            m_pumps.emplace_back([this, client, server] { pump(client, server); });
        }
    }

    void pump(int client, int server)
    {
        static const char kCommit[] = "\x03" "COMMIT";
        char buf[65536];
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        bool open = true;
        bool greeting = true;
        bool silent = false;
        while (open && !m_stop) {
            if (::poll(fds, 2, 100) <= 0)
                continue;
            for (int i = 0; i < 2 && open; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
                if (n <= 0) {
                    open = false;
                    break;
                }
                const bool fromClient = i == 0;
                if (fromClient)
                    m_sentByClient += long(n);
                if (silent && !fromClient)
                    continue;
                if (!fromClient && greeting) {
                    greeting = false;
                    hideTlsOffer(buf, size_t(n));
                }
                const bool commit = fromClient && n >= 5 + 6 && std::memcmp(buf + 4, kCommit, 7) == 0;
                const Mode mode = m_mode;
                if (commit && mode == Mode::DropCommit) {
                    m_mode = Mode::Relay;
                    ++m_broken;
                    open = false;
                    break;
                }
                if (commit && (mode == Mode::HoldCommit || mode == Mode::HoldCommitAnswer)) {
                    m_mode = Mode::Relay;
                    ++m_broken;
                    silent = true;
                    if (mode == Mode::HoldCommit)
                        continue;
                }
                if (silent && fromClient && !commit)
                    continue;
                ::write(fromClient ? server : client, buf, size_t(n));
                if (commit && mode == Mode::DropCommitAnswer) {
                    m_mode = Mode::Relay;
                    ++m_broken;
                    // Give the server time to commit, then lose its answer.
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    open = false;
                }
            }
        }
        ::close(client);
        if (silent) {
            std::lock_guard lock(m_heldMutex);
            m_held.push_back(server);
            return;
        }
        ::close(server);
    }

    // The greeting: packet header (4), protocol version (1), server version
    // up to its NUL, connection id (4), scramble (8), filler (1), then the
    // low two bytes of the capabilities, where CLIENT_SSL is 0x0800.
    static void hideTlsOffer(char *packet, size_t size)
    {
        const void *nul = size > 5 ? std::memchr(packet + 5, 0, size - 5) : nullptr;
        if (!nul)
            return;
        const size_t capabilities = size_t(static_cast<const char *>(nul) - packet) + 1 + 4 + 8 + 1;
        if (capabilities + 1 < size)
            packet[capabilities + 1] = char(packet[capabilities + 1] & ~0x08);
    }

    unsigned m_serverPort;
    int m_listen = -1;
    unsigned m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_refuse{false};
    std::atomic<bool> m_silence{false};
    std::atomic<Mode> m_mode{Mode::Relay};
    std::atomic<int> m_broken{0};
    std::atomic<long> m_sentByClient{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_pumps;
    std::mutex m_heldMutex;
    std::vector<int> m_held; // server ends of silent connections
};

} // namespace testenv
