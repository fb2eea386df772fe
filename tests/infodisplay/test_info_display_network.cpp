// The display station on a real server part on loopback: it registers, the timing of the server
// sends its finish messages, the client part queues them and the display shows them as they come;
// lap runs, the jubilee display and the rotating result pages on events written to disk.

#include "capture/detection_processing.h"
#include "capture/results_file.h"
#include "core/event_document.h"
#include "core/network/client_part.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "output/infodisplay/info_display.h"
#include "tests/network/socket_station.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_session.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace velocan::infodisplay {
namespace {

    using sockettest::waitUntil;

    QString participant(int nr, const QString& wettbewerb, const QString& klasse, const QString& leistung = {})
    {
        Teilnehmerzeile z;
        z.Startnummer = QString::number(nr);
        z.Vorname = QStringLiteral("Vorname%1").arg(nr);
        z.Name = QStringLiteral("Name%1").arg(nr);
        z.Verein = QStringLiteral("Verein%1").arg(nr);
        z.Wettbewerb = wettbewerb;
        z.Altersklasse = klasse;
        if (!leistung.isEmpty())
            z.Leistung = leistung;
        return z.toLine();
    }

    // 10K (one split point), 5K and HM are time runs, Stunde a lap run (capture mask 3). M30 is male.
    QStringList eventLines(const QStringList& teilnehmer)
    {
        QStringList lines { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt",
            "01.05.2024", "0", "0", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]",
            "[Startgeldkorrektur]", "[Nummernkreise]", "False", "[Klassen]", "M30", "30", "34", "1", "W30", "30", "34",
            "0", "[Wettbewerbe]", "10K", "1;0;0;10:00;0;", "10:00:00,0;1;0;", "M30", "W30", "[----------]", "5K",
            "1;0;0;11:00;0;", "11:00:00,0;0;0;", "M30", "W30", "[----------]", "HM", "1;0;0;09:00;0;",
            "09:00:00,0;0;0;", "M30", "W30", "[----------]", "Stunde", "3;0;0;12:00;0;", "12:00:00,0;0;0;", "M30",
            "W30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]", "[Teilnehmer]" };
        lines += teilnehmer;
        lines << "[Ende]";
        return lines;
    }

    // A detection line as the timing devices deliver it.
    QString detektion(const QString& zeit, int nr, int lfd)
    {
        return QStringLiteral("%1 %2 S%3L0011010")
            .arg(lfd, 6, 10, QLatin1Char('0'))
            .arg(zeit)
            .arg(nr, 7, 10, QLatin1Char('0'));
    }

    // A lap message as the client part queues it from the lap-counting program's reply.
    NetzAntwort runde(int nr, int rundenVorher, const QString& wettbewerb, const QString& uhrzeit)
    {
        NetzAntwort a;
        a.Antwort = QStringLiteral("Zieleinlauf;%1;0:10:00,0;%2;%3;").arg(rundenVorher).arg(wettbewerb, uhrzeit);
        a.Startnummer = nr;
        return a;
    }

    class Station : public ::testing::Test {
    protected:
        test::TestSession t;
        QTemporaryDir dir;
        QString path;

        void event(const QStringList& teilnehmer)
        {
            path = dir.filePath("Lauf.vca");
            ASSERT_TRUE(textfile::writeLines(path, eventLines(teilnehmer)));
            t.document().adopt(path, eventLines(teilnehmer), {});
            t.session.settings().setFile(dir.filePath("Velocan.Ini"));
        }
        void connect()
        {
            ServerSockets& sockets = t.session.serverSockets();
            ASSERT_TRUE(sockets.listen(ServerPort::Requests));
            t.session.client().connectToServer("localhost", sockets.serverPort(ServerPort::Requests));
            ASSERT_TRUE(waitUntil([&] { return t.session.client().ClientID() == 0; }));
        }
        QStringList spalte(const InfoDisplay& d, int c) const
        {
            QStringList s;
            for (const Zeile& z : d.zeilen())
                s.append(z.at(c));
            return s;
        }
    };

    // Choosing a competition registers the display with the server; the wait at the next line
    // passes once the server's judge list holds this one station.
    TEST_F(Station, RegistersAndShowsArrivalsAsResultsArrive)
    {
        event({ participant(123, "10K", "M30"), participant(124, "10K", "M30"), participant(125, "10K", "M30"),
            participant(7, "5K", "M30") });
        connect();
        InfoDisplay d(t.session);
        d.streckenWaehlen({ "10K" });
        ASSERT_TRUE(waitUntil([&] { return t.session.requestServer().KampfrichterListe().size() == 1; }));
        EXPECT_TRUE(d.timerAktiv());
        EXPECT_EQ(d.courseKind(), infodisplay::CourseKind::FinishTimes);
        EXPECT_EQ(d.titel(), "Einlaufliste");

        // The timing strecken and points are set before DetectionProcessing is built, so the
        // reader knows 10K and 5K when the first line arrives.
        t.state().ZeitmessStrecken = QStringList { "10K", "5K" };
        t.state().ZeitmessPunkte = QStringList { "1", "2" };
        ResultsFile zeiten(Zeitdateiname(path));
        ResultsFile fehler(Fehlerdateiname(path));
        // Both results files are emptied so the finish list is built only from the detections
        // appended below.
        ASSERT_TRUE(zeiten.clear().ok());
        ASSERT_TRUE(fehler.clear().ok());
        TimingLog log(Logdateiname(path));
        SessionResultLink link(t.session);
        // An empty DetectionView is enough, since this test checks only what the info display
        // receives.
        struct : DetectionView {
        } view;
        // The clock lambda captures now by reference, so moving now ahead later changes the time
        // each further batch is processed at.
        QDateTime now(QDate(2024, 5, 1), QTime(10, 0));
        // Processing writes to the results files on disk and reports through the session; the
        // display gets the finish messages only over the loopback client, never from dp directly.
        DetectionProcessing dp(t.session, zeiten, fehler, log, link, view, [&now] { return now; });
        dp.setTimerInterval(5);
        ASSERT_TRUE(dp.startReading());

        // The first line for 123 is its split passage, because 10K has one split point; it shows
        // without a place.
        dp.appendLine(detektion("10:15:30.4", 123, 1));
        ASSERT_TRUE(waitUntil([&] { return d.zeilen().size() == 1; }));
        // The time is taken from the 10K start at 10:00, so 10:15:30.4 becomes 00:15:30,4; column
        // 6 holds the point, here 1.
        EXPECT_EQ(d.zeilen().at(0),
            Zeile(
                { "", "  123  ", "  Name123, Vorname123", " M30 ", "  Verein123", " 10K ", "1  ", " 00:15:30,4   " }));
        now = now.addSecs(3600);
        // Here 123 finishes at 10:41:00, 124 and 125 pass the split, and bib 7 runs the 5K, which
        // was not chosen; that gives four rows in all.
        dp.appendLines({ detektion("10:41:00.0", 123, 2), detektion("10:16:00.0", 124, 3),
            detektion("10:16:00.0", 125, 4), detektion("11:10:00.0", 7, 5) });
        ASSERT_TRUE(waitUntil([&] { return d.zeilen().size() == 4; }));
        now = now.addSecs(3600);
        // 124 finishes at 10:41:00, the same time as 123, so both get class place 1; 125 comes
        // later and takes 3.
        dp.appendLines({ detektion("10:41:00.0", 124, 6), detektion("10:45:00.0", 125, 7) });
        ASSERT_TRUE(waitUntil([&] { return d.zeilen().size() == 6; }));

        // The 5K runner is not shown; 123 and 124 share the class place, 125 is third.
        EXPECT_EQ(spalte(d, 1), QStringList({ "  123  ", "  123  ", "  124  ", "  125  ", "  124  ", "  125  " }));
        // The overall place is filled only on finish rows; split rows keep it empty.
        EXPECT_EQ(spalte(d, 0), QStringList({ "", "  1  ", "", "", "  2  ", "  3  " }));
        EXPECT_EQ(
            spalte(d, 3), QStringList({ " M30 ", " M30  (1.) ", " M30 ", " M30 ", " M30  (1.) ", " M30  (3.) " }));
        EXPECT_EQ(d.angezeigteNummern(), QStringList({ "123", "124", "125" }));
        EXPECT_EQ(d.statusText(), "  3 Teilnehmer");
        // Every queued finish message has been taken by the display, so the client's queue is
        // empty again.
        EXPECT_TRUE(t.session.client().Einlaufmeldungen().isEmpty());

        // Back from the rotating display the finish list is rebuilt from the results file with the
        // same places.
        d.setModus(Anzeigemodus::Rotation);
        EXPECT_FALSE(d.timerAktiv());
        d.setModus(Anzeigemodus::Einlaufliste);
        QStringList ziele;
        for (const Zeile& z : d.zeilen())
            if (z.at(6) == u"E  ")
                ziele.append(z.at(0) + z.at(1) + z.at(3));
        EXPECT_EQ(
            ziele, QStringList({ "  1    123   M30  (1.) ", "  2    124   M30  (1.) ", "  3    125   M30  (3.) " }));

        // Signing off removes the station from the server's judge list and resets the client's
        // last finish number to -1.
        d.abmelden();
        ASSERT_TRUE(waitUntil([&] { return t.session.requestServer().KampfrichterListe().isEmpty(); }));
        EXPECT_EQ(t.session.client().LetzteEinlaufNr(), -1);
    }

    // A burst is applied in batches per tick, and lines the display cannot read do not stop it.
    TEST_F(Station, QueueIsTakenInBatchesAndBadLinesAreSkipped)
    {
        QStringList teilnehmer;
        // Odd bibs are M30 and even bibs W30, so each class has sixty runners.
        for (int nr = 1; nr <= 120; ++nr)
            teilnehmer.append(participant(nr, "Stunde", nr % 2 ? "M30" : "W30"));
        event(teilnehmer);
        InfoDisplay d(t.session);
        d.streckenWaehlen({ "Stunde" });
        EXPECT_EQ(d.courseKind(), infodisplay::CourseKind::LapCounting);
        ClientPart& client = t.session.client();
        NetzAntwort zeit;
        zeit.Antwort = "Zieleinlauf;00:41:00,0"; // a time message: too few fields for a lap run
        zeit.Startnummer = 1;
        zeit.Anzahl = 1;
        // The one time message plus 119 lap messages make 120 queued entries before the first
        // tick.
        client.handle(zeit);
        for (int nr = 1; nr <= 119; ++nr)
            client.handle(runde(nr, nr % 10, "Stunde", "10:15:00"));
        ASSERT_EQ(client.Einlaufmeldungen().size(), 120);
        // tick returns how many entries it took from the queue, the unreadable one included: 120 =
        // BatchSize + BatchSize + 20, so BatchSize is 50 and a fourth tick finds nothing.
        EXPECT_EQ(d.tick(), InfoDisplay::BatchSize);
        EXPECT_EQ(d.tick(), InfoDisplay::BatchSize);
        EXPECT_EQ(d.tick(), 20);
        EXPECT_EQ(d.tick(), 0);
        // Only 119 rows appear, because the time message is skipped without stopping the batch.
        EXPECT_EQ(d.zeilen().size(), 119);
        EXPECT_EQ(d.statusText(), "  119 Teilnehmer");
        // Newest on top; the lap length is unknown without a results file.
        EXPECT_EQ(d.zeilen().first().at(1), "119   ");
        // Runner 119 had 119 % 10 = 9 laps before, so the row shows 10.
        EXPECT_EQ(d.zeilen().first().at(4), "10   ");
        // Both leaderboards stop at six entries, even though about sixty runners of each class
        // reported.
        EXPECT_EQ(d.leaderboardMaennlich().size(), 6);
        EXPECT_EQ(d.leaderboardWeiblich().size(), 6);
    }

    TEST_F(Station, LapRunsShowLeaderboardsTotalsAndJubilees)
    {
        event({ participant(1, "Stunde", "M30"), participant(2, "Stunde", "W30"), participant(3, "Stunde", "M30") });
        // The five records go to bibs 1, 2, 3, 1, 2 with 1, 1, 1, 2, 2 laps, so runners 1 and 2
        // stand at 800 m and runner 3 at 400 m.
        QList<TRundenSatz> saetze;
        for (int i = 0; i < 5; ++i) {
            TRundenSatz s;
            s.Startnr = 1 + i % 3;
            s.Disziplin = "Stunde";
            s.Charakter = 3;
            s.Rundenlaenge = 400.0F;
            s.Runden = 1 + i / 3;
            s.Gesamtstrecke = 400.0F * float(s.Runden);
            saetze.append(s);
        }
        ASSERT_TRUE(timingrecords::writeFile(Zeitdateiname(path), saetze).ok());
        // A jubilee comes every second lap, and the top list holds two, which also gives the title
        // Top 2.
        ASSERT_TRUE(t.session.settings().set(keys::Infosystem::AnzJubiRunden, 2));
        ASSERT_TRUE(t.session.settings().set(keys::Infosystem::AnzTopResult, 2));
        InfoDisplay d(t.session);
        d.streckenWaehlen({ "Stunde" });
        EXPECT_EQ(d.titel(), "Top 2");
        // Each runner once, newest record first.
        EXPECT_EQ(spalte(d, 1), QStringList({ "2   ", "1   ", "3   " }));
        EXPECT_EQ(spalte(d, 5), QStringList({ "800 m ", "800 m ", "400 m " }));
        // The men are runners 1 and 3, and 1 leads with 800 m against 400 m; runner 2 is the only
        // woman.
        ASSERT_EQ(d.leaderboardMaennlich().size(), 2);
        EXPECT_EQ(d.leaderboardMaennlich().first().startnummer, 1);
        ASSERT_EQ(d.leaderboardWeiblich().size(), 1);

        // Runner 3 laps past everyone: on top of the list and of the men's leaderboard.
        t.session.client().handle(runde(3, 24, "Stunde", "10:20:00"));
        d.tick();
        EXPECT_EQ(d.zeilen().first(),
            Zeile({ "M30", "3   ", "Name3, Vorname3", "Verein3", "25   ", "10.000 m ", "10:20:00   " }));
        // The new message replaces runner 3's row instead of adding a row, so there are still
        // three.
        EXPECT_EQ(d.zeilen().size(), 3);
        EXPECT_EQ(d.leaderboardMaennlich().first().startnummer, 3);
        EXPECT_EQ(leaderboardZeile(d.leaderboardMaennlich().first(), 1).at(3), " 10.000 m");

        d.setModus(Anzeigemodus::Gesamtrunden);
        // The total counts the five records on file; the latest multiple of two is lap 4, which is
        // record i = 3, runner 1's.
        EXPECT_EQ(d.rundenGesamt(), 5);
        EXPECT_EQ(d.jubilaeumText(), "4. Runde   Name1, Vorname1");
        t.session.client().handle(runde(1, 2, "Stunde", "10:21:00"));
        t.session.client().handle(runde(2, 2, "Andere", "10:21:10")); // not chosen
        d.tick();
        // Only the Stunde message counts, so the total becomes 6, and runner 1 completes that
        // jubilee lap.
        EXPECT_EQ(d.rundenGesamt(), 6);
        EXPECT_EQ(d.jubilaeumText(), "6. Runde   Name1, Vorname1");

        d.setModus(Anzeigemodus::Jubilaeumsrunden);
        EXPECT_EQ(d.titel(), "Anzeige jeder 2. Runde");
        // Rebuilt from the five records on file, the jubilee list holds laps 2 and 4.
        EXPECT_EQ(spalte(d, 1), QStringList({ "2   ", "4   " }));
        // This message is lap 6 in total, a multiple of two, so runner 3 gets a jubilee row; the
        // next message is lap 7 and adds none.
        t.session.client().handle(runde(3, 1, "Stunde", "10:22:00"));
        t.session.client().handle(runde(2, 3, "Stunde", "10:23:00"));
        d.tick();
        EXPECT_EQ(spalte(d, 1), QStringList({ "2   ", "4   ", "6   " }));
        EXPECT_EQ(d.zeilen().last().at(2), "Name3, Vorname3");
    }

    TEST_F(Station, RotatingPagesTurnThroughTheChosenCompetitions)
    {
        QStringList teilnehmer;
        // 10K has 25 results, 00:31:00 to 00:55:00, so bib 1 is first; 5K gets no result and HM
        // one.
        for (int nr = 1; nr <= 25; ++nr)
            teilnehmer.append(participant(nr, "10K", "M30", QStringLiteral("00:%1:00,0").arg(30 + nr)));
        teilnehmer.append(participant(40, "5K", "W30"));
        teilnehmer.append(participant(50, "HM", "W30", "01:40:00,0"));
        event(teilnehmer);
        InfoDisplay d(t.session);
        // At ten rows a page, the 25 10K results fill pages of 10, 10 and 5, which makes three
        // pages.
        d.setZeilenProSeite(10);
        d.setModus(Anzeigemodus::Rotation);
        d.streckenWaehlen({ "10K", "5K", "HM" });
        EXPECT_EQ(d.seitenText(), "Seite 1/3");
        EXPECT_EQ(d.titel(), "Ergebnisliste 10K");
        ASSERT_EQ(d.zeilen().size(), 10);
        EXPECT_EQ(d.zeilen().first().at(0), "1    ");
        EXPECT_EQ(d.zeilen().first().at(2), "Name1, Vorname1");
        // The interval comes from the default rotation setting of 2000.
        EXPECT_EQ(d.rotationIntervall(), 2000);
        d.rotationTick();
        EXPECT_EQ(d.seitenText(), "Seite 2/3");
        d.rotationTick();
        EXPECT_EQ(d.seitenText(), "Seite 3/3");
        EXPECT_EQ(d.zeilen().size(), 5);
        d.rotationTick(); // 5K has no results: passed over at once
        // A competition with nothing to show is held for only 100 before the next tick turns the
        // page.
        EXPECT_EQ(d.rotationIntervall(), 100);
        d.rotationTick();
        EXPECT_EQ(d.titel(), "Ergebnisliste HM");
        EXPECT_EQ(d.seitenText(), "Seite 1/1");
        EXPECT_EQ(d.rotationIntervall(), 2000);
        // After the last chosen competition the rotation wraps back to the first.
        d.rotationTick();
        EXPECT_EQ(d.titel(), "Ergebnisliste 10K");

        // With nothing shown before, a competition without results is announced for ten seconds.
        InfoDisplay leer(t.session);
        leer.setModus(Anzeigemodus::Rotation);
        leer.streckenWaehlen({ "5K" });
        EXPECT_EQ(leer.titel(), "keine Ergebnisdaten vorhanden");
        leer.rotationTick();
        EXPECT_EQ(leer.rotationIntervall(), 10000);
        EXPECT_EQ(leer.titel(), "keine Ergebnisdaten vorhanden");
    }

} // namespace
} // namespace velocan::infodisplay
