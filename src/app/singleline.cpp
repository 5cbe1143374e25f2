/*
 * Keeps line edits to one line. A validator refuses control characters and overlong text, and a
 * paste first loses its trailing line breaks, then goes in through that validator.
 */
#include "singleline.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

bool HasControlCharacters(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

QString PastedLine(const QString &clipboard)
{
    qsizetype n = clipboard.size();
    // Only CR and LF at the end go, so "a\r\nb\r\n" becomes "a\r\nb", which the validator then
    // refuses whole.
    while (n > 0 && (clipboard[n - 1] == u'\r' || clipboard[n - 1] == u'\n'))
        --n;
    return clipboard.left(n);
}

QValidator::State SingleLineValidator::validate(QString &input, int &) const
{
    if (HasControlCharacters(input) || (m_maxChars > 0 && input.size() > m_maxChars))
        return Invalid;
    return Acceptable;
}

void PasteOneLine(QLineEdit *field)
{
    const QString line = PastedLine(QGuiApplication::clipboard()->text());
    if (line.isEmpty())
        return;
    const QString before = field->text();
    field->insert(line);
    // An unchanged field is taken as a refused insert, and the user hears a beep.
    if (field->text() == before)
        QApplication::beep();
}

void MakeSingleLine(QLineEdit *field, int maxChars)
{
    field->setValidator(new SingleLineValidator(field, maxChars));
}
