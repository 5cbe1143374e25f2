#include "dbtls.h"

#include "app/programfolder.h"
#include "app/siteconfig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <mysql.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr unsigned long kClientSslFlag = 2048; // CLIENT_SSL in the server's capabilities

// The sign-in plugins that never put the password itself on the line. Left
// out: mysql_clear_password and dialog send it as typed, sha256_password and
// caching_sha2_password send it in clear over TLS or encrypted with a public
// key the server itself hands over, which a server pretending to be ours
// can read.
constexpr const char *kHashedSignIn = "mysql_native_password,client_ed25519";

// Waits for fd until the deadline; false when it ran out or failed.
bool waitFor(int fd, short events, const QElapsedTimer &clock, qint64 boundMs)
{
    for (;;) {
        const qint64 left = boundMs - clock.elapsed();
        if (left <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, int(left));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

// A connected socket to one of host's addresses, or -1.
int connectWithin(const QByteArray &host, unsigned port, const QElapsedTimer &clock, qint64 boundMs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        int error = 0;
        socklen_t length = sizeof error;
        const bool connected = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0
            || (errno == EINPROGRESS && waitFor(fd, POLLOUT, clock, boundMs)
                && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0);
        if (!connected) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

} // namespace

TlsPolicy TlsPolicy::FromSite()
{
    const QString section = QStringLiteral("Database");
    TlsPolicy p;
    const QString ca = SiteValue(section, QStringLiteral("CAFile")).trimmed();
    if (!ca.isEmpty())
        p.caFile = QFile::encodeName(QDir::isAbsolutePath(ca) ? ca : ProgramPath(ca));
    // The library checks the chain against a named CA file whatever else is
    // set; verification adds the server's name and refuses a server without
    // TLS before the account signs in.
    p.verify = !p.caFile.isEmpty() || SiteValue(section, QStringLiteral("VerifyServer")).trimmed() == QLatin1String("1");
    p.require = p.verify || SiteValue(section, QStringLiteral("RequireTLS")).trimmed() == QLatin1String("1");
    return p;
}

bool ConnectsOverSocket(const QString &host)
{
    // The library's own rule: no host or exactly "localhost" means the socket.
    return host.isEmpty() || host == QLatin1String("localhost");
}

void AskForTls(st_mysql *mysql, const TlsPolicy &policy)
{
    // "Enforce" in this library asks for TLS and still accepts a server that
    // offers none; only verification makes it refuse such a server before
    // the account signs in. A requirement without verification is checked
    // by the caller once the connection is open, before any statement.
    const my_bool on = 1;
    mysql_optionsv(mysql, MYSQL_OPT_SSL_ENFORCE, &on);
    if (!policy.caFile.isEmpty())
        mysql_optionsv(mysql, MYSQL_OPT_SSL_CA, policy.caFile.constData());
    if (policy.verify)
        mysql_optionsv(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
}

void AllowOnlyHashedSignIn(st_mysql *mysql)
{
    mysql_optionsv(mysql, MARIADB_OPT_RESTRICTED_AUTH, kHashedSignIn);
}

bool ChecksGreetingFirst(const TlsPolicy &policy)
{
    return policy.require && !policy.verify;
}

bool GreetingLacksTls(const QByteArray &host, unsigned port, unsigned timeoutSeconds)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 boundMs = qint64(timeoutSeconds) * 1000;
    const int fd = connectWithin(host, port, clock, boundMs);
    if (fd < 0)
        return false;
    // The greeting: packet header (4), protocol version 10 (1), server
    // version up to its NUL, connection id (4), scramble (8), filler (1),
    // then the low two bytes of the capabilities. An error packet (0xFF)
    // or anything else is left to the real connection to report.
    QByteArray packet;
    bool lacksTls = false;
    for (;;) {
        if (packet.size() >= 5) {
            if (packet[4] != char(10))
                break;
            const qsizetype nul = packet.indexOf('\0', 5);
            const qsizetype capabilities = nul < 0 ? -1 : nul + 1 + 4 + 8 + 1;
            if (capabilities >= 0 && packet.size() >= capabilities + 2) {
                const unsigned low = uchar(packet[capabilities]) | unsigned(uchar(packet[capabilities + 1])) << 8;
                lacksTls = (low & kClientSslFlag) == 0;
                break;
            }
        }
        // A greeting is short; one that never ends is not a server's.
        if (packet.size() > 4096 || !waitFor(fd, POLLIN, clock, boundMs))
            break;
        char buffer[512];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break;
        packet.append(buffer, qsizetype(n));
    }
    ::close(fd);
    return lacksTls;
}

QString TlsCipher(st_mysql *mysql)
{
    const char *cipher = mysql ? mysql_get_ssl_cipher(mysql) : nullptr;
    return cipher ? QString::fromLatin1(cipher) : QString();
}

bool ServerOffersTls(st_mysql *mysql)
{
    unsigned long capabilities = 0;
    if (!mysql || mariadb_get_infov(mysql, MARIADB_CONNECTION_SERVER_CAPABILITIES, &capabilities) != 0)
        return false;
    return (capabilities & kClientSslFlag) != 0;
}

QString NoTlsLibraryText()
{
    return QStringLiteral("TLS/SSL error: SSL is required, but the server does not support it");
}

QString TlsConnectErrorText(long number, const QString &libraryText, bool serverOffersTls)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString message = serverOffersTls
        ? QStringLiteral("데이터베이스 서버의 인증서를 확인할 수 없어 접속하지 않았습니다.") + crlf + crlf
            + QStringLiteral("서버 인증서가 이 컴퓨터에 설정된 인증서와 맞지 않거나 서버 주소와 다릅니다.")
            + crlf + QStringLiteral("관리자에게 문의해 주세요.")
        : QStringLiteral("데이터베이스 서버가 암호화 연결(TLS)을 제공하지 않아 접속하지 않았습니다.") + crlf + crlf
            + QStringLiteral("이 컴퓨터는 암호화된 연결로만 데이터베이스에 접속하도록 설정되어 있습니다.") + crlf
            + QStringLiteral("관리자에게 문의해 주세요.");
    return QStringLiteral("Error %1 ").arg(number) + libraryText + crlf + crlf + message;
}
