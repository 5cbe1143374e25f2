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
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool replaceFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void reportRefused(const QString &path, const QString &why)
{
    qWarning("refused %s: %s", qPrintable(path), qPrintable(why));
    MsgWarn(QStringLiteral("내려받은 프로그램의 서명을 확인할 수 없어 설치하지 않았습니다.\n\n")
            + QFileInfo(path).fileName());
}

} // namespace

UpdateContext CurrentUpdateContext()
{
    UpdateContext c;
    const FolderLayout layout = CurrentFolderLayout();
    c.installed = layout.installed;
    c.folder = layout.installed ? layout.companionFolder : ProgramFolder();
    c.exeName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    c.revision = ORVIN_REVISION;
    c.openFolder = [](const QString &folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    return c;
}

QString InstanceLockPath(const QString &exeName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QLatin1Char('/') + exeName + QStringLiteral(".lock");
}

QString GetUpdateBaseURL()
{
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
    return reply.ok() ? FromCP949(reply.body) : QString();
}

namespace {

bool download(const HttpRequest &request, const QString &path)
{
    const QString part = path + QStringLiteral(".part");
    const HttpReply reply = HttpGetToFile(request, part);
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

bool VerifyProgram(const QString &path, QString *error)
{
    return VerifyFileSignature(path, path + QStringLiteral(".sig"), ReadDeployConfig().publicKey, error);
}

bool DownloadProgram(const QString &address, const QString &path, bool keepSignature, bool *signatureFailed)
{
    if (signatureFailed)
        *signatureFailed = false;
    const DeployConfig config = ReadDeployConfig();
    const QString part = path + QStringLiteral(".part");
    const HttpReply program = HttpGetToFile(DownloadRequest(config, address), part);
    if (!program.ok()) {
        QFile::remove(part);
        return false;
    }
    HttpRequest sigRequest = TextRequest(config, address + QStringLiteral(".sig"));
    sigRequest.maxBytes = 4096;
    const HttpReply signature = HttpGet(sigRequest);
    QFile file(part);
    QString why;
    bool verified = false;
    if (!signature.answered()) {
        why = QStringLiteral("signature not fetched: ") + signature.error;
    } else if (signature.status != 200) {
        why = QStringLiteral("no signature on the server (status %1)").arg(signature.status);
    } else if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
    } else {
        verified = VerifyDetachedSignature(file.readAll(), signature.body, config.publicKey, &why);
        file.close();
    }
    if (!verified) {
        QFile::remove(part);
        if (signatureFailed)
            *signatureFailed = true;
        qWarning("%s: %s", qPrintable(address), qPrintable(why));
        return false;
    }
    if (keepSignature) {
        QSaveFile sig(path + QStringLiteral(".sig"));
        if (!sig.open(QIODevice::WriteOnly) || sig.write(signature.body) != signature.body.size() || !sig.commit()) {
            QFile::remove(part);
            return false;
        }
    }
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                        | QFile::ReadOther | QFile::ExeOther);
    if (!replaceFile(part, path)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

QString GetFileVer(const QString &path, bool normalise, bool noMessage)
{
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
    const QString version = firstLine.section(u' ', -1);
    const qsizetype dot = version.lastIndexOf(u'.');
    if (process.exitCode() != 0 || dot < 0)
        return failed(1813, QStringLiteral("The specified resource type cannot be found in the image file."));
    if (!normalise)
        return version.left(dot);
    QString last = version.mid(dot + 1);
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
    if (number(localVersion).value_or(0) >= std::round(*serverVersion))
        return true;

    bool refused = false;
    if (!DownloadProgram(base + checker, checkerPath, false, &refused)) {
        if (refused)
            reportRefused(checkerPath, QStringLiteral("bad signature"));
        return false;
    }
    const QString changer = QString::fromLatin1(kFileChangerName);
    const QString changerPath = inFolder(folder, changer);
    if (!DownloadProgram(base + changer, changerPath, false, &refused)) {
        if (refused)
            reportRefused(changerPath, QStringLiteral("bad signature"));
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
    if (!bSkip && !AutoUpdaterSelfUpdate(context.folder))
        return UpdateResult::Continue;
    if (!QFileInfo::exists(inFolder(context.folder, context.exeName)))
        return UpdateResult::Continue;

    // The checker gets a bounded wait: start-up must never hang on it.
    QProcess checker;
    checker.setProgram(inFolder(context.folder, QString::fromLatin1(kVersionCheckerName)));
    checker.setArguments({context.exeName + u';' + QString::number(context.revision)});
    checker.setWorkingDirectory(context.folder);
    checker.setProcessChannelMode(QProcess::ForwardedChannels);
    checker.start();
    if (checker.waitForStarted(5000) && !checker.waitForFinished(ReadDeployConfig().checkerTimeoutMs)) {
        qWarning("the version checker did not end in time");
        checker.kill();
        checker.waitForFinished(5000);
    }

    const QString newName = QStringLiteral("New_") + context.exeName;
    const QString newPath = inFolder(context.folder, newName);
    if (!QFileInfo::exists(newPath))
        return UpdateResult::Continue;
    QString why;
    if (!VerifyProgram(newPath, &why)) {
        QFile::remove(newPath);
        QFile::remove(newPath + QStringLiteral(".sig"));
        reportRefused(newPath, why);
        return UpdateResult::Continue;
    }

    const QString changerPath = inFolder(context.folder, QString::fromLatin1(kFileChangerName));
    if (!QFileInfo::exists(changerPath)) {
        MsgPlain(QStringLiteral("파일교체 프로그램을 찾을 수 없습니다.\n\n") + changerPath);
        if (context.openFolder)
            context.openFolder(context.folder);
        return UpdateResult::EndProcess;
    }
    if (!QProcess::startDetached(changerPath, {context.exeName + u';' + newName}, context.folder)) {
        MsgWarn(QStringLiteral("파일교체 프로그램을 실행할 수 없습니다.\n\n") + changerPath);
        return UpdateResult::Continue;
    }
    return UpdateResult::EndProcess;
}
