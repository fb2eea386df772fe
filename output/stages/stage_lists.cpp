#include "output/stages/stage_lists.h"

#include "core/results/stage_queries.h"
#include "output/stages/stage_race.h"

namespace velocan::stages {

QStringList EtappenlaufKopf(const QStringList& etapKonfigListe)
{
    const Etappenlauf lauf = KonfigurationLesen(etapKonfigListe);
    QString datum = lauf.von.toString(Datumsformat);
    if (lauf.bis.isValid() && lauf.bis != lauf.von)
        datum += QStringLiteral(" - ") + lauf.bis.toString(Datumsformat);
    return { lauf.bezeichnung, lauf.veranstalter, lauf.ort, datum };
}

EtappenlisteDaten EtappenwertungErstellen(const QStringList& wettkampfdatei, const QStringList& etapDateiListe,
    const QStringList& etapKonfigListe, const QString& wertung, Zeitaufloesung aufloesung, bool zeitRunden)
{
    EtappenlisteDaten daten;
    output::Etappenwertung& w = daten.wertung;
    w.name = wertung;
    w.veranstaltung = EtappenlaufKopf(etapKonfigListe);
    const int anzahl = int(etapDateiListe.size());
    for (int i = 1; i <= anzahl; ++i)
        w.strecken.append(results::EtappenstreckeLesen(etapKonfigListe, i, wertung));

    const Etappensummen summen
        = EtappensummenErstellen(wettkampfdatei, etapDateiListe, etapKonfigListe, wertung, aufloesung);
    daten.fehler = summen.fehler;
    if (!summen.vollstaendig())
        return daten;
    w.gesamtzeiten = summen.gesamtzeiten();
    const results::StageGrid& grid = summen.grid;
    const bool netto = !grid.isEmpty() && grid.first().size() == 2 * anzahl + 2;
    for (qsizetype r = 1; r < grid.size(); ++r) {
        const QStringList& zeile = grid.at(r);
        if (zeile.isEmpty())
            continue;
        output::Etappenzeiten z;
        z.brutto = zeile.mid(1, anzahl);
        if (netto) {
            z.netto = zeile.mid(anzahl + 1, anzahl);
            z.nettoGesamt = results::EtappenGesamtzeit(grid, anzahl, zeile.first(), 0, zeitRunden);
        }
        w.zeiten.insert(zeile.first(), z);
    }
    return daten;
}

} // namespace velocan::stages
