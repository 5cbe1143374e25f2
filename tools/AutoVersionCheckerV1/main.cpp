// AutoVersionCheckerV1: the reference version checker.
//   AutoVersionCheckerV1 <executable>;<revision>
// Reads the newest release number of <executable> from the update folder
// ("<executable>_lastver.txt") and, when it is higher than <revision>,
// downloads the release with its signature and manifest, checks them against the release key
// of site.ini and leaves it as "New_<executable>" (and ".sig") in the program
// folder, with the release manifest that names it ("New_<executable>_manifest.txt"
// and its ".sig"). Exit code 0 when the program is current or a replacement
// was left; 4 when the manifest names another file or a release that is not
// newer than <revision>.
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
    // The number above is only an announcement: the signed manifest must
    // name this program, the file's digest and a release newer than ours.
    ReleaseRefusal refusal = ReleaseRefusal::None;
    if (!DownloadProgram(release, ProgramPath(QStringLiteral("New_") + name), name, revision + 1, true, &refusal)) {
        const char *why = refusal == ReleaseRefusal::Signature ? "refused: its signature does not match the release key"
            : refusal == ReleaseRefusal::Release
            ? "refused: its signed manifest names another file or a release that is not newer"
            : "could not be downloaded";
        std::fprintf(stderr, "AutoVersionCheckerV1: release %lld of %s %s\n", std::llround(latest), qPrintable(name), why);
        return refusal == ReleaseRefusal::Release ? kCheckerRefusedRelease : 1;
    }
    return 0;
}
