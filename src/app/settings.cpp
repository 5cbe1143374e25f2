/*
 * Stores per-user text settings in one INI file per application name under the generic
 * configuration folder. Every call opens its own QSettings on that file, and each write is synced
 * at once.
 */
#include "settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Joins section and key into QSettings' slash path, so section "Print" and key "Copies" address
// the key Copies in the group [Print].
QString group(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

QString SettingsFile(const QString &appName)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/OrvinEstimate/") + appName + QStringLiteral(".ini");
}

QString GetSetting(const QString &appName, const QString &section, const QString &key, const QString &defaultValue)
{
    QSettings s(SettingsFile(appName), QSettings::IniFormat);
    const QVariant v = s.value(group(section, key));
    if (!v.isValid())
        return defaultValue;
    // A value written by hand with commas reads back as a list; keep it text.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

void SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value)
{
    QSettings s(SettingsFile(appName), QSettings::IniFormat);
    s.setValue(group(section, key), value);
    s.sync();
}

void DeleteSetting(const QString &appName, const QString &section, const QString &key)
{
    QSettings s(SettingsFile(appName), QSettings::IniFormat);
    // An empty key removes the whole section with all its keys.
    s.remove(key.isEmpty() ? section : group(section, key));
    s.sync();
}
