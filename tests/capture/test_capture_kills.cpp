// What a station took in survives a kill at the moment that matters. A station process times an
// event (tests/capture/capture_station_process.cpp) and kills itself right after a chosen write
// (the preloaded I/O library); the next opening, in this process, is a station serving the event
// with its own server part. The lock interval is 0, so that no lock hides a detection stored twice.
#include "capture/detection_processing.h"
#include "capture/result_outbox.h"
#include "capture/results_file.h"
#include "core/event_document.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/settings.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "core/time_text.h"
#include "core/timing_records.h"
#include "tests/network/socket_station.h"
#include "tests/support/io_fault.h"
#include "tests/support/test_session.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace velocan;

namespace {

using sockettest::waitUntil;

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

// "10 km" has no split points and starts at 0:00 on the timing clock (a detection's time of day is
// the run time); "HM" has net timing (its records hold the start and the finish).
QStringList eventLines(const QStringList& teilnehmer)
{
    return QStringList { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Silvesterlauf", "LAC", "Ort", "31.12.2024",
        "0", "0", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]",
        "[Nummernkreise]", "False", "[Klassen]", "[Wettbewerbe]", "10 km", "1;0;0;00:00;0;0;0;", "0:00:00,0;0;0;",
        "M30", "[----------]", "HM", "1;0;0;00:00;0;0;0;", "0:00:00,0;0;1;", "M30", "[----------]", "[Sonderwertung]",
        "[Mannschaftswertung]", "[Negativliste]", "[Teilnehmer]" }
    + teilnehmer + QStringList { "[Ende]" };
}

QString detection(int nr, qint64 ms)
{
    return QStringLiteral("%1 %2 S%3L0000000")
        .arg(nr, 6, 10, QLatin1Char('0'))
        .arg(LaufzeitFormatieren(ms).replace(u',', u'.'))
        .arg(nr, 7, 10, QLatin1Char('0'));
}

class CaptureKills : public ::testing::Test {
protected:
    QTemporaryDir home;
    QString programFolder;
    QString eventPath;
    QStringList lines;

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        programFolder = home.path() + u'/';
        ASSERT_TRUE(QDir(home.path()).mkpath("Daten"));
        eventPath = home.filePath("Daten/Lauf.vca");
    }
    void writeEvent(const QStringList& teilnehmer)
    {
        lines = eventLines(teilnehmer);
        ASSERT_TRUE(textfile::writeLines(eventPath, lines));
        // The results file is there already: opening it writes nothing.
        ASSERT_TRUE(textfile::writeBytes(Zeitdateiname(eventPath), {}).ok());
    }
    // Runs the station on `detections` and lets it kill itself right after its `writes`-th write
    // to a file whose path holds `file` (or as `options` say). True when it ended that way.
    bool runStationUntilKilled(
        const QStringList& detections, const QString& file, int writes, const QStringList& options = {})
    {
        const QString input = home.filePath("detektionen.txt");
        EXPECT_TRUE(textfile::writeLines(input, detections).ok());
        QProcess station;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!file.isEmpty())
            test::addKillAfterWrites(env, file, writes);
        station.setProcessEnvironment(env);
        station.start(QStringLiteral(VELOCAN_CAPTURE_STATION),
            QStringList { eventPath, programFolder, input, QStringLiteral("--sperre=0") } + options);
        EXPECT_TRUE(station.waitForFinished(60000));
        const QByteArray out = station.readAllStandardOutput();
        EXPECT_EQ(station.exitStatus(), QProcess::CrashExit)
            << out.constData() << station.readAllStandardError().constData();
        return station.exitStatus() == QProcess::CrashExit && !out.contains("fertig");
    }
    std::optional<TZwischenZeiten> stored(int nr) const
    {
        ResultsFile f(Zeitdateiname(eventPath));
        if (!f.load().ok())
            return std::nullopt;
        if (const TZwischenZeiten* r = f.find(nr))
            return *r;
        return std::nullopt;
    }
};

// The next opening after a kill: a station serving the event with its own server part, its timing
// window's files and processing (as the timing window opens them), the lock interval 0.
struct NextOpening {
    test::TestSession t;
    ResultsFile zeiten;
    ResultsFile fehler;
    TimingLog log;
    std::unique_ptr<SessionResultLink> link;
    DetectionView view;
    std::unique_ptr<DetectionProcessing> dp;

    NextOpening(const QString& programFolder, const QString& eventPath, bool startStation = false)
    {
        t.prompter.setResponder([](const test::ScriptedPrompter::Prompt& p) { return p.safe; });
        t.state().ProgrammPfad = programFolder;
        QStringList lines;
        EXPECT_TRUE(textfile::readLines(eventPath, lines).ok());
        t.document().adopt(eventPath, lines, {});
        EXPECT_TRUE(t.session.settings().set(keys::Zordex::Sperrintervall, 0));
        ServerSockets& sockets = t.session.serverSockets();
        EXPECT_TRUE(sockets.listen(ServerPort::Requests));
        t.session.client().connectToServer("localhost", sockets.serverPort(ServerPort::Requests));
        EXPECT_TRUE(waitUntil([&] { return t.session.client().ClientID() == 0; }));
        t.state().ZeitmessStrecken = DisziplinlisteErstellen(lines);
        t.state().ZeitmessPunkte = startStation ? QStringList { "-1" } : QStringList { "1" };
        zeiten.setPath(Zeitdateiname(eventPath));
        fehler.setPath(Fehlerdateiname(eventPath));
        log.setPath(Logdateiname(eventPath));
        EXPECT_TRUE(zeiten.load().ok());
        if (!fehler.load().ok()) {
            EXPECT_TRUE(fehler.clear().ok());
        }
        log.setRecoveryFile(capturerecovery::path(programFolder, eventPath, capturerecovery::kTimingLog),
            capturerecovery::Veranstaltung::aus(t.document()));
        EXPECT_TRUE(log.load().ok());
        link = std::make_unique<SessionResultLink>(t.session);
        dp = std::make_unique<DetectionProcessing>(t.session, zeiten, fehler, log, *link, view);
        dp->setStartzeitNettozeitnahme(startStation);
    }
    // What the timing window does when it opens and reading starts.
    DetectionProcessing::Wiederaufnahme openAndRead()
    {
        const DetectionProcessing::Wiederaufnahme w = dp->wiederaufnehmen();
        EXPECT_TRUE(dp->startReading());
        dp->setTimerInterval(5);
        EXPECT_TRUE(waitUntil([&] { return dp->Empfangsliste().isEmpty(); }));
        return w;
    }
    QString leistung(int nr)
    {
        const int i = t.document().participantIndex(nr);
        return i < 0 ? QString() : Teilnehmerzeile::parse(t.document().Wettkampfdatei().at(i)).Leistung;
    }
};

// A kill right after a finish reached the results file: the finish was in the station's list of
// results before, so the next opening sends it, and every runner whose record holds a finish has
// it in the event. Kills after the first, a middle and a late record.
TEST_F(CaptureKills, AFinishInTheResultsFileAlwaysReachesTheServerAfterAKill)
{
    QStringList teilnehmer;
    QStringList detections;
    for (int nr = 1; nr <= 24; ++nr) {
        teilnehmer << participant(nr, "10 km");
        detections << detection(nr, 40 * 60'000 + nr * 1'000);
    }
    for (int kill : { 1, 7, 18 }) {
        SCOPED_TRACE(kill);
        for (const QString& f : QDir(programFolder).entryList({ "~*" }, QDir::Files | QDir::Hidden))
            QFile::remove(programFolder + f);
        QFile::remove(Logdateiname(eventPath));
        QFile::remove(TimingLog::standPfad(Logdateiname(eventPath)));
        writeEvent(teilnehmer);
        ASSERT_TRUE(runStationUntilKilled(detections, QStringLiteral("Lauf.vrz"), kill));
        ResultsFile nachDemKill(Zeitdateiname(eventPath));
        ASSERT_TRUE(nachDemKill.load().ok());
        ASSERT_EQ(nachDemKill.count(), kill) << "killed right after that record";

        NextOpening next(programFolder, eventPath);
        next.openAndRead();
        for (const TZwischenZeiten& r : nachDemKill.records()) {
            SCOPED_TRACE(r.Startnr);
            ASSERT_EQ(r.Status, "OK");
            const QString zeit = LaufzeitFormatieren(timingrecords::daysToMilliseconds(r.LaufZeit[0]).value_or(0));
            EXPECT_TRUE(waitUntil([&] { return next.leistung(r.Startnr) == zeit; }, 15000))
                << next.leistung(r.Startnr).toStdString();
        }
        // And the detections after the kill are stored once each.
        ASSERT_TRUE(waitUntil([&] { return next.leistung(24) != "99:99:99,99"; }, 15000));
        EXPECT_EQ(next.zeiten.count(), 24);
        for (const TZwischenZeiten& r : next.zeiten.records())
            EXPECT_EQ(r.ZwischenZeiten, 1) << r.Startnr;
        EXPECT_TRUE(waitUntil([&] { return next.dp->offeneErgebnisse().isEmpty(); }, 15000));
    }
}

// A start station of net timing is killed after 200's start was stored, with 201's start only in
// the log: the next opening measures 201, and every later starter, from 200's reference, which the
// log kept; not from a new one.
TEST_F(CaptureKills, ANetTimingStartReplayedAfterAKillKeepsItsReference)
{
    writeEvent({ participant(200, "HM"), participant(201, "HM"), participant(202, "HM") });
    constexpr qint64 kNeun = 9LL * 3'600'000;
    ASSERT_TRUE(runStationUntilKilled({ detection(200, kNeun), detection(201, kNeun + 12'300) }, {}, 0,
        { QStringLiteral("--start"), QStringLiteral("--letzte-nur-ins-protokoll") }));
    ASSERT_TRUE(stored(200).has_value());
    ASSERT_FALSE(stored(201).has_value()) << "only in the log";

    NextOpening next(programFolder, eventPath, true);
    const DetectionProcessing::Wiederaufnahme w = next.openAndRead();
    EXPECT_EQ(w.zeilen, QStringList { detection(201, kNeun + 12'300) });
    ASSERT_TRUE(waitUntil([&] { return next.zeiten.contains(201); }));
    EXPECT_EQ(next.zeiten.count(), 2);
    const auto start = [&](int nr) {
        const TZwischenZeiten* r = next.zeiten.find(nr);
        return r ? LaufzeitFormatieren(timingrecords::daysToMilliseconds(r->LaufZeit[0]).value_or(-1)) : QString();
    };
    EXPECT_EQ(start(200), "00:00:00,0");
    EXPECT_EQ(start(201), "00:00:12,3");
    next.dp->appendLine(detection(202, kNeun + 20'000));
    ASSERT_TRUE(waitUntil([&] { return next.zeiten.contains(202); }));
    EXPECT_EQ(start(202), "00:00:20,0");
}

// A new event's first detection: the kill falls right after its line reached the log, before any
// line was marked done. The next opening processes it.
TEST_F(CaptureKills, TheFirstDetectionOfANewEventSurvivesAKillRightAfterItsLogLine)
{
    writeEvent({ participant(3, "10 km"), participant(4, "10 km") });
    ASSERT_TRUE(runStationUntilKilled({ detection(3, 45 * 60'000) }, QStringLiteral("Lauf.log"), 1));
    ASSERT_FALSE(stored(3).has_value());

    NextOpening next(programFolder, eventPath);
    const DetectionProcessing::Wiederaufnahme w = next.openAndRead();
    EXPECT_EQ(w.zeilen, QStringList { detection(3, 45 * 60'000) });
    ASSERT_TRUE(waitUntil([&] { return next.leistung(3) == "00:45:00,0"; }));
}

// Marks that cannot be read count as nothing done: a garbled marks file, one of another log, one
// that cannot be read. Detections 3 and 4, never processed, are stored at the next opening, and
// 1 and 2, stored already, are not stored twice.
TEST_F(CaptureKills, MarksThatCannotBeReadLeaveEveryLineOpen)
{
    writeEvent({ participant(1, "10 km"), participant(2, "10 km"), participant(3, "10 km"), participant(4, "10 km") });
    const QStringList detections { detection(1, 40 * 60'000), detection(2, 41 * 60'000), detection(3, 42 * 60'000),
        detection(4, 43 * 60'000) };
    struct Case {
        const char* name;
        QByteArray marks;
    };
    const QList<Case> cases = {
        { "garbled", "\x01\x02;;zz\xff\r\n" },
        { "of another log", "2;000077 10:00:00.0 S0000077L0000000\r\n" },
        { "cut short before its first line", "2;0000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : QDir(programFolder).entryList({ "~*" }, QDir::Files | QDir::Hidden))
            QFile::remove(programFolder + f);
        writeEvent(
            { participant(1, "10 km"), participant(2, "10 km"), participant(3, "10 km"), participant(4, "10 km") });
        // The station stored 1 and 2 and was killed once 3 and 4 were in the log.
        QFile::remove(Logdateiname(eventPath));
        QFile::remove(TimingLog::standPfad(Logdateiname(eventPath)));
        ASSERT_TRUE(runStationUntilKilled(detections, QStringLiteral("Lauf.vrz"), 2));
        ASSERT_TRUE(stored(2).has_value());
        ASSERT_FALSE(stored(3).has_value());
        ASSERT_TRUE(textfile::writeBytes(TimingLog::standPfad(Logdateiname(eventPath)), c.marks).ok());

        NextOpening next(programFolder, eventPath);
        const DetectionProcessing::Wiederaufnahme w = next.openAndRead();
        EXPECT_EQ(w.zeilen, detections);
        ASSERT_TRUE(waitUntil([&] { return next.zeiten.contains(4); }));
        EXPECT_EQ(next.zeiten.count(), 4);
        for (const TZwischenZeiten& r : next.zeiten.records())
            EXPECT_EQ(r.ZwischenZeiten, 1) << r.Startnr << " stored once";
        EXPECT_TRUE(waitUntil([&] { return next.leistung(4) == "00:43:00,0"; }));
    }
}

} // namespace
