// Two stations time a race with the internal stopwatch: X, the built main program in a process of
// its own on an X server of the test's own (its technical stopwatch started in single mode through
// its windows with xdotool), and Y, the manual stopwatch window of this process, synchronised to
// X and driven by keys. X is killed (SIGKILL) or stopped (SIGSTOP) mid-race: Y runs on with the
// race's reading, no box takes its keys, and every team keyed gets its time.
#include "capture/manual/stopwatch.h"
#include "capture/manual/stopwatch_sync.h"
#include "capture/ui/manual/manual_entry_dialogs.h"
#include "capture/ui/manual/manual_entry_window.h"
#include "core/controls/notice_list.h"
#include "core/event_lines.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "tests/apps/virtual_display.h"
#include "tests/apps/zezavev_process.h"
#include "tests/network/socket_station.h"
#include "tests/support/test_session.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>

namespace velocan::test {
namespace {

    using sockettest::waitUntil;

    QString participant(int nr)
    {
        Teilnehmerzeile z;
        z.Startnummer = QString::number(nr);
        z.Vorname = QStringLiteral("Vorname%1").arg(nr);
        z.Name = QStringLiteral("Staffel%1").arg(nr);
        z.Wettbewerb = QStringLiteral("Staffel");
        z.Altersklasse = QStringLiteral("M30");
        return z.toLine();
    }

    QStringList eventLines(const QList<int>& numbers)
    {
        QStringList lines { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Staffellauf", "LAC", "Ort",
            "31.12.2024", "0", "0", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]",
            "[Startgeldkorrektur]", "[Nummernkreise]", "False", "[Klassen]", "[Wettbewerbe]", "Staffel",
            "1;0;0;00:00;0;0;0;", "0:00:00,0;0;0;", "M30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]",
            "[Negativliste]", "[Teilnehmer]" };
        for (const int nr : numbers)
            lines << participant(nr);
        lines << "[Ende]";
        return lines;
    }

    // X's stopwatch as its station answers "Synchron": its reading now, in ms; nothing while it
    // does not answer or runs no stopwatch.
    std::optional<qint64> readingOf(quint16 port)
    {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        if (!s.waitForConnected(2000))
            return std::nullopt;
        s.write(stopwatchsync::kRequest.toByteArray());
        QByteArray answer;
        while (answer.size() < stopwatchsync::kAnswerSize && s.waitForReadyRead(2000))
            answer += s.readAll();
        const std::optional<stopwatchsync::Answer> a = stopwatchsync::decodeAnswer(answer);
        if (!a || !a->serverStart)
            return std::nullopt;
        return (a->serverTime - *a->serverStart + kMsProTag) % kMsProTag;
    }

    class ZezavevStopwatchPair : public ::testing::Test {
    protected:
        VirtualDisplay x;
        QTemporaryDir home, runtime, own;
        QString xEvent;
        quint16 xStopwatchPort = 0;
        std::unique_ptr<ZezavevProcess> program;
        // Station Y: this process.
        TestSession t;
        QString yEvent;
        std::unique_ptr<ManualEntryWindow> w;

        void SetUp() override
        {
            VELOCAN_REQUIRE_DISPLAY_TOOLS();
            ASSERT_FALSE(x.name().isEmpty()) << "no X server";
            // X: the main program with its own event, its stopwatch on a free port.
            const QString data = home.filePath(QStringLiteral("Daten"));
            ASSERT_TRUE(QDir().mkpath(data));
            xEvent = QDir(data).filePath(QStringLiteral("staffel.vca"));
            ASSERT_TRUE(textfile::writeLines(xEvent, eventLines({ 501 })).ok());
            const QStringList network = networkSection();
            for (const QString& line : network)
                if (line.startsWith(QStringLiteral("Stoppuhrport=")))
                    xStopwatchPort = static_cast<quint16>(line.mid(13).toUInt());
            ASSERT_NE(xStopwatchPort, 0);
            ASSERT_TRUE(textfile::writeLines(home.filePath(QStringLiteral("Velocan.Ini")),
                network
                    + QStringList { QStringLiteral("[General]"), QStringLiteral("LoadLastEvent=1"),
                        QStringLiteral("LastEvent=") + xEvent })
                            .ok());

            // Y: this process's station, the server of its own event.
            t.state().ProgrammPfad = own.path() + u'/';
            yEvent = own.filePath(QStringLiteral("staffel.vca"));
            const QStringList lines = eventLines({ 501, 502, 503, 504, 505, 506, 507, 508, 509 });
            ASSERT_TRUE(textfile::writeLines(yEvent, lines).ok());
            t.document().adopt(yEvent, lines, {});
            ServerSockets& sockets = t.session.serverSockets();
            ASSERT_TRUE(sockets.listen(ServerPort::Requests));
            t.session.client().connectToServer("localhost", sockets.serverPort(ServerPort::Requests));
            ASSERT_TRUE(waitUntil([&] { return t.session.client().ClientID() == 0; }));
        }
        void TearDown() override
        {
            if (w) {
                t.prompter.setResponder([](const ScriptedPrompter::Prompt&) { return MsgResult::Yes; });
                w->close();
                w.reset();
            }
            if (program && program->process().state() != QProcess::NotRunning) {
                ::kill(static_cast<pid_t>(program->process().processId()), SIGCONT);
                program->process().kill();
                program->waitForFinished(30000);
            }
        }

        // X runs its technical stopwatch in single mode, started through its windows.
        void startX()
        {
            program = std::make_unique<ZezavevProcess>(
                home.path() + u'/', runtime.path(), ZezavevProcess::Mode::KeepRunning);
            program->showOn(x.name());
            ASSERT_TRUE(program->start());
            confirmFirstStartNotice(x, *program);
            ASSERT_TRUE(program->waitForLog(QStringLiteral("Start abgeschlossen"))) << qPrintable(program->log());
            const ProgramWindows windows(x, program->process().processId());
            ASSERT_TRUE(windows.openCapture({ QStringLiteral("alt+e") }));
            const QString capture = windows.wait(QStringLiteral("Zieleinlauferfassung"));
            ASSERT_FALSE(capture.isEmpty()) << qPrintable(program->log());
            windows.keys(capture, { QStringLiteral("alt+m") });
            ASSERT_TRUE(waitUntil([&] { return readingOf(xStopwatchPort).has_value(); }, 20000))
                << "X's stopwatch runs";
        }

        // Y's manual stopwatch window, shown and active, synchronised to X by its key.
        void synchroniseY()
        {
            t.state().StoppuhrServer = QStringLiteral("127.0.0.1");
            w = std::make_unique<ManualEntryWindow>(t.session, ManualEntryWindow::Modus::ManuelleStoppuhr);
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->stopwatchStation().setServerPort(xStopwatchPort);
            w->stopwatchStation().setAnswerTimeoutMs(1500);
            w->show();
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
            ASSERT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
            typeAtFocus(QStringLiteral("U")); // "&Uhr starten + synchronisieren"
            ASSERT_TRUE(waitUntil([&] { return w->stopwatchStation().mode() == StopwatchStation::Mode::Synchronised; }))
                << qPrintable(w->m_notices->texts().join(u'|'));
            // X answers every station that is connected: Y takes the answer to this question too.
            QSignalSpy adopted(&w->stopwatchStation(), &StopwatchStation::synchronised);
            const std::optional<qint64> xReading = readingOf(xStopwatchPort);
            ASSERT_TRUE(xReading);
            ASSERT_TRUE(waitUntil([&] { return adopted.count() > 0; }));
            EXPECT_NEAR(static_cast<double>(w->stopwatch().reading()), static_cast<double>(*xReading), 500.0);
        }

        // Until the race has run a few seconds more than the times are compared to within: a clock
        // that started anew would be seen.
        void raceGoesOn()
        {
            ASSERT_TRUE(waitUntil([&] { return w->stopwatch().reading() > 3'000; }, 20000));
        }

        // Keys as the timekeeper types them: each to whatever has the focus now, a box included.
        // Digits; 'Z' is the stop key (Alt+Z, "&Zeit einstoppen"), 'U' Alt+U.
        static void typeAtFocus(const QString& keys)
        {
            for (const QChar c : keys) {
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr) << "no widget has the focus";
                if (c == u'Z')
                    QTest::keyClick(focus, Qt::Key_Z, Qt::AltModifier);
                else if (c == u'U')
                    QTest::keyClick(focus, Qt::Key_U, Qt::AltModifier);
                else
                    QTest::keyClick(focus, c.toLatin1());
            }
        }

        // The run time Y's event file holds for a team, in ms; nothing while it holds none.
        std::optional<qint64> stored(int nr) const
        {
            QStringList lines;
            if (!textfile::readLines(yEvent, lines).ok())
                return std::nullopt;
            for (const QString& l : std::as_const(lines)) {
                if (eventlines::field(l, 1) != QString::number(nr) || l.count(u';') < 19)
                    continue;
                const std::optional<Laufzeit> zeit = StrToLaufzeit(eventlines::field(l, 8));
                if (zeit && eventlines::field(l, 8) != QStringLiteral("99:99:99,99"))
                    return *zeit;
            }
            return std::nullopt;
        }

        // The team keyed and stopped now gets the race's time: what X's stopwatch read when it was
        // last seen, plus the time since.
        void expectRaceTime(int nr, qint64 xReading, const QElapsedTimer& since)
        {
            const qint64 expected = xReading + since.elapsed();
            typeAtFocus(QString::number(nr) + u'Z');
            ASSERT_TRUE(waitUntil([&] { return stored(nr).has_value(); })) << nr;
            EXPECT_NEAR(static_cast<double>(*stored(nr)), static_cast<double>(expected), 1000.0) << nr;
        }

        void answer(bool yes)
        {
            QPushButton* b = w->m_notices->answerButton(0, yes);
            ASSERT_NE(b, nullptr) << "no question in the window";
            QTest::mouseClick(b, Qt::LeftButton);
        }

        // "Ja" to the window's question, and X's name typed into the server choice it opens.
        void answerYesAndNameX()
        {
            nameX = [this] {
                auto* choice = qobject_cast<StopwatchServerDialog*>(QApplication::activeModalWidget());
                if (!choice) {
                    QTimer::singleShot(20, w.get(), nameX);
                    return;
                }
                choice->m_hostEdit->selectAll();
                QTest::keyClicks(choice->m_hostEdit, "127.0.0.1");
                QTest::keyClick(choice->m_hostEdit, Qt::Key_Return);
            };
            QTimer::singleShot(0, w.get(), nameX);
            answer(true);
        }
        std::function<void()> nameX; // waits for the server choice and answers it

        void expectNoBox()
        {
            EXPECT_TRUE(t.prompter.prompts().isEmpty()) << qPrintable(t.prompter.texts().join(u'|'));
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
        }
    };

    // X is killed mid-race. Y says so in its window, runs on with the race's reading, and the next
    // team keyed (506 and the stop key) gets its time. Asked to try again, Y names X once more,
    // finds nothing and, on "Nein", runs on alone with the same running clock, both start buttons
    // off and its backup holding the race's start.
    TEST_F(ZezavevStopwatchPair, APartnerKilledMidRaceLeavesTheClockRunningAndTakesTheNextTeam)
    {
        startX();
        synchroniseY();
        raceGoesOn();
        // Y reads as X does (see synchroniseY).
        const std::optional<qint64> xReading = w->stopwatch().reading();
        QElapsedTimer since;
        since.start();
        ::kill(static_cast<pid_t>(program->process().processId()), SIGKILL);
        ASSERT_TRUE(program->waitForFinished(30000));

        ASSERT_TRUE(waitUntil([&] { return !w->m_notices->questions().isEmpty(); }));
        EXPECT_TRUE(w->m_notices->questions().first().startsWith(
            "Velocan konnte zum Zeitabgleich keine bereits laufende Stoppuhr finden."));
        expectNoBox();
        expectRaceTime(506, *xReading, since);
        expectNoBox();

        // "Ja", X's name again: nobody answers there; the question comes back, the clock runs on.
        answerYesAndNameX();
        ASSERT_TRUE(waitUntil([&] { return w->m_notices->questions().size() == 1; }));
        EXPECT_EQ(w->stopwatchStation().mode(), StopwatchStation::Mode::Alone);
        expectRaceTime(507, *xReading, since);

        // "Nein": alone from here on, as the window says.
        answer(false);
        EXPECT_TRUE(
            w->m_notices->texts().contains("Die bereits laufende Stoppuhr wird im Single - Modus weiterlaufen."));
        EXPECT_FALSE(w->m_singleModeButton->isEnabled());
        EXPECT_FALSE(w->m_synchroniseButton->isEnabled());
        EXPECT_EQ(t.state().StoppuhrServer, "localhost");
        EXPECT_EQ(stopwatchbackup::read(stopwatchbackup::tempPath(t.state().ProgrammPfad)), w->stopwatch().start());
        EXPECT_NEAR(
            static_cast<double>(w->stopwatch().reading()), static_cast<double>(*xReading + since.elapsed()), 1000.0);
        expectNoBox();
        expectRaceTime(508, *xReading, since);
    }

    // X stops answering mid-race (SIGSTOP). Y's "Uhr synchronisieren" waits for an answer that
    // does not come: meanwhile the clock reads on (it never starts again at 0:00:00) and the team
    // keyed gets the race's time; then the window says no answer came. X runs on: "Ja" and its
    // name synchronise Y again.
    TEST_F(ZezavevStopwatchPair, APartnerStoppedMidRaceNeverSetsTheClockBack)
    {
        startX();
        synchroniseY();
        raceGoesOn();
        const std::optional<qint64> xReading = w->stopwatch().reading();
        QElapsedTimer since;
        since.start();
        ASSERT_EQ(::kill(static_cast<pid_t>(program->process().processId()), SIGSTOP), 0);

        QTest::mouseClick(w->m_synchroniseButton, Qt::LeftButton);
        EXPECT_EQ(w->stopwatchStation().mode(), StopwatchStation::Mode::Synchronising);
        expectRaceTime(505, *xReading, since);
        ASSERT_TRUE(waitUntil([&] { return !w->m_notices->questions().isEmpty(); }));
        EXPECT_TRUE(w->m_notices->questions().first().startsWith(
            "Velocan hat zum Zeitabgleich keine Antwort vom Stoppuhr - Server \"127.0.0.1\" erhalten"));
        expectNoBox();
        expectRaceTime(509, *xReading, since);

        ASSERT_EQ(::kill(static_cast<pid_t>(program->process().processId()), SIGCONT), 0);
        answerYesAndNameX();
        ASSERT_TRUE(waitUntil([&] { return w->stopwatchStation().mode() == StopwatchStation::Mode::Synchronised; }));
        EXPECT_TRUE(w->m_notices->questions().isEmpty());
        const std::optional<qint64> again = readingOf(xStopwatchPort);
        ASSERT_TRUE(again);
        EXPECT_NEAR(static_cast<double>(w->stopwatch().reading()), static_cast<double>(*again), 500.0);
        expectNoBox();
    }

} // namespace
} // namespace velocan::test
