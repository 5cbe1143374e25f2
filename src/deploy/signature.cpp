#include "signature.h"

#include <QFile>
#include <QList>

#include <sodium.h>

namespace {

constexpr int kKeyNumBytes = 8;

// The base64 line of a signify file: the first line that is not a comment,
// or the whole text when it is one line.
QByteArray base64Line(const QByteArray &text)
{
    for (const QByteArray &line : text.split('\n')) {
        const QByteArray l = line.trimmed();
        if (!l.isEmpty() && !l.startsWith("untrusted comment:"))
            return l;
    }
    return {};
}

bool decode(const QByteArray &text, int payloadBytes, QByteArray *keyNum, QByteArray *payload)
{
    const auto result = QByteArray::fromBase64Encoding(base64Line(text), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.size() != 2 + kKeyNumBytes + payloadBytes || !result.decoded.startsWith("Ed"))
        return false;
    *keyNum = result.decoded.mid(2, kKeyNumBytes);
    *payload = result.decoded.mid(2 + kKeyNumBytes);
    return true;
}

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

bool VerifyDetachedSignature(const QByteArray &data, const QByteArray &signature, const QString &publicKey,
                             QString *error)
{
    if (sodium_init() < 0)
        return fail(error, QStringLiteral("libsodium could not be initialised"));
    QByteArray keyNum, key, sigKeyNum, sig;
    if (!decode(publicKey.toLatin1(), crypto_sign_PUBLICKEYBYTES, &keyNum, &key))
        return fail(error, QStringLiteral("no valid public key in site.ini"));
    if (!decode(signature, crypto_sign_BYTES, &sigKeyNum, &sig))
        return fail(error, QStringLiteral("malformed signature"));
    if (sigKeyNum != keyNum)
        return fail(error, QStringLiteral("signed with another key"));
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(sig.constData()),
                                    reinterpret_cast<const unsigned char *>(data.constData()),
                                    static_cast<unsigned long long>(data.size()),
                                    reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        return fail(error, QStringLiteral("signature does not match"));
    return true;
}

bool VerifyFileSignature(const QString &path, const QString &signaturePath, const QString &publicKey,
                         QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, file.errorString());
    QFile sigFile(signaturePath);
    if (!sigFile.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("no signature: ") + sigFile.errorString());
    return VerifyDetachedSignature(file.readAll(), sigFile.read(4096), publicKey, error);
}
