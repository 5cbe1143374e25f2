#include "startup.h"

#include "estimate/frmmain_admin.h"
#include "estimate/estimatestore.h"
#include "signin/frmlogin.h"

#include "app/appservices.h"
#include "app/globals.h"
#include "app/hostinfo.h"
#include "app/messages.h"
#include "app/siteconfig.h"
#include "db/dbservice.h"
#include "grid/cfppreview.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLockFile>
#include <QStandardPaths>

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

bool AppInit()
{
    g_nOSType = GetOSTypeCode();
    FpPreview()->SetAppName(g_sAppTitle);
    const DbAccount account = SiteDbAccount(QStringLiteral("InhouseDB"));
    const bool ok = DBInit(g_sInhouseDBHost, account.user, account.password, account.database, -1,
                           QStringLiteral("euckr"), account.port);
    // Serials must be read from the latest committed rows (see NewSerial).
    if (ok)
        UseCommittedReads();
    return ok;
}

void DestroyApp()
{
    // The grid print-preview object is the only application-wide object the
    // shutdown releases. The database connection closes when the process ends.
    ReleaseFpPreview();
}

namespace {

QString lockPath(const QApplication &app)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QLatin1Char('/') + QFileInfo(app.applicationFilePath()).fileName() + QStringLiteral(".lock");
}

} // namespace

int Main(QApplication &app)
{
    g_sAppTitle = QString::fromLatin1(kAppTitle);
    g_sCompanyName = SiteValue(QStringLiteral("Company"), QStringLiteral("TradeName"), g_sCompanyName);
    QApplication::setApplicationName(g_sAppTitle);
    SetUpFonts(app);

    QLockFile instance(lockPath(app));
    if (!instance.tryLock(0)) {
        MsgInfo(QStringLiteral("이미 프로그램이 실행 중입니다."));
        return 0;
    }

    // Built-in hosts from the site; the server list and the automatic update
    // are not part of this program yet.
    g_sUpdateHost = SiteValue(QStringLiteral("Hosts"), QStringLiteral("Update"));
    g_sInhouseDBHost = SiteDbAccount(QStringLiteral("InhouseDB")).host;
    g_bInDevEnv = IsInDevEnv(g_sAppTitle);

    if (!AppInit()) {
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

    FrmMain_Admin list;
    QObject::connect(&list, &FrmMain_Admin::closed, &app, [&app] {
        DestroyApp();
        app.quit();
    });
    list.Form_Load();
    list.show();
    const int code = app.exec();
    DBClose();
    return code;
}
