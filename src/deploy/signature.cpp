/*
 * Verifies Ed25519 detached signatures with libsodium and checks signed release manifests. Keys
 * and signatures are base64 lines that decode to "Ed", an 8-byte key number and then the raw key
 * or signature; decode splits them, and VerifyDetachedSignature requires both key numbers to match
 * before calling crypto_sign_verify_detached. VerifyReleaseManifest chains the steps: the
 * manifest's signature first, then parsing, the name, the file's SHA-256 against the manifest's
 * digest, and finally the minimum release. Every check reports its reason through fail, which
 * fills the optional error string and returns false.
 */
#include "signature.h"

#include <QFile>
#include <QList>

#include <sodium.h>

namespace {

// Length of the key number after the two-byte "Ed" prefix; with the payload length it fixes the
// decoded size.
constexpr int kKeyNumBytes = 8;

// The base64 line of a signify file: the first line that is not a comment,
// or the whole text when it is one line.
QByteArray base64Line(const QByteArray &text)
{
    // Lines are trimmed, so CR LF endings and surrounding blanks do not matter; blank and comment
    // lines are skipped and the first other line is returned.
    for (const QByteArray &line : text.split('\n')) {
        const QByteArray l = line.trimmed();
        if (!l.isEmpty() && !l.startsWith("untrusted comment:"))
            return l;
    }
    return {};
}

bool decode(const QByteArray &text, int payloadBytes, QByteArray *keyNum, QByteArray *payload)
{
    // Abort mode rejects any character outside base64 instead of skipping it. The exact size test
    // makes a public key 2 + 8 + 32 = 42 bytes and a signature 2 + 8 + 64 = 74; any other length
    // fails before the prefix is compared.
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
    // sodium_init gives 0, or 1 when already initialised, and -1 on failure; it must run before
    // any other libsodium call.
    if (sodium_init() < 0)
        return fail(error, QStringLiteral("libsodium could not be initialised"));
    QByteArray keyNum, key, sigKeyNum, sig;
    if (!decode(publicKey.toLatin1(), crypto_sign_PUBLICKEYBYTES, &keyNum, &key))
        return fail(error, QStringLiteral("no valid public key in site.ini"));
    if (!decode(signature, crypto_sign_BYTES, &sigKeyNum, &sig))
        return fail(error, QStringLiteral("malformed signature"));
    // Comparing key numbers first gives a signature made with another key its own message, apart
    // from a corrupted one.
    if (sigKeyNum != keyNum)
        return fail(error, QStringLiteral("signed with another key"));
    // Returns 0 only when sig is a valid signature of all of data under key; decode fixed the
    // sizes, so the pointers cover exactly 64 and 32 bytes.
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
    // Only the first 4096 bytes of the signature file are read, well above a comment line plus the
    // 100 base64 characters a signature takes; the data file is read whole into memory.
    return VerifyDetachedSignature(file.readAll(), sigFile.read(4096), publicKey, error);
}

std::optional<ReleaseManifest> ParseReleaseManifest(const QByteArray &text)
{
    ReleaseManifest m;
    bool haveName = false, haveRelease = false, haveDigest = false;
    // Lines may end in LF or CR LF and blank lines are skipped; every other line must be key=value
    // with a non-empty key.
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            return std::nullopt;
        const QByteArray key = line.left(eq);
        const QByteArray value = line.mid(eq + 1);
        // seen points at the flag of one of the three known keys; an unknown key (null) or a
        // repeated one rejects the whole text, so each key appears exactly once.
        bool *seen = key == "name" ? &haveName : key == "release" ? &haveRelease : key == "sha256" ? &haveDigest : nullptr;
        if (!seen || *seen)
            return std::nullopt;
        *seen = true;
        if (key == "name") {
            m.name = QString::fromUtf8(value);
            if (m.name.isEmpty())
                return std::nullopt;
        } else if (key == "release") {
            bool ok = false;
            m.release = value.toLongLong(&ok);
            // Beyond toLongLong's own check, a leading '+' and negative numbers are refused: "102"
            // passes, while "+102" and "-1" do not.
            if (!ok || m.release < 0 || value.startsWith('+'))
                return std::nullopt;
        } else {
            // Lower-cased first, the digest must then be 64 characters that survive a hex round
            // trip; fromHex skips non-hex characters, so any such character makes toHex give a
            // different string.
            m.sha256 = value.toLower();
            if (m.sha256.size() != 2 * crypto_hash_sha256_BYTES
                || QByteArray::fromHex(m.sha256).toHex() != m.sha256)
                return std::nullopt;
        }
    }
    // An empty text, or one lacking any of the three keys, ends here.
    if (!haveName || !haveRelease || !haveDigest)
        return std::nullopt;
    return m;
}

QByteArray ReleaseManifestText(const ReleaseManifest &manifest)
{
    // Writes the three keys with LF endings in a form ParseReleaseManifest accepts, so parsing a
    // valid manifest's text gives the same values back.
    return "name=" + manifest.name.toUtf8() + "\nrelease=" + QByteArray::number(manifest.release) + "\nsha256="
        + manifest.sha256 + "\n";
}

QByteArray FileSha256(const QString &path)
{
    if (sodium_init() < 0)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    // The file is hashed in 64 KiB chunks so large programs need not fit in memory; a read error
    // midway gives an empty result like a file that cannot be opened.
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n < 0)
            return {};
        if (n == 0)
            break;
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char *>(chunk.constData()),
                                  static_cast<unsigned long long>(n));
    }
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    // Hex of the 32-byte digest: 64 lower-case characters, the form ParseReleaseManifest keeps.
    return QByteArray(reinterpret_cast<const char *>(digest), sizeof digest).toHex();
}

bool VerifyReleaseManifest(const QString &path, const QByteArray &manifest, const QByteArray &signature,
                           const QString &name, long long minRelease, const QString &publicKey, QString *error,
                           long long *release)
{
    QString why;
    // The signature is checked on the raw manifest bytes before they are parsed, so no field of an
    // unsigned text is ever used.
    if (!VerifyDetachedSignature(manifest, signature, publicKey, &why))
        return fail(error, QStringLiteral("release manifest: ") + why);
    const std::optional<ReleaseManifest> m = ParseReleaseManifest(manifest);
    if (!m)
        return fail(error, QStringLiteral("release manifest is malformed"));
    // The release is reported as soon as the manifest is signed and parsed, so the caller gets it
    // even when a later check fails.
    if (release)
        *release = m->release;
    if (m->name != name)
        return fail(error, QStringLiteral("the release manifest is for %1, not %2").arg(m->name, name));
    const QByteArray digest = FileSha256(path);
    if (digest.isEmpty())
        return fail(error, QStringLiteral("cannot read ") + path);
    if (digest != m->sha256)
        return fail(error, QStringLiteral("the release manifest names another file"));
    // Checked last; a manifest of release 101 with minRelease 102 fails with "release 101 is older
    // than 102".
    if (m->release < minRelease)
        return fail(error, QStringLiteral("release %1 is older than %2").arg(m->release).arg(minRelease));
    return true;
}
