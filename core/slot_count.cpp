/*
 * Checks every competition block of an event and collects one German notice for each whose time
 * slots do not fit into a record.
 */
#include "core/slot_count.h"

#include "core/competition_block.h"

namespace velocan::slotcount {

QStringList pruefeVeranstaltung(const QStringList& lines)
{
    QStringList notices;
    for (const eventlines::Block& b : competitionblocks::list(lines)) {
        const CompetitionBlock c = competitionblocks::read(lines, b);
        // A missing or negative split count counts as zero.
        const int zwischenzeiten = std::max(0, c.splitCount.value_or(0));
        const bool netto = c.netMode > 0;
        // For example, 10 splits with net timing give finish slot 12, past the 11 slots, so a
        // notice is added that names at most 9.
        if (passt(zwischenzeiten, netto))
            continue;
        notices.append(QStringLiteral("Der Wettbewerb \"%1\" hat %2 Zwischenzeiten%3; ein Zeitdatensatz fasst "
                                      "höchstens %4. Seine Zeiten werden bei der Zeiterfassung abgewiesen, bis "
                                      "der Wettbewerb im Veranstaltungseditor berichtigt ist.")
                           .arg(c.name.toHtmlEscaped(), QString::number(zwischenzeiten),
                               netto ? QStringLiteral(" bei Nettozeitnahme") : QString(),
                               QString::number(hoechsteZwischenzeiten(netto))));
    }
    return notices;
}

} // namespace velocan::slotcount
