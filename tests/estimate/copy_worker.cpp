// One computer copying estimates in a loop: connects as the program does
// (site.ini of ORVIN_ESTIMATE_HOME), copies the given estimate again and
// again for the given number of seconds, and prints what happened:
//   ok=<copies> failed=<failed copies> messages=<boxes> codes=<c1,c2,...>
//   retries=<transactions run again> errors=<number>x<count>,...

#include "app/globals.h"
#include "app/messages.h"
#include "app/siteconfig.h"
#include "db/dbservice.h"
#include "core/estimatestore.h"
#include "core/storeretry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTextStream>

#include <map>

using namespace EstimateStore;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        QTextStream(stderr) << "usage: estimate_copy_worker <source code> <seconds> <user id>\n";
        return 2;
    }
    const long source = args[1].toLong();
    const qint64 millis = qint64(args[2].toDouble() * 1000);

    int messages = 0;
    SetMessageHook([&messages](const MsgRequest &r) {
        ++messages;
        QTextStream(stderr) << r.text << '\n';
        return MsgAnswer::Ok;
    });
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    g_sInhouseDBHost = a.host;
    g_sUserID = args[3];
    if (!DBInit(a.host, a.user, a.password, a.database, -1, a.port, a.failoverHosts) || !UseCommittedReads())
        return 3;

    long ok = 0, failed = 0;
    QStringList codes;
    std::map<long, long> errors; // error number -> failed copies
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < millis) {
        long code = 0;
        const Result r = CopyEstimate(source, g_sUserID, &code);
        if (r.ok()) {
            ++ok;
            codes << QString::number(code);
        } else {
            ++failed;
            ++errors[r.errorNumber];
            QTextStream(stderr) << "failed: " << r.Message(kNotSavedText) << '\n';
        }
    }
    QTextStream(stdout) << "ok=" << ok << " failed=" << failed << " messages=" << messages
                        << " codes=" << codes.join(QLatin1Char(','));
    QStringList errorList;
    for (const auto &[number, count] : errors)
        errorList << QStringLiteral("%1x%2").arg(number).arg(count);
    QTextStream(stdout) << " retries=" << RetriedTransactions() << " errors=" << errorList.join(QLatin1Char(','))
                        << '\n';
    DBClose();
    return 0;
}
