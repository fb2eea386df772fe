/*
 * Turns the participant lines of an event file into start-list rows and groups them for output.
 * `Startliste` keeps the lines of one competition, reshapes the name and fee, filters by payment
 * and may sort alphabetically. `StartlistenWettbewerbErstellen` then splits those rows into class
 * blocks and adds the competition's start time, special scorings and relay runners.
 */
#include "output/start_list_rows.h"

#include "core/competition_block.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "output/list_rows_internal.h"
#include "registration/fee_text.h"
#include "registration/special_scorings.h"

#include <algorithm>

namespace velocan::output {

namespace el = eventlines;

using namespace listrows;

QString StartlistenZeile::text() const
{
    return el::joinFields({ name, vorname, startnummer, verein, altersklasse, jahrgang, startgeld, sonderwertungen });
}

qint64 StartlistenZeile::startgeldCent() const { return money::parseOrZero(startgeld); }

QString NameMitTitelnHinten(const QString& familienname)
{
    QString rest = familienname;
    QString titel;
    // "Prof." is searched before "Dr.", and each one found is appended once per occurrence, so
    // "Dr. Prof. Meier" gives "Meier, Prof.Dr.".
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
    // With a '{' in the field, a field containing '-' anywhere takes the text between the first
    // '{' and the last '}', and otherwise the text before the '{'; "12,50{x}" gives "12,50".
    if (auf >= 0) {
        if (feld.contains(u'-')) {
            const qsizetype zu = feld.lastIndexOf(u'}');
            // A '}' missing after the '{' gives length -1, so everything after the '{' is kept.
            geld = feld.mid(auf + 1, zu > auf ? zu - auf - 1 : -1);
        } else {
            geld = feld.left(auf);
        }
    }
    // Both zero spellings are shown as "00,00"; any other text passes unchanged.
    if (geld == u"0" || geld == u"-00,00")
        geld = QStringLiteral("00,00");
    return geld;
}

QStringList CreateAKListe(const QStringList& wettkampfdatei, const QString& wettbewerb, bool sortierungAK)
{
    if (!sortierungAK)
        return { AlleKlassen.toString() };
    const std::optional<CompetitionBlock> block = competitionblocks::find(wettkampfdatei, wettbewerb);
    // An unknown competition gives no class blocks at all.
    return block ? block->admittedClasses : QStringList();
}

QList<StartlistenZeile> Startliste(
    const QStringList& wettkampfdatei, const QString& wettbewerb, const Listenoptionen& optionen)
{
    QList<StartlistenZeile> zeilen;
    for (const QString& line : teilnehmerZeilen(wettkampfdatei)) {
        // Fields are read by index (0 start number, 2 family name, 5 competition, 11 fee); `value`
        // yields an empty text for a short line.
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
            // `NurBezahlte` keeps only fees above zero; otherwise only fees of zero or below,
            // including fees that are not a number, are kept.
            if (optionen.NurBezahlte ? cent <= 0 : cent > 0)
                continue;
        }
        zeilen.append(z);
    }
    if (optionen.Startliste.Alphabetisch) {
        // The key is the whole joined line, so family name decides first, then first name; rows
        // with equal text keep their file order.
        std::stable_sort(zeilen.begin(), zeilen.end(), [](const StartlistenZeile& a, const StartlistenZeile& b) {
            return QString::compare(a.text(), b.text(), Qt::CaseInsensitive) < 0;
        });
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
    // The name, start time and scorings are still returned when the competition has no rows.
    if (zeilen.isEmpty())
        return w;
    for (const QString& klasse : CreateAKListe(wettkampfdatei, wettbewerb, optionen.Startliste.SortierungAK)) {
        StartlistenBlock block;
        block.klasse = klasse;
        for (const StartlistenZeile& z : zeilen) {
            // With class sorting, a row whose class is not admitted appears in no block, though
            // `anzahl` still counts it.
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

bool StartlisteNeuLaden(NetworkRole netzmodus, bool teilnehmerGeaendert)
{
    return teilnehmerGeaendert && netzmodus == NetworkRole::Client;
}

} // namespace velocan::output
