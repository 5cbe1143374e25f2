#include "startup.h"

#include "admin/frmmain2.h"
#include "admin/mailstore.h"
#include "estimate/frmmain_admin.h"
#include "core/estimatestore.h"
#include "send/externalsender.h"
#include "signin/frmlogin.h"

#include "deploy/autoupdate.h"
#include "deploy/deployconfig.h"
#include "deploy/serveraddress.h"

#include "app/appservices.h"
#include "app/globals.h"
#include "app/hostinfo.h"
#include "app/messages.h"
#include "app/programfolder.h"
#include "app/qttranslations.h"
#include "app/siteconfig.h"
#include "db/dbservice.h"
#include "grid/cfppreview.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLockFile>
#include <QStandardPaths>

#include <cstdio>

void SetUpFonts(QApplication &app)
{
    QFont::insertSubstitution(QStringLiteral("굴림체"), QStringLiteral("NanumGothicCoding"));
    QFont::insertSubstitution(QStringLiteral("돋움체"), QStringLiteral("NanumGothicCoding"));
    QFont::insertSubstitution(QStringLiteral("굴림"), QStringLiteral("NanumGothic"));
    QFont::insertSubstitution(QStringLiteral("돋움"), QStringLiteral("NanumGothic"));
    QFont font(QStringLiteral("NanumGothic"));
    font.setPointSizeF(9.5);
    app.setFont(font);
}

static QString accountSection(StartMode mode)
{
    return mode == StartMode::Admin ? QStringLiteral("AdminDB") : QStringLiteral("InhouseDB");
}

bool AppInit(StartMode mode)
{
    g_nOSType = GetOSTypeCode();
    FpPreview()->SetAppName(g_sAppTitle);
    const DbAccount account = SiteDbAccount(accountSection(mode));
    if (account.user.isEmpty()) {
        // Only the administrators' computers carry the administrators' account.
        MsgInfo(QStringLiteral("이 컴퓨터에는 메일 충전 관리용 데이터베이스 계정이 설정되어 있지 않습니다.")
                + QStringLiteral("\r\n") + QStringLiteral("(admin.ini [AdminDB])"));
        return false;
    }
    const bool ok = DBInit(g_sInhouseDBHost, account.user, account.password, account.database, -1, account.port,
                           account.failoverHosts);
    // Serials must be read from the latest committed rows (see NewSerial).
    if (ok)
        EstimateStore::UseCommittedReads();
    return ok;
}

void DestroyApp()
{
    // The grid print-preview object is the only application-wide object the
    // shutdown releases. The database connection closes when the process ends.
    ReleaseFpPreview();
}

namespace {

QString lockPath(const QApplication &app, StartMode mode)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QString suffix = mode == StartMode::Admin ? QStringLiteral("-admin.lock") : QStringLiteral(".lock");
    return folder + QLatin1Char('/') + QFileInfo(app.applicationFilePath()).fileName() + suffix;
}

// Shows the program's main window and runs until it closes: its closing ends
// the application through DestroyApp.
template <typename Window>
int RunMainWindow(QApplication &app, Window &window)
{
    QObject::connect(&window, &Window::closed, &app, [&app] {
        DestroyApp();
        app.quit();
    });
    window.Form_Load();
    window.show();
    const int code = app.exec();
    DBClose();
    return code;
}

// The administration after the sign-in: only a mail administrator gets in.
int RunAdmin(QApplication &app)
{
    if (!IsMailAdmin(g_sUserID)) {
        MsgInfo(QStringLiteral("메일 충전 관리 권한이 없습니다. 관리자에게 문의바랍니다."));
        DestroyApp();
        return 1;
    }
    FrmMain2 list;
    return RunMainWindow(app, list);
}

} // namespace

int Main(QApplication &app, StartMode mode)
{
    g_sAppTitle = QString::fromLatin1(kAppTitle);
    g_sCompanyName = SiteValue(QStringLiteral("Company"), QStringLiteral("TradeName"), g_sCompanyName);
    QApplication::setApplicationName(g_sAppTitle);
    // The desktop entry's name: the desktop finds the entry's icon and name.
    QGuiApplication::setDesktopFileName(mode == StartMode::Admin ? QStringLiteral("orvin-estimate-admin")
                                                                 : QStringLiteral("orvin-estimate"));
    LoadQtTranslations(app);
    SetUpFonts(app);

    // An installed copy keeps each user's files in a private folder of the
    // user's own; nothing is written before it stands.
    if (const QString refused = PrepareProgramFolder(); !refused.isEmpty()) {
        MsgInfo(refused);
        return 1;
    }
    // The deployment files are readable only by the groups an administrator
    // puts staff into: a user outside them is told so before anything else.
    QStringList deploymentFiles{QStringLiteral("site.ini")};
    if (mode == StartMode::Admin)
        deploymentFiles << QString::fromLatin1(kAdminSiteFile);
    for (const QString &file : deploymentFiles) {
        if (const QString refused = SiteFileRefusal(file); !refused.isEmpty()) {
            std::fprintf(stderr, "%s\n", refused.toUtf8().constData());
            MsgInfo(refused);
            return 1;
        }
    }

    // The file changer waits for this lock before it replaces the executable;
    // the administration has a lock of its own, so both can run at once.
    QLockFile instance(mode == StartMode::Admin ? lockPath(app, mode)
                                                : InstanceLockPath(QFileInfo(app.applicationFilePath()).fileName()));
    if (!instance.tryLock(0)) {
        MsgInfo(QStringLiteral("이미 프로그램이 실행 중입니다."));
        return 0;
    }
    // Only the estimate program sends mail; with its lock held no send of
    // this folder can be running.
    if (mode == StartMode::Estimates)
        RemoveExternalSenderLeftovers();

    g_sUpdateHost = ReadDeployConfig().defaultUpdateHost;
    g_sInhouseDBHost = SiteDbAccount(accountSection(mode)).host;
    RefreshServerAddresses(QString());
    LoadServerAddresses();
    ApplyServerHosts();

    // A verified update is waiting: the file changer replaces this
    // executable once the process has ended.
    if (RunAutoUpdate(false) == UpdateResult::EndProcess)
        return 0;
    g_bInDevEnv = IsInDevEnv(g_sAppTitle);

    if (!AppInit(mode)) {
        MsgInfo(QStringLiteral("프로그램 초기화에 실패하여 종료합니다."));
        DestroyApp();
        return 1;
    }
    g_bNewLook = true;

    {
        Frmlogin login;
        login.exec();
        if (login.NotAllowed())
            return 1;
        if (!login.LoginSucceeded) {
            DestroyApp();
            return 0;
        }
    }

    if (mode == StartMode::Admin)
        return RunAdmin(app);

    FrmMain_Admin list;
    return RunMainWindow(app, list);
}
