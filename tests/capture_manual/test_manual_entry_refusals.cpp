// The manual-entry window after a refusal, a failed send or a lost server, driven by keys as the
// timekeeper types: the window is where it was before the attempt, every number keyed gets its
// own time, the next keys land where they were meant, and a question in its notices acts only on
// the times it named.
#include "capture/manual/manual_entry.h"
#include "capture/result_outbox.h"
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
#include <QTest>

#include <gtest/gtest.h>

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
        // A time typed into the result field, over what it held.
        static void typeTime(ManualEntryWindow& w, const QString& digits)
        {
            QTest::keyClick(w.m_resultEdit, Qt::Key_Home);
            QTest::keyClicks(w.m_resultEdit, digits);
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
            openWindow();
            ASSERT_TRUE(textfile::writeLines(m_path, lines));
            ASSERT_TRUE(connectToServerProcess(server)) << server.readAllStandardError().toStdString();
        }
    };

    // "technische Zeiterfassung", the stopwatch alone, a workstation of a server process: 12 5 23 7
    // 2 stopped and stored; the server is killed; then 18 9 27 3 14 99 keyed, number and Enter,
    // one after another. Each stands once in the error list, whole, with its own time, ready to
    // be sent again; the number field gives way to the next number each time, and no box opens.
    TEST_F(ManualEntryRefusalTest, EveryNumberKeyedAfterTheServerDiedStandsWholeWithItsOwnTime)
    {
        QStringList runners;
        for (int nr : { 2, 3, 5, 7, 9, 12, 14, 18, 23, 27, 99 })
            runners << manual::participant(nr, "10K", "M30");
        const QStringList lines = manual::eventWith(runners);
        ASSERT_TRUE(textfile::writeLines(m_path, lines));
        m_s.document().adopt(m_path, lines, {});
        QProcess server;
        ASSERT_TRUE(connectToServerProcess(server)) << server.readAllStandardError().toStdString();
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
        for (int nr : { 18, 9, 27, 3, 14, 99 }) {
            SCOPED_TRACE(nr);
            const QString time = key(nr);
            expected << QStringLiteral("%1;%2;OK;").arg(nr).arg(time);
            EXPECT_EQ(filed(*w).join(u'|').toStdString(), expected.join(u'|').toStdString());
            EXPECT_EQ(notices(*w).value(notices(*w).size() - 1).toStdString(),
                QStringLiteral("Das Ergebnis %1 der Startnummer %2 konnte nicht gesendet werden: keine Verbindung "
                               "zum Server.\n\rEs wurde in die Fehlerliste eingetragen; \u00FCber \"Fehlerliste "
                               "bearbeiten\" k\u00F6nnen Sie es erneut senden.")
                    .arg(time)
                    .arg(nr)
                    .toStdString());
            // The number stays in view, selected: the next digit starts the next number.
            EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
            EXPECT_EQ(w->m_startNumberEdit->selectedText(), QString::number(nr));
        }
        EXPECT_EQ(w->m_errorCountLabel->text(), "6 Eintr\u00E4ge");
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

    // "Ergebnis manuell erfassen" without a connection: "Speichern" leaves the window as it was,
    // the runner with the time typed, and writes nowhere else (not the error list, not the list
    // of results). The server back, the next Enter sends that time.
    TEST_F(ManualEntryRefusalTest, ATypedResultNotSentStaysInTheWindowForTheNextEnter)
    {
        auto w = window(Modus::Manuell);
        showActive(*w);
        const quint16 port = m_s.session.serverSockets().serverPort(ServerPort::Requests);
        m_s.session.client().disconnectFromServer();
        enterNumber(*w, "12");
        ASSERT_EQ(QApplication::focusWidget(), w->m_resultEdit);
        typeTime(*w, "041123");
        typeAtFocus("\n");

        EXPECT_EQ(notices(*w).join(u'|').toStdString(),
            QStringLiteral("Das Ergebnis 00:41:12,3 der Startnummer 12 konnte nicht gesendet werden: keine "
                           "Verbindung zum Server.\n\rEs steht weiter im Fenster; mit \"Speichern\" k\u00F6nnen Sie "
                           "es erneut senden.")
                .toStdString());
        EXPECT_EQ(w->m_nameLabel->text(), "Name12, Vorname12");
        EXPECT_EQ(w->m_resultEdit->text(), "0:41:12,3");
        EXPECT_EQ(QApplication::focusWidget(), w->m_resultEdit);
        EXPECT_TRUE(w->captureErrorList().isEmpty()) << filed(*w).join(u'|').toStdString();
        EXPECT_EQ(ResultOutbox::of(m_s.session).anzahl(), 0);
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty());

        // Another number would replace what was typed: asked, and the safe answer keeps it.
        m_s.prompter.script({ ScriptedPrompter::Escape });
        QTest::mouseClick(w->m_startNumberEdit, Qt::LeftButton, {}, QPoint(w->m_startNumberEdit->width() - 4, 4));
        ASSERT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
        QTest::keyClick(w->m_startNumberEdit, Qt::Key_Backspace);
        QTest::keyClick(w->m_startNumberEdit, Qt::Key_Backspace);
        typeAtFocus("13\n");
        EXPECT_EQ(m_s.prompter.texts(), QStringList { kDropTypedRecordQuestion });
        EXPECT_EQ(w->m_nameLabel->text(), "Name12, Vorname12");
        EXPECT_EQ(w->m_resultEdit->text(), "0:41:12,3");
        EXPECT_EQ(QApplication::focusWidget(), w->m_resultEdit);

        m_s.session.client().resetClientID();
        m_s.session.client().connectToServer("localhost", port);
        ASSERT_TRUE(waitUntil([&] { return m_s.session.client().ClientID() >= 0; }));
        typeAtFocus("\n");
        ASSERT_TRUE(waitForResult(12, "00:41:12,3")) << notices(*w).join(u'|').toStdString();
        ASSERT_TRUE(waitUntil([&] { return w->m_nameLabel->text().isEmpty(); }));
        EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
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

} // namespace
} // namespace velocan::test
