#pragma once

#include "admin/mailrecords.h"
#include "app/result.h"

// Mail-service accounts and top-ups on the main connection. The functions
// show no message; they return a Result with the outcome, and the windows
// tell the user what it means.

enum class SaveUserResult {
    Saved,
    Duplicate, // another account has the id
    NotSaved,  // nothing changed, or the statement failed
};

// Saves a new account (mode 1) or an edited one (mode 2, user.code set). The
// id must not belong to another account. A new account gets its code, today's
// server date as registration date and 0 credits in user; an empty password
// keeps the stored one of an edited account.
KindResult<SaveUserResult> SaveMailUser(MailUser &user, const QString &password, int mode);

// Reads one account (no password); nothing when it does not exist.
std::optional<MailUser> LoadMailUser(long code);

enum class TopUpResult {
    Saved,
    LogFailed,    // the ledger row could not be written
    CreditFailed, // the account's credits could not be raised (or the commit failed)
};

// Writes the ledger row of a top-up and raises the account's credits, in one
// transaction: both are stored, or neither. The date and time are the
// server's.
KindResult<TopUpResult> SaveTopUp(const TopUp &topUp);

// The remaining credits of an account ("" when it cannot be read).
QString RestCount(long code);

// Whether the staff member may run the mail-credit administration.
bool IsMailAdmin(const QString &userId);
