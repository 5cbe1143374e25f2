// The estimate list's search over every estimate, from the click on "조회"
// to the filled and painted grid, best of several runs.
//
//   list_query_bench <port> <repetitions> [compress|nocompress]
//   list_query_bench --sql      (the statement the search sends, for the peer)
// prints: rows=<n> best_us=<t> query_only_us=<t> cpu_us=<t>, the last the
// least processor time (user and system) this process spent on one search:
// unlike the elapsed time it leaves out the server and other programs.

#include "core/estimaterecords.h"
#include "estimate/frmmain_admin.h"

#include "app/globals.h"
#include "app/inifile.h"
#include "app/programfolder.h"
#include "controls/hcterm.h"
#include "controls/hctext.h"
#include "db/dbservice.h"
#include "grid/spreadgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include <sys/resource.h>

namespace {

// Every estimate: the period ignored, both states, no limit.
ListSearch everything()
{
    ListSearch s;
    s.ignorePeriod = true;
    s.limit = false;
    return s;
}

qint64 cpuMicroseconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return qint64(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000 + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && QByteArray(argv[1]) == "--sql") {
        QTextStream(stdout) << QueryListSql(everything()) << '\n';
        return 0;
    }
    if (argc < 3)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A program folder and settings of its own; the account is the sample
    // site's, pointed at the benchmark server.
    const QString home = QDir::tempPath() + QStringLiteral("/orvin-list-bench");
    QDir(home).removeRecursively();
    QDir().mkpath(home + QStringLiteral("/config"));
    qputenv("ORVIN_ESTIMATE_HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toUtf8());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QDir().mkpath(home + QStringLiteral("/run"));
        QFile::setPermissions(home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/run")).toUtf8());
    }
    QApplication app(argc, argv);

    const QString site = home + QStringLiteral("/site.ini");
    QFile::copy(QStringLiteral(ORVIN_SAMPLE_SITE), site);
    QFile(site).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    Ini::Write(site, QStringLiteral("InhouseDB"), QStringLiteral("Port"), QString::fromLocal8Bit(argv[1]));
    Ini::Write(site, QStringLiteral("Database"), QStringLiteral("Compression"),
               argc > 3 && QByteArray(argv[3]) == "nocompress" ? QStringLiteral("0") : QStringLiteral("1"));
    const int reps = atoi(argv[2]);

    const QString host = Ini::Read(site, QStringLiteral("InhouseDB"), QStringLiteral("Host"));
    g_sInhouseDBHost = host;
    if (!DBInit(host, Ini::Read(site, QStringLiteral("InhouseDB"), QStringLiteral("User")),
                Ini::Read(site, QStringLiteral("InhouseDB"), QStringLiteral("Password")),
                Ini::Read(site, QStringLiteral("InhouseDB"), QStringLiteral("Database")), -1,
                QString::fromLocal8Bit(argv[1]).toUInt()))
        return 1;

    FrmMain_Admin w;
    w.Form_Load();
    w.resize(1280, 800);
    w.show();
    w.chkSel->setChecked(true);
    w.chkLimit->setChecked(false);
    w.chkState[0]->setChecked(true);
    w.chkState[1]->setChecked(true);
    QApplication::processEvents();
    if (w.CurrentSearch(-1).ignorePeriod != true || QueryListSql(w.CurrentSearch(-1)) != QueryListSql(everything()))
        return 3;

    qint64 best = -1, cpuBest = -1;
    for (int i = 0; i < reps; ++i) {
        QElapsedTimer t;
        t.start();
        const qint64 cpuStart = cpuMicroseconds();
        w.btnQuery_Click();
        w.spList->repaint();
        QApplication::processEvents();
        const qint64 us = t.nsecsElapsed() / 1000;
        const qint64 cpu = cpuMicroseconds() - cpuStart;
        if (best < 0 || us < best)
            best = us;
        if (cpuBest < 0 || cpu < cpuBest)
            cpuBest = cpu;
    }
    // The statement alone, for the breakdown.
    qint64 queryBest = -1;
    for (int i = 0; i < reps; ++i) {
        QElapsedTimer t;
        t.start();
        RecordSet rs;
        GetRecordset(rs, QueryListSql(everything()));
        const qint64 us = t.nsecsElapsed() / 1000;
        if (queryBest < 0 || us < queryBest)
            queryBest = us;
    }
    QTextStream(stdout) << "rows=" << w.spList->MaxRows() << " best_us=" << best << " query_only_us=" << queryBest
                        << " cpu_us=" << cpuBest << '\n';
    DBClose();
    return 0;
}
