/*
 * Maps timing families to and from their configuration-file names through one table, searched in
 * order both ways; unmatched text gives Keine, and Keine gives an empty name.
 */
#include "core/timing_family.h"

namespace velocan {

namespace {
    struct FamilyName {
        TimingFamily family;
        QStringView text;
    };
    // Keine has no entry, so no text maps to it except by falling through, and its name is empty.
    constexpr FamilyName kFamilyNames[] = {
        { TimingFamily::Zordex, u"Zordex" },
        { TimingFamily::PMK, u"PMK" },
        { TimingFamily::QVX, u"QVX" },
    };
} // namespace

TimingFamily timingFamilyFromText(QStringView text)
{
    // Comparison is case-sensitive after trimming, so " PMK " matches but "pmk" gives Keine.
    const QStringView name = text.trimmed();
    for (const FamilyName& f : kFamilyNames)
        if (name == f.text)
            return f.family;
    return TimingFamily::Keine;
}

QString timingFamilyText(TimingFamily family)
{
    for (const FamilyName& f : kFamilyNames)
        if (f.family == family)
            return f.text.toString();
    return QString();
}

} // namespace velocan
