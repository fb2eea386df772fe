#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/file_writer.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "tests/support/event_generator.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/io_fault.h"
#include "tests/support/temp_program_folder.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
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
    EXPECT_TRUE(textfile::readBytes(path, b).ok());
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
        out << eventlines::startNumber(e[i]).value_or(0);
    return out;
}

class EventDocumentTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    EventDocument doc;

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
    EXPECT_EQ(line.count(u';'), Teilnehmerzeile::kFieldCount);
    EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n'));
    const Teilnehmerzeile back = Teilnehmerzeile::parse(line);
    EXPECT_EQ(back.Vorname, "Anna");
    EXPECT_EQ(back.Verein, "LGNord");
    EXPECT_EQ(back.Ort, "Köln");
    EXPECT_EQ(back.Teilnehmerstatus, "0");

    EXPECT_EQ(eventlines::startNumber(u"42;Anna;"), 42);
    EXPECT_EQ(eventlines::startNumber(u"42"), 42);
    EXPECT_EQ(eventlines::startNumber(u"[Ende]"), std::nullopt);
    EXPECT_EQ(eventlines::startNumberText(u"42;Anna;"), "42");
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
        const InsertResult e = doc.Einfuegen(z.toLine(), f.neu, {});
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
    Status load;
    EXPECT_FALSE(doc.CheckErgebnisse(false, load));
    EXPECT_TRUE(load.ok());
    EXPECT_TRUE(doc.CheckErgebnisse(true, load));

    schreibe(doc.WettkampfDateiName(), eventWith({ 1, 2 })); // both "99:99:99,99"
    EXPECT_FALSE(doc.CheckErgebnisse(false, load));

    QStringList e = eventWith({ 1, 2 });
    Teilnehmerzeile z = Teilnehmerzeile::parse(e[e.indexOf("[Ende]") - 1]);
    z.Leistung = "00:41:12,3";
    e[e.indexOf("[Ende]") - 1] = z.toLine();
    schreibe(doc.WettkampfDateiName(), e);
    EXPECT_TRUE(doc.CheckErgebnisse(false, load)); // reloads from disk first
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

    // The event file changes on disk, but its relay file cannot be opened (a folder in its place).
    schreibe(doc.WettkampfDateiName(), eventWith({ 1, 2, 3 }));
    ASSERT_TRUE(QFile::remove(doc.StaffelDateiPfad()));
    ASSERT_TRUE(QDir().mkdir(doc.StaffelDateiPfad()));
    const textfile::Status s = doc.TeilnehmerLaden();
    EXPECT_EQ(s.error, textfile::Error::OpenFailed);
    EXPECT_TRUE(s.message.contains(doc.StaffelDateiPfad())) << s.message.toStdString();
    EXPECT_EQ(doc.Wettkampfdatei(), event);
    EXPECT_EQ(doc.Staffelliste(), relay);

    // A missing event file fails too, with its own message.
    doc.setEvent(pfad("Fehlt.vca"));
    const textfile::Status missing = doc.TeilnehmerLaden();
    EXPECT_EQ(missing.error, textfile::Error::NotFound);
    EXPECT_TRUE(missing.message.contains("wurde nicht gefunden")) << missing.message.toStdString();
    EXPECT_EQ(doc.Wettkampfdatei(), event);
}

TEST_F(EventDocumentTest, AnUnreadableFileFailsAtOnceAndIsReadOnceItIsFree)
{
    doc.setEvent(pfad("Lauf.vca"));
    schreibe(doc.WettkampfDateiName(), eventWith({ 4 }));
    ASSERT_TRUE(QDir().mkdir(doc.StaffelDateiPfad())); // cannot be read
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(doc.TeilnehmerLaden().error, textfile::Error::OpenFailed);
    // One attempt: a failing load never pauses the event loop (every error here is permanent).
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(doc.Wettkampfdatei().isEmpty());

    ASSERT_TRUE(QDir().rmdir(doc.StaffelDateiPfad()));
    schreibe(doc.StaffelDateiPfad(), { "4;1;Frei;Geworden;" });
    ASSERT_TRUE(doc.TeilnehmerLaden());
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

TEST_F(EventDocumentTest, SaveIntoAMissingFolderFailsWithItsMessage)
{
    doc.setEvent(pfad("fehlt/Lauf.vca"));
    doc.adopt(doc.WettkampfDateiName(), eventWith({}), doc.Staffelliste());
    const textfile::Status s = doc.TeilnehmerSpeichern();
    EXPECT_EQ(s.error, textfile::Error::NotFound);
    EXPECT_TRUE(s.message.contains("fehlt")) << s.message.toStdString();
}

namespace {

// Every change signal of a document, in the order it came.
struct SignalLog {
    QList<std::pair<DocumentChange, int>> heard;
    explicit SignalLog(EventDocument& doc)
    {
        QObject::connect(&doc, &EventDocument::changed, [this](DocumentChange what, int startnummer) {
            heard.append({ what, startnummer });
        });
    }
};

using Heard = QList<std::pair<DocumentChange, int>>;

} // namespace

TEST_F(EventDocumentTest, ChangeSignalTellsListenersWhatChanged)
{
    doc.setEvent(pfad("Lauf.vca"));
    schreibe(doc.WettkampfDateiName(), eventWith({ 5, 20 }));
    SignalLog log(doc);

    ASSERT_TRUE(doc.TeilnehmerLaden());
    EXPECT_EQ(log.heard, Heard({ { DocumentChange::Whole, 0 } }));

    Teilnehmerzeile einzel;
    einzel.Startnummer = "7";
    Teilnehmerzeile staffel;
    staffel.Startnummer = "12";
    staffel.Name = kRelayEntryName.toString();
    const struct {
        const char* what;
        QString line;
        int number;
        QStringList runners;
        Heard expected;
    } cases[] = {
        { "a single runner", einzel.toLine(), 7, { "7;1;Nie;Gelesen;" }, { { DocumentChange::Participant, 7 } } },
        { "a relay team with its runners", staffel.toLine(), 12, { "12;1;Schröder;Björn;" },
            { { DocumentChange::Participant, 12 }, { DocumentChange::RelayRunners, 12 } } },
        { "a refused number", einzel.toLine(), 7, {}, {} },
        { "a refused relay team", staffel.toLine(), 12, { "12;1;Andere;Läuferin;" }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.heard.clear();
        doc.Einfuegen(c.line, c.number, c.runners);
        EXPECT_EQ(log.heard, c.expected);
    }

    // A listener told of the relay team finds its runners already in place.
    QStringList runnersSeen;
    Teilnehmerzeile zweite = staffel;
    zweite.Startnummer = "14";
    const QMetaObject::Connection reader
        = QObject::connect(&doc, &EventDocument::changed, [&](DocumentChange what, int startnummer) {
              if (what == DocumentChange::Participant) {
                  doc.ReadStaffelTN(QString::number(startnummer));
                  for (const TStaffelTN& tn : doc.StaffelTN())
                      runnersSeen << tn.FamName;
              }
          });
    doc.Einfuegen(zweite.toLine(), 14, { "14;1;Köhler;Sören;" });
    QObject::disconnect(reader);
    EXPECT_EQ(runnersSeen, QStringList { "Köhler" });

    log.heard.clear();
    doc.StaffelTNEinfuegen(20, { "20;1;A;a;" });
    doc.StaffelTNEinfuegen(20, {}); // keeps the old lines: nothing changed
    doc.StaffelTNLoeschen(20);
    doc.StaffelTNLoeschen(99); // no such team: nothing changed
    QStringList definition = doc.Wettkampfdatei();
    definition[2] = "Neuer Name";
    doc.replaceDefinition(definition);
    EXPECT_EQ(log.heard,
        Heard({ { DocumentChange::RelayRunners, 20 }, { DocumentChange::RelayRunners, 20 },
            { DocumentChange::Definition, 0 } }));
    EXPECT_EQ(doc.Wettkampfdatei(), definition);

    // A failed load changes nothing and tells nothing.
    log.heard.clear();
    doc.setEvent(pfad("Fehlt.vca"));
    EXPECT_FALSE(doc.TeilnehmerLaden());
    EXPECT_TRUE(log.heard.isEmpty());
}

// Reading the open event's file again takes only the same event: its name and date as they were,
// whatever else changed. A file there that names another event (another name, another date, a
// name differing in a letter the file cannot hold only as written) is not taken: the lines stay,
// the status says so and the document signals it, and the event's opening stays the same. Only
// this station's editor changes the name or date (eigeneBearbeitungLaden, signalling edited). An
// opening and a closing each give the event another opening number; reading or editing does not.
TEST_F(EventDocumentTest, ReadingAgainTakesOnlyTheSameEventAndOnlyTheEditorRenamesIt)
{
    doc.setEvent(pfad("Lauf.vca"));
    const QStringList lauf = eventWith({ 5 });
    schreibe(doc.WettkampfDateiName(), lauf);
    ASSERT_TRUE(doc.TeilnehmerLaden());
    const quint64 opening = doc.opening();
    QStringList edited;
    int otherEvent = 0;
    QObject::connect(&doc, &EventDocument::edited, [&] { edited << doc.Wettkampfdatei().at(2); });
    QObject::connect(&doc, &EventDocument::otherEventAtPath, [&] { ++otherEvent; });

    const auto with = [&lauf](int index, const QString& text) {
        QStringList lines = lauf;
        lines[index] = text;
        return lines;
    };
    const struct {
        const char* what;
        QStringList file;
        bool sameEvent;
    } cases[] = {
        { "a participant added", eventWith({ 5, 6 }), true },
        { "another organiser", with(3, "Anderer Verein"), true },
        { "another name", with(2, "Waldlauf"), false },
        { "another date", with(5, "02.05.2024"), false },
        { "the same name in other case", with(2, "LAUF"), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        schreibe(doc.WettkampfDateiName(), c.file);
        const QStringList before = doc.Wettkampfdatei();
        const int told = otherEvent;
        const textfile::Status read = doc.TeilnehmerLaden();
        EXPECT_EQ(read.ok(), c.sameEvent) << read.message.toStdString();
        EXPECT_EQ(doc.Wettkampfdatei(), c.sameEvent ? c.file : before);
        EXPECT_EQ(otherEvent - told, c.sameEvent ? 0 : 1);
        if (!c.sameEvent) {
            EXPECT_EQ(read.error, textfile::Error::OtherEvent);
        }
        EXPECT_EQ(doc.opening(), opening);
        EXPECT_TRUE(doc.eventOpen());
    }
    EXPECT_TRUE(edited.isEmpty());

    // The editor's own save: the event under its new name, the same opening.
    schreibe(doc.WettkampfDateiName(), with(2, "Waldlauf"));
    ASSERT_TRUE(doc.eigeneBearbeitungLaden());
    EXPECT_EQ(edited, QStringList { "Waldlauf" });
    EXPECT_EQ(doc.opening(), opening);

    doc.adopt(pfad("Lauf.vca"), lauf, {});
    EXPECT_NE(doc.opening(), opening) << "an opening, also at the same path";
    const quint64 reopened = doc.opening();
    doc.clear();
    EXPECT_NE(doc.opening(), reopened);
}

// The relay file and the event file are replaced one after the other. Whatever the program did
// last, the files on disk must form a pair in which every relay team of the event file has its
// runners: the relay file is written first with the runners of both the old and the new event,
// and teams that leave go only after the event file is written. A folder in place of the event
// file makes its write fail, which shows the files as an end of the program at that moment
// would leave them.
TEST_F(EventDocumentTest, AnInterruptedSaveLeavesEveryTeamItsRunners)
{
    const QString t5 = "5;1;Fünf;a;";
    const QString t12 = "12;1;Zwölf;a;";
    const QString t12b = "12;2;Zwölf;b;";
    const QString t20 = "20;1;Zwanzig;a;";
    const struct {
        const char* what;
        QStringList onDisk; // the relay file before the save
        QStringList inMemory; // Staffelliste at the save
        QStringList afterFailedEventWrite; // the relay file when the event file could not be written
        std::optional<QStringList> afterSave; // the relay file after a whole save (none: removed)
    } cases[] = {
        { "a team is added", { t5 }, { t5, t12, t12b }, { t5, t12, t12b }, QStringList { t5, t12, t12b } },
        { "a team is deleted", { t5, t12, t12b }, { t5 }, { t5, t12, t12b }, QStringList { t5 } },
        { "a team gives its place to another", { t5, t12, t12b }, { t5, t20 }, { t5, t12, t12b, t20 },
            QStringList { t5, t20 } },
        { "the last team is deleted", { t12 }, {}, { t12 }, std::nullopt },
        { "the first team is added", {}, { t12 }, { t12 }, QStringList { t12 } },
        { "the runners stay as they were", { t5 }, { t5 }, { t5 }, QStringList { t5 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString event = folder.filePath("Lauf.vca");
        const QString relay = folder.filePath("Lauf.vsf");
        if (!c.onDisk.isEmpty())
            schreibe(relay, c.onDisk);
        doc.adopt(event, eventWith({ 5, 12, 20 }), c.inMemory);

        // The event file cannot be written (the disk refuses it), the relay file can.
        ASSERT_TRUE(test::ioFaultShimLoaded());
        std::optional<test::ScopedIoFault> refused(
            test::IoFault { event, QStringLiteral("write"), QStringLiteral("EIO") });
        const textfile::Status failed = doc.TeilnehmerSpeichern();
        EXPECT_FALSE(failed);
        refused.reset();
        QStringList seen;
        if (QFile::exists(relay)) {
            ASSERT_TRUE(textfile::readLines(relay, seen));
        }
        EXPECT_EQ(seen, c.afterFailedEventWrite);

        ASSERT_TRUE(doc.TeilnehmerSpeichern());
        EXPECT_EQ(bytesOf(event), textfile::joinLines(eventWith({ 5, 12, 20 })));
        EXPECT_EQ(QFile::exists(relay), c.afterSave.has_value());
        if (c.afterSave) {
            ASSERT_TRUE(textfile::readLines(relay, seen));
            EXPECT_EQ(seen, *c.afterSave);
        }
    }
}

namespace {

void setModified(const QString& path, const QDateTime& when)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

// A save that ends before its rename leaves its temporary file (the target's name, ".~" and six
// random letters, locked by its writer while it writes) beside the event. Loading and saving remove
// those that no write holds; every other file in the folder stays, whatever its name or age: a
// copy the user keeps beside the event ("Lauf.vca.Backup", "Lauf.vca.Montag", "Lauf.vsf.Sicher")
// has the form any name may have, so nothing proves the program left it.
TEST_F(EventDocumentTest, OnlyTheWritersOwnLeftoversAreRemovedBesideTheEvent)
{
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600);
    const QDateTime fresh = QDateTime::currentDateTimeUtc();
    const struct {
        const char* name;
        QDateTime modified;
        bool removed;
    } files[] = {
        { "Lauf.vca.~aBcDeF", old, true },
        { "Lauf.vsf.~QrStuV", fresh, true }, // no write holds it: a killed write's
        { "Anderer Lauf.vca.~XyZabc", old, true }, // the writer's, whatever file it was for
        { "Lauf.vca.Backup", old, false },
        { "Lauf.vca.Montag", old, false },
        { "Lauf.vsf.Sicher", old, false },
        { "Lauf.vca.aBcDeF", old, false },
        { "Lauf.vsf.QrStuV", old, false },
        { "Lauf.vca.backup", old, false },
        { "Lauf.vca.~backup", old, false }, // six letters of one case
        { "Lauf.vca.~aBcDe1", old, false },
        { "Lauf.vca.~aBcDeFg", old, false },
        { "Lauf.vrz.Montag", old, false },
        { "Lauf.aBcDeF", old, false },
    };
    doc.setEvent(pfad("Lauf.vca"));
    schreibe(doc.WettkampfDateiName(), eventWith({ 1 }));
    for (const auto& f : files) {
        schreibe(pfad(f.name), { "VELOCAN - WETTKAMPFDATEI[10]" });
        setModified(pfad(f.name), f.modified);
    }

    ASSERT_TRUE(doc.TeilnehmerLaden());
    for (const auto& f : files)
        EXPECT_EQ(QFile::exists(pfad(f.name)), !f.removed) << f.name;

    // Saving, also under another name, leaves the user's files as well.
    for (const char* name : { "Kopie.vca.MnOpQr", "Kopie.vsf.Montag", "Kopie.vca.~MnOpQr" }) {
        schreibe(pfad(name), { "x" });
        setModified(pfad(name), old);
    }
    ASSERT_TRUE(doc.SpeichernUnter(pfad("Kopie.vca")));
    EXPECT_TRUE(QFile::exists(pfad("Kopie.vca.MnOpQr")));
    EXPECT_TRUE(QFile::exists(pfad("Kopie.vsf.Montag")));
    EXPECT_FALSE(QFile::exists(pfad("Kopie.vca.~MnOpQr")));
    for (const auto& f : files)
        EXPECT_EQ(QFile::exists(pfad(f.name)), !f.removed) << f.name;
}

TEST(TextFile, TemporaryNamesOfTheWriter)
{
    EXPECT_TRUE(filewriter::isTemporaryNameOf("Lauf.vca.~AbcDef", "Lauf.vca"));
    EXPECT_TRUE(filewriter::isTemporaryName("Lauf.vca.~AbcDef"));
    EXPECT_FALSE(filewriter::isTemporaryNameOf("Lauf.vca.AbcDef", "Lauf.vca"));
    EXPECT_FALSE(filewriter::isTemporaryNameOf("Lauf.vca.Backup", "Lauf.vca"));
    EXPECT_FALSE(filewriter::isTemporaryNameOf("Lauf.vca.~abcdef", "Lauf.vca"));
    EXPECT_FALSE(filewriter::isTemporaryNameOf("Lauf.vca.~AbcDef", ""));
    EXPECT_FALSE(filewriter::isTemporaryNameOf("Lauf.vca.~Abc-ef", "Lauf.vca"));
    EXPECT_FALSE(filewriter::isTemporaryNameOf("Lauf.vca.~ÄbcDef", "Lauf.vca"));
    EXPECT_FALSE(filewriter::isTemporaryNameOf("Lauf.vca", "Lauf.vca"));
    EXPECT_FALSE(filewriter::isTemporaryName("Lauf.vca.Montag"));
}

TEST(TextFile, AWriteThatRunsOutOfSpaceKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("Lauf.vca");
    const QByteArray old(100, 'a');
    ASSERT_TRUE(textfile::writeBytes(target, old));
    {
        const test::FileSizeLimit fullDisk(600);
        const textfile::Status s = textfile::writeBytes(target, QByteArray(672, 'b'));
        EXPECT_FALSE(s);
        EXPECT_TRUE(s.message.contains("konnte nicht geschrieben werden")) << s.message.toStdString();
    }
    QByteArray now;
    ASSERT_TRUE(textfile::readBytes(target, now));
    EXPECT_EQ(now, old);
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
        const int n = eventlines::startNumber(l).value_or(0);
        EXPECT_TRUE(staffeln.contains(n)) << l.toStdString();
        EXPECT_GE(n, letzte);
        letzte = n;
    }
}

// Every field of lines whose ';' stand at every position of the sixteen- and thirty-two-character
// blocks the readers scan, before and after the 64th character, and of lines shorter than a block:
// each reader gives what the plain split gives.
TEST(EventLines, FieldReadersAgreeWithTheSplitAtEveryPosition)
{
    for (int width = 0; width <= 20; ++width) {
        for (int shift = 0; shift < 33; ++shift) {
            QString line(shift, u'v');
            for (int k = 0; line.size() < 150; ++k)
                line += QString((k * 7 + width) % (width + 1), QChar(u'a' + k % 26)) + u';';
            for (const QString& l : { line, line.chopped(1), line.left(70), line.left(63), line.left(40), line.left(33),
                     line.left(32), line.left(31), line.left(17), line.left(16), line.left(15), line.left(5) }) {
                const QStringList split = eventlines::fields(l);
                const eventlines::FieldViews<20> views(l);
                // Both searches, whichever the processor runs, find the same places.
                for (const int most : { 1, 3, 8, 20 }) {
                    std::array<qsizetype, 20 + eventlines::SemicolonSlack> weit {};
                    std::array<qsizetype, 20 + eventlines::SemicolonSlack> schmal {};
                    const int gefunden = eventlines::semicolons(l, weit.data(), most);
                    ASSERT_EQ(eventlines::semicolons16(l, schmal.data(), most), gefunden) << l.toStdString();
                    ASSERT_EQ(gefunden, std::min<qsizetype>(most, l.count(u';'))) << l.toStdString();
                    for (int k = 0; k < gefunden; ++k) {
                        ASSERT_EQ(weit[std::size_t(k)], schmal[std::size_t(k)]) << l.toStdString() << " ; " << k;
                        ASSERT_EQ(l.at(weit[std::size_t(k)]), u';') << l.toStdString() << " ; " << k;
                    }
                }
                for (int n = 1; n <= split.size() + 2; ++n) {
                    const QString expected = split.value(n - 1);
                    ASSERT_EQ(eventlines::field(l, n), expected) << l.toStdString() << " field " << n;
                    ASSERT_EQ(eventlines::fieldView(l, n).toString(), expected) << l.toStdString() << " field " << n;
                    if (n <= 20) {
                        ASSERT_EQ(views.field(n).toString(), expected) << l.toStdString() << " field " << n;
                    }
                }
            }
        }
    }
}
