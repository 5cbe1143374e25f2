#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

// The SQL logs beside the program: a daily statement log, an hourly full log
// and a daily slow-statement log, in the folder "log" of the program folder.
// Lines are hex-encoded (EncodeLogLine); secrets are blanked before encoding.

// Four hexadecimal digits per character of the CP949 text, the two halves of
// each group swapped: "a" gives "0061", TAB "0900", a double-byte character
// its second byte's digits followed by its lead byte's.
QString EncodeLogLine(const QString &text);

// The line before encoding: yymmddHHMMSS TAB elapsed TAB sql ";" TAB " -> " result.
QString BuildLogLine(const QDateTime &when, double elapsedSeconds, const QString &sql, const QString &result);

// Elapsed seconds in their shortest decimal form ("0.016", "0", "3.5").
QString FormatElapsed(double seconds);

struct SqlLogState
{
    int level = -1;           // g_nSQLLogLevel
    QString logFile;          // g_sSQLLogFile
    QString fullLogPrefix;    // g_sSQLFullLogPrefix
    QString slowLogFile;      // g_sSQLSlowLogFile
    double slowTime = 3.0;    // g_dSQLSlowTime, seconds
};
SqlLogState &SqlLog();

// Sets the three file names for the given day.
void SetLogFileNames(const QString &programFolder, const QDate &day);

// The once-a-day clean-up of DBInit, with today given.
void CleanUpLogs(const QString &programFolder, const QDate &today);

void WriteSQLLog(const QString &sql, const QString &result, double elapsed);
void WriteSQLFullLog(const QString &sqlOrLine, const QString &result, double elapsed, bool encoded);
void WriteSQLSlowLog(const QString &sqlOrLine, const QString &result, double elapsed, bool encoded);

// The clock the log lines are stamped with; tests replace it.
void SetLogClock(std::function<QDateTime()> clock);
