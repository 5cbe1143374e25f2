// Accounts, search, top-ups and the administrator rule against the test
// server, reached with the administrators' account.

#include "admindb.h"

#include "admin/mailstore.h"
#include "db/sqllog.h"

#include <QDir>
#include <QDirIterator>

using namespace admintest;

namespace {

// One parse case. name becomes the generated test's suffix, text is the raw input, and value is
// what ParseWholeNumber must return, with nullopt wherever the text has to be rejected.
struct WholeNumberCase
{
    const char *name;
    const char16_t *text;
    std::optional<long> value;
};

class WholeNumbers : public testing::TestWithParam<WholeNumberCase>
{};

// The typed text is converted from UTF-16 and the whole optional is compared, so a wrong number
// and a wrongly accepted or rejected text both fail.
TEST_P(WholeNumbers, OnlyWholeNumbersReachTheStatement)
{
    EXPECT_EQ(ParseWholeNumber(QString::fromUtf16(GetParam().text)), GetParam().value);
}

// The cases fix these rules. Blanks around the number and a leading sign are accepted. Commas are
// accepted only in whole three-digit groups: "1,200,000" gives 1200000, but "1,20" and ",100" are
// rejected. Full-width digits, fractions, an empty text and a lone sign are rejected. Accepted
// values span -2147483648 to 2147483647; "2147483648" is rejected even though the result is a
// long. The name lambda turns each name into a test name, so names must stay unique and use only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WholeNumbers,
    testing::Values(WholeNumberCase{"plain", u"5", 5}, WholeNumberCase{"negative", u"-15", -15},
                    WholeNumberCase{"plus", u"+7", 7}, WholeNumberCase{"blanks", u"  120000 ", 120000},
                    WholeNumberCase{"separators", u"1,200,000", 1200000},
                    WholeNumberCase{"badGroup", u"1,20", std::nullopt},
                    WholeNumberCase{"leadingComma", u",100", std::nullopt},
                    WholeNumberCase{"injection", u"1; DROP", std::nullopt},
                    WholeNumberCase{"letters", u"abc", std::nullopt},
                    WholeNumberCase{"fraction", u"1.5", std::nullopt}, WholeNumberCase{"empty", u"", std::nullopt},
                    WholeNumberCase{"signOnly", u"-", std::nullopt},
                    WholeNumberCase{"fullWidth", u"１２", std::nullopt},
                    WholeNumberCase{"int32Max", u"2147483647", 2147483647L},
                    WholeNumberCase{"int32Min", u"-2147483648", -2147483648L},
                    WholeNumberCase{"tooLarge", u"2147483648", std::nullopt},
                    WholeNumberCase{"huge", u"99999999999999999999", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// Adds a search helper to the AdminDb fixture. It runs the program's own search statement through
// GetRecordset rather than through the root connection.
class MailStoreTest : public AdminDb
{
protected:
    // The userids the search finds, in the order it lists them (tests' own
    // accounts only).
    QStringList search(const QString &text)
    {
        RecordSet rs;
        QStringList ids;
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot return from a function with a
        // value. A failed query still ends in an empty or short list, and the caller's comparison
        // then fails as well.
        EXPECT_GE(GetRecordset(rs, SearchUsersSql(text)), 0);
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString id = rs.Fields(QStringLiteral("userid")).Value;
            // Demo rows are skipped, so the expected lists depend only on the fixture's three
            // accounts and any account the test adds itself.
            if (id.startsWith(QLatin1String("t_")))
                ids << id;
        }
        return ids;
    }
};

TEST_F(MailStoreTest, SearchByIdCompanyAndTelephone)
{
    struct Case
    {
        const char16_t *text;
        QStringList ids;
    };
    const QStringList all{u"t_alpha"_qs, u"t_beta"_qs, u"t_back\\slash"_qs};
    // The empty text lists all three accounts in company-name order. "테스트" also matches all three,
    // since every fixture company name contains it. The quoted OR text must match nothing, which
    // shows it reaches the statement only as data.
    for (const Case &c : {Case{u"", all}, Case{u"alph", {u"t_alpha"_qs}}, Case{u"다라테스", {u"t_beta"_qs}},
                          Case{u"테스트", all},
                          // Telephones are stored with hyphens and typed without.
                          Case{u"43212222", {u"t_beta"_qs}}, Case{u"07043213333", {u"t_back\\slash"_qs}},
                          // Hyphens typed: the stored numbers lose theirs, the typed ones do not.
                          Case{u"4321-2222", {}},
                          // A backslash matches itself, not as LIKE's escape character.
                          Case{u"k\\s", {u"t_back\\slash"_qs}}, Case{u"\\", {u"t_back\\slash"_qs}},
                          Case{u"' OR '1'='1", {}}}) {
        // The search text is streamed into the failure, so a failing case names itself.
        EXPECT_EQ(search(QString::fromUtf16(c.text)), c.ids) << QString::fromUtf16(c.text).toStdString();
    }
    // The fixture asserts this list is empty after setup, so an entry here would mean one of the
    // searches put up a message.
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(MailStoreTest, TheSearchNeverReadsAPassword)
{
    RecordSet rs;
    // At least one row is required; with none, the column loop below would check nothing and the
    // test would pass.
    ASSERT_GE(GetRecordset(rs, SearchUsersSql(u"t_alpha"_qs)), 1);
    // Every column of alpha's row is compared with the password the fixture stored for it.
    for (int c = 0; c < rs.FieldCount(); ++c)
        EXPECT_NE(rs.Fields(c).Value, u"pw-alpha"_qs) << c;
    // pwset reports "1" for an account that has a password, so the list can show that one is set
    // without carrying it.
    EXPECT_EQ(rs.Fields(u"pwset"_qs).Value, u"1"_qs);
}

TEST_F(MailStoreTest, ANewAccountIsStoredWithTodayAndNoCredits)
{
    MailUser u;
    // The id, name and memo hold a single quote, double quotes and a backslash. The row check
    // below fails if escaping changes any of them on the way in.
    u.userid = u"t_new'q"_qs;
    u.username = u"새고객 \"따옴표\" 상사"_qs;
    u.hpno = u"02-555-0101"_qs;
    u.bigo = u"메모 \\ 백슬래시"_qs;
    ASSERT_EQ(SaveMailUser(u, u"n3w-p'w"_qs, 1), SaveUserResult::Saved);
    // The save writes the new row's code back into u, as well as its registration date, credit
    // count and password flag.
    EXPECT_GT(u.code, 0);
    EXPECT_EQ(u.regdate, Today());
    EXPECT_EQ(u.restcnt, 0);
    EXPECT_TRUE(u.hasPassword);
    // CONCAT_WS joins the eight stored columns with '|', so one comparison checks them all.
    // reguser must equal the login id the fixture set in g_sUserID.
    const QString row = Value(*root, u"SELECT CONCAT_WS('|', userid, userpw, username, restcnt, regdate, bigo, hpno,"
                                      " reguser) FROM emailuser WHERE code = %1"_qs.arg(u.code));
    EXPECT_EQ(row, u"t_new'q|n3w-p'w|새고객 \"따옴표\" 상사|0|%1|메모 \\ 백슬래시|02-555-0101|parkmk"_qs.arg(Today()));
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(MailStoreTest, AnIdIsRefusedOnlyWhenAnotherAccountHasIt)
{
    const long alpha = CodeOf(u"t_alpha"_qs);
    MailUser dup;
    dup.userid = u"t_beta"_qs;
    dup.username = u"중복"_qs;
    // A new record whose userid already belongs to t_beta is refused.
    EXPECT_EQ(SaveMailUser(dup, u"x"_qs, 1), SaveUserResult::Duplicate);

    // The edited account keeps its own id.
    std::optional<MailUser> own = LoadMailUser(alpha);
    ASSERT_TRUE(own);
    own->bigo = u"수정됨"_qs;
    // An empty password is passed, which keeps the stored one, so only bigo changes in this save.
    EXPECT_EQ(SaveMailUser(*own, QString(), 2), SaveUserResult::Saved);
    // Another account's id is refused.
    own->userid = u"t_beta"_qs;
    EXPECT_EQ(SaveMailUser(*own, QString(), 2), SaveUserResult::Duplicate);
    // The refused save left the row alone: it still holds its own id and the memo from the earlier
    // save.
    EXPECT_EQ(Value(*root, u"SELECT CONCAT(userid, '|', bigo) FROM emailuser WHERE code = %1"_qs.arg(alpha)),
              u"t_alpha|수정됨"_qs);
    // Saving unchanged values matches the row: that is a save, not a failure.
    own->userid = u"t_alpha"_qs;
    // The row already holds exactly these values, and the save must still report Saved.
    EXPECT_EQ(SaveMailUser(*own, QString(), 2), SaveUserResult::Saved);
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(MailStoreTest, AnEmptyPasswordKeepsTheStoredOne)
{
    const long alpha = CodeOf(u"t_alpha"_qs);
    std::optional<MailUser> u = LoadMailUser(alpha);
    ASSERT_TRUE(u);
    EXPECT_TRUE(u->hasPassword);
    u->username = u"가나테스트상사 (변경)"_qs;
    ASSERT_EQ(SaveMailUser(*u, QString(), 2), SaveUserResult::Saved);
    // QString() as the password leaves the fixture's "pw-alpha" in place while the name change is
    // stored.
    EXPECT_EQ(Value(*root, u"SELECT userpw FROM emailuser WHERE code = %1"_qs.arg(alpha)), u"pw-alpha"_qs);
    ASSERT_EQ(SaveMailUser(*u, u"changed"_qs, 2), SaveUserResult::Saved);
    EXPECT_EQ(Value(*root, u"SELECT userpw FROM emailuser WHERE code = %1"_qs.arg(alpha)), u"changed"_qs);
}

TEST_F(MailStoreTest, ATopUpAddsItsCreditsAndOneLedgerRow)
{
    const long alpha = CodeOf(u"t_alpha"_qs);
    // The numbers trace through the checks below: 5000 is stored as inprice and 5 as appcnt, and
    // the fixture's 10 credits become 15.
    TopUp t{alpha, u"t_alpha"_qs, u"가나테스트상사"_qs, 5000, 5, u"입금 확인 'A'"_qs};
    ASSERT_EQ(SaveTopUp(t), TopUpResult::Saved);
    EXPECT_EQ(RestOf(alpha), 15);
    EXPECT_EQ(LedgerRows(alpha), 1);
    // regdate = CURDATE() and the REGEXP each yield 1, so the expected text does not depend on the
    // clock. regtime must be an HH:MM text.
    const QString row = Value(*root, u"SELECT CONCAT_WS('|', regdate = CURDATE(), regtime REGEXP '^[0-2][0-9]:[0-5][0-9]$',"
                                      " gubun, inprice, appcnt, recuserid, recusername, bigo) FROM emaillog"
                                      " WHERE ucode = %1"_qs.arg(alpha));
    EXPECT_EQ(row, u"1|1|1|5000|5|t_alpha|가나테스트상사|입금 확인 'A'"_qs);

    // A negative number takes credits away and is booked as well.
    t.credits = -3;
    t.price = 0;
    // -3 credits take the balance from 15 to 12 and add a second ledger row, even with a price of
    // 0.
    ASSERT_EQ(SaveTopUp(t), TopUpResult::Saved);
    EXPECT_EQ(RestOf(alpha), 12);
    EXPECT_EQ(LedgerRows(alpha), 2);
    // Autocommit is on again for whatever runs next.
    EXPECT_EQ(GetSQLValue(u"SELECT @@autocommit"_qs), u"1"_qs);
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(MailStoreTest, AFailedCreditUpdateLeavesNoLedgerRow)
{
    // The account was removed after the top-up window opened.
    const long beta = CodeOf(u"t_beta"_qs);
    // The row is deleted through root after its code was read, so the save's credit update finds
    // no row to change.
    Exec(*root, u"DELETE FROM emailuser WHERE code = %1"_qs.arg(beta));
    EXPECT_EQ(SaveTopUp(TopUp{beta, u"t_beta"_qs, u"다라테스트(주)"_qs, 1000, 5, QString()}), TopUpResult::CreditFailed);
    EXPECT_EQ(LedgerRows(beta), 0);

    // The server refuses the credit update itself.
    const long alpha = CodeOf(u"t_alpha"_qs);
    // The trigger makes every UPDATE of emailuser fail. SetUp and TearDown both drop it, so it
    // cannot reach another test.
    Exec(*root, u"CREATE TRIGGER t_refuse_credit BEFORE UPDATE ON emailuser FOR EACH ROW"
                 " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"_qs);
    EXPECT_EQ(SaveTopUp(TopUp{alpha, u"t_alpha"_qs, u"가나테스트상사"_qs, 1000, 5, QString()}),
              TopUpResult::CreditFailed);
    EXPECT_EQ(LedgerRows(alpha), 0);
    // The balance stays at the fixture's 10, and no ledger row was added for the refused update.
    EXPECT_EQ(RestOf(alpha), 10);
    EXPECT_EQ(GetSQLValue(u"SELECT @@autocommit"_qs), u"1"_qs);
    // The window tells the user once; the store shows nothing itself.
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(MailStoreTest, OnlyFlaggedVisibleStaffAdministerMail)
{
    // The fixture cleans only the mail tables, so this test removes its own staff rows before and
    // after.
    Exec(*root, u"DELETE FROM `user` WHERE id LIKE 't\\_%'"_qs);
    // The three rows differ in one flag each: t_gone is hidden, and t_sales lacks mail_admin. Only
    // t_admin is both visible and flagged.
    Exec(*root, u"INSERT INTO `user` (id, name, hidden, sale_user, mail_admin) VALUES"
                 " ('t_admin', '관리', 0, 1, 1), ('t_gone', '퇴사', 1, 1, 1), ('t_sales', '영업', 0, 1, 0)"_qs);
    EXPECT_TRUE(IsMailAdmin(u"t_admin"_qs));
    EXPECT_FALSE(IsMailAdmin(u"t_gone"_qs));
    EXPECT_FALSE(IsMailAdmin(u"t_sales"_qs));
    EXPECT_FALSE(IsMailAdmin(u"t_admin' OR '1'='1"_qs));
    // The fixture's login id is a demo administrator, so the check must also accept the demo rows.
    EXPECT_TRUE(IsMailAdmin(u"parkmk"_qs)); // the demo's administrator
    Exec(*root, u"DELETE FROM `user` WHERE id LIKE 't\\_%'"_qs);
}

TEST_F(MailStoreTest, OnlyTheAdministratorsAccountReachesTheMailTables)
{
    // The second account in the site configuration is used, connected directly and not through the
    // program's connection.
    const DbAccount sales = SiteDbAccount(u"InhouseDB"_qs);
    cMySQL c;
    ASSERT_TRUE(c.real_connect(sales.host, sales.user, sales.password, sales.database, sales.port, QString(), 0, true));
    // Both reading and updating emailuser must fail under this account. Reading estimate_master
    // must still work, which shows the refusal is limited to the mail tables.
    EXPECT_FALSE(c.query(u"SELECT COUNT(*) FROM emailuser"_qs, true));
    EXPECT_EQ(c.err_no(), 1142); // command denied
    EXPECT_FALSE(c.query(u"UPDATE emailuser SET restcnt = restcnt + 1"_qs, true));
    EXPECT_TRUE(c.query(u"SELECT COUNT(*) FROM estimate_master"_qs, true));

    // The administrators' account adds ledger rows but never changes or
    // removes one.
    EXPECT_EQ(SQLExecute(u"DELETE FROM emaillog WHERE idx < 0"_qs, true), 0);
    EXPECT_EQ(MainConnection()->err_no(), 1142);
}

class PasswordLogTest : public MailStoreTest
{
protected:
    // Set in the constructor because gtest runs it before SetUp, which passes logLevel to DBInit.
    PasswordLogTest() { logLevel = 2; }
};

TEST_F(PasswordLogTest, NoPasswordInTheSqlLogs)
{
    MailUser u;
    u.userid = u"t_logged"_qs;
    u.username = u"로그테스트"_qs;
    // The password goes through a new-account save and then an edit. Both statements and the
    // search land in the log.
    ASSERT_EQ(SaveMailUser(u, u"Sup3rSecret-1"_qs, 1), SaveUserResult::Saved);
    ASSERT_EQ(SaveMailUser(u, u"Sup3rSecret-2"_qs, 2), SaveUserResult::Saved);
    search(u"t_logged"_qs);

    QString logs;
    QDirIterator it(home.File(u"log"_qs), QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The files are read as Latin-1 and compared with EncodeLogLine output, so the check
        // matches whatever encoding the log writer uses.
        logs += QString::fromLatin1(f.readAll());
    }
    // This positive check comes first. Without it, a missing or empty log would let the password
    // check pass.
    ASSERT_TRUE(logs.contains(EncodeLogLine(u"t_logged"_qs))) << "the statements were not logged";
    // The common prefix covers both passwords that were saved.
    EXPECT_FALSE(logs.contains(EncodeLogLine(u"Sup3rSecret"_qs)));
}

} // namespace
