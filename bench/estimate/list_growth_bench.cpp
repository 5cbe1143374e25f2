// The list window's search for one month with its default filters (both
// states, at most 50 rows, newest serial first), streamed row by row as the
// window fills its grid, on two servers in turn: best of several runs each.
//
//   list_growth_bench <from> <to> <repetitions> <port> [<port> ...]
//   list_growth_bench --sql <from> <to>   (the statement, for EXPLAIN)
// prints per port: port=<p> rows=<n> digest=<of the rows shown> best_us=<t>

#include "core/estimatestore.h"

#include "app/inifile.h"
#include "db/dbservice.h"
#include "db/recordset.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTextStream>

#include <map>

namespace {

ListSearch month(const QString &from, const QString &to)
{
    ListSearch s; // the window's defaults: the period applies, both states, limit 50
    s.dateFrom = from;
    s.dateTo = to;
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"--sql") {
        QTextStream(stdout) << QueryListSql(month(args[2], args[3])) << '\n';
        return 0;
    }
    if (args.size() < 5)
        return 2;
    const ListSearch search = month(args[1], args[2]);
    const int reps = args[3].toInt();
    const QString site = QStringLiteral(ORVIN_SAMPLE_SITE);
    auto ini = [&](const char *key) { return Ini::Read(site, QStringLiteral("InhouseDB"), QString::fromLatin1(key)); };

    std::map<int, qint64> best;
    std::map<int, long> rows;
    std::map<int, QByteArray> digest;
    // Rounds over the servers in turn, so that a busy moment of the machine
    // does not fall on one of them only.
    for (int round = 0; round < 20; ++round) {
        for (int i = 4; i < args.size(); ++i) {
            if (!DBInit(ini("Host"), ini("User"), ini("Password"), ini("Database"), -1, args[i].toUInt()))
                return 1;
            for (int r = 0; r < reps; ++r) {
                // What the window keeps of each row: its texts.
                std::vector<QStringList> grid;
                QElapsedTimer t;
                t.start();
                const Result result = EstimateStore::SearchList(search, [&grid](const RecordSet &rs) {
                    QStringList row;
                    for (int c = 0; c < rs.FieldCount(); ++c)
                        row << rs.Value(0, c);
                    grid.push_back(std::move(row));
                });
                const qint64 us = t.nsecsElapsed() / 1000;
                if (!result.ok())
                    return 4;
                if (!best.count(i) || us < best[i])
                    best[i] = us;
                rows[i] = long(grid.size());
                QCryptographicHash h(QCryptographicHash::Md5);
                for (const QStringList &row : grid)
                    h.addData(row.join(QChar(0x1f)).toUtf8() + '\n');
                digest[i] = h.result().toHex().left(12);
            }
            DBClose();
        }
    }
    for (int i = 4; i < args.size(); ++i)
        QTextStream(stdout) << "port=" << args[i] << " rows=" << rows[i] << " digest=" << digest[i]
                            << " best_us=" << best[i] << '\n';
    return 0;
}
