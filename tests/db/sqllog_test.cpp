// SQL log lines, their encoding, the daily clean-up and the slow threshold.

#include "app/globals.h"
#include "app/settings.h"
#include "common/testenv.h"
#include "db/sqllog.h"
#include "db/sqlredact.h"
#include "text/cp949.h"

#include <QDir>
#include <QFile>

namespace {

// The reverse of EncodeLogLine, to read what a log holds: swap each group
// back; "hh00" is a single byte, "000h" a control character, anything else a
// double-byte code.
QString decode(const QString &line)
{
    QByteArray bytes;
    // Only whole 4-character groups are read, so a trailing partial group is dropped and an empty
    // line gives no bytes.
    for (qsizetype i = 0; i + 4 <= line.size(); i += 4) {
        // Swaps the two halves of a group back, so "A1B0" becomes "B0A1" and "0061" becomes
        // "6100".
        const QString w = line.mid(i + 2, 2) + line.mid(i, 2);
        // A tab arrives as "0900" and swaps to "0009", so it takes this branch and yields the
        // single byte 0x09 from its last digit.
        if (w.startsWith(u"000"_qs))
            bytes.append(char(w.mid(3).toUInt(nullptr, 16)));
        else if (w.endsWith(u"00"_qs))
            bytes.append(char(w.left(2).toUInt(nullptr, 16)));
        else
            bytes.append(char(w.left(2).toUInt(nullptr, 16))).append(char(w.mid(2).toUInt(nullptr, 16)));
    }
    return FromCP949(bytes);
}

QStringList linesOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Latin-1 is enough because encoded lines hold only hex digits. SkipEmptyParts drops the empty
    // piece after the final CRLF. A missing file gives an empty list, which the size assertions
    // then catch.
    return QString::fromLatin1(f.readAll()).split(u"\r\n"_qs, Qt::SkipEmptyParts);
}

TEST(EncodeLogLine, Vectors)
{
    EXPECT_EQ(EncodeLogLine(u"abc"_qs), u"006100620063"_qs);
    EXPECT_EQ(EncodeLogLine(u"\t"_qs), u"0900"_qs);
    EXPECT_EQ(EncodeLogLine(u"\n"_qs), u"0A00"_qs);
    EXPECT_EQ(EncodeLogLine(u"가"_qs), u"A1B0"_qs); // B0A1: second byte first
    // A double-byte code and a single byte mix in one line: "638C" for the first character and
    // "003B" for the semicolon.
    EXPECT_EQ(EncodeLogLine(u"똠;"_qs), u"638C003B"_qs);
    EXPECT_EQ(EncodeLogLine(QString()), QString());
    // The round trip through decode covers Hangul, ASCII, a quote and a tab in one line.
    EXPECT_EQ(decode(EncodeLogLine(u"SELECT '한글' -> 3\t"_qs)), u"SELECT '한글' -> 3\t"_qs);
}

TEST(BuildLogLine, FieldsAndShortestElapsed)
{
    const QDateTime when(QDate(2024, 5, 15), QTime(9, 8, 7));
    // The fields are the yyMMddhhmmss stamp, the elapsed seconds, and the statement with a
    // semicolon added. Then come " -> " and the result. Tabs join them.
    EXPECT_EQ(BuildLogLine(when, 0.016, u"SELECT 1"_qs, u"1"_qs), u"240515090807\t0.016\tSELECT 1;\t -> 1"_qs);
    EXPECT_EQ(FormatElapsed(0), u"0"_qs);
    EXPECT_EQ(FormatElapsed(3.5), u"3.5"_qs);
    // Trailing zeros are dropped: 3000 ms divided down to 3.0 prints as "3".
    EXPECT_EQ(FormatElapsed(3000 / 1000.0), u"3"_qs);
}

struct RedactCase
{
    const char *name;
    QString sql;
    QString expected;
};

class Redaction : public testing::TestWithParam<RedactCase>
{};

TEST_P(Redaction, SecretsNeverLeaveReadable)
{
    EXPECT_EQ(RedactSecrets(GetParam().sql), GetParam().expected);
}

// In insertValues the password is found by its column's position, so the second value of every row
// is blanked even when commas and parentheses sit inside quoted strings. insertNoSecret shows that
// the word used as a value is left alone. unterminated gets its closing quote added.
INSTANTIATE_TEST_SUITE_P(
    Cases, Redaction,
    testing::Values(
        RedactCase{"signin",
                   u"SELECT `name` FROM `user` WHERE `id` = 'kim' AND `password2` = SHA1('p''w\\\\d') AND `hidden` <> 1"_qs,
                   u"SELECT `name` FROM `user` WHERE `id` = 'kim' AND `password2` = SHA1('***') AND `hidden` <> 1"_qs},
        RedactCase{"member", u"SELECT Mcompany FROM member WHERE Mid = 'a' AND Mpassword2 = sha1(md5('x'))"_qs,
                   u"SELECT Mcompany FROM member WHERE Mid = 'a' AND Mpassword2 = sha1(md5('***'))"_qs},
        RedactCase{"assignment", u"UPDATE emailuser SET userid = 'a', userpw = 'secret' WHERE code = 1"_qs,
                   u"UPDATE emailuser SET userid = 'a', userpw = '***' WHERE code = 1"_qs},
        // A password inserted by position was written to the logs readable.
        RedactCase{"insertValues",
                   u"INSERT INTO emailuser (userid, userpw, username) VALUES ('a', 'p''w(,)', 'x(y'), ('b', 'q', 'z')"_qs,
                   u"INSERT INTO emailuser (userid, userpw, username) VALUES ('a', '***', 'x(y'), ('b', '***', 'z')"_qs},
        RedactCase{"insertFunctionValue", u"INSERT INTO t (n, passwd, m) VALUES (CONCAT('a', 'b'), 'pw', 'm')"_qs,
                   u"INSERT INTO t (n, passwd, m) VALUES (CONCAT('a', 'b'), '***', 'm')"_qs},
        RedactCase{"insertNoSecret", u"INSERT INTO emaillog (regdate, bigo) VALUES ('2026-12-13', 'userpw')"_qs,
                   u"INSERT INTO emaillog (regdate, bigo) VALUES ('2026-12-13', 'userpw')"_qs},
        RedactCase{"plain", u"SELECT * FROM t WHERE name = 'O''Neil' AND memo LIKE '%sha1%'"_qs,
                   u"SELECT * FROM t WHERE name = 'O''Neil' AND memo LIKE '%sha1%'"_qs},
        RedactCase{"unterminated", u"SELECT SHA1('abc"_qs, u"SELECT SHA1('***'"_qs}),
    [](const auto &info) { return std::string(info.param.name); });

class LogFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        // Saves the global log state so TearDown can put back the level, threshold and file names
        // for later tests.
        saved = SqlLog();
        SetLogFileNames(home.Path(), QDate(2024, 5, 15));
        SqlLog().slowTime = 3.0;
        SetLogClock([] { return QDateTime(QDate(2024, 5, 15), QTime(14, 30, 0)); });
    }
    void TearDown() override
    {
        SqlLog() = saved;
        // Clears the fixed clock set in SetUp.
        SetLogClock(nullptr);
    }
    void touch(const QString &relative)
    {
        QFile f(home.File(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The content does not matter; the tests only check whether the file exists.
        f.write("old");
    }
    bool exists(const QString &relative) const { return QFile::exists(home.File(relative)); }

    testenv::Home home;
    SqlLogState saved;
};

TEST_F(LogFiles, CleanUpRunsOncePerDayAndKeepsOtherDays)
{
    // First run: no folder yet, it is created and the day remembered.
    CleanUpLogs(home.Path(), QDate(2024, 5, 15));
    EXPECT_TRUE(QDir(home.File(u"log"_qs)).exists());
    // The stored day lets a repeat call on the same date leave today's files in place, as the next
    // step checks.
    EXPECT_EQ(GetSetting(g_sAppTitle, u"Config"_qs, u"SQLLogLast"_qs), u"2024-05-15"_qs);

    // Same day again: today's logs stay.
    touch(u"log/SQLLog_0515.dat"_qs);
    CleanUpLogs(home.Path(), QDate(2024, 5, 15));
    EXPECT_TRUE(exists(u"log/SQLLog_0515.dat"_qs));

    // A year later on the same month and day: last year's files go first.
    SetLogFileNames(home.Path(), QDate(2025, 5, 15));
    touch(u"log/SQLLog_0515_slow.dat"_qs);
    touch(u"log/SQLLog_0515_full_09.dat"_qs);
    touch(u"log/SQLLog_0515_full_23.dat"_qs);
    touch(u"log/SQLLog_0516.dat"_qs);
    // Every 05-15 variant is expected to be removed: statement, slow, and full per hour. Another
    // day's 0516 file is expected to stay.
    CleanUpLogs(home.Path(), QDate(2025, 5, 15));
    EXPECT_FALSE(exists(u"log/SQLLog_0515.dat"_qs));
    EXPECT_FALSE(exists(u"log/SQLLog_0515_slow.dat"_qs));
    EXPECT_FALSE(exists(u"log/SQLLog_0515_full_09.dat"_qs));
    EXPECT_FALSE(exists(u"log/SQLLog_0515_full_23.dat"_qs));
    EXPECT_TRUE(exists(u"log/SQLLog_0516.dat"_qs));
    EXPECT_EQ(GetSetting(g_sAppTitle, u"Config"_qs, u"SQLLogLast"_qs), u"2025-05-15"_qs);
}

TEST_F(LogFiles, SlowThresholdIsInclusive)
{
    QDir().mkpath(home.File(u"log"_qs));
    // Level -1 is expected to write no statement log, which the last check confirms, so the slow
    // file is the only output.
    SqlLog().level = -1;
    // 2.999 is under the 3.0 threshold and is expected to be left out, while 3.0 itself is kept.
    WriteSQLLog(u"UPDATE t SET a = 1"_qs, u"1"_qs, 2.999);
    WriteSQLLog(u"UPDATE t SET a = 2"_qs, u"1"_qs, 3.0);
    // The full-log writer feeds the same slow file as WriteSQLLog.
    WriteSQLFullLog(u"SELECT 3"_qs, u"1"_qs, 3.001, false);
    const QStringList slow = linesOf(home.File(u"log/SQLLog_0515_slow.dat"_qs));
    ASSERT_EQ(slow.size(), 2);
    // An elapsed time of 3.0 prints as "3" through the shortest formatting.
    EXPECT_EQ(decode(slow[0]), u"240515143000\t3\tUPDATE t SET a = 2;\t -> 1"_qs);
    EXPECT_EQ(decode(slow[1]), u"240515143000\t3.001\tSELECT 3;\t -> 1"_qs);
    EXPECT_FALSE(exists(u"log/SQLLog_0515.dat"_qs));
}

TEST_F(LogFiles, LevelsChooseTheFilesAndSecretsAreBlanked)
{
    QDir().mkpath(home.File(u"log"_qs));
    // At level 2 both the statement log and the hourly full log are written, as the counts below
    // expect.
    SqlLog().level = 2;
    const QString signin = u"SELECT name FROM `user` WHERE `id` = 'kim' AND `password2` = SHA1('hunter2')"_qs;
    WriteSQLLog(u"DELETE FROM t"_qs, u"4"_qs, 0.5);
    WriteSQLFullLog(signin, u"1"_qs, 4.0, false);

    const QStringList statements = linesOf(home.File(u"log/SQLLog_0515.dat"_qs));
    const QStringList full = linesOf(home.File(u"log/SQLLog_0515_full_14.dat"_qs));
    const QStringList slow = linesOf(home.File(u"log/SQLLog_0515_slow.dat"_qs));
    ASSERT_EQ(statements.size(), 1);
    // The full log is expected to hold both statements. The statement log should hold only the one
    // passed to WriteSQLLog. The slow log should hold only the 4.0-second sign-in.
    ASSERT_EQ(full.size(), 2);
    ASSERT_EQ(slow.size(), 1);
    EXPECT_EQ(decode(statements[0]), u"240515143000\t0.5\tDELETE FROM t;\t -> 4"_qs);
    // Blanking must hold in both files that carry the sign-in, not only in the slow one.
    for (const QString &line : full + slow)
        EXPECT_FALSE(decode(line).contains(u"hunter2"_qs)) << decode(line).toStdString();
    EXPECT_TRUE(decode(slow[0]).contains(u"SHA1('***')"_qs));
}

} // namespace
