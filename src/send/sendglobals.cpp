/*
 * Defines the send globals declared in the header, each starting empty, false or zero.
 */
#include "sendglobals.h"

QString g_sFilePath;
QString g_sEmailUserID;
QString g_sEmailUserName;
long g_nRestCnt = 0;
QString g_sSendMail;
bool g_bMailSent = false;
short g_iFaxStatus = 0;
short g_iStatus = 0;
long g_iMasterCode = 0;
