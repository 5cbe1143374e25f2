/*
 * Turns a platform version record into a numeric OS type code, choosing by platform id, then build
 * number, then (for the newest builds) minor version and product type; this computer's own code is
 * fixed, and its name comes from gethostname.
 */
#include "hostinfo.h"

#include <unistd.h>

short OSTypeCodeFor(const std::optional<OsVersionRecord> &record)
{
    if (!record)
        return 0;
    // Only the low 16 bits rank a build: 0x10000 + 2600 becomes 2600, so platform 2 returns from
    // the 2500 branch.
    const unsigned build = record->buildNumber & 0xFFFF;
    switch (record->platformId) {
    case 0:
        return 1;
    case 1:
        if (build >= 3000) return 30;
        if (build >= 1998) return 20;
        if (build >= 1111) return 15;
        return 10;
    case 2:
        if (build >= 6000) {
            switch (record->minorVersion) {
            case 0: return record->productType == 1 ? 80 : 100;
            case 1: return record->productType == 1 ? 90 : 105;
            case 2: return 110;
            default: return 999;
            }
        }
        if (build >= 3500) return 70;
        if (build >= 2500) return (record->suiteMask & 0x200) ? 62 : 64;
        if (build >= 2000) return 50;
        return 40;
    default:
        return -1;
    }
}

short GetOSTypeCode()
{
    return 999;
}

QString GetMyComputerName()
{
    char buffer[256] = {};
    if (gethostname(buffer, 255) != 0)
        return QStringLiteral("(알수없음)");
    buffer[255] = '\0';
    return QString::fromLocal8Bit(buffer);
}
