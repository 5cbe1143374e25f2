#pragma once

#include <QList>
#include <QString>
#include <functional>

// What the allow-list needs to know of one network interface.
struct AdapterFacts
{
    int index = 0;           // the system's interface index
    bool up = false;
    bool loopback = false;
    bool hasIpAddress = false;
    QString hardwareAddress; // as the system writes it, e.g. "02:fc:00:00:00:01"
};

// The address of the first adapter (lowest interface index) that is up, not
// loopback, has an IP address and a hardware address: 12 upper-case hex
// digits without separators, or "" when none qualifies. An all-zero hardware
// address counts as none.
QString PickAdapterAddress(QList<AdapterFacts> adapters);

// This computer's adapter address by the rule above.
QString GetMyMacAddress();

// Replaces the adapter query (tests, and a computer registered under another
// address); an empty function restores the system's.
void SetMacAddressSource(std::function<QString()> source);
