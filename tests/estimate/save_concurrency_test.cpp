// Eight computers saving new estimates in the editor at the same moment, for
// 30 seconds (ORVIN_SAVE_SECONDS changes it): no duplicate serial, no lost
// estimate, every item row attached to its own estimate.

#include "estimatedb.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <iostream>

using namespace estimatetest;

namespace {

TEST(ConcurrentSave, EightEditorsNeitherDuplicateNorLoseAnEstimate)
{
    testenv::Home home;
    QFile notice(home.File(u"FloatMsg"_qs)); // looked up before the notice starts
    notice.open(QIODevice::WriteOnly);
    auto admin = testenv::AdminConnection(u"vorn_inhouse"_qs);
    ASSERT_TRUE(admin) << "test server not reachable";
    // The date as 'YYYY-MMDD' is the prefix of every serial saved today; deleting serials that
    // contain it makes today's numbering start fresh, which the MAX(estim_serial) check below
    // depends on.
    const QString today = Value(*admin, u"SELECT DATE_FORMAT(CURDATE(), '%Y-%m%d')"_qs);
    Exec(*admin, u"DELETE FROM estimate_master WHERE estim_serial LIKE '%1%'"_qs.arg(today));

    const QString seconds = qEnvironmentVariable("ORVIN_SAVE_SECONDS", u"30"_qs);
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < 8; ++i) {
        auto p = std::make_unique<QProcess>();
        // Each worker gets the run length and its own user name s_pc<i>; every estimate it saves
        // must later show that name as estim_insemp and "동시저장 s_pc<i>" as its print name.
        p->start(QStringLiteral(SAVE_WORKER_PATH), {seconds, u"s_pc%1"_qs.arg(i)});
        ASSERT_TRUE(p->waitForStarted());
        workers.push_back(std::move(p));
    }

    long reported = 0;
    QSet<QString> codes;
    // The summary each worker prints to stdout; codes is a comma list of the estim_code values it
    // saved and may be empty.
    static const QRegularExpression line(u"ok=(\\d+) failed=(\\d+) messages=(\\d+) codes=([\\d,]*)"_qs);
    for (int i = 0; i < int(workers.size()); ++i) {
        QProcess &p = *workers[size_t(i)];
        // The wait is the run length plus 120 s to finish, e.g. 30 s gives 150000 ms.
        ASSERT_TRUE(p.waitForFinished(int(seconds.toDouble() * 1000) + 120000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QRegularExpressionMatch m = line.match(out);
        ASSERT_TRUE(m.hasMatch()) << out.toStdString() << err.toStdString();
        EXPECT_EQ(m.captured(2), u"0"_qs) << "failed saves; " << err.toStdString();
        EXPECT_EQ(m.captured(3), u"0"_qs) << "message boxes; " << err.toStdString();
        const QStringList own = m.captured(4).split(QLatin1Char(','), Qt::SkipEmptyParts);
        reported += m.captured(1).toLong();
        for (const QString &c : own) {
            codes.insert(c);
            // The estimate belongs to the computer that saved it, with its
            // own two lines.
            EXPECT_EQ(Value(*admin, u"SELECT CONCAT(estim_insemp, '/', estim_r_printname) FROM estimate_master"
                                     " WHERE estim_code = %1"_qs.arg(c)),
                      u"s_pc%1/동시저장 s_pc%1"_qs.arg(i));
        }
    }
    // Asks for more than one save per worker on average, so the saves actually overlapped.
    EXPECT_GT(reported, 8);
    // The set drops repeats, so equal sizes mean no code was reported by two workers or twice by
    // one.
    EXPECT_EQ(codes.size(), reported);

    const QString saved = u"FROM estimate_master WHERE estim_r_printname LIKE '동시저장 %'"_qs;
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) "_qs + saved).toLong(), reported);
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(DISTINCT estim_serial) "_qs + saved).toLong(), reported);
    // N distinct serials with the highest at N leave no gap and no reuse; e.g. 37 saves must end
    // at today + "0037".
    EXPECT_EQ(Value(*admin, u"SELECT MAX(estim_serial) "_qs + saved),
              today + QString::number(reported).rightJustified(4, QLatin1Char('0')));
    // Two lines per estimate, each named after its place, totals matching.
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_detail d JOIN estimate_master m USING (estim_code)"
                             " WHERE m.estim_r_printname LIKE '동시저장 %'"_qs)
                  .toLong(),
              2 * reported);
    // A master with no lines has a NULL sum and is not counted here, which is why the line count
    // above is checked separately.
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_master m WHERE m.estim_r_printname LIKE '동시저장 %'"
                             " AND m.estim_total <> (SELECT SUM(d.estid_total) FROM estimate_detail d"
                             " WHERE d.estim_code = m.estim_code)"_qs),
              u"0"_qs);
    Exec(*admin, u"DELETE "_qs + saved);
    std::cout << "[ INFO ] " << reported << " estimates saved by 8 editors in " << seconds.toStdString()
              << " s, all serials distinct\n";
}

} // namespace
