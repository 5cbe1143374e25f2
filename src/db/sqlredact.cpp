#include "sqlredact.h"

#include <QRegularExpression>
#include <vector>

namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('`');
}

bool isSecretFunction(const QString &word)
{
    static const char *const names[] = {"sha1", "sha2", "sha", "md5", "password", "old_password",
                                        "aes_encrypt", "encrypt"};
    for (const char *n : names)
        if (word.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isSecretColumn(QString word)
{
    word.remove(QLatin1Char('`'));
    const int dot = word.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        word = word.mid(dot + 1);
    word = word.toLower();
    return word.contains(QLatin1String("passw")) || word.contains(QLatin1String("pwd"))
        || word.endsWith(QLatin1String("pw")) || word.endsWith(QLatin1String("pw2"));
}

// The identifier (with dots) that ends just before position end, skipping
// blanks and the given operator characters.
QString wordBefore(const QString &sql, qsizetype end, const QString &skip)
{
    qsizetype i = end;
    while (i > 0 && (sql[i - 1].isSpace() || skip.contains(sql[i - 1])))
        --i;
    qsizetype start = i;
    while (start > 0 && (isIdentChar(sql[start - 1]) || sql[start - 1] == QLatin1Char('.')))
        --start;
    return sql.mid(start, i - start);
}

// True when the literal that starts at quote position q is an argument of a
// hashing function, possibly nested ("sha1(md5('x'))").
bool insideSecretFunction(const QString &sql, qsizetype q)
{
    qsizetype i = q;
    while (i > 0 && sql[i - 1].isSpace())
        --i;
    while (i > 0 && sql[i - 1] == QLatin1Char('(')) {
        const QString fn = wordBefore(sql, i - 1, QString());
        if (isSecretFunction(fn))
            return true;
        i -= 1 + fn.size();
        while (i > 0 && sql[i - 1].isSpace())
            --i;
    }
    return false;
}

bool comparedWithSecretColumn(const QString &sql, qsizetype q)
{
    qsizetype i = q;
    while (i > 0 && sql[i - 1].isSpace())
        --i;
    // Optional opening parentheses of a function around the literal are not
    // comparisons; only a direct "column = 'x'" or "column <> 'x'" counts.
    if (i == 0 || !(sql[i - 1] == QLatin1Char('=') || sql[i - 1] == QLatin1Char('>') || sql[i - 1] == QLatin1Char('<')))
        return false;
    return isSecretColumn(wordBefore(sql, i, QStringLiteral("=<>!")));
}

// "INSERT INTO t (a, b, c) VALUES (...), (...)": where the value lists
// begin (just after "VALUES") and which positions name a secret column. -1
// when the statement is no such insert or names no secret column.
qsizetype insertValuesStart(const QString &sql, std::vector<bool> &secretPositions)
{
    static const QRegularExpression head(
        QStringLiteral("^\\s*INSERT\\s+(?:IGNORE\\s+)?INTO\\s+[`\\w.]+\\s*\\(([^()']*)\\)\\s*VALUES\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(sql);
    if (!m.hasMatch())
        return -1;
    bool any = false;
    for (const QString &column : m.captured(1).split(QLatin1Char(','))) {
        secretPositions.push_back(isSecretColumn(column.trimmed()));
        any = any || secretPositions.back();
    }
    return any ? m.capturedEnd() : -1;
}

} // namespace

QString RedactSecrets(const QString &sql)
{
    if (!sql.contains(QLatin1Char('\'')))
        return sql;
    std::vector<bool> secretPositions;
    const qsizetype values = insertValuesStart(sql, secretPositions);
    int depth = 0;        // parentheses inside the value lists
    size_t position = 0;  // value position within the current list
    QString out;
    out.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c != QLatin1Char('\'')) {
            if (values >= 0 && i >= values) {
                if (c == QLatin1Char('(')) {
                    if (depth++ == 0)
                        position = 0;
                } else if (c == QLatin1Char(')')) {
                    depth = qMax(0, depth - 1);
                } else if (c == QLatin1Char(',') && depth == 1) {
                    ++position;
                }
            }
            out += c;
            ++i;
            continue;
        }
        // A literal: find its end, honouring '' and backslash escapes.
        qsizetype j = i + 1;
        while (j < sql.size()) {
            if (sql[j] == QLatin1Char('\\')) {
                j += 2;
                continue;
            }
            if (sql[j] == QLatin1Char('\'')) {
                if (j + 1 < sql.size() && sql[j + 1] == QLatin1Char('\'')) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        const qsizetype end = qMin(j, sql.size() - 1);
        const bool secretValue = values >= 0 && i >= values && depth == 1 && position < secretPositions.size()
            && secretPositions[position];
        if (secretValue || insideSecretFunction(sql, i) || comparedWithSecretColumn(sql, i))
            out += QLatin1String("'***'");
        else
            out += QStringView(sql).mid(i, end - i + 1);
        i = end + 1;
    }
    return out;
}
