/*
 * Converts timing systems to and from the numbers and texts that the event file uses, and
 * classifies them. A number is cast as it is, so a value outside the enum survives a round trip.
 * Display names come from one shared list, indexed by number.
 */
#include "core/timing_system.h"

namespace velocan {

TimingSystem timingSystemFromNumber(int number) { return static_cast<TimingSystem>(number); }

int timingSystemNumber(TimingSystem system) { return static_cast<int>(system); }

TimingSystem timingSystemFromText(QStringView text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    // A text that is no number, such as "x", gives 0 (Brindle); "12" gives 12, kept as it is.
    return ok ? timingSystemFromNumber(number) : TimingSystem::BrindleSeriell;
}

QString timingSystemText(TimingSystem system) { return QString::number(timingSystemNumber(system)); }

bool isKnownTimingSystem(TimingSystem system)
{
    switch (system) {
    case TimingSystem::BrindleSeriell:
    case TimingSystem::CorvaneSeriell:
    case TimingSystem::CorvaneNetzwerk:
    case TimingSystem::PacemarkNetzwerk:
        return true;
    case TimingSystem::Keines:
        return false;
    }
    return false;
}

bool isNetworkTimingSystem(TimingSystem system)
{
    // Example: 2 and 3 give true; 1 and -1 give false.
    return timingSystemNumber(system) >= timingSystemNumber(TimingSystem::CorvaneNetzwerk);
}

const QStringList& Zeitmesssysteme()
{
    static const QStringList names = { QStringLiteral("System Zordex"), QStringLiteral("System Corvane (seriell)"),
        QStringLiteral("System Corvane (Netzwerk)"), QStringLiteral("System Pacemark (Netzwerk)") };
    return names;
}

// QStringList::value gives an empty string for -1 or for any index past 3.
QString timingSystemName(TimingSystem system) { return Zeitmesssysteme().value(timingSystemNumber(system)); }

} // namespace velocan
