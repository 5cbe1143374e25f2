// AutoVersionCheckerV1: the reference version checker.
//   AutoVersionCheckerV1 <executable>;<revision>
// Reads the newest release number of <executable> from the update folder
// ("<executable>_lastver.txt") and, when it is higher than <revision>,
// downloads the release with its signature, checks it against the release key
// of site.ini and leaves it as "New_<executable>" (and ".sig") in the program
// folder. Exit code 0 when the program is current or a replacement was left.
#include "deploy/autoupdate.h"
#include "deploy/deployconfig.h"
#include "deploy/serveraddress.h"

#include "app/globals.h"
#include "app/programfolder.h"

#include <QCoreApplication>
#include <QUrl>

#include <cmath>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args == QStringList{QStringLiteral("--version")}) {
        std::printf("AutoVersionCheckerV1 %s\n", ORVIN_VERSION);
        return 0;
    }
    // Started through a shell the parameter may arrive split at blanks.
    const QString parameter = args.join(u' ');
    const QString name = parameter.section(u';', 0, 0).trimmed();
    bool numeric = false;
    const long long revision = parameter.section(u';', 1).trimmed().toLongLong(&numeric);
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.') || !numeric) {
        std::fprintf(stderr, "usage: AutoVersionCheckerV1 <executable>;<revision>\n");
        return 2;
    }

    g_sUpdateHost = ReadDeployConfig().defaultUpdateHost;
    LoadServerAddresses();
    ApplyServerHosts();
    const QString release = GetUpdateBaseURL() + QString::fromLatin1(QUrl::toPercentEncoding(name));

    bool ok = false;
    const double latest = DownloadText(release + QStringLiteral("_lastver.txt")).trimmed().toDouble(&ok);
    if (!ok) {
        std::fprintf(stderr, "AutoVersionCheckerV1: no release number for %s\n", qPrintable(name));
        return 3;
    }
    if (std::llround(latest) <= revision)
        return 0;
    bool refused = false;
    if (!DownloadProgram(release, ProgramPath(QStringLiteral("New_") + name), true, &refused)) {
        std::fprintf(stderr, "AutoVersionCheckerV1: release %lld of %s %s\n", std::llround(latest), qPrintable(name),
                     refused ? "refused: its signature does not match the release key" : "could not be downloaded");
        return 1;
    }
    return 0;
}
