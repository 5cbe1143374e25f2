/*
 * Implements Ini by whole-file passes: each call loads every line, finds the named section as a
 * range of line indexes, reads or edits inside that range, and for a change writes every line
 * back. Reading turns CRLF into LF, while writing ends every line with CRLF, so a rewritten file
 * is CRLF throughout. Nothing is kept between calls, so each one sees the file as it is on disk
 * now.
 */
#include "inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>

namespace {

QStringList readLines(const QString &file)
{
    QFile f(file);
    // A missing or unreadable file reads as no lines: Read gives the default and Write creates the
    // file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString all = QString::fromUtf8(f.readAll());
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = all.split(QLatin1Char('\n'));
    // A final newline leaves an empty last element ("a\nb\n" splits to a, b, ""); dropping it
    // keeps each rewrite from adding a blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool writeLines(const QString &file, const QStringList &lines)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QString &l : lines) {
        f.write(l.toUtf8());
        f.write("\r\n");
    }
    return f.commit();
}

bool isSection(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool splitKey(const QString &line, QString *key, QString *value)
{
    const int eq = line.indexOf(QLatin1Char('='));
    // eq <= 0 rejects lines without '=' and lines with nothing before it ("=x"); a line starting
    // with ';' is a comment even when it holds '='.
    if (eq <= 0 || line.trimmed().startsWith(QLatin1Char(';')))
        return false;
    *key = line.left(eq).trimmed();
    *value = line.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index range [begin, end) of the section's body; begin = -1 when absent.
std::pair<int, int> findSection(const QStringList &lines, const QString &section)
{
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        // Only the first section with this name counts; a later one of the same name is never read
        // or changed.
        if (isSection(lines[i], &name) && sameName(name, section)) {
            int end = i + 1;
            QString other;
            while (end < lines.size() && !isSection(lines[end], &other))
                ++end;
            // With "[a]" at 0, "k=1" at 1 and "[b]" at 2, the body of a is {1, 2}.
            return {i + 1, end};
        }
    }
    return {-1, -1};
}

} // namespace

namespace Ini {

QString Read(const QString &file, const QString &section, const QString &key, const QString &defaultValue)
{
    const QStringList lines = readLines(file);
    const auto [begin, end] = findSection(lines, section);
    for (int i = begin; begin >= 0 && i < end; ++i) {
        QString k, v;
        if (splitKey(lines[i], &k, &v) && sameName(k, key))
            return v;
    }
    return defaultValue;
}

bool Write(const QString &file, const QString &section, const QString &key, const QString &value)
{
    QStringList lines = readLines(file);
    const QString entry = key + QLatin1Char('=') + value;
    auto [begin, end] = findSection(lines, section);
    if (begin < 0) {
        // A blank line is put between the new section and a non-empty last line.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        return writeLines(file, lines);
    }
    for (int i = begin; i < end; ++i) {
        QString k, v;
        if (splitKey(lines[i], &k, &v) && sameName(k, key)) {
            lines[i] = entry;
            return writeLines(file, lines);
        }
    }
    // After the section's last non-empty line.
    int at = end;
    // Stepping back over blank lines keeps the gap before the next header: with "[s]", "a=1", "",
    // "[t]" the body is {1, 3}, at becomes 2 and the new key goes right after "a=1".
    while (at > begin && lines[at - 1].trimmed().isEmpty())
        --at;
    lines.insert(at, entry);
    return writeLines(file, lines);
}

bool DeleteKey(const QString &file, const QString &section, const QString &key)
{
    QStringList lines = readLines(file);
    const auto [begin, end] = findSection(lines, section);
    for (int i = begin; begin >= 0 && i < end; ++i) {
        QString k, v;
        if (splitKey(lines[i], &k, &v) && sameName(k, key)) {
            // Only the first matching key is removed; a duplicate further down stays.
            lines.removeAt(i);
            return writeLines(file, lines);
        }
    }
    // Nothing to delete counts as success, and the file is not rewritten.
    return true;
}

bool DeleteSection(const QString &file, const QString &section)
{
    QStringList lines = readLines(file);
    const auto [begin, end] = findSection(lines, section);
    if (begin < 0)
        return true;
    // begin - 1 is the header line, so the header goes with its body, including blank lines up to
    // the next header.
    lines.erase(lines.begin() + (begin - 1), lines.begin() + end);
    return writeLines(file, lines);
}

QStringList Keys(const QString &file, const QString &section)
{
    QStringList keys;
    const QStringList lines = readLines(file);
    const auto [begin, end] = findSection(lines, section);
    for (int i = begin; begin >= 0 && i < end; ++i) {
        QString k, v;
        // Keys come in file order, in their stored letter case, duplicates included.
        if (splitKey(lines[i], &k, &v))
            keys << k;
    }
    return keys;
}

} // namespace Ini
