/*
 * Reads site-wide values from site.ini in the site folder through Ini::Read, with integer and list
 * helpers. It also explains an unreadable site file by naming its owning group, and builds
 * database accounts, reading the admin section from its own file when the layout calls for it.
 */
#include "siteconfig.h"

#include "app/inifile.h"
#include "app/programfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <grp.h>
#include <sys/stat.h>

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
    // Missing or non-numeric text falls back, so "12" gives 12 and "abc" gives defaultValue.
    const int v = SiteValue(section, key).toInt(&ok);
    return ok ? v : defaultValue;
}

QStringList SiteList(const QString &section, const QString &key)
{
    QStringList out;
    // Items are trimmed and blank ones dropped, so "a, ,b" gives ["a", "b"].
    for (const QString &item : SiteValue(section, key).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty())
            out << item.trimmed();
    return out;
}

QString SiteFileRefusal(const QString &fileName)
{
    const QString path = SitePath(fileName);
    // A missing file, or one that opens, is no refusal; only a file that is present but unreadable
    // gets a message.
    if (!QFileInfo::exists(path))
        return QString();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        return QString();
    QString groupName;
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        if (const struct group *g = ::getgrgid(st.st_gid))
            groupName = QString::fromLocal8Bit(g->gr_name);
    QString text = QStringLiteral("설정 파일을 읽을 권한이 없어 프로그램을 시작할 수 없습니다.\n%1").arg(path);
    // The group hint appears only for a group other than root.
    if (!groupName.isEmpty() && groupName != QLatin1String("root"))
        text += QStringLiteral("\n\n이 파일은 '%1' 그룹의 사용자만 읽을 수 있습니다. "
                               "시스템 관리자에게 이 그룹에 추가해 달라고 요청하십시오.")
                    .arg(groupName);
    return text;
}

namespace {

// The file that holds a database section.
QString accountFile(const QString &section)
{
    if (section.compare(QLatin1String(kAdminDbSection), Qt::CaseInsensitive) != 0)
        return siteFile();
    const QString own = SitePath(QLatin1String(kAdminSiteFile));
    const FolderLayout layout = CurrentFolderLayout();
    const bool installed = layout.installed && qEnvironmentVariableIsEmpty("ORVIN_ESTIMATE_HOME");
    // Only the admin section can leave site.ini. An installed copy without ORVIN_ESTIMATE_HOME
    // always uses the admin file; otherwise that file is used only when it exists.
    return installed || QFileInfo::exists(own) ? own : siteFile();
}

} // namespace

DbAccount SiteDbAccount(const QString &section)
{
    const QString file = accountFile(section);
    auto value = [&](const char *key) { return Ini::Read(file, section, QLatin1String(key)); };
    DbAccount a;
    a.host = value("Host");
    bool ok = false;
    const int port = value("Port").toInt(&ok);
    // A missing or non-numeric port gives 3306.
    a.port = ok ? unsigned(port) : 3306u;
    a.user = value("User");
    a.password = value("Password");
    a.database = value("Database");
    a.unixSocket = value("Socket");
    // Hosts may be separated by commas, spaces or both, so "a, b c" gives three hosts.
    a.failoverHosts = value("FailoverHosts").split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    return a;
}
