#include "dbtls.h"

#include "app/programfolder.h"
#include "app/siteconfig.h"

#include <QDir>
#include <QFile>
#include <mysql.h>

namespace {

constexpr unsigned long kClientSslFlag = 2048; // CLIENT_SSL in the server's capabilities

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
