// The manual-entry window after a refusal, a failed send or a lost server, driven by keys as the
// timekeeper types: the window is where it was before the attempt, every number keyed gets its
// own time, the next keys land where they were meant, and a question in its notices acts only on
// the times it named.
#include "capture/manual/manual_entry.h"
#include "capture/result_outbox.h"
#include "capture/ui/manual/manual_entry_dialogs.h"
#include "capture/ui/manual/manual_entry_window.h"
#include "core/controls/notice_list.h"
#include "core/controls/time_text_edit.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"
#include "tests/capture_manual/fixture_event.h"
#include "tests/capture_manual/manual_entry_station.h"
#include "tests/network/socket_station.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace velocan::test {
namespace {

    using sockettest::waitUntil;
    using Modus = ManualEntryWindow::Modus;

    class ManualEntryRefusalTest : public ManualEntryStation {
    protected:
        // The error list as its lines.
        static QStringList filed(const ManualEntryWindow& w)
        {
            QStringList lines;
            for (const manualentry::Fehlereintrag& e : w.captureErrorList().eintraege())
                lines << e.line();
            return lines;
        }
        // The window with its stopwatch running alone from 10:00.
        std::unique_ptr<ManualEntryWindow> stopwatchWindow(Modus modus)
        {
            auto w = window(modus);
            showActive(*w);
            QTest::mouseClick(w->m_singleModeButton, Qt::LeftButton);
            EXPECT_TRUE(w->stopwatch().running());
            EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
            return w;
        }
        // Keys as the timekeeper types them, at his pace: replies and time-outs come in between.
        static void typeAtPace(const QString& keys)
        {
            for (const QChar c : keys) {
                typeAtFocus(QString(c));
                QTest::qWait(10);
            }
        }
        // A time typed into the result field, over what it held.
        static void typeTime(ManualEntryWindow& w, const QString& digits)
        {
            QTest::keyClick(w.m_resultEdit, Qt::Key_Home);
            QTest::keyClicks(w.m_resultEdit, digits);
        }
        // The station's event holds `participants`, and a server process serves it.
        void serveEvent(const QStringList& participants, QProcess& server)
        {
            const QStringList lines = manual::eventWith(participants);
            ASSERT_TRUE(textfile::writeLines(m_path, lines));
            m_s.document().adopt(m_path, lines, {});
            ASSERT_TRUE(connectToServerProcess(server)) << server.readAllStandardError().toStdString();
        }
        // The manual entry, shown, over a server process serving one runner that is stopped
        // (SIGSTOP) at once; its replies wait 300 ms.
        void overAStoppedServer(int startnummer, QProcess& server, std::unique_ptr<ManualEntryWindow>& w)
        {
            ASSERT_NO_FATAL_FAILURE(serveEvent({ manual::participant(startnummer, "10K", "M30") }, server));
            w = window(Modus::Manuell);
            w->setReplyTimeoutMs(300);
            showActive(*w);
            ASSERT_EQ(::kill(static_cast<pid_t>(server.processId()), SIGSTOP), 0);
        }
        // The station's event file holds 16, the server's does not: the window finds him, the
        // server refuses his time.
        void serveWithoutSixteen(QProcess& server, const std::function<void()>& openWindow)
        {
            QStringList lines;
            ASSERT_TRUE(textfile::readLines(m_path, lines));
            QStringList mitSechzehn = lines;
            mitSechzehn.insert(mitSechzehn.indexOf("[Ende]"), manual::participant(16, "10K", "M30"));
            ASSERT_TRUE(textfile::writeLines(m_path, mitSechzehn));
            // The window's copy of the event is read now, with 16; results that came before do
            // not make it read the file again.
            m_s.state().ErgebnisseVorhanden = false;
            openWindow();
            ASSERT_TRUE(textfile::writeLines(m_path, lines));
            ASSERT_TRUE(connectToServerProcess(server)) << server.readAllStandardError().toStdString();
        }
    };

    // "technische Zeiterfassung", the stopwatch alone, a workstation of a server process: 12 5 23 7
    // 2 stopped and stored; the server is killed; then 18 9 27 3 14 99 keyed, number and Enter,
    // one after another. Each waits once in the station's list of results, whole, with its own
    // time, to be sent when a server is back, and is named in the window; the error list keeps
    // none of them; the number field gives way to the next number each time, and no box opens.
    TEST_F(ManualEntryRefusalTest, EveryNumberKeyedAfterTheServerDiedStandsWholeWithItsOwnTime)
    {
        QStringList runners;
        for (int nr : { 2, 3, 5, 7, 9, 12, 14, 18, 23, 27, 99 })
            runners << manual::participant(nr, "10K", "M30");
        QProcess server;
        ASSERT_NO_FATAL_FAILURE(serveEvent(runners, server));
        auto w = stopwatchWindow(Modus::TechnischeStoppuhr);
        int second = 0;
        const auto key = [&](int nr) {
            m_clock.advance(1'000);
            ++second;
            typeAtFocus(QString::number(nr) + u'\n');
            return QStringLiteral("00:00:%1,0").arg(second, 2, 10, QLatin1Char('0'));
        };
        for (int nr : { 12, 5, 23, 7, 2 })
            ASSERT_TRUE(waitForResult(nr, key(nr))) << nr;
        ASSERT_TRUE(waitUntil([&] { return w->unconfirmedResults().isEmpty(); }));
        ASSERT_TRUE(w->captureErrorList().isEmpty()) << filed(*w).join(u'|').toStdString();

        server.kill();
        ASSERT_TRUE(server.waitForFinished(10000));
        ASSERT_TRUE(waitUntil([&] { return !m_s.session.client().isConnected(); }));

        QStringList expected;
        const auto waiting = [&] {
            QStringList values;
            for (const ResultOutbox::Eintrag& e : ResultOutbox::of(m_s.session).eintraege())
                values << QString::number(e.startnummer) + u' ' + e.wert();
            return values.join(u'|').toStdString();
        };
        for (int nr : { 18, 9, 27, 3, 14, 99 }) {
            SCOPED_TRACE(nr);
            const QString time = key(nr);
            expected << QString::number(nr) + u' ' + time;
            EXPECT_EQ(waiting(), expected.join(u'|').toStdString());
            const QString told = QStringLiteral("Das Ergebnis %1 der Startnummer %2 wurde nicht gesendet: keine "
                                                "Verbindung zum Server.\n\rEs bleibt gesichert in der Liste der "
                                                "Ergebnisse, die noch zum Server m\u00FCssen, und wird von ihr "
                                                "gesendet, bis der Server es best\u00E4tigt.")
                                     .arg(time)
                                     .arg(nr);
            EXPECT_TRUE(waitUntil([&] { return notices(*w).contains(told); })) << told.toStdString();
            // The number stays in view, selected: the next digit starts the next number.
            EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
            EXPECT_EQ(w->m_startNumberEdit->selectedText(), QString::number(nr));
        }
        EXPECT_TRUE(w->captureErrorList().isEmpty()) << filed(*w).join(u'|').toStdString();
        EXPECT_EQ(w->m_errorCountLabel->text(), "keine Eintr\u00E4ge");
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << m_s.prompter.texts().join(u'|').toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // 12 holds 00:00:07,1 and is stopped twice more, at 0:01:03,0 and 0:02:00,0. The time stopped
    // last is what the window asks about: the question about the earlier one is taken back, and
    // no answer sends the earlier time over the later one (the questions answered newest first).
    // 14 holds 0:39:00,0 when the window asks about 0:03:00,0; another station stores 00:41:00,0
    // for him meanwhile: "Ja" sends nothing and asks again, naming both times.
    TEST_F(ManualEntryRefusalTest, AnOverwriteQuestionActsOnlyOnTheTimesItNamed)
    {
        auto w = stopwatchWindow(Modus::TechnischeStoppuhr);
        m_clock.advance(7'100);
        typeAtFocus("12\n");
        ASSERT_TRUE(waitForResult(12, "00:00:07,1"));
        ASSERT_TRUE(waitUntil([&] { return w->unconfirmedResults().isEmpty(); }));

        m_clock.advance(55'900);
        typeAtFocus("12\n");
        ASSERT_EQ(w->m_notices->questions().size(), 1);
        m_clock.advance(57'000);
        typeAtFocus("12\n");
        EXPECT_EQ(w->m_notices->questions().size(), 1) << w->m_notices->questions().join(u'|').toStdString();
        EXPECT_TRUE(w->m_notices->questions().last().contains("mit der Laufzeit 00:02:00,0 \u00FCberschreiben"))
            << w->m_notices->questions().last().toStdString();
        EXPECT_TRUE(notices(*w).contains(
            "Die Frage, ob die Laufzeit 00:00:07,1 der Startnummer 12 mit 00:01:03,0 \u00FCberschrieben werden "
            "soll, ist zur\u00FCckgenommen: inzwischen wurde f\u00FCr diese Startnummer die Laufzeit 00:02:00,0 "
            "erfasst. Die Zeit 0:01:03,0 steht weiter in der Fehlerliste."))
            << notices(*w).join(u'|').toStdString();

        // The question asked last answered first, then every one still standing.
        answer(*w, true, w->m_notices->questions().size() - 1);
        while (!w->m_notices->questions().isEmpty())
            answer(*w, true);
        ASSERT_TRUE(waitForResult(12, "00:02:00,0"));
        ASSERT_TRUE(waitUntil([&] { return m_s.session.client().requestsInFlight() == 0; }));
        EXPECT_EQ(resultInFile(12), "00:02:00,0");
        EXPECT_EQ(filed(*w).join(u'|').toStdString(), "12;0:01:03,0;Fehler;");

        m_clock.advance(60'000);
        typeAtFocus("14\n");
        ASSERT_EQ(w->m_notices->questions().size(), 1);
        EXPECT_TRUE(w->m_notices->questions().first().contains("bereits eine Laufzeit erfasst (0:39:00,0)"))
            << w->m_notices->questions().first().toStdString();
        sockettest::RawStation other;
        ASSERT_TRUE(other.connectTo(m_s.session.serverSockets().serverPort(ServerPort::Requests)));
        other.send(manualentry::ergebnisAnfrage(other.clientId(), 14, "00:41:00,0;"));
        ASSERT_TRUE(waitForResult(14, "00:41:00,0"));
        ASSERT_TRUE(waitUntil([&] { return m_s.state().ErgebnisseVorhanden; }));

        answer(*w, true);
        ASSERT_EQ(w->m_notices->questions().size(), 1);
        EXPECT_EQ(w->m_notices->questions().first().toStdString(),
            QStringLiteral(
                "F\u00FCr den Teilnehmer mit der Startnummer 14 ist inzwischen statt der Laufzeit 0:39:00,0 die "
                "Laufzeit 00:41:00,0 erfasst.\r\n\r\nM\u00F6chten Sie diese Zeit mit der Laufzeit 00:03:00,0 "
                "\u00FCberschreiben?\r\n\r\nBei \"Nein\" bleibt die erfasste Zeit, und die neue Zeit bleibt in der "
                "Fehlerliste.")
                .toStdString());
        EXPECT_EQ(m_s.session.client().requestsInFlight(), 0);
        answer(*w, false);
        waitUntil([] { return false; }, 300);
        EXPECT_EQ(resultInFile(14), "00:41:00,0");
        EXPECT_EQ(filed(*w).join(u'|').toStdString(), "12;0:01:03,0;Fehler;|14;0:03:00,0;Fehler;");
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << m_s.prompter.texts().join(u'|').toStdString();
    }

    // "Ergebnis manuell erfassen" at a workstation, runners typed at the pace of a timekeeper:
    // the next runner's number is keyed while the confirmation of the last one is on its way, and
    // after each Enter the keys go to the number field, whatever the server does. The server
    // process stops answering (SIGSTOP) while 23, 7, 2 and 27 are typed, and the time-out of one
    // comes while the next one's time is typed: each waits in the station's list of results (not in
    // the error list), named in the window, and the next keys never change it. The server runs on
    // (SIGCONT): every runner holds his own time, once.
    TEST_F(ManualEntryRefusalTest, WhileTheServerIsStoppedEveryRunnerTypedKeepsHisOwnTime)
    {
        const QList<std::pair<int, QString>> runners { { 12, "0:12:24,0" }, { 5, "0:15:07,0" }, { 23, "0:23:41,0" },
            { 7, "0:27:33,0" }, { 2, "0:32:14,0" }, { 27, "0:37:05,0" } };
        QStringList lines;
        for (const auto& [nr, time] : runners)
            lines << manual::participant(nr, "10K", "M30");
        QProcess server;
        ASSERT_NO_FATAL_FAILURE(serveEvent(lines, server));
        auto w = window(Modus::Manuell);
        w->setReplyTimeoutMs(300);
        showActive(*w);
        const pid_t pid = static_cast<pid_t>(server.processId());
        // The number stays selected, or a confirmation that came at once emptied the entry sent.
        const auto readyForTheNext = [&](int nr) {
            EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit) << nr;
            const QString shown = w->m_startNumberEdit->text();
            EXPECT_TRUE(shown.isEmpty() || w->m_startNumberEdit->selectedText() == QString::number(nr))
                << nr << ": " << shown.toStdString();
        };
        const auto timeOf = [&](int nr) {
            for (const auto& [n, time] : runners)
                if (n == nr)
                    return time;
            return QString();
        };
        const auto named = [&](int nr) {
            return QStringLiteral("Das Ergebnis 0%1 der Startnummer %2 wurde vom Server nicht innerhalb von 1 "
                                  "Sekunden best\u00E4tigt.")
                .arg(timeOf(nr))
                .arg(nr);
        };
        const auto isNamed = [&](int nr) {
            const QStringList said = notices(*w);
            return std::any_of(said.cbegin(), said.cend(), [&](const QString& n) { return n.startsWith(named(nr)); });
        };

        // 12's confirmation comes while 5 is keyed.
        typeAtPace("12\n" + timeOf(12) + "\n5");
        ASSERT_TRUE(waitForResult(12, "0" + timeOf(12)));
        ASSERT_TRUE(waitUntil([&] { return w->unconfirmedResults().isEmpty(); }));
        typeAtPace("\n" + timeOf(5) + "\n");
        readyForTheNext(5);
        ASSERT_TRUE(waitForResult(5, "0" + timeOf(5)));
        ASSERT_TRUE(waitUntil([&] { return w->unconfirmedResults().isEmpty(); }));

        ASSERT_EQ(::kill(pid, SIGSTOP), 0);
        typeAtPace("23\n" + timeOf(23) + "\n");
        readyForTheNext(23);
        // 23's waiting time runs out while 7's time is typed.
        typeAtPace("7\n0:27:");
        ASSERT_TRUE(waitUntil([&] { return isNamed(23); })) << notices(*w).join(u'|').toStdString();
        typeAtPace("33,0\n");
        readyForTheNext(7);
        typeAtPace("2\n" + timeOf(2) + "\n");
        readyForTheNext(2);
        typeAtPace("27\n" + timeOf(27) + "\n");
        readyForTheNext(27);
        ASSERT_TRUE(waitUntil([&] { return isNamed(27); })) << notices(*w).join(u'|').toStdString();
        QStringList expected;
        for (int nr : { 23, 7, 2, 27 }) {
            EXPECT_TRUE(isNamed(nr)) << nr << ' ' << notices(*w).join(u'|').toStdString();
            expected << QStringLiteral("%1 0%2").arg(nr).arg(timeOf(nr));
        }
        QStringList waiting;
        for (const ResultOutbox::Eintrag& e : ResultOutbox::of(m_s.session).eintraege())
            waiting << QString::number(e.startnummer) + u' ' + e.wert();
        EXPECT_EQ(waiting.join(u'|').toStdString(), expected.join(u'|').toStdString());
        EXPECT_TRUE(w->captureErrorList().isEmpty()) << filed(*w).join(u'|').toStdString();

        ASSERT_EQ(::kill(pid, SIGCONT), 0);
        for (const auto& [nr, time] : runners)
            EXPECT_TRUE(waitForResult(nr, "0" + time)) << nr << ": " << resultInFile(nr).toStdString();
        EXPECT_TRUE(waitUntil([&] { return w->unconfirmedResults().isEmpty(); }));
        EXPECT_TRUE(w->captureErrorList().isEmpty()) << filed(*w).join(u'|').toStdString();
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << m_s.prompter.texts().join(u'|').toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        server.kill();
        server.waitForFinished(10000);
    }

    // The same window, the server process killed (SIGKILL) while 18's time waits for its
    // confirmation: 18 and every runner typed afterwards wait in the station's list of results, each
    // with his own time and named in the window, none in the error list, and the next keys go to the
    // number field each time. The window goes; the next window of the event offers none of them
    // again, and they reach the restarted server by themselves. A time typed and not sent there is
    // asked about before another number replaces it, and the safe answer keeps it.
    TEST_F(ManualEntryRefusalTest, EveryRunnerTypedAfterTheServerWasKilledWaitsWithHisTimeAndArrives)
    {
        const QList<std::pair<int, QString>> runners { { 18, "0:18:03,0" }, { 9, "0:19:09,0" }, { 27, "0:20:27,0" },
            { 3, "0:21:03,0" } };
        QStringList lines { manual::participant(12, "10K", "M30"), manual::participant(13, "10K", "M30") };
        for (const auto& [nr, time] : runners)
            lines << manual::participant(nr, "10K", "M30");
        QProcess server;
        ASSERT_NO_FATAL_FAILURE(serveEvent(lines, server));
        const auto waiting = [&] {
            QStringList values;
            for (const ResultOutbox::Eintrag& e : ResultOutbox::of(m_s.session).eintraege())
                values << QString::number(e.startnummer) + u' ' + e.wert();
            return values.join(u'|').toStdString();
        };
        {
            auto w = window(Modus::Manuell);
            showActive(*w);
            const pid_t pid = static_cast<pid_t>(server.processId());
            ASSERT_EQ(::kill(pid, SIGSTOP), 0);
            QStringList expected;
            for (const auto& [nr, time] : runners) {
                SCOPED_TRACE(nr);
                typeAtPace(QString::number(nr) + u'\n' + time + u'\n');
                if (nr == 18) {
                    ASSERT_EQ(::kill(pid, SIGKILL), 0);
                    ASSERT_TRUE(server.waitForFinished(10000));
                    ASSERT_TRUE(waitUntil([&] { return !m_s.session.client().isConnected(); }));
                }
                const QString named = QStringLiteral("Das Ergebnis 0%1 der Startnummer %2 ").arg(time).arg(nr);
                EXPECT_TRUE(waitUntil([&] { return !notices(*w).filter(named).isEmpty(); }))
                    << notices(*w).join(u'|').toStdString();
                expected << QStringLiteral("%1 0%2").arg(nr).arg(time);
                EXPECT_EQ(waiting(), expected.join(u'|').toStdString());
                EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
                EXPECT_EQ(w->m_startNumberEdit->selectedText(), QString::number(nr));
            }
            EXPECT_TRUE(w->captureErrorList().isEmpty()) << filed(*w).join(u'|').toStdString();
            EXPECT_EQ(w->m_errorCountLabel->text(), "keine Eintr\u00E4ge");
            EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << m_s.prompter.texts().join(u'|').toStdString();
            // The window goes here.
        }

        auto w = window(Modus::Manuell);
        showActive(*w);
        EXPECT_TRUE(w->captureErrorList().isEmpty()) << filed(*w).join(u'|').toStdString();
        EXPECT_TRUE(notices(*w).filter("in die Fehlerliste \u00FCbernommen").isEmpty())
            << notices(*w).join(u'|').toStdString();
        EXPECT_EQ(ResultOutbox::of(m_s.session).anzahl(), runners.size());

        // A time typed for 12 and not sent: another number replaces it only on the user's word.
        typeAtFocus("12\n");
        typeTime(*w, "041123");
        m_s.prompter.script({ ScriptedPrompter::Escape });
        QTest::mouseClick(w->m_startNumberEdit, Qt::LeftButton);
        w->m_startNumberEdit->selectAll();
        typeAtFocus("13\n");
        EXPECT_EQ(m_s.prompter.texts(), QStringList { kDropTypedRecordQuestion });
        EXPECT_EQ(w->m_nameLabel->text(), "Name12, Vorname12");
        EXPECT_EQ(w->m_resultEdit->text(), "0:41:12,3");
        EXPECT_EQ(QApplication::focusWidget(), w->m_resultEdit);

        QProcess restarted;
        ASSERT_TRUE(connectToServerProcess(restarted)) << restarted.readAllStandardError().toStdString();
        for (const auto& [nr, time] : runners)
            EXPECT_TRUE(waitForResult(nr, "0" + time)) << nr << ": " << resultInFile(nr).toStdString();
        EXPECT_TRUE(waitUntil([&] { return ResultOutbox::of(m_s.session).anzahl() == 0; }));
        EXPECT_EQ(w->m_errorCountLabel->text(), "keine Eintr\u00E4ge");
        restarted.kill();
        restarted.waitForFinished(10000);
    }

    // A time the server refuses (its file lacks 16): in "Ergebnis manuell erfassen" the window
    // stays with 16 and his time, the number selected, so that the number keyed next replaces it;
    // in "technische Zeiterfassung" the next number keyed while the refusal comes is the next
    // runner's. The refused time waits in the error list, to be given to the right runner.
    TEST_F(ManualEntryRefusalTest, AfterARefusalTheNextNumberKeyedIsTheNextRunners)
    {
        {
            SCOPED_TRACE("Ergebnis manuell erfassen");
            QProcess server;
            std::unique_ptr<ManualEntryWindow> w;
            serveWithoutSixteen(server, [&] { w = window(Modus::Manuell); });
            showActive(*w);
            enterNumber(*w, "16");
            ASSERT_EQ(w->m_nameLabel->text(), "Name16, Vorname16");
            typeTime(*w, "041123");
            typeAtFocus("\n");
            ASSERT_TRUE(waitUntil([&] { return !w->captureErrorList().isEmpty(); }));
            EXPECT_EQ(filed(*w).join(u'|').toStdString(), "16;00:41:12,3;Fehler;");
            EXPECT_EQ(w->m_nameLabel->text(), "Name16, Vorname16");
            EXPECT_EQ(w->m_resultEdit->text(), "0:41:12,3");
            EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
            EXPECT_EQ(w->m_startNumberEdit->selectedText(), "16");

            typeAtFocus("13\n");
            EXPECT_EQ(w->m_nameLabel->text(), "Name13, Vorname13");
            EXPECT_EQ(QApplication::focusWidget(), w->m_resultEdit);
            typeTime(*w, "042000");
            typeAtFocus("\n");
            EXPECT_TRUE(waitForResult(13, "00:42:00,0"));
            // Confirmed, the entry leaves the window.
            EXPECT_TRUE(waitUntil([&] { return w->m_nameLabel->text().isEmpty(); }));
            EXPECT_TRUE(w->m_startNumberEdit->text().isEmpty());
            EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << m_s.prompter.texts().join(u'|').toStdString();
            server.kill();
            server.waitForFinished(10000);
        }
        {
            SCOPED_TRACE("technische Zeiterfassung");
            // A new capture, not the error list the last one left.
            QFile::remove(manualentry::FehlerlistenSicherung(m_s.session).path());
            QProcess server;
            std::unique_ptr<ManualEntryWindow> w;
            serveWithoutSixteen(server, [&] { w = window(Modus::TechnischeStoppuhr); });
            showActive(*w);
            QTest::mouseClick(w->m_singleModeButton, Qt::LeftButton);
            m_clock.advance(5 * 60'000 + 3'456);
            typeAtFocus("16\n1");
            m_clock.advance(1'000);
            ASSERT_TRUE(waitUntil([&] { return !w->captureErrorList().isEmpty(); }));
            typeAtFocus("2\n");
            EXPECT_TRUE(waitForResult(12, "00:05:04,4")) << notices(*w).join(u'|').toStdString();
            EXPECT_EQ(filed(*w).join(u'|').toStdString(), "16;00:05:03,4;Fehler;");
            EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << m_s.prompter.texts().join(u'|').toStdString();
            server.kill();
            server.waitForFinished(10000);
        }
    }

    // The server is stopped; 8 is typed, his time waits in the station's list of results, and the
    // timekeeper types 8 again with the corrected time. The server runs on and stores the corrected
    // time; the older one is never sent after it, and the error list never holds it.
    TEST_F(ManualEntryRefusalTest, ATimeCorrectedWhileTheServerIsStoppedLeavesNoOlderTimeInTheErrorList)
    {
        QProcess server;
        std::unique_ptr<ManualEntryWindow> w;
        ASSERT_NO_FATAL_FAILURE(overAStoppedServer(8, server, w));
        const pid_t pid = static_cast<pid_t>(server.processId());
        typeAtPace("8\n0:08:00,0\n");
        ASSERT_TRUE(waitUntil([&] { return !notices(*w).filter("00:08:00,0").isEmpty(); }))
            << notices(*w).join(u'|').toStdString();
        EXPECT_TRUE(w->captureErrorList().isEmpty()) << filed(*w).join(u'|').toStdString();
        typeAtPace("8\n0:08:08,0\n");
        EXPECT_EQ(ResultOutbox::of(m_s.session).eintrag(8)->wert(), "00:08:08,0");
        ASSERT_EQ(::kill(pid, SIGCONT), 0);
        ASSERT_TRUE(waitForResult(8, "00:08:08,0")) << resultInFile(8).toStdString();
        waitUntil([] { return false; }, 500);
        for (const QString& line : filed(*w))
            EXPECT_FALSE(line.startsWith("8;00:08:00,0")) << line.toStdString();
        EXPECT_EQ(resultInFile(8), "00:08:08,0");
        server.kill();
        server.waitForFinished(10000);
    }

    // The server is stopped while 17's time waits for its confirmation; Escape asks about the time
    // not confirmed, and while the timekeeper reads the question its waiting time runs out and it
    // goes to the error list. "Ja" closes the window: the same time is not asked about a second
    // time as an entry of the error list, under a count that the server may have made stale.
    TEST_F(ManualEntryRefusalTest, OneJaClosesTheWindowWhileATimeWaitsForItsConfirmation)
    {
        QProcess server;
        std::unique_ptr<ManualEntryWindow> w;
        ASSERT_NO_FATAL_FAILURE(overAStoppedServer(17, server, w));
        typeAtPace("17\n0:17:17,0\n");
        ASSERT_EQ(w->unconfirmedResults().size(), 1);
        m_s.prompter.setObserver([](const ScriptedPrompter::Prompt&) { QTest::qWait(800); });
        m_s.prompter.script({ MsgResult::Yes, MsgResult::Yes });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(m_s.prompter.texts().size(), 1) << m_s.prompter.texts().join(u'|').toStdString();
        EXPECT_FALSE(w->isVisible());
        ::kill(static_cast<pid_t>(server.processId()), SIGCONT);
        server.kill();
        server.waitForFinished(10000);
    }

    // An unknown number's time in "Fehlerliste bearbeiten" is given to 13 and sent while the server
    // is stopped; the timekeeper closes the list with Escape while it waits ("Ja" to the question
    // about unsaved input). The server goes on and stores 13's time: the entry sent leaves the list,
    // which offers it as an unassigned error neither now nor after the window is opened again (it
    // would be given to a second runner).
    TEST_F(ManualEntryRefusalTest, AnErrorListClosedWithEscapeWhileSendingLetsGoWhatTheServerStored)
    {
        QProcess server;
        ASSERT_TRUE(connectToServerProcess(server)) << server.readAllStandardError().toStdString();
        auto w = stopwatchWindow(Modus::TechnischeStoppuhr);
        w->setReplyTimeoutMs(300);
        m_clock.advance(5 * 60'000 + 4'900);
        enterNumber(*w, "777");
        ASSERT_EQ(filed(*w), QStringList { "777;0:05:04,9;Fehler;" });

        const pid_t pid = static_cast<pid_t>(server.processId());
        ASSERT_EQ(::kill(pid, SIGSTOP), 0);
        m_s.prompter.clear();
        m_s.prompter.script({ MsgResult::Yes, MsgResult::Yes, MsgResult::Yes });
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<ManualErrorListDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            ASSERT_NO_FATAL_FAILURE(giveFirstEntryTo(*d, QStringLiteral("13")));
            ASSERT_EQ(d->m_errorGrid->item(0, 2)->text(), "OK");
            QTest::mouseClick(d->m_saveButton, Qt::LeftButton);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Escape);
            QTest::qWait(200);
            if (QApplication::activeModalWidget() == d)
                QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(w->m_errorListButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !QApplication::activeModalWidget(); }, 5000)) << "the list stayed open";

        ASSERT_EQ(::kill(pid, SIGCONT), 0);
        ASSERT_TRUE(waitForResult(13, "00:05:04,9")) << resultInFile(13).toStdString();
        ASSERT_TRUE(waitUntil([&] { return m_s.session.client().requestsInFlight() == 0; }));
        waitUntil([] { return false; }, 500);
        EXPECT_TRUE(filed(*w).isEmpty()) << filed(*w).join(u'|').toStdString();
        EXPECT_EQ(w->m_errorCountLabel->text().toStdString(), "keine Eintr\u00E4ge");

        m_s.prompter.clear();
        m_s.prompter.script({ MsgResult::Yes, MsgResult::Yes, MsgResult::Yes });
        w->close();
        w.reset();
        auto again = window(Modus::TechnischeStoppuhr);
        EXPECT_TRUE(filed(*again).isEmpty()) << filed(*again).join(u'|').toStdString();
        server.kill();
        server.waitForFinished(10000);
    }

} // namespace
} // namespace velocan::test
