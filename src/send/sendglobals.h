#pragma once

#include <QString>

// Process-wide values of mail sending.
extern QString g_sFilePath;       // the page image (JPEG) the mail window attaches first
extern QString g_sEmailUserID;    // the signed-in mail-service member
extern QString g_sEmailUserName;  // the member's display name
extern long g_nRestCnt;           // remaining points (the sign-in sets 999)
extern QString g_sSendMail;       // sender address used with the maker's server
extern bool g_bMailSent;          // set by a successful send; the statement print clears it

// The fax hand-over (set by the editor through the preview).
extern short g_iFaxStatus; // estim_sendfax as the editor loaded it
extern short g_iStatus;    // 0 estimate, 1 transaction statement
extern long g_iMasterCode; // estim_code
