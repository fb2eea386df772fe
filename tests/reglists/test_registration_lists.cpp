/*
 * Tests the per-club registration statistic, the fee arithmetic and the printed registration
 * lists. MeldestatistikErstellen counts registrations per club, or per company in company mode,
 * for one competition or AlleStrecken, and sorts the rows. AlleVereine turns such a statistic into
 * the club list that MeldelistenDrucken prints, one club after another under the control of
 * Meldelistenoptionen. MeldelisteBrauchtRunden tells whether lap records (TRundenSatz) must be
 * passed, as they are for hour-run results. The fixture writes each print to a PDF and hands back
 * its pages as text.
 */
#include "output/reglists/registration_lists.h"

#include "reglists_fixture.h"

#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velocan;
using namespace velocan::output;
using namespace reglists_test;

namespace {

// Each drucken call writes a new numbered file in one temporary directory, so several prints
// within one test never overwrite each other.
class RegistrationListsTest : public ::testing::Test {
protected:
    // Without a valid directory every file path below would be unusable, so the test stops here.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QStringList drucken(const QStringList& datei, const QStringList& vereine, const Meldelistenoptionen& o,
        const QList<TRundenSatz>& runden = {})
    {
        // m_nr is raised before use, so the first file is meldeliste1.pdf.
        const QString pfad = m_dir.filePath(QStringLiteral("meldeliste%1.pdf").arg(++m_nr));
        Druckergebnis r;
        {
            QPdfWriter writer(pfad);
            writer.setResolution(300);
            r = MeldelistenDrucken(writer, datei, vereine, o, runden);
        }
        // gtest's ASSERT macros only work in functions returning void, so this non-void helper
        // uses EXPECT and still returns the pages.
        EXPECT_TRUE(r.ok) << r.fehler.toStdString();
        return pdfSeiten(pfad);
    }

    QTemporaryDir m_dir;
    int m_nr = 0;
};

} // namespace

TEST(RegistrationListFees, AmountFollowsBracesAndSign)
{
    const struct {
        const char* feld;
        qint64 cent;
    } faelle[] = {
        { "20,00", 2000 },
        { "-20,00", -2000 },
        { "20,00{-20,00}", -2000 }, // unpaid: the open amount inside the braces
        { "20,00{00,00}", 2000 }, // paid: the amount before the braces
        { "12,50{-05,00}", -500 },
        { "abc", 0 },
        { "", 0 },
    };
    // Amounts use a decimal comma. For "12,50{-05,00}" the open -5,00 inside the braces wins,
    // giving -500. Text that is not a number gives 0.
    for (const auto& f : faelle)
        EXPECT_EQ(MeldungStartgeldCent(QString::fromUtf8(f.feld)), f.cent) << f.feld;
    // With true a point groups the thousands: 123450 cents becomes "1.234,50". Small amounts keep
    // the leading zero: 5 becomes "0,05".
    EXPECT_EQ(BetragText(123450, true), QStringLiteral("1.234,50"));
    EXPECT_EQ(BetragText(-2000, false), QStringLiteral("-20,00"));
    EXPECT_EQ(BetragText(5, true), QStringLiteral("0,05"));
}

TEST(RegistrationStatistics, CountsClubsRegistrationsAndSortsByCount)
{
    // Club A has 3 runners, B has 5 and C has 2, plus one runner whose club is only blanks. B1 and
    // B2 carry the special scoring "[1]$", and B2 runs the hour run.
    const QStringList datei = veranstaltung({
        teilnehmer("1", "A1", "x", "A"),
        teilnehmer("2", "B1", "x", "B", "10 km", "00,00{00,00}", "99:99:99,99", "[1]$"),
        teilnehmer("3", "A2", "x", "A"),
        teilnehmer("4", "C1", "x", "C"),
        teilnehmer("5", "B2", "x", "B", "Stundenlauf", "00,00{00,00}", "99:99:99,99", "[1]$"),
        teilnehmer("6", "A3", "x", "A"),
        teilnehmer("7", "B3", "x", "B"),
        teilnehmer("8", "C2", "x", "C"),
        teilnehmer("9", "B4", "x", "B"),
        teilnehmer("10", "B5", "x", "B"),
        teilnehmer("11", "C3", "x", "  "),
    });
    const Meldestatistik alpha = MeldestatistikErstellen(datei, AlleStrecken, false, Statistiksortierung::Alphabetisch);
    ASSERT_EQ(alpha.zeilen.size(), 4);
    EXPECT_EQ(alpha.vereine, 4);
    EXPECT_EQ(alpha.meldungen, 11);
    EXPECT_EQ(alpha.zeilen[3].spalte0, OhneVerein); // a blank club counts "ohne Verein"
    EXPECT_EQ(alpha.sonderwertungsNamen, QStringList { QStringLiteral("Firmenlauf") });
    EXPECT_EQ(alpha.zeilen[1].sonderwertungen, QList<int> { 2 }); // B, over all competitions

    // A with 3, B with 5, C with 2 (+1 without club): B, A, C, ohne Verein.
    const Meldestatistik num = MeldestatistikErstellen(datei, AlleStrecken, false, Statistiksortierung::Numerisch);
    // Each row is turned into name plus count, so order and counts are checked in one comparison.
    QStringList reihenfolge;
    for (const Statistikzeile& z : num.zeilen)
        reihenfolge.append(z.spalte0 + QString::number(z.anzahl));
    EXPECT_EQ(reihenfolge, (QStringList { "B5", "A3", "C2", "ohne Verein1" }));

    // Only one competition: B has one runner in the hour run, so 4 in "10 km".
    const Meldestatistik zehn
        = MeldestatistikErstellen(datei, QStringLiteral("10 km"), false, Statistiksortierung::Alphabetisch);
    // Without B2's hour run, 10 of the 11 entries remain, and B drops from 5 to 4.
    EXPECT_EQ(zehn.meldungen, 10);
    EXPECT_EQ(zehn.zeilen[1].anzahl, 4);
}

TEST(RegistrationStatistics, EqualCountsPutTheLaterClubFirstAndCompaniesSortByCompany)
{
    // A and C have two runners each and B has one. The companies cut across clubs: Alpha AG holds
    // B and C, Zeta GmbH holds A.
    const QStringList datei = veranstaltung({
        teilnehmer("1", "a", "x", "A", "10 km", {}, "99:99:99,99", {}, "Zeta GmbH"),
        teilnehmer("2", "a", "x", "A", "10 km", {}, "99:99:99,99", {}, "Zeta GmbH"),
        teilnehmer("3", "b", "x", "B", "10 km", {}, "99:99:99,99", {}, "Alpha AG"),
        teilnehmer("4", "c", "x", "C", "10 km", {}, "99:99:99,99", {}, "Alpha AG"),
        teilnehmer("5", "c", "x", "C", "10 km", {}, "99:99:99,99", {}, "Alpha AG"),
    });
    const Meldestatistik num = MeldestatistikErstellen(datei, AlleStrecken, false, Statistiksortierung::Numerisch);
    ASSERT_EQ(num.zeilen.size(), 3);
    // A and C tie at 2. C, the later name, comes first and B with 1 comes last.
    EXPECT_EQ(num.zeilen[0].spalte0, QStringLiteral("C"));
    EXPECT_EQ(num.zeilen[1].spalte0, QStringLiteral("A"));

    // In company mode, rows pair a company with a club (spalte2): Alpha AG/B, Alpha AG/C, Zeta
    // GmbH/A. AlleVereine then lists the clubs in that row order.
    const Meldestatistik firmen = MeldestatistikErstellen(datei, AlleStrecken, true, Statistiksortierung::Firmen);
    ASSERT_EQ(firmen.zeilen.size(), 3);
    EXPECT_EQ(firmen.zeilen[0].spalte0, QStringLiteral("Alpha AG"));
    EXPECT_EQ(firmen.zeilen[0].spalte2, QStringLiteral("B"));
    EXPECT_EQ(firmen.zeilen[2].spalte0, QStringLiteral("Zeta GmbH"));
    EXPECT_EQ(AlleVereine(firmen, true), (QStringList { "B", "C", "A" }));
}

TEST_F(RegistrationListsTest, FeeRowsAndSumsShowPaidAndOpenAmounts)
{
    // Arndt paid 20,00, Busch has 20,00 open, Claus is unpaid with 20,00 open, and Dorn paid 15,00
    // in another club.
    const QStringList datei = veranstaltung({
        teilnehmer("1", "Arndt", "Anna", "LG Nord", "10 km", "20,00"),
        teilnehmer("2", "Busch", "Bernd", "LG Nord", "10 km", "-20,00"),
        teilnehmer("3", "Claus", "Carla", "LG Nord", "10 km", "20,00{-20,00}"),
        teilnehmer("4", "Dorn", "Dora", "TV Sued", "10 km", "15,00{00,00}"),
    });
    Meldelistenoptionen o;
    o.startgeld = true;
    const QStringList seiten = drucken(datei, { "LG Nord", "TV Sued" }, o);
    ASSERT_EQ(seiten.size(), 2);
    const QString& nord = seiten[0];
    EXPECT_TRUE(zeileMit(nord, "Arndt, Anna").endsWith(QStringLiteral("20,00 €")));
    EXPECT_TRUE(zeileMit(nord, "Busch, Bernd").endsWith(QStringLiteral("-20,00 €")));
    EXPECT_TRUE(zeileMit(nord, "Claus, Carla").endsWith(QStringLiteral("-20,00 €")));
    // The total counts all three LG Nord entries at 20,00 whatever their sign. Paid is Arndt's
    // 20,00, and open is the 40,00 of Busch and Claus.
    EXPECT_EQ(zeileMit(nord, "Summe Startgeld:"), QStringLiteral("Summe Startgeld: 60,00 €"));
    EXPECT_EQ(zeileMit(nord, "bezahlt:"), QStringLiteral("bezahlt: 20,00 €"));
    EXPECT_EQ(zeileMit(nord, "noch offen:"), QStringLiteral("noch offen: 40,00 €"));
    // With no competition chosen, the header names "Alle Strecken" and carries the page number.
    EXPECT_EQ(zeileMit(nord, "Meldeliste"), QStringLiteral("Meldeliste - Alle Strecken Seite 1"));
    // A club that paid everything has no open line.
    EXPECT_EQ(zeileMit(seiten[1], "bezahlt:"), QStringLiteral("bezahlt: 15,00 €"));
    EXPECT_FALSE(seiten[1].contains(QStringLiteral("noch offen")));
}

TEST_F(RegistrationListsTest, RelayEntryPrintsClubAndMemberNames)
{
    // A start number with "S", member first names joined by '&' and an empty first name form a
    // relay entry.
    const QStringList datei = veranstaltung({ teilnehmer("12S1", "Anna&Bernd&Carla&Dora", "", "LG Nord") });
    const QStringList seiten = drucken(datei, { "LG Nord" }, {});
    ASSERT_EQ(seiten.size(), 1);
    const QString zeile = zeileMit(seiten[0], "1990");
    // The list shows the number as 12, puts the club where a name would go and the members in
    // parentheses. The raw "12S1" never appears.
    EXPECT_TRUE(zeile.startsWith(QStringLiteral("12 LG Nord 1990"))) << zeile.toStdString();
    EXPECT_TRUE(seiten[0].contains(QStringLiteral("( Anna, Bernd, Carla, Dora )")));
    EXPECT_FALSE(seiten[0].contains(QStringLiteral("12S1")));
}

TEST_F(RegistrationListsTest, ClubsGetTheirOwnPagesUnlessTheListIsContinuous)
{
    const QStringList datei = veranstaltung({
        teilnehmer("1", "Arndt", "Anna", "LG Nord"),
        teilnehmer("2", "Busch", "Bernd", "TV Sued"),
    });
    Meldelistenoptionen o;
    // With default options each club starts its own page, and the numbering runs on from club to
    // club.
    const QStringList getrennt = drucken(datei, { "LG Nord", "TV Sued" }, o);
    ASSERT_EQ(getrennt.size(), 2);
    EXPECT_TRUE(getrennt[0].contains(QStringLiteral("Seite 1")));
    EXPECT_TRUE(getrennt[1].contains(QStringLiteral("Seite 2")));
    EXPECT_FALSE(getrennt[0].contains(QStringLiteral("Busch")));

    o.fortlaufend = true;
    const QStringList fortlaufend = drucken(datei, { "LG Nord", "TV Sued" }, o);
    ASSERT_EQ(fortlaufend.size(), 1);
    EXPECT_TRUE(fortlaufend[0].contains(QStringLiteral("Arndt, Anna")));
    EXPECT_TRUE(fortlaufend[0].contains(QStringLiteral("Busch, Bernd")));
}

// "Alle Vereine drucken" once stopped after the first 100 clubs of the statistic.
TEST_F(RegistrationListsTest, AllClubsArePrintedBeyondTheFirstHundred)
{
    QStringList zeilen;
    // Club names are zero-padded to three digits, so name order matches number order up to "Verein
    // 130".
    for (int i = 1; i <= 130; ++i)
        zeilen.append(teilnehmer(QString::number(i), QStringLiteral("Laeufer%1").arg(i), "x",
            QStringLiteral("Verein %1").arg(i, 3, 10, QLatin1Char('0'))));
    const QStringList datei = veranstaltung(zeilen);
    const Meldestatistik st = MeldestatistikErstellen(datei, AlleStrecken, false, Statistiksortierung::Alphabetisch);
    const QStringList vereine = AlleVereine(st, false);
    ASSERT_EQ(vereine.size(), 130);
    Meldelistenoptionen o;
    o.fortlaufend = true;
    // The pages are joined with '\f' so a single search covers all of them.
    const QString alles = drucken(datei, vereine, o).join(u'\f');
    EXPECT_TRUE(alles.contains(QStringLiteral("Verein 101")));
    EXPECT_TRUE(alles.contains(QStringLiteral("Laeufer130, x")));
}

// With "Alle Strecken" one mask once applied to every competition, so run times of a timed run
// were printed as metres when an hour run followed it.
TEST_F(RegistrationListsTest, EachCompetitionUsesItsOwnCaptureMaskForResults)
{
    // Arndt has a time in the timed run, Busch 12500 metres in the hour run, and Claus keeps the
    // default with no result.
    const QStringList datei = veranstaltung({
        teilnehmer("1", "Arndt", "Anna", "LG Nord", "10 km", {}, "00:45:12,3"),
        teilnehmer("2", "Busch", "Bernd", "LG Nord", "Stundenlauf", {}, "12500"),
        teilnehmer("3", "Claus", "Carla", "LG Nord", "10 km"),
    });
    Meldelistenoptionen o;
    o.ergebnis = true;
    ASSERT_TRUE(MeldelisteBrauchtRunden(datei, o));
    // There are two lap records for start number 2, with 30 and then 31 laps; the line shows 31.
    TRundenSatz runde;
    runde.Startnr = 2;
    runde.Runden = 30;
    TRundenSatz letzte = runde;
    letzte.Runden = 31;
    QStringList seiten = drucken(datei, { "LG Nord" }, o, { runde, letzte });
    ASSERT_EQ(seiten.size(), 1);
    // 00:45:12,3 prints as 45:13: the zero hours are dropped and the tenth raises the seconds from
    // 12 to 13.
    EXPECT_TRUE(zeileMit(seiten[0], "Arndt").endsWith(QStringLiteral("45:13")))
        << zeileMit(seiten[0], "Arndt").toStdString();
    EXPECT_TRUE(zeileMit(seiten[0], "Busch").endsWith(QStringLiteral("31 R. 12.500 m")))
        << zeileMit(seiten[0], "Busch").toStdString();
    // An entry without a result shows "-".
    EXPECT_TRUE(zeileMit(seiten[0], "Claus").endsWith(QStringLiteral("-")));
    EXPECT_TRUE(seiten[0].contains(QStringLiteral("Leistung")));

    // This time no lap records are passed, and entries without a result are left out.
    o.ohneErgebnisIgnorieren = true;
    seiten = drucken(datei, { "LG Nord" }, o);
    EXPECT_FALSE(seiten[0].contains(QStringLiteral("Claus")));
}

TEST_F(RegistrationListsTest, ParticipantsWithoutClubPrintUnderOhneVerein)
{
    // An empty club prints when OhneVerein is among the clubs asked for.
    const QStringList datei = veranstaltung({ teilnehmer("1", "Arndt", "Anna", "") });
    const QStringList seiten = drucken(datei, { OhneVerein }, {});
    ASSERT_EQ(seiten.size(), 1);
    EXPECT_TRUE(seiten[0].contains(QStringLiteral("Arndt, Anna")));
}

TEST_F(RegistrationListsTest, CompanyModeHeadsThePageWithTheCompany)
{
    const QStringList datei = veranstaltung({
        teilnehmer("1", "Arndt", "Anna", "LG Nord", "10 km", {}, "99:99:99,99", {}, "Zeta GmbH"),
        teilnehmer("2", "Busch", "Bernd", "LG Nord", "10 km", {}, "99:99:99,99", {}, "Zeta GmbH"),
        teilnehmer("3", "Abel", "Alf", "LG Nord", "Stundenlauf", {}, "99:99:99,99", {}, "Zeta GmbH"),
    });
    Meldelistenoptionen o;
    o.firmen = true;
    o.alphabetisch = true;
    o.strecke = QStringLiteral("10 km");
    const QStringList seiten = drucken(datei, { "LG Nord" }, o);
    ASSERT_EQ(seiten.size(), 1);
    // Page positions compare the order of text. firma is asserted first, so a missing company
    // cannot pass as -1 below the title.
    const qsizetype firma = seiten[0].indexOf(QStringLiteral("Zeta GmbH"));
    const qsizetype titel = seiten[0].indexOf(QStringLiteral("Stadtlauf Nord"));
    ASSERT_GE(firma, 0);
    EXPECT_LT(firma, titel); // the company above the event name
    EXPECT_FALSE(seiten[0].contains(QStringLiteral("Abel"))); // another competition
    EXPECT_LT(seiten[0].indexOf(QStringLiteral("Arndt")), seiten[0].indexOf(QStringLiteral("Busch")));
}

// Clubs and names sort as German text without regard to case: lower case, umlauts and particles
// such as "de" take their place among the others, in the statistic, in "Alle Vereine drucken"
// and in the alphabetical list of a club. Compared by code, they all came after "Z".
TEST_F(RegistrationListsTest, ClubsAndNamesSortAsGermanTextWithoutRegardToCase)
{
    // The mix holds lower and upper case, umlauts and the particle "de", in both clubs and names.
    // Zug has five runners and every other club has one.
    const QStringList datei = veranstaltung({
        teilnehmer("1", "Zander", "Udo", "Zug"),
        teilnehmer("2", "de Berg", "Ina", "Zug"),
        teilnehmer("3", "Öhm", "Eva", "Zug"),
        teilnehmer("4", "Adam", "Ole", "de Club"),
        teilnehmer("5", "Beck", "Kai", "Ärzte LG"),
        teilnehmer("6", "Cord", "Max", "ASV", "10 km", {}, "99:99:99,99", {}, "ärzte AG"),
        teilnehmer("7", "Dorn", "Tim", "Zug"),
        teilnehmer("8", "öhm", "Anna", "Zug"),
    });
    const Meldestatistik st = MeldestatistikErstellen(datei, AlleStrecken, false, Statistiksortierung::Alphabetisch);
    const QStringList vereine = AlleVereine(st, false);
    // Ä compares like A, then case is ignored, so "Är" comes before "AS" because r precedes s.
    EXPECT_EQ(vereine, (QStringList { "Ärzte LG", "ASV", "de Club", "Zug" }));

    // Equal counts: the club later in name order first.
    const Meldestatistik num = MeldestatistikErstellen(datei, AlleStrecken, false, Statistiksortierung::Numerisch);
    QStringList nachAnzahl;
    for (const Statistikzeile& z : num.zeilen)
        nachAnzahl << z.spalte0;
    // Zug leads with 5. The three clubs with 1 follow in reverse name order.
    EXPECT_EQ(nachAnzahl, (QStringList { "Zug", "de Club", "ASV", "Ärzte LG" }));

    Meldelistenoptionen o;
    o.alphabetisch = true;
    QStringList namen;
    // VereinsMeldungen returns the club's raw participant lines, in which field 2 is the surname
    // and field 1 the first name.
    for (const QString& zeile : VereinsMeldungen(datei, QStringLiteral("Zug"), o))
        namen << zeile.section(u';', 2, 2) + u' ' + zeile.section(u';', 1, 1);
    // "de Berg" sorts under d, ahead of "Dorn" because e precedes o. "öhm" and "Öhm" are equal
    // ignoring case, and Anna comes before Eva.
    EXPECT_EQ(namen, (QStringList { "de Berg Ina", "Dorn Tim", "öhm Anna", "Öhm Eva", "Zander Udo" }));

    o.fortlaufend = true;
    const QString alles = drucken(datei, vereine, o).join(u'\f');
    EXPECT_LT(alles.indexOf(QStringLiteral("Ärzte LG")), alles.indexOf(QStringLiteral("ASV")));
    EXPECT_LT(alles.indexOf(QStringLiteral("de Club")), alles.indexOf(QStringLiteral("Zug")));
    EXPECT_LT(alles.indexOf(QStringLiteral("de Berg, Ina")), alles.indexOf(QStringLiteral("Zander, Udo")));
}
