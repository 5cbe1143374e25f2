// Reads the 17 columns of the estimate list for every estimate into a
// RecordSet and reports the best of several runs.
//
//   recordset_bench <socket> <repetitions> [compress|nocompress]
//   recordset_bench --sql      (the statement, for the peer)
// prints: rows=<n> best_ms=<t> bytes=<text bytes> rss_kb=<peak resident>

#include "db/cmysql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTextStream>
#include <sys/resource.h>

static const char *kListColumns =
    "SELECT m.estim_code, m.estim_serial, m.estim_date, m.estim_r_printname, m.estim_r_name, m.estim_r_tel,"
    " m.estim_s_name, m.estim_s_username, m.estim_supply, m.estim_tax, m.estim_total, m.estim_vat,"
    " m.estim_state, m.estim_insemp, m.estim_editdate, m.estim_sendfax, m.estim_copycode"
    " FROM estimate_master AS m ORDER BY m.estim_serial DESC";

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && QByteArray(argv[1]) == "--sql") {
        QTextStream(stdout) << kListColumns << '\n';
        return 0;
    }
    if (argc < 3)
        return 2;
    // A program folder of its own whose site.ini says whether to compress.
    const QByteArray home = "/tmp/orvin-bench-home";
    qputenv("ORVIN_ESTIMATE_HOME", home);
    QDir().mkpath(QString::fromLatin1(home));
    QFile site(QString::fromLatin1(home) + QStringLiteral("/site.ini"));
    if (site.open(QIODevice::WriteOnly))
        site.write(argc > 3 && QByteArray(argv[3]) == "nocompress" ? "[Database]\nCompression=0\n" : "[Database]\nCompression=1\n");
    site.close();
    const QString socket = QString::fromLocal8Bit(argv[1]);
    const int reps = atoi(argv[2]);

    cMySQL c;
    if (!c.real_connect(QStringLiteral("localhost"), QStringLiteral("root"), QString(), QStringLiteral("vorn_inhouse"),
                        3306, socket, 0, true))
        return 1;

    qint64 best = -1;
    long rows = 0;
    qint64 bytes = 0;
    for (int i = 0; i < reps; ++i) {
        QElapsedTimer t;
        t.start();
        std::optional<RecordSet> rs = c.query(QString::fromLatin1(kListColumns), true);
        const qint64 ms = t.nsecsElapsed() / 1000;
        if (!rs)
            return 1;
        rows = rs->RecordCount();
        if (best < 0 || ms < best)
            best = ms;
        if (i == 0)
            for (int r = 0; r < rows; ++r)
                for (int col = 0; col < rs->FieldCount(); ++col)
                    bytes += rs->Value(r, col).size() * 2;
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    QTextStream(stdout) << "rows=" << rows << " best_us=" << best << " bytes=" << bytes << " rss_kb=" << u.ru_maxrss
                        << '\n';
    return 0;
}
