#pragma once

#include <QString>
#include <optional>

// The allow-list check and the staff sign-in statement.

// "SELECT user_id FROM user_mac WHERE mac_addr = '<address>' AND block = 0"
QString AllowListSql(const QString &macAddress);

// The staff id registered (and not blocked) for this computer's adapter
// address, or "" when the computer is not allowed or the check failed. Uses a
// short-lived connection of its own to g_sInhouseDBHost with the in-house
// account of site.ini.
QString GetAllowMyPC();

// The sign-in statement. Id and password are escaped; the server takes the
// SHA1 of the password exactly as typed. Outside the development environment
// only sales staff qualify.
QString SignInSql(const QString &id, const QString &password, bool devEnv);

struct StaffMember
{
    QString name;
    short region = 0; // 0 when the stored region is not a whole number
};

// Runs the sign-in statement on the main connection: the staff member, or
// nothing for a wrong id or password, a hidden member, non-sales staff or a
// failed statement.
std::optional<StaffMember> CheckSignIn(const QString &id, const QString &password, bool devEnv);
