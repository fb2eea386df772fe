// The certificate renderer: every placeholder rule on the rows of a fixture event, pages printed
// into PDF and read back with pdftotext, the "Urkundenliste" requests and the counters they raise
// at a server on loopback.
#include "core/event_lookups.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/slot_count.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "output/certificates/certificate_counts.h"
#include "output/certificates/certificate_renderer.h"
#include "output/certificates/certificate_selection.h"
#include "tests/certificates/certificate_fixture.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_session.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace velocan;
using namespace velocan::certificates;
using namespace velocan::certtest;

namespace {

// Runs the event loop in slices of at most 20 ms until fertig is true, and returns false once ms
// milliseconds have passed. Sockets and timers only make progress while events are processed.
bool warten(const std::function<bool()>& fertig, int ms = 5000)
{
    QDeadlineTimer frist(ms);
    while (!fertig()) {
        if (frist.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Searches only after "[Teilnehmer]" for a line that starts with the number followed by ";", so 1
// does not match 10 or 20. Without the marker, indexOf gives -1, i starts at 0, the check i > 0
// ends the loop at once, and the result is "".
QString zeileVon(int startnummer, const QStringList& zeilen = ereignis())
{
    for (qsizetype i = zeilen.indexOf("[Teilnehmer]") + 1; i > 0 && i < zeilen.size(); ++i)
        if (zeilen.at(i).startsWith(QString::number(startnummer) + ';'))
            return zeilen.at(i);
    return {};
}

// Individual rows: class, overall, female, male, class place, performance, participant line.
QString einzel(const QString& klasse, int startnummer, const QString& leistung, const QString& platz = "1")
{
    // For example, einzel("M30", 1, "45:12,3") gives "M30;1;;1;1;45:12,3;" followed by Hans's
    // participant line, with the female place left empty.
    return klasse + ';' + platz + ";;" + platz + ';' + platz + ';' + leistung + ';' + zeileVon(startnummer);
}

// Split times are fractions of a day, so one minute is 1/1440.
double minuten(double m) { return m / (24.0 * 60.0); }

QStringList texte(const QList<Urkundentext>& t)
{
    QStringList s;
    for (const Urkundentext& x : t)
        s.append(x.text);
    return s;
}

// renderer is built from event and relay, so those two members must stay declared before it.
class Renderer : public ::testing::Test {
protected:
    QStringList event = ereignis();
    QStringList relay = staffel();
    output::ZeitListe zeiten;
    UrkundenRenderer renderer { event, relay };

    // Participant 1 gets a net start at 1 minute and splits at 20 and 35 minutes. The tests expect
    // 35:00,0 for @Zwischenzeit[3]@, the lap 15:00,0 as 35 − 20, and in net mode 19:00,0 as 20 − 1
    // and a net time of 45:12,3 − 1 minute.
    void SetUp() override
    {
        TZwischenZeiten z;
        z.Startnr = 1;
        z.LaufZeit[0] = minuten(1); // the net start
        z.LaufZeit[1] = minuten(20);
        z.LaufZeit[2] = minuten(35);
        zeiten.zeiten.append(z);
    }

    // The request holds a pointer to the fixture's zeiten, so it must not outlive the test object.
    // Defaults are mask 1 and net mode 0.
    Urkundenauftrag auftrag(const QString& disziplin = "10 km", int maske = 1, int netto = 0) const
    {
        Urkundenauftrag a;
        a.ZeitListe = &zeiten;
        a.Disziplin = disziplin;
        a.Erfassungsmaske = maske;
        a.Nettomodus = netto;
        return a;
    }

    // Renders one row against layout records held in memory and keeps only the strings. A text
    // that comes out empty yields no entry at all.
    QStringList fuer(const Urkundenauftrag& a, const QList<Layoutelement>& elemente, const QString& zeile)
    {
        return texte(renderer.Texte(a, Urkundenlayout { elemente }, zeile));
    }
};

} // namespace

TEST_F(Renderer, IndividualPlaceholders)
{
    const QString hans = einzel("M30", 1, "45:12,3");
    struct Fall {
        QString inhalt;
        bool mitEinheit;
        QString erwartet;
    };
    // Units follow the form of the time: "min" for minutes and seconds, and "h" (as in the team
    // test) when hours are present. Without MitEinheit no unit is added and the discipline loses
    // its unit word but keeps the blank, giving "10 ".
    const QList<Fall> faelle = {
        { "@Veranstaltung@ in @Ort@ am @Datum@, @Veranstalter@", true,
            "Stadtlauf in Nordstadt am 01.05.2024, TSV Nord" },
        { "@NameGesamt@", true, "Prof. Dr. Hans M\u00FCller" },
        { "@Name@", true, "Prof. Dr.M\u00FCller" },
        { "Nr. @Startnummer@: @Vorname@ (@Verein@)", true, "Nr. 1: Hans (LG Nord)" },
        { "Zeit: @Leistung@", true, "Zeit: 45:12,3 min" },
        { "Zeit: @Leistung@", false, "Zeit: 45:12,3" },
        { "@Std@-@Min@-@Sec@", true, "00-45-12" },
        { "AK @Altersklasse@, Platz @Platzierung@ von @Gesamtplatzierung@", true, "AK M30, Platz 1 von 1" },
        { "@Geschlecht@", true, "m\u00E4nnlich" },
        { "@Teildisziplin@/@Teildisziplin[2]@", true, "Runde A/Runde B" },
        { "Zwischenzeit @Zwischenzeit[3]@", true, "Zwischenzeit 35:00,0 min" },
        { "Runde @Rundenzeit[3]@", true, "Runde 15:00,0 min" },
        // no fourth split: the text before the placeholder goes with it
        { "Vierte: @Zwischenzeit[4]@", true, "" },
        { "@Disziplin@", false, "10 " },
        { "Mail an info@example.org", true, "Mail an infoexample.org" },
    };
    // MitEinheit is set again on each copy because text() defaults it to true.
    for (const Fall& f : faelle) {
        Layoutelement e = text("T", f.inhalt, 10, 10);
        e.MitEinheit = f.mitEinheit ? 1 : 0;
        const QStringList t = fuer(auftrag(), { e }, hans);
        EXPECT_EQ(t, f.erwartet.isEmpty() ? QStringList() : QStringList { f.erwartet }) << f.inhalt.toStdString();
    }
    // Net mode 1: splits count from the net start, the net time is the run time minus it.
    EXPECT_EQ(fuer(auftrag("10 km", 1, 1), { text("T", "@Zwischenzeit@ / @Nettozeit@", 1, 1) }, hans),
        QStringList { "19:00,0 min / 44:12,3 min" });
    // Without net mode there is no net time, so the whole text is dropped, not only the
    // placeholder.
    EXPECT_EQ(fuer(auftrag("10 km", 1, 0), { text("T", "netto @Nettozeit@", 1, 1) }, hans), QStringList {});
}

// In an overall row the class field holds the scoring's name. @Altersklasse@ prints it alone and
// drops the "AK " before it, while the place prints as usual.
TEST_F(Renderer, OverallRowsLoseTheClassWord)
{
    const QString zeile = einzel("m\u00E4nnl. Gesamtwertung", 1, "45:12,3");
    EXPECT_EQ(
        fuer(auftrag(), { text("T", "AK @Altersklasse@", 1, 1) }, zeile), QStringList { "m\u00E4nnl. Gesamtwertung" });
    EXPECT_EQ(fuer(auftrag(), { text("T", "Platz @Platzierung@", 1, 1) }, zeile), QStringList { "Platz 1" });
}

// Mask 0 drops texts that state a place, whether through @Platzierung@ or wording like "belegte
// den 3. Rang", and prefixes @Disziplin@ with "absolvierte". Matching uses whole words, so
// "Heiden" and "Halbmarathon" stay untouched. OhneEinheit removes the unit but leaves the blanks
// around it.
TEST_F(Renderer, WalkingCertificatesDropPlacesButKeepNamesAndWholeWords)
{
    const QString ida = "W30;0;0;;;1:10:00,0;" + zeileVon(4);
    const Urkundenauftrag a = auftrag("10 km", 0);
    EXPECT_EQ(fuer(a, { text("T", "Platz @Platzierung@", 1, 1) }, ida), QStringList {});
    EXPECT_EQ(fuer(a, { text("T", "belegte den 3. Rang", 1, 1) }, ida), QStringList {});
    EXPECT_EQ(fuer(a, { text("T", "@Disziplin@", 1, 1, false, false) }, ida), QStringList { "absolvierte 10 " });
    EXPECT_EQ(fuer(a, { text("T", "@Disziplin@", 1, 1, false, true) }, ida), QStringList { "absolvierte 10 km" });
    // Whole words: the name "Heiden" holds "den", the discipline "Halbmarathon" an "m".
    EXPECT_EQ(fuer(a, { text("T", "@NameGesamt@", 1, 1) }, ida), QStringList { "Ida Heiden" });
    EXPECT_EQ(fuer(auftrag("Halbmarathon", 0), { text("T", "@Disziplin@", 1, 1, false, false) }, ida),
        QStringList { "absolvierte Halbmarathon" });
    EXPECT_EQ(OhneEinheit("5000 m Bahn"), "5000  Bahn");
    EXPECT_EQ(OhneEinheit("10km"), "10");
}

// With Staffel set, indexed name placeholders read the members of team 20 from the relay lines,
// and plain @Vorname@ is the first member. There is no fourth member, so that text goes. @Verein@
// and @Startnummer@ remain the team's own.
TEST_F(Renderer, RelayMembers)
{
    Urkundenauftrag a = auftrag("Staffel");
    a.Staffel = true;
    const QString zeile = "MIX;1;;1;1;2:10:00,0;" + zeileVon(20);
    EXPECT_EQ(fuer(a, { text("T", "@Name[3]@, @NameGesamt[2]@, @Vorname@", 1, 1) }, zeile),
        QStringList { "Cramer, Ben Bach, Anna" });
    EXPECT_EQ(fuer(a, { text("T", "vierte: @Name[4]@", 1, 1) }, zeile), QStringList {});
    EXPECT_EQ(fuer(a, { text("T", "@Verein@ (@Startnummer@)", 1, 1) }, zeile), QStringList { "Staffel Nord (20)" });
}

TEST_F(Renderer, TeamRowsFillMembersInRowOrder)
{
    Urkundenauftrag a = auftrag();
    a.Mannschaft = true;
    // The club's "(#)2" prints as "LG Nord II". The members appear in the row's order 1, 3, 2, not
    // by start number, so [2] is Klein and [3] is Eva Engel. The three-part total time takes "h".
    const QString zeile = "1;;;;LG Nord(#)2;M30-Team;2:22:13,3;1{45:12,3};3{47:00,0};2{*50:01,0};";
    const QList<Layoutelement> elemente = { text("Team", "@Verein@, @Teamaltersklasse@: @Teamleistung@", 1, 1),
        text("M1", "@Name@", 1, 2), text("M2", "@Name[2]@ @Leistung[2]@", 1, 3), text("M3", "3. @NameGesamt[3]@", 1, 4),
        text("Runden", "Runden @Teamrundenzahl@", 1, 5) };
    EXPECT_EQ(fuer(a, elemente, zeile),
        (QStringList { "LG Nord II, M30-Team: 2:22:13,3 h", "Prof. Dr.M\u00FCller", "Klein 47:00,0 min", "3. Eva Engel",
            "Runden 0" }));
}

// The rows are printed last to first: gedruckteNummern is 3, 2, 1 and the first page shows Karl
// Klein. The logo adds no words, so each page's text is just its four lines.
TEST_F(Renderer, PrintsEveryRowFromTheLastToTheFirstIntoPdf)
{
    QTemporaryDir dir;
    const QString grafik = Grafikordner(dir.path());
    ASSERT_TRUE(QDir().mkpath(grafik));
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(grafik + "logo.png"));
    const QString layoutPfad = dir.filePath("urkunde.VCM");
    ASSERT_TRUE(LayoutSpeichern(layoutPfad,
        Urkundenlayout {
            { format(297, 210, 0, 0), bild("logo.png", 10, 10, 50, 30), text("Kopf", "@Veranstaltung@", 0, 40, true),
                text("Name", "@NameGesamt@", 0, 80, true), text("Zeit", "in @Leistung@", 0, 100, true),
                text("Platz", "Platz @Platzierung@ der @Altersklasse@", 0, 120, true) } }));

    Urkundenauftrag a = auftrag();
    a.Layoutdatei = layoutPfad;
    a.Zeilen = { einzel("M30", 1, "45:12,3", "1"), einzel("W30", 2, "50:01,0", "1"), einzel("M30", 3, "47:00,0", "2") };
    const QString pdf = dir.filePath("urkunden.pdf");
    // The writer lives in its own block so that it is destroyed, and the PDF file is complete,
    // before pdfSeiten reads it.
    Urkundendruck d;
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        d = renderer.drucken(writer, a, grafik);
    }
    ASSERT_TRUE(d.gedruckt) << d.fehler.toStdString();
    EXPECT_EQ(d.seiten, 3);
    EXPECT_EQ(d.gedruckteNummern, (QStringList { "3", "2", "1" }));
    const QList<PdfSeite> seiten = pdfSeiten(pdf);
    ASSERT_EQ(seiten.size(), 3);
    EXPECT_GT(seiten[0].breite, seiten[0].hoehe);
    EXPECT_EQ(seiten[0].text, "Stadtlauf Karl Klein in 47:00,0 min Platz 2 der M30");
    EXPECT_EQ(seiten[1].text, "Stadtlauf Eva Engel in 50:01,0 min Platz 1 der W30");
    EXPECT_EQ(seiten[2].text, "Stadtlauf Prof. Dr. Hans M\u00FCller in 45:12,3 min Platz 1 der M30");

    // An unreadable layout prints nothing.
    a.Layoutdatei = dir.filePath("fehlt.VCM");
    QPdfWriter leer(dir.filePath("leer.pdf"));
    const Urkundendruck nichts = renderer.drucken(leer, a, grafik);
    EXPECT_FALSE(nichts.gedruckt);
    EXPECT_TRUE(nichts.gedruckteNummern.isEmpty());
    EXPECT_FALSE(nichts.fehler.isEmpty());
}

// A "@Format@" record below the first one sets no page and is drawn nowhere, whatever it holds.
TEST_F(Renderer, AFormatRecordBelowTheFirstIsIgnored)
{
    QTemporaryDir dir;
    // The second format record gets text, font, size, colour and style, so that only its position
    // in the list keeps it off the page.
    Layoutelement zweites = format(297, 210, 20, 10);
    zweites.Inhalt = "Formatsatz @Veranstaltung@";
    zweites.Schriftart = "DejaVu Sans";
    zweites.Groesse = 12;
    zweites.Farbe = "clBlack";
    zweites.Stil = "[]";
    const Urkundenlayout layout { { text("Name", "@NameGesamt@", 0, 80, true), zweites } };
    const QString layoutPfad = dir.filePath("urkunde.VCM");
    ASSERT_TRUE(LayoutSpeichern(layoutPfad, layout));
    EXPECT_FALSE(zweites.istText());
    EXPECT_EQ(
        fuer(auftrag(), layout.elemente, einzel("M30", 1, "45:12,3")), QStringList { "Prof. Dr. Hans M\u00FCller" });
    EXPECT_EQ(FreieFelder(layout, event).size(), 1) << "no field to type for the format record";

    Urkundenauftrag a = auftrag();
    a.Layoutdatei = layoutPfad;
    a.Zeilen = { einzel("M30", 1, "45:12,3") };
    const QString pdf = dir.filePath("urkunde.pdf");
    Urkundendruck d;
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        d = renderer.drucken(writer, a, Grafikordner(dir.path()));
    }
    ASSERT_TRUE(d.gedruckt) << d.fehler.toStdString();
    const QList<PdfSeite> seiten = pdfSeiten(pdf);
    ASSERT_EQ(seiten.size(), 1);
    EXPECT_EQ(seiten[0].text, "Prof. Dr. Hans M\u00FCller");
    // The page is portrait, since the landscape format record is ignored.
    EXPECT_LT(seiten[0].breite, seiten[0].hoehe);
    // Centred on 105 mm, not on the ignored format's 153.5 mm.
    const auto name = seiten[0].wort("Hans");
    ASSERT_TRUE(name.has_value());
    const auto [links, rechts] = seiten[0].zeile("Hans");
    EXPECT_NEAR((links + rechts) / 2, 105.0, 2.0);
}

// 300 five-digit numbers must fit into three requests. Each stays within ListentextTotal and ends
// with CRLF, and the lines joined back equal the input, so no number is cut at a request boundary.
// An empty list gives no request.
TEST(UrkundenlisteRequests, NumbersAreSplitAtTheirBoundaries)
{
    QStringList nummern;
    for (int i = 10000; i < 10300; ++i)
        nummern.append(QString::number(i));
    const QList<NetzAnfrage> anfragen = UrkundenlistenAnfragen(nummern, 4);
    ASSERT_EQ(anfragen.size(), 3);
    QStringList zurueck;
    for (const NetzAnfrage& x : anfragen) {
        EXPECT_EQ(x.Befehl, "Urkundenliste");
        EXPECT_EQ(x.ClientID, 4);
        EXPECT_EQ(x.Urkunde, 1);
        EXPECT_LE(x.listentext().size(), NetzAnfrage::ListentextTotal);
        EXPECT_TRUE(x.listentext().endsWith("\r\n"));
        zurueck.append(x.listentextLines());
    }
    EXPECT_EQ(zurueck, nummern);
    EXPECT_TRUE(UrkundenlistenAnfragen({}, 0).isEmpty());
}

// The session writes the event to a file, listens on the request port and connects its own client
// over loopback. The test waits until the client reports ID 0.
TEST(UrkundenlisteRequests, TheServerRaisesTheCountersAndSilenceIsReported)
{
    test::TestSession t;
    QTemporaryDir dir;
    const QString pfad = dir.filePath("lauf.vca");
    ASSERT_TRUE(textfile::writeLines(pfad, ereignis()));
    t.document().adopt(pfad, ereignis(), {});
    ASSERT_TRUE(t.session.serverSockets().listen(ServerPort::Requests));
    t.session.client().connectToServer("localhost", t.session.serverSockets().serverPort(ServerPort::Requests));
    ASSERT_TRUE(warten([&] { return t.session.client().ClientID() == 0; }));

    QStringList nummern;
    // Start numbers 1 and 2 alternate, 100 of each. The counters in field 10 start at 0 and 2 in
    // the fixture, so they end at 100 and 102.
    for (int i = 0; i < 200; ++i)
        nummern.append(i % 2 ? "1" : "2"); // two requests' worth
    Urkundenzaehlung zaehlung(t.session.client());
    QSignalSpy fertig(&zaehlung, &Urkundenzaehlung::fertig);
    ASSERT_TRUE(zaehlung.senden(nummern));
    EXPECT_FALSE(zaehlung.senden(nummern)); // one count at a time
    ASSERT_TRUE(fertig.wait(5000));
    EXPECT_TRUE(fertig.first().at(0).toBool());
    QStringList datei;
    ASSERT_TRUE(textfile::readLines(pfad, datei));
    EXPECT_EQ(FeldLesen(zeileVon(1, datei), 10), "100");
    EXPECT_EQ(FeldLesen(zeileVon(2, datei), 10), "102");

    // A server that never answers: reported after the time-out.
    QTcpServer stumm;
    ASSERT_TRUE(stumm.listen(QHostAddress::LocalHost));
    ClientPart client(t.session);
    client.connectToServer("127.0.0.1", stumm.serverPort());
    ASSERT_TRUE(warten([&] { return client.isConnected(); }));
    Urkundenzaehlung ohne(client);
    QSignalSpy ende(&ohne, &Urkundenzaehlung::fertig);
    ASSERT_TRUE(ohne.senden({ "1" }, 200));
    ASSERT_TRUE(ende.wait(5000));
    EXPECT_FALSE(ende.first().at(0).toBool());
    EXPECT_EQ(ende.first().at(1).toString(), Urkundenzaehlung::keineAntwortMeldung());

    // Going away while waiting is safe: the shorter wait ends first and finds nobody.
    {
        Urkundenzaehlung kurz(client);
        ASSERT_TRUE(kurz.senden({ "1" }, 50));
    }
    ende.clear();
    ASSERT_TRUE(ohne.senden({ "1" }, 300));
    ASSERT_TRUE(ende.wait(5000));
    EXPECT_FALSE(ende.first().at(0).toBool());
}

// Names the user typed may hold "%1" or "%2": a text built from them shows them as typed, and the
// numbers after them go where the text wants them, not into the name.
TEST(NamesInTexts, PercentSignsInNamesStayAsTyped)
{
    const QString name = QStringLiteral("10 km %1");
    // The course is set up with 12 splits in net mode, which the three refusals must name. The
    // scoring list must show the course's second team scoring as "10 km %1 [2]".
    const QStringList lines
        = { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Lauf", "TSV", "Ort", "01.05.2024", "0", "0", "True;17",
              "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]",
              "False", "[Klassen]", "[Wettbewerbe]", name, "1;0;0;00:00;0;", "0:00:00,0;12;1;", "M30", "[----------]",
              "[Sonderwertung]", "[Mannschaftswertung]", name, "3", "0", "1", "2;3;3;0;", "Team %2;M30;", "[-----]",
              name, "3", "0", "1", "2;3;3;0;", "Firma %1;M30;", "[-----]", "[Negativliste]", "[Teilnehmer]", "[Ende]" };
    const struct {
        const char* what;
        QString text;
        QString expected; // a part of the text
    } cases[] = {
        { "the team scorings of the certificate dialog", DialogWettbewerbe(lines, true, {}).join(u'|'),
            QStringLiteral("10 km %1|10 km %1 [2]") },
        { "the refusal of a course with too many splits", slotcount::ablehnung(name, 12, true),
            QStringLiteral("\"10 km %1\" hat 12 Zwischenzeiten") },
        { "the editor's refusal", slotcount::zuVieleZwischenzeiten(name, 12, true),
            QStringLiteral("\"10 km %1\" kann bei Nettozeitnahme höchstens 9 Zwischenzeiten speichern, eingetragen "
                           "sind 12") },
        { "the check of the event", slotcount::pruefeVeranstaltung(lines).join(u'|'),
            QStringLiteral("\"10 km %1\" hat 12 Zwischenzeiten bei Nettozeitnahme") },
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.text.contains(c.expected)) << c.what << ": " << c.text.toStdString();
}
