#pragma once

#include <QString>

class SecretStore;

// The mail window's per-user settings (application g_sAppTitle, section
// "Config"). The own-account keys are stored with the suffix "_0"; reading
// falls back to the plain key only when the suffixed one is absent.
//
// The own-account password is a secret: it lives in the secret store under
// "SMTP_PWD_0", never in the settings file. A password that an older
// installation kept there (Base64, under "SMTP_PWD_0" or "SMTP_PWD") moves
// into the store and leaves the settings file.

inline const char *const kSmtpPasswordSecret = "SMTP_PWD_0";

// "SMTP_URL" -> "SMTP_URL_0"
QString SuffixedKey(const QString &baseKey);

// The suffixed key's value when it exists (even when empty), otherwise the
// plain key's; defaultValue when neither exists.
QString ReadSuffixedSetting(const QString &baseKey, const QString &defaultValue);

// The remembered own-account password: moves a clear-text one out of the
// settings first. "" when none is remembered or the store cannot be read.
QString LoadSmtpPassword(SecretStore &store);

// Remembers the password (an empty one is forgotten). False when the store
// could not keep it.
bool SaveSmtpPassword(SecretStore &store, const QString &password);
