#pragma once

#include <QString>

// Process-wide values set during start-up and read anywhere afterwards.
extern QString g_sAppTitle;      // "OrvinEstimate": message title, settings application name
extern QString g_sCompanyName;   // left page header of grid print-outs
extern QString g_sUpdateHost;    // automatic-update download server
extern QString g_sInhouseDBHost; // in-house database server
extern bool g_bInDevEnv;         // running inside the development environment
extern bool g_bNewLook;          // look flag; true once start-up reaches sign-in
extern short g_nOSType;          // operating-system type code

// The signed-in staff member.
extern QString g_sUserID;
extern QString g_sUserName;
extern short g_nUserRegion;

inline const char *kAppTitle = "OrvinEstimate";
