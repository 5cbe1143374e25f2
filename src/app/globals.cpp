/*
 * Defines the process-wide values with their defaults. The title starts as kAppTitle; most others
 * stay empty, false or 0 until start-up sets them.
 */
#include "globals.h"

QString g_sAppTitle = QString::fromLatin1(kAppTitle);
QString g_sCompanyName = QStringLiteral("OrvinSoft");
QString g_sUpdateHost;
QString g_sInhouseDBHost;
bool g_bInDevEnv = false;
bool g_bNewLook = false;
short g_nOSType = 0;

QString g_sUserID;
QString g_sUserName;
short g_nUserRegion = 0;
