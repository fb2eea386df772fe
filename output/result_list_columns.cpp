/*
 * Turns the ranked rows of one competition into the printable rows of its result list.
 * `aufbereiten` splits each result row once, builds the lookups of `Aufbereitung` by start number,
 * then walks the entries of the class selection and gathers, per class, the rows that belong to it
 * with their place column. Each row is spelt out by `Aufbereitung::einzel` (individual, relay and
 * stage rows, with net times, splits and relay runners) or by `Aufbereitung::team` (team rows with
 * their members). Team rows can set the list's footnote flag, which is read only after every block
 * is built.
 */
#include "output/result_list_columns.h"

#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/results/team_results.h"
#include "output/list_rows_internal.h"

#include <QHash>

#include <algorithm>

namespace velocan::output {

namespace el = eventlines;

using namespace listrows;

namespace {

    // A slot value in whole milliseconds; 0 for an empty slot or one that is no time.
    qint64 slotMs(const TZwischenZeiten& record, int i)
    {
        return timingrecords::daysToMilliseconds(Slot(record, i)).value_or(0);
    }

    // A run time in milliseconds, formatted at the event's resolution and then shortened to the
    // capture mask.
    QString zeitText(qint64 ms, int maske, Zeitaufloesung aufloesung)
    {
        return LeistungKuerzen(LaufzeitFormatieren(ms, aufloesung), maske);
    }

    // A performance shortened and given its unit.
    QString leistungText(const QString& text, int maske)
    {
        return LeistungFormatieren(LeistungKuerzen(text, maske), maske);
    }

    // Participant field n (from 1) of a ranked row: the row's five leading fields come first.
    QString teilnehmerFeld(const QStringList& felder, int n) { return felder.value(4 + n); }

    // "12." for a numeric place from 1; empty for "-1", an empty or an unreadable place.
    QString platzSpalte(const QString& platz)
    {
        const std::optional<int> p = zahl(platz);
        return p && *p > 0 ? platz.trimmed() + u'.' : QString();
    }

    // Only the exact text "-1" (no place in that ranking) turns empty; any other text, empty or
    // not, stays as it is.
    QString ohneMinusEins(const QString& platz) { return platz == u"-1" ? QString() : platz; }

    // A stage time as the stage columns show it: shortened, "0" for a stage without result.
    QString etappenzeit(const QString& zelle, int maske)
    {
        if (zelle.isEmpty() || zelle == KeinErgebnis)
            return QStringLiteral("0");
        return LeistungKuerzen(zelle, maske);
    }

    // The inputs of one list, held by reference, so it must not outlive the call of `aufbereiten`
    // that made it. Apart from the lookups filled by `indexieren`, `fussnote` is the only state
    // that building rows changes.
    struct Aufbereitung {
        const QStringList& wettkampfdatei;
        const QStringList& staffelliste;
        const Wettbewerbsdaten& w;
        const ZeitListe& zeitliste;
        const Listenoptionen& optionen;
        Zeitaufloesung aufloesung;
        bool fussnote = false;
        // Lookups by start number, built once per list: a list of 20,000 rows must not search
        // the records or participant lines again for every row.
        QHash<qint32, qsizetype> zeitIndex; // first time record of a start number
        // The last lap record of a start number: the lap-counting program writes one per counted
        // lap, so the newest one holds the runner's laps.
        QHash<qint32, qsizetype> rundenIndex;
        QHash<QString, QString> teilnehmer; // start number text -> participant line
        const Etappenwertung* etappen = nullptr; // stage lists only

        // Must run before any row is built, since every lookup reads these hashes. Time records go
        // in from the back, so a start number with two records keeps its first one (a later insert
        // overwrites). Lap records go in forward, so the last one stays. Participant lines are
        // needed only by team rows for member names; they go in backwards as well, so the first
        // line of a start number wins.
        void indexieren()
        {
            for (qsizetype i = zeitliste.zeiten.size() - 1; i >= 0; --i)
                zeitIndex.insert(zeitliste.zeiten.at(i).Startnr, i);
            for (qsizetype i = 0; i < zeitliste.runden.size(); ++i)
                rundenIndex.insert(zeitliste.runden.at(i).Startnr, i);
            if (w.art == ListenArt::Team) {
                const QStringList zeilen = teilnehmerZeilen(wettkampfdatei);
                for (auto it = zeilen.crbegin(); it != zeilen.crend(); ++it)
                    teilnehmer.insert(el::startNumberText(*it), *it);
            }
        }

        // GetDSZwischenZeitListe through the index.
        TZwischenZeiten datensatz(const QString& startnummer) const
        {
            // A start number that is no number, or that has no time record, gives a default
            // record.
            const std::optional<int> nr = zahl(startnummer);
            const qsizetype i = nr ? zeitIndex.value(*nr, -1) : -1;
            return i < 0 ? TZwischenZeiten {} : mitGueltigerAnzahl(wettkampfdatei, zeitliste.zeiten.at(i));
        }

        // The lap count of the newest lap record. No record or a count of 0 gives an empty cell,
        // so rows without laps show nothing rather than "0".
        QString runden(const QString& startnummer) const
        {
            const std::optional<int> nr = zahl(startnummer);
            const qsizetype i = nr ? rundenIndex.value(*nr, -1) : -1;
            const qint32 anzahl = i < 0 ? 0 : zeitliste.runden.at(i).Runden;
            return anzahl > 0 ? QString::number(anzahl) : QString();
        }

        // In gross mode (`nettomodus` 0) slot 1 holds the first split. With slots 1 and 2 at
        // 600,000 and 1,300,000 ms, the columns are 600,000 and then 700,000 followed by
        // (1,300,000); the cumulative time is bracketed only where it exceeds the split. In mode 2
        // every cumulative time counts from slot 1, the start. In mode 1 the first column is slot
        // 2 itself.
        QStringList zwischenzeiten(const QString& startnummer) const
        {
            QStringList spalten;
            const TZwischenZeiten rec = datensatz(startnummer);
            const int n = std::clamp(rec.MaxZwischenZeiten, 0, TZwischenZeiten::SlotCount);
            // Slot n + 1 is the finish; a record of eleven split points has no twelfth slot.
            const int letzte = std::min(n + 1, TZwischenZeiten::SlotCount);
            for (int i = 1; i <= letzte; ++i) {
                qint64 split = 0;
                qint64 kumuliert = 0;
                if (i == 1) {
                    if (w.nettomodus != 0)
                        continue; // slot 1 is the individual start
                    split = kumuliert = slotMs(rec, 1);
                } else {
                    kumuliert = slotMs(rec, i) - (w.nettomodus == 2 ? slotMs(rec, 1) : 0);
                    // A slot that is 0 or lies before the start gives a cumulative time of 0 or
                    // less, so the column has no split and stays empty.
                    if (kumuliert > 0)
                        split = (w.nettomodus == 1 && i == 2) ? slotMs(rec, 2) : slotMs(rec, i) - slotMs(rec, i - 1);
                }
                QString text = split > 0 ? zeitText(split, w.erfassungsmaske, aufloesung) : QString();
                if (kumuliert > split)
                    text += QStringLiteral(" (") + zeitText(kumuliert, w.erfassungsmaske, aufloesung) + u')';
                spalten.append(text);
            }
            // A participant without a time record gets no empty second line.
            if (std::all_of(spalten.cbegin(), spalten.cend(), [](const QString& t) { return t.isEmpty(); }))
                spalten.clear();
            return spalten;
        }

        // The runner lines of a relay, in the order `StaffelLaeufer` returns them. Times need the
        // single-time option, scoring mode 0 and a status under 5. Runner i reads slot i, or slot
        // i + 1 when slot 1 is the individual start. Its leg is that slot minus the one before,
        // and a leg or cumulative time that is not positive prints as "-".
        QList<Laeuferzeile> laeufer(const QString& startnummer, int status) const
        {
            QList<Laeuferzeile> zeilen;
            const QList<TStaffelTN> tn = StaffelLaeufer(staffelliste, startnummer);
            const bool mitZeiten = optionen.Ergebnisliste.SingleTime && w.wertungsmodus == 0 && status < 5;
            const TZwischenZeiten rec = mitZeiten ? datensatz(startnummer) : TZwischenZeiten {};
            // The team ends at its stored runners, even when the competition names more.
            const qsizetype anzahl = std::min<qsizetype>(w.staffelgroesse, tn.size());
            for (qsizetype i = 1; i <= anzahl; ++i) {
                const TStaffelTN& t = tn.at(i - 1);
                Laeuferzeile z;
                z.name = t.FamName + QStringLiteral(", ") + t.Vorname;
                z.mitZeiten = mitZeiten;
                if (mitZeiten) {
                    // Example: with `nettomodus` 1 the second runner reads slot 3, and its leg is
                    // slot 3 minus slot 2.
                    const int k = static_cast<int>(w.nettomodus == 0 ? i : i + 1);
                    const qint64 kum = slotMs(rec, k);
                    const qint64 leg = kum - (k > 1 ? slotMs(rec, k - 1) : 0);
                    z.zeit = leg > 0 && kum > 0 ? zeitText(leg, w.erfassungsmaske, aufloesung) : QString();
                    z.kumuliert = kum > 0 ? zeitText(kum, w.erfassungsmaske, aufloesung) : QString();
                    if (z.zeit.isEmpty())
                        z.zeit = QStringLiteral("-");
                    if (z.kumuliert.isEmpty())
                        z.kumuliert = QStringLiteral("-");
                }
                zeilen.append(z);
            }
            return zeilen;
        }

        // Builds one individual, relay or stage row from a ranked row `f`. Its five leading fields
        // are the overall, female, male and class places and the performance; the participant
        // fields follow them.
        ListenZeile einzel(const QStringList& f, const QString& platz, int status) const
        {
            const int maske = w.erfassungsmaske;
            ListenZeile z;
            z.status = status;
            z.platz = platz;
            z.gesamtPlatz = ohneMinusEins(f.value(0));
            z.weiblPlatz = ohneMinusEins(f.value(1));
            z.maennlPlatz = ohneMinusEins(f.value(2));
            z.akPlatz = ohneMinusEins(f.value(3));
            z.startnummer = teilnehmerFeld(f, 1);
            // A relay shows participant field 4, the same field as the club column, as its name. A
            // single runner shows "family name, first name" from fields 3 and 2.
            z.name = w.staffel() ? teilnehmerFeld(f, 4)
                                 : teilnehmerFeld(f, 3) + QStringLiteral(", ") + teilnehmerFeld(f, 2);
            z.altersklasse = teilnehmerFeld(f, 7);
            z.verein = teilnehmerFeld(f, 4);
            // A state index outside the table leaves the column empty rather than failing.
            const std::optional<int> land = zahl(teilnehmerFeld(f, 14));
            if (land && *land >= 0 && *land < Bundeslaender().size())
                z.bundesland = Bundeslaender().at(*land);
            z.nation = teilnehmerFeld(f, 13);
            if (optionen.Ergebnisliste.SpalteDLV && teilnehmerFeld(f, 19) == u"1")
                z.dlv = QStringLiteral("x");
            // Laps are looked up only for capture masks above 2.
            if (maske > 2)
                z.runden = runden(z.startnummer);

            const bool etappe = w.art == ListenArt::Etappe && etappen;
            const Etappenzeiten etappenzeiten = etappe ? etappen->zeiten.value(z.startnummer) : Etappenzeiten {};
            QString roh; // the performance the net time is taken from
            // Status 0 takes the ranked performance. Statuses 3 and 5 print their status
            // abbreviation in its place. Every other status falls back to the participant's stored
            // time.
            switch (status) {
            case 0:
                roh = f.value(4);
                z.leistung = leistungText(roh, maske);
                break;
            case 3:
            case 5:
                z.leistung = Statuskuerzel.at(static_cast<std::size_t>(status)).toString() + u' ';
                break;
            default:
                // The stored time of the runner: in a stage list the total over all stages, the
                // list's performance; none when a stage has no time (each stage shows its own).
                roh = etappe ? etappen->gesamtzeiten.value(z.startnummer) : teilnehmerFeld(f, 8);
                // Markers of no result or of a non-finish are no time, so they leave the
                // performance and the net time empty.
                if (roh == KeinErgebnis || roh.startsWith(u"DNF_") || roh.startsWith(u"DNS_"))
                    roh.clear();
                if (maske < 2 && optionen.Ergebnisliste.ZeitRunden)
                    roh = ZeitAufSekundeRunden(roh);
                z.leistung = leistungText(roh, maske);
                break;
            }
            // A net time needs net mode 1, a mask below 3, a status other than 3 and 5, and a
            // gross time to start from. Only individual and stage lists get one; team rows never
            // pass through here.
            if ((w.art == ListenArt::Einzel || etappe) && w.nettomodus == 1 && maske < 3 && status != 3 && status != 5
                && !roh.isEmpty()) {
                const std::optional<int> nr = zahl(z.startnummer);
                std::optional<QString> netto;
                if (etappe) {
                    // The net time of a stage race is the sum of its stages' net times.
                    if (!etappenzeiten.nettoGesamt.isEmpty())
                        netto = etappenzeiten.nettoGesamt;
                } else if (nr) {
                    netto = NettozeitErmitteln(*nr, roh, zeitliste.zeiten, aufloesung);
                }
                if (netto) {
                    // Rounding applies to the net time as well, so gross and net columns stay on
                    // the same second.
                    if (optionen.Ergebnisliste.ZeitRunden)
                        *netto = ZeitAufSekundeRunden(*netto);
                    z.nettozeit = LeistungKuerzen(*netto, maske);
                }
            }
            // Stage lists show one gross and one net column per stage course. A stage without a
            // time prints "0", and the net column stays empty outside net mode 1. Splits are shown
            // only in the other lists.
            if (etappe) {
                for (int i = 0; i < w.etappenstrecken.size(); ++i) {
                    z.etappenBrutto.append(etappenzeit(etappenzeiten.brutto.value(i), maske));
                    z.etappenNetto.append(
                        w.nettomodus == 1 ? etappenzeit(etappenzeiten.netto.value(i), maske) : QString());
                }
            } else if (maske < 2 && optionen.Ergebnisliste.Zwischenzeiten && w.anzahlZwischenZeiten > 0 && status < 5) {
                z.zwischenzeiten = zwischenzeiten(z.startnummer);
            }
            if (w.staffel() && optionen.Ergebnisliste.Einzellaeufer)
                z.laeufer = laeufer(z.startnummer, status);
            return z;
        }

        // Builds a team row. Field 4 names the team and field 6 holds its result, printed as it
        // stands in scoring modes 1 and 2 and as a performance otherwise. Each field from 7 on is
        // a member "start number{result}", where a leading "*" inside the braces marks a member
        // who is not counted. Entries without "{" are skipped.
        ListenZeile team(const QStringList& f, const QString& platz)
        {
            const int maske = w.erfassungsmaske;
            ListenZeile z;
            z.team = true;
            z.platz = platz;
            z.name = results::MannschaftsnameFormatieren(f.value(4));
            z.leistung = (w.wertungsmodus == 1 || w.wertungsmodus == 2) ? f.value(6) : leistungText(f.value(6), maske);
            int rundenSumme = 0;
            for (qsizetype i = 7; i < f.size(); ++i) {
                const QString& eintrag = f.at(i);
                const qsizetype auf = eintrag.indexOf(u'{');
                if (auf < 0)
                    continue;
                Mitgliedszeile m;
                // Example: "117{*45:12}" gives start number 117, not counted, with the result
                // 45:12.
                m.startnummer = eintrag.left(auf);
                QString wert = eintrag.mid(auf + 1);
                if (wert.endsWith(u'}'))
                    wert.chop(1);
                m.nichtGewertet = wert.startsWith(u'*');
                if (m.nichtGewertet)
                    wert.remove(0, 1);
                const auto gefunden = teilnehmer.constFind(m.startnummer);
                if (gefunden != teilnehmer.cend()) {
                    m.name = el::field(*gefunden, 3) + QStringLiteral(", ") + el::field(*gefunden, 2);
                    m.altersklasse = el::field(*gefunden, 7);
                }
                if (maske > 2) {
                    m.runden = runden(m.startnummer);
                    // An empty lap cell adds 0 here.
                    rundenSumme += m.runden.toInt();
                }
                // Example: a member total of 60:00 whose own record holds 5:00 between slots n and
                // n + 1 prints 55:00 as the hand-over and 5:00 as the member result. Without split
                // points, with a slot n that is outside the record or empty, or with an unreadable
                // total, the stored result stays.
                if (w.wertungsmodus == 3 && maske < 2) {
                    // The member result is the cumulative time at the hand-over; the last leg
                    // comes from the member's own record.
                    const int n = w.anzahlZwischenZeiten;
                    const TZwischenZeiten rec = datensatz(m.startnummer);
                    const std::optional<Laufzeit> gesamt = StrToLaufzeit(wert);
                    if (n > 0 && n < TZwischenZeiten::SlotCount && slotMs(rec, n) > 0 && gesamt) {
                        const qint64 letzteStrecke = slotMs(rec, n + 1) - slotMs(rec, n);
                        m.uebergabe = leistungText(LaufzeitFormatieren(*gesamt - letzteStrecke, aufloesung), maske);
                        wert = LaufzeitFormatieren(letzteStrecke, aufloesung);
                    }
                }
                if (w.wertungsmodus == 1 || w.wertungsmodus == 2) {
                    m.ergebnis = (m.nichtGewertet ? QStringLiteral("*") : QString()) + wert;
                } else {
                    m.ergebnis = (m.nichtGewertet ? QStringLiteral("*") : QString()) + leistungText(wert, maske);
                }
                // The footnote explains the "*" only where member results are actually shown.
                if (m.nichtGewertet && optionen.Ergebnisliste.Einzellaeufer && optionen.Ergebnisliste.SingleTime)
                    fussnote = true;
                z.mitglieder.append(m);
            }
            if (maske > 2 && rundenSumme > 0)
                z.runden = QString::number(rundenSumme);
            // Members are dropped only after their laps were summed, so the team's lap total
            // remains even without member lines.
            if (!optionen.Ergebnisliste.Einzellaeufer)
                z.mitglieder.clear();
            return z;
        }
    };

} // namespace

// The plain result list: the same preparation that stage lists use, without a stage scoring.
ErgebnisListe ErgebnislisteAufbereiten(const QStringList& wettkampfdatei, const QStringList& staffelliste,
    const Wettbewerbsdaten& wettbewerb, const QStringList& ergebnisZeilen, const QStringList& akAuswahl,
    const ZeitListe& zeitliste, const Listenoptionen& optionen, Zeitaufloesung aufloesung)
{
    return aufbereiten(
        wettkampfdatei, staffelliste, wettbewerb, ergebnisZeilen, akAuswahl, zeitliste, optionen, aufloesung, nullptr);
}

namespace listrows {

    ErgebnisListe aufbereiten(const QStringList& wettkampfdatei, const QStringList& staffelliste,
        const Wettbewerbsdaten& wettbewerb, const QStringList& ergebnisZeilen, const QStringList& akAuswahl,
        const ZeitListe& zeitliste, const Listenoptionen& optionen, Zeitaufloesung aufloesung,
        const Etappenwertung* etappen)
    {
        const auto& o = optionen.Ergebnisliste;
        ErgebnisListe liste;
        liste.wettbewerb = wettbewerb;
        // The title depends on the list kind. Special scorings append their suffix to any of the
        // titles.
        if (wettbewerb.art == ListenArt::Team)
            liste.listenbezeichnung = QStringLiteral("Ergebnisliste Mannschaftswertung");
        else if (optionen.Siegerehrungsliste)
            liste.listenbezeichnung = QStringLiteral("Siegerehrungsliste (Pl\u00E4tze 1 - %1)").arg(o.MaxRank);
        else
            liste.listenbezeichnung = QStringLiteral("Ergebnisliste");
        if (wettbewerb.art == ListenArt::Sonder)
            liste.listenbezeichnung += QStringLiteral(" - Sonderwertungen");

        // Aggregate order: `fussnote` false, the three lookups empty, then the stage scoring or
        // null.
        Aufbereitung a { wettkampfdatei, staffelliste, wettbewerb, zeitliste, optionen, aufloesung, false, {}, {}, {},
            etappen };
        a.indexieren();
        // Each row is split and its status read once, because a row can fall into several class
        // blocks and would otherwise be split again for each one.
        QList<QStringList> felder;
        felder.reserve(ergebnisZeilen.size());
        for (const QString& zeile : ergebnisZeilen)
            felder.append(el::fields(zeile));
        QList<int> status;
        status.reserve(ergebnisZeilen.size());
        for (const QString& zeile : ergebnisZeilen)
            status.append(ZeilenStatus(zeile));

        const bool team = wettbewerb.art == ListenArt::Team;
        for (const QString& eintrag : akAuswahl) {
            // Team entries carry `TeamPrefix`; the class itself follows it.
            const QString ak = eintrag.startsWith(TeamPrefix) ? eintrag.mid(TeamPrefix.size()) : eintrag;
            const bool gesamt = !team && istGesamtwertung(ak);
            KlassenBlock block;
            block.ausdruckAK = ak;
            for (qsizetype i = 0; i < felder.size(); ++i) {
                const QStringList& f = felder.at(i);
                QString platz;
                // Team rows belong to the class named in their field 5 and take their place from
                // field 0.
                if (team) {
                    if (f.value(5) != ak)
                        continue;
                    platz = f.value(0);
                } else {
                    if (!gesamt && teilnehmerFeld(f, 7) != ak)
                        continue;
                    if (ak == Gesamtwertung) {
                        platz = f.value(0);
                    } else if (gesamt) {
                        // In the male and female overall rankings the row's own gender place
                        // counts. A row with no place there is left out.
                        platz = ak == MaennlGesamtwertung ? f.value(2) : f.value(1);
                        if (platz.isEmpty())
                            continue;
                        // "-1" means no place in that ranking. Such a row stays only when
                        // non-finishers are printed outside an award list, or when the capture
                        // mask is 0.
                        if (platz == u"-1") {
                            const bool nichtFinisher = !optionen.Siegerehrungsliste && (o.DNFDrucken || o.DNSDrucken);
                            if (!nichtFinisher && wettbewerb.erfassungsmaske != 0)
                                continue;
                        }
                    } else {
                        platz = f.value(3);
                    }
                }
                const std::optional<int> p = zahl(platz);
                if (optionen.Siegerehrungsliste) {
                    // An award list holds placed rows only: a row without a numeric place has no award.
                    if (!p || *p < 1 || *p > o.MaxRank)
                        continue;
                }
                const QString spalte = platzSpalte(platz);
                ListenZeile z = team ? a.team(f, spalte) : a.einzel(f, spalte, status.at(i));
                // Only rows of status 0 count as finishers of the block; team rows are never
                // counted.
                if (!team && z.status == 0)
                    ++block.finisher;
                block.zeilen.append(z);
            }
            // A class without rows gets no block.
            if (!block.zeilen.isEmpty())
                liste.klassen.append(block);
        }
        // Read after all blocks, because team rows set it while they are built.
        liste.einzelzeitFussnote = a.fussnote;
        if (etappen)
            liste.veranstaltung = etappen->veranstaltung;
        return liste;
    }

} // namespace listrows

} // namespace velocan::output
