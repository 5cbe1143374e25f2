#pragma once

#include <QString>
#include <QStringList>

// A plain INI file ("[section]" lines and "key=value" lines, UTF-8) read and
// written the way the per-computer files beside the program are used: section
// and key names are matched without regard to letter case, values are trimmed,
// and every write goes to disk at once (written to a temporary file and
// renamed, so a reader never sees half a file).
namespace Ini {

QString Read(const QString &file, const QString &section, const QString &key,
             const QString &defaultValue = QString());
bool Write(const QString &file, const QString &section, const QString &key, const QString &value);
bool DeleteKey(const QString &file, const QString &section, const QString &key);
bool DeleteSection(const QString &file, const QString &section);
QStringList Keys(const QString &file, const QString &section);

} // namespace Ini
