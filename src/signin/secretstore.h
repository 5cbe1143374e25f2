#pragma once

#include <QString>
#include <optional>

// Where a remembered password is kept: the desktop's secret store, never the
// settings file. The sign-in window talks to this interface so that tests can
// hand it a store of their own.
class SecretStore
{
public:
    virtual ~SecretStore() = default;
    // "" when the store can be used; otherwise a short Korean sentence saying
    // why not (shown to the user).
    virtual QString UnavailableReason() = 0;
    // The stored secret; nothing when there is none or it cannot be read.
    virtual std::optional<QString> Read(const QString &key) = 0;
    virtual bool Write(const QString &key, const QString &secret) = 0;
    virtual bool Remove(const QString &key) = 0;
};

// The desktop secret store (Secret Service, through QtKeychain) under the
// service name g_sAppTitle. Each call waits for the store's answer, at most a
// few seconds. There is no clear-text fallback.
class KeychainStore : public SecretStore
{
public:
    QString UnavailableReason() override;
    std::optional<QString> Read(const QString &key) override;
    bool Write(const QString &key, const QString &secret) override;
    bool Remove(const QString &key) override;

private:
    bool m_probed = false;
    QString m_reason;
};
