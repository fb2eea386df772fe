/*
 * Counts finishers per competition and age class to hand out places in arrival order. It also
 * keeps the capped leaderboards in descending order and builds their row text.
 */
#include "output/infodisplay/info_display_ranking.h"

#include "output/infodisplay/info_display_text.h"

#include <algorithm>
#include <cmath>

namespace velocan::infodisplay {

int AKPlatzierung::platz(const QString& wettbewerb, const QString& altersklasse, qint64 zeitMs)
{
    // One counter per competition and age-class pair is found by a linear search, or created with
    // place 1. Example: the times 100, 100, 120 give places 1, 1, 3, because a tie reuses the
    // count while the count still grows.
    for (Zaehler& z : m_zaehler) {
        if (z.wettbewerb != wettbewerb || z.altersklasse != altersklasse)
            continue;
        const int platz = z.letzteZeit == zeitMs ? z.anzahl : z.anzahl + 1;
        z.letzteZeit = zeitMs;
        ++z.anzahl;
        return platz;
    }
    m_zaehler.append({ wettbewerb, altersklasse, 1, zeitMs });
    return 1;
}

void leaderboardAnbieten(QList<LeaderboardEintrag>& liste, const LeaderboardEintrag& eintrag, int maxEintraege)
{
    // Removing the runner first keeps at most one entry per start number, even when the new
    // performance is lower.
    liste.removeIf([&](const LeaderboardEintrag& e) { return e.startnummer == eintrag.startnummer; });
    // Inserting before the first strictly smaller performance places a tie after the equal entries
    // already present.
    const auto pos = std::find_if(
        liste.begin(), liste.end(), [&](const LeaderboardEintrag& e) { return e.leistung < eintrag.leistung; });
    liste.insert(pos, eintrag);
    // A negative limit counts as 0 and empties the list.
    while (liste.size() > std::max(0, maxEintraege))
        liste.removeLast();
}

QStringList leaderboardZeile(const LeaderboardEintrag& e, int zeile)
{
    // Mask 4 shows the stored kilometres with three decimals, and any other mask shows rounded
    // metres. The trailing spaces are part of each column's text.
    const QString leistung = e.erfassungsmaske == 4
        ? deutsch().toString(e.leistung, 'f', 3) + QStringLiteral(" km")
        : deutsch().toString(std::round(e.leistung), 'f', 0) + QStringLiteral(" m");
    return { QString::number(zeile) + QStringLiteral("  "), u' ' + e.laeufer,
        QString::number(e.runden) + QStringLiteral("   "), u' ' + leistung };
}

} // namespace velocan::infodisplay
