#include "output/printed_lists.h"

#include "core/competition_block.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "output/html_lists.h"
#include "tests/support/event_generator.h"
#include "tests/support/pdf_text.h"
#include "tests/support/qt_printers.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace velocan::output {

// Event-file lines the tests print; every name, club, date and time the expectations below look
// for comes from these lines.
QStringList listenFixture(); // test_list_rows.cpp
QStringList staffelFixture();

namespace {

    // What a PDF shows: its pages' text as `pdftotext -layout` lays it out, and `pdfinfo`.
    struct Pdf {
        // One string per page, in page order, as pdftotext lays the page out.
        QStringList seiten;
        QString info;

        // Reads the "Pages:" line of pdfinfo; gives -1 when pdfinfo printed nothing or no such
        // line, so a failed tool shows up as a wrong count.
        int seitenzahl() const
        {
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
            return m.hasMatch() ? m.captured(1).toInt() : -1;
        }
        // Landscape means the width in the "Page size: W x H" line is greater than the height;
        // with no info it is false.
        bool querformat() const
        {
            const QRegularExpressionMatch m
                = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
            return m.hasMatch() && m.captured(1).toDouble() > m.captured(2).toDouble();
        }
    };

    QString ausfuehren(const QString& programm, const QStringList& argumente)
    {
        QProcess p;
        p.start(programm, argumente);
        // Waits at most 30 s; a timeout, a start failure or a non-zero exit code all give an empty
        // string.
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    Pdf lesen(const QString& pfad)
    {
        Pdf pdf;
        pdf.info = ausfuehren(QStringLiteral("pdfinfo"), { pfad });
        // pdftotext ends every page with a form feed, so splitting at it yields one piece per page
        // plus a blank tail.
        pdf.seiten = ausfuehren(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pfad, QStringLiteral("-") })
                         .split(u'\f');
        // Removes that blank tail, so seiten.size() equals the page count.
        if (!pdf.seiten.isEmpty() && pdf.seiten.last().trimmed().isEmpty())
            pdf.seiten.removeLast();
        return pdf;
    }

    // Columns of a laid-out line: runs of text separated by two blanks or more.
    QStringList spaltenDerZeile(const QString& seite, const QString& enthaelt)
    {
        // Only the first line holding `enthaelt` counts; single blanks inside a column stay, e.g.
        // "2   van der Berg, Dr., Bernd   1985" gives "2", "van der Berg, Dr., Bernd", "1985".
        // Gives an empty list if no line matches.
        for (const QString& zeile : seite.split(u'\n')) {
            if (zeile.contains(enthaelt))
                return zeile.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")));
        }
        return {};
    }

    class PrintedListsTest : public ::testing::Test {
    protected:
        void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

        QString pfad(const QString& name) const { return m_dir.filePath(name); }

        // Calls `drucken` with a fresh A4 writer at 300 dpi, checks that the job reported success
        // and reads the file back; `ergebnis`, if given, receives the job's result.
        template <typename Drucken> Pdf drucken(const QString& name, Drucken drucken, Druckergebnis* ergebnis = nullptr)
        {
            Druckergebnis r;
            {
                // The writer lives only in this block, so it is destroyed before the file is read
                // back.
                QPdfWriter writer(pfad(name));
                writer.setResolution(300);
                writer.setPageSize(QPageSize(QPageSize::A4));
                r = drucken(writer);
            }
            // EXPECT rather than ASSERT, so a failed job still shows what reached the file; the
            // job's error text goes with the failure.
            EXPECT_TRUE(r.ok) << r.fehler.toStdString();
            if (ergebnis)
                *ergebnis = r;
            return lesen(pfad(name));
        }

        QTemporaryDir m_dir;
    };

    // The base options of every case: Komplettprotokoll off, which the whole-or-alone case turns
    // on again.
    Listenoptionen optionen()
    {
        Listenoptionen o;
        o.Ergebnisliste.Komplettprotokoll = false;
        return o;
    }

    QList<ErgebnisListe> ergebnislisten(ListenArt art, const QStringList& auswahl, const QStringList& klassen,
        const Listenoptionen& o, const QStringList& lines = listenFixture(),
        const QStringList& staffel = staffelFixture())
    {
        // No timing records (empty ZeitListe) and times shown to tenths; the event and relay lines
        // default to the fixtures.
        return ErgebnislistenErstellen(lines, staffel, art, auswahl, klassen, ZeitListe {}, o, Zeitaufloesung::Zehntel);
    }

} // namespace

TEST_F(PrintedListsTest, StartListShowsHeaderColumnsCountsAndFoot)
{
    // Start list of three competitions with the foot line on and a foot text.
    Listenoptionen o = optionen();
    o.Startliste.Fusszeile = true;
    o.Ergebnisliste.Fusstext = QStringLiteral("Zeitnahme und Auswertung: LG Veranstalter");
    const Pdf pdf = drucken(QStringLiteral("start.pdf"), [&](QPdfWriter& w) {
        return StartlistenDrucken(w, listenFixture(), staffelFixture(),
            { QStringLiteral("10 km"), QStringLiteral("5 km"), QStringLiteral("Staffel") }, o, Druckauftrag {});
    });
    ASSERT_EQ(pdf.seitenzahl(), 1);
    EXPECT_FALSE(pdf.querformat());
    const QString& s = pdf.seiten.at(0);
    EXPECT_TRUE(s.contains(QStringLiteral("Stadtlauf Nord")));
    EXPECT_TRUE(s.contains(QStringLiteral("14.06.2025")));
    EXPECT_FALSE(s.contains(QStringLiteral("Musterstadt"))); // the place is not printed
    EXPECT_TRUE(s.contains(QStringLiteral("Startliste - Numerische Sortierung")));
    EXPECT_TRUE(s.contains(QStringLiteral("Seite 1")));
    EXPECT_TRUE(s.contains(QStringLiteral("Startzeit: 10:00 Uhr")));
    // The header row, split at its wide gaps, gives exactly these five columns.
    EXPECT_EQ(spaltenDerZeile(s, QStringLiteral("Name, Vorname")),
        QStringList({ "Stnr.", "Name, Vorname", "Geb.", "Altersklasse", "Verein" }));
    // The inner blanks of the family name stay, the title goes to its end.
    EXPECT_EQ(spaltenDerZeile(s, QStringLiteral("Bernd")),
        QStringList({ "2", "van der Berg, Dr., Bernd", "1985", "M 30", "SV Nord" }));
    // Counts stand under each competition: nine runners on one course and the single relay team on
    // another.
    EXPECT_TRUE(s.contains(QStringLiteral("9 Teilnehmer auf dieser Strecke")));
    EXPECT_TRUE(s.contains(QStringLiteral("1 Teilnehmer auf dieser Strecke"))); // the relay
    EXPECT_TRUE(s.contains(QStringLiteral("Alpha, Anton")));
    EXPECT_TRUE(s.contains(QStringLiteral("Zeitnahme und Auswertung: LG Veranstalter")));
    EXPECT_FALSE(s.contains(QStringLiteral("Startgeld")));

    // Second job on the same options: entry-fee column on, only unpaid entries, the 10 km alone.
    o.Startliste.StartGeld = true;
    o.AlleMeldungen = false;
    o.NurBezahlte = false;
    const Pdf offen = drucken(QStringLiteral("offen.pdf"), [&](QPdfWriter& w) {
        return StartlistenDrucken(w, listenFixture(), {}, { QStringLiteral("10 km") }, o, Druckauftrag {});
    });
    ASSERT_EQ(offen.seitenzahl(), 1);
    EXPECT_TRUE(offen.seiten.at(0).contains(QStringLiteral("Startliste - nur nicht bezahlte Meldungen")));
    EXPECT_EQ(spaltenDerZeile(offen.seiten.at(0), QStringLiteral("Name, Vorname")).last(), QStringLiteral("Startgeld"));
    // The open fee is shown negative with the euro sign, and only two runners of the course are
    // left.
    EXPECT_EQ(spaltenDerZeile(offen.seiten.at(0), QStringLiteral("Bernd")).last(), QStringLiteral("-15,00 \u20AC"));
    EXPECT_TRUE(offen.seiten.at(0).contains(QStringLiteral("2 Teilnehmer auf dieser Strecke")));
    // The foot ends with the date and time of the print.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4} - \\d\\d:\\d\\d:\\d\\d"))));
}

TEST_F(PrintedListsTest, StartListIsLandscapeWithSeveralSpecialScoringColumns)
{
    Listenoptionen o = optionen();
    o.Startliste.DruckSonderwertungen = true;
    // With DruckSonderwertungen on, the page turns to landscape and each special scoring gets a
    // column.
    const Pdf quer = drucken(QStringLiteral("quer.pdf"), [&](QPdfWriter& w) {
        return StartlistenDrucken(w, listenFixture(), {}, { QStringLiteral("10 km") }, o, Druckauftrag {});
    });
    EXPECT_TRUE(quer.querformat());
    ASSERT_EQ(quer.seitenzahl(), 1);
    EXPECT_TRUE(quer.seiten.at(0).contains(QStringLiteral("Firmenlauf")));
    EXPECT_TRUE(quer.seiten.at(0).contains(QStringLiteral("Schulen")));
    // Anna runs the first special scoring: her line carries one "X".
    EXPECT_EQ(spaltenDerZeile(quer.seiten.at(0), QStringLiteral("Anna")).last(), QStringLiteral("X"));

    QStringList eine = listenFixture();
    // Removes the line "[2]" and the four lines after it; with them gone the same options are
    // expected to give portrait.
    const qsizetype zweite = eine.indexOf(QStringLiteral("[2]"));
    eine.remove(zweite, 5);
    const Pdf hoch = drucken(QStringLiteral("hoch.pdf"), [&](QPdfWriter& w) {
        return StartlistenDrucken(w, eine, {}, { QStringLiteral("10 km") }, o, Druckauftrag {});
    });
    EXPECT_FALSE(hoch.querformat());
}

TEST_F(PrintedListsTest, PrintRangeGivesTheChosenPagesWithTheirNumbers)
{
    // A generated event large enough for at least four pages of start lists with relays.
    const test::GeneratedEvent event = test::generateEventWithRelays(400, 7);
    const QStringList auswahl = competitionblocks::names(event.eventLines);
    Druckergebnis alle;
    const Pdf ganz = drucken(
        QStringLiteral("ganz.pdf"),
        [&](QPdfWriter& w) {
            return StartlistenDrucken(w, event.eventLines, event.relayLines, auswahl, optionen(), Druckauftrag {});
        },
        &alle);
    ASSERT_GE(ganz.seitenzahl(), 4);
    // The job's reported page count equals the pages in the file.
    EXPECT_EQ(alle.seiten, ganz.seitenzahl());
    // Every page but the last names its successor at the bottom.
    EXPECT_TRUE(ganz.seiten.at(0).contains(QStringLiteral("Seite 2")));
    // The last page must not name a page after the end of the list.
    EXPECT_FALSE(ganz.seiten.last().contains(QStringLiteral("Seite %1").arg(ganz.seitenzahl() + 1)));

    Druckauftrag auftrag;
    auftrag.bereich = { 2, 3 };
    // Pages 2 and 3 only; alleSeiten must be switched off for the range to apply.
    auftrag.alleSeiten = false;
    const Pdf teil = drucken(QStringLiteral("teil.pdf"), [&](QPdfWriter& w) {
        return StartlistenDrucken(w, event.eventLines, event.relayLines, auswahl, optionen(), auftrag);
    });
    ASSERT_EQ(teil.seitenzahl(), 2);
    EXPECT_TRUE(teil.seiten.at(0).contains(QStringLiteral("Seite 2")));
    EXPECT_TRUE(teil.seiten.at(0).contains(QStringLiteral("Seite 3"))); // the foot names page 3
    EXPECT_TRUE(teil.seiten.at(1).contains(QStringLiteral("Seite 3")));
    EXPECT_FALSE(teil.seiten.at(1).contains(QStringLiteral("Seite 4")));
    // Page 1 is laid out but not printed, so its header number does not appear.
    EXPECT_FALSE(teil.seiten.at(0).contains(QStringLiteral("Seite 1")));
    // The same page of the whole list: its lines are the same.
    EXPECT_EQ(spaltenDerZeile(teil.seiten.at(1), QStringLiteral("Teilnehmer")),
        spaltenDerZeile(ganz.seiten.at(2), QStringLiteral("Teilnehmer")));
}

TEST_F(PrintedListsTest, ResultListWithCoverPageColumnsAndStatusGroups)
{
    Listenoptionen o = optionen();
    // Cover page and the group of runners who did not finish both on.
    o.Ergebnisliste.Deckblatt = true;
    o.Ergebnisliste.DNFDrucken = true;
    const QList<ErgebnisListe> listen = ergebnislisten(
        ListenArt::Einzel, { QStringLiteral("10 km") }, { QStringLiteral("Gesamtwertung"), QStringLiteral("W 30") }, o);
    Druckergebnis r;
    const Pdf pdf = drucken(
        QStringLiteral("ergebnis.pdf"),
        [&](QPdfWriter& w) { return ErgebnislistenDrucken(w, listenFixture(), listen, o, Druckauftrag {}); }, &r);
    ASSERT_EQ(pdf.seitenzahl(), 2);
    // The cover page is a PDF page but not a list page, so the job reports one page while pdfinfo
    // shows two.
    EXPECT_EQ(r.seiten, 1); // the cover page is not counted
    const QString& deckblatt = pdf.seiten.at(0);
    EXPECT_TRUE(deckblatt.contains(QStringLiteral("Stadtlauf Nord")));
    // The cover page prints the place, which the start list leaves out.
    EXPECT_TRUE(deckblatt.contains(QStringLiteral("Musterstadt")));
    EXPECT_FALSE(deckblatt.contains(QStringLiteral("Seite")));

    const QString& s = pdf.seiten.at(1);
    EXPECT_TRUE(s.contains(QStringLiteral("Ergebnisliste")));
    EXPECT_TRUE(s.contains(QStringLiteral("Seite 1")));
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("10 km\\s+Gesamtwertung")))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("Start, Mitte, Ziel")));
    // Two-line column header; the second line carries the abbreviations under the first-line
    // headings.
    EXPECT_TRUE(s.contains(QRegularExpression(
        QStringLiteral("Platz +Pl\\. +Pl\\. +Pl\\. +Stnr +Name, Vorname +AK +Platz +Verein +BL +Nat +Leistung\\n"
                       " +Ges\\. +m\u00E4\\. +wei\\. +AKl\\."))));
    const QStringList bernd = spaltenDerZeile(s, QStringLiteral("Bernd"));
    ASSERT_FALSE(bernd.isEmpty());
    EXPECT_EQ(bernd.first(), QStringLiteral("1."));
    // On the result list the title stands before the family name, unlike the start list's "van der
    // Berg, Dr., Bernd".
    EXPECT_TRUE(bernd.contains(QStringLiteral("Dr. van der Berg, Bernd")));
    EXPECT_TRUE(bernd.contains(QStringLiteral("SV Nord")));
    EXPECT_TRUE(bernd.last().endsWith(QStringLiteral("38:00,0 min")));
    EXPECT_TRUE(s.contains(QStringLiteral("disqualifiziert")));
    EXPECT_TRUE(s.contains(QStringLiteral("4 Finisher")));
    EXPECT_TRUE(s.contains(QStringLiteral("2 Finisher in dieser Altersklasse")));
}

TEST_F(PrintedListsTest, AwardListOnPaperHoldsOnlyPlacedRows)
{
    Listenoptionen o = optionen();
    // Award list of places 1 to 3; the DNF and DNS options are set so as to show that the award
    // list ignores them.
    o.Siegerehrungsliste = true;
    o.Ergebnisliste.MaxRank = 3;
    o.Ergebnisliste.DNFDrucken = true;
    o.Ergebnisliste.DNSDrucken = true;
    const QList<ErgebnisListe> listen = ergebnislisten(ListenArt::Einzel, { QStringLiteral("10 km") },
        { QStringLiteral("Gesamtwertung"), QStringLiteral("m\u00E4nnl. Gesamtwertung") }, o);
    const Pdf pdf = drucken(QStringLiteral("ehrung.pdf"),
        [&](QPdfWriter& w) { return ErgebnislistenDrucken(w, listenFixture(), listen, o, Druckauftrag {}); });
    ASSERT_EQ(pdf.seitenzahl(), 1);
    const QString& s = pdf.seiten.at(0);
    EXPECT_TRUE(s.contains(QStringLiteral("Siegerehrungsliste (Pl\u00E4tze 1 - 3)")));
    EXPECT_TRUE(s.contains(QStringLiteral("Dorn, Dora")));
    // Clausen is 4th overall and 2nd of the men: in the men's ranking only.
    EXPECT_EQ(s.count(QStringLiteral("Clausen, Carl")), 1);
    // Bernd is placed in both rankings, so he appears twice.
    EXPECT_EQ(s.count(QStringLiteral("van der Berg, Bernd")), 2);
    // Nothing outside the places: no status groups, no unplaced runner and no finisher counts.
    for (const QString& fehlt : { QStringLiteral("DNF"), QStringLiteral("disqualifiziert"), QStringLiteral("Huber"),
             QStringLiteral("Finisher") })
        EXPECT_FALSE(s.contains(fehlt)) << fehlt.toStdString();
}

TEST_F(PrintedListsTest, TeamListPrintsMembersAndTheFootnote)
{
    const Listenoptionen o = optionen();
    const QList<ErgebnisListe> listen
        = ergebnislisten(ListenArt::Team, { QStringLiteral("10 km") }, { QStringLiteral("&Mannschaft&Alle") }, o);
    const Pdf pdf = drucken(QStringLiteral("team.pdf"),
        [&](QPdfWriter& w) { return ErgebnislistenDrucken(w, listenFixture(), listen, o, Druckauftrag {}); });
    ASSERT_EQ(pdf.seitenzahl(), 1);
    const QString& s = pdf.seiten.at(0);
    EXPECT_TRUE(s.contains(QStringLiteral("Ergebnisliste Mannschaftswertung")));
    EXPECT_TRUE(s.contains(
        QRegularExpression(QStringLiteral("Platz +Verein +Leistung\\n +Stnr\\. +Name, Vorname +AK +Einzelleistung"))))
        << s.toStdString();
    const QStringList team = spaltenDerZeile(s, QStringLiteral("SV Nord"));
    // The team row holds its place and club in one column and the team time in another.
    EXPECT_EQ(team, QStringList({ "1. SV Nord", "38:00,0 min" }));
    EXPECT_EQ(
        spaltenDerZeile(s, QStringLiteral("Berg, Anna")), QStringList({ "1", "Berg, Anna", "W 30", "*40:00,0 min" }));
    EXPECT_TRUE(s.contains(QStringLiteral("* Einzelzeit in Teamergebnis nicht enthalten")));
}

TEST_F(PrintedListsTest, ElevenSplitTimesWrapToASecondLine)
{
    Listenoptionen o = optionen();
    o.Ergebnisliste.Zwischenzeiten = true;
    // A column width of 23 is narrow enough that eleven split columns cannot share one line.
    o.Ergebnisliste.Spaltenbreite = 23;
    ZeitListe zeiten;
    TZwischenZeiten r;
    r.Startnr = 3;
    r.Disziplin = QStringLiteral("10 km");
    r.MaxZwischenZeiten = 11;
    // LaufZeit holds times as fractions of a day; split i is (i + 1) × 4 min, from 4:00 up to
    // 44:00 for i = 10.
    for (int i = 0; i < 11; ++i)
        r.LaufZeit.at(static_cast<std::size_t>(i)) = timingrecords::millisecondsToDays(qint64(i + 1) * 4 * 60 * 1000);
    zeiten.zeiten = { r };
    const QList<ErgebnisListe> listen = ErgebnislistenErstellen(listenFixture(), {}, ListenArt::Einzel,
        { QStringLiteral("10 km") }, { QStringLiteral("M 30") }, zeiten, o, Zeitaufloesung::Zehntel);
    const Pdf pdf = drucken(QStringLiteral("zwischenzeiten.pdf"),
        [&](QPdfWriter& w) { return ErgebnislistenDrucken(w, listenFixture(), listen, o, Druckauftrag {}); });
    ASSERT_EQ(pdf.seitenzahl(), 1);
    const QString& s = pdf.seiten.at(0);
    EXPECT_TRUE(s.contains(QStringLiteral("Zwischenzeiten")));
    // The row holding the second split's time in brackets, and the row holding the eleventh split.
    const QStringList erste = spaltenDerZeile(s, QStringLiteral("(8:00,0)"));
    const QStringList zweite = spaltenDerZeile(s, QStringLiteral("(44:00,0)"));
    ASSERT_FALSE(erste.isEmpty());
    ASSERT_FALSE(zweite.isEmpty());
    EXPECT_EQ(erste.first(), QStringLiteral("4:00,0")) << s.toStdString();
    // Different rows, so the splits continued on a second line.
    EXPECT_NE(erste, zweite); // the columns continued on a second line
    EXPECT_EQ(zweite.last(), QStringLiteral("4:00,0 (44:00,0)"));
}

TEST_F(PrintedListsTest, EveryCompetitionOfAResultListStartsOnANewPage)
{
    Listenoptionen o = optionen();
    // Two competitions, 10 km and the relay, in one list job.
    const QList<ErgebnisListe> listen = ergebnislisten(ListenArt::Einzel,
        { QStringLiteral("10 km"), QStringLiteral("Staffel") }, { QStringLiteral("Gesamtwertung") }, o);
    const Pdf pdf = drucken(QStringLiteral("zwei.pdf"),
        [&](QPdfWriter& w) { return ErgebnislistenDrucken(w, listenFixture(), listen, o, Druckauftrag {}); });
    // The relay starts on page 2 and carries its own competition heading and page number.
    ASSERT_EQ(pdf.seitenzahl(), 2);
    EXPECT_TRUE(pdf.seiten.at(1).contains(QRegularExpression(QStringLiteral("Staffel\\s+Gesamtwertung"))))
        << pdf.seiten.at(1).toStdString();
    EXPECT_TRUE(pdf.seiten.at(1).contains(QStringLiteral("Seite 2")));
    EXPECT_TRUE(pdf.seiten.at(1).contains(QStringLiteral("Team Blitz")));
    EXPECT_TRUE(pdf.seiten.at(1).contains(QStringLiteral("Beta, Bert")));
}

} // namespace velocan::output

namespace velocan::output {

namespace {

    // A page's text without what may differ between two jobs of the same list: the print time
    // and the foot's number of the following page, which only a job printing that page shows.
    QStringList seiteOhneFuss(const QString& seite)
    {
        // Built once; matches the print time in the foot, e.g. "14.06.2025 - 10:00:00".
        static const QRegularExpression druckzeit(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4} - \\d\\d:\\d\\d:\\d\\d"));
        // Only a line holding nothing but "Seite N": the foot's next-page number; the header line
        // "Ergebnisliste Seite N" has other text and is kept.
        static const QRegularExpression folgeseite(QStringLiteral("^\\s*Seite \\d+\\s*$"));
        QStringList zeilen;
        for (const QString& zeile : seite.split(u'\n')) {
            // Blank lines are dropped too, since the layout may differ there between jobs; the
            // rest are trimmed.
            if (!zeile.contains(druckzeit) && !zeile.contains(folgeseite) && !zeile.trimmed().isEmpty())
                zeilen.append(zeile.trimmed());
        }
        return zeilen;
    }

} // namespace

// Each class on a page of its own: a page printed alone is the page of the whole list, with its
// own number, and no page of the list is missing from a range.
TEST_F(PrintedListsTest, EveryPageIsTheSameWhetherPrintedWholeOrAlone)
{
    Listenoptionen o = optionen();
    // The complete protocol without Fortlaufend puts each class on a page of its own, giving three
    // pages.
    o.Ergebnisliste.Komplettprotokoll = true;
    o.Ergebnisliste.Fortlaufend = false;
    const QStringList auswahl = { QStringLiteral("10 km"), QStringLiteral("Staffel") };
    const QList<ErgebnisListe> listen = ergebnislisten(ListenArt::Einzel, auswahl, {}, o);
    Druckergebnis alle;
    const Pdf ganz = drucken(
        QStringLiteral("ganz.pdf"),
        [&](QPdfWriter& w) { return ErgebnislistenDrucken(w, listenFixture(), listen, o, Druckauftrag {}); }, &alle);
    ASSERT_EQ(ganz.seitenzahl(), 3); // M 30 and W 30 of the 10 km, the relay
    ASSERT_EQ(alle.seiten, ganz.seitenzahl());
    EXPECT_TRUE(ganz.seiten.last().contains(QStringLiteral("Staffel"))) << ganz.seiten.join(u'|').toStdString();

    // Prints each page of the whole list alone.
    for (int n = 1; n <= ganz.seitenzahl(); ++n) {
        Druckauftrag auftrag;
        auftrag.bereich = { n, n };
        auftrag.alleSeiten = false;
        Druckergebnis einzeln;
        const Pdf seite = drucken(
            QStringLiteral("seite%1.pdf").arg(n),
            [&](QPdfWriter& w) { return ErgebnislistenDrucken(w, listenFixture(), listen, o, auftrag); }, &einzeln);
        ASSERT_EQ(seite.seitenzahl(), 1) << "page " << n << ": " << einzeln.fehler.toStdString();
        // Even a one-page job reports the page count of the whole list.
        EXPECT_EQ(einzeln.seiten, alle.seiten) << "page " << n;
        // The header names the page by its number in the whole list.
        EXPECT_TRUE(
            seite.seiten.first().contains(QRegularExpression(QStringLiteral("Ergebnisliste\\s+Seite %1\\n").arg(n))))
            << seite.seiten.first().toStdString();
        // Apart from the print time and the next-page line, the single page equals the same page
        // of the whole job.
        EXPECT_EQ(seiteOhneFuss(seite.seiten.first()), seiteOhneFuss(ganz.seiten.at(n - 1))) << "page " << n;
    }
}

namespace {

    // An hour run of three runners and a team scoring over it. Laps of 400 m: Anna 31 laps and
    // 73 m, Bernd 27 laps and 273 m, Carl 23 laps.
    QStringList stundenlauf()
    {
        // An event file with one competition "Stundenlauf", classes M 30 and W 30, a team scoring
        // over all of them and three runners; Anna and Bernd share the club SV Nord.
        return {
            QStringLiteral("VELOCAN - WETTKAMPFDATEI[10]"),
            QStringLiteral("[Veranstaltung]"),
            QStringLiteral("Stundenlauf Nord"),
            QStringLiteral("LG Veranstalter"),
            QStringLiteral("Musterstadt"),
            QStringLiteral("14.06.2025"),
            QStringLiteral("0"),
            QStringLiteral("0"),
            QStringLiteral("True;1"),
            QStringLiteral("1"),
            QStringLiteral("1"),
            QStringLiteral("[Altersklassenmapping]"),
            QStringLiteral("[Startgeldsaetze]"),
            QStringLiteral("[Startgeldkorrektur]"),
            QStringLiteral("[Nummernkreise]"),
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
            QStringLiteral("Stundenlauf"),
            QStringLiteral("3;0;0;10:00;0;"),
            QStringLiteral("0:00:00,0;0;0;"),
            QStringLiteral("M 30"),
            QStringLiteral("W 30"),
            QStringLiteral("[----------]"),
            QStringLiteral("[Sonderwertung]"),
            QStringLiteral("[Mannschaftswertung]"),
            QStringLiteral("Stundenlauf"),
            QStringLiteral("1"),
            QStringLiteral("0"),
            QStringLiteral("1"),
            QStringLiteral("2;2;2;0;"),
            QStringLiteral("Alle;M 30;W 30;"),
            QStringLiteral("[-----]"),
            QStringLiteral("[Negativliste]"),
            QStringLiteral("[Teilnehmer]"),
            QStringLiteral("1;Anna;Berg;SV Nord;1990;Stundenlauf;W 30;12473;;0;0;0;GER;1;;;;;0;0;"),
            QStringLiteral("2;Bernd;Brandt;SV Nord;1985;Stundenlauf;M 30;11073;;0;0;0;GER;1;;;;;0;0;"),
            QStringLiteral("3;Carl;Clausen;LG S\u00FCd;1986;Stundenlauf;M 30;9200;;0;0;0;GER;1;;;;;0;0;"),
            QStringLiteral("[Ende]"),
        };
    }

    // The results file as the lap-counting program writes it: one record per counted lap, in the
    // order the laps were counted, the runners' laps interleaved; the remaining metres of the last,
    // unfinished lap stand in each runner's last record.
    QList<TRundenSatz> gezaehlteRunden()
    {
        // Laps per runner and the metres of the unfinished last lap.
        struct Laeufer {
            int startnummer;
            int runden;
            float restmeter;
        };
        const Laeufer laeufer[] = { { 1, 31, 73.0F }, { 2, 27, 273.0F }, { 3, 23, 0.0F } };
        QList<TRundenSatz> saetze;
        // Lap number outside, runners inside, so the records of the runners interleave as counted;
        // a runner drops out after their last lap, giving 31 + 27 + 23 = 81 records.
        for (int runde = 1; runde <= 31; ++runde) {
            for (const Laeufer& l : laeufer) {
                if (runde > l.runden)
                    continue;
                TRundenSatz r;
                r.Startnr = l.startnummer;
                r.Disziplin = QStringLiteral("Stundenlauf");
                r.Charakter = 3;
                r.Rundenlaenge = 400.0F;
                r.Runden = runde;
                // Only the last record of each runner carries the remaining metres; earlier ones
                // carry 0.
                r.Restmeter = runde == l.runden ? l.restmeter : 0.0F;
                // Distance so far, e.g. Anna's lap 31: 400 × 31 + 73 = 12473 m.
                r.Gesamtstrecke = 400.0F * static_cast<float>(runde) + r.Restmeter;
                // Time grows by 110 s a lap plus the start number in seconds, e.g. Anna's lap 31:
                // 31 × 110 s + 1 s = 3411 s, so no two records share a time.
                r.Laufzeit = timingrecords::millisecondsToDays(qint64(runde) * 110'000 + l.startnummer * 1000);
                saetze.append(r);
            }
        }
        return saetze;
    }

} // namespace

// An hour run's lists read the runners' laps from the results file, which holds one lap record
// per counted lap: every medium shows the laps of each runner's last record, as a printed page
// (read back from the PDF) and as a browser shows the HTML page, for the runners, the team
// members and the team sums.
TEST_F(PrintedListsTest, AnHourRunShowsTheLapsOfEachRunnersLastRecordInEveryMedium)
{
    const QStringList datei = stundenlauf();
    const QString event = pfad(QStringLiteral("Stundenlauf.vca"));
    // The event file has to be on disk first, since Zeitdateiname derives the results file's name
    // from its path.
    ASSERT_TRUE(textfile::writeLines(event, datei).ok());
    ASSERT_TRUE(timingrecords::writeFile(Zeitdateiname(event), gezaehlteRunden()).ok());
    // Loads the lap records back from the results file belonging to the event file.
    const ZeitListeLaden geladen = ErgebnisseNachladen(datei, event);
    ASSERT_TRUE(geladen.gelesen) << geladen.meldung.toStdString();
    // The loaded list has to know that it holds lap records, not split times.
    ASSERT_TRUE(geladen.liste.rundenSaetze);
    // Every counted lap comes back as a record of its own.
    ASSERT_EQ(geladen.liste.runden.size(), 31 + 27 + 23);

    Listenoptionen o = optionen();
    // Single runners and one time only, the options under which the laps column is printed.
    o.Ergebnisliste.Einzellaeufer = true;
    o.Ergebnisliste.SingleTime = true;
    const QStringList lauf = { QStringLiteral("Stundenlauf") };
    const QList<ErgebnisListe> einzel = ErgebnislistenErstellen(datei, {}, ListenArt::Einzel, lauf,
        { QStringLiteral("Gesamtwertung") }, geladen.liste, o, Zeitaufloesung::Zehntel);
    const QList<ErgebnisListe> team = ErgebnislistenErstellen(datei, {}, ListenArt::Team, lauf,
        { QStringLiteral("&Mannschaft&Alle") }, geladen.liste, o, Zeitaufloesung::Zehntel);
    ASSERT_EQ(einzel.size(), 1);
    ASSERT_EQ(team.size(), 1);

    // Printed: the laps column of each runner, of the members and the team's sum.
    const Pdf gedruckt = drucken(QStringLiteral("einzel.pdf"),
        [&](QPdfWriter& w) { return ErgebnislistenDrucken(w, datei, einzel, o, Druckauftrag {}); });
    ASSERT_EQ(gedruckt.seitenzahl(), 1);
    const QString& seite = gedruckt.seiten.first();
    for (const auto& [name, runden] : { std::pair { "Berg, Anna", "31" }, std::pair { "Brandt, Bernd", "27" },
             std::pair { "Clausen, Carl", "23" } }) {
        // Each runner's row has to show the lap count of their last record, not of an earlier one.
        const QStringList spalten = spaltenDerZeile(seite, QString::fromUtf8(name));
        EXPECT_TRUE(spalten.contains(QString::fromUtf8(runden)))
            << name << ": " << spalten.join(u'|').toStdString() << "\n"
            << seite.toStdString();
    }
    const Pdf teamGedruckt = drucken(QStringLiteral("team.pdf"),
        [&](QPdfWriter& w) { return ErgebnislistenDrucken(w, datei, team, o, Druckauftrag {}); });
    ASSERT_EQ(teamGedruckt.seitenzahl(), 1);
    const QString& teamSeite = teamGedruckt.seiten.first();
    // The team sum of SV Nord is Anna's 31 laps plus Bernd's 27, i.e. 58.
    EXPECT_TRUE(spaltenDerZeile(teamSeite, QStringLiteral("SV Nord")).contains(QStringLiteral("58")))
        << teamSeite.toStdString();
    EXPECT_TRUE(spaltenDerZeile(teamSeite, QStringLiteral("Berg, Anna")).contains(QStringLiteral("31")))
        << teamSeite.toStdString();
    EXPECT_TRUE(spaltenDerZeile(teamSeite, QStringLiteral("Brandt, Bernd")).contains(QStringLiteral("27")))
        << teamSeite.toStdString();

    // HTML, as a browser shows it: laps, then the remaining metres.
    const auto gezeigt = [&](const QList<ErgebnisListe>& listen) {
        QTextDocument browser;
        browser.setHtml(HtmlErgebnislisten(datei, listen, o, &geladen.liste).join(u'\n'));
        return browser.toPlainText();
    };
    const QString html = gezeigt(einzel);
    // The text must follow the start or a non-digit, so "1 / 73 m" does not match inside "31 / 73
    // m".
    const auto steht = [](const QString& text, const QString& was) {
        return text.contains(QRegularExpression(QStringLiteral("(^|[^0-9])") + QRegularExpression::escape(was)));
    };
    EXPECT_TRUE(steht(html, QStringLiteral("31 / 73 m"))) << html.toStdString();
    EXPECT_TRUE(steht(html, QStringLiteral("27 / 273 m"))) << html.toStdString();
    EXPECT_TRUE(steht(html, QStringLiteral("23"))) << html.toStdString();
    // A lap count of 1 with Anna's metres would mean her first record was used.
    EXPECT_FALSE(steht(html, QStringLiteral("1 / 73 m"))) << html.toStdString();
    const QString teamHtml = gezeigt(team);
    // The team line shows its lap sum, and each member shows laps and remaining metres in
    // brackets.
    EXPECT_TRUE(steht(teamHtml, QStringLiteral("58 R."))) << teamHtml.toStdString();
    EXPECT_TRUE(steht(teamHtml, QStringLiteral("(31 R./73 m)"))) << teamHtml.toStdString();
    EXPECT_TRUE(steht(teamHtml, QStringLiteral("(27 R./273 m)"))) << teamHtml.toStdString();
}

// Times under one hour, over one hour and over ten hours, with the state and the nation beside
// them: on the list with one time (also with the association's column) and on the list with the
// gross and the net time, no text of a row runs into another, nor does a heading into the next one,
// and every row ends on the paper.
TEST_F(PrintedListsTest, TimesOfEveryLengthLeaveTheColumnsBesideThemWhole)
{
    // One list layout per case: the headings expected in their order on the page.
    struct Fall {
        const char* name;
        bool bruttoNetto;
        bool dlv;
        QStringList koepfe;
    };
    const Fall faelle[] = {
        { "eine Zeit", false, false, { QStringLiteral("BL"), QStringLiteral("Nat"), QStringLiteral("Leistung") } },
        { "eine Zeit mit DLV", false, true,
            { QStringLiteral("BL"), QStringLiteral("Nat"), QStringLiteral("Leistung"), QStringLiteral("DLV") } },
        { "Brutto/Netto", true, false,
            { QStringLiteral("BL"), QStringLiteral("Nat"), QStringLiteral("Bruttozeit"),
                QStringLiteral("Nettozeit") } },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QStringList lines = listenFixture();
        if (fall.bruttoNetto) {
            // Changes one field of the competition's line; for this case the list is then expected
            // to show the Bruttozeit and Nettozeit headings.
            lines[lines.indexOf(QStringLiteral("0:00:00,0;2;0;Start;Mitte;Ziel;"))]
                = QStringLiteral("0:00:00,0;2;1;Start;Mitte;Ziel;");
        }
        // Bernd and Dora stay under an hour; Anna (BY, GER) runs over one, Carl (AUT) over ten
        // hours, and Fritz, disqualified, over twelve.
        lines.replaceInStrings(QStringLiteral(";00:40:00,0;"), QStringLiteral(";01:05:07,3;"));
        lines.replaceInStrings(QStringLiteral(";00:45:00,0;"), QStringLiteral(";10:30:00,0;"));
        lines.replaceInStrings(QStringLiteral(";00:50:00,0;"), QStringLiteral(";12:34:56,7;"));
        Listenoptionen o = optionen();
        o.Ergebnisliste.SpalteDLV = fall.dlv;
        // The state and nation columns are on in the base options, so they stand beside the times
        // in every case.
        ASSERT_TRUE(o.Ergebnisliste.Bundesland && o.Ergebnisliste.Nation);
        const QList<ErgebnisListe> listen = ergebnislisten(
            ListenArt::Einzel, { QStringLiteral("10 km") }, { QStringLiteral("Gesamtwertung") }, o, lines);
        // The case name without blanks and slashes, e.g. "Brutto/Netto" gives "BruttoNetto.pdf".
        const QString pdf = pfad(QString::fromLatin1(fall.name).remove(u' ').remove(u'/') + QStringLiteral(".pdf"));
        drucken(QFileInfo(pdf).fileName(),
            [&](QPdfWriter& w) { return ErgebnislistenDrucken(w, lines, listen, o, Druckauftrag {}); });

        const QList<test::PdfPage> seiten = test::pdfPages(pdf);
        ASSERT_EQ(seiten.size(), 1);
        const test::PdfPage& seite = seiten.first();
        QStringList woerter;
        for (const test::PdfWord& w : seite.words) {
            woerter.append(w.text);
            // Every word ends at least 5 mm inside the paper's right edge.
            EXPECT_LE(w.right, seite.width - 5) << w.text.toStdString();
        }
        for (const QString& t : { QStringLiteral("GER"), QStringLiteral("AUT"), QStringLiteral("38:00,0"),
                 QStringLiteral("1:05:07,3"), QStringLiteral("10:30:00,0"), QStringLiteral("12:34:56,7") })
            EXPECT_TRUE(woerter.contains(t)) << t.toStdString() << " in " << woerter.join(u' ').toStdString();
        // Anna holds the association's start pass.
        EXPECT_EQ(woerter.contains(QStringLiteral("x")), fall.dlv) << woerter.join(u' ').toStdString();
        // The headings stand in the order of their columns.
        double links = 0;
        for (const QString& kopf : fall.koepfe) {
            const auto w = std::find_if(
                seite.words.cbegin(), seite.words.cend(), [&](const test::PdfWord& x) { return x.text == kopf; });
            ASSERT_NE(w, seite.words.cend()) << kopf.toStdString();
            // Each heading must start right of the one before, which fails if two headings swap or
            // share a place.
            EXPECT_GT(w->left, links) << kopf.toStdString();
            links = w->left;
        }
        // Any two words whose boxes overlap on the page are listed here; the list has to be empty.
        const QStringList ueber = test::overlappingWords(seite);
        EXPECT_TRUE(ueber.isEmpty()) << ueber.join(u'\n').toStdString();
    }
}

} // namespace velocan::output
