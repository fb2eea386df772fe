// Who owns a result at the station, with real stations: a finish station that was offline while
// the server stored another time asks before it sends its own; a new lap length leaves each
// runner's newest distance in the list while the server is silent; and what the opening of the
// event took over is said there, never in a box while the lap entry takes numbers.
#include "capture/corrections/lap_capture.h"
#include "capture/detection_processing.h"
#include "capture/manual/manual_entry.h"
#include "capture/result_outbox.h"
#include "capture/result_sending.h"
#include "capture/ui/corrections/correction_entries.h"
#include "capture/ui/corrections/lap_windows.h"
#include "tests/capture_corrections/server_process_event.h"

using namespace velocan;
using namespace velocan::correctiontest;

namespace {

// The finish station (this one, a workstation) holds 123's finish 0:45:00,0 unsent: its
// connection is gone. Meanwhile another workstation stores 0:44:00,0 for him. When the finish
// station is back, its value does not go unasked: the timing window asks in its notices, naming
// both, and "Nein" keeps what the server holds.
TEST_F(ServerProcessEvent, AnOfflineFinishStationAsksBeforeItOverwritesAValueStoredMeanwhile)
{
    serveByProcess(eventLines(kZeitWettbewerbe, { participant(123, "10K"), participant(124, "10K") }));
    t.state().Netzmodus = NetworkRole::Client;
    TimeReaderWindow timing(t.session, [](Session&, DeviceClock&) { return std::unique_ptr<TimingLink>(); });
    timing.show();

    t.session.client().disconnectFromServer();
    ResultOutbox::of(t.session).senden(DetectionProcessing::chipErgebnis(123, "00:45:00,0"), 300, nullptr, {});
    ASSERT_EQ(ResultOutbox::of(t.session).anzahl(), 1);

    // The other station.
    test::TestSession andere;
    andere.state().Netzmodus = NetworkRole::Client;
    andere.session.client().connectToServer(QStringLiteral("127.0.0.1"), server->port());
    ASSERT_TRUE(sockettest::waitUntil([&] { return andere.session.client().ClientID() >= 0; }));
    std::optional<ReplyOutcome> gespeichert;
    andere.session.client().sendAndAwait(SentRequest(manualentry::ergebnisAnfrage(
                                             andere.session.client().ClientID(), 123, QStringLiteral("00:44:00,0;"))),
        5000, nullptr, [&](const ReplyOutcome& o) { gespeichert = o; });
    ASSERT_TRUE(sockettest::waitUntil([&] { return gespeichert.has_value(); }));
    ASSERT_TRUE(gespeichert->isStored()) << gespeichert->reason.toStdString();
    ASSERT_EQ(leistungAufPlatte(123), "00:44:00,0");

    // Back on the network.
    t.session.client().resetClientID();
    t.session.client().connectToServer(QStringLiteral("127.0.0.1"), server->port());
    ASSERT_TRUE(sockettest::waitUntil([&] { return !timing.m_notices->questions().isEmpty(); }, 10000))
        << allTold().toStdString();
    const QString frage = timing.m_notices->questions().first();
    EXPECT_TRUE(frage.contains("Startnummer 123") && frage.contains("00:45:00,0") && frage.contains("00:44:00,0"))
        << frage.toStdString();
    EXPECT_TRUE(t.prompter.prompts().isEmpty()) << "no box takes the timekeeper's keys";
    sockettest::waitUntil([] { return false; }, 2 * ResultOutbox::kWiederholungMs);
    EXPECT_EQ(leistungAufPlatte(123), "00:44:00,0") << "nothing sent before the answer";

    QTest::mouseClick(timing.m_notices->answerButton(0, false), Qt::LeftButton);
    EXPECT_EQ(ResultOutbox::of(t.session).anzahl(), 0);
    sockettest::waitUntil([] { return false; }, 2 * ResultOutbox::kWiederholungMs);
    EXPECT_EQ(leistungAufPlatte(123), "00:44:00,0");
}

// Three runners of an hour run with 31, 28 and 12 lap records at 400 m, the records as the laps
// came; the server does not reply. "Rundenlänge ändern" to 500 m: from its first request on, the
// list holds each runner's newest distance, the one the lap file says, and sends it once; a kill
// now leaves those in the list's file for the next start.
TEST_F(ServerProcessEvent, ANewLapLengthLeavesEachRunnersNewestDistanceInTheList)
{
    serveByProcess(eventLines(
        kStundenlauf, { participant(1, "Stundenlauf"), participant(2, "Stundenlauf"), participant(3, "Stundenlauf") }));
    QList<TRundenSatz> runden;
    const QList<std::pair<qint32, int>> laeufer { { 1, 31 }, { 2, 28 }, { 3, 12 } };
    for (int runde = 1; runde <= 31; ++runde)
        for (const auto& [nr, anzahl] : laeufer)
            if (runde <= anzahl)
                runden << lapRecord(nr, runde, 0.0F);
    ASSERT_TRUE(timingrecords::writeFile(Zeitdateiname(path), runden));
    RundenDatei datei(Zeitdateiname(path));
    ASSERT_EQ(datei.laden(), "");

    server->stop();
    ResultOutbox& liste = ResultOutbox::of(t.session);
    const RundenlaengeAenderung a = rundenlaengeAendern(t.session.client().ClientID(), datei, 500.0F, &liste);
    ASSERT_TRUE(a.datei.ok());
    QObject fenster;
    nacheinanderSenden(liste, &fenster, a.anfragen, 300, {});
    const QStringList neueste { "15.500", "14.000", "6.000" };
    const auto haelt = [&](const ResultOutbox& o) {
        QStringList werte;
        for (const auto& [nr, anzahl] : laeufer)
            werte << (o.eintrag(nr) ? o.eintrag(nr)->wert() : QString());
        return werte;
    };
    EXPECT_EQ(haelt(liste), neueste);
    EXPECT_EQ(a.anfragen.size(), 4) << "each runner once, and the end of the list";
    sockettest::waitUntil([] { return false; }, 2 * ResultOutbox::kWiederholungMs);
    EXPECT_EQ(haelt(liste), neueste) << "the sends leave the newest values";

    // The program is killed; the next start takes the newest distances over.
    test::TestSession naechste;
    naechste.state().ProgrammPfad = t.state().ProgrammPfad;
    ResultOutbox::einrichten(naechste.session);
    QStringList lines;
    ASSERT_TRUE(textfile::readLines(path, lines).ok());
    naechste.document().adopt(path, lines, {});
    EXPECT_EQ(haelt(ResultOutbox::of(naechste.session)), neueste);
    server->resume();
}

// The program was killed with runner 2's distance unconfirmed. The opening of the event says that
// it is sent again; the lap entry opened then takes numbers and saves laps without a box.
TEST_F(ServedEvent, TheLapEntryTakesNumbersWithoutABoxAfterATakeover)
{
    const QStringList lines = eventLines(kStundenlauf, { participant(1, "Stundenlauf"), participant(2, "Stundenlauf") },
        { "Stundenlauf", "0", "0", "1", "3;3;3;0;", "[-----]" });
    path = dir.filePath("Lauf.vca");
    {
        test::TestSession frueher;
        frueher.state().ProgrammPfad = t.state().ProgrammPfad;
        ResultOutbox::einrichten(frueher.session);
        frueher.document().adopt(path, lines, {});
        ResultOutbox::of(frueher.session)
            .senden(restmeterAnfrage(0, 2, QStringLiteral("4.000")), 300, nullptr, {}); // no connection
        ASSERT_EQ(ResultOutbox::of(frueher.session).anzahl(), 1);
    }
    // The next start: the session's lists follow the event, which opens as the main window opens it.
    ResultOutbox::einrichten(t.session);
    serve(lines);
    ResultOutbox::of(t.session).uebernahmeMelden();
    EXPECT_TRUE(t.prompter.texts().join(u'|').contains("Startnummern 2 (4.000)")) << "said at the opening";
    ASSERT_TRUE(waitForLeistung(2, "4.000"));

    LapEntryDialog w(t.session, RundenModus::Stundenlauf, LapEntryOpener::CaptureCommand, 0, nullptr,
        []() -> std::optional<QString> { return QStringLiteral("400"); });
    ASSERT_TRUE(w.isOpen());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    t.prompter.clear(); // what opening the window asked (the lap length) is the user's own command
    QTest::mouseClick(w.m_startNumberEdit, Qt::LeftButton);
    QTest::keyClicks(w.m_startNumberEdit, "1");
    QTest::keyClick(w.m_startNumberEdit, Qt::Key_Tab);
    QTest::mouseClick(w.m_lapsEdit, Qt::LeftButton);
    QTest::keyClicks(w.m_lapsEdit, "25");
    QTest::keyClick(w.m_lapsEdit, Qt::Key_Tab);
    ASSERT_TRUE(w.m_saveButton->isEnabled());
    QTest::mouseClick(w.m_saveButton, Qt::LeftButton);
    ASSERT_TRUE(waitForLeistung(1, "10.000"));
    sockettest::waitUntil([] { return false; }, 500);
    EXPECT_TRUE(t.prompter.prompts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace

namespace {

// The timing window of "Stadtlauf" still reads when another event, at another path, is opened and
// served (123 and 124 run there too). A finish corrected in that timing window is written to
// "Stadtlauf"'s results file and kept in "Stadtlauf"'s list: it never reaches the event open now.
TEST_F(ServerProcessEvent, ACorrectionInTheTimingWindowOfAnEventClosedMeanwhileStaysWithThatEvent)
{
    serve(eventLines(kZeitWettbewerbe, { participant(123, "10K"), participant(124, "10K") }));
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "3" };
    TimeReaderWindow timing(t.session, [](Session&, DeviceClock&) { return std::unique_ptr<TimingLink>(); });
    TimingWindowHooks hooks;
    setCorrectionHooks(hooks, t.session, timing);
    timing.setHooks(hooks);
    timing.show();
    ResultOutbox& stadtlauf = timing.processing().ausgang();

    const QString andere = dir.filePath("Herbst.vca");
    QStringList herbst = eventLines(kZeitWettbewerbe, { participant(123, "10K"), participant(124, "10K") });
    herbst[2] = QStringLiteral("Herbstlauf");
    ASSERT_TRUE(textfile::writeLines(andere, herbst));
    t.document().adopt(andere, herbst, {});
    ASSERT_NE(&ResultOutbox::of(t.session), &stadtlauf);

    correctFinish(timing, "124", "044000");
    ASSERT_TRUE(timing.resultsFile().contains(124)) << "written to the timing window's own results file";
    sockettest::waitUntil([] { return false; }, 2 * ResultOutbox::kWiederholungMs);
    EXPECT_EQ(leistung(124), "99:99:99,99") << "the event open now got nothing";
    EXPECT_EQ(ResultOutbox::of(t.session).anzahl(), 0);
    ASSERT_TRUE(stadtlauf.eintrag(124).has_value());
    EXPECT_EQ(stadtlauf.eintrag(124)->wert(), "00:44:00,0");
    EXPECT_TRUE(allTold().contains("nicht mehr geöffnet")) << allTold().toStdString();
}

} // namespace
