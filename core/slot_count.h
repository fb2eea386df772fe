#pragma once

#include "core/timing_records.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace velocan {

// How many of the eleven time slots of a `TZwischenZeiten` record a competition takes: one per
// split point, one for the finish and, with net timing, one for the start before them. Every
// reader and writer of slot numbers asks this rule, so a competition that would not fit is refused
// in one place instead of writing past the record.
namespace slotcount {

    // The slots of a record (1 to 11).
    inline constexpr int kSlots = TZwischenZeiten::SlotCount;

    // Whether `slot` (counted from 1) is a slot of the record.
    constexpr bool gueltigerSlot(int slot) { return slot >= 1 && slot <= kSlots; }

    // `MaxZwischenZeiten` of the competition's records: the split count, plus 1 with net timing.
    constexpr int maxZwischenZeiten(int zwischenzeiten, bool netto)
    {
        return std::max(0, zwischenzeiten) + (netto ? 1 : 0);
    }

    // The finish slot: after the splits (and the start slot with net timing).
    constexpr int zielSlot(int zwischenzeiten, bool netto) { return maxZwischenZeiten(zwischenzeiten, netto) + 1; }

    // Whether the competition's slots fit into a record.
    constexpr bool passt(int zwischenzeiten, bool netto) { return zielSlot(zwischenzeiten, netto) <= kSlots; }

    // The most split points a competition may have.
    constexpr int hoechsteZwischenzeiten(bool netto) { return kSlots - 1 - (netto ? 1 : 0); }

    // The German refusal for a competition whose slots do not fit.
    inline QString ablehnung(const QString& wettbewerb, int zwischenzeiten, bool netto)
    {
        return QStringLiteral("Der Wettbewerb \"%1\" hat %2 Zwischenzeiten. Ein Zeitdatensatz fasst höchstens %3 "
                              "Zwischenzeiten%4. Die Zeiten dieses Wettbewerbs können deshalb nicht bearbeitet "
                              "werden.")
            .arg(wettbewerb, QString::number(zwischenzeiten), QString::number(hoechsteZwischenzeiten(netto)),
                netto ? QStringLiteral(" bei Nettozeitnahme") : QString());
    }

    // The event editor's refusal of a competition whose slots do not fit.
    inline QString zuVieleZwischenzeiten(const QString& wettbewerb, int zwischenzeiten, bool netto)
    {
        return QStringLiteral("Der Wettbewerb \"%1\" kann%2 höchstens %3 Zwischenzeiten speichern, eingetragen sind "
                              "%4. Ein Zeitdatensatz fasst %5 Zeiten: je Zwischenzeit eine, die Endzeit%6.")
            .arg(wettbewerb, netto ? QStringLiteral(" bei Nettozeitnahme") : QString(),
                QString::number(hoechsteZwischenzeiten(netto)), QString::number(zwischenzeiten),
                QString::number(kSlots), netto ? QStringLiteral(" und die Startzeit") : QString());
    }

    // One notice for each competition of the event whose slots do not fit (the rule of `passt`),
    // for the operator when the event is opened: its times will be refused until the competition
    // is corrected in the event editor.
    QStringList pruefeVeranstaltung(const QStringList& lines);

} // namespace slotcount
} // namespace velocan
