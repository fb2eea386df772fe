#include "core/event_document.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "tests/support/event_generator.h"
#include "tests/support/temp_program_folder.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace velocan;

namespace {

QByteArray bytesOf(const QString& path)
{
    QByteArray b;
    textfile::readBytes(path, b);
    return b;
}

// An event skeleton with the given participant lines (start numbers only matter here).
QStringList eventWith(const QList<int>& startnummern)
{
    QStringList e = { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Lauf", "Verein", "Ort", "01.05.2024", "0",
        "0", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]",
        "[Nummernkreise]", "False", "[Klassen]", "[Wettbewerbe]", "[Sonderwertung]", "[Mannschaftswertung]",
        "[Negativliste]", "Volkssport;ohne Verein; ;", "[Teilnehmer]" };
    for (int n : startnummern) {
        Teilnehmerzeile z;
        z.Startnummer = QString::number(n);
        z.Name = QStringLiteral("Läufer %1").arg(n);
        e << z.toLine();
    }
    e << "[Ende]";
    return e;
}

QList<int> startnummernIn(const QStringList& e)
{
    QList<int> out;
    for (qsizetype i = e.indexOf("[Teilnehmer]") + 1; i < e.size() && e[i] != "[Ende]"; ++i)
        out << startnummerVon(e[i], nullptr);
    return out;
}

class EventDocumentTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    EventDocument doc;
    QList<int> pausen;

    void SetUp() override
    {
        doc.setPause([this](int ms) { pausen << ms; });
    }
    QString pfad(const QString& name) const { return dir.filePath(name); }
    void schreibe(const QString& path, const QStringList& lines) { ASSERT_TRUE(textfile::writeLines(path, lines)); }
};

} // namespace

TEST(Teilnehmerzeile, ParsesAllFieldsAndOlderShortLinesGetDefaults)
{
    const QString voll = "3;Jürgen;Müller;TSV Grünwald;1990;10 km;M 30;00:41:12,3;SW1;1;2;12,50{00,00};GER;1;80331;"
                         "München;Königsstraße 7;0171 2345678;1;4;";
    const Teilnehmerzeile z = Teilnehmerzeile::parse(voll);
    EXPECT_EQ(z.Startnummer, "3");
    EXPECT_EQ(z.Vorname, "Jürgen");
    EXPECT_EQ(z.Sonderwertungen, "SW1");
    EXPECT_EQ(z.Urkundenzaehler, "2");
    EXPECT_EQ(z.Startgeld, "12,50{00,00}");
    EXPECT_EQ(z.Handynummer, "0171 2345678");
    EXPECT_EQ(z.Teilnehmerstatus, "4");
    EXPECT_EQ(z.toLine(), voll);

    // A line of an older version ends after the club and the year.
    const Teilnehmerzeile alt = Teilnehmerzeile::parse("8;Anna;Schäfer;LG Nord;1985;");
    EXPECT_EQ(alt.Geburtsjahr, "1985");
    EXPECT_EQ(alt.Wettbewerb, "");
    EXPECT_EQ(alt.Leistung, "99:99:99,99");
    EXPECT_EQ(alt.Urkunde, "0");
    EXPECT_EQ(alt.Urkundenzaehler, "0");
    EXPECT_EQ(alt.Bundesland, "-1");
    EXPECT_EQ(alt.Startpassinhaber, "0");
    EXPECT_EQ(alt.Teilnehmerstatus, "0");
    EXPECT_EQ(Teilnehmerzeile::parse("").Startnummer, "");
    EXPECT_EQ(Teilnehmerzeile::parse("9;Ohne Semikolon").Vorname, "Ohne Semikolon");
}

TEST(Teilnehmerzeile, FieldValuesNeverCarrySeparatorsOrLineBreaks)
{
    Teilnehmerzeile z;
    z.Startnummer = "5";
    z.Vorname = "An;na";
    z.Verein = "LG\r\nNord";
    z.Ort = "Köln;";
    const QString line = z.toLine();
    EXPECT_EQ(line.count(u';'), Teilnehmerzeile::kFeldanzahl);
    EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n'));
    const Teilnehmerzeile back = Teilnehmerzeile::parse(line);
    EXPECT_EQ(back.Vorname, "Anna");
    EXPECT_EQ(back.Verein, "LGNord");
    EXPECT_EQ(back.Ort, "Köln");
    EXPECT_EQ(back.Teilnehmerstatus, "0");

    bool ok = true;
    EXPECT_EQ(startnummerVon("42;Anna;", &ok), 42);
    EXPECT_TRUE(ok);
    startnummerVon("[Ende]", &ok);
    EXPECT_FALSE(ok);
}

TEST_F(EventDocumentTest, Windows1252FileRoundTripsByteForByte)
{
    const QString vca = test::testDataFile("event_roundtrip.vca");
    const QString vsf = test::testDataFile("event_roundtrip.vsf");
    doc.setEvent(vca);
    ASSERT_EQ(doc.StaffelDateiPfad(), vsf);
    ASSERT_TRUE(doc.TeilnehmerLaden()) << doc.TeilnehmerLaden().message.toStdString();
    EXPECT_EQ(doc.Wettkampfdatei().at(2), "Silvesterlauf Müßighausen – Spendenlauf 5 € pro Kilometer");
    EXPECT_EQ(doc.Staffelliste().at(2), "12;3;Öztürk;Œmer;");
    // Every participant line of the sample survives parsing and writing unchanged.
    for (qsizetype i = doc.Wettkampfdatei().indexOf("[Teilnehmer]") + 1; doc.Wettkampfdatei()[i] != "[Ende]"; ++i)
        EXPECT_EQ(Teilnehmerzeile::parse(doc.Wettkampfdatei()[i]).toLine(), doc.Wettkampfdatei()[i]);

    doc.setSpeicherDateiName(pfad("Kopie.vca"));
    ASSERT_TRUE(doc.TeilnehmerSpeichern());
    EXPECT_EQ(bytesOf(pfad("Kopie.vca")), bytesOf(vca));
    EXPECT_EQ(bytesOf(pfad("Kopie.vsf")), bytesOf(vsf));
    EXPECT_TRUE(pausen.isEmpty());
}

TEST_F(EventDocumentTest, InsertKeepsStartNumberOrder)
{
    struct Fall {
        const char* was;
        QList<int> vorher;
        int neu;
        QList<int> nachher;
        QString status;
        int anzahl;
    };
    const QList<Fall> faelle = {
        { "empty section", {}, 7, { 7 }, "Empfangen", 1 },
        { "one line, greater", { 5 }, 9, { 5, 9 }, "Empfangen", 2 },
        { "smallest", { 5, 10, 20 }, 1, { 1, 5, 10, 20 }, "Empfangen", 4 },
        { "largest", { 5, 10, 20 }, 30, { 5, 10, 20, 30 }, "Empfangen", 4 },
        { "middle", { 5, 10, 20 }, 15, { 5, 10, 15, 20 }, "Empfangen", 4 },
        { "duplicate", { 5, 10, 20 }, 10, { 5, 10, 20 }, "ErrorCode2", 4 },
        { "duplicate first", { 5, 10, 20 }, 5, { 5, 10, 20 }, "ErrorCode2", 4 },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        doc.adopt(doc.WettkampfDateiName(), eventWith(f.vorher), doc.Staffelliste());
        doc.adopt(doc.WettkampfDateiName(), doc.Wettkampfdatei(), { "5;1;Alt;Läufer;" });
        const QStringList vorher = doc.Wettkampfdatei();
        Teilnehmerzeile z;
        z.Startnummer = QString::number(f.neu);
        z.Name = "Neu";
        const EinfuegenErgebnis e = doc.Einfuegen(z.toLine(), f.neu, {});
        EXPECT_EQ(e.NetzStatus, f.status);
        EXPECT_EQ(e.TeilnehmerAnzahl, f.anzahl);
        EXPECT_EQ(startnummernIn(doc.Wettkampfdatei()), f.nachher);
        if (f.status == "ErrorCode2")
            EXPECT_EQ(doc.Wettkampfdatei(), vorher);
        else
            EXPECT_TRUE(doc.Wettkampfdatei().contains(z.toLine()));
        EXPECT_EQ(doc.Staffelliste(), QStringList { "5;1;Alt;Läufer;" });
    }
}

TEST_F(EventDocumentTest, RelayEntryBringsItsRunnersOnlyWhenInserted)
{
    doc.adopt(doc.WettkampfDateiName(), eventWith({ 5, 20 }), doc.Staffelliste());
    doc.adopt(doc.WettkampfDateiName(), doc.Wettkampfdatei(), { "5;1;A;a;", "20;1;B;b;" });
    const QStringList laeufer = { "12;1;Schröder;Björn;", "12;2;Köhler;Sören;" };
    Teilnehmerzeile staffel;
    staffel.Startnummer = "12";
    staffel.Vorname = "Die Schnellen";
    staffel.Name = "@Staffelmeldung@";

    // A single runner never touches the relay list, even when runner lines come along.
    Teilnehmerzeile einzel;
    einzel.Startnummer = "7";
    EXPECT_EQ(doc.Einfuegen(einzel.toLine(), 7, laeufer).NetzStatus, "Empfangen");
    EXPECT_EQ(doc.Staffelliste().size(), 2);

    EXPECT_EQ(doc.Einfuegen(staffel.toLine(), 12, laeufer).NetzStatus, "Empfangen");
    EXPECT_EQ(doc.Staffelliste(), QStringList({ "5;1;A;a;", laeufer[0], laeufer[1], "20;1;B;b;" }));

    // The same number again is refused and leaves both lists alone.
    const QStringList event = doc.Wettkampfdatei();
    const QStringList relay = doc.Staffelliste();
    EXPECT_EQ(doc.Einfuegen(staffel.toLine(), 12, { "12;1;Andere;Läuferin;" }).NetzStatus, "ErrorCode2");
    EXPECT_EQ(doc.Wettkampfdatei(), event);
    EXPECT_EQ(doc.Staffelliste(), relay);
}

TEST_F(EventDocumentTest, InsertDropsLineBreaksAndRefusesAFileWithoutParticipantSection)
{
    doc.adopt(doc.WettkampfDateiName(), eventWith({ 5 }), doc.Staffelliste());
    EXPECT_EQ(doc.Einfuegen("6;Zwei\r\nZeilen;", 6, {}).NetzStatus, "Empfangen");
    EXPECT_TRUE(doc.Wettkampfdatei().contains("6;ZweiZeilen;"));

    doc.adopt(doc.WettkampfDateiName(), { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "[Teilnehmer]" },
        doc.Staffelliste()); // no "[Ende]"
    const QStringList vorher = doc.Wettkampfdatei();
    EXPECT_EQ(doc.Einfuegen("6;x;", 6, {}).NetzStatus, "ErrorCode2");
    EXPECT_EQ(doc.Wettkampfdatei(), vorher);
}

TEST_F(EventDocumentTest, CheckErgebnisseLooksForAnyResult)
{
    doc.setEvent(pfad("Lauf.vca"));
    schreibe(doc.WettkampfDateiName(), eventWith({}));
    EXPECT_FALSE(doc.CheckErgebnisse(false));
    EXPECT_TRUE(doc.CheckErgebnisse(true));

    schreibe(doc.WettkampfDateiName(), eventWith({ 1, 2 })); // both "99:99:99,99"
    EXPECT_FALSE(doc.CheckErgebnisse(false));

    QStringList e = eventWith({ 1, 2 });
    Teilnehmerzeile z = Teilnehmerzeile::parse(e[e.indexOf("[Ende]") - 1]);
    z.Leistung = "00:41:12,3";
    e[e.indexOf("[Ende]") - 1] = z.toLine();
    schreibe(doc.WettkampfDateiName(), e);
    EXPECT_TRUE(doc.CheckErgebnisse(false)); // reloads from disk first
    EXPECT_EQ(doc.Wettkampfdatei(), e);
}

TEST_F(EventDocumentTest, FailedLoadLeavesBothListsAsTheyWere)
{
    doc.setEvent(pfad("Lauf.vca"));
    schreibe(doc.WettkampfDateiName(), eventWith({ 1 }));
    schreibe(doc.StaffelDateiPfad(), { "1;1;A;a;" });
    ASSERT_TRUE(doc.TeilnehmerLaden());
    const QStringList event = doc.Wettkampfdatei();
    const QStringList relay = doc.Staffelliste();

    // The event file changes on disk, but its relay file stays held (it cannot be opened).
    schreibe(doc.WettkampfDateiName(), eventWith({ 1, 2, 3 }));
    ASSERT_TRUE(QFile::remove(doc.StaffelDateiPfad()));
    ASSERT_TRUE(QDir().mkdir(doc.StaffelDateiPfad()));
    const textfile::Status s = doc.TeilnehmerLaden();
    EXPECT_EQ(s.error, textfile::Error::OpenFailed);
    EXPECT_FALSE(s.message.isEmpty());
    EXPECT_EQ(doc.Wettkampfdatei(), event);
    EXPECT_EQ(doc.Staffelliste(), relay);
    // Bounded retries, each after a pause below half a second.
    EXPECT_EQ(pausen.size(), EventDocument::kMaxVersuche - 1);
    for (int ms : std::as_const(pausen))
        EXPECT_TRUE(ms >= 0 && ms < 500) << ms;

    // A missing event file fails at once, without waiting.
    pausen.clear();
    doc.setEvent(pfad("Fehlt.vca"));
    EXPECT_EQ(doc.TeilnehmerLaden().error, textfile::Error::NotFound);
    EXPECT_TRUE(pausen.isEmpty());
    EXPECT_EQ(doc.Wettkampfdatei(), event);
}

TEST_F(EventDocumentTest, HeldFileIsReadOnceItIsFree)
{
    doc.setEvent(pfad("Lauf.vca"));
    schreibe(doc.WettkampfDateiName(), eventWith({ 4 }));
    ASSERT_TRUE(QDir().mkdir(doc.StaffelDateiPfad())); // held
    doc.setPause([this](int ms) {
        pausen << ms;
        if (pausen.size() == 3) { // the other station lets go
            QDir().rmdir(doc.StaffelDateiPfad());
            textfile::writeLines(doc.StaffelDateiPfad(), { "4;1;Frei;Geworden;" });
        }
    });
    ASSERT_TRUE(doc.TeilnehmerLaden());
    EXPECT_EQ(pausen.size(), 3);
    EXPECT_EQ(startnummernIn(doc.Wettkampfdatei()), QList<int> { 4 });
    EXPECT_EQ(doc.Staffelliste(), QStringList { "4;1;Frei;Geworden;" });
}

TEST_F(EventDocumentTest, SaveUnderAnotherNameTakesTheRelayFileAlongAndKeepsTheOpenEvent)
{
    doc.setEvent(pfad("Lauf.vca"));
    doc.adopt(doc.WettkampfDateiName(), eventWith({ 12 }), doc.Staffelliste());
    doc.adopt(doc.WettkampfDateiName(), doc.Wettkampfdatei(), { "12;1;Alt;Läufer;" });
    ASSERT_TRUE(doc.TeilnehmerSpeichern());

    doc.adopt(doc.WettkampfDateiName(), doc.Wettkampfdatei(), { "12;1;Neu;Läuferin;" });
    ASSERT_TRUE(doc.SpeichernUnter(pfad("Kopie.vca")));
    EXPECT_EQ(bytesOf(pfad("Kopie.vsf")), QByteArray("12;1;Neu;L\xe4uferin;\r\n"));
    EXPECT_EQ(bytesOf(pfad("Lauf.vsf")), QByteArray("12;1;Alt;L\xe4ufer;\r\n")); // the open event's file untouched
    EXPECT_EQ(doc.WettkampfDateiName(), pfad("Lauf.vca"));
    EXPECT_EQ(doc.StaffelDateiPfad(), pfad("Lauf.vsf"));

    // Further saves go to the file that was open.
    doc.adopt(doc.WettkampfDateiName(), eventWith({ 12, 13 }), doc.Staffelliste());
    ASSERT_TRUE(doc.TeilnehmerSpeichern());
    EXPECT_EQ(bytesOf(pfad("Lauf.vca")), textfile::joinLines(eventWith({ 12, 13 })));
    EXPECT_EQ(bytesOf(pfad("Kopie.vca")), textfile::joinLines(eventWith({ 12 })));
}

TEST_F(EventDocumentTest, SavingAnEmptyRelayListRemovesTheOldRelayFile)
{
    doc.setEvent(pfad("Lauf.vca"));
    doc.adopt(doc.WettkampfDateiName(), eventWith({ 12 }), doc.Staffelliste());
    doc.adopt(doc.WettkampfDateiName(), doc.Wettkampfdatei(), { "12;1;A;a;" });
    ASSERT_TRUE(doc.TeilnehmerSpeichern());
    ASSERT_TRUE(QFile::exists(doc.StaffelDateiPfad()));

    doc.StaffelTNLoeschen(12);
    ASSERT_TRUE(doc.TeilnehmerSpeichern());
    EXPECT_FALSE(QFile::exists(doc.StaffelDateiPfad()));
    ASSERT_TRUE(doc.TeilnehmerLaden());
    EXPECT_TRUE(doc.Staffelliste().isEmpty()); // the deleted team does not come back

    // An event that never had relay teams writes no relay file.
    doc.setEvent(pfad("Einzel.vca"));
    ASSERT_TRUE(doc.TeilnehmerSpeichern());
    EXPECT_FALSE(QFile::exists(pfad("Einzel.vsf")));
}

TEST_F(EventDocumentTest, SaveIntoAMissingFolderFailsWithoutWaiting)
{
    doc.setEvent(pfad("fehlt/Lauf.vca"));
    doc.adopt(doc.WettkampfDateiName(), eventWith({}), doc.Staffelliste());
    const textfile::Status s = doc.TeilnehmerSpeichern();
    EXPECT_FALSE(s);
    EXPECT_FALSE(s.message.isEmpty());
    EXPECT_TRUE(pausen.isEmpty());
}

TEST(EventGenerator, ProducesAValidDeterministicEvent)
{
    const test::GeneratedEvent g = test::generateEventWithRelays(600, 7);
    const QStringList& e = g.eventLines;
    EXPECT_EQ(e, test::generateEvent(600, 7));
    EXPECT_NE(e, test::generateEvent(600, 8));
    EXPECT_EQ(e[0], "VELOCAN - WETTKAMPFDATEI[10]");
    EXPECT_EQ(e[1], "[Veranstaltung]");
    EXPECT_EQ(e[11], "[Altersklassenmapping]");
    const QStringList kopf = { "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]", "[Klassen]",
        "[Wettbewerbe]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]", "[Teilnehmer]", "[Ende]" };
    qsizetype vorige = 11;
    for (const QString& k : kopf) {
        const qsizetype i = e.indexOf(k);
        EXPECT_GT(i, vorige) << k.toStdString();
        vorige = i;
    }
    EXPECT_EQ(e.last(), "[Ende]");
    EXPECT_EQ(e.indexOf("[Teilnehmer]"), e.indexOf("[Negativliste]") + 2);

    const QList<int> nummern = startnummernIn(e);
    ASSERT_EQ(nummern.size(), 600);
    QSet<QString> status;
    QSet<int> staffeln;
    int ohneErgebnis = 0;
    for (qsizetype i = e.indexOf("[Teilnehmer]") + 1; e[i] != "[Ende]"; ++i) {
        const Teilnehmerzeile z = Teilnehmerzeile::parse(e[i]);
        EXPECT_EQ(z.toLine(), e[i]);
        status << z.Teilnehmerstatus;
        ohneErgebnis += z.Leistung == "99:99:99,99" ? 1 : 0;
        if (z.Name == "@Staffelmeldung@")
            staffeln << z.Startnummer.toInt();
    }
    EXPECT_TRUE(std::is_sorted(nummern.begin(), nummern.end()));
    EXPECT_EQ(QSet<int>(nummern.begin(), nummern.end()).size(), nummern.size());
    EXPECT_EQ(status, QSet<QString>({ "0", "1", "2", "3", "4", "5" }));
    EXPECT_GT(ohneErgebnis, 0);
    EXPECT_FALSE(staffeln.isEmpty());

    // Relay lines belong to relay entries and ascend by start number.
    ASSERT_FALSE(g.relayLines.isEmpty());
    int letzte = 0;
    for (const QString& l : g.relayLines) {
        const int n = startnummerVon(l, nullptr);
        EXPECT_TRUE(staffeln.contains(n)) << l.toStdString();
        EXPECT_GE(n, letzte);
        letzte = n;
    }
}
