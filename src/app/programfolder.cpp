#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ExecutableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString ProgramFolder()
{
    QString folder = qEnvironmentVariable("ORVIN_ESTIMATE_HOME");
    if (folder.isEmpty())
        folder = ExecutableFolder();
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    QDir().mkpath(folder);
    return folder;
}

QString ProgramPath(const QString &relative)
{
    return ProgramFolder() + QLatin1Char('/') + relative;
}
