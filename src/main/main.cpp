// OrvinEstimate: writes, keeps, prints and sends sales quotations.
#include "app/globals.h"
#include "app/messages.h"
#include "app/siteconfig.h"
#include "db/dbservice.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        QTextStream out(stdout);
        if (arg == QLatin1String("--version")) {
            out << kAppTitle << ' ' << ORVIN_VERSION << '\n';
            return 0;
        }
        if (arg == QLatin1String("--help")) {
            out << "Usage: OrvinEstimate\n"
                   "Writes, keeps, prints and sends sales quotations (견적서).\n"
                   "The program folder (site.ini, config.ini, FormIni/, log/) is the folder of the\n"
                   "executable unless ORVIN_ESTIMATE_HOME names another one.\n";
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(g_sAppTitle);
    const DbAccount db = SiteDbAccount(QStringLiteral("InhouseDB"));
    g_sInhouseDBHost = db.host;
    if (!DBInit(g_sInhouseDBHost, db.user, db.password, db.database, -1, QStringLiteral("euckr"), db.port)) {
        MsgInfo(QStringLiteral("프로그램 초기화에 실패하여 종료합니다."));
        return 1;
    }
    MsgInfo(QStringLiteral("데이터베이스 연결 확인: ") + GetServerNow());
    return 0;
}
