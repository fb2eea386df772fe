// What the built main program took in survives its end: a detection logged and never processed
// (SIGKILL), detections waiting for a full data folder (SIGTERM), a finish its server never
// confirmed (SIGKILL), a time the manual capture could not send (SIGKILL); and closing the event asks the
// open capture windows first, once, and "Nein" keeps everything. The program runs on an X server
// of the test's own and is driven with xdotool; the outside timing program is a simulator in the
// test process, reached through the program messages in a folder of the test's own.
#include "capture/capture_recovery.h"
#include "capture/manual/manual_entry.h"
#include "capture/results_file.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "core/time_text.h"
#include "tests/apps/virtual_display.h"
#include "tests/apps/zezavev_process.h"
#include "tests/capture/simulators/timing_simulators.h"
#include "tests/network/socket_station.h"
#include "tests/support/event_server.h"
#include "tests/support/io_fault.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>

namespace velocan::test {
namespace {

    using sockettest::waitUntil;

    constexpr qint64 kZehnUhr = 10LL * 3600 * 1000;

    QString participant(int nr)
    {
        Teilnehmerzeile z;
        z.Startnummer = QString::number(nr);
        z.Vorname = QStringLiteral("Vorname%1").arg(nr);
        z.Name = QStringLiteral("Name%1").arg(nr);
        z.Wettbewerb = QStringLiteral("10 km");
        z.Altersklasse = QStringLiteral("M30");
        return z.toLine();
    }

    // One competition without split points whose course starts at 0:00 on the timing clock: a
    // detection's time of day is the run time.
    QStringList eventLines(
        const QString& name = QStringLiteral("Silvesterlauf"), const QString& datum = QStringLiteral("31.12.2024"))
    {
        return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", name, "LAC", "Ort", datum, "0", "0", "False;0", "0",
            "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]", "False",
            "[Klassen]", "[Wettbewerbe]", "10 km", "1;0;0;00:00;0;0;0;", "0:00:00,0;0;0;", "M30", "[----------]",
            "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]", "[Teilnehmer]", participant(7), participant(8),
            participant(71), participant(123), "[Ende]" };
    }

    // A detection as the outside timing program sends it.
    QString detectionText(int nr, qint64 ms)
    {
        return QStringLiteral("000001 %1 S%2L0000000 Kanal 1").arg(geraetezeit(ms, 3)).arg(nr, 7, 10, QLatin1Char('0'));
    }

    class ZezavevCaptureRecovery : public ::testing::Test {
    protected:
        VirtualDisplay x;
        QTemporaryDir home, runtime, messages;
        QString data; // the event's folder
        QString event;
        QStringList ini;
        QByteArray oldTmp;
        bool firstStart = true;
        std::unique_ptr<OutsideProgramSimulator> quadrel;
        // What the opening of the event at the start says of what the station kept: boxes of this
        // title are answered with this key while the start runs, and counted.
        struct AtOpening {
            QString title;
            QString key;
            int seen = 0;
        };
        QList<AtOpening> atOpening;

        void SetUp() override
        {
            VELOCAN_REQUIRE_DISPLAY_TOOLS();
            ASSERT_FALSE(x.name().isEmpty()) << "no X server";
            // The program messages of this test's program and simulator meet in a folder of their own.
            oldTmp = qgetenv("TMPDIR");
            qputenv("TMPDIR", messages.path().toLocal8Bit());
            data = home.filePath(QStringLiteral("Daten"));
            ASSERT_TRUE(QDir().mkpath(data));
            event = QDir(data).filePath(QStringLiteral("lauf.vca"));
            ASSERT_TRUE(textfile::writeLines(event, eventLines()).ok());
            ini = networkSection()
                + QStringList { QStringLiteral("[General]"), QStringLiteral("LoadLastEvent=1"),
                      QStringLiteral("LastEvent=") + event, QStringLiteral("[Zordex]"),
                      QStringLiteral("BrindleIntervall=100") };
        }
        void TearDown() override
        {
            quadrel.reset();
            if (oldTmp.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", oldTmp);
        }
        // The outside timing program runs; the program times with it.
        void withQuadrel()
        {
            ini << QStringLiteral("[Zeit]") << QStringLiteral("Zeitmessfamilie=QVX");
            quadrel = std::make_unique<OutsideProgramSimulator>(QStringLiteral("TZeitmessung"));
            ASSERT_TRUE(quadrel->start());
        }
        std::unique_ptr<ZezavevProcess> start(const std::optional<IoFault>& fault = {}, bool portTaken = false)
        {
            EXPECT_TRUE(textfile::writeLines(home.filePath(QStringLiteral("Velocan.Ini")), ini).ok());
            auto program = std::make_unique<ZezavevProcess>(
                home.path() + u'/', runtime.path(), ZezavevProcess::Mode::KeepRunning);
            program->showOn(x.name());
            QProcessEnvironment env = program->process().processEnvironment();
            env.insert(QStringLiteral("TMPDIR"), messages.path());
            if (fault)
                addIoFault(env, *fault);
            program->process().setProcessEnvironment(env);
            EXPECT_TRUE(program->start());
            if (std::exchange(firstStart, false))
                confirmFirstStartNotice(x, *program, portTaken);
            // With a timing system the event's load names it in a notice; what the station kept is
            // said with the opening too.
            for (int i = 0; i < 60 && (quadrel || !atOpening.isEmpty())
                 && !program->log().contains(QStringLiteral("Start abgeschlossen"));
                 ++i) {
                if (const QStringList notice = windowsNow(*program, QStringLiteral("Hinweis")); !notice.isEmpty())
                    keys(notice.first(), { QStringLiteral("Return") });
                for (AtOpening& a : atOpening)
                    if (const QStringList box = windowsNow(*program, a.title); !box.isEmpty()) {
                        keys(box.first(), { a.key });
                        ++a.seen;
                    }
                program->waitForLog(QStringLiteral("Start abgeschlossen"), 500);
            }
            EXPECT_TRUE(program->waitForLog(QStringLiteral("Start abgeschlossen"))) << qPrintable(program->log());
            return program;
        }
        qint64 pid(ZezavevProcess& program) { return program.process().processId(); }
        // Keys and text to a window raised above the others and given the keyboard: without a
        // window manager the program's newest window keeps it otherwise.
        void focus(const QString& window)
        {
            x.xdotool({ QStringLiteral("windowraise"), window });
            x.xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), window });
        }
        void keys(const QString& window, const QStringList& sequence)
        {
            focus(window);
            x.keys(window, sequence);
        }
        void type(const QString& window, const QString& text)
        {
            focus(window);
            x.type(window, text);
        }
        QString mainWindow(ZezavevProcess& program) { return window(program, QStringLiteral("Velocan")); }
        // "Ergebnisse erfassen", its entry chosen by `keys`, then "&Weiter >>".
        void openCapture(ZezavevProcess& program, const QStringList& entry)
        {
            const QString main = mainWindow(program);
            ASSERT_FALSE(main.isEmpty());
            const int menuHeight = 20;
            x.click(main, 81 + 40, menuHeight + 293 + 12 + 7);
            keys(main, entry + QStringList { QStringLiteral("alt+w") });
        }
        // Return at the notice of this title until it is closed (a key that comes while the box
        // is still being shown is lost); false when it never came or stayed.
        bool confirm(ZezavevProcess& program, const QString& title)
        {
            if (window(program, title).isEmpty())
                return false;
            for (int i = 0; i < 20; ++i) {
                const QStringList open = windowsNow(program, title);
                if (open.isEmpty())
                    return true;
                keys(open.first(), { QStringLiteral("Return") });
                waitUntil([] { return false; }, 300);
            }
            return false;
        }
        // The timing window, its notice of the settings closed.
        QString openTimingWindow(ZezavevProcess& program)
        {
            openCapture(program, {});
            const QString timing = window(program, QStringLiteral("Datenübernahme Zeitmessanlage"));
            EXPECT_TRUE(confirm(program, QStringLiteral("Hinweis")));
            return timing;
        }
        // The visible windows of the program with this title, without waiting for one.
        QStringList windowsNow(ZezavevProcess& program, const QString& title)
        {
            const QString ids = x.xdotool({ QStringLiteral("search"), QStringLiteral("--all"),
                QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid(program)),
                QStringLiteral("--name"), u'^' + title + u'$' });
            return ids.split(u'\n', Qt::SkipEmptyParts);
        }
        // The first visible window of the program with this title, waiting up to 20 s for one.
        QString window(ZezavevProcess& program, const QString& title)
        {
            for (int i = 0; i < 80; ++i) {
                if (const QStringList ids = windowsNow(program, title); !ids.isEmpty())
                    return ids.first();
                waitUntil([] { return false; }, 250);
            }
            return {};
        }
        // "Veranstaltung > Schliessen" and "Nein" at the capture window's question: the question
        // does not come back, and the main window and the capture window stay.
        void closeTheEventAndSayNo(ZezavevProcess& program, const QString& captureTitle)
        {
            keys(mainWindow(program), { QStringLiteral("alt+v"), QStringLiteral("l") });
            const QString question = window(program, QStringLiteral("Bestätigen"));
            ASSERT_FALSE(question.isEmpty()) << "the capture window asks first";
            keys(question, { QStringLiteral("Escape") });
            waitUntil([] { return false; }, 3000);
            EXPECT_TRUE(windowsNow(program, QStringLiteral("Bestätigen")).isEmpty()) << "the question came back";
            EXPECT_FALSE(windowsNow(program, QStringLiteral("Velocan")).isEmpty()) << "the main window closed";
            EXPECT_FALSE(windowsNow(program, captureTitle).isEmpty()) << "the capture window closed";
        }
        std::optional<TZwischenZeiten> stored(int nr) const
        {
            ResultsFile f(Zeitdateiname(event));
            if (!f.load().ok())
                return std::nullopt;
            if (const TZwischenZeiten* r = f.find(nr))
                return *r;
            return std::nullopt;
        }
        static QString runTime(const TZwischenZeiten& r)
        {
            return LaufzeitFormatieren(
                timingrecords::daysToMilliseconds(aktuelleZeit(r)).value_or(0), Zeitaufloesung::Hundertstel);
        }
        QString resultInEventFile(int nr) const
        {
            for (const QString& line : participantsIn(event)) {
                const Teilnehmerzeile z = Teilnehmerzeile::parse(line);
                if (z.Startnummer == QString::number(nr))
                    return z.Leistung;
            }
            return {};
        }
        static void end(ZezavevProcess& program, int signal)
        {
            ASSERT_EQ(::kill(static_cast<pid_t>(program.process().processId()), signal), 0);
            ASSERT_TRUE(program.waitForFinished(30000));
        }
        // Another station stores `leistung` for `nr` while this one is down: the event file holds it.
        void storedElsewhere(int nr, const QString& leistung)
        {
            QStringList lines;
            ASSERT_TRUE(textfile::readLines(event, lines).ok());
            for (QString& line : lines) {
                Teilnehmerzeile z = Teilnehmerzeile::parse(line);
                if (line.startsWith(QString::number(nr) + u';')) {
                    z.Leistung = leistung;
                    line = z.toLine();
                }
            }
            ASSERT_TRUE(textfile::writeLines(event, lines).ok());
        }
        quint16 requestPort() const
        {
            for (const QString& line : std::as_const(ini))
                if (line.startsWith(QStringLiteral("Anfrageport=")))
                    return static_cast<quint16>(line.mid(12).toUInt());
            return 0;
        }
        // The station's own server cannot open its port: the finish of `nr` at `ms` is taken and
        // waits for a confirmation that never comes when the program is killed.
        void killWithAnUnconfirmedFinish(int nr, qint64 ms)
        {
            QTcpServer taken;
            ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, requestPort()));
            auto program = start({}, true);
            const QString timing = openTimingWindow(*program);
            ASSERT_FALSE(timing.isEmpty()) << qPrintable(program->log());
            keys(timing, { QStringLiteral("alt+s") });
            ASSERT_TRUE(waitUntil([&] { return quadrel->anzahl(QStringLiteral("in")) > 0; }, 20000));
            quadrel->sendDetection(nr, ms);
            ASSERT_TRUE(waitUntil([&] { return stored(nr).has_value(); }, 20000)) << qPrintable(program->log());
            waitUntil([] { return false; }, 1000);
            end(*program, SIGKILL);
        }
        // The data folder is full (its files exist, so that opening the window needs no write):
        // the detections are taken and wait in the timing window, which has said so.
        std::unique_ptr<ZezavevProcess> takeIntoAFullDataFolder(const QList<std::pair<int, qint64>>& detections)
        {
            for (const QString& file : { Zeitdateiname(event), Fehlerdateiname(event) })
                if (!textfile::writeBytes(file, {}).ok())
                    return {};
            auto program = start(IoFault { data, QStringLiteral("write"), QStringLiteral("ENOSPC") });
            const QString timing = openTimingWindow(*program);
            if (timing.isEmpty()) {
                ADD_FAILURE() << qPrintable(program->log());
                return {};
            }
            keys(timing, { QStringLiteral("alt+s") });
            if (!waitUntil([&] { return quadrel->anzahl(QStringLiteral("in")) > 0; }, 20000))
                return {};
            const int polls = quadrel->anzahl(QStringLiteral("in"));
            for (const auto& [nr, ms] : detections)
                quadrel->sendDetection(nr, ms);
            // Handed over at the next poll; the one after it comes after they were processed.
            if (!waitUntil([&] { return quadrel->anzahl(QStringLiteral("in")) > polls + 2; }, 20000)) {
                ADD_FAILURE() << qPrintable(program->log());
                return {};
            }
            // The timing window says so in the window, without a box.
            EXPECT_TRUE(windowsNow(*program, QStringLiteral("Fehler")).isEmpty());
            return program;
        }
        QStringList programFiles(const QString& pattern) const
        {
            return QDir(home.path()).entryList({ pattern }, QDir::Files | QDir::Hidden);
        }
    };

    // Reading stopped, a detection arrives: it is in the timing log, not yet in the results file,
    // when the program is killed. The next start names it when the timing window opens and stores
    // it when reading starts; the runner stored before the kill is not stored again.
    TEST_F(ZezavevCaptureRecovery, ALoggedDetectionThatAKillLeftUnprocessedIsStoredAtTheNextStart)
    {
        withQuadrel();
        {
            auto program = start();
            const QString timing = openTimingWindow(*program);
            ASSERT_FALSE(timing.isEmpty()) << qPrintable(program->log());
            keys(timing, { QStringLiteral("alt+s") });
            ASSERT_TRUE(waitUntil([&] { return quadrel->anzahl(QStringLiteral("in")) > 0; }, 20000));
            quadrel->sendDetection(123, kZehnUhr + 930'400);
            ASSERT_TRUE(waitUntil([&] { return stored(123).has_value(); }, 20000)) << qPrintable(program->log());
            // The server confirmed the finish: nothing of it is kept for the next start.
            ASSERT_TRUE(waitUntil([&] { return programFiles(QStringLiteral("~Ergebnisausgang_*")).isEmpty(); }, 20000));
            keys(timing, { QStringLiteral("alt+p") });
            ASSERT_TRUE(quadrel->sendText(detectionText(71, 38'410'500), QStringLiteral("TTimeReader")));
            ASSERT_TRUE(waitUntil(
                [&] {
                    QStringList log;
                    return textfile::readLines(Logdateiname(event), log).ok() && log.size() == 2;
                },
                20000));
            end(*program, SIGKILL);
        }
        ASSERT_FALSE(stored(71)) << "logged, never processed";

        auto program = start();
        const QString timing = openTimingWindow(*program);
        ASSERT_FALSE(timing.isEmpty()) << qPrintable(program->log());
        ASSERT_TRUE(confirm(*program, QStringLiteral("Information"))) << "the next start names the detection";
        keys(timing, { QStringLiteral("alt+s") });
        ASSERT_TRUE(waitUntil([&] { return stored(71).has_value(); }, 20000)) << qPrintable(program->log());
        EXPECT_EQ(runTime(*stored(71)), QStringLiteral("10:40:10,50"));
        EXPECT_EQ(stored(123)->ZwischenZeiten, 1);
        EXPECT_EQ(runTime(*stored(123)), QStringLiteral("10:15:30,40"));
        end(*program, SIGTERM);
    }

    // The data folder is full: two detections wait in the timing window. "Veranstaltung >
    // Schliessen" asks the timing window first, once, and "Nein" keeps the event and the windows.
    // A shutdown (SIGTERM) follows; the next start with room on the disk names the detections
    // and stores them.
    TEST_F(ZezavevCaptureRecovery, DetectionsWaitingForAFullDataFolderSurviveAShutdown)
    {
        withQuadrel();
        {
            auto program = takeIntoAFullDataFolder({ { 7, kZehnUhr + 1'800'000 }, { 8, kZehnUhr + 1'801'000 } });
            ASSERT_TRUE(program);
            closeTheEventAndSayNo(*program, QStringLiteral("Datenübernahme Zeitmessanlage"));
            end(*program, SIGTERM);
            EXPECT_EQ(program->process().exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(program->process().exitCode(), 0);
        }
        ASSERT_FALSE(stored(7));
        ASSERT_FALSE(stored(8));

        auto program = start();
        const QString timing = openTimingWindow(*program);
        ASSERT_TRUE(confirm(*program, QStringLiteral("Information"))) << "the next start names the detections";
        keys(timing, { QStringLiteral("alt+s") });
        ASSERT_TRUE(waitUntil([&] { return stored(7) && stored(8); }, 20000)) << qPrintable(program->log());
        EXPECT_EQ(runTime(*stored(7)), QStringLiteral("10:30:00,00"));
        EXPECT_EQ(runTime(*stored(8)), QStringLiteral("10:30:01,00"));
        end(*program, SIGTERM);
    }

    // The station's own server cannot open its port (another program holds it): a finish taken
    // waits for a confirmation that never comes when the program is killed. The next start, with
    // the server up, names it as the event opens and sends it again: the event holds it before any
    // capture window is opened, so that a list or a total made now has him.
    TEST_F(ZezavevCaptureRecovery, AFinishTheServerNeverConfirmedReachesTheEventAsItOpens)
    {
        withQuadrel();
        killWithAnUnconfirmedFinish(123, kZehnUhr + 2'712'300);
        ASSERT_EQ(resultInEventFile(123), QStringLiteral("99:99:99,99"));

        atOpening = { { QStringLiteral("Information"), QStringLiteral("Return") } };
        auto program = start();
        EXPECT_EQ(atOpening.first().seen > 0, true) << "the opening names the finish";
        ASSERT_TRUE(waitUntil([&] { return resultInEventFile(123) != QStringLiteral("99:99:99,99"); }, 20000))
            << qPrintable(program->log());
        EXPECT_EQ(resultInEventFile(123), QStringLiteral("10:45:12,30"));
        EXPECT_TRUE(programFiles(QStringLiteral("~Ergebnisausgang_*")).isEmpty());
        // The timing window opened now says nothing more of it.
        ASSERT_FALSE(openTimingWindow(*program).isEmpty()) << qPrintable(program->log());
        waitUntil([] { return false; }, 1500);
        EXPECT_TRUE(windowsNow(*program, QStringLiteral("Information")).isEmpty());
        EXPECT_TRUE(windowsNow(*program, QStringLiteral("Bestätigen")).isEmpty());
        end(*program, SIGTERM);
    }

    // The technical stopwatch runs and an unknown number is in the error list. "Veranstaltung >
    // Schliessen" asks the capture window first, once, and "Nein" keeps the event: the next
    // number typed is found and its time stored. After a kill the next capture window of the
    // event names the error list's entry.
    TEST_F(ZezavevCaptureRecovery, TheManualCaptureIsAskedBeforeTheEventClosesAndItsErrorListSurvivesAKill)
    {
        const QString title = QStringLiteral("Zieleinlauferfassung");
        {
            auto program = start();
            openCapture(*program, { QStringLiteral("alt+e") });
            const QString capture = window(*program, title);
            ASSERT_FALSE(capture.isEmpty()) << qPrintable(program->log());
            keys(capture, { QStringLiteral("alt+m") });
            type(capture, QStringLiteral("999"));
            keys(capture, { QStringLiteral("Return") });
            // The number not found is named in the window, without a box.
            EXPECT_TRUE(windowsNow(*program, QStringLiteral("Fehler")).isEmpty());

            closeTheEventAndSayNo(*program, title);
            type(capture, QStringLiteral("123"));
            keys(capture, { QStringLiteral("Return") });
            ASSERT_TRUE(waitUntil([&] { return resultInEventFile(123) != QStringLiteral("99:99:99,99"); }, 20000))
                << qPrintable(program->log());
            end(*program, SIGKILL);
        }

        const auto kept = [&] {
            QStringList lines;
            EXPECT_TRUE(textfile::readLines(event, lines).ok());
            const capturerecovery::Veranstaltung v = capturerecovery::Veranstaltung::aus(event, lines);
            const capturerecovery::Inhalt inhalt = capturerecovery::read(
                capturerecovery::path(home.path() + u'/', event, capturerecovery::kManualErrorList), v);
            QStringList numbers;
            for (const QString& line : inhalt.lines)
                numbers << manualentry::Fehlereintrag::parse(line).startnummer;
            return numbers;
        };
        // (123 may be kept too: the kill can come before its confirmation was taken in.)
        ASSERT_TRUE(kept().contains(QStringLiteral("999"))) << "the error list survived the kill";

        // The next capture window takes it over and names it in the window, not in a box.
        auto program = start();
        openCapture(*program, { QStringLiteral("alt+e") });
        ASSERT_FALSE(window(*program, title).isEmpty());
        EXPECT_TRUE(windowsNow(*program, QStringLiteral("Information")).isEmpty());
        EXPECT_TRUE(kept().contains(QStringLiteral("999")));
        end(*program, SIGTERM);
    }

    // The finish of 123 was kept unconfirmed when the program was killed; meanwhile another station
    // stored 0:45:00,0 for him. The next start sends the kept finish only on the user's word: the
    // opening of the event asks (naming both values), and Escape keeps what the event holds; the
    // opening then says that the finish waits in the error list.
    TEST_F(ZezavevCaptureRecovery, AKeptFinishIsNotSentOverALaterResultWithoutAsking)
    {
        withQuadrel();
        killWithAnUnconfirmedFinish(123, kZehnUhr + 2'712'300);
        storedElsewhere(123, QStringLiteral("00:45:00,00"));

        atOpening = { { QStringLiteral("Bestätigen"), QStringLiteral("Escape") },
            { QStringLiteral("Information"), QStringLiteral("Return") } };
        auto program = start();
        EXPECT_EQ(atOpening.first().seen > 0, true) << "the kept finish and the event's result are named";
        waitUntil([] { return false; }, 4000);
        EXPECT_EQ(resultInEventFile(123), QStringLiteral("00:45:00,00"));
        EXPECT_TRUE(programFiles(QStringLiteral("~Ergebnisausgang_*")).isEmpty()) << "the kept finish is let go";
        end(*program, SIGTERM);
    }

    // Last season's event was killed with 123's finish unconfirmed; a new event with another name
    // and date is saved at the same path. Its opening asks about the file of the other event,
    // naming both; Escape keeps it aside for that event and sends nothing: 123 has not run this
    // year.
    TEST_F(ZezavevCaptureRecovery, AFinishKeptForAnotherEventAtTheSamePathIsAskedAboutAndNeverSentUnasked)
    {
        withQuadrel();
        killWithAnUnconfirmedFinish(123, kZehnUhr + 2'712'300);
        ASSERT_EQ(programFiles(QStringLiteral("~Ergebnisausgang_*")).size(), 1);
        ASSERT_TRUE(
            textfile::writeLines(event, eventLines(QStringLiteral("Neujahrslauf"), QStringLiteral("01.01.2025"))).ok());
        ASSERT_TRUE(textfile::writeBytes(Zeitdateiname(event), {}).ok());

        atOpening = { { QStringLiteral("Bestätigen"), QStringLiteral("Escape") } };
        auto program = start();
        EXPECT_EQ(atOpening.first().seen > 0, true) << "the other event's file is asked about";
        waitUntil([] { return false; }, 4000);
        EXPECT_EQ(resultInEventFile(123), QStringLiteral("99:99:99,99"));
        const QStringList files = programFiles(QStringLiteral("~Ergebnisausgang_*"));
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files.first().endsWith(QStringLiteral("_1.tmp"))) << qPrintable(files.first());
        end(*program, SIGTERM);
    }

    // A workstation's last event is its own copy of the race (the same name and date in a folder of
    // its own), and its program folder keeps two finishes the server's event never confirmed. Its
    // start on the copy leaves them as they are, without a word; once it has logged on to the server
    // (a program of its own, in a folder of its own) they reach the server's event.
    TEST_F(ZezavevCaptureRecovery, AWorkstationsKeptFinishesReachTheServerAfterAStartOnItsOwnCopy)
    {
        QTemporaryDir serverHome, serverRuntime;
        const QString serverEvent = serverHome.filePath(QStringLiteral("lauf.vca"));
        ASSERT_TRUE(textfile::writeLines(serverEvent, eventLines()).ok());
        QStringList serverIni = ini;
        for (QString& line : serverIni)
            if (line.startsWith(QStringLiteral("LastEvent=")))
                line = QStringLiteral("LastEvent=") + serverEvent;
        ASSERT_TRUE(textfile::writeLines(serverHome.filePath(QStringLiteral("Velocan.Ini")), serverIni).ok());
        ZezavevProcess server(serverHome.path() + u'/', serverRuntime.path(), ZezavevProcess::Mode::KeepRunning);
        server.showOn(x.name());
        ASSERT_TRUE(server.start());
        confirmFirstStartNotice(x, server);
        ASSERT_TRUE(server.waitForLog(QStringLiteral("Start abgeschlossen"))) << qPrintable(server.log());

        const QString kept = capturerecovery::path(home.path() + u'/', serverEvent, capturerecovery::kOutbox);
        ASSERT_TRUE(capturerecovery::write(kept, capturerecovery::Veranstaltung::aus(serverEvent, eventLines()),
            { QStringLiteral("+1;7;chipErgebnis;0;99:99:99,99;45000;00:41:00,0;"),
                QStringLiteral("+2;123;chipErgebnis;0;99:99:99,99;45000;00:42:00,0;") })
                        .ok());
        atOpening = { { QStringLiteral("Information"), QStringLiteral("Return") } };
        auto station = start({}, true);
        EXPECT_EQ(atOpening.first().seen, 0) << "the start on the copy says nothing of the server's finishes";
        EXPECT_EQ(programFiles(QStringLiteral("~Ergebnisausgang_*.tmp")), QStringList { QFileInfo(kept).fileName() });

        // "Netzwerkanmeldung am Server": the server found, then its event file; Return confirms.
        x.click(mainWindow(*station), 81 + 40, 20 + 464 + 12 + 7);
        const QString choice = window(*station, QStringLiteral("Verbinden mit Server ..."));
        ASSERT_FALSE(choice.isEmpty()) << qPrintable(station->log());
        ASSERT_TRUE(station->waitForLog(QStringLiteral("Serversuche beendet"))) << qPrintable(station->log());
        keys(choice, { QStringLiteral("Down"), QStringLiteral("Tab"), QStringLiteral("Tab") });
        type(choice, serverEvent);
        keys(choice, { QStringLiteral("Return") });
        // "Willkommen am Server ..." and the finishes sent again are confirmed as they come.
        const auto result = [&](int nr) {
            for (const QString& line : participantsIn(serverEvent))
                if (const Teilnehmerzeile z = Teilnehmerzeile::parse(line); z.Startnummer == QString::number(nr))
                    return z.Leistung;
            return QString();
        };
        EXPECT_TRUE(waitUntil(
            [&] {
                if (const QStringList box = windowsNow(*station, QStringLiteral("Information")); !box.isEmpty())
                    keys(box.first(), { QStringLiteral("Return") });
                return result(7).contains(QStringLiteral("41:00")) && result(123).contains(QStringLiteral("42:00"));
            },
            60000))
            << qPrintable(station->log() + server.log());
        EXPECT_TRUE(waitUntil([&] { return programFiles(QStringLiteral("~Ergebnisausgang_*.tmp")).isEmpty(); }, 20000));
        end(*station, SIGTERM);
    }

    // Detections waited for a full data folder when the program ended; then the event's folder
    // moved. The timing window of the event at its new place names the file kept for the old
    // place: nothing is taken over without a word, and the file stays where it is.
    TEST_F(ZezavevCaptureRecovery, DetectionsKeptBeforeTheEventsFolderMovedAreNamed)
    {
        withQuadrel();
        {
            auto program = takeIntoAFullDataFolder({ { 7, kZehnUhr + 1'800'000 } });
            ASSERT_TRUE(program);
            end(*program, SIGKILL);
        }
        ASSERT_EQ(programFiles(QStringLiteral("~Zeitmessprotokoll_*")).size(), 1);
        const QString keptFile = programFiles(QStringLiteral("~Zeitmessprotokoll_*")).first();
        const QString moved = home.filePath(QStringLiteral("Umgezogen"));
        ASSERT_TRUE(QDir().rename(data, moved));
        event = QDir(moved).filePath(QStringLiteral("lauf.vca"));
        for (QString& line : ini)
            if (line.startsWith(QStringLiteral("LastEvent=")))
                line = QStringLiteral("LastEvent=") + event;

        auto program = start();
        ASSERT_FALSE(openTimingWindow(*program).isEmpty()) << qPrintable(program->log());
        EXPECT_TRUE(confirm(*program, QStringLiteral("Information"))) << "the file of the former place is named";
        const QStringList kept = programFiles(QStringLiteral("~Zeitmessprotokoll_*"));
        EXPECT_EQ(kept, QStringList { keptFile }) << "and kept as it is";
        end(*program, SIGTERM);
    }

    // The manual capture took 123's time while its server could not be reached, and the program
    // was killed: the time waits in the station's list of results, kept in the program folder, and
    // the error list holds no second copy of it. Meanwhile another station stored 0:06:03,4 for
    // him. The next start asks before the kept time replaces it, naming both, and Escape keeps the
    // event's result; the kept time then waits in the manual capture's error list with its runner,
    // to be given again, and nothing is sent over the event's result.
    TEST_F(ZezavevCaptureRecovery, ATimeKeptFromAKilledManualCaptureAsksBeforeItReplacesALaterOne)
    {
        const QString title = QStringLiteral("Zieleinlauferfassung");
        {
            QTcpServer taken;
            ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, requestPort()));
            auto program = start({}, true);
            openCapture(*program, { QStringLiteral("alt+e") });
            const QString capture = window(*program, title);
            ASSERT_FALSE(capture.isEmpty()) << qPrintable(program->log());
            keys(capture, { QStringLiteral("alt+m") });
            waitUntil([] { return false; }, 2000);
            type(capture, QStringLiteral("123"));
            keys(capture, { QStringLiteral("Return") });
            // No connection: the time waits in the list of results, kept in the program folder.
            for (int i = 0; i < 40 && programFiles(QStringLiteral("~Ergebnisausgang_*")).isEmpty(); ++i)
                waitUntil([] { return false; }, 250);
            ASSERT_EQ(programFiles(QStringLiteral("~Ergebnisausgang_*")).size(), 1);
            EXPECT_TRUE(programFiles(QStringLiteral("~Fehlerliste_*")).isEmpty()) << "no second copy";
            EXPECT_TRUE(windowsNow(*program, QStringLiteral("Fehler")).isEmpty()) << "no box takes the keys";
            end(*program, SIGKILL);
        }
        storedElsewhere(123, QStringLiteral("00:06:03,4"));

        atOpening = { { QStringLiteral("Bestätigen"), QStringLiteral("Escape") },
            { QStringLiteral("Information"), QStringLiteral("Return") } };
        auto program = start();
        EXPECT_EQ(atOpening.first().seen > 0, true) << "the kept time and the event's result are named";
        waitUntil([] { return false; }, 3000);
        EXPECT_EQ(resultInEventFile(123), QStringLiteral("00:06:03,4"));
        EXPECT_EQ(programFiles(QStringLiteral("~Fehlerliste_*")).size(), 1) << "the time waits in the error list";
        openCapture(*program, { QStringLiteral("alt+e") });
        const QString capture = window(*program, title);
        ASSERT_FALSE(capture.isEmpty()) << qPrintable(program->log());
        waitUntil([] { return false; }, 1500);
        EXPECT_TRUE(windowsNow(*program, QStringLiteral("Information")).isEmpty());
        // "Fehlerliste bearbeiten" holds it, to be given again.
        keys(capture, { QStringLiteral("alt+f") });
        waitUntil([] { return false; }, 1500);
        const QStringList liste = windowsNow(*program, QStringLiteral("Fehlerliste bearbeiten"));
        ASSERT_EQ(liste.size(), 1);
        keys(liste.first(), { QStringLiteral("Escape") });
        waitUntil([] { return false; }, 500);
        EXPECT_EQ(resultInEventFile(123), QStringLiteral("00:06:03,4"));
        end(*program, SIGTERM);
    }

} // namespace
} // namespace velocan::test
