#pragma once

#include <QString>

// The notice program's one parameter: a blank, the text, "/T" and the time
// in milliseconds, with nothing between them (" 저장하였습니다./T500").
struct FloatMsgArgs
{
    QString text;
    int milliseconds = 500;
};

// Splits at the last "/T" that is followed by digits only, so a text may
// itself contain "/T". Without a valid time the notice stays 500 ms; the
// time is kept between 100 ms and one minute.
inline FloatMsgArgs ParseFloatMsgArgs(const QString &parameters)
{
    FloatMsgArgs a;
    QString text = parameters;
    const qsizetype at = parameters.lastIndexOf(QLatin1String("/T"));
    if (at >= 0) {
        bool ok = false;
        const QString digits = parameters.mid(at + 2).trimmed();
        const long long ms = digits.toLongLong(&ok);
        if (ok && !digits.isEmpty() && digits.front().isDigit()) {
            a.milliseconds = int(qBound(100LL, ms, 60000LL));
            text = parameters.left(at);
        }
    }
    if (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    a.text = text;
    return a;
}
