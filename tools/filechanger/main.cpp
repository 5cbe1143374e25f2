// filechanger: the reference file changer.
//   filechanger <executable>;New_<executable>
// Waits until the program has ended (its single-instance lock is free), checks
// the replacement against the release key of site.ini, puts it in place of
// the executable in the program folder and starts the program again.
#include "deploy/autoupdate.h"

#include "app/programfolder.h"
#include "app/siteconfig.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QProcess>

#include <cstdio>

namespace {

bool plainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.startsWith(u'.');
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args == QStringList{QStringLiteral("--version")}) {
        std::printf("filechanger %s\n", ORVIN_VERSION);
        return 0;
    }
    const QString parameter = args.join(u' ');
    const QString target = parameter.section(u';', 0, 0).trimmed();
    const QString replacement = parameter.section(u';', 1).trimmed();
    if (!plainName(target) || !plainName(replacement) || target == replacement) {
        std::fprintf(stderr, "usage: filechanger <executable>;New_<executable>\n");
        return 2;
    }

    QLockFile running(InstanceLockPath(target));
    const int waitSeconds = SiteInt(QStringLiteral("Deploy"), QStringLiteral("FileChangerWait"), 60);
    if (!running.tryLock(waitSeconds * 1000)) {
        std::fprintf(stderr, "filechanger: %s is still running\n", qPrintable(target));
        return 1;
    }

    const QString targetPath = ProgramPath(target);
    const QString newPath = ProgramPath(replacement);
    // Never an older release than the one in place, when that says its own.
    const QString current = GetFileVer(targetPath, true, true);
    const long long minRelease = current.isEmpty() ? 0 : current.section(u'.', -1).toLongLong() + 1;
    QString why;
    if (VerifyRelease(newPath, target, minRelease, &why) != ReleaseRefusal::None) {
        std::fprintf(stderr, "filechanger: %s refused: %s\n", qPrintable(replacement), qPrintable(why));
        RemoveWaitingRelease(newPath);
        return 1;
    }
    QFile::setPermissions(newPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                       | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    if (std::rename(QFile::encodeName(newPath).constData(), QFile::encodeName(targetPath).constData()) != 0) {
        std::perror("filechanger");
        return 1;
    }
    RemoveWaitingRelease(newPath);
    running.unlock();
    QProcess::startDetached(targetPath, {}, ProgramFolder());
    return 0;
}
