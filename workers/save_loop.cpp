// One computer saving estimates in a loop, as the editor does but without a
// window: connects as the program does (site.ini of ORVIN_ESTIMATE_HOME, the
// host and the further servers of a cluster), saves a new estimate with two
// lines, then saves it again with a third line and a changed price; again and
// again for the given number of seconds. Prints one line:
//
//   ok=<saves> failed=<failed saves> messages=<boxes> retries=<runs repeated>
//   gap_ms=<longest wait between two good saves> unsettled=<none|new|code>
//   errors=<number>x<count>,...
//   saved=<code>:<serial>:<lines>,...
//
// Every save counts, the first and the second of an estimate alike; saved
// names each estimate once with the lines its last good save stored. A failed
// save's message goes to standard error, and the same value is saved again.
// unsettled names the estimate whose save failed last when the run ended. The recipient is "<label> <user id>",
// so that a check finds every estimate of a run.
//
//   estimate_save_loop <seconds> <user id> <label> [noupdate]

#include "app/globals.h"
#include "app/messages.h"
#include "app/siteconfig.h"
#include "core/estimatestore.h"
#include "core/storeretry.h"
#include "db/dbservice.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QStringList>
#include <QTextStream>
#include <QThread>

#include <map>
#include <optional>

using namespace EstimateStore;

namespace {

EstimateLine line(const QString &name, int count, int price)
{
    EstimateLine l;
    l.name = name;
    l.count = Amount::FromUnits(count);
    l.price = Amount::FromUnits(price);
    return l;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4 || args.size() > 5 || (args.size() == 5 && args[4] != u"noupdate")) {
        QTextStream(stderr) << "usage: estimate_save_loop <seconds> <user id> <label> [noupdate]\n";
        return 2;
    }
    const qint64 millis = qint64(args[1].toDouble() * 1000);
    const QString user = args[2];
    const QString recipient = args[3] + QLatin1Char(' ') + user;
    const bool update = args.size() == 4;

    // A box the store or the connection shows by itself (the store should
    // show none: the window that asked turns a failure into one message).
    int messages = 0;
    SetMessageHook([&messages](const MsgRequest &r) {
        ++messages;
        QTextStream(stderr) << "box: " << r.text << '\n';
        return r.kind == MsgKind::Question ? MsgAnswer::No : MsgAnswer::Ok;
    });
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    g_sInhouseDBHost = a.host;
    g_sUserID = user;
    g_sUserName = user;
    if (!DBInit(a.host, a.user, a.password, a.database, -1, a.port, a.failoverHosts)) {
        QTextStream(stderr) << "no connection to " << a.host << ':' << a.port << '\n';
        return 3;
    }

    long ok = 0, failed = 0;
    std::map<long, long> errors;                  // error number -> failed saves
    std::vector<std::pair<long, QString>> order;  // the estimates in saving order
    std::map<long, int> lines;                    // code -> lines of its last good save
    QElapsedTimer clock, sinceGood;
    qint64 longestGap = 0;
    clock.start();
    sinceGood.start();

    auto save = [&](Estimate &e) {
        const Result r = SaveEstimate(e, user);
        if (r.ok()) {
            ++ok;
            longestGap = qMax(longestGap, sinceGood.elapsed());
            sinceGood.restart();
            return true;
        }
        ++failed;
        ++errors[r.errorNumber];
        QTextStream(stderr) << "failed: " << r.Message(kNotSavedText) << '\n';
        // A user reads the box before clicking again.
        QThread::msleep(100);
        return false;
    };

    // The estimate in the editor. After a failed save the user clicks again
    // on the same value, so that an answer lost on the way must not store it
    // twice.
    std::optional<Estimate> editor;
    bool edited = false;    // the second save's changes are made
    bool lastFailed = false; // the last save tried failed
    while (clock.elapsed() < millis) {
        if (!editor) {
            Estimate e;
            e.date = QDate::currentDate().toString(Qt::ISODate);
            e.effectDate = QStringLiteral("30일");
            e.rPrintName = recipient;
            e.sName = QStringLiteral("오르빈소프트(주)");
            e.lines = {line(QStringLiteral("모니터"), 3, 1000), line(QStringLiteral("키보드"), 2, 250)};
            e.Recompute();
            editor = std::move(e);
            edited = false;
        }
        Estimate &e = *editor;
        const bool first = !lines.count(e.code);
        if (!first && !edited) {
            e.lines[0].price = Amount::FromUnits(1100);
            e.lines.push_back(line(QStringLiteral("마우스"), 1, 40));
            e.Recompute();
            edited = true;
        }
        lastFailed = !save(e);
        if (lastFailed)
            continue;
        if (first)
            order.emplace_back(e.code, e.serial);
        lines[e.code] = int(e.lines.size());
        if (!first || !update)
            editor.reset();
    }
    // The run may end on a save that failed, and when its answer was lost it
    // may still have arrived: a new estimate may be stored once more than
    // saved names, or the last estimate's lines be those of its second save.
    QString unsettled = QStringLiteral("none");
    if (editor && lastFailed)
        unsettled = lines.count(editor->code) ? QString::number(editor->code) : QStringLiteral("new");
    longestGap = qMax(longestGap, sinceGood.elapsed());

    QStringList errorList, savedList;
    for (const auto &[number, count] : errors)
        errorList << QStringLiteral("%1x%2").arg(number).arg(count);
    for (const auto &[code, serial] : order)
        savedList << QStringLiteral("%1:%2:%3").arg(code).arg(serial).arg(lines[code]);
    QTextStream(stdout) << "ok=" << ok << " failed=" << failed << " messages=" << messages
                        << " retries=" << RetriedTransactions() << " gap_ms=" << longestGap
                        << " unsettled=" << unsettled
                        << " errors=" << errorList.join(QLatin1Char(',')) << " saved=" << savedList.join(QLatin1Char(','))
                        << '\n';
    DBClose();
    return 0;
}
