// Detection processing: the queue, the locks and slot rules, net timing, the error file, the
// transponder mapping, the forced finish, results that cannot reach the server, and a finish that
// reaches a real server part on loopback.
#include "capture/detection_processing.h"

#include "core/event_document.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "tests/network/socket_station.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_session.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace velocan;
using Ergebnis = DetectionProcessing::Ergebnis;

namespace {

// The client connection as the tests drive it: connected or not, replying at once or only when
// told, with display stations or without.
class FakeLink : public ResultLink {
public:
    bool connected = true;
    bool replies = true; // false: the reply comes only through answer() or expire()
    bool displayStations = false;
    bool ready = true;
    QList<NetzAnfrage> sent;
    QList<NetzAntwort> display;
    std::function<void(std::optional<NetzAntwort>)> waiting;

    bool isConnected() const override { return connected; }
    void sendAndAwait(SentRequest request, int, const QObject*, OutcomeCallback done) override
    {
        sent.append(request.anfrage);
        const auto reply = [request, done](std::optional<NetzAntwort> a) { done(ergebnisAusgang(request, a)); };
        if (!connected)
            done([&] {
                ReplyOutcome o = ergebnisAusgang(request, std::nullopt);
                o.kind = ReplyOutcome::Kind::NotSent;
                return o;
            }());
        else if (replies)
            reply(einzelergebnis(request.anfrage.Startnummer));
        else
            waiting = reply;
    }
    qint32 clientId() const override { return 0; }
    bool hasDisplayStations() const override { return displayStations; }
    bool readyForDisplayStations() const override { return ready; }
    void sendToDisplayStations(const NetzAntwort& antwort) override { display.append(antwort); }

    static NetzAntwort einzelergebnis(qint32 startnummer)
    {
        NetzAntwort a;
        a.Antwort = QStringLiteral("Einzelergebnis");
        a.Startnummer = startnummer;
        return a;
    }
    void answer() { std::exchange(waiting, {})(einzelergebnis(sent.last().Startnummer)); }
    void expire() { std::exchange(waiting, {})(std::nullopt); }
    QStringList results() const
    {
        QStringList r;
        for (const NetzAnfrage& a : sent)
            r << QStringLiteral("%1 %2 %3").arg(a.Befehl).arg(a.Startnummer).arg(a.Name);
        return r;
    }
};

class RecordingView : public DetectionView {
public:
    QList<LaeuferAnzeige> runners;
    QStringList rejected;
    QStringList columns;
    QList<std::pair<qsizetype, QString>> unsent;
    QStringList unstored;
    QString unstoredReason;
    QStringList notices;
    qsizetype errors = 0;

    void recordWritten(const TZwischenZeiten&, const QString&, const QString& zwischenzeit, bool) override
    {
        columns << zwischenzeit;
    }
    void showRunner(const LaeuferAnzeige& a) override { runners << a; }
    void errorListChanged(qsizetype count) override { errors = count; }
    void lineRejected(const QString& line, const QString&) override { rejected << line; }
    void unsentResultsChanged(qsizetype count, const QString& text) override { unsent.append({ count, text }); }
    void unstoredDetectionsChanged(const QStringList& zeilen, const QString& grund) override
    {
        unstored = zeilen;
        unstoredReason = grund;
    }
    void notice(const QString& text) override { notices << text; }
};

QString participant(int nr, const QString& wettbewerb, const QString& klasse = QStringLiteral("M30"))
{
    Teilnehmerzeile z;
    z.Startnummer = QString::number(nr);
    z.Vorname = QStringLiteral("Vorname%1").arg(nr);
    z.Name = QStringLiteral("Name%1").arg(nr);
    z.Wettbewerb = wettbewerb;
    z.Altersklasse = klasse;
    return z.toLine();
}

// 10K starts at 10:00 with one split point; HM has two split points and net timing (its records
// hold start, two splits and the finish); 5K is never released; Staffel is a relay.
QStringList eventLines()
{
    return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt", "01.05.2024", "0",
        "0", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]",
        "[Nummernkreise]", "False", "[Klassen]", "[Wettbewerbe]", "10K", "1;0;0;10:00;0;", "10:00:00,0;1;0;", "M30",
        "[----------]", "HM", "2;0;0;09:00;0;", "0:00:00,0;2;1;", "M30", "[----------]", "5K", "1;0;0;11:00;0;",
        "11:00:00,0;0;0;", "M30", "[----------]", "Staffel", "1;0;0;12:00;3;", "12:00:00,0;0;0;", "MIX", "[----------]",
        "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]", "[Teilnehmer]", participant(2, "10K"),
        participant(7, "5K"), participant(123, "10K"), participant(124, "10K"), participant(200, "HM"),
        participant(201, "HM"), participant(300, "Staffel", "MIX"), "[Ende]" };
}

// A queue line as the readers write it; `ende` "0" for a device, "E" or "M" for the server's lines.
QString zeile(const QString& zeit, int nr, const QString& ende = QStringLiteral("0"), int lfd = 12)
{
    return QStringLiteral("%1 %2 S%3L001101%4")
        .arg(lfd, 6, 10, QLatin1Char('0'))
        .arg(zeit)
        .arg(nr, 7, 10, QLatin1Char('0'))
        .arg(ende);
}

QString slotText(const TZwischenZeiten& r)
{
    if (r.ZwischenZeiten < 1 || r.ZwischenZeiten > TZwischenZeiten::SlotCount)
        return {};
    const double tage = r.LaufZeit[static_cast<std::size_t>(r.ZwischenZeiten - 1)];
    return DetectionProcessing::slotZeitText(
        timingrecords::daysToMilliseconds(tage).value_or(0), Zeitaufloesung::Zehntel);
}

class Detections : public ::testing::Test {
protected:
    test::TestSession t;
    QTemporaryDir dir;
    QString path;
    ResultsFile zeiten;
    ResultsFile fehler;
    TimingLog log;
    FakeLink link;
    RecordingView view;
    QDateTime now { QDate(2024, 5, 1), QTime(10, 0) };
    std::unique_ptr<DetectionProcessing> dp;

    void SetUp() override
    {
        path = dir.filePath("Lauf.vca");
        ASSERT_TRUE(textfile::writeLines(path, eventLines()));
        t.document().adopt(path, eventLines(), {});
        t.session.settings().setFile(dir.filePath("Velocan.Ini"));
        zeiten.setPath(Zeitdateiname(path));
        fehler.setPath(Fehlerdateiname(path));
        log.setPath(Logdateiname(path));
        ASSERT_TRUE(zeiten.clear().ok());
        ASSERT_TRUE(fehler.clear().ok());
        t.state().ZeitmessStrecken = QStringList { "10K", "HM", "Staffel" };
        t.state().ZeitmessPunkte = QStringList { "1", "2" };
        create();
    }
    void create()
    {
        dp = std::make_unique<DetectionProcessing>(t.session, zeiten, fehler, log, link, view, [this] { return now; });
    }
    void locks(bool sperre, bool endsperre)
    {
        ASSERT_TRUE(t.session.settings().set(keys::Zordex::Sperre, sperre));
        ASSERT_TRUE(t.session.settings().set(keys::Zordex::Endsperre, endsperre));
        dp->SperrzeitBerechnen();
    }
    // One line through the queue and one tick of the timer.
    void feed(const QString& line)
    {
        dp->appendLine(line);
        dp->processQueue();
    }
    const TZwischenZeiten* record(int nr) const { return zeiten.find(nr); }
    // What the results file on disk holds for a start number.
    std::optional<TZwischenZeiten> onDisk(int nr) const
    {
        ResultsFile f(zeiten.path());
        f.load();
        if (const TZwischenZeiten* r = f.find(nr))
            return *r;
        return std::nullopt;
    }
};

// The locks and the slot rules, each case from a fresh event: the lines before are processed two
// minutes apart, then the clock moves on by `sekunden` and the last line comes.
TEST_F(Detections, LocksAndSlotRules)
{
    struct Case {
        const char* name;
        QStringList punkte;
        bool sperre;
        bool endsperre;
        QStringList vorher;
        int sekunden;
        QString letzte;
        int nr;
        int zwischenzeiten; // -1: no record
        QString status;
        QString zeit; // the record's current time
        QStringList ergebnisse; // chipErgebnis requests
        bool nurEndzeitStaffeln = false;
    };
    const QString split = zeile("10:15:30.4", 123);
    const QString finish = zeile("10:41:00.0", 123, "0", 13);
    const QList<Case> cases = {
        { "a new record takes the first released point", { "1", "2" }, true, true, {}, 0, split, 123, 1, "Zwzeit",
            "0:15:30,4", {} },
        { "the split lock holds within the interval, whatever the device time", { "1", "2" }, true, true, { split }, 30,
            finish, 123, 1, "Zwzeit", "0:15:30,4", {} },
        { "after the interval the next free point finishes", { "1", "2" }, true, true, { split }, 61, finish, 123, 2,
            "OK", "0:41:00,0", { "chipErgebnis 123 00:41:00,0;" } },
        { "without the split lock the finish comes at once", { "1", "2" }, false, true, { split }, 30, finish, 123, 2,
            "OK", "0:41:00,0", { "chipErgebnis 123 00:41:00,0;" } },
        { "the finish lock keeps a finished runner", { "1", "2" }, true, true, { split, finish }, 600,
            zeile("10:50:00.0", 123), 123, 2, "OK", "0:41:00,0", { "chipErgebnis 123 00:41:00,0;" } },
        { "without the finish lock a full record takes nothing", { "1", "2" }, true, false, { split, finish }, 600,
            zeile("10:50:00.0", 123), 123, 2, "OK", "0:41:00,0", { "chipErgebnis 123 00:41:00,0;" } },
        { "a forced finish passes the finish lock and writes the finish slot", { "1", "2" }, true, true,
            { split, finish }, 5, zeile("00:45:00.0", 123, "E"), 123, 2, "OK", "0:45:00,0",
            { "chipErgebnis 123 00:41:00,0;", "chipErgebnis 123 00:45:00,0;" } },
        { "a forced finish passes the split lock", { "1", "2" }, true, true, { split }, 5,
            zeile("00:45:00.0", 123, "E"), 123, 2, "OK", "0:45:00,0", { "chipErgebnis 123 00:45:00,0;" } },
        { "a forced finish of a runner without record", { "1", "2" }, true, true, {}, 0, zeile("00:45:00.0", 123, "E"),
            123, 2, "OK", "0:45:00,0", { "chipErgebnis 123 00:45:00,0;" } },
        { "a forced finish ignores the released points", { "0" }, true, true, {}, 0, zeile("00:45:00.0", 123, "E"), 123,
            2, "OK", "0:45:00,0", { "chipErgebnis 123 00:45:00,0;" } },
        { "points at or below zero are skipped", { "-1", "0", "2" }, true, true, {}, 0, split, 123, 2, "OK",
            "0:15:30,4", { "chipErgebnis 123 00:15:30,4;" } },
        { "no released point gives a record without slot and an empty time", { "0" }, true, true, {}, 0, split, 123, 0,
            "Zwzeit", "", {} },
        { "a relay with only the finish takes slot 2", { "1", "2" }, true, true, {}, 0, zeile("12:30:00.0", 300), 300,
            2, "OK", "0:30:00,0", { "chipErgebnis 300 00:30:00,0;" }, true },
        { "a relay without that option takes the first point", { "1", "2" }, true, true, {}, 0,
            zeile("12:30:00.0", 300), 300, 1, "OK", "0:30:00,0", { "chipErgebnis 300 00:30:00,0;" } },
        { "net timing: point k fills slot k+1", { "1", "2", "3" }, true, true, {}, 0, zeile("01:10:00.0", 200), 200, 2,
            "Zwzeit", "1:10:00,0", {} },
        { "net timing: the finish point fills the last slot", { "1", "2", "3" }, true, true,
            { zeile("01:10:00.0", 200), zeile("02:00:00.0", 200) }, 120, zeile("02:30:00.0", 200), 200, 4, "OK",
            "2:30:00,0", { "chipErgebnis 200 02:30:00,0;" } },
        { "a course that is not released leaves no trace", { "1", "2" }, true, true, {}, 0, zeile("11:20:00.0", 7), 7,
            -1, "", "", {} },
        { "a forced line carries the run time entered: the course start is not taken off", { "1", "2" }, true, true, {},
            0, zeile("00:41:12.3", 123, "E"), 123, 2, "OK", "0:41:12,3", { "chipErgebnis 123 00:41:12,3;" } },
        { "with the slot of the last point taken a later split is ignored, not written below the finish", { "1", "2" },
            false, false, { zeile("00:41:12.3", 123, "E") }, 120, zeile("10:50:00.0", 123), 123, 2, "OK", "0:41:12,3",
            { "chipErgebnis 123 00:41:12,3;" } },
        { "a finish at a station whose finish point lies beyond the course's finish slot keeps the record finished",
            { "1", "3" }, false, false, { zeile("00:41:12.3", 123, "E") }, 120, zeile("10:50:00.0", 123), 123, 2, "OK",
            "0:41:12,3", { "chipErgebnis 123 00:41:12,3;" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        link.sent.clear();
        view = RecordingView();
        t.state().ZeitmessPunkte = c.punkte;
        locks(c.sperre, c.endsperre);
        dp->setNurEndzeitFuerStaffeln(c.nurEndzeitStaffeln);
        dp->setStaffelstrecken({ "Staffel" });
        for (const QString& line : c.vorher) {
            if (line != c.vorher.first())
                now = now.addSecs(120);
            feed(line);
        }
        now = now.addSecs(c.sekunden);
        feed(c.letzte);
        EXPECT_TRUE(dp->Empfangsliste().isEmpty());
        EXPECT_EQ(link.results(), c.ergebnisse);
        const TZwischenZeiten* r = record(c.nr);
        if (c.zwischenzeiten < 0) {
            EXPECT_EQ(r, nullptr);
            EXPECT_TRUE(view.runners.isEmpty());
            continue;
        }
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->ZwischenZeiten, c.zwischenzeiten);
        EXPECT_EQ(r->Status, c.status);
        EXPECT_EQ(slotText(*r), c.zeit);
        EXPECT_EQ(onDisk(c.nr), *r); // the file holds what the list holds
        EXPECT_EQ(view.runners.last().zeit.isEmpty(), c.zeit.isEmpty());
    }
}

// A manual result of another station while the window is open: stored at once as the finish with
// the run time entered (10K starts at 10:00); what the window does not time is left to the server;
// what cannot be stored is refused with its reason, never acknowledged.
TEST_F(Detections, AManualResultIsStoredAtOnceAsItsRunTime)
{
    using Art = ErzwungeneEndzeit::Art;
    const Laufzeit laufzeit = 41 * 60'000 + 12'300;
    const ErzwungeneEndzeit e = dp->forceFinishTime(123, laufzeit);
    EXPECT_EQ(e.art, Art::Gespeichert);
    EXPECT_EQ(e.text, "00:41:12,3");
    ASSERT_NE(record(123), nullptr);
    EXPECT_EQ(record(123)->ZwischenZeiten, 2);
    EXPECT_EQ(record(123)->Status, "OK");
    EXPECT_EQ(slotText(*record(123)), "0:41:12,3");
    EXPECT_EQ(onDisk(123), *record(123));
    EXPECT_TRUE(link.sent.isEmpty()) << "the server writes the line itself";
    EXPECT_TRUE(dp->offeneErgebnisse().empty());

    EXPECT_EQ(dp->forceFinishTime(7, laufzeit).art, Art::NichtZustaendig); // 5K is not released
    EXPECT_EQ(dp->forceFinishTime(555, laufzeit).art, Art::NichtZustaendig); // no participant
    EXPECT_EQ(fehler.count(), 0);
    t.state().LeerlaufZeitmessung = true;
    EXPECT_EQ(dp->forceFinishTime(124, laufzeit).art, Art::NichtZustaendig);
    t.state().LeerlaufZeitmessung = false;
    EXPECT_EQ(record(7), nullptr);
    EXPECT_EQ(record(124), nullptr);

    // A results file that takes no write: refused with the reason.
    EXPECT_TRUE(textfile::writeLines(zeiten.path(), { "kein Zeitdatensatz" }).ok());
    const ResultsFile::LoadResult geladen = zeiten.load();
    ASSERT_FALSE(geladen.ok());
    const ErzwungeneEndzeit abgewiesen = dp->forceFinishTime(124, laufzeit);
    EXPECT_EQ(abgewiesen.art, Art::Abgewiesen);
    EXPECT_TRUE(abgewiesen.text.contains(geladen.message)) << abgewiesen.text.toStdString();
    EXPECT_TRUE(link.sent.isEmpty());
}

// The runner's labels and the grid column of a split and a finish.
TEST_F(Detections, TheRunnerIsShownWithHisTimeAndSplit)
{
    feed(zeile("10:15:30.4", 123));
    now = now.addSecs(120);
    feed(zeile("11:02:03.4", 123));
    ASSERT_EQ(view.runners.size(), 2);
    EXPECT_EQ(view.runners[0].zeit, "15:30,4 min");
    EXPECT_EQ(view.runners[0].status, "1");
    EXPECT_EQ(view.runners[0].name, "Name123, Vorname123");
    EXPECT_EQ(view.runners[1].zeit, "1:02:03,4 h");
    EXPECT_EQ(view.runners[1].status, "E");
    EXPECT_EQ(view.columns, QStringList({ "1", "Endzeit" }));
}

// The start line of net timing: the reference is the first start detection of a released,
// registered runner of a net-timing course; reading again keeps it, only the operator clears it.
TEST_F(Detections, NetTimingTakesItsReferenceOnlyFromARealStart)
{
    t.state().ZeitmessPunkte = QStringList { "-1" };
    dp->setStartzeitNettozeitnahme(true);
    feed(zeile("08:59:00.0", 555)); // not registered
    feed(zeile("08:59:30.0", 7)); // course not released
    feed(zeile("08:59:40.0", 123)); // course without net timing
    EXPECT_FALSE(dp->Nettostartreferenz().has_value());
    EXPECT_EQ(record(7), nullptr);
    EXPECT_EQ(record(123), nullptr);

    feed(zeile("09:00:00.0", 200));
    feed(zeile("09:00:12.3", 201));
    ASSERT_TRUE(dp->Nettostartreferenz().has_value());
    EXPECT_EQ(*dp->Nettostartreferenz(), 9 * 3'600'000);
    ASSERT_NE(record(200), nullptr);
    EXPECT_EQ(record(200)->ZwischenZeiten, 1);
    EXPECT_EQ(record(200)->LaufZeit[0], 0.0);
    EXPECT_EQ(slotText(*record(201)), "0:00:12,3");
    EXPECT_EQ(view.runners.last().status, "S");
    EXPECT_EQ(view.columns.last(), "Startzeit");

    ASSERT_TRUE(dp->startReading());
    dp->stopReading();
    ASSERT_TRUE(dp->startReading());
    EXPECT_EQ(*dp->Nettostartreferenz(), 9 * 3'600'000);
    dp->resetNettostartreferenz();
    EXPECT_FALSE(dp->Nettostartreferenz().has_value());

    // A start detection of a runner who has a record changes nothing.
    const TZwischenZeiten vorher = *record(201);
    now = now.addSecs(120);
    feed(zeile("09:01:00.0", 201));
    EXPECT_EQ(*record(201), vorher);
}

// Unregistered numbers: the error file with the gross time, the lock question asked between
// batches, false detections and unreadable numbers.
TEST_F(Detections, UnknownNumbersGoToTheErrorFile)
{
    feed(zeile("10:15:30.4", 555));
    ASSERT_EQ(fehler.count(), 1);
    TZwischenZeiten f = fehler.at(0);
    EXPECT_EQ(f.Startnr, 555);
    EXPECT_EQ(f.Disziplin, "");
    EXPECT_EQ(f.Charakter, -1);
    EXPECT_EQ(f.MaxZwischenZeiten, -1);
    EXPECT_EQ(f.ZwischenZeiten, 1);
    EXPECT_EQ(f.Status, "Fehler");
    EXPECT_EQ(slotText(f), "10:15:30,4"); // the device time, no course start taken off
    EXPECT_EQ(view.errors, 1);
    EXPECT_EQ(view.runners.last().name, "Startnummer nicht gefunden");
    EXPECT_EQ(zeiten.count(), 0);

    // Within the lock: the batch ends at the line; before the next batch the window is told, in
    // the window and not in a box, and the detection is kept in the error list; the lines behind
    // it wait until then.
    now = now.addSecs(20);
    dp->appendLines({ zeile("10:15:50.0", 555), zeile("10:20:00.0", 123) });
    dp->processQueue();
    EXPECT_TRUE(view.notices.isEmpty());
    EXPECT_EQ(dp->Empfangsliste().size(), 1);
    dp->processQueue();
    EXPECT_TRUE(t.prompter.prompts().isEmpty());
    ASSERT_EQ(view.notices.size(), 1);
    EXPECT_EQ(view.notices.first(),
        "Der Läufer mit der Startnummer 555 wurde innerhalb des festgelegten Sperrintervalls noch einmal "
        "gemessen.\r\nDie neue Laufzeit steht in der Fehlerliste.");
    EXPECT_EQ(t.sound.notices(), 1);
    EXPECT_EQ(fehler.at(0).ZwischenZeiten, 2);
    EXPECT_EQ(slotText(fehler.at(0)), "10:15:50,0");
    EXPECT_NE(record(123), nullptr); // the waiting line went on

    // A number above 99997 is a false detection: shown, not stored.
    feed(zeile("10:16:00.0", 99998));
    EXPECT_EQ(view.runners.last().name, "Fehldetektion");
    EXPECT_EQ(fehler.count(), 1);

    // Numbers that cannot be read get pseudo numbers -1, -2, ...
    feed("000014 10:16:00.0 S00x0123L0011010");
    feed("000015 10:16:01.0 SL0011010");
    EXPECT_TRUE(fehler.contains(-1));
    EXPECT_TRUE(fehler.contains(-2));
    ResultsFile disk(fehler.path());
    disk.load();
    EXPECT_EQ(disk.records(), fehler.records());
}

// The transponder mapping: on for device lines, off for lines marked "M" and for the server's
// forced lines, and off altogether without MappingAktiv.
TEST_F(Detections, TransponderMapping)
{
    const QString mappingPath = dir.filePath("mapping.csv");
    ASSERT_TRUE(textfile::writeLines(mappingPath, { "1001;123", "1002;124", "1003;200" }));
    TransponderMapping mapping;
    ASSERT_TRUE(mapping.load(mappingPath).ok());

    struct Case {
        const char* name;
        bool aktiv;
        QString line;
        int gespeichert; // the start number whose record is written
    };
    const QList<Case> cases = {
        { "a device number is mapped", true, zeile("10:15:30.4", 2), 124 },
        { "a number outside the file stays", true, zeile("10:15:30.4", 123), 123 },
        { "a line marked M is not mapped", true, zeile("10:15:30.4", 2, "M"), 2 },
        { "a forced line of the server is not mapped", true, zeile("10:45:00.0", 2, "E"), 2 },
        { "without MappingAktiv nothing is mapped", false, zeile("10:15:30.4", 2), 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        t.state().MappingAktiv = c.aktiv;
        dp->setMapping(mapping);
        feed(c.line);
        ASSERT_EQ(zeiten.count(), 1);
        EXPECT_EQ(zeiten.at(0).Startnr, c.gespeichert);
    }
}

// Lines that store nothing: a time that is no time of day, a time before the course's start.
// Each is in the timing log, shown, and the queue goes on.
TEST_F(Detections, ATimeThatDoesNotParseOrLiesBeforeTheStartStoresNothing)
{
    const QStringList bad = {
        zeile("10:1x:30.4", 123), zeile("25:00:00.0", 123), zeile("10:15:30.4567", 123), "000012 S0000123L0011010",
        zeile("09:59:59.9", 123), // 10K starts at 10:00
    };
    dp->appendLines(bad);
    dp->appendLine(zeile("10:15:30.4", 124));
    dp->processQueue();
    EXPECT_EQ(view.rejected, bad);
    EXPECT_EQ(zeiten.count(), 1);
    EXPECT_EQ(zeiten.at(0).Startnr, 124);
    EXPECT_EQ(fehler.count(), 0);
    EXPECT_TRUE(link.sent.isEmpty());
    TimingLog disk(log.path());
    ASSERT_TRUE(disk.load().ok());
    EXPECT_EQ(disk.lines(), bad + QStringList { zeile("10:15:30.4", 124) });
    EXPECT_TRUE(t.prompter.prompts().isEmpty());
}

// Device times are read by their separators; the fraction's meaning follows its digit count, and
// the family decides how finely the time is kept and written.
TEST_F(Detections, DeviceTimesAreReadByTheirSeparators)
{
    struct Case {
        const char* name;
        TimingFamily familie;
        QString zeit;
        QString slot;
    };
    const QList<Case> cases = {
        { "tenths after a point", TimingFamily::Zordex, "10:15:30.4", "0:15:30,4" },
        { "tenths after a comma", TimingFamily::PMK, "10:15:30,4", "0:15:30,4" },
        { "no fraction", TimingFamily::Keine, "10:15:30", "0:15:30,0" },
        { "one-digit hours", TimingFamily::Zordex, "9:59:59.9", "" }, // before the start: nothing stored
        { "hundredths of a tenths family are cut to tenths", TimingFamily::Zordex, "10:15:30.45", "0:15:30,4" },
        { "Quadrel keeps its milliseconds as hundredths", TimingFamily::QVX, "10:15:30.456", "0:15:30,45" },
        { "Quadrel with one digit: tenths", TimingFamily::QVX, "10:15:30.4", "0:15:30,40" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        t.state().Zeitmessfamilie = c.familie;
        QString zeit = c.zeit;
        dp->LaeuferAnzeigen(zeit, 1, 123, -1, false, false);
        EXPECT_EQ(zeit, c.slot);
        EXPECT_EQ(zeiten.contains(123), !c.slot.isEmpty());
    }
}

// An event whose largest split count with the finish and a net-timing start slot passes the
// eleven slots is refused before reading starts.
TEST_F(Detections, SlotsBeyondTheRecordAreRefusedBeforeReading)
{
    struct Case {
        const char* name;
        int splits;
        bool netto;
        bool startet;
    };
    const QList<Case> cases = {
        { "ten splits without net timing fit", 10, false, true },
        { "nine splits with net timing fit", 9, true, true },
        { "ten splits with net timing do not", 10, true, false },
        { "eleven splits do not", 11, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.prompter.clear();
        dp->stopReading();
        TStreckenSatz lang { "Lang", 0, c.splits, 1, 0 };
        TStreckenSatz netto { "Netto", 0, 1 + 1, 1, c.netto ? 1 : 0 };
        dp->setStreckenliste({ lang, netto });
        EXPECT_EQ(dp->startReading(), c.startet);
        EXPECT_EQ(dp->isReading(), c.startet);
        EXPECT_EQ(t.prompter.prompts().size(), c.startet ? 0 : 1);
        if (!c.startet) {
            EXPECT_TRUE(t.prompter.texts().first().contains("Die Zeitmessung kann deshalb nicht gestartet werden."));
        }
    }
}

// A finish that cannot be sent waits and is reported; a reply that does not come in time sends it
// again; a reply ends the report.
TEST_F(Detections, UnsentResultsWaitAndAreReported)
{
    link.connected = false;
    feed(zeile("00:45:00.0", 123, "E"));
    EXPECT_TRUE(link.sent.isEmpty());
    ASSERT_EQ(dp->offeneErgebnisse().size(), 1u);
    ASSERT_FALSE(view.unsent.isEmpty());
    EXPECT_EQ(view.unsent.last().first, 1);
    EXPECT_TRUE(view.unsent.last().second.contains("Keine Verbindung zum Server"));

    // Connected again, but the server stays silent until the time-out.
    link.connected = true;
    link.replies = false;
    dp->processQueue();
    ASSERT_EQ(link.sent.size(), 1);
    link.expire();
    EXPECT_EQ(dp->offeneErgebnisse().size(), 1u);
    EXPECT_TRUE(view.unsent.last().second.contains("nicht bestätigt"));
    // Sent again after a pause, by the station's list of results.
    ASSERT_TRUE(sockettest::waitUntil([&] { return link.sent.size() == 2; }));
    link.answer();
    EXPECT_TRUE(dp->offeneErgebnisse().empty());
    EXPECT_EQ(view.unsent.last(), std::make_pair(qsizetype { 0 }, QString()));
    EXPECT_EQ(link.results(), QStringList(2, "chipErgebnis 123 00:45:00,0;"));
}

// Finish messages to display stations wait while the client part handles a reply, but not longer
// than the reply time-out.
TEST_F(Detections, DisplayStationsHearEveryTimeTaken)
{
    link.displayStations = true;
    link.ready = false;
    dp->setAntwortFristMs(60'000);
    feed(zeile("10:15:30.4", 123));
    EXPECT_TRUE(link.display.isEmpty());
    link.ready = true;
    dp->processQueue();
    ASSERT_EQ(link.display.size(), 1);
    EXPECT_EQ(link.display[0].Antwort, "Zieleinlauf;00:15:30,4");
    EXPECT_EQ(link.display[0].Startnummer, 123);
    EXPECT_EQ(link.display[0].Nummer2, 1);
    EXPECT_EQ(link.display[0].Anzahl, 1);

    link.ready = false;
    dp->setAntwortFristMs(0);
    now = now.addSecs(120);
    feed(zeile("10:41:00.0", 123));
    ASSERT_EQ(link.display.size(), 2);
    EXPECT_EQ(link.display[1].Anzahl, 2); // above Nummer2: a finish
}

// The queue: bounded batches per tick, idle mode, lines beginning with "-".
TEST_F(Detections, TheQueueIsDrainedInBoundedBatches)
{
    dp->setBatchLimit(2);
    dp->appendLines({ "-000001 10:15:30.4 S0000123L0011010", zeile("10:15:30.4", 123), zeile("10:15:31.4", 124),
        zeile("10:15:32.4", 2) });
    EXPECT_EQ(dp->maxQueueLength(), 4);
    dp->processQueue();
    EXPECT_EQ(dp->Empfangsliste().size(), 2);
    EXPECT_EQ(zeiten.count(), 1);
    dp->processQueue();
    EXPECT_TRUE(dp->Empfangsliste().isEmpty());
    EXPECT_EQ(zeiten.count(), 3);

    t.state().LeerlaufZeitmessung = true;
    now = now.addSecs(120);
    feed(zeile("10:41:00.0", 123));
    EXPECT_TRUE(dp->Empfangsliste().isEmpty());
    EXPECT_EQ(record(123)->ZwischenZeiten, 1);
    EXPECT_EQ(log.count(), 5); // every line that arrived is in the log
}

// A results file that cannot be written ends the batch at the line; the message comes before the
// next batch and the lines behind it wait for it.
TEST_F(Detections, AFailedWriteEndsTheBatchAndIsReported)
{
    zeiten.setPath(dir.filePath("fehlt/Lauf.vrz"));
    dp->appendLines({ zeile("10:15:30.4", 123), zeile("10:15:31.4", 124) });
    dp->processQueue();
    EXPECT_EQ(view.rejected, QStringList { zeile("10:15:30.4", 123) });
    EXPECT_EQ(dp->Empfangsliste().size(), 1);
    EXPECT_TRUE(view.notices.isEmpty());
    dp->processQueue();
    ASSERT_FALSE(view.notices.isEmpty());
    EXPECT_TRUE(view.notices.first().startsWith("Beim Einlesen der Laufzeiten ist ein Fehler aufgetreten."));
    EXPECT_TRUE(t.prompter.prompts().isEmpty());
    EXPECT_EQ(zeiten.count(), 0);
    EXPECT_TRUE(link.sent.isEmpty());
}

// A full disk: neither the results file, the error file nor the log take a detection. The
// detections are kept, shown and told once; the ones that arrive meanwhile wait behind them. Once
// the disk takes writes again they are stored in their order, as of the time they were processed
// (the lock interval sees the two minutes between split and finish, not the wait), the log gets
// every line, and the finish goes to the server.
TEST_F(Detections, DetectionsThatNoFileTakesWaitAndAreStoredInOrderLater)
{
    const QDateTime erst = now;
    const QString split = zeile("10:15:30.4", 123);
    const QString finish = zeile("10:41:00.0", 123, "0", 13);
    const QString unbekannt = zeile("10:42:00.0", 555, "0", 14);
    {
        test::FileSizeLimit voll(0);
        feed(split);
        EXPECT_EQ(dp->zurueckgestellteZeilen(), QStringList { split });
        EXPECT_EQ(view.unstored, QStringList { split });
        EXPECT_TRUE(view.unstoredReason.contains("konnte nicht geschrieben werden"))
            << view.unstoredReason.toStdString();
        now = now.addSecs(120);
        feed(finish);
        ASSERT_EQ(view.notices.size(), 1) << "told once, before the next batch";
        EXPECT_TRUE(view.notices.first().contains("bleibt im Fenster vorgemerkt"))
            << view.notices.first().toStdString();
        now = now.addSecs(60);
        feed(unbekannt);
        dp->wartendeSpeichern();
        EXPECT_EQ(dp->zurueckgestellteZeilen(), (QStringList { split, finish, unbekannt }));
        EXPECT_EQ(view.unstored, dp->zurueckgestellteZeilen());
        EXPECT_EQ(zeiten.count(), 0);
        EXPECT_EQ(fehler.count(), 0);
        EXPECT_EQ(log.count(), 3) << "every line in the log's list";
        EXPECT_EQ(log.unwrittenCount(), 3);
        EXPECT_TRUE(link.sent.isEmpty());
        EXPECT_EQ(view.notices.size(), 1);
        EXPECT_FALSE(dp->wartendeBeschreibung().isEmpty());
    }
    EXPECT_FALSE(onDisk(123));

    // Much later the disk takes writes again.
    now = now.addSecs(600);
    dp->wartendeSpeichern();
    EXPECT_TRUE(dp->zurueckgestellteZeilen().isEmpty());
    EXPECT_TRUE(view.unstored.isEmpty());
    ASSERT_NE(record(123), nullptr);
    EXPECT_EQ(record(123)->Status, "OK");
    EXPECT_EQ(record(123)->ZwischenZeiten, 2);
    EXPECT_EQ(slotText(*record(123)), "0:41:00,0");
    const qint64 tage = QDate(1899, 12, 30).daysTo(erst.date());
    EXPECT_EQ(timingrecords::daysToMilliseconds(record(123)->Uhrzeit),
        tage * 86'400'000 + erst.addSecs(120).time().msecsSinceStartOfDay())
        << "stored as of when it was processed";
    EXPECT_EQ(onDisk(123), *record(123));
    ASSERT_EQ(fehler.count(), 1);
    EXPECT_EQ(fehler.at(0).Startnr, 555);
    QStringList imProtokoll;
    ASSERT_TRUE(textfile::readLines(log.path(), imProtokoll).ok());
    EXPECT_EQ(imProtokoll, (QStringList { split, finish, unbekannt }));
    EXPECT_EQ(link.results(), QStringList { "chipErgebnis 123 00:41:00,0;" });
    EXPECT_TRUE(dp->wartendeBeschreibung().isEmpty());
    EXPECT_EQ(view.notices.size(), 1);
    EXPECT_TRUE(t.prompter.prompts().isEmpty());
}

// The program ends while detections wait in the queue (and one was stored, but its log line not yet
// marked done): the next opening takes the log's open lines back into the queue and processes
// them once. A time the record holds already is not stored again, a second detection of a runner
// within the lock interval after his last time (by the device times; the processing time of then
// is gone) is dropped as it would have been then, and the rest is stored as usual.
TEST_F(Detections, LinesTakenInBeforeTheProgramEndedAreProcessedOnceAtTheNextOpening)
{
    const QString split123 = zeile("10:15:30.4", 123, "0", 1);
    const QString split124 = zeile("10:16:02.1", 124, "0", 2);
    const QString doppelt123 = zeile("10:15:31.4", 123, "0", 3);
    const QString finish124 = zeile("10:45:00.0", 124, "0", 4);
    const QString unbekannt = zeile("10:46:00.0", 555, "0", 5);
    ASSERT_TRUE(log.load());
    feed(split123);
    const QByteArray stand = [&] {
        QByteArray b;
        EXPECT_TRUE(textfile::readBytes(TimingLog::standPfad(log.path()), b).ok());
        return b;
    }();
    dp->appendLines({ split124, doppelt123, finish124, unbekannt });
    dp->setBatchLimit(1);
    now = now.addSecs(1);
    dp->processQueue();
    ASSERT_NE(record(124), nullptr);
    // The program ended after 124's record was written, before its line was marked done.
    {
        QFile f(TimingLog::standPfad(log.path()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(stand), stand.size());
    }
    dp.reset();

    // The next opening, an hour later.
    now = now.addSecs(3600);
    log.setPath(Logdateiname(path));
    ASSERT_TRUE(log.load());
    ASSERT_TRUE(zeiten.load().ok());
    create();
    const DetectionProcessing::Wiederaufnahme w = dp->wiederaufnehmen();
    EXPECT_EQ(w.zeilen, (QStringList { split124, doppelt123, finish124, unbekannt }));
    // The notice names the split whose record was written as stored, the others as still to come.
    EXPECT_EQ(w.gespeichert, QStringList { split124 });
    const QString meldung = DetectionProcessing::wiederaufnahmeMeldung(w);
    EXPECT_TRUE(meldung.startsWith("Das Programm wurde beendet, bevor 4 Detektion(en)")) << meldung.toStdString();
    const qsizetype gespeichert = meldung.indexOf("schon in der Zeitdatei");
    const qsizetype kommend = meldung.indexOf("sobald Sie das Einlesen starten");
    EXPECT_TRUE(gespeichert > 0 && kommend > gespeichert) << meldung.toStdString();
    EXPECT_TRUE(meldung.indexOf(split124) > gespeichert && meldung.indexOf(split124) < kommend)
        << meldung.toStdString();
    EXPECT_TRUE(meldung.indexOf(finish124) > kommend) << meldung.toStdString();
    EXPECT_EQ(dp->Empfangsliste().size(), 4);
    dp->setBatchLimit(10);
    dp->processQueue();
    EXPECT_TRUE(dp->Empfangsliste().isEmpty());

    ASSERT_NE(record(123), nullptr);
    EXPECT_EQ(record(123)->ZwischenZeiten, 1) << "the second detection within the lock is dropped";
    EXPECT_EQ(slotText(*record(123)), "0:15:30,4");
    ASSERT_NE(record(124), nullptr);
    EXPECT_EQ(record(124)->ZwischenZeiten, 2) << "the split is not stored twice";
    EXPECT_EQ(record(124)->Status, "OK");
    EXPECT_EQ(slotText(*record(124)), "0:45:00,0");
    EXPECT_EQ(timingrecords::daysToMilliseconds(record(124)->LaufZeit[0]), 962'100);
    EXPECT_EQ(onDisk(124), *record(124));
    EXPECT_EQ(zeiten.count(), 2);
    ASSERT_EQ(fehler.count(), 1);
    EXPECT_EQ(fehler.at(0).Startnr, 555);
    EXPECT_EQ(link.results(), QStringList { "chipErgebnis 124 00:45:00,0;" });

    // Everything is done now: a further opening takes nothing back, and processing the same lines
    // again would change nothing (the server holds 124's finish).
    const int i124 = t.document().participantIndex(124);
    Teilnehmerzeile z124 = Teilnehmerzeile::parse(t.document().Wettkampfdatei().at(i124));
    z124.Leistung = "00:45:00,0";
    t.document().replaceParticipant(i124, z124.toLine());
    TimingLog danach(log.path());
    ASSERT_TRUE(danach.load());
    EXPECT_TRUE(danach.offeneZeilen().isEmpty());
    dp.reset();
    log.setPath(Logdateiname(path));
    ASSERT_TRUE(log.load());
    QFile::remove(TimingLog::standPfad(log.path()));
    ASSERT_TRUE(textfile::writeBytes(TimingLog::standPfad(log.path()), "0;\r\n").ok());
    ASSERT_TRUE(log.load());
    create();
    EXPECT_EQ(dp->wiederaufnehmen().zeilen.size(), 5);
    dp->processQueue();
    EXPECT_EQ(record(123)->ZwischenZeiten, 1);
    EXPECT_EQ(record(124)->ZwischenZeiten, 2);
    EXPECT_EQ(slotText(*record(124)), "0:45:00,0");
    EXPECT_EQ(fehler.count(), 1);
    EXPECT_EQ(fehler.at(0).ZwischenZeiten, 1);
    EXPECT_EQ(link.results(), QStringList { "chipErgebnis 124 00:45:00,0;" });
}

// The released courses or points were emptied under the reading window (the event editor's opening
// did so): a detection that nothing released to store it in is told, stores nothing and stays
// open in the log, so that the next opening stores it. A course the user did not release is
// ignored on purpose, as before: no trace, and done.
TEST_F(Detections, ADetectionWithNothingReleasedIsToldAndStaysOpen)
{
    struct Case {
        const char* name;
        QStringList strecken;
        QStringList punkte;
        bool told;
    };
    const QList<Case> cases {
        { "the points emptied", { "10K", "HM", "Staffel" }, {}, true },
        { "the courses emptied", {}, { "1", "2" }, true },
        { "a course the user did not release", { "HM" }, { "1", "2" }, false },
    };
    const QString split = zeile("10:15:30.4", 123);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        view = RecordingView();
        ASSERT_TRUE(log.load());
        t.state().ZeitmessStrecken = c.strecken;
        t.state().ZeitmessPunkte = c.punkte;
        feed(split);
        dp->processQueue(); // what the batch found is told before the next one
        EXPECT_EQ(record(123), nullptr);
        EXPECT_EQ(view.notices.size(), c.told ? 1 : 0) << view.notices.join(u'|').toStdString();
        EXPECT_EQ(log.offeneZeilen().size(), c.told ? 1 : 0);
        if (!c.told)
            continue;
        EXPECT_TRUE(view.notices.first().contains(split)) << view.notices.first().toStdString();

        // The next opening, the course and its points released: the detection is stored.
        dp.reset();
        t.state().ZeitmessStrecken = QStringList { "10K" };
        t.state().ZeitmessPunkte = QStringList { "1", "2" };
        log.setPath(Logdateiname(path));
        ASSERT_TRUE(log.load());
        create();
        EXPECT_EQ(dp->wiederaufnehmen().zeilen, QStringList { split });
        dp->processQueue();
        ASSERT_NE(record(123), nullptr);
        EXPECT_EQ(slotText(*record(123)), "0:15:30,4");
        EXPECT_TRUE(log.offeneZeilen().isEmpty());
    }
}

// The event is closed while lines wait behind a detection within the lock interval (the program
// ends before the next batch): the lines behind it are not processed against the emptied event
// (they would go to the error file as numbers not found); they stay open in the log for the next
// opening.
TEST_F(Detections, NothingIsProcessedAfterTheEventWasClosedBehindALockedDetection)
{
    locks(true, true);
    feed(zeile("10:20:00.0", 555));
    now = now.addSecs(10);
    dp->appendLines({ zeile("10:20:10.0", 555, "0", 13), zeile("10:15:30.4", 123, "0", 14) });
    dp->processQueue();
    ASSERT_EQ(dp->Empfangsliste().size(), 1) << "the second detection of 555 is told before the next batch";
    t.document().clear();
    dp->processQueue();
    EXPECT_EQ(dp->Empfangsliste().size(), 1);
    EXPECT_EQ(zeiten.count(), 0);
    EXPECT_EQ(fehler.count(), 1);
    ASSERT_EQ(log.offeneZeilen().size(), 1);
    EXPECT_EQ(log.offeneZeilen().first().text, zeile("10:15:30.4", 123, "0", 14));
}

// Detections through the queue, with the timer running, reach a real server part on loopback:
// the participant line changes on disk and a registered display station hears the finish.
TEST(DetectionsOnLoopback, AFinishReachesTheServerAndTheEventFile)
{
    using sockettest::waitUntil;
    test::TestSession t;
    QTemporaryDir dir;
    const QString path = dir.filePath("Lauf.vca");
    ASSERT_TRUE(textfile::writeLines(path, eventLines()));
    t.document().adopt(path, eventLines(), {});
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "2" };
    ServerSockets& sockets = t.session.serverSockets();
    ASSERT_TRUE(sockets.listen(ServerPort::Requests));
    const quint16 port = sockets.serverPort(ServerPort::Requests);
    t.session.client().connectToServer("localhost", port);
    ASSERT_TRUE(waitUntil([&] { return t.session.client().ClientID() == 0; }));

    sockettest::RawStation anzeige;
    ASSERT_TRUE(anzeige.connectTo(port));
    NetzAnfrage plus;
    plus.ClientID = anzeige.clientId();
    plus.Befehl = commands::KampfrichterPlus.toString();
    anzeige.send(plus);
    ASSERT_TRUE(waitUntil([&] { return !t.session.requestServer().KampfrichterListe().isEmpty(); }));

    ResultsFile zeiten(Zeitdateiname(path));
    ResultsFile fehler(Fehlerdateiname(path));
    ASSERT_TRUE(zeiten.clear().ok());
    ASSERT_TRUE(fehler.clear().ok());
    TimingLog log(Logdateiname(path));
    SessionResultLink link(t.session);
    RecordingView view;
    QDateTime now(QDate(2024, 5, 1), QTime(10, 0));
    DetectionProcessing dp(t.session, zeiten, fehler, log, link, view, [&now] { return now; });
    dp.setTimerInterval(5);
    ASSERT_TRUE(dp.startReading());

    dp.appendLine(zeile("10:15:30.4", 123));
    ASSERT_TRUE(waitUntil([&] { return zeiten.contains(123); }));
    now = now.addSecs(120);
    dp.appendLine(zeile("10:41:00.0", 123, "0", 13));
    const auto participantLine = [&] {
        QStringList lines;
        EXPECT_TRUE(textfile::readLines(path, lines).ok());
        for (const QString& l : lines)
            if (l.startsWith("123;"))
                return l;
        return QString();
    };
    ASSERT_TRUE(waitUntil([&] { return Teilnehmerzeile::parse(participantLine()).Leistung == "00:41:00,0"; }));
    // The server saves before it replies: the result leaves the unsent ones with the reply.
    EXPECT_TRUE(waitUntil([&] { return dp.offeneErgebnisse().empty(); }));

    const auto finishes = [&] {
        int n = 0;
        for (const NetzAntwort& a : anzeige.replies)
            if (a.Antwort == "Zieleinlauf;00:41:00,0" && a.Startnummer == 123)
                ++n;
        return n;
    };
    ASSERT_TRUE(waitUntil([&] { return finishes() == 3; }));
    EXPECT_EQ(zeiten.find(123)->Status, "OK");
}

} // namespace
