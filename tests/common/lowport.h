#pragma once

// Loopback ports for the tests' own servers, below Linux's ephemeral range
// (32768-60999). A client that keeps reconnecting to a stopped server on an
// ephemeral port can connect to itself and then hold the port, so the server
// cannot listen there again.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

namespace testenv {

constexpr unsigned kLowPortFirst = 20000;
constexpr unsigned kLowPortLast = 32767;

// Calls tryPort with ports of the low range, starting at a place that differs
// per process (parallel test runs), until it returns true; returns that port,
// or 0 when none was taken.
inline unsigned TakeLowPort(const std::function<bool(unsigned)> &tryPort)
{
    const unsigned span = kLowPortLast - kLowPortFirst + 1;
    static unsigned next = (unsigned(::getpid()) * 7919u) % span;
    for (unsigned i = 0; i < span; ++i) {
        const unsigned port = kLowPortFirst + (next++ % span);
        if (tryPort(port))
            return port;
    }
    return 0;
}

// Binds a TCP socket to 127.0.0.1 on a free low port; returns the port or 0.
inline unsigned BindLowPort(int fd)
{
    return TakeLowPort([fd](unsigned port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(port));
        return ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    });
}

// A low loopback port nobody listens on at this moment (for a server started
// later, or for a dead address).
inline unsigned FreeLowPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const unsigned port = BindLowPort(s);
    ::close(s);
    return port;
}

} // namespace testenv
