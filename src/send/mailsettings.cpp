/*
 * Reads the mail window's per-user settings, falling back from the "_0" key to the plain key, and
 * moves the own-account SMTP password out of the settings file into the secret store.
 * LoadSmtpPassword first looks for a Base64 value left in the settings, suffixed key before plain,
 * and decodes it with DecodeStr. It deletes both keys whether or not the store takes the value,
 * and reads the store only when the settings hold nothing. SaveSmtpPassword writes or removes the
 * same store entry, kSmtpPasswordSecret.
 */
#include "mailsettings.h"

#include "send/modradix64.h"

#include "app/globals.h"
#include "app/settings.h"
#include "signin/secretstore.h"

namespace {

const QString kConfig = QStringLiteral("Config");
// A value no one types: it tells an absent key from an empty one.
const QString kAbsent = QStringLiteral("미정");

} // namespace

QString SuffixedKey(const QString &baseKey)
{
    return baseKey + QStringLiteral("_0");
}

QString ReadSuffixedSetting(const QString &baseKey, const QString &defaultValue)
{
    // kAbsent is the probe's default, so a suffixed key that exists but is empty still counts as
    // present and its "" wins; e.g. SMTP_URL_0="" with SMTP_URL="x" gives "".
    if (GetSetting(g_sAppTitle, kConfig, SuffixedKey(baseKey), kAbsent) != kAbsent)
        return GetSetting(g_sAppTitle, kConfig, SuffixedKey(baseKey), defaultValue);
    return GetSetting(g_sAppTitle, kConfig, baseKey, defaultValue);
}

QString LoadSmtpPassword(SecretStore &store)
{
    const QString secretKey = QString::fromLatin1(kSmtpPasswordSecret);
    const QString suffixed = SuffixedKey(QStringLiteral("SMTP_PWD"));
    const QString stored = GetSetting(g_sAppTitle, kConfig, suffixed, kAbsent) != kAbsent
        ? GetSetting(g_sAppTitle, kConfig, suffixed)
        : GetSetting(g_sAppTitle, kConfig, QStringLiteral("SMTP_PWD"));
    if (!stored.isEmpty()) {
        const QString clear = DecodeStr(stored);
        // The store is tried only with a non-empty decoded text and an available store; either way
        // both settings keys are deleted below, so the Base64 copy never survives a load.
        if (!clear.isEmpty() && store.UnavailableReason().isEmpty() && store.Write(secretKey, clear)) {
            DeleteSetting(g_sAppTitle, kConfig, suffixed);
            DeleteSetting(g_sAppTitle, kConfig, QStringLiteral("SMTP_PWD"));
            return clear;
        }
        // The store cannot take it: the password is used for this run only,
        // and the settings file does not keep it either.
        DeleteSetting(g_sAppTitle, kConfig, suffixed);
        DeleteSetting(g_sAppTitle, kConfig, QStringLiteral("SMTP_PWD"));
        return clear;
    }
    // With nothing in the settings and no usable store, "" comes back without a Read call.
    if (!store.UnavailableReason().isEmpty())
        return QString();
    return store.Read(secretKey).value_or(QString());
}

bool SaveSmtpPassword(SecretStore &store, const QString &password)
{
    const QString secretKey = QString::fromLatin1(kSmtpPasswordSecret);
    // With the store unavailable only an empty password counts as kept, since there is nothing to
    // forget; a non-empty one returns false.
    if (!store.UnavailableReason().isEmpty())
        return password.isEmpty();
    return password.isEmpty() ? store.Remove(secretKey) : store.Write(secretKey, password);
}
