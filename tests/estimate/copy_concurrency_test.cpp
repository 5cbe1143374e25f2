// Eight computers copying estimates at the same moment, for 30 seconds
// (ORVIN_COPY_SECONDS changes it): no duplicate serial, no lost copy, no
// half copy.

#include "estimatedb.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>

using namespace estimatetest;

namespace {

TEST(ConcurrentCopy, EightProcessesNeitherDuplicateNorLoseASerial)
{
    testenv::Home home;
    auto admin = testenv::AdminConnection(u"vorn_inhouse"_qs);
    ASSERT_TRUE(admin) << "test server not reachable";
    // Today's serial prefix in the form year-monthday, so a copy's serial is this prefix plus four
    // digits and the first of the day ends in 0001.
    const QString today = Value(*admin, u"SELECT DATE_FORMAT(CURDATE(), '%Y-%m%d')"_qs);
    // Removing every row with today's prefix or a 1999 serial makes the copies number from 0001
    // again, which the final MAX check needs, and clears a source left by an earlier run.
    Exec(*admin, u"DELETE FROM estimate_master WHERE estim_serial LIKE '%1%' OR estim_serial LIKE '1999-%'"_qs
                     .arg(today));
    // The source's 1999 serial lies outside today's range, so it is never counted among the
    // copies.
    Exec(*admin, InsertEstimateSql(u"1999-02020001"_qs, u"1999-02-02"_qs, u"발행"_qs, u"leejh"_qs, u"동시복사"_qs,
                                   2200));
    // LAST_INSERT_ID is read on the same admin connection that inserted, so it is the source's
    // code.
    const QString source = Value(*admin, u"SELECT LAST_INSERT_ID()"_qs);
    // Exactly two items on the source, so every whole copy must show two details, checked against
    // 2 × copies below.
    Exec(*admin, u"INSERT INTO estimate_detail (estim_code, estid_name, estid_total) VALUES"
                  " (%1, '하나', 1000), (%1, '둘', 1200)"_qs.arg(source));

    const QString seconds = qEnvironmentVariable("ORVIN_COPY_SECONDS", u"30"_qs);
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < 8; ++i) {
        auto p = std::make_unique<QProcess>();
        // Each worker gets the source code, the run time and its own user id, so eight sessions
        // copy in parallel.
        p->start(QStringLiteral(COPY_WORKER_PATH), {source, seconds, u"t_pc%1"_qs.arg(i)});
        ASSERT_TRUE(p->waitForStarted());
        workers.push_back(std::move(p));
    }

    long reportedCopies = 0;
    QSet<QString> reportedCodes;
    static const QRegularExpression line(u"ok=(\\d+) failed=(\\d+) messages=(\\d+) codes=([\\d,]*)"_qs);
    for (auto &p : workers) {
        // The wait is the run time plus two minutes' grace; for example, 30 s gives 150000 ms.
        ASSERT_TRUE(p->waitForFinished(int(seconds.toDouble() * 1000) + 120000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        const QString err = QString::fromUtf8(p->readAllStandardError());
        // The worker's summary line carries its counts and the comma-separated codes of its
        // copies.
        const QRegularExpressionMatch m = line.match(out);
        ASSERT_TRUE(m.hasMatch()) << out.toStdString() << err.toStdString();
        EXPECT_EQ(m.captured(2), u"0"_qs) << "failed copies; " << err.toStdString();
        EXPECT_EQ(m.captured(3), u"0"_qs) << "message boxes; " << err.toStdString();
        reportedCopies += m.captured(1).toLong();
        for (const QString &c : m.captured(4).split(QLatin1Char(','), Qt::SkipEmptyParts))
            reportedCodes.insert(c);
    }
    // More than eight copies means that the eight processes really overlapped rather than each
    // making a single copy.
    EXPECT_GT(reportedCopies, 8);
    EXPECT_EQ(reportedCodes.size(), reportedCopies); // every copy its own row

    // Every reported copy is in the table with its own serial of today and
    // both of its items; nothing else was written.
    const QString copies = u"FROM estimate_master WHERE estim_copycode = %1"_qs.arg(source);
    // Each of the following counts must equal the reported total: rows, distinct serials, serials
    // of today with four trailing characters, and items.
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) "_qs + copies).toLong(), reportedCopies);
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(DISTINCT estim_serial) "_qs + copies).toLong(), reportedCopies);
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) "_qs + copies + u" AND estim_serial LIKE '%1____'"_qs.arg(today))
                  .toLong(),
              reportedCopies);
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_detail d JOIN estimate_master m USING (estim_code)"
                             " WHERE m.estim_copycode = %1"_qs.arg(source))
                  .toLong(),
              2 * reportedCopies);
    // The serials run without gaps: no copy was lost after taking a serial.
    EXPECT_EQ(Value(*admin, u"SELECT MAX(estim_serial) "_qs + copies),
              today + QString::number(reportedCopies).rightJustified(4, QLatin1Char('0')));
    std::cout << "[ INFO ] " << reportedCopies << " copies by 8 processes in " << seconds.toStdString()
              << " s, all serials distinct\n";
}

} // namespace
