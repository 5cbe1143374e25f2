#pragma once

#include <QString>

// The per-user settings store: text values addressed by application name,
// section and key. Each application name is one INI file in the user's
// configuration folder ($XDG_CONFIG_HOME/OrvinEstimate/<application>.ini).
// Values are written to disk at once.
QString GetSetting(const QString &appName, const QString &section, const QString &key,
                   const QString &defaultValue = QString());
void SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value);
void DeleteSetting(const QString &appName, const QString &section, const QString &key = QString());

// The file that holds one application's settings.
QString SettingsFile(const QString &appName);
