#include "output/list_rows.h"

#include "core/competition_block.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/results/ranking.h"
#include "core/results/team_results.h"
#include "core/slot_count.h"
#include "registration/age_class_mapping.h"
#include "registration/fee_text.h"
#include "registration/special_scorings.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace velocan::output {

namespace el = eventlines;

namespace {

    const QString TeamPrefix = QStringLiteral("&Mannschaft&");
    const QString KeinErgebnis = QStringLiteral("99:99:99,99");

    // The participant lines of [Teilnehmer] up to "[Ende]".
    QStringList teilnehmerZeilen(const QStringList& lines)
    {
        const el::Section section = el::readingSection(lines, el::Teilnehmer);
        if (!section.valid())
            return {};
        return lines.mid(section.begin, section.end - section.begin);
    }

    std::optional<int> zahl(const QString& text)
    {
        bool ok = false;
        const int wert = text.trimmed().toInt(&ok);
        return ok ? std::optional<int>(wert) : std::nullopt;
    }

    // A slot value in whole milliseconds; 0 for an empty slot or one that is no time.
    qint64 slotMs(const TZwischenZeiten& record, int i)
    {
        return timingrecords::daysToMilliseconds(Slot(record, i)).value_or(0);
    }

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

    QString ohneMinusEins(const QString& platz) { return platz == u"-1" ? QString() : platz; }

    // A stage time as the stage columns show it: shortened, "0" for a stage without result.
    QString etappenzeit(const QString& zelle, int maske)
    {
        if (zelle.isEmpty() || zelle == KeinErgebnis)
            return QStringLiteral("0");
        return LeistungKuerzen(zelle, maske);
    }

    QString ueberschriftFuer(const Wettbewerbsdaten& w)
    {
        return w.ueberschrift.isEmpty() ? w.disziplin : w.ueberschrift;
    }

} // namespace

// --- The results file --------------------------------------------------------------------------

bool ZeitListe::enthaelt(int startnummer) const
{
    if (rundenSaetze)
        return InRundenlisteEnthalten(startnummer, runden);
    return InZeitlisteEnthalten(startnummer, zeiten);
}

const TRundenSatz* ZeitListe::rundenSatz(int startnummer) const
{
    for (const TRundenSatz& satz : runden) {
        if (satz.Startnr == startnummer)
            return &satz;
    }
    return nullptr;
}

ZeitListeLaden ErgebnisseNachladen(const QStringList& wettkampfdatei, const QString& wettkampfDateiName)
{
    ZeitListeLaden ergebnis;
    // The file holds the records of the event's first competition; reading it by the
    // competition chosen first would cut lap records into time records or the other way round.
    const std::optional<int> maske = ErsteErfassungsmaske(wettkampfdatei);
    ergebnis.liste.rundenSaetze = maske && *maske > 2;
    const QString pfad = Zeitdateiname(wettkampfDateiName);
    const timingrecords::ReadStatus status = ergebnis.liste.rundenSaetze
        ? timingrecords::readFile(pfad, ergebnis.liste.runden)
        : timingrecords::readFile(pfad, ergebnis.liste.zeiten);
    ergebnis.gelesen = status.ok();
    ergebnis.ignorierteBytes = status.ignoredBytes;
    ergebnis.meldung = status.message;
    return ergebnis;
}

double Slot(const TZwischenZeiten& record, int i)
{
    if (!slotcount::gueltigerSlot(i))
        return 0.0;
    return record.LaufZeit.at(static_cast<std::size_t>(i - 1));
}

int AnzahlZwischenZeiten(const QStringList& wettkampfdatei, const QString& wettbewerb)
{
    const std::optional<int> anzahl = ZwischenzeitenAnzahl(wettkampfdatei, wettbewerb);
    if (!anzahl || *anzahl < 0 || *anzahl > TZwischenZeiten::SlotCount)
        return 0;
    return *anzahl;
}

namespace {

    // A split count outside the record's eleven slots comes from a damaged file: the
    // competition's own count stands in for it.
    TZwischenZeiten mitGueltigerAnzahl(const QStringList& wettkampfdatei, const TZwischenZeiten& record)
    {
        TZwischenZeiten kopie = record;
        if (kopie.MaxZwischenZeiten < 0 || kopie.MaxZwischenZeiten > TZwischenZeiten::SlotCount)
            kopie.MaxZwischenZeiten = AnzahlZwischenZeiten(wettkampfdatei, kopie.Disziplin);
        return kopie;
    }

} // namespace

TZwischenZeiten GetDSZwischenZeitListe(
    const QStringList& wettkampfdatei, const QString& startnummer, const QList<TZwischenZeiten>& zeiten)
{
    const std::optional<int> nummer = zahl(startnummer);
    if (!nummer)
        return {};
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
    const QString prefix = startnummer + u';';
    const qint32 nummer = zahl(startnummer).value_or(0);
    for (const QString& line : staffelliste) {
        if (!line.startsWith(prefix))
            continue;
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

// --- Start lists -------------------------------------------------------------------------------

QString StartlistenZeile::text() const
{
    return el::joinFields({ name, vorname, startnummer, verein, altersklasse, jahrgang, startgeld, sonderwertungen });
}

qint64 StartlistenZeile::startgeldCent() const { return money::parseOrZero(startgeld); }

QString NameMitTitelnHinten(const QString& familienname)
{
    QString rest = familienname;
    QString titel;
    for (const QString& t : { QStringLiteral("Prof."), QStringLiteral("Dr.") }) {
        for (qsizetype pos = rest.indexOf(t); pos >= 0; pos = rest.indexOf(t)) {
            titel += t;
            rest.remove(pos, t.size());
        }
    }
    if (titel.isEmpty())
        return familienname;
    // Only the blanks the titles leave behind go; "van der Berg" stays three words.
    return rest.simplified() + QStringLiteral(", ") + titel;
}

QString StartgeldAusFeld(const QString& feld)
{
    QString geld = feld;
    const qsizetype auf = feld.indexOf(u'{');
    if (auf >= 0) {
        if (feld.contains(u'-')) {
            const qsizetype zu = feld.lastIndexOf(u'}');
            geld = feld.mid(auf + 1, zu > auf ? zu - auf - 1 : -1);
        } else {
            geld = feld.left(auf);
        }
    }
    if (geld == u"0" || geld == u"-00,00")
        geld = QStringLiteral("00,00");
    return geld;
}

QStringList AKListeErstellen(const QStringList& wettkampfdatei, const QString& wettbewerb)
{
    QStringList klassen;
    const QStringList mapping = AgeClassMappings::block(wettkampfdatei, wettbewerb);
    if (!mapping.isEmpty()) {
        for (qsizetype i = 1; i < mapping.size(); ++i) {
            if (mapping.at(i) == el::MappingEnde)
                break;
            klassen.append(el::field(mapping.at(i), 1));
        }
        return klassen;
    }
    const el::Section section = el::readingSection(wettkampfdatei, el::Klassen);
    if (section.valid()) {
        for (const el::Block& block : el::fixedBlocks(section, el::AgeClassBlockSize))
            klassen.append(wettkampfdatei.at(block.first));
    }
    return klassen;
}

QStringList CreateAKListe(const QStringList& wettkampfdatei, const QString& wettbewerb, bool sortierungAK)
{
    if (!sortierungAK)
        return { AlleKlassen.toString() };
    const std::optional<CompetitionBlock> block = competitionblocks::find(wettkampfdatei, wettbewerb);
    return block ? block->admittedClasses : QStringList();
}

QList<StartlistenZeile> Startliste(
    const QStringList& wettkampfdatei, const QString& wettbewerb, const Listenoptionen& optionen)
{
    QList<StartlistenZeile> zeilen;
    for (const QString& line : teilnehmerZeilen(wettkampfdatei)) {
        const QStringList f = el::fields(line);
        if (f.value(5) != wettbewerb)
            continue;
        StartlistenZeile z;
        z.name = NameMitTitelnHinten(f.value(2));
        z.vorname = f.value(1);
        z.startnummer = f.value(0);
        z.verein = f.value(3);
        z.altersklasse = f.value(6);
        z.jahrgang = f.value(4);
        z.startgeld = StartgeldAusFeld(f.value(11));
        z.sonderwertungen = f.value(8);
        if (!optionen.AlleMeldungen) {
            const qint64 cent = z.startgeldCent();
            if (optionen.NurBezahlte ? cent <= 0 : cent > 0)
                continue;
        }
        zeilen.append(z);
    }
    if (optionen.Startliste.Alphabetisch) {
        std::stable_sort(zeilen.begin(), zeilen.end(), [](const StartlistenZeile& a, const StartlistenZeile& b) {
            return QString::compare(a.text(), b.text(), Qt::CaseInsensitive) < 0;
        });
    }
    return zeilen;
}

bool Sonderwertungszeile::gehoertZu(const QString& wettbewerb) const
{
    return wettbewerbe.startsWith(wettbewerb + u';');
}

QList<Sonderwertungszeile> SonderwertungszeilenErstellen(const QStringList& wettkampfdatei)
{
    QList<Sonderwertungszeile> zeilen;
    for (const SpecialScoringBlock& block : SpecialScorings::read(wettkampfdatei)) {
        Sonderwertungszeile z;
        z.wettbewerbe = el::joinFields(block.competitions);
        z.id = block.idLine;
        z.name = block.Bezeichnung;
        zeilen.append(z);
    }
    return zeilen;
}

StartlistenWettbewerb StartlistenWettbewerbErstellen(const QStringList& wettkampfdatei, const QStringList& staffelliste,
    const QString& wettbewerb, const Listenoptionen& optionen)
{
    StartlistenWettbewerb w;
    w.name = wettbewerb;
    w.startzeit = StartzeitLesen(wettkampfdatei, wettbewerb);
    w.staffel = StaffelgroesseLesen(wettkampfdatei, wettbewerb) > 0;
    for (const Sonderwertungszeile& s : SonderwertungszeilenErstellen(wettkampfdatei)) {
        if (s.gehoertZu(wettbewerb))
            w.sonderwertungen.append(s);
    }
    const QList<StartlistenZeile> zeilen = Startliste(wettkampfdatei, wettbewerb, optionen);
    w.anzahl = zeilen.size();
    if (zeilen.isEmpty())
        return w;
    for (const QString& klasse : CreateAKListe(wettkampfdatei, wettbewerb, optionen.Startliste.SortierungAK)) {
        StartlistenBlock block;
        block.klasse = klasse;
        for (const StartlistenZeile& z : zeilen) {
            if (!optionen.Startliste.SortierungAK || z.altersklasse == klasse)
                block.zeilen.append(z);
        }
        w.bloecke.append(block);
    }
    if (w.staffel) {
        for (const StartlistenZeile& z : zeilen)
            w.laeufer.insert(z.startnummer, StaffelLaeufer(staffelliste, z.startnummer));
    }
    return w;
}

bool StartlisteQuerformat(const QStringList& wettkampfdatei, const Listenoptionen& optionen)
{
    return optionen.Startliste.DruckSonderwertungen && SpecialScorings::read(wettkampfdatei).size() > 1;
}

bool StartlisteNeuLaden(const QString& netzmodus, bool teilnehmerGeaendert)
{
    return teilnehmerGeaendert && netzmodus == u"Client";
}

// --- Result lists ------------------------------------------------------------------------------

WettbewerbsEintrag EintragZerlegen(const QString& eintrag, ListenArt art)
{
    WettbewerbsEintrag e;
    e.disziplin = eintrag;
    if (art == ListenArt::Team) {
        const qsizetype klammer = eintrag.lastIndexOf(QStringLiteral(" ["));
        if (klammer >= 0 && eintrag.endsWith(u']')) {
            e.disziplin = eintrag.left(klammer);
            const std::optional<int> n = zahl(eintrag.mid(klammer + 2, eintrag.size() - klammer - 3));
            e.teamNummer = n && *n > 0 ? *n : 1;
        }
    } else if (art == ListenArt::Sonder) {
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
    w.erfassungsmaske = zahl(ErfassungsmaskeLesen(wettkampfdatei, e.disziplin)).value_or(0);
    w.nettomodus = NettomodusLesen(wettkampfdatei, e.disziplin);
    w.anzahlZwischenZeiten = AnzahlZwischenZeiten(wettkampfdatei, e.disziplin);
    w.staffelgroesse = StaffelgroesseLesen(wettkampfdatei, e.disziplin);
    if (art == ListenArt::Team)
        w.wertungsmodus = results::MannschaftWertungsmodus(wettkampfdatei, e.disziplin, e.teamNummer).value_or(0);
    if (const std::optional<CompetitionBlock> block = competitionblocks::find(wettkampfdatei, e.disziplin)) {
        for (const QString& name : el::fields(block->legNames)) {
            if (!name.isEmpty())
                w.teilstrecken.append(name);
        }
    }
    w.altersklassen = AKListeErstellen(wettkampfdatei, e.disziplin);
    if (art == ListenArt::Sonder) {
        for (const Sonderwertungszeile& s : SonderwertungszeilenErstellen(wettkampfdatei)) {
            if (s.id == e.sonderwertungId)
                w.sonderwertungName = s.name;
        }
    }
    w.ueberschrift = optionen.Sonderauswertung ? optionen.SonderauswertungTitel : e.disziplin;
    return w;
}

int ZeilenStatus(const QString& zeile)
{
    // The marker stands in the performance field; the participant line behind it may hold
    // "99:99:99,99" as its own performance, which says nothing about the row.
    const QString leistung = el::field(zeile, 5);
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

QStringList NichtFinisherZeilen(const QStringList& wettkampfdatei, const QString& wettbewerb,
    const ZeitListe& zeitliste, const Listenoptionen::ErgebnislisteWerte& optionen)
{
    QStringList statusZeilen;
    QStringList dnsZeilen;
    QSet<qint32> mitDatensatz;
    for (const TZwischenZeiten& r : zeitliste.zeiten)
        mitDatensatz.insert(r.Startnr);
    for (const TRundenSatz& r : zeitliste.runden)
        mitDatensatz.insert(r.Startnr);
    for (const QString& line : teilnehmerZeilen(wettkampfdatei)) {
        const QStringList f = el::fields(line);
        if (f.value(5) != wettbewerb)
            continue;
        // A start number that is no number has no record and no place in any list.
        const std::optional<int> nummer = zahl(f.value(0));
        if (!nummer || *nummer < 0)
            continue;
        const bool maennlich = KlasseMaennlich(wettkampfdatei, wettbewerb, f.value(6)) == 1;
        const auto zeile = [&](const QString& buchstabe, const QString& marker) {
            const QString geschlecht = maennlich ? QStringLiteral("-1;;-1;;") : QStringLiteral("-1;-1;;;");
            return (buchstabe.isEmpty() ? QString() : buchstabe + u';') + geschlecht + marker + u';' + line;
        };
        const int status = zahl(f.value(19)).value_or(0);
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
        if (!line.contains(KeinErgebnis))
            continue;
        if (mitDatensatz.contains(*nummer)) {
            if (optionen.DNFDrucken)
                statusZeilen.append(zeile(QStringLiteral("B"), KeinErgebnis));
        } else if (optionen.DNSDrucken) {
            dnsZeilen.append(zeile({}, QStringLiteral("88:88:88,88")));
        }
    }
    std::stable_sort(statusZeilen.begin(), statusZeilen.end());
    for (QString& z : statusZeilen)
        z.remove(0, 2);
    return statusZeilen + dnsZeilen;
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
    if (meldungen) {
        const QString meldung = results::unreadableResultsMessage(liste.unlesbareStartnummern);
        if (!meldung.isEmpty())
            meldungen->append(meldung);
    }
    QStringList zeilen;
    switch (wettbewerb.art) {
    case ListenArt::Sonder:
        zeilen = results::SonderwertungErstellen(
            wettkampfdatei, wettbewerb.sonderwertungId, liste, wettbewerb.altersklassen, wettbewerb.disziplin, ro)
                     .texte();
        break;
    case ListenArt::Team: {
        const results::TeamOptions to = results::TeamOptionenFuer(aufloesung, optionen.Ergebnisliste.ZeitRunden);
        for (const QString& eintrag : akAuswahl) {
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
        if (wettbewerb.sonderwertungName.contains(ausdruckAK))
            return name + QStringLiteral(" - Sonderwertung / ") + ausdruckAK;
        return name + QStringLiteral(" - ") + wettbewerb.sonderwertungName + QStringLiteral(" / ") + ausdruckAK;
    }
    if (name.contains(ausdruckAK))
        return name;
    return name + QStringLiteral("   ") + ausdruckAK;
}

namespace {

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
        QHash<qint32, qsizetype> zeitIndex; // first record of a start number
        QHash<qint32, qsizetype> rundenIndex;
        QHash<QString, QString> teilnehmer; // start number text -> participant line
        const Etappenwertung* etappen = nullptr; // stage lists only

        void indexieren()
        {
            for (qsizetype i = zeitliste.zeiten.size() - 1; i >= 0; --i)
                zeitIndex.insert(zeitliste.zeiten.at(i).Startnr, i);
            for (qsizetype i = zeitliste.runden.size() - 1; i >= 0; --i)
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
            const std::optional<int> nr = zahl(startnummer);
            const qsizetype i = nr ? zeitIndex.value(*nr, -1) : -1;
            return i < 0 ? TZwischenZeiten {} : mitGueltigerAnzahl(wettkampfdatei, zeitliste.zeiten.at(i));
        }

        QString runden(const QString& startnummer) const
        {
            const std::optional<int> nr = zahl(startnummer);
            const qsizetype i = nr ? rundenIndex.value(*nr, -1) : -1;
            const qint32 anzahl = i < 0 ? 0 : zeitliste.runden.at(i).Runden;
            return anzahl > 0 ? QString::number(anzahl) : QString();
        }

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
            z.name = w.staffel() ? teilnehmerFeld(f, 4)
                                 : teilnehmerFeld(f, 3) + QStringLiteral(", ") + teilnehmerFeld(f, 2);
            z.altersklasse = teilnehmerFeld(f, 7);
            z.verein = teilnehmerFeld(f, 4);
            const std::optional<int> land = zahl(teilnehmerFeld(f, 14));
            if (land && *land >= 0 && *land < Bundeslaender().size())
                z.bundesland = Bundeslaender().at(*land);
            z.nation = teilnehmerFeld(f, 13);
            if (optionen.Ergebnisliste.SpalteDLV && teilnehmerFeld(f, 19) == u"1")
                z.dlv = QStringLiteral("x");
            if (maske > 2)
                z.runden = runden(z.startnummer);

            QString roh; // the performance the net time is taken from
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
                roh = teilnehmerFeld(f, 8);
                if (roh == KeinErgebnis)
                    roh.clear();
                if (maske < 2 && optionen.Ergebnisliste.ZeitRunden)
                    roh = ZeitAufSekundeRunden(roh);
                z.leistung = leistungText(roh, maske);
                break;
            }
            const bool etappe = w.art == ListenArt::Etappe && etappen;
            const Etappenzeiten etappenzeiten = etappe ? etappen->zeiten.value(z.startnummer) : Etappenzeiten {};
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
                    if (optionen.Ergebnisliste.ZeitRunden)
                        *netto = ZeitAufSekundeRunden(*netto);
                    z.nettozeit = LeistungKuerzen(*netto, maske);
                }
            }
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
                    rundenSumme += m.runden.toInt();
                }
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
                if (m.nichtGewertet && optionen.Ergebnisliste.Einzellaeufer && optionen.Ergebnisliste.SingleTime)
                    fussnote = true;
                z.mitglieder.append(m);
            }
            if (maske > 2 && rundenSumme > 0)
                z.runden = QString::number(rundenSumme);
            if (!optionen.Ergebnisliste.Einzellaeufer)
                z.mitglieder.clear();
            return z;
        }
    };

} // namespace

namespace {

    ErgebnisListe aufbereiten(const QStringList& wettkampfdatei, const QStringList& staffelliste,
        const Wettbewerbsdaten& wettbewerb, const QStringList& ergebnisZeilen, const QStringList& akAuswahl,
        const ZeitListe& zeitliste, const Listenoptionen& optionen, Zeitaufloesung aufloesung,
        const Etappenwertung* etappen);

} // namespace

ErgebnisListe ErgebnislisteAufbereiten(const QStringList& wettkampfdatei, const QStringList& staffelliste,
    const Wettbewerbsdaten& wettbewerb, const QStringList& ergebnisZeilen, const QStringList& akAuswahl,
    const ZeitListe& zeitliste, const Listenoptionen& optionen, Zeitaufloesung aufloesung)
{
    return aufbereiten(
        wettkampfdatei, staffelliste, wettbewerb, ergebnisZeilen, akAuswahl, zeitliste, optionen, aufloesung, nullptr);
}

namespace {

    ErgebnisListe aufbereiten(const QStringList& wettkampfdatei, const QStringList& staffelliste,
        const Wettbewerbsdaten& wettbewerb, const QStringList& ergebnisZeilen, const QStringList& akAuswahl,
        const ZeitListe& zeitliste, const Listenoptionen& optionen, Zeitaufloesung aufloesung,
        const Etappenwertung* etappen)
    {
        const auto& o = optionen.Ergebnisliste;
        ErgebnisListe liste;
        liste.wettbewerb = wettbewerb;
        if (wettbewerb.art == ListenArt::Team)
            liste.listenbezeichnung = QStringLiteral("Ergebnisliste Mannschaftswertung");
        else if (optionen.Siegerehrungsliste)
            liste.listenbezeichnung = QStringLiteral("Siegerehrungsliste (Pl\u00E4tze 1 - %1)").arg(o.MaxRank);
        else
            liste.listenbezeichnung = QStringLiteral("Ergebnisliste");
        if (wettbewerb.art == ListenArt::Sonder)
            liste.listenbezeichnung += QStringLiteral(" - Sonderwertungen");

        Aufbereitung a { wettkampfdatei, staffelliste, wettbewerb, zeitliste, optionen, aufloesung, false, {}, {}, {},
            etappen };
        a.indexieren();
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
            const QString ak = eintrag.startsWith(TeamPrefix) ? eintrag.mid(TeamPrefix.size()) : eintrag;
            const bool gesamt = !team && istGesamtwertung(ak);
            KlassenBlock block;
            block.ausdruckAK = ak;
            for (qsizetype i = 0; i < felder.size(); ++i) {
                const QStringList& f = felder.at(i);
                QString platz;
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
                        platz = ak == MaennlGesamtwertung ? f.value(2) : f.value(1);
                        if (platz.isEmpty())
                            continue;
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
                if (!team && z.status == 0)
                    ++block.finisher;
                block.zeilen.append(z);
            }
            if (!block.zeilen.isEmpty())
                liste.klassen.append(block);
        }
        liste.einzelzeitFussnote = a.fussnote;
        if (etappen)
            liste.veranstaltung = etappen->veranstaltung;
        return liste;
    }

} // namespace

namespace {

    // The class entries of a list: with `Komplettprotokoll` an individual list shows the chosen
    // overall rankings and every class of its competition.
    QStringList klassenDerListe(const Wettbewerbsdaten& w, const QStringList& akAuswahl, const Listenoptionen& optionen)
    {
        if (!optionen.Ergebnisliste.Komplettprotokoll || w.art == ListenArt::Team)
            return akAuswahl;
        QStringList klassen;
        for (const QString& ak : akAuswahl) {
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
    for (const QString& eintrag : wettbewerbsAuswahl) {
        Wettbewerbsdaten w = WettbewerbsdatenLesen(wettkampfdatei, eintrag, art, optionen);
        w.auswahl = wettbewerbsAuswahl;
        const QStringList klassen = klassenDerListe(w, akAuswahl, optionen);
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

namespace {

    // Runners with a time in the master stage whose total lacks a stage (no line in a stage file,
    // or no result there): no total ranks them, yet they ran; they follow the ranked runners as
    // not finished ("DNF"), in file order. Runners without a time in the master stage are the
    // master event's own non-finishers and come with those rows.
    QStringList EtappenNichtImZiel(
        const QStringList& wettkampfdatei, const QString& wettbewerb, const QHash<QString, QString>& gesamtzeiten)
    {
        QStringList zeilen;
        for (const QString& line : teilnehmerZeilen(wettkampfdatei)) {
            const QStringList f = el::fields(line);
            if (f.value(5) != wettbewerb || zahl(f.value(19)).value_or(0) != 0 || line.contains(KeinErgebnis))
                continue;
            if (!gesamtzeiten.value(f.value(0)).startsWith(u"DNF_"))
                continue;
            const bool maennlich = KlasseMaennlich(wettkampfdatei, wettbewerb, f.value(6)) == 1;
            zeilen.append(
                (maennlich ? QStringLiteral("-1;;-1;;") : QStringLiteral("-1;-1;;;")) + KeinErgebnis + u';' + line);
        }
        return zeilen;
    }

} // namespace

ErgebnisListe EtappenlisteErstellen(const QStringList& wettkampfdatei, const QStringList& staffelliste,
    const Etappenwertung& wertung, const QStringList& akAuswahl, const ZeitListe& zeitliste,
    const Listenoptionen& optionen, Zeitaufloesung aufloesung)
{
    Wettbewerbsdaten w = WettbewerbsdatenLesen(wettkampfdatei, wertung.strecken.value(0), ListenArt::Einzel, optionen);
    w.art = ListenArt::Etappe;
    w.etappenwertung = wertung.name;
    w.etappenstrecken = wertung.strecken;
    w.ueberschrift = wertung.name; // headings name the stage scoring, not its first course
    w.auswahl = { wertung.name };
    w.teilstrecken.clear(); // the stage courses take the place of the legs
    w.anzahlZwischenZeiten = 0;
    const QStringList klassen = klassenDerListe(w, akAuswahl, optionen);

    results::ResultListOptions ro;
    ro.zeitRunden = optionen.Ergebnisliste.ZeitRunden;
    ro.erfassungsmaske = w.erfassungsmaske;
    ro.aufloesung = aufloesung;
    QStringList zeilen
        = results::EtappenErgebnisseErstellen(wettkampfdatei, w.disziplin, w.altersklassen, wertung.gesamtzeiten, ro)
              .texte();
    zeilen += EtappenNichtImZiel(wettkampfdatei, w.disziplin, wertung.gesamtzeiten);
    zeilen += NichtFinisherZeilen(wettkampfdatei, w.disziplin, zeitliste, optionen.Ergebnisliste);
    return aufbereiten(wettkampfdatei, staffelliste, w, zeilen, klassen, zeitliste, optionen, aufloesung, &wertung);
}

const QStringList& Bundeslaender()
{
    static const QStringList laender = { QStringLiteral("BW"), QStringLiteral("BY"), QStringLiteral("BER"),
        QStringLiteral("BRB"), QStringLiteral("BR"), QStringLiteral("HH"), QStringLiteral("HE"), QStringLiteral("MVP"),
        QStringLiteral("NS"), QStringLiteral("NRW"), QStringLiteral("RP"), QStringLiteral("SL"), QStringLiteral("SA"),
        QStringLiteral("ST"), QStringLiteral("SH"), QStringLiteral("TH") };
    return laender;
}

} // namespace velocan::output
