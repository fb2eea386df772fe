#include "core/event_lookups.h"
#include "core/number_ranges.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace velocan;

namespace {

// A small event: "10 km" maps its classes ("M 30" is mapped as female there, against [Klassen]),
// "Staffel" has an old three-field line 2 and an unreadable split count, "Stundenlauf" is a relay
// of four with net mode 2.
QStringList veranstaltung()
{
    return {
        QStringLiteral("VELOCAN - WETTKAMPFDATEI[10]"),
        QStringLiteral("[Veranstaltung]"),
        QStringLiteral("Stadtlauf"),
        QStringLiteral("TV Musterstadt"),
        QStringLiteral("Musterstadt"),
        QStringLiteral("01.05.2024"),
        QStringLiteral("0"),
        QStringLiteral("1"),
        QStringLiteral("False;0"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("[Altersklassenmapping]"),
        QStringLiteral("10 km"),
        QStringLiteral("Senioren;1;M 50;M 55;"),
        QStringLiteral("Damen;0;W 30;"),
        QStringLiteral("M 30;0;M 30;"),
        QStringLiteral("[------]"),
        QStringLiteral("[Startgeldsaetze]"),
        QStringLiteral("[Startgeldkorrektur]"),
        QStringLiteral("[Nummernkreise]"),
        QStringLiteral("False"),
        QStringLiteral("[Klassen]"),
        QStringLiteral("M 30"),
        QStringLiteral("30"),
        QStringLiteral("39"),
        QStringLiteral("1"),
        QStringLiteral("W 30"),
        QStringLiteral("30"),
        QStringLiteral("39"),
        QStringLiteral("0"),
        QStringLiteral("[Wettbewerbe]"),
        QStringLiteral("10 km"),
        QStringLiteral("1;0;0;09:30;0;"),
        QStringLiteral("0:00:00,0;2;1;"),
        QStringLiteral("Senioren"),
        QStringLiteral("Damen"),
        QStringLiteral("M 30"),
        QStringLiteral("[----------]"),
        QStringLiteral("Staffel"),
        QStringLiteral("1;0;0;"),
        QStringLiteral("0:00:00,0;x;abc;"),
        QStringLiteral("M 30"),
        QStringLiteral("W 30"),
        QStringLiteral("[----------]"),
        QStringLiteral("Stundenlauf"),
        QStringLiteral("3;0;0;10:00;4;"),
        QStringLiteral("0:00:00,0;0;2;"),
        QStringLiteral("[----------]"),
        QStringLiteral("[Sonderwertung]"),
        QStringLiteral("[Mannschaftswertung]"),
        QStringLiteral("[Negativliste]"),
        QStringLiteral("Volkssport;ohne Verein; ;"),
        QStringLiteral("[Teilnehmer]"),
        QStringLiteral("17;Anna;Muster;TV;1990;10 km;M 30;0:40:12,5;;0;0;;GER;-1;;;;;0;0;"),
        QStringLiteral("23;Bernd;Beispiel;;1970;10 km;Senioren;99:99:99,99;;0;0;;GER;-1;;;;;0;0;"),
        QStringLiteral("24;Carl;Staffel;;1985;Staffel;M 30;99:99:99,99;;0;0;;GER;-1;;;;;0;0;"),
        QStringLiteral("[Ende]"),
    };
}

TZwischenZeiten satz(qint32 startnr, const QString& disziplin, qint32 maxZwischenZeiten, double slot1 = 0.0)
{
    TZwischenZeiten s;
    s.Startnr = startnr;
    s.Disziplin = disziplin;
    s.MaxZwischenZeiten = maxZwischenZeiten;
    s.LaufZeit[0] = slot1;
    s.Status = QStringLiteral("OK");
    return s;
}

} // namespace

TEST(FeldLesen, CountsFromZeroAndStopsAtTheLineEnd)
{
    const struct {
        const char* zeile;
        int n;
        const char* erwartet;
    } faelle[] = {
        { "a;b;c;", 0, "a" },
        { "a;b;c;", 1, "b" },
        { "a;b;c;", 3, "" },
        { "a;b;c;", 7, "" },
        { "a;b;c", 2, "c" },
        { "abc", 0, "abc" },
        { "", 0, "" },
    };
    for (const auto& f : faelle)
        EXPECT_EQ(FeldLesen(QString::fromUtf8(f.zeile), f.n), QString::fromUtf8(f.erwartet)) << f.zeile << f.n;
}

TEST(EventLookups, ReadCompetitionAttributes)
{
    const QStringList d = veranstaltung();
    const QString zehn = QStringLiteral("10 km");
    const QString staffel = QStringLiteral("Staffel");
    const QString stunde = QStringLiteral("Stundenlauf");
    const QString unbekannt = QStringLiteral("Marathon");

    EXPECT_EQ(ErfassungsmaskeLesen(d, zehn), QStringLiteral("1"));
    EXPECT_EQ(ErfassungsmaskeLesen(d, stunde), QStringLiteral("3"));
    EXPECT_EQ(ErfassungsmaskeLesen(d, unbekannt), QString());
    EXPECT_EQ(ErsteErfassungsmaske(d), 1);

    EXPECT_EQ(StartzeitLesen(d, zehn), QStringLiteral("09:30"));
    EXPECT_EQ(StartzeitLesen(d, staffel), QStringLiteral("00:00")); // only three fields
    EXPECT_EQ(StartzeitLesen(d, unbekannt), QStringLiteral("00:00"));

    EXPECT_EQ(StaffelgroesseLesen(d, stunde), 4);
    EXPECT_EQ(StaffelgroesseLesen(d, staffel), 0);

    EXPECT_EQ(ZwischenzeitenAnzahl(d, zehn), 2);
    EXPECT_EQ(ZwischenzeitenAnzahl(d, staffel), std::nullopt); // "x" is a conversion error
    EXPECT_EQ(ZwischenzeitenAnzahl(d, unbekannt), 0);

    EXPECT_EQ(NettomodusLesen(d, zehn), 1);
    EXPECT_EQ(NettomodusLesen(d, stunde), 2);
    EXPECT_EQ(NettomodusLesen(d, staffel), 0);
}

TEST(EventLookups, FirstCaptureMaskOfAnEventWithoutCompetitions)
{
    QStringList d = veranstaltung();
    const qsizetype von = d.indexOf(QStringLiteral("[Wettbewerbe]")) + 1;
    d.remove(von, d.indexOf(QStringLiteral("[Sonderwertung]")) - von);
    EXPECT_EQ(ErsteErfassungsmaske(d), -1);

    QStringList kaputt = veranstaltung();
    kaputt[von + 1] = QStringLiteral("x;0;0;");
    EXPECT_EQ(ErsteErfassungsmaske(kaputt), std::nullopt);
}

TEST(EventLookups, SexFromMappingBeforeClasses)
{
    const QStringList d = veranstaltung();
    const QString zehn = QStringLiteral("10 km");
    const QString staffel = QStringLiteral("Staffel");
    const struct {
        const QString& wettbewerb;
        const char* klasse;
        int erwartet;
    } faelle[] = {
        { zehn, "M 30", 0 }, // the mapping line wins over [Klassen]
        { zehn, "Senioren", 1 }, { zehn, "Damen", 0 }, { staffel, "M 30", 1 }, // no mapping block: [Klassen]
        { staffel, "W 30", 0 }, { staffel, "M 99", 0 }, // unknown class counts as female
        { zehn, "M 99", 0 }, { staffel, "Senioren", 0 }, // mapped in another competition only
    };
    for (const auto& f : faelle)
        EXPECT_EQ(KlasseMaennlich(d, f.wettbewerb, QString::fromUtf8(f.klasse)), f.erwartet) << f.klasse;

    EXPECT_FALSE(TeilnehmerMaennlich(d, QStringLiteral("17")));
    EXPECT_TRUE(TeilnehmerMaennlich(d, QStringLiteral("23")));
    EXPECT_TRUE(TeilnehmerMaennlich(d, QStringLiteral("24")));
    EXPECT_FALSE(TeilnehmerMaennlich(d, QStringLiteral("99")));
}

// Every query on every cut-off copy of the event: nothing may read past the list's end, and the
// answers fall back to the defaults.
TEST(EventLookups, TruncatedEventsGiveDefaults)
{
    const QStringList ganz = veranstaltung();
    for (qsizetype n = 0; n <= ganz.size(); ++n) {
        const QStringList d = ganz.first(n);
        for (const QString& w : { QStringLiteral("10 km"), QStringLiteral("Stundenlauf") }) {
            (void)ErfassungsmaskeLesen(d, w);
            (void)StartzeitLesen(d, w);
            (void)StaffelgroesseLesen(d, w);
            (void)ZwischenzeitenAnzahl(d, w);
            (void)NettomodusLesen(d, w);
            (void)KlasseMaennlich(d, w, QStringLiteral("M 30"));
        }
        (void)ErsteErfassungsmaske(d);
        (void)TeilnehmerMaennlich(d, QStringLiteral("24"));
        QList<TZwischenZeiten> liste { satz(17, QStringLiteral("10 km"), 40) };
        (void)ZeitDatensatzHolen(d, QStringLiteral("17"), liste);
    }
    // Cut after the name line of the first competition.
    const QStringList d = ganz.first(ganz.indexOf(QStringLiteral("[Wettbewerbe]")) + 2);
    EXPECT_EQ(ErfassungsmaskeLesen(d, QStringLiteral("10 km")), QString());
    EXPECT_EQ(StartzeitLesen(d, QStringLiteral("10 km")), QStringLiteral("00:00"));
    EXPECT_EQ(ZwischenzeitenAnzahl(d, QStringLiteral("10 km")), 0);
    EXPECT_EQ(ErsteErfassungsmaske(d), std::nullopt);
    EXPECT_EQ(KlasseMaennlich(QStringList(), QStringLiteral("10 km"), QStringLiteral("M 30")), 0);
}

TEST(ZeitDatensatzHolen, RepairsOnlyTooManySplitsAndGivesZeroForMissing)
{
    const QStringList d = veranstaltung();
    QList<TZwischenZeiten> liste {
        satz(17, QStringLiteral("10 km"), 15), satz(23, QStringLiteral("10 km"), 11),
        satz(24, QStringLiteral("10 km"), 0), satz(30, QStringLiteral("Marathon"), 12),
        satz(17, QStringLiteral("10 km"), 3), // a later record of the same number is not taken
    };

    const TZwischenZeiten geholt = ZeitDatensatzHolen(d, QStringLiteral("17"), liste);
    EXPECT_EQ(geholt.MaxZwischenZeiten, 2);
    EXPECT_EQ(liste[0].MaxZwischenZeiten, 2); // repaired in the list itself
    EXPECT_EQ(geholt, liste[0]);
    EXPECT_EQ(liste[4].MaxZwischenZeiten, 3);

    EXPECT_EQ(ZeitDatensatzHolen(d, QStringLiteral("23"), liste).MaxZwischenZeiten, 11);
    EXPECT_EQ(ZeitDatensatzHolen(d, QStringLiteral("24"), liste).MaxZwischenZeiten, 0);
    EXPECT_EQ(ZeitDatensatzHolen(d, QStringLiteral("30"), liste).MaxZwischenZeiten, 0); // unknown course

    EXPECT_EQ(ZeitDatensatzHolen(d, QStringLiteral("99"), liste), TZwischenZeiten {});
    EXPECT_EQ(ZeitDatensatzHolen(d, QStringLiteral("abc"), liste), TZwischenZeiten {});
    EXPECT_EQ(ZeitDatensatzHolen(d, QStringLiteral("17"), liste).Startnr, 17);
}

TEST(EventLookups, NetTimeAndListMembership)
{
    // Slot 1 holds the start time 12.3 s as days.
    const QList<TZwischenZeiten> liste { satz(17, QStringLiteral("10 km"), 3, 12.3 / 86400.0) };
    EXPECT_EQ(NettozeitErmitteln(17, QStringLiteral("0:40:12,5"), liste), QStringLiteral("00:40:00,2"));
    EXPECT_EQ(NettozeitErmitteln(18, QStringLiteral("0:40:12,5"), liste), QStringLiteral("00:40:12,5"));
    EXPECT_EQ(NettozeitErmitteln(17, QStringLiteral("0:40:12,55"), liste, Zeitaufloesung::Hundertstel),
        QStringLiteral("00:40:00,25"));
    EXPECT_EQ(NettozeitErmitteln(17, QStringLiteral("99:99:99,99"), liste), std::nullopt);

    EXPECT_TRUE(InZeitlisteEnthalten(17, liste));
    EXPECT_FALSE(InZeitlisteEnthalten(18, liste));
    TRundenSatz runde;
    runde.Startnr = 5;
    EXPECT_TRUE(InRundenlisteEnthalten(5, { runde }));
    EXPECT_FALSE(InRundenlisteEnthalten(6, { runde }));
}

// Older files hold shorter block lines; the lookups read them by the rules the event editor reads
// them with (core/competition_block.h).
TEST(EventLookups, OlderShortCompetitionLines)
{
    const struct {
        const char* line2;
        const char* line3;
        const char* mask;
        const char* start;
        int relay;
        std::optional<int> splits;
        int net;
    } cases[] = {
        { "1;0;0;10:00;4;", "0:00:00,0;2;1;Start;Ziel;", "1", "10:00", 4, 2, 1 },
        { "2", "0:00:00,0;0;1", "2", "00:00", 0, 0, 1 }, // the mask alone; net mode without ';'
        { "2", "0:00:00,0;3;2", "2", "00:00", 0, 3, 0 }, // the older form knew net mode 1 only
        { "3;2;10;", "0:00:00,0;0;", "3", "00:00", 0, 0, 0 }, // three fields
        { "1;0;0;;0;", "0:00:00,0;0;0;", "1", "00:00", 0, 0, 0 }, // an empty start time
        { "1;0;0;09:00;x;", "0:00:00,0;x;y;", "1", "09:00", 0, std::nullopt, 0 },
        { "1;0;0;09:00;0;", "0:00:00,0", "1", "09:00", 0, std::nullopt, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line2) + " / " + c.line3);
        QStringList d = veranstaltung();
        const qsizetype block = d.indexOf(QStringLiteral("Stundenlauf"));
        d[block + 1] = QString::fromUtf8(c.line2);
        d[block + 2] = QString::fromUtf8(c.line3);
        const QString name = QStringLiteral("Stundenlauf");
        EXPECT_EQ(ErfassungsmaskeLesen(d, name), QString::fromUtf8(c.mask));
        EXPECT_EQ(StartzeitLesen(d, name), QString::fromUtf8(c.start));
        EXPECT_EQ(StaffelgroesseLesen(d, name), c.relay);
        EXPECT_EQ(ZwischenzeitenAnzahl(d, name), c.splits);
        EXPECT_EQ(NettomodusLesen(d, name), c.net);
    }
}

// A competition is found by the first line of its block; an admitted class of the same text in an
// earlier block is no competition.
TEST(EventLookups, ACompetitionIsFoundByItsNameLineOnly)
{
    QStringList d = veranstaltung();
    const qsizetype end = d.indexOf(QStringLiteral("[Sonderwertung]"));
    const QStringList block = { "M 30", "4;1;5;11:00;0;", "0:00:00,0;1;2;", "[----------]" };
    for (qsizetype k = 0; k < block.size(); ++k)
        d.insert(end + k, block.at(k));
    const QString name = QStringLiteral("M 30"); // also admitted in "10 km" and "Staffel"
    EXPECT_EQ(ErfassungsmaskeLesen(d, name), QStringLiteral("4"));
    EXPECT_EQ(StartzeitLesen(d, name), QStringLiteral("11:00"));
    EXPECT_EQ(ZwischenzeitenAnzahl(d, name), 1);
    EXPECT_EQ(NettomodusLesen(d, name), 2);

    // An age class is found by the first line of its four-line block, never by an age line: a male
    // class named "30" after a class whose lowest age is 30.
    QStringList ages = veranstaltung();
    const qsizetype classes = ages.indexOf(QStringLiteral("[Wettbewerbe]"));
    const QStringList named30 = { "30", "30", "34", "1" };
    for (qsizetype k = 0; k < named30.size(); ++k)
        ages.insert(classes + k, named30.at(k));
    EXPECT_EQ(KlasseMaennlich(ages, QStringLiteral("Staffel"), QStringLiteral("30")), 1);
    EXPECT_EQ(KlasseMaennlich(ages, QStringLiteral("Staffel"), QStringLiteral("39")), 0);
}

// The one reader of "[Nummernkreise]": a row is the competition's when its first field is the
// name; its bounds must be numbers (blanks around them do not count); a missing or unreadable next
// number means none was given yet, so the next is the first of the range.
TEST(Nummernkreise, ReadsTheCompetitionsRowAsEveryReaderSeesIt)
{
    const QStringList lines = { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "[Nummernkreise]", "True",
        "10 km;1;100;60;", "5 km; 200 ; 300 ;", "Walking;400;500", "Staffel;", "Halbmarathon;x;20;5;",
        "10 km;900;999;901;", "Nordic;7;9;abc;", "[Klassen]", "Ohne;1;2;3;" };
    const struct {
        const char* wettbewerb;
        std::optional<std::array<int, 4>> row; // index, from, to, next
        bool naechsteGespeichert;
    } cases[] = {
        { "10 km", std::array { 4, 1, 100, 60 }, true }, // the first row of the name
        { "5 km", std::array { 5, 200, 300, 200 }, false },
        { "Walking", std::array { 6, 400, 500, 400 }, false },
        { "Staffel", std::nullopt, false },
        { "Halbmarathon", std::nullopt, false },
        { "Nordic", std::array { 10, 7, 9, 7 }, false },
        { "Ohne", std::nullopt, false }, // after the section
        { "10", std::nullopt, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wettbewerb);
        const auto row = nummernkreise::zeile(lines, QString::fromUtf8(c.wettbewerb));
        ASSERT_EQ(row.has_value(), c.row.has_value());
        if (!row)
            continue;
        EXPECT_EQ(row->index, (*c.row)[0]);
        EXPECT_EQ(row->von, (*c.row)[1]);
        EXPECT_EQ(row->bis, (*c.row)[2]);
        EXPECT_EQ(row->naechste, (*c.row)[3]);
        EXPECT_EQ(row->naechsteGespeichert, c.naechsteGespeichert);
    }
    EXPECT_FALSE(nummernkreise::zeile({ "[Klassen]" }, "10 km").has_value()) << "no section";

    EXPECT_EQ(nummernkreise::mitNaechster("10 km;1;100;60;", 61), "10 km;1;100;61;");
    EXPECT_EQ(nummernkreise::mitNaechster("10 km;1;100;;", 2), "10 km;1;100;2;");
    EXPECT_EQ(nummernkreise::mitNaechster("10 km;1;100;", 2), "10 km;1;100;2;");
    EXPECT_EQ(nummernkreise::mitNaechster("10 km;1;100", 2), "10 km;1;100;2;");
}
