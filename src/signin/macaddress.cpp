/*
 * Finds this computer's adapter address. The system's interfaces become AdapterFacts, and
 * PickAdapterAddress chooses one of them. When SetMacAddressSource has installed a replacement
 * query, GetMyMacAddress calls that instead. The replacement is held in one function-local static
 * that both functions share.
 */
#include "macaddress.h"

#include "app/messages.h"

#include <QNetworkInterface>
#include <algorithm>
#include <exception>

namespace {

std::function<QString()> &source()
{
    static std::function<QString()> s;
    return s;
}

QString systemAddress()
{
    QList<AdapterFacts> adapters;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        adapters.append(AdapterFacts{i.index(), flags.testFlag(QNetworkInterface::IsUp),
                                     flags.testFlag(QNetworkInterface::IsLoopBack), !i.addressEntries().isEmpty(),
                                     i.hardwareAddress()});
    }
    return PickAdapterAddress(std::move(adapters));
}

} // namespace

QString PickAdapterAddress(QList<AdapterFacts> adapters)
{
    // Stable, so adapters with the same index keep the order the system listed them in.
    std::stable_sort(adapters.begin(), adapters.end(),
                     [](const AdapterFacts &a, const AdapterFacts &b) { return a.index < b.index; });
    for (const AdapterFacts &a : adapters) {
        if (!a.up || a.loopback || !a.hasIpAddress)
            continue;
        QString hex = a.hardwareAddress;
        // "02:fc:00:00:00:01" becomes "02FC00000001". An all-zero address such as
        // "00-00-00-00-00-00" becomes twelve zeros and is skipped below.
        hex.remove(QLatin1Char(':')).remove(QLatin1Char('-'));
        hex = hex.toUpper();
        if (hex.isEmpty() || hex.count(QLatin1Char('0')) == hex.size())
            continue;
        return hex;
    }
    return QString();
}

QString GetMyMacAddress()
{
    try {
        return source() ? source()() : systemAddress();
    } catch (const std::exception &e) {
        ReportError(5, QString::fromLocal8Bit(e.what()), QStringLiteral("GetMyMacAddress"), UnitKind::Module,
                    QStringLiteral("modOrvinDBConsts"));
    }
    return QString();
}

void SetMacAddressSource(std::function<QString()> s)
{
    source() = std::move(s);
}
