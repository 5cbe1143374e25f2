#pragma once

#include <QChar>
#include <QString>
#include <optional>

// The rules of the text input control HCText, as plain functions: what a key
// may type in each input mode, the number formatting while typing, the byte
// limit and the telephone, time and ten-digit formats.

// Input modes (AcceptType).
enum HCAcceptType : int { AcceptAny = 0, AcceptNumber = 1, AcceptAlpha = 2, AcceptTel = 3, AcceptTime = 4,
                          AcceptTenDigits = 5 };

// True for a number as the text box's users type it: optional blanks around,
// one sign in front or behind, digits with thousands commas in the whole part,
// an optional "." and decimals. At least one digit.
bool IsNumericText(QStringView text);

// The leading numeric value of a text (blanks skipped, stops at the first
// character that cannot continue the number): "1,234" is 1, "-" and "" are 0.
double LeadingValue(QStringView text);

// A numeric text in the pattern "#,##0" (separators) or "0", followed by "."
// and decPlace zeros when decPlace > 0; decimals are rounded half away from
// zero. A negative sign is kept, also for zero, so that typing "-0" keeps it.
// A text that is not numeric comes back unchanged.
QString FormatNumberText(const QString &text, bool separators, int decPlace);

// One change of a number-mode text with thousands separators: the text as the
// box holds it after the keystroke, and the caret (characters from the left)
// after it. The result is what the box shows next and where the caret goes.
struct LiveEdit
{
    QString text;
    int caret = 0;
};
LiveEdit LiveNumberFormat(const QString &text, int caret, int decPlace);

// The value a number-mode text with separators reads as (Text): separators
// removed, decPlace decimals.
QString NumberTextValue(const QString &shown, int decPlace);

// What a typed character becomes in a mode: the character code (changed by
// case conversion), 13 for Enter (the caller drops it and moves on), or 0 when
// it is refused; beep is set when the refusal should be heard. charBeforeCaret
// guards the decimal point against Backspace.
int FilterKeyAscii(int keyAscii, int acceptType, int convertCase, int decPlace, QChar charBeforeCaret,
                   bool *beep);

// The text cut to its first maxLength CP949 bytes when it is longer (a
// double-byte character cut in half is left out). True when it was cut.
bool CutToByteLimit(QString &text, int maxLength);

// The information message shown when a field is left holding too many bytes.
QString LengthExceededMessage(int byteLength, int maxLength);

// Telephone number with dashes: "0212345678" -> "02-1234-5678". When the
// digits are too few to split after their area code, error is set and the
// digits collected so far come back.
QString FormatTelNo(const QString &text, bool *error = nullptr);

// What a paste into a telephone field inserts: the telephone formatting of the
// clipboard text with its dashes removed, when that leaves ASCII digits only;
// nothing (the paste is refused) otherwise.
std::optional<QString> TelNoPaste(const QString &clipboard);

// "1425" -> "14:25", "9" -> "09:00"; "" for lengths it cannot read (3, 6 ...).
// invalid is set when a readable length gives no valid time of day: the
// caller tells the user (TimeFormatMessage) and the result is "".
QString FormatTimeText(const QString &sTime, bool *invalid);
QString TimeFormatMessage(const QString &sTime);

// Dashes removed and the digits shown as "000-000-0000"; a text that is not
// all digits comes back unchanged.
QString FormatTenDigits(const QString &text);
