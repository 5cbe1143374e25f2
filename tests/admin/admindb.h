#pragma once

// Fixture pieces of the administration tests: the test server reached with
// the administrators' account as the program reaches it, a root connection
// for setting up and checking rows, and a few accounts of the tests' own
// (ids beginning "t_", so the demo rows stay untouched).

#include "common/testenv.h"

#include "admin/mailrecords.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "app/siteconfig.h"
#include "db/dbservice.h"
#include "grid/modwinapi.h"

#include <QFile>

namespace admintest {

inline QString Value(cMySQL &root, const QString &sql)
{
    std::optional<RecordSet> rs = root.query(sql, false);
    return rs && !rs->Eof() ? rs->Fields(0).Value : QString();
}

inline void Exec(cMySQL &root, const QString &sql)
{
    root.query(sql, true);
    ASSERT_EQ(root.err_no(), 0) << sql.toStdString() << ": " << root.err_description().toStdString();
}

struct Account
{
    const char *userid;
    const char *password;
    const char *username;
    const char *hpno;
    long restcnt;
};

// Three accounts of the tests: company names sort them in this order.
inline const Account kAccounts[] = {
    {"t_alpha", "pw-alpha", "가나테스트상사", "070-4321-1111", 10},
    {"t_beta", "pw-beta", "다라테스트(주)", "070-4321-2222", 0},
    {"t_back\\slash", "pw-back", "마바테스트", "070-4321-3333", 3},
};

class AdminDb : public testing::Test
{
protected:
    void SetUp() override
    {
        Ini::Write(home.SitePath(), QStringLiteral("AdminDB"), QStringLiteral("Port"),
                   QString::number(testenv::DbPort()));
        root = testenv::AdminConnection(QStringLiteral("vorn_inhouse"));
        ASSERT_TRUE(root) << "test server not reachable";
        Exec(*root, QStringLiteral("DROP TRIGGER IF EXISTS t_refuse_credit"));
        Exec(*root, QStringLiteral("DELETE FROM emaillog WHERE recuserid LIKE 't\\_%' OR ucode NOT IN"
                                   " (SELECT code FROM emailuser)"));
        Exec(*root, QStringLiteral("DELETE FROM emailuser WHERE userid LIKE 't\\_%'"));
        for (const Account &a : kAccounts) {
            Exec(*root, QStringLiteral("INSERT INTO emailuser (userid, userpw, username, restcnt, regdate, bigo, hpno,"
                                       " reguser) VALUES ('%1', '%2', '%3', %4, '2026-01-05', '', '%5', 'parkmk')")
                            .arg(EscapeSQL(QString::fromUtf8(a.userid)), QString::fromUtf8(a.password),
                                 QString::fromUtf8(a.username), QString::number(a.restcnt),
                                 QString::fromUtf8(a.hpno)));
        }
        const DbAccount account = SiteDbAccount(QStringLiteral("AdminDB"));
        g_sInhouseDBHost = account.host;
        g_sUserID = QStringLiteral("parkmk");
        g_sUserName = QStringLiteral("박민경");
        ASSERT_TRUE(DBInit(account.host, account.user, account.password, account.database, logLevel, account.port));
        ASSERT_TRUE(messages.seen.empty());

        SetFloatMsgLauncher([this](const QString &, const QString &parameters) {
            notices << parameters.trimmed();
            return true;
        });
        ResetFloatMsgLookup();
        // The notice program only has to exist; the launcher above stands in.
        QFile floatMsg(home.File(QStringLiteral("FloatMsg")));
        ASSERT_TRUE(floatMsg.open(QIODevice::WriteOnly));
    }
    void TearDown() override
    {
        DBClose();
        SetFloatMsgLauncher(nullptr);
        ResetFloatMsgLookup();
        if (root)
            root->query(QStringLiteral("DROP TRIGGER IF EXISTS t_refuse_credit"), true);
    }

    long CodeOf(const QString &userid)
    {
        return Value(*root, QStringLiteral("SELECT code FROM emailuser WHERE userid = '%1'").arg(EscapeSQL(userid)))
            .toLong();
    }
    long RestOf(long code)
    {
        return Value(*root, QStringLiteral("SELECT restcnt FROM emailuser WHERE code = %1").arg(code)).toLong();
    }
    long LedgerRows(long code)
    {
        return Value(*root, QStringLiteral("SELECT COUNT(*) FROM emaillog WHERE ucode = %1").arg(code)).toLong();
    }
    QString Today() { return Value(*root, QStringLiteral("SELECT CURDATE()")); }

    // SQL log level for DBInit: 2 keeps every statement.
    int logLevel = -1;
    testenv::Home home;
    testenv::Messages messages;
    std::unique_ptr<cMySQL> root;
    QStringList notices;
};

} // namespace admintest
