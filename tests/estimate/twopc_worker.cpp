// Another computer for the tests of two computers on one database, as its
// own process with its own connection (site.ini of ORVIN_ESTIMATE_HOME):
//   first <estim_code> <scenario>  loads the estimate, makes the first
//                                  computer's change, saves; prints "saved"
//   hold <user id>                 begins a new estimate's save and stops
//                                  before COMMIT, its serial's row held;
//                                  prints "held <serial> <connection id>" and
//                                  waits until stdin closes (or forever when
//                                  stopped)

#include "twocomputers.h"

#include "app/globals.h"
#include "app/siteconfig.h"
#include "db/dbservice.h"
#include "db/dbtransaction.h"
#include "core/estimaterecords.h"
#include "core/estimatestore.h"

#include <QCoreApplication>
#include <QTextStream>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: estimate_twopc_worker first <code> <scenario> | hold <user>\n";
        return 2;
    }
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    g_sUserID = args[1] == u"hold" ? args[2] : QStringLiteral("kimsy");
    if (!DBInit(a.host, a.user, a.password, a.database, -1, a.port))
        return 3;

    if (args[1] == u"first" && args.size() == 4) {
        Estimate e;
        if (!EstimateStore::LoadEstimate(args[2].toLong(), &e).ok())
            return 4;
        for (const twocomputers::Scenario &s : twocomputers::kScenarios)
            if (args[3] == QLatin1String(s.name))
                s.first(e);
        const StoreResult r = EstimateStore::SaveEstimate(e, g_sUserID);
        QTextStream(stdout) << (r.ok() ? "saved" : "failed") << '\n';
        return r.ok() ? 0 : 5;
    }
    if (args[1] == u"hold") {
        Estimate e;
        e.date = QStringLiteral("2024-05-15");
        e.rPrintName = QStringLiteral("일련번호 잡고 멈춤");
        const std::optional<QString> serial = EstimateStore::NewSerial();
        DbTransaction tx;
        if (!serial || tx.Exec(MasterInsertSql(e, *serial, g_sUserID, QStringLiteral("2024-05-15 10:00:00"))) < 1)
            return 6;
        std::cout << "held " << serial->toStdString() << ' ' << MainConnection()->thread_id() << std::endl;
        std::string ignored;
        while (std::getline(std::cin, ignored)) {
        }
        return 0;
    }
    return 2;
}
