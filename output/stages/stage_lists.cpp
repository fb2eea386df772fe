/*
 * Builds the head lines of a stage race's lists and the stage columns per start number of one
 * stage scoring, from the configuration lines and the sums of `EtappensummenErstellen`.
 */
#include "output/stages/stage_lists.h"

#include "core/results/stage_queries.h"
#include "output/stages/stage_race.h"

namespace velocan::stages {

QStringList EtappenlaufKopf(const QStringList& etapKonfigListe)
{
    const Etappenlauf lauf = KonfigurationLesen(etapKonfigListe);
    QString datum = lauf.von.toString(Datumsformat);
    // A missing end date, or one equal to the start, prints only the start date.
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
    // Stage i's course in this scoring, with i counting from 1 like the stage files.
    for (int i = 1; i <= anzahl; ++i)
        w.strecken.append(results::EtappenstreckeLesen(etapKonfigListe, i, wertung));

    const Etappensummen summen
        = EtappensummenErstellen(wettkampfdatei, etapDateiListe, etapKonfigListe, wertung, aufloesung);
    daten.fehler = summen.fehler;
    // Incomplete sums keep only their error messages: there are no totals and no stage columns.
    if (!summen.vollstaendig())
        return daten;
    w.gesamtzeiten = summen.gesamtzeiten();
    const results::StageTotals& totals = summen.grid;
    w.status = results::EtappenStatus(totals);
    for (qsizetype r = 0; r < totals.size(); ++r) {
        output::Etappenzeiten z;
        for (int k = 1; k <= anzahl; ++k) {
            z.brutto.append(totals.bruttoText(r, k).toString());
            // Net columns exist only for rows that have net times.
            if (totals.netto(r))
                z.netto.append(totals.nettoText(r, k));
        }
        if (totals.netto(r))
            z.nettoGesamt = results::NettoGesamtzeit(totals, anzahl, r, zeitRunden);
        // A start number written twice counts by its later row, as the totals do.
        w.zeiten.insert(totals.startnummer(r).toString(), z);
    }
    return daten;
}

} // namespace velocan::stages
