#pragma once

// The fax-service library: one call that hands a page to the fax command.
//
// MoashotSendFAX(account, password, reserved, number, document, memo, sender,
// reserved2): eight CP949 texts; 0 when the command took the fax.
//
// The command is the one named by Command in the [Fax] section of site.ini
// in the program folder (the folder named by ORVIN_ESTIMATE_HOME, otherwise
// the executable's), HylaFAX's "sendfax" when none is named. It runs without
// a shell as
//     <command> -n -d <number> <document>
// with FAXUSER set to the account; the password is written to its standard
// input, one line, and never appears on its command line. The call waits for
// the command's end.
//
// Results: 0 sent; the command's exit status when it failed; -1 a number
// that is empty, begins with "-" or holds anything but digits, "+", "-" and
// blanks; -2 the command could not be started; -3 no document at the path;
// -4 the command ended by a signal.

#include <cstdint>

#if defined(__GNUC__)
#define MOASHOT_EXPORT __attribute__((visibility("default")))
#else
#define MOASHOT_EXPORT
#endif

extern "C" MOASHOT_EXPORT int16_t MoashotSendFAX(const char *account, const char *password, const char *reserved,
                                                 const char *number, const char *document, const char *memo,
                                                 const char *sender, const char *reserved2);
