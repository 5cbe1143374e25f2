#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// Single-line text fields hold no control characters: a NUL, a line break or
// a tab pasted into one would be cut off, hidden or turned into something else
// on its way to the database, so such input is refused as a whole instead.

// True when the text holds a C0 or C1 control character (NUL, tab, CR, LF,
// DEL ...) or a Unicode line or paragraph separator.
bool HasControlCharacters(QStringView text);

// The clipboard text as one line: line breaks at its end (a copied
// spreadsheet cell ends in CR LF) removed, everything else kept.
QString PastedLine(const QString &clipboard);

// Refuses every edit that would leave a control character in the field, or
// more than maxChars characters when that is above 0 (typing stops at the
// limit, a paste that would pass it is refused whole, never cut). Text the
// program sets itself is not checked.
class SingleLineValidator : public QValidator
{
    Q_OBJECT
public:
    explicit SingleLineValidator(QObject *parent = nullptr, int maxChars = 0)
        : QValidator(parent), m_maxChars(maxChars)
    {
    }
    State validate(QString &input, int &pos) const override;
    int MaxChars() const { return m_maxChars; }

private:
    int m_maxChars;
};

// Pastes the clipboard into the field as one line (PastedLine): inserted when
// the field's validator takes it, otherwise refused whole with a beep.
void PasteOneLine(QLineEdit *field);

// Gives the field a SingleLineValidator (replacing any other validator).
void MakeSingleLine(QLineEdit *field, int maxChars = 0);
