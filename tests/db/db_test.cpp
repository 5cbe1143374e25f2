// The connection object and the service layer against the private test server.

#include "app/inifile.h"
#include "app/siteconfig.h"
#include "common/dbproxy.h"
#include "common/testenv.h"
#include "db/dbservice.h"
#include "db/sqllog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include "text/cp949.h"
#include <thread>

namespace {

// Each test connects the main connection through DBInit with the site's InhouseDB account. Each
// test works in orvin_scratch, which TearDown drops, so tables made by one test never reach the
// next.
class DbTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The admin session is apart from the main connection, so tests can create and drop
        // scratch tables and kill the main session from outside it.
        admin = testenv::AdminConnection();
        ASSERT_TRUE(admin) << "test server not reachable on " << testenv::DbSocket().toStdString();
        admin->query(QStringLiteral("CREATE DATABASE IF NOT EXISTS orvin_scratch CHARACTER SET utf8mb4"), true);
        // The grant lets the site account that DBInit uses reach the scratch database.
        admin->query(QStringLiteral("GRANT ALL ON orvin_scratch.* TO 'vorn_inhouse'@'127.0.0.1'"), true);
        const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
        ASSERT_TRUE(DBInit(a.host, a.user, a.password, a.database, -1, a.port));
        // Later checks count messages from zero, so connecting must not have shown any.
        ASSERT_TRUE(messages.seen.empty());
    }
    void TearDown() override
    {
        DBClose();
        if (admin)
            admin->query(QStringLiteral("DROP DATABASE IF EXISTS orvin_scratch"), true);
    }

    // A statement that returns no record set still passes when err_no is 0.
    void scratch(const QString &sql) { ASSERT_TRUE(admin->query(sql, false) || admin->err_no() == 0) << sql.toStdString(); }

    // This collects the column labels exactly as the record set reports them.
    QStringList columnNames(const QString &sql)
    {
        RecordSet rs;
        EXPECT_GE(GetRecordset(rs, sql), 0) << sql.toStdString();
        QStringList names;
        for (const auto &c : rs.Columns())
            names << c.name;
        return names;
    }

    testenv::Home home;
    testenv::Messages messages;
    std::unique_ptr<cMySQL> admin;
};

// Three joined tables each have a name column. One selected name keeps the plain label. Two become
// a.name and b.name. With three, the first two are qualified and the third keeps the plain label.
TEST_F(DbTest, RepeatedColumnLabelsAreQualifiedByTable)
{
    for (const char *t : {"a", "b", "c"}) {
        scratch(QStringLiteral("CREATE TABLE orvin_scratch.%1 (id INT, name VARCHAR(20))").arg(QLatin1String(t)));
        scratch(QStringLiteral("INSERT INTO orvin_scratch.%1 VALUES (1, '%1-name')").arg(QLatin1String(t)));
    }
    const QString from = QStringLiteral(" FROM orvin_scratch.a a JOIN orvin_scratch.b b USING (id)"
                                        " JOIN orvin_scratch.c c USING (id)");
    EXPECT_EQ(columnNames(QStringLiteral("SELECT a.name") + from), QStringList{u"name"_qs});
    EXPECT_EQ(columnNames(QStringLiteral("SELECT a.name, b.name") + from), (QStringList{u"a.name"_qs, u"b.name"_qs}));
    EXPECT_EQ(columnNames(QStringLiteral("SELECT a.name, b.name, c.name") + from),
              (QStringList{u"a.name"_qs, u"b.name"_qs, u"name"_qs}));

    RecordSet rs;
    ASSERT_EQ(GetRecordset(rs, QStringLiteral("SELECT a.name, b.name, c.name") + from), 1);
    EXPECT_EQ(rs.Fields(u"A.NAME"_qs).Value, u"a-name"_qs); // letter case ignored
    EXPECT_EQ(rs.Fields(u"b.name"_qs).Value, u"b-name"_qs);
    // The third column, labelled plain name, is read by index.
    EXPECT_EQ(rs.Fields(2).Value, u"c-name"_qs);
}

// Values come back as text. Trailing blanks are cut and leading ones stay, so all-blank, empty and
// NULL values all read as empty. A decimal keeps its scale, and a datetime keeps the server's
// layout.
TEST_F(DbTest, ValuesAreTextWithoutTrailingBlanksAndNullIsEmpty)
{
    RecordSet rs;
    ASSERT_EQ(GetRecordset(rs, QStringLiteral("SELECT '   ' AS blanks, 'abc  ' AS tail, '  lead' AS lead, NULL AS n,"
                                              " '' AS e, 12.50 AS num, CAST('2024-05-01 09:08:07' AS DATETIME) AS dt")),
              1);
    EXPECT_EQ(rs.Fields(u"blanks"_qs).Value, QString());
    EXPECT_EQ(rs.Fields(u"tail"_qs).Value, u"abc"_qs);
    EXPECT_EQ(rs.Fields(u"lead"_qs).Value, u"  lead"_qs);
    EXPECT_EQ(rs.Fields(u"n"_qs).Value, QString());
    EXPECT_EQ(rs.Fields(u"e"_qs).Value, QString());
    EXPECT_EQ(rs.Fields(u"num"_qs).Value, u"12.50"_qs);
    EXPECT_EQ(rs.Fields(u"dt"_qs).Value, u"2024-05-01 09:08:07"_qs);
    // A field name that does not exist reads as empty, without an error.
    EXPECT_EQ(rs.Fields(u"unknown"_qs).Value, QString());
    EXPECT_FALSE(rs.Eof());
    // The single row ends at the first MoveNext.
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
}

TEST_F(DbTest, SelectWithoutRowsKeepsItsColumns)
{
    RecordSet rs;
    // An empty result still opens the record set with its two columns and a record count of 0.
    EXPECT_EQ(GetRecordset(rs, QStringLiteral("SELECT id, name FROM `user` WHERE 1=0")), 0);
    EXPECT_TRUE(rs.IsOpen());
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.FieldCount(), 2);
    // GetSQLValue on an empty result gives empty text.
    EXPECT_EQ(GetSQLValue(QStringLiteral("SELECT id FROM `user` WHERE 1=0")), QString());
}

TEST_F(DbTest, StatementsReportAffectedRows)
{
    scratch(QStringLiteral("CREATE TABLE orvin_scratch.t (id INT PRIMARY KEY AUTO_INCREMENT, v INT)"));
    EXPECT_EQ(SQLExecute(QStringLiteral("INSERT INTO orvin_scratch.t (v) VALUES (1), (2), (3)")), 3);
    EXPECT_EQ(GetInsertID(), 1); // first id of a multi-row insert
    EXPECT_EQ(SQLExecute(QStringLiteral("UPDATE orvin_scratch.t SET v = v + 10 WHERE v >= 2")), 2);
    // No row has id 99, so nothing is affected.
    EXPECT_EQ(SQLExecute(QStringLiteral("UPDATE orvin_scratch.t SET v = v WHERE id = 99")), 0);
    EXPECT_EQ(MainConnection()->affected_rows(), 0);
    // The second argument is the WHERE text; an empty one counts every row.
    EXPECT_EQ(GetRecordCount(QStringLiteral("orvin_scratch.t"), QStringLiteral("v > 10")), 2);
    EXPECT_EQ(GetRecordCount(QStringLiteral("orvin_scratch.t"), QString()), 3);
    EXPECT_TRUE(messages.seen.empty());

    // A failing statement: 0 rows, -1 from the connection, the query box
    // unless silent.
    EXPECT_EQ(SQLExecute(QStringLiteral("UPDATE orvin_scratch.nosuch SET v = 1"), true), 0);
    // affected_rows tells this -1 apart from the 0 that SQLExecute also returns for statements
    // that match nothing.
    EXPECT_EQ(MainConnection()->affected_rows(), -1);
    EXPECT_TRUE(messages.seen.empty());
    RecordSet rs;
    // Without silence, GetRecordset returns -1, leaves rs closed and shows one box. The box starts
    // with the error number and ends with the statement after a blank line.
    EXPECT_EQ(GetRecordset(rs, QStringLiteral("SELECT * FROM orvin_scratch.nosuch")), -1);
    EXPECT_FALSE(rs.IsOpen());
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.seen[0].text.startsWith(u"Error 1146 ("_qs)) << messages.seen[0].text.toStdString();
    EXPECT_TRUE(messages.seen[0].text.contains(
        u") in procedure query of Module cMySQL\r\n\r\nSELECT * FROM orvin_scratch.nosuch"_qs));
}

TEST_F(DbTest, CountWithTrimmedColumn)
{
    scratch(QStringLiteral("CREATE TABLE orvin_scratch.t (code VARCHAR(20))"));
    scratch(QStringLiteral("INSERT INTO orvin_scratch.t VALUES (' A1 '), ('A1'), ('B2')"));
    // The trimmed count trims the column before the condition, so ' A1 ' matches along with 'A1',
    // giving 2; the plain count finds 1.
    EXPECT_EQ(GetRecordCountTrim(QStringLiteral("orvin_scratch.t"), QStringLiteral("code"), QStringLiteral("code='A1'")), 2);
    EXPECT_EQ(GetRecordCount(QStringLiteral("orvin_scratch.t"), QStringLiteral("code='A1'")), 1);
}

TEST_F(DbTest, CheckDuplicateAsksWithNoPreselected)
{
    // The fifth argument asks a question when a match exists. With no match, nothing is shown and
    // false comes back.
    EXPECT_FALSE(CheckDuplicate(u"`user`"_qs, u"id"_qs, u"nobody"_qs, QString(), true, u"아이디"_qs, QString(), false));
    EXPECT_TRUE(messages.seen.empty());
    // Without asking, true means a duplicate exists. The extra condition hidden = 1 excludes the
    // existing row, so the next call finds none.
    EXPECT_TRUE(CheckDuplicate(u"`user`"_qs, u"id"_qs, u"kimsy"_qs, QString(), false, u"아이디"_qs, QString(), false));
    EXPECT_FALSE(CheckDuplicate(u"`user`"_qs, u"id"_qs, u"kimsy"_qs, u"hidden = 1"_qs, false, u"아이디"_qs, QString(), false));

    messages.answer = MsgAnswer::No;
    // When asked, the box is a question whose default is No, titled and worded with the label and
    // the shown name. Answering No returns true, meaning a duplicate exists.
    EXPECT_TRUE(CheckDuplicate(u"`user`"_qs, u"id"_qs, u"kimsy"_qs, QString(), true, u"아이디"_qs, u"김선영"_qs, true));
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].kind, MsgKind::Question);
    EXPECT_FALSE(messages.seen[0].defaultYes);
    EXPECT_EQ(messages.seen[0].title, u"동일 아이디 발견"_qs);
    EXPECT_EQ(messages.seen[0].text, u"『김선영』는 이미 등록된 아이디입니다.\r\n\r\n그래도, 등록하시겠습니까?"_qs);

    messages.answer = MsgAnswer::Yes;
    // Answering Yes returns false, so registration may go on.
    EXPECT_FALSE(CheckDuplicate(u"`user`"_qs, u"id"_qs, u"kimsy"_qs, QString(), true, u"아이디"_qs, QString(), false));
}

// The main session is killed from the admin side. The next query reconnects with no box, gets a
// new thread id, and the old id is gone from the processlist.
TEST_F(DbTest, DroppedConnectionIsReopenedOnceSilentlyAndTheOldOneKilled)
{
    const unsigned long oldId = MainConnection()->thread_id();
    ASSERT_TRUE(admin->query(QStringLiteral("KILL %1").arg(oldId), true) || admin->err_no() == 0);

    EXPECT_EQ(GetSQLValue(QStringLiteral("SELECT 1 + 1")), u"2"_qs);
    EXPECT_TRUE(messages.seen.empty());
    const unsigned long newId = MainConnection()->thread_id();
    EXPECT_NE(newId, oldId);
    EXPECT_EQ(GetSQLValue(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE id = %1").arg(oldId)),
              u"0"_qs);

    // config.ini keeps the newest and the previous connection of the user.
    const QString config = home.File(u"config.ini"_qs);
    // In config.ini the section is the key name and the key is the user: LPID holds the newest id,
    // LPID2 the one before.
    EXPECT_EQ(Ini::Read(config, u"LPID"_qs, u"vorn_inhouse"_qs), QString::number(newId));
    EXPECT_EQ(Ini::Read(config, u"LPID2"_qs, u"vorn_inhouse"_qs), QString::number(oldId));
}

// A connection lost inside a transaction was reopened silently and the
// statement run again on the new session, committed on its own while the
// transaction's earlier statements were gone.
TEST_F(DbTest, AConnectionLostInsideATransactionFailsInsteadOfCommittingAlone)
{
    scratch(QStringLiteral("CREATE TABLE orvin_scratch.tx (id INT PRIMARY KEY) ENGINE=InnoDB"));
    // With autocommit off, row 1 stays in an open, uncommitted transaction on the old session.
    SQLExecute(QStringLiteral("SET autocommit = 0"));
    ASSERT_EQ(SQLExecute(QStringLiteral("INSERT INTO orvin_scratch.tx VALUES (1)")), 1);
    const unsigned long oldId = MainConnection()->thread_id();
    ASSERT_TRUE(admin->query(QStringLiteral("KILL %1").arg(oldId), true) || admin->err_no() == 0);

    // The lost session is not rerun on a new one: the result is 0, and the silent flag keeps the
    // box away.
    EXPECT_EQ(SQLExecute(QStringLiteral("INSERT INTO orvin_scratch.tx VALUES (2)"), true), 0);
    EXPECT_LT(MainConnection()->affected_rows(), 0);
    EXPECT_TRUE(messages.seen.empty()); // silent as asked
    // The next statements run on a new session, autocommit on again.
    SQLExecute(QStringLiteral("ROLLBACK"));
    SQLExecute(QStringLiteral("SET autocommit = 1"));
    EXPECT_NE(MainConnection()->thread_id(), oldId);
    EXPECT_EQ(GetSQLValue(QStringLiteral("SELECT @@autocommit")), u"1"_qs);
    // Counting from the admin session shows that neither row 1 nor row 2 was committed.
    std::optional<RecordSet> rows = admin->query(QStringLiteral("SELECT COUNT(*) FROM orvin_scratch.tx"), false);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->Fields(0).Value, u"0"_qs);
    EXPECT_TRUE(messages.seen.empty());
}

// Rows handed over one by one are the rows of the record set, value for
// value: the one-row record set is refilled in place, so a long value
// followed by a short, Korean text by ASCII, NULL and trailing blanks must
// each come out whole.
TEST_F(DbTest, RowsHandedOverOneByOneAreTheRecordSetsRows)
{
    scratch(QStringLiteral("CREATE TABLE orvin_scratch.t (id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(12,2))"
                           " CHARACTER SET utf8mb4"));
    // seq_1_to_3000 comes from MariaDB's sequence engine. seq % 5 cycles through Korean text, one
    // letter, trailing blanks, a repeat of varying length, and NULL. So each refill of the single
    // row meets a value longer or shorter than the one before.
    scratch(QStringLiteral("INSERT INTO orvin_scratch.t SELECT seq, CASE seq % 5 WHEN 0 THEN NULL"
                           " WHEN 1 THEN CONCAT('견적서 발행상사 ', seq) WHEN 2 THEN 'a' WHEN 3 THEN 'tail   '"
                           " ELSE REPEAT('역삼', seq % 17) END, seq * 1.25 FROM orvin_scratch.seq_1_to_3000"));
    // again repeats name, so two columns of each row must carry the same value.
    const QString sql = QStringLiteral("SELECT id, name, amount, name AS again FROM orvin_scratch.t ORDER BY id DESC");
    RecordSet all;
    ASSERT_EQ(GetRecordset(all, sql), 3000);

    long row = 0;
    // Each row is handed over as a one-row record set at position 0. The result is the row count,
    // here 3000, which also shows in affected_rows.
    const long count = ForEachRecord(sql, [&](const RecordSet &rs) {
        ASSERT_EQ(rs.AbsolutePosition(), 0);
        ASSERT_EQ(rs.FieldCount(), 4);
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(rs.Value(0, c), all.Value(int(row), c)) << row << ' ' << c;
        ++row;
    });
    EXPECT_EQ(count, 3000);
    EXPECT_EQ(row, 3000);
    EXPECT_EQ(MainConnection()->affected_rows(), 3000);

    // No rows, and a failing statement: nothing handed over, -1 and the
    // query box for the failure.
    int calls = 0;
    // LIMIT 0 gives 0 and no callback. A failing statement gives -1, still without a callback, and
    // one box.
    EXPECT_EQ(ForEachRecord(sql + QStringLiteral(" LIMIT 0"), [&](const RecordSet &) { ++calls; }), 0);
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_EQ(ForEachRecord(QStringLiteral("SELECT * FROM orvin_scratch.nosuch"), [&](const RecordSet &) { ++calls; }),
              -1);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.seen[0].text.startsWith(u"Error 1146 ("_qs)) << messages.seen[0].text.toStdString();
}

// A connection lost while the rows arrive: the statement is not run again
// on the new session (every row would come twice), the failure is reported
// once, and the connection works for the next statement.
TEST_F(DbTest, AConnectionLostWhileRowsArriveFailsWithoutRunningAgain)
{
    const unsigned long oldId = MainConnection()->thread_id();
    long rows = 0, last = 0;
    bool ascending = true;
    const long count = ForEachRecord(QStringLiteral("SELECT seq, REPEAT('x', 200) FROM orvin_scratch.seq_1_to_500000"),
                                     [&](const RecordSet &rs) {
                                         // On the first row, the admin kills the main session
                                         // while the rest of the 500000 rows are still arriving.
                                         if (rows++ == 0)
                                             admin->query(QStringLiteral("KILL %1").arg(oldId), true);
                                         const long seq = rs.Value(0, 0).toLong();
                                         // This would turn false if the rows started over after a
                                         // rerun of the statement.
                                         ascending = ascending && seq > last;
                                         last = seq;
                                     });
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(ascending);
    // The stream breaks off before all the rows arrive.
    EXPECT_LT(rows, 500000);
    ASSERT_EQ(messages.seen.size(), 1u);
    // Depending on when the break is noticed, the error is 2013, lost connection, or 2006, server
    // gone.
    EXPECT_TRUE(messages.seen[0].text.startsWith(u"Error 2013 ("_qs) || messages.seen[0].text.startsWith(u"Error 2006 ("_qs))
        << messages.seen[0].text.toStdString();
    // The next statement reconnects on a new session without a second box.
    EXPECT_EQ(GetSQLValue(QStringLiteral("SELECT 1 + 1")), u"2"_qs);
    EXPECT_NE(MainConnection()->thread_id(), oldId);
    EXPECT_EQ(messages.seen.size(), 1u);
}

TEST_F(DbTest, ConnectionIdsOfEachUserAreRemembered)
{
    const QString config = home.File(u"config.ini"_qs);
    const QString first = QString::number(MainConnection()->thread_id());
    // A second connection of the same user moves the previous newest id into LPID2 and stores its
    // own id as LPID.
    cMySQL second;
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    ASSERT_TRUE(second.real_connect(a.host, a.user, a.password, a.database, a.port, QString(), 0, false));
    EXPECT_EQ(Ini::Read(config, u"LPID"_qs, u"vorn_inhouse"_qs), QString::number(second.thread_id()));
    EXPECT_EQ(Ini::Read(config, u"LPID2"_qs, u"vorn_inhouse"_qs), first);
    EXPECT_FALSE(Ini::Read(config, u"LPID"_qs, u"root"_qs).isEmpty()); // the admin connection, another user
}

TEST_F(DbTest, EmptyHostReusesTheStoredOne)
{
    cMySQL c;
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    ASSERT_TRUE(c.real_connect(a.host, a.user, a.password, a.database, a.port, QString(), 0, false));
    // An empty host, user, password and database reuse what the first connect stored.
    EXPECT_TRUE(c.real_connect(QString(), QString(), QString(), QString(), 3306, QString(), 0, false));
    EXPECT_EQ(c.host, a.host);
    // 34 is 32 + 2.
    EXPECT_EQ(c.ClientFlags, 34u); // compression and found rows
}

TEST_F(DbTest, ThinWrappersRaiseTheLibraryErrorUnderTheirName)
{
    cMySQL *c = MainConnection();
    try {
        // The thin wrappers throw DbError with the server's number and the wrapper's name as
        // source. They show no box.
        c->select_db(u"no_such_database"_qs);
        FAIL() << "no error raised";
    } catch (const DbError &e) {
        EXPECT_EQ(e.Number(), 1044); // access denied to an unknown database for this account
        EXPECT_EQ(e.Source(), u"cMysql::select_db"_qs);
        EXPECT_FALSE(e.Description().isEmpty());
    }
    // list_tables takes a LIKE pattern. Two tables start with estimate, and num_rows reports the
    // same count afterwards.
    std::optional<RecordSet> tables = c->list_tables(u"estimate%"_qs);
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->RecordCount(), 2);
    EXPECT_EQ(c->num_rows(), 2);
    EXPECT_FALSE(c->stat().isEmpty());
    EXPECT_TRUE(c->get_server_info().contains(u"MariaDB"_qs));

    try {
        // The second argument is the byte length of the statement that is sent.
        c->real_query(QByteArray("SELEC 1"), 7);
        FAIL() << "no error raised";
    } catch (const DbError &e) {
        EXPECT_EQ(e.Number(), 1064);
        EXPECT_EQ(e.Source(), u"cMysql::real_query"_qs);
    }
    // A length of 15 covers "SELECT 7 AS n; " only, so the trailing word never reaches the server.
    std::optional<RecordSet> one = c->real_query(QByteArray("SELECT 7 AS n; ignored"), 15);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Fields(u"n"_qs).Value, u"7"_qs);
    EXPECT_TRUE(messages.seen.empty()); // neither retries nor shows a box
}

TEST_F(DbTest, FailedConnectionShowsTheMessageUnlessSilenced)
{
    cMySQL c;
    // Nothing listens on port 1, so the connect fails with 2002 or 2003 and shows a plain box that
    // ends with the connection advice.
    EXPECT_FALSE(c.real_connect(u"127.0.0.1"_qs, u"vorn_inhouse"_qs, u"x"_qs, QString(), 1, QString(), 0, false));
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].kind, MsgKind::Plain);
    EXPECT_TRUE(messages.seen[0].text.startsWith(u"Error 2002 "_qs) || messages.seen[0].text.startsWith(u"Error 2003 "_qs))
        << messages.seen[0].text.toStdString();
    EXPECT_TRUE(messages.seen[0].text.endsWith(
        u"데이터베이스 서버에 접속할 수 없습니다.\r\n\r\n인터넷이 연결되어 있는지 확인 해 주세요.\r\n\r\n"
        "인터넷이 연결되어 있다면 방화벽이나 각종 스파이웨어 차단 프로그램이 가동중인지 확인해 주세요.\r\n"
        "관련 프로그램이 데이터베이스 접속을 방해하는 경우 일 수도 있습니다."_qs));

    cMySQL silent;
    // With the last argument true, a wrong password only sets err_no to 1045 and adds no box.
    EXPECT_FALSE(silent.real_connect(u"127.0.0.1"_qs, u"vorn_inhouse"_qs, u"wrong"_qs, QString(), testenv::DbPort(),
                                     QString(), 0, true));
    EXPECT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(silent.err_no(), 1045);
}

// The nodes of a cluster: site.ini names one host and the further ones. A
// connect goes on to the next server in the listed order, silently, and
// tells one failure when none answers; an entry without a port takes the
// first host's.
TEST_F(DbTest, FurtherHostsAreTriedInOrderAndOneFailureIsTold)
{
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    // This is a port with no listener, used for hosts that should not answer.
    const unsigned dead = testenv::FreeLowPort();
    const QString live = u"127.0.0.1:%1"_qs.arg(testenv::DbPort());

    struct Case
    {
        const char *name;
        QString host;
        unsigned port;
        QStringList further;
        QString serving; // "" when none answers
    };
    const Case cases[] = {
        {"first dead, second serves", u"127.0.0.1"_qs, dead, {live}, live},
        // nobody listens on 127.0.0.2 (the server takes 127.0.0.1 only)
        {"port taken from the first host", u"127.0.0.2"_qs, testenv::DbPort(), {u" 127.0.0.1 "_qs}, live},
        {"two dead, third serves", u"127.0.0.1"_qs, dead, {u"127.0.0.2"_qs, live}, live},
        {"the first that answers serves", u"127.0.0.1"_qs, testenv::DbPort(), {u"127.0.0.2"_qs}, live},
        {"none answers", u"127.0.0.1"_qs, dead, {u"127.0.0.2"_qs, u"[::1]:%1"_qs.arg(dead)}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.seen.clear();
        cMySQL m;
        m.failoverHosts = c.further;
        const bool ok = m.real_connect(c.host, a.user, a.password, a.database, c.port, QString(), 0, false);
        if (c.serving.isEmpty()) {
            EXPECT_FALSE(ok);
            ASSERT_EQ(messages.seen.size(), 1u);
            // The single box starts with the error number the connection reports after the last
            // attempt.
            EXPECT_TRUE(m.err_no() == 2002 || m.err_no() == 2003) << m.err_no();
            EXPECT_TRUE(messages.seen[0].text.startsWith(u"Error %1 "_qs.arg(m.err_no())));
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_TRUE(messages.seen.empty());
        EXPECT_EQ(m.ServingHost(), c.serving);
        // A failover list alone does not mark the connection as on a cluster, and wsrep_sync_wait
        // is left at 0.
        EXPECT_FALSE(m.OnCluster());
        std::optional<RecordSet> rs = m.query(u"SELECT @@wsrep_sync_wait"_qs, true);
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->Fields(0).Value, u"0"_qs) << "a single server is left as it is";
    }
}

// A server lost between statements: the session moves on to the next one and
// the statement runs there; it stays where it landed.
TEST_F(DbTest, ALostServerSendsTheSessionOnToTheNextOne)
{
    // The proxy forwards to the test server on a port of its own, so the test can make that first
    // server go away.
    testenv::DbProxy first(testenv::DbPort());
    Ini::Write(home.SitePath(), u"Database"_qs, u"Compression"_qs, u"0"_qs);
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    const QString live = u"127.0.0.1:%1"_qs.arg(testenv::DbPort());
    DBClose();
    // The proxy is the first host, and the real server is the one further host.
    ASSERT_TRUE(DBInit(u"127.0.0.1"_qs, a.user, a.password, a.database, -1, first.Port(), {live}));
    cMySQL *c = MainConnection();
    EXPECT_EQ(c->ServingHost(), u"127.0.0.1:%1"_qs.arg(first.Port()));

    // The first server goes away: its sessions end, new ones are refused.
    first.Refuse(true);
    // The session through the refusing proxy is killed. The next statement lands on the further
    // host without a box, and HostMoves counts 1.
    ASSERT_TRUE(admin->query(u"KILL %1"_qs.arg(c->thread_id()), true) || admin->err_no() == 0);
    EXPECT_EQ(GetSQLValue(u"SELECT 6 * 7"_qs), u"42"_qs);
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_EQ(c->ServingHost(), live);
    EXPECT_EQ(c->HostMoves(), 1u);

    // Back again, it is not gone back to: the session stays where it is.
    first.Refuse(false);
    // After the proxy accepts again, another loss reconnects to the current host, so HostMoves
    // stays 1.
    ASSERT_TRUE(admin->query(u"KILL %1"_qs.arg(c->thread_id()), true) || admin->err_no() == 0);
    EXPECT_EQ(GetSQLValue(u"SELECT 6 * 7"_qs), u"42"_qs);
    EXPECT_EQ(c->ServingHost(), live);
    EXPECT_EQ(c->HostMoves(), 1u);
    EXPECT_TRUE(messages.seen.empty());
    DBClose();
}

TEST_F(DbTest, DeadlockOfAListedUserInsideATransactionIsLoggedAndNotRerun)
{
    // The site account is listed under DeadlockRetryUsers, the case this test covers.
    Ini::Write(home.SitePath(), u"Database"_qs, u"DeadlockRetryUsers"_qs, u"vorn_inhouse"_qs);
    // The test creates the log folder that Deadlock_log.txt goes into.
    QDir().mkpath(home.File(u"log"_qs));
    scratch(QStringLiteral("CREATE TABLE orvin_scratch.d (id INT PRIMARY KEY, v INT) ENGINE=InnoDB"));
    scratch(QStringLiteral("INSERT INTO orvin_scratch.d VALUES (1, 0), (2, 0)"));

    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    cMySQL one, two;
    ASSERT_TRUE(one.real_connect(a.host, a.user, a.password, a.database, a.port, QString(), 0, true));
    ASSERT_TRUE(two.real_connect(a.host, a.user, a.password, a.database, a.port, QString(), 0, true));
    one.query(u"SET autocommit = 0"_qs, true);
    two.query(u"SET autocommit = 0"_qs, true);
    // Each session holds one row lock. Each then asks for the other's row, which makes a cycle the
    // server breaks by rolling one side back.
    one.query(u"UPDATE orvin_scratch.d SET v = v + 1 WHERE id = 1"_qs, true);
    two.query(u"UPDATE orvin_scratch.d SET v = v + 1 WHERE id = 2"_qs, true);

    // -2 would remain if the thread never recorded a count.
    long twoRows = -2;
    std::thread other([&] {
        two.query(u"UPDATE orvin_scratch.d SET v = v + 10 WHERE id = 1"_qs, true); // waits for one
        twoRows = two.affected_rows();
        two.query(u"COMMIT"_qs, true);
    });
    // The 300 ms pause gives two's update time to start waiting on row 1 before one closes the
    // cycle.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    one.query(u"UPDATE orvin_scratch.d SET v = v + 10 WHERE id = 2"_qs, true); // closes the cycle
    const long oneRows = one.affected_rows();
    one.query(u"COMMIT"_qs, true);
    other.join();

    // Regression: the victim's statement ran again on a new connection with
    // autocommit on, committing half of a transaction the server had rolled
    // back. Now the victim fails and its caller fails as a whole.
    EXPECT_EQ(std::min(oneRows, twoRows), -1);
    // The victim reports -1 and the winner 1. Which side is which is left to the server.
    EXPECT_EQ(std::max(oneRows, twoRows), 1);
    std::optional<RecordSet> sum = admin->query(u"SELECT SUM(v) FROM orvin_scratch.d"_qs, false);
    ASSERT_TRUE(sum && !sum->Eof());
    EXPECT_EQ(sum->Fields(0).Value, u"11"_qs); // the winner's two updates only
    QFile log(home.File(u"log/Deadlock_log.txt"_qs));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Exactly one line, for the victim's statement, with a timestamp in front.
    EXPECT_EQ(text.count(u"\r\n"_qs), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(u"SET v = v + 10 WHERE id ="_qs));
    EXPECT_TRUE(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UPDATE"_qs).match(text).hasMatch());
}

TEST_F(DbTest, EveryHangulSyllableSurvivesATextColumnAndLikeSearch)
{
    scratch(QStringLiteral("CREATE TABLE orvin_scratch.k (id INT PRIMARY KEY, txt VARCHAR(50))"));
    QStringList samples;
    // All 11172 syllables from U+AC00 to U+D7A3 get ids 0 to 11171. The first mixed string
    // therefore gets id 11172, which the last check expects.
    for (char16_t c = 0xAC00; c <= 0xD7A3; ++c)
        samples << QString(QChar(c));
    for (const QString &s : {u"똠방각하"_qs, u"햏자"_qs, u"뷁"_qs, u"ASCII ~!@#$%^&*()"_qs, u"mixed 가a똠b"_qs})
        samples << s;

    QString insert = QStringLiteral("INSERT INTO orvin_scratch.k (id, txt) VALUES ");
    for (int i = 0; i < samples.size(); ++i)
        insert += QStringLiteral("%1(%2, '%3')").arg(i ? u","_qs : QString()).arg(i).arg(EscapeSQL(samples[i]));
    ASSERT_EQ(SQLExecute(insert), samples.size());

    RecordSet rs;
    ASSERT_EQ(GetRecordset(rs, QStringLiteral("SELECT txt FROM orvin_scratch.k ORDER BY id")), samples.size());
    QStringList back;
    for (; !rs.Eof(); rs.MoveNext())
        back << rs.Fields(0).Value;
    EXPECT_EQ(back, samples);

    // LIKE finds exactly the rows that contain the text.
    for (const QString &needle : {u"똠"_qs, u"햏"_qs, u"뷁"_qs, u"가"_qs, u"힣"_qs, u"각하"_qs}) {
        int expected = 0;
        for (const QString &s : samples)
            expected += s.contains(needle) ? 1 : 0;
        EXPECT_EQ(GetRecordCount(u"orvin_scratch.k"_qs, u"txt LIKE '%"_qs + EscapeSQL(needle) + u"%'"_qs), expected)
            << needle.toStdString();
    }
    EXPECT_EQ(GetSQLValue(u"SELECT id FROM orvin_scratch.k WHERE txt = '똠방각하'"_qs), u"11172"_qs);
}

struct Hostile
{
    const char *name;
    QString text;
};

// DbTest's setup is reused with one hostile text per row.
class HostileInput : public DbTest, public testing::WithParamInterface<Hostile>
{};

TEST_P(HostileInput, NeverChangesWhatTheStatementDoes)
{
    scratch(QStringLiteral("CREATE TABLE orvin_scratch.h (id INT PRIMARY KEY AUTO_INCREMENT, txt TEXT)"));
    scratch(QStringLiteral("INSERT INTO orvin_scratch.h (txt) VALUES ('keep')"));
    const QString text = GetParam().text;
    // The escaped text inserts exactly one row and leaves the keep row, two rows in all.
    EXPECT_EQ(SQLExecute(u"INSERT INTO orvin_scratch.h (txt) VALUES ('"_qs + EscapeSQL(text) + u"')"_qs), 1);
    EXPECT_EQ(GetRecordCount(u"orvin_scratch.h"_qs, QString()), 2);
    // The whole text is stored (a NUL does not end it; a character CP949
    // lacks arrives as '?'); a value is read back up to its first NUL.
    const QString stored = FromCP949(ToCP949(text));
    // The server's character count must equal that of the local CP949 round trip, NUL included.
    EXPECT_EQ(GetSQLValue(u"SELECT CHAR_LENGTH(txt) FROM orvin_scratch.h WHERE id = 2"_qs),
              QString::number(stored.size()));
    // Reading stops at the first NUL, so only the part before it is expected back.
    const qsizetype nul = stored.indexOf(QChar(0));
    EXPECT_EQ(GetSQLValue(u"SELECT txt FROM orvin_scratch.h WHERE id = 2"_qs), nul < 0 ? stored : stored.left(nul));
    // The same escaping used in a WHERE finds the stored row exactly once.
    EXPECT_EQ(GetRecordCount(u"orvin_scratch.h"_qs, u"txt = '"_qs + EscapeSQL(text) + u"'"_qs), 1);
    EXPECT_TRUE(messages.seen.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileInput,
    testing::Values(Hostile{"quote", u"O'Neil"_qs}, Hostile{"backslash", u"C:\\temp\\"_qs},
                    Hostile{"backslash_quote", u"\\'; DELETE FROM orvin_scratch.h; --x"_qs},
                    Hostile{"doubled", u"''''"_qs}, Hostile{"union", u"x' UNION SELECT password2 FROM `user` #"_qs},
                    Hostile{"nul", QStringLiteral("before") + QChar(0) + QStringLiteral("' OR '1'='1")},
                    Hostile{"comments", u"/* -- # */"_qs}, Hostile{"percent", u"100%_"_qs},
                    Hostile{"hangul_then_quote", u"뷁'똠\\햏"_qs}, Hostile{"unencodable", u"\U0001F600'"_qs},
                    Hostile{"control", u"\r\n\t\x1a"_qs}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EscapeSQL, DoublesQuotesAndBackslashesAndEscapesNul)
{
    EXPECT_EQ(EscapeSQL(u"O'Neil"_qs), u"O''Neil"_qs);
    EXPECT_EQ(EscapeSQL(u"a\\b"_qs), u"a\\\\b"_qs);
    // Cutting at the NUL let "demo1234" + NUL + anything sign in as "demo1234".
    EXPECT_EQ(EscapeSQL(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd'")), u"ab\\0cd''"_qs);
    EXPECT_EQ(EscapeSQL(QString()), QString());
}

// A backslash reached LIKE as its escape character, so a search for text
// with a backslash found nothing.
TEST_F(DbTest, LikePatternMatchesBackslashesLiterally)
{
    // Each doubled backslash in the SQL text is read by the server as one, so row 1 holds C:\temp
    // and row 5 holds \%.
    scratch(QStringLiteral("CREATE TABLE orvin_scratch.l (id INT PRIMARY KEY, txt VARCHAR(50))"));
    scratch(QStringLiteral("INSERT INTO orvin_scratch.l VALUES (1, 'C:\\\\temp'), (2, 'a\\\\b'), (3, 'ab'),"
                           " (4, 'a%b'), (5, '\\\\%'), (6, '50%_x')"));
    // EscapeLike makes a backslash match literally and leaves % as a wildcard.
    auto found = [&](const QString &needle) {
        RecordSet rs;
        GetRecordset(rs, u"SELECT id FROM orvin_scratch.l WHERE txt LIKE '%"_qs + EscapeLike(needle)
                             + u"%' ORDER BY id"_qs);
        QStringList ids;
        for (; !rs.Eof(); rs.MoveNext())
            ids << rs.Fields(0).Value;
        return ids.join(u',');
    };
    // Rows 1, 2 and 5 contain a backslash.
    EXPECT_EQ(found(u"\\"_qs), u"1,2,5"_qs);
    EXPECT_EQ(found(u"a\\b"_qs), u"2"_qs);
    EXPECT_EQ(found(u"\\%"_qs), u"1,2,5"_qs); // % stays a wildcard
    EXPECT_EQ(found(u"C:\\t"_qs), u"1"_qs);
    EXPECT_EQ(found(u"b"_qs), u"2,3,4"_qs);
    // A quote finds no row and does not break the statement.
    EXPECT_EQ(found(u"'"_qs), QString());
    EXPECT_TRUE(messages.seen.empty());
}

// FromCP949 ran past its buffers on A2 E8 (glibc consumes both bytes before
// it reports them): SELECT 0xA2E8 crashed and the character after it was lost.
TEST_F(DbTest, InvalidCp949BytesArriveReplacedAndKeepTheirNeighbours)
{
    // The invalid pair becomes one U+FFFD, and the characters on both sides survive.
    EXPECT_EQ(GetSQLValue(u"SELECT 0xA2E8"_qs), u"\uFFFD"_qs);
    EXPECT_EQ(GetSQLValue(u"SELECT CONCAT('견적', 0xA2E8, '서')"_qs), u"견적\uFFFD서"_qs);

    // Every two-byte sequence with a lead byte between 견 and 서, one column
    // per lead byte. Trail 00 is left out: a value is read up to its first NUL.
    const QByteArray before = ToCP949(u"견"), after = ToCP949(u"서");
    QString sql = u"SELECT "_qs;
    std::vector<QByteArray> columns;
    // Lead bytes run from 0x81 to 0xFE. Each column holds 255 trail bytes, from 01 to FF, each
    // pair set between the two syllables.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        QByteArray bytes;
        for (int trail = 1; trail <= 0xFF; ++trail)
            bytes += before + QByteArray(1, char(lead)) + char(trail) + after;
        // The columns are named c81 to cfe, but the fields are read back by index.
        sql += (lead > 0x81 ? u", 0x"_qs : u"0x"_qs) + QString::fromLatin1(bytes.toHex()) + u" AS c"_qs
            + QString::number(lead, 16);
        columns.push_back(bytes);
    }
    RecordSet rs;
    ASSERT_EQ(GetRecordset(rs, sql), 1);
    for (size_t i = 0; i < columns.size(); ++i) {
        const QString value = rs.Fields(int(i)).Value;
        // The server's bytes must decode exactly as FromCP949 decodes the same bytes locally.
        EXPECT_EQ(value, FromCP949(columns[i])) << "lead " << std::hex << (0x81 + i);
        // At least 255 of each neighbour shows that no sequence swallowed them. It is at least,
        // because some sequences decode to these syllables themselves.
        EXPECT_GE(value.count(u'견'), 255);
        EXPECT_GE(value.count(u'서'), 255);
    }
    EXPECT_TRUE(messages.seen.empty());
}

TEST(Cp949Bytes, NoDoubleByteCharacterHasAQuoteOrBackslashByte)
{
    // The reason escaping is safe on a CP949 connection: unlike GBK or Shift-JIS
    // no trail byte can be 0x27 or 0x5C.
    for (char16_t c = 0x80; c < 0xFFFF; ++c) {
        // A lone surrogate half has no encoding, so it is skipped.
        if (QChar(c).isSurrogate())
            continue;
        const QByteArray b = ToCP949(QString(QChar(c)));
        // Only two-byte encodings are checked.
        if (b.size() == 2) {
            ASSERT_NE(b[1], '\'') << int(c);
            ASSERT_NE(b[1], '\\') << int(c);
        }
    }
}

TEST_F(DbTest, ServerNowIsTheServersClock)
{
    // The +13:00 zone sets server time apart from local time, so the result must come from the
    // server.
    admin->query(u"SET GLOBAL time_zone = '+13:00'"_qs, true);
    // Reconnecting gives the new session the new global zone.
    DBClose();
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    ASSERT_TRUE(DBInit(a.host, a.user, a.password, a.database, -1, a.port));
    const QString now = GetServerNow();
    // The global zone is restored before any assertion can end the test.
    admin->query(u"SET GLOBAL time_zone = 'SYSTEM'"_qs, true);
    const QDateTime server = QDateTime::fromString(now, u"yyyy-MM-dd HH:mm:ss"_qs);
    ASSERT_TRUE(server.isValid()) << now.toStdString();
    const QDateTime expected = QDateTime::currentDateTimeUtc().addSecs(13 * 3600);
    // UTC plus 13 hours is read as a plain local date and time, the same way the server's string
    // was parsed, with 5 s of slack.
    EXPECT_LE(qAbs(server.toSecsSinceEpoch() - QDateTime(expected.date(), expected.time()).toSecsSinceEpoch()), 5);
}

} // namespace
