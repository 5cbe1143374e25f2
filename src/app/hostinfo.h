#pragma once

#include <QString>
#include <optional>

// The platform's extended version record, as far as the OS type code needs it.
struct OsVersionRecord
{
    unsigned platformId = 0;
    unsigned majorVersion = 0;
    unsigned minorVersion = 0;
    unsigned buildNumber = 0; // only the low 16 bits are used
    unsigned suiteMask = 0;
    unsigned productType = 0;
};

// The operating-system type code for a version record; 0 when the platform
// gave none.
short OSTypeCodeFor(const std::optional<OsVersionRecord> &record);

// The code of this computer. Linux has no such record and counts as a later
// system: 999.
short GetOSTypeCode();

// The computer's network name, or "(알수없음)" when it cannot be read.
QString GetMyComputerName();
