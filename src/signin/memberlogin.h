#pragma once

#include <QString>

// The mail-service member check against the maker's web member table, over
// a short-lived read-only connection (the [WebDB] account of site.ini).

// "SELECT Mcompany, Mname FROM member WHERE Mid = '<id>' AND Mpassword2 =
// sha1(md5('<password>'))", both values escaped.
QString MemberSignInSql(const QString &id, const QString &password);

// The display name for a member row: the company when not empty, otherwise
// the name, otherwise "Unknown".
QString MemberDisplayName(const QString &company, const QString &name);

// The member's display name, "" when the id and password match no member.
// When the check itself failed (no connection, a failed statement) the
// reason has already been shown in one box and failed is set, so that the
// caller adds no second message.
QString priv_CheckMemberID(const QString &id, const QString &password, bool *failed = nullptr);
