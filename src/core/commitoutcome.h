#pragma once

class DbTransaction;

// After a COMMIT whose answer never came: whether the server may be asked
// what became of it. Not after the user's 취소 (the user chose not to wait;
// the outcome stays unknown). After a time-out the connection is let go
// first, so that the question runs in a fresh session once the old one has
// ended, instead of in a session that still seems to hold the transaction.
bool CommitLookupAllowed(const DbTransaction &tx);
