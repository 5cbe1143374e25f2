#include "faxrules.h"

bool IsAcceptableFaxNumber(const QString &number)
{
    const QString t = number.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : t)
        if (!(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u' ')
            return false;
    return true;
}

short FaxHistoryBit(short status)
{
    return status == 1 ? 2 : 1;
}

short NextFaxHistory(short oldValue, short status)
{
    return short(oldValue | FaxHistoryBit(status));
}
