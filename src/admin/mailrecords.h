#pragma once

#include <QString>
#include <optional>

// Mail-service accounts (table emailuser) and their credit ledger (table
// emaillog): the records, the rules for typed values and the statements, as
// plain functions. Every text that reaches a statement goes through
// EscapeSQL; numbers are checked before they are written bare.

// One account as the list and the account window show it. The stored
// password never leaves the database: only whether one is set.
struct MailUser
{
    long code = 0;
    QString userid;
    QString username; // company name (상호)
    QString hpno;     // telephone, stored with hyphens
    QString bigo;     // memo
    QString regdate;  // "YYYY-MM-DD"
    long restcnt = 0; // remaining credits
    bool hasPassword = false;
};

// The grid columns of the account list.
enum MailUserColumn {
    ColUserName = 1,
    ColHpNo,
    ColUserId,
    ColPassword, // shows that a password is set, never the password
    ColRestCnt,
    ColRegDate,
    ColBigo,
    ColCode,
    MailUserColumnCount = ColCode
};

// The grid columns of the ledger.
enum MailLogColumn {
    LogColDate = 1,
    LogColTime,
    LogColKind,
    LogColCount,
    LogColPrice,
    LogColUserName,
    LogColBigo,
    LogColIdx,
    MailLogColumnCount = LogColIdx
};

// What the list's password column shows for an account with a password.
inline constexpr char16_t kPasswordSetText[] = u"설정됨";

// Text for LIKE '%...%' between single quotes: the backslash, LIKE's escape
// character, is doubled first so that it matches itself; then EscapeSQL.
QString LikeText(const QString &text);

// The account search: by part of the id, the company name or the telephone
// (stored hyphens ignored); every account when the search text is empty.
// Columns code, userid, pwset (1 when a password is set), username, cnt,
// regdate, bigo, hpno.
QString SearchUsersSql(const QString &searchText);

// One account by code, with the same columns (for the edit window).
QString SelectUserSql(long code);

// A new account with 0 credits registered today by regUser.
QString InsertUserSql(const MailUser &user, const QString &password, const QString &today, const QString &regUser);

// An edited account. An empty password keeps the stored one.
QString UpdateUserSql(const MailUser &user, const QString &password);

// "code <> <code>": the duplicate check's condition that leaves the account
// itself out.
QString OtherAccountCondition(long code);

// A whole number as typed (blanks around, an optional sign, digits with
// optional thousands separators): the value, or nothing for anything else
// ("abc", "1; DROP", "1.5", "") and for values outside the ledger's whole
// numbers (a 32-bit signed value).
std::optional<long> ParseWholeNumber(const QString &text);

// One top-up as the window collects it.
struct TopUp
{
    long code = 0;
    QString userid;
    QString username;
    long price = 0;   // amount paid
    long credits = 0; // credits added (negative takes credits away)
    QString bigo;
};

// The ledger row of a top-up at date "YYYY-MM-DD" and time "HH:MM".
QString InsertTopUpLogSql(const TopUp &t, const QString &date, const QString &time);
// The account's credits raised by the top-up.
QString AddCreditsSql(const TopUp &t);
// The remaining credits of one account.
QString RestCountSql(long code);
// The company name of one account (the ledger's caption).
QString UserNameSql(long code);

// Kinds of the ledger filter: 0 all, 1 top-ups, 2 uses.
enum LedgerKind { LedgerAll = 0, LedgerTopUps = 1, LedgerUses = 2 };

// The ledger of one account between two dates ("YYYY-MM-DD"), oldest first.
QString LedgerSql(long code, const QString &from, const QString &to, int kind);

// "충전" for a top-up (gubun not 0), "사용" for a use.
QString KindText(const QString &gubun);

// Whether the signed-in staff member may run the mail-credit administration:
// flagged mail_admin and not hidden. id is the id as signed in (already
// escaped).
QString MailAdminSql(const QString &userId);
