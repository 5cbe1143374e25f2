#pragma once

#include <QByteArray>
#include <QString>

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
