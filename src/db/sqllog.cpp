/*
 * Writes executed statements to up to three log files whose names SetLogFileNames derives from one
 * shared SqlLogState. WriteSQLLog, WriteSQLFullLog and WriteSQLSlowLog form a cascade: each level
 * writes what the log level allows and passes the line on to the next. A statement is redacted,
 * stamped and hex-encoded only once, and the encoded line is what travels down the cascade.
 * CleanUpLogs clears the files left under today's names by the same day of an earlier year.
 */
#include "sqllog.h"

#include "app/globals.h"
#include "app/settings.h"
#include "db/sqlredact.h"
#include "text/cp949.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

std::function<QDateTime()> &logClock()
{
    // The clock is a function-local static, so SetLogClock can replace it for tests before any
    // line is written.
    static std::function<QDateTime()> c = [] { return QDateTime::currentDateTime(); };
    return c;
}

void appendLine(const QString &file, const QString &line)
{
    QFile f(file);
    if (!f.open(QIODevice::Append)) // no log folder, no log line
        return;
    // An encoded line holds only hex digits, so toLatin1 loses nothing; the file is opened again
    // for each line.
    f.write(line.toLatin1());
    f.write("\r\n");
}

QString encodedLine(const QString &sql, const QString &result, double elapsed)
{
    // Secrets are blanked before building and encoding, so no log file ever receives the raw
    // literal.
    return EncodeLogLine(BuildLogLine(logClock()(), elapsed, RedactSecrets(sql), result));
}

} // namespace

SqlLogState &SqlLog()
{
    static SqlLogState state;
    return state;
}

void SetLogClock(std::function<QDateTime()> c)
{
    // An empty function restores the real clock rather than leaving one that cannot be called.
    logClock() = c ? std::move(c) : [] { return QDateTime::currentDateTime(); };
}

QString EncodeLogLine(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = ToCP949(text);
    QString out;
    // A double-byte character yields four digits for two bytes and every other byte yields four,
    // so four per byte is an upper bound.
    out.reserve(bytes.size() * 4);
    // Each character's code in upper-case hex without leading zeros, padded
    // to four digits (two digits + "00", "000" + one digit, or the four of a
    // double-byte code, lead byte first), then the halves of every group
    // swapped.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // A byte of 0x81 or more starts a double-byte code only if a byte follows it; a lone lead
        // byte at the end falls through to the two-digit branch. For the bytes B0 A1 the output is
        // "A1B0".
        if (b >= 0x81 && i + 1 < bytes.size()) {
            const auto t = static_cast<unsigned char>(bytes[i + 1]);
            out += QLatin1Char(hex[t >> 4]);
            out += QLatin1Char(hex[t & 15]);
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 15]);
            ++i;
        } else if (b < 16) {
            // One hex digit: "000d" swapped gives "0d00".
            out += QLatin1Char('0');
            out += QLatin1Char(hex[b]);
            out += QLatin1String("00");
        } else {
            // Two digits: "hh00" swapped gives "00hh".
            out += QLatin1String("00");
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 15]);
        }
    }
    return out;
}

QString FormatElapsed(double seconds)
{
    // Fifteen significant digits with 'g' drop trailing zeros: 0.016 gives "0.016" and 3.0 gives
    // "3".
    return QString::number(seconds, 'g', 15);
}

QString BuildLogLine(const QDateTime &when, double elapsedSeconds, const QString &sql, const QString &result)
{
    // A statement taking 0.5 s at 14:03:09 on 5 March 2024 gives "240305140309\t0.5\tSELECT 1;\t
    // -> OK" for the result text "OK".
    return when.toString(QStringLiteral("yyMMddHHmmss")) + QLatin1Char('\t') + FormatElapsed(elapsedSeconds)
        + QLatin1Char('\t') + sql + QStringLiteral(";\t -> ") + result;
}

void SetLogFileNames(const QString &programFolder, const QDate &day)
{
    // With programFolder "/p" and 5 March, the files are /p/log/SQLLog_0305.dat,
    // /p/log/SQLLog_0305_full_HH.dat and /p/log/SQLLog_0305_slow.dat.
    const QString base = programFolder + QStringLiteral("/log/SQLLog_") + day.toString(QStringLiteral("MMdd"));
    SqlLog().logFile = base + QStringLiteral(".dat");
    SqlLog().fullLogPrefix = base + QStringLiteral("_full_");
    SqlLog().slowLogFile = base + QStringLiteral("_slow.dat");
}

void CleanUpLogs(const QString &programFolder, const QDate &today)
{
    const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));
    const QString folder = programFolder + QStringLiteral("/log");
    QDir dir(folder);
    // A newly created folder has nothing to clear, so only today's date is recorded.
    if (!dir.exists()) {
        QDir().mkpath(folder);
        SaveSetting(g_sAppTitle, QStringLiteral("Config"), QStringLiteral("SQLLogLast"), todayText);
        return;
    }
    // The recorded date limits the clean-up to the first start of each day; later starts append to
    // the logs that day has already written.
    if (GetSetting(g_sAppTitle, QStringLiteral("Config"), QStringLiteral("SQLLogLast")) == todayText)
        return;
    // Log names carry month and day only: what stands under today's names was
    // left by the same day of an earlier year.
    QFile::remove(SqlLog().logFile);
    // The names removed are the ones in SqlLog(), so SetLogFileNames must already have been called
    // for today.
    QFile::remove(SqlLog().slowLogFile);
    // Matching the prefix's file name plus "*.dat" removes all 24 hourly full logs of the day.
    const QString prefix = QFileInfo(SqlLog().fullLogPrefix).fileName();
    for (const QString &name : dir.entryList({prefix + QStringLiteral("*.dat")}, QDir::Files))
        dir.remove(name);
    SaveSetting(g_sAppTitle, QStringLiteral("Config"), QStringLiteral("SQLLogLast"), todayText);
}

void WriteSQLLog(const QString &sql, const QString &result, double elapsed)
{
    // At level 1 or more the daily log gets the line and the encoded form is passed on; at the
    // default level of -1 only the slow log can receive it.
    if (SqlLog().level >= 1) {
        const QString line = encodedLine(sql, result, elapsed);
        appendLine(SqlLog().logFile, line);
        WriteSQLFullLog(line, result, elapsed, true);
    } else {
        WriteSQLSlowLog(sql, result, elapsed, false);
    }
}

void WriteSQLFullLog(const QString &sqlOrLine, const QString &result, double elapsed, bool encoded)
{
    if (SqlLog().level >= 2) {
        const QString line = encoded ? sqlOrLine : encodedLine(sqlOrLine, result, elapsed);
        // The hourly file is picked by the log clock's hour, so a statement at 14:xx goes to the
        // file ending in "_full_14.dat".
        appendLine(SqlLog().fullLogPrefix + logClock()().toString(QStringLiteral("HH")) + QStringLiteral(".dat"), line);
        WriteSQLSlowLog(line, result, elapsed, true);
    } else {
        WriteSQLSlowLog(sqlOrLine, result, elapsed, encoded);
    }
}

void WriteSQLSlowLog(const QString &sqlOrLine, const QString &result, double elapsed, bool encoded)
{
    // With the default slowTime of 3.0, a statement of exactly 3.0 s is logged and one of 2.99 s
    // is not.
    if (elapsed < SqlLog().slowTime)
        return;
    appendLine(SqlLog().slowLogFile, encoded ? sqlOrLine : encodedLine(sqlOrLine, result, elapsed));
}
