/*
 * Decides where the program's files live and prepares the per-user folder. ResolveFolderLayout
 * chooses from the executable's folder, an ORVIN_ESTIMATE_HOME override and the user data folder:
 * the override wins, an installed copy (a marker file beside the executable) uses the user data
 * folder and a site folder read from the marker, and a folder copy uses its own folder for
 * everything. Each accessor recomputes the layout from the environment and disk, with nothing
 * cached. PrepareProgramFolder sets the process umask, which applies to every file created after
 * it.
 */
#include "programfolder.h"

#include "app/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString cleanAbsolute(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

QString ExecutableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object the folder is read from the /proc/self/exe link.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString UserDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/orvin-estimate");
}

FolderLayout ResolveFolderLayout(const QString &exeFolder, const QString &homeOverride,
                                 const QString &userDataFolder)
{
    FolderLayout layout;
    const QString exe = cleanAbsolute(exeFolder);
    const QString marker = exe + QLatin1Char('/') + QLatin1String(kInstalledMarker);
    layout.installed = QFileInfo(marker).isFile();
    layout.companionFolder = exe;
    if (!homeOverride.isEmpty()) {
        layout.programFolder = layout.siteFolder = cleanAbsolute(homeOverride);
    } else if (layout.installed) {
        layout.programFolder = cleanAbsolute(userDataFolder);
        // The marker is itself an INI file; an empty or absent Layout/SiteFolder falls back to
        // /etc/orvin-estimate.
        const QString site = Ini::Read(marker, QStringLiteral("Layout"), QStringLiteral("SiteFolder"));
        layout.siteFolder = site.isEmpty() ? QStringLiteral("/etc/orvin-estimate") : cleanAbsolute(site);
    } else {
        layout.programFolder = layout.siteFolder = exe;
    }
    return layout;
}

FolderLayout CurrentFolderLayout()
{
    return ResolveFolderLayout(ExecutableFolder(), qEnvironmentVariable("ORVIN_ESTIMATE_HOME"), UserDataFolder());
}

QString PrepareUserFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    auto refused = [&](const QString &why) {
        return QStringLiteral("사용자 자료 폴더를 쓸 수 없습니다.\n%1\n\n%2").arg(folder, why);
    };
    QDir().mkpath(QFileInfo(folder).absolutePath());
    // Parents are made first; an existing folder is accepted here and checked below.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return refused(QString::fromLocal8Bit(std::strerror(errno)));
    // lstat, not stat: a link planted in place of the folder would send this
    // user's logs and mail files wherever it points.
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0)
        return refused(QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(st.st_mode))
        return refused(QStringLiteral("폴더 자리에 링크가 있습니다. 링크를 지우고 다시 실행하십시오."));
    if (!S_ISDIR(st.st_mode))
        return refused(QStringLiteral("폴더 자리에 파일이 있습니다."));
    // The folder must belong to the effective user, not just be writable.
    if (st.st_uid != ::geteuid())
        return refused(QStringLiteral("다른 사용자의 폴더입니다."));
    // Any group or other bit is removed: a folder at 0755 becomes 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return refused(QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

QString PrepareProgramFolder()
{
    // Logs, layouts, settings, page images and mail files are this user's
    // alone, in a folder copy as much as in an installed one.
    ::umask(077);
    const FolderLayout layout = CurrentFolderLayout();
    // Only an installed copy without the override gets the checked private folder; the other
    // layouts return an empty message, meaning no error.
    if (!layout.installed || !qEnvironmentVariableIsEmpty("ORVIN_ESTIMATE_HOME"))
        return QString();
    return PrepareUserFolder(layout.programFolder);
}

QString ProgramFolder()
{
    const FolderLayout layout = CurrentFolderLayout();
    const QString folder = layout.programFolder;
    if (layout.installed && qEnvironmentVariableIsEmpty("ORVIN_ESTIMATE_HOME")) {
        // Never made wider than the user's own; start-up has checked it.
        if (!QFileInfo::exists(folder))
            PrepareUserFolder(folder);
    } else {
        // An override folder or a folder copy is created with default permissions, under the umask
        // in effect.
        QDir().mkpath(folder);
    }
    return folder;
}

QString ProgramPath(const QString &relative)
{
    return ProgramFolder() + QLatin1Char('/') + relative;
}

QString SiteFolder()
{
    return CurrentFolderLayout().siteFolder;
}

QString SitePath(const QString &relative)
{
    return SiteFolder() + QLatin1Char('/') + relative;
}

QString CompanionPath(const QString &name)
{
    const FolderLayout layout = CurrentFolderLayout();
    const QString own = layout.programFolder + QLatin1Char('/') + name;
    if (!layout.installed)
        return own;
    // An installed copy run on a folder of ORVIN_ESTIMATE_HOME uses that
    // folder's companion where it holds one.
    if (!qEnvironmentVariableIsEmpty("ORVIN_ESTIMATE_HOME") && QFileInfo(own).isFile())
        return own;
    return layout.companionFolder + QLatin1Char('/') + name;
}
