/*
 * Builds the SQL text for mail-service accounts and their credit ledger as plain strings. Text
 * values are wrapped by quoted, which runs EscapeSQL and adds single quotes; numbers arrive as
 * long and are written with QString::number. SearchUsersSql and SelectUserSql share kUserColumns,
 * so both give the same column names. ParseWholeNumber is the check that typed numbers pass before
 * they reach these builders.
 */
#include "mailrecords.h"

#include "db/dbservice.h"

#include <limits>

namespace {

// Escaped text in single quotes. Every text value in the statements below goes through it, except
// the search text, which LikeText prepares for a LIKE pattern.
QString quoted(const QString &text)
{
    return QLatin1Char('\'') + EscapeSQL(text) + QLatin1Char('\'');
}

// The aliases pwset and cnt are the names userFrom in the store reads. pwset is a comparison, so
// the password itself is never selected.
const QString kUserColumns = QStringLiteral("SELECT u.code, u.userid, (u.userpw <> '') AS pwset, u.username,"
                                            " u.restcnt AS cnt, u.regdate, u.bigo, u.hpno FROM emailuser AS u");

} // namespace

QString LikeText(const QString &text)
{
    QString pattern = text;
    // Doubled here, before EscapeSQL, so that LIKE reads it as a literal backslash rather than as
    // its escape character.
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return EscapeSQL(pattern);
}

QString SearchUsersSql(const QString &searchText)
{
    // WHERE 1=1 lets the optional condition be appended with AND, whether or not there is a search
    // text.
    QString sql = kUserColumns + QStringLiteral(" WHERE 1=1");
    if (!searchText.isEmpty()) {
        const QString t = LikeText(searchText);
        // The telephone is compared with its hyphens removed, so typing 01012345678 finds a number
        // stored as 010-1234-5678.
        sql += QStringLiteral(" AND (u.userid LIKE '%") + t + QStringLiteral("%'") + QStringLiteral(" OR u.username LIKE '%")
            + t + QStringLiteral("%'") + QStringLiteral(" OR REPLACE(u.hpno, '-', '') LIKE '%") + t + QStringLiteral("%'")
            + QStringLiteral(")");
    }
    return sql + QStringLiteral(" ORDER BY u.username");
}

QString SelectUserSql(long code)
{
    return kUserColumns + QStringLiteral(" WHERE u.code = ") + QString::number(code);
}

QString InsertUserSql(const MailUser &user, const QString &password, const QString &today, const QString &regUser)
{
    const QString sep = QStringLiteral(", ");
    // restcnt is written as a literal 0; SaveMailUser sets the in-memory user to match after the
    // insert.
    return QStringLiteral("INSERT INTO emailuser (userid, userpw, username, restcnt, regdate, bigo, hpno, reguser")
        + QStringLiteral(") VALUES (") + quoted(user.userid) + sep + quoted(password) + sep + quoted(user.username) + sep
        + QStringLiteral("0") + sep + quoted(today) + sep + quoted(user.bigo) + sep + quoted(user.hpno) + sep
        + quoted(regUser) + QStringLiteral(")");
}

QString UpdateUserSql(const MailUser &user, const QString &password)
{
    QString sql = QStringLiteral("UPDATE emailuser SET ") + QStringLiteral(" userid = ") + quoted(user.userid);
    if (!password.isEmpty())
        sql += QStringLiteral(", userpw = ") + quoted(password);
    return sql + QStringLiteral(", username = ") + quoted(user.username) + QStringLiteral(", bigo = ")
        + quoted(user.bigo) + QStringLiteral(", hpno = ") + quoted(user.hpno) + QStringLiteral(" WHERE code = ")
        + QString::number(user.code);
}

QString OtherAccountCondition(long code)
{
    return QStringLiteral("code <> ") + QString::number(code);
}

std::optional<long> ParseWholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // At most one leading sign is taken; a second sign fails the digit check below.
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    // Digits in groups: "1200" or "1,200"; a separator needs three digits
    // after it and one before.
    qint64 value = 0;
    int digits = 0;
    // Stays -1 until the first comma, then counts the digits since the last comma.
    int sinceSeparator = -1;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char(',')) {
            // Refuses a comma with no digit before it, or one that follows a group of other than
            // three digits: "1,,200" and "12,34,567" both fail here.
            if (digits == 0 || (sinceSeparator >= 0 && sinceSeparator != 3))
                return std::nullopt;
            sinceSeparator = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        // The running value may reach 2147483648 so that "-2147483648" still parses. Anything
        // larger stops at once, long before qint64 could overflow.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
        ++digits;
        if (sinceSeparator >= 0)
            ++sinceSeparator;
    }
    // The last group needs three digits as well: "1,20" fails, and "1,200" gives 1200.
    if (digits == 0 || (sinceSeparator >= 0 && sinceSeparator != 3))
        return std::nullopt;
    if (negative)
        value = -value;
    // Refuses a positive 2147483648, which the bound in the loop still let through.
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return long(value);
}

QString InsertTopUpLogSql(const TopUp &t, const QString &date, const QString &time)
{
    const QString sep = QStringLiteral(", ");
    // gubun 1 marks the row as a top-up. LedgerSql filters on 1 and 0, and KindText reads any
    // non-zero value as a top-up.
    return QStringLiteral("INSERT INTO emaillog (regdate, regtime, gubun, inprice, appcnt, ucode, recuserid,"
                          " recusername, bigo")
        + QStringLiteral(") VALUES (") + quoted(date) + sep + quoted(time) + sep + QStringLiteral("1") + sep
        + QString::number(t.price) + sep + QString::number(t.credits) + sep + QString::number(t.code) + sep
        + quoted(t.userid) + sep + quoted(t.username) + sep + quoted(t.bigo) + QStringLiteral(")");
}

QString AddCreditsSql(const TopUp &t)
{
    return QStringLiteral("UPDATE emailuser SET restcnt = restcnt + ") + QString::number(t.credits)
        + QStringLiteral(" WHERE code = ") + QString::number(t.code);
}

QString RestCountSql(long code)
{
    return QStringLiteral("select restcnt from emailuser where code = ") + QString::number(code);
}

QString UserNameSql(long code)
{
    return QStringLiteral("select username from emailuser where code = ") + QString::number(code);
}

QString LedgerSql(long code, const QString &from, const QString &to, int kind)
{
    QString sql = QStringLiteral("SELECT regdate, regtime, gubun, inprice, appcnt, ucode, recuserid, recusername, bigo,"
                                 " idx ")
        + QStringLiteral(" FROM emaillog WHERE 1=1") + QStringLiteral(" AND regdate between ") + quoted(from)
        + QStringLiteral(" and ") + quoted(to) + QStringLiteral(" AND ucode = ") + QString::number(code);
    // Any kind other than LedgerTopUps or LedgerUses adds no gubun condition, so it lists every
    // row in the date range.
    if (kind == LedgerTopUps)
        sql += QStringLiteral(" AND gubun = 1 ");
    else if (kind == LedgerUses)
        sql += QStringLiteral(" AND gubun = 0 ");
    return sql + QStringLiteral(" ORDER BY regdate, regtime ");
}

QString KindText(const QString &gubun)
{
    // A gubun that is not a number reads as 0 through toLongLong, so it shows as a use.
    return gubun.trimmed().toLongLong() != 0 ? QStringLiteral("충전") : QStringLiteral("사용");
}

QString MailAdminSql(const QString &userId)
{
    // The table and column names are back-quoted as MySQL identifiers.
    return QStringLiteral("SELECT COUNT(*) FROM `user` WHERE `id` = ") + quoted(userId)
        + QStringLiteral(" AND mail_admin = 1 AND `hidden` <> 1");
}
