/*
 * Keeps a copy of the program that is not installed up to date from the update server. The version
 * checker and the file changer are refreshed first, then the checker runs. When a New_ copy of the
 * executable appears beside it, that copy's detached signature and signed release manifest are
 * checked before the file changer takes over the swap and the caller is told to end. Each
 * downloaded program is written to a .part file and reaches its final name only by rename, after
 * all checks pass. Signatures and manifests are small, bounded fetches, and VerifyRelease checks
 * the copies stored beside a waiting program. An installed copy is left to the package manager.
 */
#include "autoupdate.h"

#include "deploy/deployconfig.h"
#include "deploy/httpget.h"
#include "deploy/signature.h"

#include "app/globals.h"
#include "app/messages.h"
#include "app/programfolder.h"
#include "text/cp949.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>
#include <optional>
#include <cstdio>

#ifndef ORVIN_REVISION
// Without a build revision the program counts as revision 0, so any release numbered 1 or more
// passes the revision + 1 minimum in RunAutoUpdate.
#define ORVIN_REVISION 0
#endif

namespace {

const QString kUnit = QStringLiteral("modAutoUpdateV1_Launcher");

QString inFolder(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

// The whole text is a number; nothing otherwise.
std::optional<double> number(const QString &text)
{
    bool ok = false;
    // Surrounding blanks are ignored and infinities and NaN are rejected: " 12 " gives 12, while
    // "" and "abc" give nothing.
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool replaceFile(const QString &from, const QString &to)
{
    // True only when the rename succeeded; the callers remove the .part file themselves when it
    // fails.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// This limit bounds every signature and manifest, both when it is fetched and when it is read back
// from disk.
constexpr qint64 kSmallFileBytes = 4096;

// One message per refused program, whatever the reason.
void reportRefused(const QString &path, ReleaseRefusal kind, const QString &why)
{
    qWarning("refused %s: %s", qPrintable(path), qPrintable(why));
    // A Release refusal gets the message about a release that is not newer or that disagrees with
    // its signed release information; every other kind gets the message about a signature that
    // could not be checked. Both show only the file name, and the reason goes only to the warning
    // log.
    if (kind == ReleaseRefusal::Release)
        MsgWarn(QStringLiteral("업데이트 서버의 프로그램이 지금 쓰는 것보다 새 버전이 아니거나 서명된 배포 정보와 맞지 않아 "
                               "설치하지 않았습니다.\n\n")
                + QFileInfo(path).fileName());
    else
        MsgWarn(QStringLiteral("내려받은 프로그램의 서명을 확인할 수 없어 설치하지 않았습니다.\n\n")
                + QFileInfo(path).fileName());
}

// The release number of an installed companion program, 0 when unknown.
long long localRelease(const QString &path)
{
    if (!QFileInfo::exists(path))
        return 0;
    // The last part of the normalised version read as an integer, so a version of "1.2.0045" gives
    // 45. Text that is not a number also gives 0.
    return GetFileVer(path, true, true).section(u'.', -1).toLongLong();
}

} // namespace

UpdateContext CurrentUpdateContext()
{
    UpdateContext c;
    const FolderLayout layout = CurrentFolderLayout();
    c.installed = layout.installed;
    // An installed copy keeps its updater programs in the companion folder; a portable copy keeps
    // them beside itself.
    c.folder = layout.installed ? layout.companionFolder : ProgramFolder();
    c.exeName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    c.revision = ORVIN_REVISION;
    c.openFolder = [](const QString &folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    return c;
}

QString InstanceLockPath(const QString &exeName)
{
    // Falls back to the temporary folder when the platform has no runtime location, so the path is
    // never relative; exeName "app" gives ".../app.lock".
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QLatin1Char('/') + exeName + QStringLiteral(".lock");
}

QString GetUpdateBaseURL()
{
    // The folder name is percent-encoded for the URL, and the trailing slash lets callers append a
    // file name directly.
    return HttpBaseUrl(g_sUpdateHost) + QStringLiteral("/download/")
        + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("자동업데이트_v1"))) + QLatin1Char('/');
}

QString DownloadText(const QString &address)
{
    HttpRequest request = TextRequest(ReadDeployConfig(), address);
    request.userAgent = "VB OpenUrl";
    request.noCache = true;
    request.maxBytes = 20;
    const HttpReply reply = HttpGet(request);
    // Any failure gives an empty string, which number() in AutoUpdaterSelfUpdate treats as having
    // no server version.
    return reply.ok() ? FromCP949(reply.body) : QString();
}

namespace {

bool download(const HttpRequest &request, const QString &path)
{
    const QString part = path + QStringLiteral(".part");
    const HttpReply reply = HttpGetToFile(request, part);
    // A failed or partial transfer never stands under the final name; its .part file is deleted.
    if (!reply.ok() || !replaceFile(part, path)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

} // namespace

bool DownloadFile(const QString &address, const QString &path)
{
    return download(DownloadRequest(ReadDeployConfig(), address), path);
}

QString SignaturePath(const QString &path)
{
    return path + QStringLiteral(".sig");
}

QString ManifestPath(const QString &path)
{
    return path + QStringLiteral("_manifest.txt");
}

QString ManifestSignaturePath(const QString &path)
{
    return ManifestPath(path) + QStringLiteral(".sig");
}

void RemoveWaitingRelease(const QString &path)
{
    for (const QString &file : {path, SignaturePath(path), ManifestPath(path), ManifestSignaturePath(path)})
        QFile::remove(file);
}

namespace {

QByteArray readSmall(const QString &path)
{
    QFile f(path);
    // Reads at most kSmallFileBytes; a missing or unreadable file gives empty bytes, which the
    // manifest check then receives as is.
    return f.open(QIODevice::ReadOnly) ? f.read(kSmallFileBytes) : QByteArray();
}

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves any earlier file whole.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// A signature or a manifest: a few lines, bounded.
HttpReply fetchSmall(const DeployConfig &config, const QString &address)
{
    HttpRequest request = TextRequest(config, address);
    request.limitBytes = kSmallFileBytes;
    return HttpGet(request);
}

QString fetchFailure(const HttpReply &reply, const char *what)
{
    if (!reply.answered())
        return QStringLiteral("%1 not fetched: %2").arg(QLatin1String(what), reply.error);
    // A request that got no answer reports its transport error; an answered one reports its
    // status, as in "no signature on the server (status 404)".
    return QStringLiteral("no %1 on the server (status %2)").arg(QLatin1String(what)).arg(reply.status);
}

} // namespace

ReleaseRefusal VerifyRelease(const QString &path, const QString &name, long long minRelease, QString *error)
{
    const QString publicKey = ReadDeployConfig().publicKey;
    // The order fixes the refusal kind: a bad program signature is Signature, while a missing or
    // failing manifest is Release.
    if (!VerifyFileSignature(path, SignaturePath(path), publicKey, error))
        return ReleaseRefusal::Signature;
    if (!QFileInfo::exists(ManifestPath(path))) {
        if (error)
            *error = QStringLiteral("no release manifest");
        return ReleaseRefusal::Release;
    }
    if (!VerifyReleaseManifest(path, readSmall(ManifestPath(path)), readSmall(ManifestSignaturePath(path)), name,
                               minRelease, publicKey, error))
        return ReleaseRefusal::Release;
    return ReleaseRefusal::None;
}

bool DownloadProgram(const QString &address, const QString &path, const QString &name, long long minRelease,
                     bool keepSignature, ReleaseRefusal *refusal)
{
    // Each refusal removes the .part file, records the kind for the caller and logs the reason, so
    // every early return leaves no partial program behind.
    auto refused = [&](ReleaseRefusal kind, const QString &part, const QString &why) {
        QFile::remove(part);
        if (refusal)
            *refusal = kind;
        qWarning("%s: %s", qPrintable(address), qPrintable(why));
        return false;
    };
    if (refusal)
        *refusal = ReleaseRefusal::None;
    const DeployConfig config = ReadDeployConfig();
    const QString part = path + QStringLiteral(".part");
    const HttpReply program = HttpGetToFile(DownloadRequest(config, address), part);
    if (!program.ok())
        return refused(ReleaseRefusal::Transfer, part, program.error);

    // The signature is fetched only after the whole program is on disk, and it is checked against
    // the full contents of the .part file.
    const HttpReply signature = fetchSmall(config, SignaturePath(address));
    if (!signature.ok())
        return refused(ReleaseRefusal::Signature, part, fetchFailure(signature, "signature"));
    QString why;
    {
        QFile file(part);
        if (!file.open(QIODevice::ReadOnly))
            return refused(ReleaseRefusal::Transfer, part, file.errorString());
        if (!VerifyDetachedSignature(file.readAll(), signature.body, config.publicKey, &why))
            return refused(ReleaseRefusal::Signature, part, why);
    }

    const HttpReply manifest = fetchSmall(config, ManifestPath(address));
    // The manifest signature is requested only when the manifest arrived; the manifest is checked
    // first, so the reason reported is the manifest's own.
    const HttpReply manifestSig = manifest.ok() ? fetchSmall(config, ManifestSignaturePath(address)) : HttpReply();
    if (!manifest.ok())
        return refused(ReleaseRefusal::Release, part, fetchFailure(manifest, "release manifest"));
    if (!manifestSig.ok())
        return refused(ReleaseRefusal::Release, part, fetchFailure(manifestSig, "release manifest signature"));
    // The manifest is checked against the .part file, so the name and minimum release are enforced
    // on exactly the bytes that will be installed.
    if (!VerifyReleaseManifest(part, manifest.body, manifestSig.body, name, minRelease, config.publicKey, &why))
        return refused(ReleaseRefusal::Release, part, why);

    if (keepSignature
        && (!writeWhole(SignaturePath(path), signature.body) || !writeWhole(ManifestPath(path), manifest.body)
            || !writeWhole(ManifestSignaturePath(path), manifestSig.body))) {
        // One failed write clears all the waiting-release files for path, so a later VerifyRelease
        // never finds a partial set.
        RemoveWaitingRelease(path);
        return refused(ReleaseRefusal::Transfer, part, QStringLiteral("cannot keep the signature beside ") + path);
    }
    // Owner read, write and execute, and read and execute for group and others, so the program can
    // run once it is in place.
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    if (!replaceFile(part, path))
        return refused(ReleaseRefusal::Transfer, part, QStringLiteral("cannot put the program in place"));
    return true;
}

QString GetFileVer(const QString &path, bool normalise, bool noMessage)
{
    // Returns an empty version in every failure case; noMessage suppresses only the error report.
    auto failed = [&](long number, const QString &description) {
        if (!noMessage)
            ReportError(number, description, QStringLiteral("GetFileVer"), UnitKind::Module, QStringLiteral("mdlFile"));
        return QString();
    };
    if (!QFileInfo(path).isFile())
        return failed(53, QStringLiteral("File not found"));
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(path, {QStringLiteral("--version")});
    // A program that does not answer at once has no version record.
    if (!process.waitForStarted(5000) || !process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return failed(1813, QStringLiteral("The specified resource type cannot be found in the image file."));
    }
    const QString firstLine = QString::fromLocal8Bit(process.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
    // The version is the last word of the first line of standard output, and it must contain a
    // dot.
    const QString version = firstLine.section(u' ', -1);
    const qsizetype dot = version.lastIndexOf(u'.');
    if (process.exitCode() != 0 || dot < 0)
        return failed(1813, QStringLiteral("The specified resource type cannot be found in the image file."));
    if (!normalise)
        return version.left(dot);
    QString last = version.mid(dot + 1);
    // Leading zeros are stripped from the last part, keeping at least one digit: "1.2.0045" gives
    // "1.2.45" and "1.2.000" gives "1.2.0".
    while (last.size() > 1 && last.startsWith(u'0'))
        last.remove(0, 1);
    return version.left(dot + 1) + last;
}

bool AutoUpdaterSelfUpdate(const QString &folder)
{
    const QString checker = QString::fromLatin1(kVersionCheckerName);
    const QString checkerPath = inFolder(folder, checker);
    QString localVersion = QStringLiteral("0");
    if (QFileInfo::exists(checkerPath))
        localVersion = GetFileVer(checkerPath, true, true).section(u'.', -1);

    const QString base = GetUpdateBaseURL();
    const std::optional<double> serverVersion = number(DownloadText(base + checker + QStringLiteral("_lastver.txt")));
    if (!serverVersion) {
        MsgCritical(checker + QStringLiteral("의 최신버전 정보를 읽어올 수 없습니다!"));
        return false;
    }
    // The server number is rounded before the comparison: a local 7 against a server "7.4" counts
    // as current, and against "7.6" it does not.
    if (number(localVersion).value_or(0) >= std::round(*serverVersion))
        return true;

    // The release number above is unsigned: the manifest must name a newer
    // checker, and a file changer no older than the one here.
    ReleaseRefusal refusal = ReleaseRefusal::None;
    const long long localChecker = number(localVersion).value_or(0);
    // The new checker must be at least one release newer than the local one; the changer's minimum
    // is its own installed release, so a changer that is not installed (release 0) accepts any.
    if (!DownloadProgram(base + checker, checkerPath, checker, localChecker + 1, false, &refusal)) {
        // Transfer failures show no message; only refused signatures or releases warn the user.
        if (refusal != ReleaseRefusal::Transfer)
            reportRefused(checkerPath, refusal, QStringLiteral("version checker refused"));
        return false;
    }
    const QString changer = QString::fromLatin1(kFileChangerName);
    const QString changerPath = inFolder(folder, changer);
    if (!DownloadProgram(base + changer, changerPath, changer, localRelease(changerPath), false, &refusal)) {
        if (refusal != ReleaseRefusal::Transfer)
            reportRefused(changerPath, refusal, QStringLiteral("file changer refused"));
        return false;
    }
    return true;
}

UpdateResult RunAutoUpdate(bool bSkip)
{
    return RunAutoUpdate(bSkip, CurrentUpdateContext());
}

UpdateResult RunAutoUpdate(bool bSkip, const UpdateContext &context)
{
    // The package manager updates an installed copy.
    if (context.installed)
        return UpdateResult::Continue;
    // bSkip skips the self-update. A failed self-update stops the whole update, so an outdated
    // checker is never run.
    if (!bSkip && !AutoUpdaterSelfUpdate(context.folder))
        return UpdateResult::Continue;
    if (!QFileInfo::exists(inFolder(context.folder, context.exeName)))
        return UpdateResult::Continue;

    // The checker gets a bounded wait: start-up must never hang on it.
    QProcess checker;
    checker.setProgram(inFolder(context.folder, QString::fromLatin1(kVersionCheckerName)));
    // The checker receives one argument joining the executable name and the build revision with
    // ";", for example "app;42".
    checker.setArguments({context.exeName + u';' + QString::number(context.revision)});
    checker.setWorkingDirectory(context.folder);
    checker.setProcessChannelMode(QProcess::ForwardedChannels);
    checker.start();
    bool checkerEnded = false;
    if (checker.waitForStarted(5000)) {
        // After starting within 5 s, the checker may run up to the configured timeout; otherwise
        // it is killed and its exit code is ignored.
        checkerEnded = checker.waitForFinished(ReadDeployConfig().checkerTimeoutMs);
        if (!checkerEnded) {
            qWarning("the version checker did not end in time");
            checker.kill();
            checker.waitForFinished(5000);
        }
    }

    const QString newName = QStringLiteral("New_") + context.exeName;
    const QString newPath = inFolder(context.folder, newName);
    // The refusal message appears only when the checker ended normally with the refusal code and
    // left no New_ copy; a killed checker goes on to the existence test below.
    if (checkerEnded && checker.exitStatus() == QProcess::NormalExit
        && checker.exitCode() == kCheckerRefusedRelease && !QFileInfo::exists(newPath)) {
        reportRefused(newPath, ReleaseRefusal::Release, QStringLiteral("refused by the version checker"));
        return UpdateResult::Continue;
    }
    if (!QFileInfo::exists(newPath))
        return UpdateResult::Continue;
    // A checker of an earlier release leaves no manifest: fetch it here.
    if (!QFileInfo::exists(ManifestPath(newPath))) {
        const DeployConfig config = ReadDeployConfig();
        // The executable name is percent-encoded because it becomes part of the manifest's
        // address.
        const QString address = GetUpdateBaseURL() + QString::fromLatin1(QUrl::toPercentEncoding(context.exeName));
        const HttpReply manifest = fetchSmall(config, ManifestPath(address));
        const HttpReply signature = manifest.ok() ? fetchSmall(config, ManifestSignaturePath(address)) : HttpReply();
        // The manifest and its signature are stored only as a pair; if either is missing,
        // VerifyRelease below refuses the copy as a Release.
        if (manifest.ok() && signature.ok()) {
            writeWhole(ManifestPath(newPath), manifest.body);
            writeWhole(ManifestSignaturePath(newPath), signature.body);
        }
    }
    QString why;
    // The waiting copy must be a release newer than the running revision; a refused copy is
    // deleted with its signature files.
    const ReleaseRefusal refusal = VerifyRelease(newPath, context.exeName, context.revision + 1, &why);
    if (refusal != ReleaseRefusal::None) {
        RemoveWaitingRelease(newPath);
        reportRefused(newPath, refusal, why);
        return UpdateResult::Continue;
    }

    const QString changerPath = inFolder(context.folder, QString::fromLatin1(kFileChangerName));
    if (!QFileInfo::exists(changerPath)) {
        // A missing changer ends the program anyway and opens the folder, so the user can replace
        // the file by hand.
        MsgPlain(QStringLiteral("파일교체 프로그램을 찾을 수 없습니다.\n\n") + changerPath);
        if (context.openFolder)
            context.openFolder(context.folder);
        return UpdateResult::EndProcess;
    }
    // The changer receives "old;new" names and runs detached, so it keeps running after this
    // process ends; EndProcess tells the caller to end so the file can be replaced.
    if (!QProcess::startDetached(changerPath, {context.exeName + u';' + newName}, context.folder)) {
        MsgWarn(QStringLiteral("파일교체 프로그램을 실행할 수 없습니다.\n\n") + changerPath);
        return UpdateResult::Continue;
    }
    return UpdateResult::EndProcess;
}
