// The timing window's file imports: files of detections (queue lines and decoder passings) and
// start times of net timing from text and CSV files.
#include "capture/timing_file_import.h"

#include "core/event_document.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "tests/network/socket_station.h"
#include "tests/support/test_session.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velocan;

namespace {

class NoServer : public ResultLink {
public:
    QList<NetzAnfrage> sent;
    bool isConnected() const override { return true; }
    void sendAndAwait(SentRequest request, int, const QObject*, OutcomeCallback done) override
    {
        sent.append(request.anfrage);
        NetzAntwort a;
        a.Antwort = QStringLiteral("Einzelergebnis");
        a.Startnummer = request.anfrage.Startnummer;
        done(ergebnisAusgang(request, a));
    }
    qint32 clientId() const override { return 0; }
    bool hasDisplayStations() const override { return false; }
    bool readyForDisplayStations() const override { return true; }
    void sendToDisplayStations(const NetzAntwort&) override { }
};

class View : public DetectionView {
public:
    QStringList columns;
    QList<LaeuferAnzeige> runners;
    void recordWritten(const TZwischenZeiten& r, const QString&, const QString& zwischenzeit, bool) override
    {
        columns << QStringLiteral("%1 %2").arg(r.Startnr).arg(zwischenzeit);
    }
    void showRunner(const LaeuferAnzeige& a) override { runners << a; }
};

QString participant(int nr, const QString& wettbewerb)
{
    Teilnehmerzeile z;
    z.Startnummer = QString::number(nr);
    z.Vorname = QStringLiteral("Vorname%1").arg(nr);
    z.Name = QStringLiteral("Name%1").arg(nr);
    z.Wettbewerb = wettbewerb;
    z.Altersklasse = QStringLiteral("M30");
    return z.toLine();
}

// 10K starts at 10:00 with one split point; HM and NK have net timing, NK is not released.
QStringList eventLines()
{
    return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt", "01.05.2024", "0",
        "0", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]",
        "[Nummernkreise]", "False", "[Klassen]", "[Wettbewerbe]", "10K", "1;0;0;10:00;0;", "10:00:00,0;1;0;", "M30",
        "[----------]", "HM", "2;0;0;09:00;0;", "0:00:00,0;2;1;", "M30", "[----------]", "NK", "1;0;0;09:00;0;",
        "0:00:00,0;0;1;", "M30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]",
        "[Teilnehmer]", participant(123, "10K"), participant(124, "10K"), participant(200, "HM"),
        participant(201, "HM"), participant(400, "NK"), "[Ende]" };
}

QString zeile(const QString& zeit, int nr, int lfd = 1)
{
    return QStringLiteral("%1 %2 S%3L0011010")
        .arg(lfd, 6, 10, QLatin1Char('0'))
        .arg(zeit)
        .arg(nr, 7, 10, QLatin1Char('0'));
}

double slotMs(const TZwischenZeiten& r, int slot)
{
    return static_cast<double>(
        timingrecords::daysToMilliseconds(r.LaufZeit[static_cast<std::size_t>(slot - 1)]).value_or(-1));
}

class TimingFileImports : public ::testing::Test {
protected:
    test::TestSession t;
    QTemporaryDir dir;
    QString path;
    ResultsFile zeiten;
    ResultsFile fehler;
    TimingLog log;
    NoServer link;
    View view;
    std::unique_ptr<TimingFileImport> import;
    TimingFileImport::Einstellungen einstellungen;

    void SetUp() override
    {
        path = dir.filePath("Lauf.vca");
        ASSERT_TRUE(textfile::writeLines(path, eventLines()));
        t.document().adopt(path, eventLines(), {});
        t.session.settings().setFile(dir.filePath("Velocan.Ini"));
        t.state().ProgrammPfad = dir.path() + "/";
        zeiten.setPath(Zeitdateiname(path));
        fehler.setPath(Fehlerdateiname(path));
        log.setPath(Logdateiname(path));
        ASSERT_TRUE(zeiten.clear().ok());
        ASSERT_TRUE(fehler.clear().ok());
        t.state().Zeitmesssystem = TimingSystem::BrindleSeriell;
        t.state().Zeitmessfamilie = TimingFamily::Zordex;
        t.state().ZeitmessStrecken = QStringList { "10K", "HM" };
        t.state().ZeitmessPunkte = QStringList { "1", "2" };
        import = std::make_unique<TimingFileImport>(t.session, zeiten, fehler, log, link, view);
        import->setBatchSize(2); // several steps of the timer
        einstellungen.strecken = DetectionProcessing::streckenlisteErstellen(eventLines());
    }
    QString write(const QString& name, const QStringList& lines)
    {
        const QString p = dir.filePath(name);
        EXPECT_TRUE(textfile::writeLines(p, lines));
        return p;
    }
    void waitDone()
    {
        ASSERT_TRUE(sockettest::waitUntil([this] { return !import->isRunning(); }));
    }
    bool detections(const QStringList& lines)
    {
        const ImportFile f = import->detektionsdateiLaden(write("Zeiten.txt", lines));
        if (!f.ok() || !import->BrindlelisteKonvertieren(f, einstellungen))
            return false;
        waitDone();
        return true;
    }
    bool startTimes(const QString& name, const QStringList& lines)
    {
        const ImportFile f = import->startzeitdateiLaden(write(name, lines));
        if (!f.ok() || !import->startzeitenImportieren(f, einstellungen))
            return false;
        waitDone();
        return true;
    }
    QStringList questions() const
    {
        QStringList q;
        for (const auto& p : t.prompter.prompts())
            if (p.kind == test::ScriptedPrompter::Prompt::Kind::Question || p.buttons == MsgButtons::YesNo)
                q << p.text;
        return q;
    }
};

// The first line decides whether a detection file suits the event's timing system.
TEST(CheckTimingFormat, LineShapes)
{
    struct Case {
        QString line;
        TimingSystem system;
        bool ok;
    };
    const QString queue = "000012 10:15:30.4 S0000123L0011010";
    const QString decoder = "17;4711;2024-05-01;10:15:30.412;3;";
    const QList<Case> cases = {
        { queue, TimingSystem::BrindleSeriell, true },
        { queue, TimingSystem::CorvaneNetzwerk, true },
        { queue, TimingSystem::PacemarkNetzwerk, false },
        { decoder, TimingSystem::PacemarkNetzwerk, true },
        { decoder, TimingSystem::BrindleSeriell, false },
        { "00012 10:15:30.4 S0000123L0011010", TimingSystem::BrindleSeriell, false },
        { "000012;10:15:30.4;S0000123", TimingSystem::BrindleSeriell, false },
        { "17;4711;01.05.2024;10:15:30.412;3;", TimingSystem::PacemarkNetzwerk, false },
        { "", TimingSystem::BrindleSeriell, false },
        { queue, TimingSystem::Keines, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimingFileImport::CheckTimingFormat(c.line, c.system), c.ok)
            << c.line.toStdString() << " " << timingSystemNumber(c.system);
}

// A file of the wrong kind is refused before anything changes, and the question before clearing
// names both files.
TEST_F(TimingFileImports, FileIsCheckedBeforeAnythingChanges)
{
    ASSERT_TRUE(detections({ zeile("10:15:30.4", 123) }));
    ASSERT_EQ(zeiten.count(), 1);
    EXPECT_TRUE(import->loeschFrage().contains("Lauf.vrz"));
    EXPECT_TRUE(import->loeschFrage().contains("Lauf_Fehler.err"));

    t.state().Zeitmesssystem = TimingSystem::PacemarkNetzwerk;
    const ImportFile f = import->detektionsdateiLaden(write("Falsch.txt", { zeile("10:20:00.0", 124) }));
    EXPECT_FALSE(f.ok());
    EXPECT_TRUE(f.message.contains("System Pacemark (Netzwerk)"));
    EXPECT_EQ(zeiten.count(), 1);
    EXPECT_TRUE(questions().isEmpty());

    ASSERT_TRUE(zeiten.clear().ok());
    EXPECT_EQ(import->loeschFrage(), QString());
}

// The locks compare the device times of the file's lines: a second detection 25 minutes after it on
// the device clock counts even though the file is read within milliseconds; one inside the lock
// is dropped; no question is asked, not even for unregistered numbers read twice.
TEST_F(TimingFileImports, LocksFollowTheDeviceTimesOfTheFile)
{
    ASSERT_TRUE(detections({ zeile("10:15:30.4", 123), zeile("10:15:50.0", 123), zeile("10:41:00.0", 123),
        zeile("10:20:00.0", 999), zeile("10:20:10.0", 999), zeile("10:30:00.0", 999) }));
    const TZwischenZeiten* r = zeiten.find(123);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Status, "OK");
    EXPECT_EQ(slotMs(*r, 1), 930'400.0);
    EXPECT_EQ(slotMs(*r, 2), 2'460'000.0);
    ASSERT_EQ(link.sent.size(), 1);
    EXPECT_EQ(link.sent.at(0).Name, "00:41:00,0;");

    const TZwischenZeiten* e = fehler.find(999);
    ASSERT_NE(e, nullptr);
    EXPECT_GT(slotMs(*e, 2), 0.0); // the one ten minutes after
    EXPECT_EQ(import->zusammenfassung().gesperrt, 2);
    EXPECT_TRUE(questions().isEmpty());
    EXPECT_TRUE(t.prompter.texts().join("\n").contains("Es konnten insgesamt 1 Läufer, die das Ziel erreicht haben, "
                                                       "nicht gefunden werden."));
}

// Bad lines are named with their line number; every other line is taken.
TEST_F(TimingFileImports, BadLinesAreNamedAndTheRestIsRead)
{
    struct Case {
        QString line;
        QString grund;
    };
    const QList<Case> bad = {
        { "000002 10:20:00.0 SABCDEFGL0011010", "keine Zahl" },
        { "000003 1O:2O:00.0 S0000124L0011010", "keine gültige Uhrzeit" },
        { "000004 25:00:00.0 S0000124L0011010", "keine gültige Uhrzeit" },
        { "000005 09:00:00.0 S0000124L0011010", "vor dem Start" },
    };
    QStringList lines { zeile("10:15:30.4", 123) };
    for (const Case& c : bad)
        lines << c.line;
    lines << "- Kommentar" << zeile("10:30:00.0", 124);
    // Read in steps of the timer (two lines each here), never in one blocking run.
    QList<int> steps;
    QObject::connect(import.get(), &TimingFileImport::fortschritt, [&steps](int done, int) { steps << done; });
    ASSERT_TRUE(detections(lines));
    EXPECT_EQ(steps, (QList<int> { 0, 2, 4, 6, 7 }));
    EXPECT_NE(zeiten.find(123), nullptr);
    EXPECT_NE(zeiten.find(124), nullptr);
    const QList<ImportLineFault>& faults = import->zusammenfassung().fehler;
    ASSERT_EQ(faults.size(), bad.size());
    for (int i = 0; i < bad.size(); ++i) {
        EXPECT_EQ(faults.at(i).zeile, i + 2);
        EXPECT_TRUE(faults.at(i).grund.contains(bad.at(i).grund)) << faults.at(i).grund.toStdString();
    }
    const QString shown = t.prompter.texts().join("\n");
    EXPECT_TRUE(shown.contains("Zeile 2:"));
    EXPECT_TRUE(shown.contains("Zeile 5:"));
}

// Decoder passings of the Pacemark system are converted; a transponder error is named, not read.
TEST_F(TimingFileImports, DecoderPassings)
{
    t.state().Zeitmesssystem = TimingSystem::PacemarkNetzwerk;
    t.state().Zeitmessfamilie = TimingFamily::PMK;
    ASSERT_TRUE(detections(
        { "1;123;2024-05-01;10:15:30.412;3;", "2;0;2024-05-01;10:16:00.000;1;", "3;124;2024-05-01;10:20:00.000;2;" }));
    EXPECT_NE(zeiten.find(123), nullptr);
    EXPECT_NE(zeiten.find(124), nullptr);
    ASSERT_EQ(import->zusammenfassung().fehler.size(), 1);
    EXPECT_EQ(import->zusammenfassung().fehler.at(0).zeile, 2);
}

// CSV start times: queue lines counted from 000002, only participants of released net-timing
// courses are written, others are reported; CSV numbers are never mapped.
TEST_F(TimingFileImports, CsvStartTimesOnlyForReleasedNetTimingCourses)
{
    // Were the numbers mapped, line n of the mapping would make n a start number 1000 higher.
    QStringList mapping;
    for (int n = 1; n <= 1000; ++n)
        mapping << QStringLiteral("%1;%2").arg(n).arg(n + 1000);
    write("mapping.csv", mapping);
    t.state().MappingAktiv = true;
    const ImportFile f = import->startzeitdateiLaden(write("Start.csv",
        { "200;0:01:30,5", "Startnummer;Zeit", "123;0:02:00,0", "400;0:00:10,0", "777;0:03:00,0;weiter",
            "201;0:0x:00,0" }));
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.lines.value(0), "000001 00:00:00.0 S9999999L0000027");
    EXPECT_EQ(f.lines.value(1), "000002 0:01:30,5 S0000200L0000027");
    ASSERT_TRUE(import->startzeitenImportieren(f, einstellungen));
    waitDone();

    const TZwischenZeiten* r = zeiten.find(200);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(slotMs(*r, 1), 90'500.0);
    EXPECT_EQ(r->Disziplin, "HM");
    EXPECT_EQ(r->Status, "Zwzeit");
    EXPECT_EQ(r->ZwischenZeiten, 1);
    EXPECT_EQ(r->MaxZwischenZeiten, 3);
    EXPECT_EQ(zeiten.find(1200), nullptr);
    EXPECT_EQ(zeiten.find(123), nullptr); // 10K has no net timing
    EXPECT_EQ(zeiten.find(400), nullptr); // NK is not released
    EXPECT_EQ(import->zusammenfassung().nichtFreigegeben, (QList<qint32> { 123, 400 }));
    const TZwischenZeiten* e = fehler.find(777);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(slotMs(*e, 1), 180'000.0);
    QList<int> faultLines;
    for (const ImportLineFault& x : import->zusammenfassung().fehler)
        faultLines << x.zeile;
    EXPECT_EQ(faultLines, (QList<int> { 2, 6 }));
    EXPECT_TRUE(view.columns.contains("200 Startzeit"));
    EXPECT_TRUE(t.prompter.texts().join("\n").contains("Startnummern: 123, 400"));
    EXPECT_EQ(log.count(), 5); // every line read, the reference line and empty lines aside
}

// A ".txt" file of device lines: the first line is the reference; its numbers are transponders.
TEST_F(TimingFileImports, TextStartTimesRelativeToTheFirstLine)
{
    t.state().MappingAktiv = true;
    write("mapping.csv", { "1;200", "2;201" });
    ASSERT_TRUE(startTimes("Start.txt", { zeile("09:00:00.0", 1), zeile("09:00:12.3", 2) }));
    ASSERT_NE(zeiten.find(200), nullptr);
    ASSERT_NE(zeiten.find(201), nullptr);
    EXPECT_EQ(slotMs(*zeiten.find(200), 1), 0.0);
    EXPECT_EQ(slotMs(*zeiten.find(201), 1), 12'300.0);

    // A second import writes slot 1 of the existing record in place.
    ASSERT_TRUE(startTimes("Start2.txt", { zeile("09:00:00.0", 2), zeile("09:00:05.0", 1) }));
    EXPECT_EQ(zeiten.count(), 2);
    EXPECT_EQ(slotMs(*zeiten.find(200), 1), 5'000.0);
    EXPECT_FALSE(startTimes("Start.dat", { "x" }));
}

} // namespace
