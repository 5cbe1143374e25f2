#include "siteconfig.h"

#include "app/inifile.h"
#include "app/programfolder.h"

namespace {

QString siteFile()
{
    return SitePath(QStringLiteral("site.ini"));
}

} // namespace

QString SiteValue(const QString &section, const QString &key, const QString &defaultValue)
{
    return Ini::Read(siteFile(), section, key, defaultValue);
}

int SiteInt(const QString &section, const QString &key, int defaultValue)
{
    bool ok = false;
    const int v = SiteValue(section, key).toInt(&ok);
    return ok ? v : defaultValue;
}

QStringList SiteList(const QString &section, const QString &key)
{
    QStringList out;
    for (const QString &item : SiteValue(section, key).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty())
            out << item.trimmed();
    return out;
}

DbAccount SiteDbAccount(const QString &section)
{
    DbAccount a;
    a.host = SiteValue(section, QStringLiteral("Host"));
    a.port = unsigned(SiteInt(section, QStringLiteral("Port"), 3306));
    a.user = SiteValue(section, QStringLiteral("User"));
    a.password = SiteValue(section, QStringLiteral("Password"));
    a.database = SiteValue(section, QStringLiteral("Database"));
    a.unixSocket = SiteValue(section, QStringLiteral("Socket"));
    return a;
}
