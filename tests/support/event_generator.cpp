/*
 * Builds a complete event file, as a list of lines, and the matching relay file lines from a
 * participant count and a seed. Participants are first split among the competitions by weight and
 * given start number ranges. Then the header and every section are written in a fixed order,
 * ending with the participant lines and "[Ende]". All values come from one Zufall stream seeded
 * once, so the output repeats for a given seed only while the number and order of draws stay
 * unchanged. Adding, removing or reordering a single draw shifts every later value.
 */
#include "tests/support/event_generator.h"

#include <QRandomGenerator>
#include <QString>

#include <array>
#include <vector>

namespace velocan::test {

namespace {

    // Each participant's birth year is this year minus an age drawn from their class; the header's
    // edition number and date are derived from it too.
    constexpr int kVeranstaltungsjahr = 2024;

    // An age class with its male and female names and an inclusive age range. The ranges in
    // kKlassen run without gaps from 3 to 89.
    struct Altersklasse {
        const char16_t* maennlich;
        const char16_t* weiblich;
        int von;
        int bis;
    };

    // The federation's complete scheme.
    constexpr std::array<Altersklasse, 25> kKlassen = { {
        { u"M 6", u"W 6", 3, 6 },
        { u"M 7", u"W 7", 7, 7 },
        { u"M 8", u"W 8", 8, 8 },
        { u"M 9", u"W 9", 9, 9 },
        { u"M 10", u"W 10", 10, 10 },
        { u"M 11", u"W 11", 11, 11 },
        { u"M 12", u"W 12", 12, 12 },
        { u"M 13", u"W 13", 13, 13 },
        { u"M 14", u"W 14", 14, 14 },
        { u"M 15", u"W 15", 15, 15 },
        { u"MJ U18", u"WJ U18", 16, 17 },
        { u"MJ U20", u"WJ U20", 18, 19 },
        { u"MHK", u"WHK", 20, 29 },
        { u"M 30", u"W 30", 30, 34 },
        { u"M 35", u"W 35", 35, 39 },
        { u"M 40", u"W 40", 40, 44 },
        { u"M 45", u"W 45", 45, 49 },
        { u"M 50", u"W 50", 50, 54 },
        { u"M 55", u"W 55", 55, 59 },
        { u"M 60", u"W 60", 60, 64 },
        { u"M 65", u"W 65", 65, 69 },
        { u"M 70", u"W 70", 70, 74 },
        { u"M 75", u"W 75", 75, 79 },
        { u"M 80", u"W 80", 80, 84 },
        { u"M 85", u"W 85", 85, 89 },
    } };

    // zeile2 and zeile3 are written verbatim as a competition's second and third lines. maske 3
    // gives a metre count as result, any other mask a time. Both fee rates go into the fee groups,
    // but participants are only ever charged satz1. staffel makes each participant line a relay
    // team.
    struct Wettbewerb {
        const char16_t* name;
        int maske; // 3: metres in the hour
        const char16_t* zeile2;
        const char16_t* zeile3;
        int ersteKlasse; // index range into kKlassen
        int letzteKlasse;
        int gewicht; // share of the participant lines
        int minWert; // seconds, or metres for mask 3
        int maxWert;
        const char16_t* satz1;
        const char16_t* satz2;
        bool staffel;
    };

    // The order matters, because index 2 takes the rounding remainder. The weights add up to 100,
    // so 100 participants split as 5, 25, 30, 20, 8, 4 and 8.
    constexpr std::array<Wettbewerb, 7> kWettbewerbe = { {
        { u"Bambinilauf 400 m", 1, u"1;0;0;10:00;0;", u"0:00:00,0;0;0;", 0, 3, 5, 90, 300, u"03,00", u"05,00", false },
        { u"5 km Volkslauf", 1, u"1;0;0;10:30;0;", u"0:00:00,0;0;0;", 4, 24, 25, 15 * 60, 50 * 60, u"10,00", u"12,50",
            false },
        { u"10 km Hauptlauf", 1, u"1;0;0;11:00;0;", u"0:00:00,0;1;1;Runde 1;Runde 2;", 10, 24, 30, 30 * 60, 100 * 60,
            u"15,00", u"18,00", false },
        { u"Halbmarathon", 2, u"2;0;0;09:30;0;", u"0:00:00,0;2;2;Start bis km 7;km 7 bis km 14;km 14 bis Ziel;", 11, 24,
            20, 70 * 60, 210 * 60, u"25,00", u"30,00", false },
        { u"Nordic Walking 7 km", 0, u"0;0;0;10:15;0;", u"0:00:00,0;0;0;", 12, 24, 8, 45 * 60, 120 * 60, u"10,00",
            u"12,00", false },
        { u"Stundenlauf", 3, u"3;1;10;14:00;0;", u"0:00:00,0;0;0;", 12, 24, 4, 8000, 19000, u"12,00", u"14,00", false },
        { u"Staffel 4 x 5 km", 1, u"1;0;0;15:00;4;", u"0:00:00,0;0;0;", 12, 15, 8, 70 * 60, 150 * 60, u"40,00",
            u"48,00", true },
    } };

    // Drawn for male participants and male relay runners; kVornamenW plays the same part for
    // female ones.
    const QStringList kVornamenM = {
        QStringLiteral("Jürgen"),
        QStringLiteral("Jörg"),
        QStringLiteral("Björn"),
        QStringLiteral("Sören"),
        QStringLiteral("Günther"),
        QStringLiteral("Lukas"),
        QStringLiteral("Maximilian"),
        QStringLiteral("Jan"),
        QStringLiteral("Tobias"),
        QStringLiteral("Stefan"),
        QStringLiteral("Michael"),
        QStringLiteral("Uwe"),
        QStringLiteral("Hans-Jürgen"),
        QStringLiteral("Timo"),
        QStringLiteral("Rüdiger"),
        QStringLiteral("Jonas"),
        QStringLiteral("Matthias"),
        QStringLiteral("Andreas"),
        QStringLiteral("Felix"),
        QStringLiteral("Noah"),
        QStringLiteral("Paul"),
        QStringLiteral("Niklas"),
        QStringLiteral("Björn-Ole"),
        QStringLiteral("René"),
    };
    const QStringList kVornamenW = {
        QStringLiteral("Käthe"),
        QStringLiteral("Jördis"),
        QStringLiteral("Anna"),
        QStringLiteral("Lena"),
        QStringLiteral("Sophie"),
        QStringLiteral("Marie"),
        QStringLiteral("Jürgina"),
        QStringLiteral("Hannelore"),
        QStringLiteral("Sabine"),
        QStringLiteral("Ute"),
        QStringLiteral("Birgit"),
        QStringLiteral("Özlem"),
        QStringLiteral("Chloé"),
        QStringLiteral("Zoë"),
        QStringLiteral("Mia"),
        QStringLiteral("Emma"),
        QStringLiteral("Lea"),
        QStringLiteral("Annegret"),
        QStringLiteral("Dörte"),
        QStringLiteral("Renée"),
        QStringLiteral("Julia"),
        QStringLiteral("Katrin"),
        QStringLiteral("Märta"),
        QStringLiteral("Franziska"),
    };
    // Also used for relay team names and for each relay runner's surname.
    const QStringList kNachnamen = {
        QStringLiteral("Müller"),
        QStringLiteral("Schäfer"),
        QStringLiteral("Jäger"),
        QStringLiteral("Köhler"),
        QStringLiteral("Bäcker"),
        QStringLiteral("Höfer"),
        QStringLiteral("Krüger"),
        QStringLiteral("Schröder"),
        QStringLiteral("Weiß"),
        QStringLiteral("Groß"),
        QStringLiteral("Fußmann"),
        QStringLiteral("Schmidt"),
        QStringLiteral("Schneider"),
        QStringLiteral("Fischer"),
        QStringLiteral("Meyer"),
        QStringLiteral("Wagner"),
        QStringLiteral("Becker"),
        QStringLiteral("Hoffmann"),
        QStringLiteral("Schulz"),
        QStringLiteral("Koch"),
        QStringLiteral("Richter"),
        QStringLiteral("Klein"),
        QStringLiteral("Wolf"),
        QStringLiteral("Neumann"),
        QStringLiteral("Schwarz"),
        QStringLiteral("Zimmermann"),
        QStringLiteral("Braun"),
        QStringLiteral("Hofmann"),
        QStringLiteral("Lange"),
        QStringLiteral("Schmitt"),
        QStringLiteral("Werner"),
        QStringLiteral("Krause"),
        QStringLiteral("Meier"),
        QStringLiteral("Lehmann"),
        QStringLiteral("Schmid"),
        QStringLiteral("Schulze"),
        QStringLiteral("Maier"),
        QStringLiteral("Köster"),
        QStringLiteral("Böhm"),
        QStringLiteral("Günther"),
        QStringLiteral("Voß"),
        QStringLiteral("Nußbaum"),
        QStringLiteral("Möller"),
        QStringLiteral("Brückner"),
        QStringLiteral("Dührkop"),
        QStringLiteral("Lübke"),
        QStringLiteral("von Hülsen"),
        QStringLiteral("Ötztürk"),
    };
    // "ohne Verein" is listed twice, which doubles its chance of being drawn. Relay teams from it
    // or from "Volkssport" get a name built from a surname instead of the club's name.
    const QStringList kVereine = {
        QStringLiteral("TSV Grünwald"),
        QStringLiteral("LG Süd-Köln"),
        QStringLiteral("SC Böblingen"),
        QStringLiteral("Laufteam Rhön"),
        QStringLiteral("TV Jahn Lüneburg"),
        QStringLiteral("SV Blau-Weiß Fürth"),
        QStringLiteral("LAC Müßighausen"),
        QStringLiteral("ASV Düsseldorf"),
        QStringLiteral("TuS Höhenkirchen"),
        QStringLiteral("LG Nord Münster"),
        QStringLiteral("Lauftreff Schönau"),
        QStringLiteral("DJK Würzburg"),
        QStringLiteral("SG Rotenbühl"),
        QStringLiteral("TV Gießen 1846"),
        QStringLiteral("Team Erdinger Alkoholfrei"),
        QStringLiteral("PSV Görlitz"),
        QStringLiteral("MTV Tübingen"),
        QStringLiteral("SSV Ulm 1846"),
        QStringLiteral("Lauffreunde Bärental"),
        QStringLiteral("Triathlon Team Kärnten"),
        QStringLiteral("ohne Verein"),
        QStringLiteral("ohne Verein"),
        QStringLiteral("Volkssport"),
    };

    struct Ort {
        const char16_t* plz;
        const char16_t* name;
        int bundesland; // -1 abroad
        const char16_t* lkz;
    };
    // One place is drawn uniformly per participant, and its country code, state number, postcode
    // and name fill four fields.
    constexpr std::array<Ort, 16> kOrte = { {
        { u"72070", u"Tübingen", 0, u"GER" },
        { u"80331", u"München", 1, u"GER" },
        { u"90762", u"Fürth", 1, u"GER" },
        { u"10115", u"Berlin", 2, u"GER" },
        { u"20095", u"Hamburg", 5, u"GER" },
        { u"35390", u"Gießen", 6, u"GER" },
        { u"21335", u"Lüneburg", 8, u"GER" },
        { u"48143", u"Münster", 9, u"GER" },
        { u"50667", u"Köln", 9, u"GER" },
        { u"40213", u"Düsseldorf", 9, u"GER" },
        { u"66111", u"Saarbrücken", 11, u"GER" },
        { u"02826", u"Görlitz", 12, u"GER" },
        { u"24103", u"Kiel", 14, u"GER" },
        { u"99084", u"Erfurt", 15, u"GER" },
        { u"6020", u"Innsbruck", -1, u"AUT" },
        { u"8001", u"Zürich", -1, u"SUI" },
    } };

    // Combined with a house number from 1 to 120.
    const QStringList kStrassen = {
        QStringLiteral("Hauptstraße"),
        QStringLiteral("Bahnhofstraße"),
        QStringLiteral("Schulstraße"),
        QStringLiteral("Gartenweg"),
        QStringLiteral("Am Mühlbach"),
        QStringLiteral("Lindenallee"),
        QStringLiteral("Königsstraße"),
        QStringLiteral("Talstraße"),
        QStringLiteral("Kirchplatz"),
        QStringLiteral("Jahnstraße"),
        QStringLiteral("Rosenstraße"),
        QStringLiteral("Brückenstraße"),
    };

    // Wraps a QRandomGenerator seeded once; every call below advances the same stream.
    class Zufall {
    public:
        explicit Zufall(quint32 seed)
            : m_rng(seed)
        {
        }
        int zahl(int von, int bis) { return m_rng.bounded(von, bis + 1); } // both bounds included
        // True with probability p/100: p = 0 never, p = 100 always.
        bool prozent(int p) { return m_rng.bounded(100) < p; }
        // Picks a uniformly random element; the list must not be empty.
        const QString& aus(const QStringList& liste) { return liste.at(m_rng.bounded(static_cast<int>(liste.size()))); }

    private:
        QRandomGenerator m_rng;
    };

    // Formats seconds and a tenth digit as HH:MM:SS,t; for example 3725 seconds and 4 give
    // "01:02:05,4".
    QString zeit(int sekunden, int zehntel)
    {
        return QString::asprintf("%02d:%02d:%02d,%d", sekunden / 3600, (sekunden / 60) % 60, sekunden % 60, zehntel);
    }

    QString klassenName(const Altersklasse& k, bool maennlich)
    {
        return QString::fromUtf16(maennlich ? k.maennlich : k.weiblich);
    }

    // Status 3 (DNF) and 5 (DNS) have no result; the others have one, status 0 not yet in a few.
    QString leistung(Zufall& z, const Wettbewerb& w, int status)
    {
        // The placeholder returned here is also what later decides whether a certificate may be
        // marked printed.
        if (status == 3 || status == 5 || (status == 0 && z.prozent(8)))
            return QStringLiteral("99:99:99,99");
        // An hour run's result is a plain metre count, not a time.
        if (w.maske == 3)
            return QString::number(z.zahl(w.minWert, w.maxWert));
        return zeit(z.zahl(w.minWert, w.maxWert), z.zahl(0, 9));
    }

    // Yields 0 with 85 % chance, 1, 2 and 4 with 2 % each, 3 with 4 % and 5 with 5 %.
    int zufallsStatus(Zufall& z)
    {
        const int p = z.zahl(0, 99);
        if (p < 85)
            return 0;
        if (p < 87)
            return 1;
        if (p < 89)
            return 2;
        if (p < 93)
            return 3;
        if (p < 95)
            return 4;
        return 5;
    }

    // Puts ';' after every field, including the last: {"a", "b"} gives "a;b;", and an empty list
    // gives an empty string.
    QString felderZuZeile(const QStringList& felder)
    {
        QString zeile;
        for (const QString& f : felder) {
            zeile += f;
            zeile += u';';
        }
        return zeile;
    }

} // namespace

GeneratedEvent generateEventWithRelays(int participants, quint32 seed)
{
    Zufall z(seed);
    GeneratedEvent out;
    QStringList& e = out.eventLines;
    // A negative count is treated as zero, which produces an event without participant lines.
    const int n = participants < 0 ? 0 : participants;

    // Participant lines per competition, by weight; the rest goes to the main race.
    int gewichte = 0;
    for (const Wettbewerb& w : kWettbewerbe)
        gewichte += w.gewicht;
    std::vector<int> anzahl;
    int verteilt = 0;
    for (const Wettbewerb& w : kWettbewerbe) {
        // Integer division rounds down. For 7 participants the shares are 0, 1, 2, 1, 0, 0 and 0,
        // and the remaining 3 go to index 2, which ends with 5.
        anzahl.push_back(n * w.gewicht / gewichte);
        verteilt += anzahl.back();
    }
    anzahl[2] += n - verteilt;

    // Start numbers: one range per competition, numbers ascending with occasional gaps.
    struct Bereich {
        // The first and last number of a competition's range, and the next number not yet given
        // out.
        int von = 0;
        int bis = 0;
        int naechste = 0;
    };
    std::vector<std::vector<int>> nummern(kWettbewerbe.size());
    std::vector<Bereich> bereiche(kWettbewerbe.size());
    int basis = 1;
    for (std::size_t c = 0; c < kWettbewerbe.size(); ++c) {
        int nr = basis;
        for (int i = 0; i < anzahl[c]; ++i) {
            // One number in ten is preceded by a gap of 1 to 3 unused numbers.
            if (z.prozent(10))
                nr += z.zahl(1, 3); // deleted or never used numbers
            nummern[c].push_back(nr++);
        }
        // The range ends at the next ...999 that leaves at least 100 free numbers. nr = 26 gives
        // 999, while nr = 900 gives 1999. Since the next range starts right after it, ranges never
        // overlap.
        bereiche[c] = { basis, (nr + 100) / 1000 * 1000 + 999, nr };
        // After the loop, basis is one past the last range, and that value is written into the
        // header.
        basis = bereiche[c].bis + 1;
    }

    // Header
    e << QStringLiteral("VELOCAN - WETTKAMPFDATEI[10]") << QStringLiteral("[Veranstaltung]")
      << QStringLiteral("%1. Stadtlauf Müßighausen").arg(kVeranstaltungsjahr - 1987)
      << QStringLiteral("LAC Müßighausen e.V.") << QStringLiteral("Müßighausen, Marktplatz")
      << QStringLiteral("14.09.%1").arg(kVeranstaltungsjahr) << QStringLiteral("0") << QStringLiteral("0")
      << QStringLiteral("True;%1").arg(basis) << QStringLiteral("1") << QStringLiteral("1");

    // The age class mapping section is written empty.
    e << QStringLiteral("[Altersklassenmapping]");

    // One fee group of two rates per competition.
    e << QStringLiteral("[Startgeldsaetze]") << QStringLiteral("1") << QStringLiteral("1") << QStringLiteral("0");
    // Each fee group has a heading line, a "name;alle AK;" line and one line per class of the
    // competition, male classes before female ones, each with both rates, and it closes with
    // "[-----]".
    for (std::size_t c = 0; c < kWettbewerbe.size(); ++c) {
        const Wettbewerb& w = kWettbewerbe[c];
        e << QStringLiteral("Gruppe %1").arg(c + 1) << QString::fromUtf16(w.name) + QStringLiteral(";alle AK;");
        for (bool maennlich : { true, false }) {
            for (int k = w.ersteKlasse; k <= w.letzteKlasse; ++k)
                e << felderZuZeile({ klassenName(kKlassen[static_cast<std::size_t>(k)], maennlich),
                    QString::fromUtf16(w.satz1), QString::fromUtf16(w.satz2) });
        }
        e << QStringLiteral("[-----]");
    }
    e << QStringLiteral("[Startgeldkorrektur]");

    // One line per competition: its name, the first and last number of its range, and the next
    // free number.
    e << QStringLiteral("[Nummernkreise]") << QStringLiteral("True");
    for (std::size_t c = 0; c < kWettbewerbe.size(); ++c)
        e << felderZuZeile({ QString::fromUtf16(kWettbewerbe[c].name), QString::number(bereiche[c].von),
            QString::number(bereiche[c].bis), QString::number(bereiche[c].naechste) });

    // Four lines per class: name, lowest and highest age, and 1 for male or 0 for female. All 25
    // male classes come first, then the female ones, for 200 lines in all.
    e << QStringLiteral("[Klassen]");
    for (bool maennlich : { true, false }) {
        for (const Altersklasse& k : kKlassen)
            e << klassenName(k, maennlich) << QString::number(k.von) << QString::number(k.bis)
              << QString(maennlich ? u'1' : u'0');
    }

    // Each competition's three lines are followed by its class names, male before female, and
    // closed by "[----------]".
    e << QStringLiteral("[Wettbewerbe]");
    for (const Wettbewerb& w : kWettbewerbe) {
        e << QString::fromUtf16(w.name) << QString::fromUtf16(w.zeile2) << QString::fromUtf16(w.zeile3);
        for (bool maennlich : { true, false }) {
            for (int k = w.ersteKlasse; k <= w.letzteKlasse; ++k)
                e << klassenName(kKlassen[static_cast<std::size_t>(k)], maennlich);
        }
        e << QStringLiteral("[----------]");
    }

    // The special and team ranking sections stay empty. The negative list gets one line naming
    // "Volkssport" and "ohne Verein".
    e << QStringLiteral("[Sonderwertung]") << QStringLiteral("[Mannschaftswertung]") << QStringLiteral("[Negativliste]")
      << QStringLiteral("Volkssport;ohne Verein; ;");

    e << QStringLiteral("[Teilnehmer]");
    // Counts participants across all competitions, so the forced statuses below are spread over
    // the whole event.
    int laufend = 0;
    for (std::size_t c = 0; c < kWettbewerbe.size(); ++c) {
        const Wettbewerb& w = kWettbewerbe[c];
        const QString wettbewerb = QString::fromUtf16(w.name);
        for (const int startnummer : nummern[c]) {
            const bool maennlich = z.prozent(55);
            const Altersklasse& k = kKlassen[static_cast<std::size_t>(z.zahl(w.ersteKlasse, w.letzteKlasse))];
            // Every status occurs in an event of at least six participants.
            int status = zufallsStatus(z);
            // With stride n / 6, participants 0, n/6, …, 5·(n/6) get statuses 0 to 5; for n = 12
            // these are participants 0, 2, 4, 6, 8 and 10. The n >= 6 check keeps the stride from
            // being zero.
            if (n >= 6 && laufend % (n / 6) == 0 && laufend / (n / 6) < 6)
                status = laufend / (n / 6);
            ++laufend;

            const Ort& ort = kOrte[static_cast<std::size_t>(z.zahl(0, static_cast<int>(kOrte.size()) - 1))];
            const QString verein = z.aus(kVereine);
            const QString satz = QString::fromUtf16(w.satz1);
            QString startgeld;
            // 70 % get the rate followed by "{00,00}", 25 % the rate followed by the rate with a
            // minus sign in braces, and 5 % "00,00{00,00}".
            const int bezahlt = z.zahl(0, 99);
            if (bezahlt < 70)
                startgeld = satz + QStringLiteral("{00,00}");
            else if (bezahlt < 95)
                startgeld = satz + QStringLiteral("{-") + satz + u'}';
            else
                startgeld = QStringLiteral("00,00{00,00}");
            const QString ergebnis = leistung(z, w, status);
            const bool urkunde = z.prozent(30);
            // prozent(50) is drawn only when the first two conditions hold, so later draws depend
            // on this participant's earlier outcomes.
            const bool gedruckt = urkunde && ergebnis != QLatin1String("99:99:99,99") && z.prozent(50);

            // Both names are drawn even for relays, which keeps the draw order the same; a relay
            // then uses the surname only inside its team name.
            QString vorname = z.aus(maennlich ? kVornamenM : kVornamenW);
            QString name = z.aus(kNachnamen);
            if (w.staffel) {
                // A team is named after its club plus a number from 1 to 3. No-club entries
                // instead get "Die flotten " followed by the surname and an "s".
                vorname = (verein.startsWith(QLatin1String("ohne")) || verein == QLatin1String("Volkssport")
                                  ? QStringLiteral("Die flotten ") + name + u's'
                                  : verein)
                    + QStringLiteral(" %1").arg(z.zahl(1, 3));
                name = QStringLiteral("@Staffelmeldung@");
                if (z.prozent(95)) { // a team may still be waiting for its runners
                    // Each relay line holds the team's start number, the leg from 1 to 4 and a
                    // runner's surname and first name. All four runners take their first names
                    // from the team's sex.
                    for (int l = 1; l <= 4; ++l)
                        out.relayLines << felderZuZeile({ QString::number(startnummer), QString::number(l),
                            z.aus(kNachnamen), z.aus(maennlich ? kVornamenM : kVornamenW) });
                }
            }

            // Twenty fields in a fixed order. Among them the birth year comes from an age within
            // the class, the ninth field stays empty, 40 % get an extra number field, a 0/1 flag
            // is set for 20 %, and the status comes last.
            const QStringList felder = {
                QString::number(startnummer),
                vorname,
                name,
                verein,
                QString::number(kVeranstaltungsjahr - z.zahl(k.von, k.bis)),
                wettbewerb,
                klassenName(k, maennlich),
                ergebnis,
                QString(),
                urkunde ? QStringLiteral("1") : QStringLiteral("0"),
                gedruckt ? QStringLiteral("1") : QStringLiteral("0"),
                startgeld,
                QString::fromUtf16(ort.lkz),
                QString::number(ort.bundesland),
                QString::fromUtf16(ort.plz),
                QString::fromUtf16(ort.name),
                QStringLiteral("%1 %2").arg(z.aus(kStrassen)).arg(z.zahl(1, 120)),
                z.prozent(40) ? QStringLiteral("01%1 %2").arg(z.zahl(51, 79)).arg(z.zahl(1000000, 9999999)) : QString(),
                z.prozent(20) ? QStringLiteral("1") : QStringLiteral("0"),
                QString::number(status),
            };
            e << felderZuZeile(felder);
        }
    }
    // Closes the file after the last participant line; an empty event ends with "[Teilnehmer]"
    // directly followed by this line.
    e << QStringLiteral("[Ende]");
    return out;
}

// Runs the whole generation and keeps the event lines. Called with the same arguments,
// generateRelayLines returns the matching relay half.
QStringList generateEvent(int participants, quint32 seed)
{
    return generateEventWithRelays(participants, seed).eventLines;
}

QStringList generateRelayLines(int participants, quint32 seed)
{
    return generateEventWithRelays(participants, seed).relayLines;
}

} // namespace velocan::test
