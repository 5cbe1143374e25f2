// The shared sales account of the test server holds the grants of
// server/accounts.sql, which every other test runs the program under. Here:
// what an account holder could do with the account outside the program.

#include "app/siteconfig.h"
#include "common/testenv.h"

namespace {

struct Forbidden
{
    const char *name;
    const char *sql;
    long error; // 1142: no right on the table, 1143: on the column, 1044: on the database
};

void PrintTo(const Forbidden &f, std::ostream *os)
{
    *os << f.name;
}

class SharedAccount : public testing::TestWithParam<Forbidden>
{
protected:
    testenv::Home home;
    testenv::Messages messages;
};

// Faults caught: the shared account could make anyone an administrator, set
// any staff password, bring back a departed employee, put any computer on
// the allow-list, read the mail-service passwords and credits, and rewrite
// who wrote an estimate.
TEST_P(SharedAccount, RefusesWhatTheProgramNeverDoes)
{
    const Forbidden &f = GetParam();
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    cMySQL c;
    ASSERT_TRUE(c.real_connect(a.host, a.user, a.password, a.database, a.port, QString(), 0, true));
    EXPECT_FALSE(c.query(QString::fromUtf8(f.sql), true)) << f.sql;
    EXPECT_EQ(c.err_no(), f.error) << c.err_description().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Grants, SharedAccount,
    testing::Values(
        Forbidden{"AdministratorFlag", "UPDATE `user` SET mail_admin = 1 WHERE id = 'kimss'", 1142},
        Forbidden{"AnothersPassword", "UPDATE `user` SET password2 = SHA1('mine') WHERE id = 'parkmk'", 1142},
        Forbidden{"UnHide", "UPDATE `user` SET hidden = 0 WHERE hidden = 1", 1142},
        Forbidden{"NewStaff", "INSERT INTO `user` (id, name, sale_user) VALUES ('intruder', 'x', 1)", 1142},
        Forbidden{"RemoveStaff", "DELETE FROM `user` WHERE id = 'kimss'", 1142},
        Forbidden{"EveryStaffColumn", "SELECT * FROM `user`", 1142},
        Forbidden{"AdministratorsList", "SELECT id FROM `user` WHERE mail_admin = 1", 1143},
        Forbidden{"RegisterComputer", "INSERT INTO user_mac (user_id, mac_addr, block) VALUES ('parkmk', 'AABBCCDDEEFF', 0)",
                  1142},
        Forbidden{"UnblockComputer", "UPDATE user_mac SET block = 0", 1142},
        Forbidden{"ReassignComputer", "UPDATE user_mac SET user_id = 'parkmk'", 1142},
        Forbidden{"ForgetComputers", "DELETE FROM user_mac", 1142},
        Forbidden{"ComputerNotes", "SELECT memo FROM user_mac", 1143},
        Forbidden{"ChangeOptions", "UPDATE options SET optvalue = ''", 1142},
        Forbidden{"AddOption", "INSERT INTO options (optname, optvalue) VALUES ('x', 'y')", 1142},
        Forbidden{"EstimateAuthor", "UPDATE estimate_master SET estim_insemp = 'kimss'", 1143},
        Forbidden{"EstimateSerial", "UPDATE estimate_master SET estim_serial = CONCAT('X', estim_code)", 1143},
        Forbidden{"EstimateCreated", "UPDATE estimate_master SET estim_insdate = NOW()", 1143},
        Forbidden{"LineAuthor", "UPDATE estimate_detail SET estid_insemp = 'kimss'", 1143},
        Forbidden{"MoveLine", "UPDATE estimate_detail SET estim_code = 1", 1143},
        Forbidden{"MailPasswords", "SELECT userpw FROM emailuser", 1142},
        Forbidden{"MailCredits", "UPDATE emailuser SET restcnt = restcnt + 1000", 1142},
        Forbidden{"MailLedger", "INSERT INTO emaillog (ucode, gubun, inprice) VALUES (1, 1, 0)", 1142},
        Forbidden{"WebMembers", "SELECT Mid FROM webhost.member", 1142},
        Forbidden{"ServerAccounts", "SELECT User FROM mysql.user", 1142},
        Forbidden{"DropTable", "DROP TABLE estimate_detail", 1142},
        Forbidden{"EmptyTable", "TRUNCATE TABLE estimate_master", 1142},
        Forbidden{"CreateTable", "CREATE TABLE vorn_inhouse.intruder (i INT)", 1142},
        Forbidden{"AlterTable", "ALTER TABLE `user` ADD COLUMN intruder INT", 1142},
        Forbidden{"CreateDatabase", "CREATE DATABASE orvin_intruder", 1044},
        Forbidden{"DropDatabase", "DROP DATABASE vorn_inhouse", 1044},
        Forbidden{"GrantItself", "GRANT UPDATE ON vorn_inhouse.`user` TO 'vorn_inhouse'@'127.0.0.1'", 1142}),
    [](const testing::TestParamInfo<Forbidden> &info) { return std::string(info.param.name); });

} // namespace
