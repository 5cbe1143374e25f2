#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Detached Ed25519 signatures in the format of OpenBSD's signify, which signs
// our releases (see README): the public key is the base64 line of the ".pub"
// file (site.ini, [Deploy] PublicKey), a signature file is a comment line and
// a base64 line. Both carry "Ed", the key's 8-byte number, then the key or
// the signature.

// True when signature (the content of a ".sig" file) is a valid signature of
// data by publicKey; otherwise false with the reason in error.
bool VerifyDetachedSignature(const QByteArray &data, const QByteArray &signature, const QString &publicKey,
                             QString *error = nullptr);

// The same for a file and its signature file.
bool VerifyFileSignature(const QString &path, const QString &signaturePath, const QString &publicKey,
                         QString *error = nullptr);

// A release manifest binds a program's release number to its bytes: a small
// text signed with the release key like the programs themselves, published
// beside each program as "<name>_manifest.txt" with its ".sig":
//
//     name=OrvinEstimate
//     release=102
//     sha256=<64 hex digits of the program's SHA-256>
//
// The release number in "<name>_lastver.txt" is unsigned; only the manifest
// says which release a downloaded file is.
struct ReleaseManifest
{
    QString name;
    long long release = -1;
    QByteArray sha256; // lower-case hex
};

// The manifest's text, or nothing when a line is missing, repeated or malformed.
std::optional<ReleaseManifest> ParseReleaseManifest(const QByteArray &text);
QByteArray ReleaseManifestText(const ReleaseManifest &manifest);

// Lower-case hex SHA-256 of a file; empty when it cannot be read.
QByteArray FileSha256(const QString &path);

// True when manifest is signed by publicKey, names name and the digest of the
// file at path, and its release is at least minRelease; otherwise false with
// the reason in error. release receives the manifest's release when it is
// signed and well-formed.
bool VerifyReleaseManifest(const QString &path, const QByteArray &manifest, const QByteArray &signature,
                           const QString &name, long long minRelease, const QString &publicKey,
                           QString *error = nullptr, long long *release = nullptr);
