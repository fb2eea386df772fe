/*
 * Builds the rows of result lists from the lines of the event file. It reads timing records, relay
 * runners, age classes and special scorings, and parses a chosen list entry into Wettbewerbsdaten.
 * It then ranks the entry through the results module and appends the non-finisher rows.
 * ErgebnislistenErstellen takes each selected entry through WettbewerbsdatenLesen,
 * klassenDerListe, ErgebnisZeilenErstellen and ErgebnislisteAufbereiten in that order.
 * EtappenlisteErstellen does the same for a stage scoring, using its totals and statuses instead
 * of one course's records.
 */
#include "output/list_rows.h"

#include "core/competition_block.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/results/ranking.h"
#include "core/results/team_results.h"
#include "core/slot_count.h"
#include "output/list_rows_internal.h"
#include "output/result_list_columns.h"
#include "registration/age_class_mapping.h"
#include "registration/special_scorings.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace velocan::output {

namespace el = eventlines;

using namespace listrows;

namespace listrows {

    // The participant lines of [Teilnehmer] up to "[Ende]".
    QStringList teilnehmerZeilen(const QStringList& lines)
    {
        // A missing or invalid [Teilnehmer] section gives no lines. Otherwise the result is the
        // lines from section.begin up to, but not including, section.end.
        const el::Section section = el::readingSection(lines, el::Teilnehmer);
        if (!section.valid())
            return {};
        return lines.mid(section.begin, section.end - section.begin);
    }

    std::optional<int> zahl(const QString& text)
    {
        bool ok = false;
        // Surrounding spaces are ignored. Text that is no whole number gives no value rather than
        // 0, so callers can tell " 12 " (12) from "abc".
        const int wert = text.trimmed().toInt(&ok);
        return ok ? std::optional<int>(wert) : std::nullopt;
    }

} // namespace listrows

namespace {

    QString ueberschriftFuer(const Wettbewerbsdaten& w)
    {
        // Without a heading of its own, the competition's name stands in.
        return w.ueberschrift.isEmpty() ? w.disziplin : w.ueberschrift;
    }

} // namespace

// --- The results file --------------------------------------------------------------------------

bool ZeitListe::enthaelt(int startnummer) const
{
    // The record kind chosen by ErgebnisseNachladen decides which of the two lists is searched.
    if (rundenSaetze)
        return InRundenlisteEnthalten(startnummer, runden);
    return InZeitlisteEnthalten(startnummer, zeiten);
}

const TRundenSatz* ZeitListe::rundenSatz(int startnummer) const
{
    // Searched from the end, so when a start number has two lap records, the later one wins.
    for (auto satz = runden.crbegin(); satz != runden.crend(); ++satz) {
        if (satz->Startnr == startnummer)
            return &*satz;
    }
    return nullptr;
}

ZeitListeLaden ErgebnisseNachladen(const QStringList& wettkampfdatei, const QString& wettkampfDateiName)
{
    ZeitListeLaden ergebnis;
    // The file holds the records of the event's first competition; reading it by the
    // competition chosen first would cut lap records into time records or the other way round.
    const std::optional<int> maske = ErsteErfassungsmaske(wettkampfdatei);
    // Only a capture mask above 2 reads lap records. A missing mask, or one of 2 or less, reads
    // time records.
    ergebnis.liste.rundenSaetze = maske && *maske > 2;
    const QString pfad = Zeitdateiname(wettkampfDateiName);
    const timingrecords::ReadStatus status = ergebnis.liste.rundenSaetze
        ? timingrecords::readFile(pfad, ergebnis.liste.runden)
        : timingrecords::readFile(pfad, ergebnis.liste.zeiten);
    // A failed read still returns the chosen list kind, with gelesen false and the reader's
    // message and skipped byte count for the caller to show.
    ergebnis.gelesen = status.ok();
    ergebnis.ignorierteBytes = status.ignoredBytes;
    ergebnis.meldung = status.message;
    return ergebnis;
}

double Slot(const TZwischenZeiten& record, int i)
{
    // A slot that slotcount::gueltigerSlot rejects gives 0.0. Otherwise slots count from 1, so
    // slot 1 is LaufZeit[0].
    if (!slotcount::gueltigerSlot(i))
        return 0.0;
    return record.LaufZeit.at(static_cast<std::size_t>(i - 1));
}

int AnzahlZwischenZeiten(const QStringList& wettkampfdatei, const QString& wettbewerb)
{
    const std::optional<int> anzahl = ZwischenzeitenAnzahl(wettkampfdatei, wettbewerb);
    // A missing count, or one outside 0 to SlotCount, gives 0, so callers can loop up to it
    // without leaving the record's slots.
    if (!anzahl || *anzahl < 0 || *anzahl > TZwischenZeiten::SlotCount)
        return 0;
    return *anzahl;
}

namespace listrows {

    // A split count outside the record's eleven slots comes from a damaged file: the
    // competition's own count stands in for it.
    TZwischenZeiten mitGueltigerAnzahl(const QStringList& wettkampfdatei, const TZwischenZeiten& record)
    {
        // The caller's record stays as it is; only the copy gets the competition's count.
        TZwischenZeiten kopie = record;
        if (kopie.MaxZwischenZeiten < 0 || kopie.MaxZwischenZeiten > TZwischenZeiten::SlotCount)
            kopie.MaxZwischenZeiten = AnzahlZwischenZeiten(wettkampfdatei, kopie.Disziplin);
        return kopie;
    }

} // namespace listrows

TZwischenZeiten GetDSZwischenZeitListe(
    const QStringList& wettkampfdatei, const QString& startnummer, const QList<TZwischenZeiten>& zeiten)
{
    // A start number that is not a number matches no record and gives a default record.
    const std::optional<int> nummer = zahl(startnummer);
    if (!nummer)
        return {};
    // The first record with the number wins, unlike rundenSatz, which takes the last.
    for (const TZwischenZeiten& record : zeiten) {
        if (record.Startnr == *nummer)
            return mitGueltigerAnzahl(wettkampfdatei, record);
    }
    return {};
}

// --- Relay runners ------------------------------------------------------------------------------

QList<TStaffelTN> StaffelLaeufer(const QStringList& staffelliste, const QString& startnummer)
{
    QList<TStaffelTN> laeufer;
    // The ';' in the prefix keeps start number 12 from matching the lines of 123.
    const QString prefix = startnummer + u';';
    // Every runner of the relay gets its number, or 0 when the text is not a number.
    const qint32 nummer = zahl(startnummer).value_or(0);
    for (const QString& line : staffelliste) {
        if (!line.startsWith(prefix))
            continue;
        // The text after the prefix is ID;family name;first name. Missing fields read as empty, a
        // non-numeric ID becomes -1, and names are cut to 40 characters.
        const QStringList felder = line.sliced(prefix.size()).split(u';');
        TStaffelTN tn;
        tn.Startnr = nummer;
        tn.ID = zahl(felder.value(0)).value_or(-1);
        tn.FamName = felder.value(1).left(40);
        tn.Vorname = felder.value(2).left(40);
        laeufer.append(tn);
    }
    return laeufer;
}

// --- Age classes and special scorings ----------------------------------------------------------

QStringList AKListeErstellen(const QStringList& wettkampfdatei, const QString& wettbewerb)
{
    QStringList klassen;
    const QStringList mapping = AgeClassMappings::block(wettkampfdatei, wettbewerb);
    // A competition's own age class mapping, when present, takes precedence over the event's
    // [Klassen] section.
    if (!mapping.isEmpty()) {
        // Index 0 is the block's first line and is skipped. Field 1 of each following line, up to
        // the MappingEnde line, is a class name.
        for (qsizetype i = 1; i < mapping.size(); ++i) {
            if (mapping.at(i) == el::MappingEnde)
                break;
            klassen.append(el::field(mapping.at(i), 1));
        }
        return klassen;
    }
    const el::Section section = el::readingSection(wettkampfdatei, el::Klassen);
    if (section.valid()) {
        // Without a mapping, the first line of each fixed-size class block is taken as its name.
        for (const el::Block& block : el::fixedBlocks(section, el::AgeClassBlockSize))
            klassen.append(wettkampfdatei.at(block.first));
    }
    return klassen;
}

bool Sonderwertungszeile::gehoertZu(const QString& wettbewerb) const
{
    // Matching the name plus ';' at the start keeps "10 km" from matching a list that begins with
    // "10 km Walking;".
    return wettbewerbe.startsWith(wettbewerb + u';');
}

QList<Sonderwertungszeile> SonderwertungszeilenErstellen(const QStringList& wettkampfdatei)
{
    QList<Sonderwertungszeile> zeilen;
    for (const SpecialScoringBlock& block : SpecialScorings::read(wettkampfdatei)) {
        Sonderwertungszeile z;
        // The competitions are kept joined as one text, which gehoertZu checks.
        z.wettbewerbe = el::joinFields(block.competitions);
        z.id = block.idLine;
        z.name = block.Bezeichnung;
        zeilen.append(z);
    }
    return zeilen;
}

// --- Result lists ------------------------------------------------------------------------------

WettbewerbsEintrag EintragZerlegen(const QString& eintrag, ListenArt art)
{
    WettbewerbsEintrag e;
    e.disziplin = eintrag;
    if (art == ListenArt::Team) {
        const qsizetype klammer = eintrag.lastIndexOf(QStringLiteral(" ["));
        // Only an entry ending in ']' with a " [" before it is split. "10 km [3]" gives the
        // competition "10 km" and the text between the brackets, here 3. A value that is not a
        // positive number gives team 1, and an entry without brackets stays whole.
        if (klammer >= 0 && eintrag.endsWith(u']')) {
            e.disziplin = eintrag.left(klammer);
            const std::optional<int> n = zahl(eintrag.mid(klammer + 2, eintrag.size() - klammer - 3));
            e.teamNummer = n && *n > 0 ? *n : 1;
        }
    } else if (art == ListenArt::Sonder) {
        // A special-scoring entry is competition;ID. Without a ';', the whole entry is taken as
        // the competition name.
        const qsizetype semikolon = eintrag.indexOf(u';');
        if (semikolon >= 0) {
            e.disziplin = eintrag.left(semikolon);
            e.sonderwertungId = eintrag.mid(semikolon + 1);
        }
    }
    return e;
}

Wettbewerbsdaten WettbewerbsdatenLesen(
    const QStringList& wettkampfdatei, const QString& eintrag, ListenArt art, const Listenoptionen& optionen)
{
    const WettbewerbsEintrag e = EintragZerlegen(eintrag, art);
    Wettbewerbsdaten w;
    w.art = art;
    w.disziplin = e.disziplin;
    w.teamNummer = e.teamNummer;
    w.sonderwertungId = e.sonderwertungId;
    // A capture mask that is missing or not a number reads as 0.
    w.erfassungsmaske = zahl(ErfassungsmaskeLesen(wettkampfdatei, e.disziplin)).value_or(0);
    w.nettomodus = NettomodusLesen(wettkampfdatei, e.disziplin);
    w.anzahlZwischenZeiten = AnzahlZwischenZeiten(wettkampfdatei, e.disziplin);
    w.staffelgroesse = StaffelgroesseLesen(wettkampfdatei, e.disziplin);
    // Only a team list reads its team's scoring mode; the other kinds keep the default.
    if (art == ListenArt::Team)
        w.wertungsmodus = results::MannschaftWertungsmodus(wettkampfdatei, e.disziplin, e.teamNummer).value_or(0);
    if (const std::optional<CompetitionBlock> block = competitionblocks::find(wettkampfdatei, e.disziplin)) {
        // Empty leg names are dropped, so teilstrecken holds only named legs.
        for (const QString& name : el::fields(block->legNames)) {
            if (!name.isEmpty())
                w.teilstrecken.append(name);
        }
    }
    w.altersklassen = AKListeErstellen(wettkampfdatei, e.disziplin);
    if (art == ListenArt::Sonder) {
        // Every scoring with the entry's ID is checked, so with duplicate IDs the last name wins.
        // An unknown ID leaves the name empty.
        for (const Sonderwertungszeile& s : SonderwertungszeilenErstellen(wettkampfdatei)) {
            if (s.id == e.sonderwertungId)
                w.sonderwertungName = s.name;
        }
    }
    // A special evaluation is headed by its own title instead of the competition name.
    w.ueberschrift = optionen.Sonderauswertung ? optionen.SonderauswertungTitel : e.disziplin;
    return w;
}

int ZeilenStatus(const QString& zeile)
{
    // The marker stands in the performance field; the participant line behind it may hold
    // "99:99:99,99" as its own performance, which says nothing about the row.
    const QString leistung = el::field(zeile, 5);
    // The markers written by nichtFinisher map back as follows: 66 is 1, AA is 2, KeinErgebnis is
    // 3, 77 is 4, and 88 (a runner without any record) is 5. Any other field gives 0.
    if (leistung == u"66:66:66,66")
        return 1;
    if (leistung == u"AA:AA:AA,AA")
        return 2;
    if (leistung == KeinErgebnis)
        return 3;
    if (leistung == u"77:77:77,77")
        return 4;
    if (leistung == u"88:88:88,88")
        return 5;
    return 0;
}

namespace {

    // The non-finisher rows of an individual list; of a stage list (`etappen`) with the statuses
    // of every stage and the totals that lack a stage.
    QStringList nichtFinisher(const QStringList& wettkampfdatei, const QString& wettbewerb, const ZeitListe& zeitliste,
        const Listenoptionen::ErgebnislisteWerte& optionen, const Etappenwertung* etappen)
    {
        QStringList statusZeilen;
        QStringList dnsZeilen;
        // Start numbers that have any time or lap record. A participant without a result who has
        // one is treated as having started.
        QSet<qint32> mitDatensatz;
        for (const TZwischenZeiten& r : zeitliste.zeiten)
            mitDatensatz.insert(r.Startnr);
        for (const TRundenSatz& r : zeitliste.runden)
            mitDatensatz.insert(r.Startnr);
        for (const QString& line : teilnehmerZeilen(wettkampfdatei)) {
            const QStringList f = el::fields(line);
            // Lines of other competitions are skipped.
            if (f.value(5) != wettbewerb)
                continue;
            // A start number that is no number has no record and no place in any list.
            const std::optional<int> nummer = zahl(f.value(0));
            // Negative start numbers are skipped as well.
            if (!nummer || *nummer < 0)
                continue;
            const bool maennlich = KlasseMaennlich(wettkampfdatei, wettbewerb, f.value(6)) == 1;
            // A row is the sort letter, four gender fields (male and the rest differ in where the
            // -1s stand), the marker and the participant's line. Without a letter, no sort prefix
            // is added.
            const auto zeile = [&](const QString& buchstabe, const QString& marker) {
                const QString geschlecht = maennlich ? QStringLiteral("-1;;-1;;") : QStringLiteral("-1;-1;;;");
                return (buchstabe.isEmpty() ? QString() : buchstabe + u';') + geschlecht + marker + u';' + line;
            };
            // A missing or non-numeric status reads as 0.
            int status = zahl(f.value(19)).value_or(0);
            if (etappen) {
                const results::Etappenstatus s = etappen->status.value(f.value(0));
                // A stage status with etappe above 1 replaces the participant's own status.
                if (s.etappe > 1) {
                    // A runner who started the race and then did not finish or start a stage has
                    // not finished it, whatever the options say about runners of one event.
                    if (s.status == 3 || s.status == 5) {
                        statusZeilen.append(zeile(QStringLiteral("C"), KeinErgebnis));
                        continue;
                    }
                    status = s.status;
                } else if ((status == 0 || status == 3 || status == 5)
                    && etappen->gesamtzeiten.value(f.value(0)).startsWith(u"DNF_")) {
                    // A time in some stage and a stage without result or without a line of the
                    // runner: the runner started the race, and no total ranks him; he did not
                    // finish, also when the stage he missed is the master stage.
                    statusZeilen.append(zeile(QStringLiteral("C"), KeinErgebnis));
                    continue;
                }
            }
            // Statuses 1, 2 and 4 always give a row, and status 3 gives one only when DNF or DNS
            // rows are asked for. Any other status falls through to the check for a missing
            // result.
            switch (status) {
            case 1:
                statusZeilen.append(zeile(QStringLiteral("A"), QStringLiteral("66:66:66,66")));
                continue;
            case 2:
                statusZeilen.append(zeile(QStringLiteral("D"), QStringLiteral("AA:AA:AA,AA")));
                continue;
            case 4:
                statusZeilen.append(zeile(QStringLiteral("B"), QStringLiteral("77:77:77,77")));
                continue;
            case 3:
                if (optionen.DNFDrucken || optionen.DNSDrucken)
                    statusZeilen.append(zeile(QStringLiteral("C"), KeinErgebnis));
                continue;
            default:
                break;
            }
            // A participant whose line does not contain KeinErgebnis has a result and is ranked
            // elsewhere.
            if (!line.contains(KeinErgebnis))
                continue;
            // Without a result, a runner with a record gets a B row, but only with DNFDrucken. A
            // runner without any record gets a row with the 88 marker, but only with DNSDrucken.
            if (mitDatensatz.contains(*nummer)) {
                if (optionen.DNFDrucken)
                    statusZeilen.append(zeile(QStringLiteral("B"), KeinErgebnis));
            } else if (optionen.DNSDrucken) {
                dnsZeilen.append(zeile({}, QStringLiteral("88:88:88,88")));
            }
        }
        // Sorting by the letter gives A (status 1), then B (status 4, and records without a
        // result), then C, then D (status 2). The whole string is compared, so within one letter
        // the "-1;-1;;;" rows come before the male "-1;;-1;;" ones, since '-' sorts before ';'.
        std::stable_sort(statusZeilen.begin(), statusZeilen.end());
        // Drops the letter and its ';', two characters that only the sort needed.
        for (QString& z : statusZeilen)
            z.remove(0, 2);
        // The rows of runners without any record are not sorted and follow in file order.
        return statusZeilen + dnsZeilen;
    }

} // namespace

QStringList NichtFinisherZeilen(const QStringList& wettkampfdatei, const QString& wettbewerb,
    const ZeitListe& zeitliste, const Listenoptionen::ErgebnislisteWerte& optionen)
{
    // With no stage scoring, no stage status or stage total is looked at.
    return nichtFinisher(wettkampfdatei, wettbewerb, zeitliste, optionen, nullptr);
}

QStringList ErgebnisZeilenErstellen(const QStringList& wettkampfdatei, const Wettbewerbsdaten& wettbewerb,
    const QStringList& akAuswahl, const ZeitListe& zeitliste, const Listenoptionen& optionen, Zeitaufloesung aufloesung,
    QStringList* meldungen)
{
    results::ResultListOptions ro;
    ro.sonderauswertung = optionen.Sonderauswertung;
    ro.wettbewerbsAuswahl = wettbewerb.auswahl;
    // Only a recorded time of the eleven slots can rank a special evaluation.
    ro.zwischenzeitIndex = slotcount::gueltigerSlot(optionen.Zwischenzeitindex) ? optionen.Zwischenzeitindex : 0;
    ro.mannschaftsliste = wettbewerb.art == ListenArt::Team;
    ro.zeitRunden = optionen.Ergebnisliste.ZeitRunden;
    ro.erfassungsmaske = wettbewerb.erfassungsmaske;
    ro.aufloesung = aufloesung;

    const results::ResultList liste = results::ErgebnislisteErstellen(
        wettkampfdatei, wettbewerb.disziplin, wettbewerb.altersklassen, zeitliste.zeiten, ro);
    // Messages are collected only when the caller passes a list, and only a non-empty message is
    // added.
    if (meldungen) {
        const QString meldung = results::unreadableResultsMessage(liste.unlesbareStartnummern);
        if (!meldung.isEmpty())
            meldungen->append(meldung);
    }
    QStringList zeilen;
    switch (wettbewerb.art) {
    case ListenArt::Sonder:
        // The special scoring works from the ranked list built above, not from the raw records.
        zeilen = results::SonderwertungErstellen(
            wettkampfdatei, wettbewerb.sonderwertungId, liste, wettbewerb.altersklassen, wettbewerb.disziplin, ro)
                     .texte();
        break;
    case ListenArt::Team: {
        const results::TeamOptions to = results::TeamOptionenFuer(aufloesung, optionen.Ergebnisliste.ZeitRunden);
        for (const QString& eintrag : akAuswahl) {
            // A class entry may carry TeamPrefix, which is stripped before the team class is
            // looked up. Entries without it are used as they are.
            const QString teamklasse = eintrag.startsWith(TeamPrefix) ? eintrag.mid(TeamPrefix.size()) : eintrag;
            for (const results::TeamRow& team : results::MannschaftswertungErstellen(wettkampfdatei,
                     wettbewerb.disziplin, teamklasse, wettbewerb.erfassungsmaske, wettbewerb.teamNummer, liste, to))
                zeilen.append(team.text());
        }
        break;
    }
    case ListenArt::Etappe:
        // Ranked by the stage totals, which only EtappenlisteErstellen has.
        break;
    case ListenArt::Einzel:
        // The ranked rows come first and the non-finisher rows follow them.
        zeilen = liste.texte();
        zeilen += NichtFinisherZeilen(wettkampfdatei, wettbewerb.disziplin, zeitliste, optionen.Ergebnisliste);
        break;
    }
    return zeilen;
}

QString KlassenUeberschrift(const Wettbewerbsdaten& wettbewerb, const QString& ausdruckAK)
{
    const QString name = ueberschriftFuer(wettbewerb);
    if (wettbewerb.art == ListenArt::Sonder) {
        // A scoring name that already contains the class is replaced by "Sonderwertung", so the
        // class is not named twice.
        if (wettbewerb.sonderwertungName.contains(ausdruckAK))
            return name + QStringLiteral(" - Sonderwertung / ") + ausdruckAK;
        return name + QStringLiteral(" - ") + wettbewerb.sonderwertungName + QStringLiteral(" / ") + ausdruckAK;
    }
    // A heading that already contains the class does not repeat it. "10 km" with class "M40" gives
    // "10 km   M40", with three spaces, but "10 km M40" with "M40" stays "10 km M40".
    if (name.contains(ausdruckAK))
        return name;
    return name + QStringLiteral("   ") + ausdruckAK;
}

namespace {

    // The class entries of a list: with `Komplettprotokoll` an individual list shows the chosen
    // overall rankings and every class of its competition.
    QStringList klassenDerListe(const Wettbewerbsdaten& w, const QStringList& akAuswahl, const Listenoptionen& optionen)
    {
        // Team lists, and lists without Komplettprotokoll, use the selection as it is.
        if (!optionen.Ergebnisliste.Komplettprotokoll || w.art == ListenArt::Team)
            return akAuswahl;
        QStringList klassen;
        for (const QString& ak : akAuswahl) {
            // Of the selection, only the overall rankings stay, and all of the competition's own
            // classes follow them. A single chosen class is therefore replaced by the full class
            // list.
            if (istGesamtwertung(ak))
                klassen.append(ak);
        }
        return klassen + w.altersklassen;
    }

} // namespace

QList<ErgebnisListe> ErgebnislistenErstellen(const QStringList& wettkampfdatei, const QStringList& staffelliste,
    ListenArt art, const QStringList& wettbewerbsAuswahl, const QStringList& akAuswahl, const ZeitListe& zeitliste,
    const Listenoptionen& optionen, Zeitaufloesung aufloesung, QStringList* meldungen)
{
    QList<ErgebnisListe> listen;
    // With a special evaluation, only the first entry becomes a list; the others take part only
    // through w.auswahl.
    for (const QString& eintrag : wettbewerbsAuswahl) {
        Wettbewerbsdaten w = WettbewerbsdatenLesen(wettkampfdatei, eintrag, art, optionen);
        // Every entry carries the whole selection, which ErgebnisZeilenErstellen passes on as
        // ro.wettbewerbsAuswahl.
        w.auswahl = wettbewerbsAuswahl;
        const QStringList klassen = klassenDerListe(w, akAuswahl, optionen);
        // The same class list drives both the rows and the preparation of the list.
        const QStringList zeilen
            = ErgebnisZeilenErstellen(wettkampfdatei, w, klassen, zeitliste, optionen, aufloesung, meldungen);
        listen.append(ErgebnislisteAufbereiten(
            wettkampfdatei, staffelliste, w, zeilen, klassen, zeitliste, optionen, aufloesung));
        // A special evaluation ranks all chosen competitions in its first list.
        if (optionen.Sonderauswertung)
            break;
    }
    return listen;
}

ErgebnisListe EtappenlisteErstellen(const QStringList& wettkampfdatei, const QStringList& staffelliste,
    const Etappenwertung& wertung, const QStringList& akAuswahl, const ZeitListe& zeitliste,
    const Listenoptionen& optionen, Zeitaufloesung aufloesung)
{
    // The first stage course supplies the capture mask, the classes and the other data. An empty
    // course list reads an empty name.
    Wettbewerbsdaten w = WettbewerbsdatenLesen(wettkampfdatei, wertung.strecken.value(0), ListenArt::Einzel, optionen);
    w.art = ListenArt::Etappe;
    w.etappenwertung = wertung.name;
    w.etappenstrecken = wertung.strecken;
    w.ueberschrift = wertung.name; // headings name the stage scoring, not its first course
    w.auswahl = { wertung.name };
    w.teilstrecken.clear(); // the stage courses take the place of the legs
    w.anzahlZwischenZeiten = 0;
    const QStringList klassen = klassenDerListe(w, akAuswahl, optionen);

    // Unlike in ErgebnisZeilenErstellen, the special evaluation, split index and team flag are not
    // set here.
    results::ResultListOptions ro;
    ro.zeitRunden = optionen.Ergebnisliste.ZeitRunden;
    ro.erfassungsmaske = w.erfassungsmaske;
    ro.aufloesung = aufloesung;
    // The ranking comes from the scoring's totals and stage statuses, not from the records of one
    // course.
    QStringList zeilen = results::EtappenErgebnisseErstellen(
        wettkampfdatei, w.disziplin, w.altersklassen, wertung.gesamtzeiten, ro, wertung.status)
                             .texte();
    // The non-finisher rows take the stage statuses and the totals marked "DNF_" into account.
    zeilen += nichtFinisher(wettkampfdatei, w.disziplin, zeitliste, optionen.Ergebnisliste, &wertung);
    return aufbereiten(wettkampfdatei, staffelliste, w, zeilen, klassen, zeitliste, optionen, aufloesung, &wertung);
}

const QStringList& Bundeslaender()
{
    // Built once, on the first call, and returned by reference to every later caller.
    static const QStringList laender = { QStringLiteral("BW"), QStringLiteral("BY"), QStringLiteral("BER"),
        QStringLiteral("BRB"), QStringLiteral("BR"), QStringLiteral("HH"), QStringLiteral("HE"), QStringLiteral("MVP"),
        QStringLiteral("NS"), QStringLiteral("NRW"), QStringLiteral("RP"), QStringLiteral("SL"), QStringLiteral("SA"),
        QStringLiteral("ST"), QStringLiteral("SH"), QStringLiteral("TH") };
    return laender;
}

} // namespace velocan::output
