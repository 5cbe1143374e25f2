// Serial numbers and the copy of an estimate against the private test server.

#include "estimatedb.h"

#include "core/estimaterecords.h"

#include <chrono>
#include <thread>

using namespace estimatetest;

namespace {

// Serials are built from the server's date in the form year, dash, month and day (9 characters)
// followed by four digits; SetUp removes today's serials and the 1999 sources, then connects the
// application as t_copier.
class EstimateStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        admin = testenv::AdminConnection(u"vorn_inhouse"_qs);
        ASSERT_TRUE(admin) << "test server not reachable";
        today = Value(*admin, u"SELECT DATE_FORMAT(CURDATE(), '%Y-%m%d')"_qs);
        ASSERT_EQ(today.size(), 9);
        // This test's days: today (serials being made) and 1999 (sources).
        Exec(*admin, u"DELETE FROM estimate_master WHERE estim_serial LIKE '%1%' OR estim_serial LIKE '1999-%'"_qs
                         .arg(today));
        ASSERT_TRUE(Connect(u"t_copier"_qs));
    }
    void TearDown() override
    {
        // Drops the trigger that the failing-copy test creates, so that later copies are not
        // refused.
        DBClose();
        if (admin)
            admin->query(u"DROP TRIGGER IF EXISTS t_fail_copy"_qs, true);
    }

    // A source estimate of another author with two item lines.
    long makeSource()
    {
        // The print name holds a quote and a backslash so that the copy has to carry them through
        // unchanged; the code comes from LAST_INSERT_ID on the same admin connection.
        Exec(*admin, InsertEstimateSql(u"1999-01010001"_qs, u"1999-01-01"_qs, u"계약"_qs, u"leejh"_qs,
                                       u"한빛'정밀\\(주)"_qs, 3300));
        const long code = Value(*admin, u"SELECT LAST_INSERT_ID()"_qs).toLong();
        // The second item is named 'fail-copy', which the trigger in the failure test refuses only
        // when t_copier inserts it.
        Exec(*admin, u"INSERT INTO estimate_detail (estim_code, estid_sort_num, estid_name, estid_count, estid_price,"
                      " estid_supply, estid_tax, estid_total, estid_insemp) VALUES"
                      " (%1, 10, '모니터', 1, 1000, 1000, 100, 1100, 'leejh'),"
                      " (%1, 20, 'fail-copy', 2, 1000, 2000, 200, 2200, 'leejh')"_qs.arg(code));
        return code;
    }

    testenv::Home home;
    testenv::Messages messages;
    std::unique_ptr<cMySQL> admin;
    QString today;
};

TEST_F(EstimateStoreTest, NewSerialCountsWithinTheServersDay)
{
    // A 1999 serial with 9998 does not raise today's count, so the first serial of the day is
    // 0001.
    Exec(*admin, InsertEstimateSql(u"1999-01019998"_qs, u"1999-01-01"_qs, {}, u"leejh"_qs, u"x"_qs, 0));
    EXPECT_EQ(NewSerial(), today + u"0001"_qs); // earlier days do not count

    Exec(*admin, InsertEstimateSql(today + u"0001"_qs, u"1999-01-01"_qs, {}, u"leejh"_qs, u"x"_qs, 0));
    Exec(*admin, InsertEstimateSql(today + u"0002"_qs, u"1999-01-01"_qs, {}, u"leejh"_qs, u"x"_qs, 0));
    // With 0001 and 0002 taken, the next serial is 0003.
    EXPECT_EQ(NewSerial(), today + u"0003"_qs);
    // After a duplicate the next serial is above the one that failed.
    EXPECT_EQ(NewSerial(today + u"0007"_qs), today + u"0008"_qs);
    EXPECT_EQ(NewSerial(today + u"0001"_qs), today + u"0003"_qs);
}

TEST_F(EstimateStoreTest, NewSerialSeesRowsCommittedAfterTheTransactionBegan)
{
    // Guards against reading the highest serial from an old snapshot: the
    // editor keeps its transaction open for minutes.
    SQLExecute(u"SET autocommit = 0"_qs);
    EXPECT_EQ(NewSerial(), today + u"0001"_qs); // the transaction has read
    Exec(*admin, InsertEstimateSql(today + u"0005"_qs, u"1999-01-01"_qs, {}, u"leejh"_qs, u"x"_qs, 0));
    EXPECT_EQ(NewSerial(), today + u"0006"_qs);
    // ROLLBACK and switching autocommit back on leave the connection as the other tests expect.
    SQLExecute(u"ROLLBACK"_qs);
    SQLExecute(u"SET autocommit = 1"_qs);
}

TEST_F(EstimateStoreTest, CopyKeepsDateStateAndItemsAndRenewsSerialAndAuthor)
{
    const long source = makeSource();
    long copy = 0;
    // The copy keeps the date, state, print name and total, while the author, the editor, today's
    // insert date and copycode, which points at the source, are set new.
    ASSERT_TRUE(CopyEstimate(source, g_sUserID, &copy).ok());
    EXPECT_TRUE(messages.seen.empty());

    RecordSet rs;
    ASSERT_EQ(GetRecordset(rs, LoadMasterSql(copy)), 1);
    auto f = [&rs](const char *c) { return rs.Fields(QLatin1String(c)).Value; };
    EXPECT_EQ(f("estim_serial"), today + u"0001"_qs);
    EXPECT_EQ(f("estim_date"), u"1999-01-01"_qs);
    EXPECT_EQ(f("estim_state"), u"계약"_qs);
    EXPECT_EQ(f("estim_r_printname"), u"한빛'정밀\\(주)"_qs);
    EXPECT_EQ(f("estim_total"), u"3300.00"_qs);
    EXPECT_EQ(f("estim_insemp"), u"t_copier"_qs);
    EXPECT_EQ(f("estim_editemp"), u"t_copier"_qs);
    EXPECT_EQ(f("estim_copycode"), QString::number(source));
    EXPECT_EQ(f("estim_insdate").left(10), Value(*admin, u"SELECT CURDATE()"_qs));

    // Both items are copied in their order, now with t_copier as author, and autocommit is on
    // again on both connections.
    EXPECT_EQ(Value(*admin, u"SELECT GROUP_CONCAT(estid_name ORDER BY estid_code) FROM estimate_detail"
                             " WHERE estim_code = %1 AND estid_insemp = 't_copier'"_qs.arg(copy)),
              u"모니터,fail-copy"_qs);
    EXPECT_EQ(Value(*admin, u"SELECT @@autocommit"_qs), u"1"_qs);
    EXPECT_EQ(GetSQLValue(u"SELECT @@autocommit"_qs), u"1"_qs);
}

TEST_F(EstimateStoreTest, CopyOfAnEstimateWithoutItems)
{
    // A source without a state gives a copy whose state is empty as well.
    Exec(*admin, InsertEstimateSql(u"1999-01010002"_qs, u"1999-01-01"_qs, {}, u"leejh"_qs, u"x"_qs, 0));
    const long source = Value(*admin, u"SELECT LAST_INSERT_ID()"_qs).toLong();
    long copy = 0;
    ASSERT_TRUE(CopyEstimate(source, g_sUserID, &copy).ok());
    EXPECT_EQ(Value(*admin, u"SELECT estim_state FROM estimate_master WHERE estim_code = %1"_qs.arg(copy)), QString());
}

TEST_F(EstimateStoreTest, DuplicateSerialIsRetriedWithAFreshOne)
{
    // Another computer has inserted today's first serial and commits while
    // our insert waits for it: ours fails as a duplicate and must come back
    // with the next serial, inside the same copy.
    const long source = makeSource();
    auto other = testenv::AdminConnection(u"vorn_inhouse"_qs);
    ASSERT_TRUE(other);
    Exec(*other, u"START TRANSACTION"_qs);
    Exec(*other, InsertEstimateSql(today + u"0001"_qs, u"1999-01-01"_qs, {}, u"leejh"_qs, u"other"_qs, 0));
    std::thread committer([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        other->query(u"COMMIT"_qs, true);
    });
    long copy = 0;
    const StoreResult r = CopyEstimate(source, g_sUserID, &copy);
    committer.join();

    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_EQ(Value(*admin, u"SELECT estim_serial FROM estimate_master WHERE estim_code = %1"_qs.arg(copy)),
              today + u"0002"_qs);
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_master WHERE estim_serial LIKE '%1%'"_qs.arg(today)),
              u"2"_qs);
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_detail WHERE estim_code = %1"_qs.arg(copy)), u"2"_qs);
}

TEST_F(EstimateStoreTest, FailedItemCopyLeavesNothingBehind)
{
    const long source = makeSource();
    // The trigger refuses only the second item as copied by t_copier, so the master row and the
    // first item are already written when the copy fails.
    Exec(*admin, u"CREATE TRIGGER t_fail_copy BEFORE INSERT ON estimate_detail FOR EACH ROW"
                  " IF NEW.estid_name = 'fail-copy' AND NEW.estid_insemp = 't_copier' THEN"
                  " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF"_qs);
    long copy = 0;
    const StoreResult r = CopyEstimate(source, g_sUserID, &copy);
    // The failure carries the server's text; no master or item row of the copy remains, and
    // autocommit is back on.
    EXPECT_EQ(r.status, StoreStatus::Failed);
    EXPECT_TRUE(r.errorText.contains(u"refused"_qs));
    EXPECT_TRUE(messages.seen.empty()); // the store shows nothing; the window says it once
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_master WHERE estim_copycode = %1"_qs.arg(source)), u"0"_qs);
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_detail WHERE estid_insemp = 't_copier'"_qs), u"0"_qs);
    EXPECT_EQ(GetSQLValue(u"SELECT @@autocommit"_qs), u"1"_qs);
}

TEST_F(EstimateStoreTest, CopyOfAMissingEstimateFails)
{
    long copy = 0;
    // An unknown code gives NotFound, and no row with today's serial is stored.
    EXPECT_EQ(CopyEstimate(99999999, g_sUserID, &copy).status, StoreStatus::NotFound);
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_master WHERE estim_serial LIKE '%1%'"_qs.arg(today)),
              u"0"_qs);
}

} // namespace
