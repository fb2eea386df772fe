// What the timekeeper types at the manual entry reaches its runner once and never lands over a
// newer value: a number no runner has keeps the time typed after it, the error list's "Speichern"
// compares with what the server holds now, a time that waits for the server belongs to the
// station's list of results alone, an annulment that cannot be sent is kept like a time, and a
// time with more digits than the event keeps is refused. Driven by keys against a server part in
// a process of its own, stopped, killed and restarted, with another station correcting meanwhile.
#include "capture/manual/manual_entry.h"
#include "capture/result_outbox.h"
#include "capture/ui/manual/manual_entry_dialogs.h"
#include "capture/ui/manual/manual_entry_window.h"
#include "capture/ui/manual/result_tools_windows.h"
#include "core/controls/notice_list.h"
#include "core/controls/time_text_edit.h"
#include "core/network/client_part.h"
#include "core/text_file.h"
#include "tests/capture_manual/fixture_event.h"
#include "tests/capture_manual/manual_entry_station.h"
#include "tests/network/socket_station.h"
#include "tests/support/event_server.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace velocan::test {
namespace {

    using manual::participant;
    using sockettest::waitUntil;
    using Modus = ManualEntryWindow::Modus;

    class ManualEntryOwnerTest : public ManualEntryStation {
    protected:
        QProcess m_server;
        quint16 m_port = 0;

        void TearDown() override
        {
            if (m_server.state() != QProcess::NotRunning) {
                ::kill(static_cast<pid_t>(m_server.processId()), SIGCONT);
                m_server.kill();
                m_server.waitForFinished(10000);
            }
        }
        // The event file holds `participants`; the station's document too when `adopt`.
        void writeEvent(const QStringList& participants, bool adopt = true)
        {
            const QStringList lines = manual::eventWith(participants);
            ASSERT_TRUE(textfile::writeLines(m_path, lines));
            if (adopt)
                m_s.document().adopt(m_path, lines, {});
        }
        // A server part in a process of its own serves the event file, and this station is its
        // workstation (again, after a restart): what the server holds is its saved file.
        void serve()
        {
            ASSERT_NO_FATAL_FAILURE(startServer());
            ASSERT_NO_FATAL_FAILURE(logOn());
        }
        void startServer()
        {
            m_port = startServerProcess(m_server, QStringLiteral(VELOCAN_SERVER_PROCESS), { m_path });
            ASSERT_NE(m_port, 0) << m_server.readAllStandardError().toStdString();
        }
        void logOn()
        {
            m_s.state().Netzmodus = NetworkRole::Client;
            ClientPart& client = m_s.session.client();
            client.resetClientID();
            client.connectToServer("127.0.0.1", m_port);
            ASSERT_TRUE(waitUntil([&] { return client.isConnected() && client.ClientID() > 0; }, 10000));
            m_s.prompter.clear(); // the server's welcome
        }
        void signalServer(int signal) { ASSERT_EQ(::kill(static_cast<pid_t>(m_server.processId()), signal), 0); }
        void killServer()
        {
            signalServer(SIGKILL);
            ASSERT_TRUE(m_server.waitForFinished(10000));
            ASSERT_TRUE(waitUntil([&] { return !m_s.session.client().isConnected(); }));
        }
        // Another station, on a socket of its own, stores `result` for `nr` at the server ("Einzelkorrektur").
        void correctElsewhere(int nr, const QString& result)
        {
            sockettest::RawStation other;
            ASSERT_TRUE(other.connectTo(m_port));
            other.send(manualentry::ergebnisAnfrage(other.clientId(), nr, result + u';'));
            ASSERT_TRUE(waitForResult(nr, result)) << resultInFile(nr).toStdString();
        }
        // Another workstation of the server, a program of its own: its client part sends a
        // runner's result as a manual entry does and waits for the server's confirmation.
        struct OtherStation {
            TestSession t;
            bool logOn(quint16 port)
            {
                t.state().Netzmodus = NetworkRole::Client;
                ClientPart& client = t.session.client();
                client.resetClientID();
                client.connectToServer("127.0.0.1", port);
                return waitUntil([&] { return client.isConnected() && client.ClientID() > 0; }, 10000);
            }
            bool store(int nr, const QString& result)
            {
                ClientPart& client = t.session.client();
                std::optional<ReplyOutcome> outcome;
                client.sendAndAwait(manualentry::ergebnisAnfrage(client.ClientID(), nr, result + u';'), 5000, nullptr,
                    [&outcome](const ReplyOutcome& o) { outcome = o; });
                return waitUntil([&] { return outcome.has_value(); }, 10000) && outcome->isStored();
            }
        };
        // The other station logs on and stores `result` for `nr`; the event file holds it then.
        void storeElsewhere(int nr, const QString& result)
        {
            OtherStation other;
            ASSERT_TRUE(other.logOn(m_port));
            ASSERT_TRUE(other.store(nr, result));
            ASSERT_EQ(resultInFile(nr), result);
        }
        static QStringList filed(const ManualEntryWindow& w)
        {
            QStringList lines;
            for (const manualentry::Fehlereintrag& e : w.captureErrorList().eintraege())
                lines << e.line();
            return lines;
        }
        // "Fehlerliste bearbeiten" clicked; `inDialog` acts in the dialog as the user does.
        static void inErrorList(ManualEntryWindow& w, std::function<void(ManualErrorListDialog&)> inDialog)
        {
            ASSERT_TRUE(w.m_errorListButton->isEnabled());
            QTimer::singleShot(0, [inDialog] {
                auto* d = qobject_cast<ManualErrorListDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(d, nullptr);
                inDialog(*d);
                // After "Nein" the list is shown again: the user leaves it with "Abbruch".
                if (d->isVisible() && d->m_saveButton->isEnabled())
                    QTest::mouseClick(d->m_cancelButton, Qt::LeftButton);
            });
            QTest::mouseClick(w.m_errorListButton, Qt::LeftButton);
            ASSERT_TRUE(waitUntil([] { return !QApplication::activeModalWidget(); }, 15000));
        }
        // The row of the dialog's grid that holds `nr`, clicked; the number typed over it and
        // looked up with Enter, and "Übernehmen".
        static void giveEntryTo(ManualErrorListDialog& d, const QString& filedAs, const QString& nr)
        {
            for (int row = 0; row < d.m_errorGrid->rowCount(); ++row) {
                if (!d.m_errorGrid->item(row, 0) || d.m_errorGrid->item(row, 0)->text() != filedAs)
                    continue;
                const QRect cell = d.m_errorGrid->visualItemRect(d.m_errorGrid->item(row, 0));
                QTest::mouseClick(d.m_errorGrid->viewport(), Qt::LeftButton, {}, cell.center());
                d.m_startNumberEdit->selectAll();
                QTest::keyClicks(d.m_startNumberEdit, nr);
                QTest::keyClick(d.m_startNumberEdit, Qt::Key_Return);
                ASSERT_TRUE(d.m_assignButton->isEnabled()) << d.m_nameLabel->text().toStdString();
                QTest::mouseClick(d.m_assignButton, Qt::LeftButton);
                return;
            }
            FAIL() << "no entry " << filedAs.toStdString();
        }
    };

    // Workstation B reads its copy of the event before the late entry 464 is registered at the
    // server. "465 Enter 019550 Enter", blind, a slip for 464: the number is not found, and the time
    // typed after it stays with it in the error list; no digit of the time becomes a start number,
    // and the next runner's number goes into an empty number field. The late entry 463 typed as he
    // is gets his time: a number is looked up in the event as it is now before it counts as not
    // found. In "Fehlerliste bearbeiten" the late entry 464 is found, and the time reaches him.
    // With the manual stopwatch, a number not found keeps the time stopped after it too.
    TEST_F(ManualEntryOwnerTest, ATimeTypedAfterAnUnknownNumberStaysWithIt)
    {
        ASSERT_NO_FATAL_FAILURE(writeEvent({ participant(12, "10K", "M30"), participant(13, "10K", "M30") }));
        auto w = window(Modus::Manuell);
        showActive(*w);
        ASSERT_NO_FATAL_FAILURE(writeEvent({ participant(12, "10K", "M30"), participant(13, "10K", "M30"),
                                               participant(463, "10K", "M30"), participant(464, "10K", "M30") },
            false));
        ASSERT_NO_FATAL_FAILURE(serve());

        // A late entry typed as he is: found in the event as it is now.
        typeAtFocus(QStringLiteral("463\n021010\n"));
        EXPECT_TRUE(waitForResult(463, "00:21:01,0"));
        typeAtFocus(QStringLiteral("465\n019550\n"));
        EXPECT_EQ(filed(*w), QStringList { "465;00:19:55,0;Fehler;" });
        EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
        EXPECT_TRUE(w->m_startNumberEdit->text().isEmpty());
        EXPECT_FALSE(notices(*w).filter("465").isEmpty()) << notices(*w).join(u'|').toStdString();
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << "no box takes the keys";

        typeAtFocus(QStringLiteral("12\n041123\n"));
        EXPECT_TRUE(waitForResult(12, "00:41:12,3"));
        EXPECT_EQ(filed(*w), QStringList { "465;00:19:55,0;Fehler;" });

        ASSERT_NO_FATAL_FAILURE(inErrorList(*w, [](ManualErrorListDialog& d) {
            ASSERT_NO_FATAL_FAILURE(giveEntryTo(d, "465", "464"));
            QTest::mouseClick(d.m_saveButton, Qt::LeftButton);
        }));
        EXPECT_TRUE(waitForResult(464, "00:19:55,0"));
        EXPECT_TRUE(w->captureErrorList().isEmpty());
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << m_s.prompter.texts().join(u'|').toStdString();
        w->close();

        auto stopwatch = window(Modus::ManuelleStoppuhr);
        showActive(*stopwatch);
        QTest::mouseClick(stopwatch->m_singleModeButton, Qt::LeftButton);
        m_clock.advance(20 * 60'000);
        // Enter pressed twice on the number files it once.
        typeAtFocus(QStringLiteral("466\n\nZ"));
        // The button clicks as it shows its press.
        EXPECT_TRUE(waitUntil([&] { return filed(*stopwatch) == QStringList { "466;0:20:00,0;Fehler;" }; }))
            << filed(*stopwatch).join(u'|').toStdString();
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << m_s.prompter.texts().join(u'|').toStdString();
    }

    // The error list waits while another station corrects: an earlier run kept a time filed with 61
    // (a slip for runner 16) and a time of 15 sent without a confirmation. Both runners are
    // corrected at the other station after the window opened; "Speichern" reads the event again and
    // asks before each time replaces what the server holds, naming both. Escape keeps the server's
    // values and the times; "Ja" sends them.
    TEST_F(ManualEntryOwnerTest, TheErrorListsSaveComparesWithWhatTheServerHoldsNow)
    {
        ASSERT_NO_FATAL_FAILURE(writeEvent(
            { participant(15, "10K", "M30"), participant(16, "10K", "M30"), participant(17, "10K", "M30") }));
        const manualentry::FehlerlistenSicherung kept(m_s.session);
        ASSERT_TRUE(textfile::writeLines(kept.path(),
            capturerecovery::kopf(capturerecovery::Veranstaltung::aus(m_s.document()))
                + QStringList { "15;0:15:30,0;OK;", "61;0:16:52,6;Fehler;" })
                        .ok());
        ASSERT_NO_FATAL_FAILURE(serve());
        auto w = window(Modus::Manuell);
        showActive(*w);
        ASSERT_EQ(w->captureErrorList().size(), 2) << filed(*w).join(u'|').toStdString();

        ASSERT_NO_FATAL_FAILURE(correctElsewhere(16, "00:16:00,0"));
        ASSERT_NO_FATAL_FAILURE(correctElsewhere(15, "00:15:00,0"));
        m_s.prompter.clear();
        m_s.prompter.script({ ScriptedPrompter::Escape, ScriptedPrompter::Escape });
        ASSERT_NO_FATAL_FAILURE(inErrorList(*w, [](ManualErrorListDialog& d) {
            ASSERT_NO_FATAL_FAILURE(giveEntryTo(d, "61", "16"));
            QTest::mouseClick(d.m_saveButton, Qt::LeftButton);
        }));
        const QStringList asked = m_s.prompter.texts().filter("\u00FCberschreiben");
        ASSERT_EQ(asked.size(), 2) << asked.join(u'|').toStdString();
        const QString about16 = asked.filter("Startnummer 16").value(0);
        EXPECT_TRUE(about16.contains("00:16:00,0") && about16.contains("0:16:52,6")) << about16.toStdString();
        const QString about15 = asked.filter("Startnummer 15").value(0);
        EXPECT_TRUE(about15.contains("00:15:00,0") && about15.contains("0:15:30,0")) << about15.toStdString();
        waitUntil([] { return false; }, 1000);
        EXPECT_EQ(resultInFile(16), "00:16:00,0");
        EXPECT_EQ(resultInFile(15), "00:15:00,0");
        // The times are kept, each with the runner the user gave it to.
        EXPECT_EQ(filed(*w), (QStringList { "15;0:15:30,0;Fehler;", "16;0:16:52,6;Fehler;" }));

        // Given again and saved, on the user's "Ja" to both: sent.
        m_s.prompter.clear();
        m_s.prompter.script({ MsgResult::Yes, MsgResult::Yes });
        ASSERT_NO_FATAL_FAILURE(inErrorList(*w, [](ManualErrorListDialog& d) {
            ASSERT_NO_FATAL_FAILURE(giveEntryTo(d, "15", "15"));
            ASSERT_NO_FATAL_FAILURE(giveEntryTo(d, "16", "16"));
            QTest::mouseClick(d.m_saveButton, Qt::LeftButton);
        }));
        EXPECT_EQ(m_s.prompter.texts().filter("\u00FCberschreiben").size(), 2);
        EXPECT_TRUE(waitForResult(16, "00:16:52,6"));
        EXPECT_TRUE(waitForResult(15, "00:15:30,0"));
        EXPECT_TRUE(w->captureErrorList().isEmpty()) << filed(*w).join(u'|').toStdString();
    }

    // The error list gives times to 13 and 15, whom the server holds with 0:45:00,0. "Speichern" asks
    // about 15; while that question stands, another station stores 13 = 00:50:00,0. After "Ja" for
    // 15 the save reads the server again and asks about 13 too, naming what the other station
    // stored; "Nein" keeps it, and 13's time stays in the error list with his number.
    TEST_F(ManualEntryOwnerTest, AValueStoredWhileTheErrorListAsksIsAskedAboutToo)
    {
        ASSERT_NO_FATAL_FAILURE(
            writeEvent({ participant(13, "10K", "M30"), participant(15, "10K", "M30", "0:45:00,0") }));
        ASSERT_NO_FATAL_FAILURE(serve());
        auto w = window(Modus::Manuell);
        showActive(*w);
        // Two numbers nobody has, typed blind with their times: each time stays with its number.
        typeAtFocus(QStringLiteral("913\n013300\n915\n015300\n"));
        ASSERT_EQ(filed(*w), (QStringList { "913;00:13:30,0;Fehler;", "915;00:15:30,0;Fehler;" }));

        m_s.prompter.clear();
        QStringList asked;
        m_s.prompter.setResponder([&](const ScriptedPrompter::Prompt& p) {
            asked << p.text;
            if (asked.size() == 1) {
                EXPECT_NO_FATAL_FAILURE(storeElsewhere(13, "00:50:00,0"));
                return MsgResult::Yes;
            }
            return MsgResult::No;
        });
        ASSERT_NO_FATAL_FAILURE(inErrorList(*w, [](ManualErrorListDialog& d) {
            ASSERT_NO_FATAL_FAILURE(giveEntryTo(d, "913", "13"));
            ASSERT_NO_FATAL_FAILURE(giveEntryTo(d, "915", "15"));
            QTest::mouseClick(d.m_saveButton, Qt::LeftButton);
        }));
        EXPECT_TRUE(waitForResult(15, "00:15:30,0")) << resultInFile(15).toStdString();
        waitUntil([] { return false; }, 500);
        EXPECT_EQ(resultInFile(13), "00:50:00,0") << "replaced unasked";
        ASSERT_EQ(asked.size(), 2) << asked.join(u'|').toStdString();
        EXPECT_TRUE(asked.at(0).contains("Startnummer 15") && asked.at(0).contains("0:45:00,0"))
            << asked.at(0).toStdString();
        EXPECT_TRUE(asked.at(1).contains("Startnummer 13") && asked.at(1).contains("00:50:00,0")
            && asked.at(1).contains("00:13:30,0") && asked.at(1).contains("andere Station"))
            << asked.at(1).toStdString();
        EXPECT_EQ(filed(*w), QStringList { "13;00:13:30,0;Fehler;" });
    }

    // Another station has stored 12 and 16. The error list gives times to both; "Ja" for 12,
    // "Nein" for 16: 12 gets his time, 16 keeps the server's, and his time stays in the error list
    // with his number. The window says which went and which stayed.
    TEST_F(ManualEntryOwnerTest, EachAnswerDecidesItsOwnTime)
    {
        ASSERT_NO_FATAL_FAILURE(writeEvent({ participant(12, "10K", "M30"), participant(16, "10K", "M30") }));
        ASSERT_NO_FATAL_FAILURE(serve());
        auto w = window(Modus::Manuell);
        showActive(*w);
        typeAtFocus(QStringLiteral("912\n019550\n916\n016526\n"));
        ASSERT_NO_FATAL_FAILURE(storeElsewhere(12, "00:12:00,0"));
        ASSERT_NO_FATAL_FAILURE(storeElsewhere(16, "00:16:00,0"));

        m_s.prompter.clear();
        m_s.prompter.script({ MsgResult::Yes, MsgResult::No });
        ASSERT_NO_FATAL_FAILURE(inErrorList(*w, [](ManualErrorListDialog& d) {
            ASSERT_NO_FATAL_FAILURE(giveEntryTo(d, "912", "12"));
            ASSERT_NO_FATAL_FAILURE(giveEntryTo(d, "916", "16"));
            QTest::mouseClick(d.m_saveButton, Qt::LeftButton);
        }));
        EXPECT_TRUE(waitForResult(12, "00:19:55,0")) << resultInFile(12).toStdString();
        EXPECT_EQ(resultInFile(16), "00:16:00,0");
        EXPECT_EQ(m_s.prompter.texts().filter("\u00FCberschreiben").size(), 2)
            << m_s.prompter.texts().join(u'|').toStdString();
        EXPECT_EQ(filed(*w), QStringList { "16;00:16:52,6;Fehler;" });
        const QStringList said = notices(*w).filter("gesendet");
        ASSERT_EQ(said.size(), 1) << notices(*w).join(u'|').toStdString();
        EXPECT_TRUE(said.first().contains("12 (00:19:55,0)") && said.first().contains("16 (00:16:52,6)"))
            << said.first().toStdString();
    }

    // Workstation. Another station stores 00:12:00,0 for 12 and 00:16:00,0 for 16 after this one
    // read the event. The error list gives times to both; "Speichern" asks, "Ja" to both, and the
    // server dies while the times are on their way. The server back, and before this station logs
    // on again the other one stores 00:17:00,0 for 16. Then the list of results sends 12's time
    // over 00:12:00,0, as the user chose, without asking again; about 16 it asks, saying what the
    // user chose and what the other station stored since, and "Nein" keeps 16's time in the error
    // list with his number.
    TEST_F(ManualEntryOwnerTest, TheUsersChoiceOutlivesALostServer)
    {
        ASSERT_NO_FATAL_FAILURE(writeEvent({ participant(12, "10K", "M30"), participant(16, "10K", "M30") }));
        ASSERT_NO_FATAL_FAILURE(serve());
        auto w = window(Modus::Manuell);
        w->setReplyTimeoutMs(300);
        showActive(*w);
        typeAtFocus(QStringLiteral("912\n019550\n916\n016526\n"));
        ASSERT_NO_FATAL_FAILURE(storeElsewhere(12, "00:12:00,0"));
        ASSERT_NO_FATAL_FAILURE(storeElsewhere(16, "00:16:00,0"));

        m_s.prompter.clear();
        int answers = 0;
        m_s.prompter.setResponder([&](const ScriptedPrompter::Prompt&) {
            // The server stops with the last answer: the times go out and get no reply.
            if (++answers == 2) {
                EXPECT_NO_FATAL_FAILURE(signalServer(SIGSTOP));
            }
            return MsgResult::Yes;
        });
        ASSERT_NO_FATAL_FAILURE(inErrorList(*w, [](ManualErrorListDialog& d) {
            ASSERT_NO_FATAL_FAILURE(giveEntryTo(d, "912", "12"));
            ASSERT_NO_FATAL_FAILURE(giveEntryTo(d, "916", "16"));
            QTest::mouseClick(d.m_saveButton, Qt::LeftButton);
        }));
        ASSERT_EQ(answers, 2);
        ASSERT_NO_FATAL_FAILURE(killServer());
        EXPECT_EQ(ResultOutbox::of(m_s.session).anzahl(), 2);

        ASSERT_NO_FATAL_FAILURE(startServer());
        ASSERT_NO_FATAL_FAILURE(storeElsewhere(16, "00:17:00,0"));
        m_s.prompter.clear();
        ASSERT_NO_FATAL_FAILURE(logOn());
        EXPECT_TRUE(waitForResult(12, "00:19:55,0")) << resultInFile(12).toStdString();
        ASSERT_TRUE(waitUntil([&] { return !w->m_notices->questions().isEmpty(); }, 10000));
        const QStringList questions = w->m_notices->questions();
        ASSERT_EQ(questions.size(), 1) << questions.join(u'|').toStdString();
        const QString about16 = questions.first();
        EXPECT_TRUE(about16.contains("Startnummer 16") && about16.contains("gew\u00E4hlt")
            && about16.contains("00:16:00,0") && about16.contains("00:17:00,0") && about16.contains("andere Station"))
            << about16.toStdString();
        EXPECT_FALSE(about16.contains("kein Ergebnis")) << about16.toStdString();
        ASSERT_NO_FATAL_FAILURE(answer(*w, false));
        EXPECT_EQ(filed(*w), QStringList { "16;00:16:52,6;Fehler;" });
        waitUntil([] { return false; }, 500);
        EXPECT_EQ(resultInFile(16), "00:17:00,0");
        EXPECT_EQ(ResultOutbox::of(m_s.session).anzahl(), 0);
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << m_s.prompter.texts().join(u'|').toStdString();
    }

    // Workstation, runners 1 to 3 at 00:10:01,0 to 00:10:03,0: "Serienkorrektur" +00:10,0 saved
    // while the server is stopped, and the server killed. It comes back, another station stores
    // 00:20:00,0 for 2, and this station logs on again: the list of results sends 1 and 3 over what
    // they were computed from, and asks about 2, naming what it was computed from and what the other
    // station stored. "Nein" keeps 00:20:00,0, the shifted time waits in the error list, and the
    // window says so in words that are true: the server refused nothing.
    TEST_F(ManualEntryOwnerTest, ASeriesCorrectionAsksBeforeItReplacesAResultStoredMeanwhile)
    {
        ASSERT_NO_FATAL_FAILURE(writeEvent({ participant(1, "10K", "M30", "00:10:01,0"),
            participant(2, "10K", "M30", "00:10:02,0"), participant(3, "10K", "M30", "00:10:03,0") }));
        ASSERT_NO_FATAL_FAILURE(serve());
        SeriesCorrectionWindow w(m_s.session);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.m_competitionBox->setFocus();
        QTest::keyClick(w.m_competitionBox, Qt::Key_Down);
        ASSERT_EQ(w.m_competitionBox->currentText(), "10K");
        QTest::mouseClick(w.m_differenceEdit, Qt::LeftButton);
        QTest::keyClick(w.m_differenceEdit, Qt::Key_Home);
        QTest::keyClicks(w.m_differenceEdit, "000100");
        ASSERT_TRUE(w.m_saveButton->isEnabled());

        ASSERT_NO_FATAL_FAILURE(signalServer(SIGSTOP));
        m_s.prompter.clear();
        QTest::mouseClick(w.m_saveButton, Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(killServer());
        ASSERT_TRUE(waitUntil([&] { return !m_s.prompter.texts().filter("0 von 3").isEmpty(); }, 10000))
            << m_s.prompter.texts().join(u'|').toStdString();

        ASSERT_NO_FATAL_FAILURE(startServer());
        ASSERT_NO_FATAL_FAILURE(storeElsewhere(2, "00:20:00,0"));
        m_s.prompter.clear();
        QString asked;
        m_s.prompter.setResponder([&](const ScriptedPrompter::Prompt& p) {
            if (p.buttons == MsgButtons::YesNo)
                asked = p.text;
            return p.safe;
        });
        ASSERT_NO_FATAL_FAILURE(logOn());
        EXPECT_TRUE(waitForResult(1, "00:10:11,0")) << resultInFile(1).toStdString();
        EXPECT_TRUE(waitForResult(3, "00:10:13,0")) << resultInFile(3).toStdString();
        ASSERT_TRUE(waitUntil([&] { return !asked.isEmpty(); }, 10000))
            << m_s.prompter.texts().join(u'|').toStdString();
        EXPECT_TRUE(asked.contains("Startnummer 2") && asked.contains("00:10:12,0") && asked.contains("00:10:02,0")
            && asked.contains("00:20:00,0") && asked.contains("andere Station"))
            << asked.toStdString();
        ASSERT_TRUE(waitUntil([&] { return ResultOutbox::of(m_s.session).anzahl() == 0; }));
        EXPECT_EQ(resultInFile(2), "00:20:00,0");
        const manualentry::FehlerlistenSicherung kept(m_s.session);
        QStringList lines;
        ASSERT_TRUE(textfile::readLines(kept.path(), lines).ok());
        EXPECT_TRUE(lines.contains("2;00:10:12,0;Fehler;")) << lines.join(u'|').toStdString();
        // Nothing is left to send again, and what became of each result is said.
        EXPECT_TRUE(waitUntil([&] { return !w.m_saveButton->isEnabled() && !w.m_notices->texts().isEmpty(); }));
        const QString said = w.m_notices->texts().join(u'\n');
        EXPECT_FALSE(said.contains("abgelehnt")) << said.toStdString();
        EXPECT_TRUE(said.contains("Startnummer 2") && said.contains("Nein")) << said.toStdString();
    }

    // Runners 1 and 2 typed and stored; the server stopped (SIGSTOP) while 3, 4 and 5 are typed:
    // each waits in the station's list of results, none in the error list. The server killed, the
    // window closed ("Ja"), the server restarted: the list sends them by itself. A new window opened,
    // and then another station corrects 4: nothing offers 3, 4 or 5 again, and 4 keeps the
    // correction.
    TEST_F(ManualEntryOwnerTest, AWaitingTimeBelongsToTheListOfResultsAlone)
    {
        QStringList runners;
        for (int nr = 1; nr <= 5; ++nr)
            runners << participant(nr, "10K", "M30");
        ASSERT_NO_FATAL_FAILURE(writeEvent(runners));
        ASSERT_NO_FATAL_FAILURE(serve());
        {
            auto w = window(Modus::Manuell);
            w->setReplyTimeoutMs(300);
            showActive(*w);
            typeAtFocus(QStringLiteral("1\n001120\n2\n002210\n"));
            ASSERT_TRUE(waitForResult(2, "00:02:21,0"));
            ASSERT_NO_FATAL_FAILURE(signalServer(SIGSTOP));
            typeAtFocus(QStringLiteral("3\n003340\n"));
            typeAtFocus(QStringLiteral("4\n004284\n"));
            typeAtFocus(QStringLiteral("5\n005190\n"));
            ASSERT_TRUE(waitUntil([&] { return notices(*w).size() >= 3; }, 10000))
                << notices(*w).join(u'|').toStdString();
            EXPECT_TRUE(w->captureErrorList().isEmpty()) << filed(*w).join(u'|').toStdString();
            for (int nr : { 3, 4, 5 })
                EXPECT_TRUE(ResultOutbox::of(m_s.session).eintrag(nr).has_value()) << nr;

            ASSERT_NO_FATAL_FAILURE(killServer());
            w->close(); // what it asks is answered "Ja"
        }
        ASSERT_NO_FATAL_FAILURE(serve());
        EXPECT_TRUE(waitForResult(3, "00:03:34,0"));
        EXPECT_TRUE(waitForResult(4, "00:04:28,4"));
        EXPECT_TRUE(waitForResult(5, "00:05:19,0"));
        m_s.prompter.clear();
        auto next = window(Modus::Manuell);
        showActive(*next);
        ASSERT_NO_FATAL_FAILURE(correctElsewhere(4, "00:04:00,0"));
        EXPECT_TRUE(next->captureErrorList().isEmpty()) << filed(*next).join(u'|').toStdString();
        if (next->m_errorListButton->isEnabled()) {
            ASSERT_NO_FATAL_FAILURE(inErrorList(
                *next, [](ManualErrorListDialog& d) { QTest::mouseClick(d.m_saveButton, Qt::LeftButton); }));
        }
        waitUntil([] { return false; }, 1000);
        EXPECT_EQ(resultInFile(4), "00:04:00,0");
        EXPECT_EQ(ResultOutbox::of(m_s.session).anzahl(), 0);
    }

    // Runner 14's result annulled at a station whose server has been killed: the annulment is kept
    // like a time, survives the program's end, and reaches the restarted server from the next run.
    TEST_F(ManualEntryOwnerTest, AnAnnulmentThatCannotBeSentIsKeptAndSentWhenAServerIsBack)
    {
        ASSERT_NO_FATAL_FAILURE(
            writeEvent({ participant(13, "10K", "M30"), participant(14, "10K", "M40", "00:39:00,0") }, false));
        {
            TestSession earlier;
            earlier.state().ProgrammPfad = m_s.state().ProgrammPfad;
            QStringList lines;
            ASSERT_TRUE(textfile::readLines(m_path, lines).ok());
            earlier.document().adopt(m_path, lines, {});
            m_port = startServerProcess(m_server, QStringLiteral(VELOCAN_SERVER_PROCESS), { m_path });
            ASSERT_NE(m_port, 0);
            earlier.session.client().connectToServer("127.0.0.1", m_port);
            ASSERT_TRUE(waitUntil([&] { return earlier.session.client().ClientID() > 0; }, 10000));
            auto w = std::make_unique<ManualEntryWindow>(earlier.session, Modus::Manuell, nullptr, &m_clock);
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            showActive(*w);
            m_server.kill();
            ASSERT_TRUE(m_server.waitForFinished(10000));
            ASSERT_TRUE(waitUntil([&] { return !earlier.session.client().isConnected(); }));
            typeAtFocus(QStringLiteral("14\n"));
            ASSERT_TRUE(w->m_annulButton->isEnabled());
            earlier.prompter.script({ MsgResult::Yes });
            QTest::mouseClick(w->m_annulButton, Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return !notices(*w).filter("Annullierung").isEmpty(); }))
                << notices(*w).join(u'|').toStdString();
            const std::optional<ResultOutbox::Eintrag> kept = ResultOutbox::of(earlier.session).eintrag(14);
            ASSERT_TRUE(kept.has_value());
            EXPECT_EQ(kept->wert(), "99:99:99,99");
            // The program ends here.
        }
        m_s.document().adopt(m_path,
            manual::eventWith({ participant(13, "10K", "M30"), participant(14, "10K", "M40", "00:39:00,0") }), {});
        ASSERT_NO_FATAL_FAILURE(serve());
        auto w = window(Modus::Manuell);
        showActive(*w);
        EXPECT_TRUE(waitForResult(14, "99:99:99,99")) << resultInFile(14).toStdString();
    }

    // "Einzelkorrektur" of 14, stored with hundredths (0:41:12,34) in an event that keeps tenths:
    // 0:41:12,56 typed over it is refused with the reason, not cut to 00:41:12,5; the field keeps
    // it, held until Escape, and 0:41:12,50 typed over it is stored. The correction dialog of the
    // stopwatch modes refuses such a time too.
    TEST_F(ManualEntryOwnerTest, ATimeWithMoreDigitsThanTheEventKeepsIsRefused)
    {
        ASSERT_NO_FATAL_FAILURE(
            writeEvent({ participant(13, "10K", "M30"), participant(14, "10K", "M40", "0:41:12,34") }));
        auto w = window(Modus::Manuell);
        showActive(*w);
        typeAtFocus(QStringLiteral("14\n"));
        ASSERT_EQ(w->m_resultEdit->text(), "0:41:12,34");
        ASSERT_EQ(QApplication::focusWidget(), w->m_resultEdit);
        typeAtFocus(QStringLiteral("0411256\n"));
        ASSERT_FALSE(notices(*w).isEmpty());
        EXPECT_TRUE(notices(*w).last().contains("Zehntel")) << notices(*w).last().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), w->m_resultEdit);
        EXPECT_EQ(w->m_resultEdit->text(), "0:41:12,56");
        EXPECT_TRUE(w->unconfirmedResults().isEmpty()) << "nothing was sent";
        waitUntil([] { return false; }, 500);
        EXPECT_EQ(resultInFile(14), "0:41:12,34");
        // Held until the timekeeper has seen it (Escape); then the time typed replaces it whole.
        typeAtFocus(QStringLiteral("0411250\n"));
        EXPECT_EQ(w->m_resultEdit->text(), "0:41:12,56");
        QTest::keyClick(w->m_resultEdit, Qt::Key_Escape);
        typeAtFocus(QStringLiteral("0411250\n"));
        EXPECT_TRUE(waitForResult(14, "00:41:12,5"));

        RunTimeCorrectionDialog d(m_s.session, "13", "Name13, Vorname13", QString(), QString());
        d.show();
        QTest::keyClicks(d.m_runTimeEdit, "0:41:12,56");
        m_s.prompter.clear();
        QTest::mouseClick(d.m_saveButton, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << "refused";
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << "said in the dialog, not in a box";
        EXPECT_TRUE(d.m_refusalLabel->text().contains("Zehntel")) << d.m_refusalLabel->text().toStdString();
    }

    // --- Compare, ask and send: one step --------------------------------------------------------

    // When the other station stores a value for a runner of the error list.
    struct Store {
        enum class When {
            BeforeRead, // after the times were given to the runners, before "Speichern"
            WhileQuestion, // while the error list's question `question` (0: the first) stands
            WhileLost, // after the last answer, the server lost and back, before this station logs on again
        };
        When when = When::BeforeRead;
        int question = 0;
        int nr = 0;
        const char* value = "";
    };
    enum class Reply { Ja, Nein, Escape };
    struct CompareRow {
        const char* name;
        std::vector<Store> stores;
        std::vector<Reply> answers; // to the error list's questions (boxes), in the order asked
        int lostAfter = -1; // the server killed right after this answer (0: the first)
        std::vector<bool> listAnswers; // to the list of results' own questions (notices), in order
    };
    void PrintTo(const CompareRow& row, std::ostream* os) { *os << row.name; }

    class CompareAskSendTest : public ManualEntryOwnerTest, public ::testing::WithParamInterface<CompareRow> { };

    // The error list gives times to 12, 13 and 15 (the server holds 15 with 0:45:00,0 from the start);
    // another station stores values for them at the moments of the row; the user answers as the row
    // says; the server is lost after an answer. Afterwards no runner holds this station's time over
    // a value that no question named and the user let go with "Ja", every runner that does not hold
    // it has it in the error list with his number (so every "Nein" and Escape is there), and every
    // question named the runner, his time and what the server held at that moment, and said
    // "another station" only about a runner another station had stored.
    TEST_P(CompareAskSendTest, NoValueIsReplacedUnaskedAndEveryNoStays)
    {
        const CompareRow& row = GetParam();
        const QString kNone = QStringLiteral("99:99:99,99");
        ASSERT_NO_FATAL_FAILURE(writeEvent({ participant(12, "10K", "M30"), participant(13, "10K", "M30"),
            participant(15, "10K", "M30", "0:45:00,0") }));
        ASSERT_NO_FATAL_FAILURE(serve());
        auto w = window(Modus::Manuell);
        w->setReplyTimeoutMs(300);
        showActive(*w);
        typeAtFocus(QStringLiteral("912\n012300\n913\n013300\n915\n015300\n"));
        const QHash<int, QString> ours { { 12, "00:12:30,0" }, { 13, "00:13:30,0" }, { 15, "00:15:30,0" } };
        // What the server held for each runner before this station's time could reach it; the values
        // each question answered "Ja" let go; the runners another station stored.
        QHash<int, QString> before { { 12, kNone }, { 13, kNone }, { 15, "0:45:00,0" } };
        QHash<int, QStringList> letGo;
        QSet<int> storedElsewhere;
        QHash<int, QString> atTheStepsEnd;
        const auto store = [&](const Store& st) {
            ASSERT_NO_FATAL_FAILURE(storeElsewhere(st.nr, QString::fromLatin1(st.value)));
            before[st.nr] = QString::fromLatin1(st.value);
            storedElsewhere.insert(st.nr);
        };
        const auto shown = [&kNone](const QString& v) { return v == kNone ? QStringLiteral("kein Ergebnis") : v; };
        // A question is true: it names the runner, his time here and what the server holds now;
        // another station only where one stored; a choice only where the user made it; and, asked by
        // the list, what the server held when the time was taken.
        const auto named = [&](const QString& text) {
            static const QRegularExpression nummer(QStringLiteral("Startnummer (\\d+)"));
            const int nr = nummer.match(text).captured(1).toInt();
            EXPECT_TRUE(ours.contains(nr)) << text.toStdString();
            EXPECT_TRUE(text.contains(ours.value(nr))) << text.toStdString();
            EXPECT_TRUE(text.contains(shown(resultInFile(nr))))
                << resultInFile(nr).toStdString() << " | " << text.toStdString();
            if (text.contains(QStringLiteral("andere Station"))) {
                EXPECT_TRUE(storedElsewhere.contains(nr)) << text.toStdString();
            }
            if (text.contains(QStringLiteral("gew\u00E4hlt"))) {
                EXPECT_FALSE(letGo.value(nr).isEmpty()) << text.toStdString();
            }
            static const QRegularExpression damals(QStringLiteral("als der Server (.+?) hielt"));
            if (const QRegularExpressionMatch m = damals.match(text); m.hasMatch()) {
                EXPECT_EQ(m.captured(1), shown(atTheStepsEnd.value(nr))) << text.toStdString();
            }
            return nr;
        };

        int asked = 0;
        m_s.prompter.clear();
        m_s.prompter.setResponder([&](const ScriptedPrompter::Prompt& p) {
            if (p.buttons != MsgButtons::YesNo)
                return p.safe;
            // Only a question about a runner's value is the row's to answer (a window closed after
            // it may ask to drop what was typed: it is closed).
            if (!p.text.contains(QStringLiteral("Startnummer")))
                return MsgResult::Yes;
            const int k = asked++;
            const int nr = named(p.text);
            EXPECT_LT(k, static_cast<int>(row.answers.size()))
                << "asked more than the row expects: " << p.text.toStdString();
            const Reply reply = k < static_cast<int>(row.answers.size()) ? row.answers.at(static_cast<std::size_t>(k))
                                                                         : Reply::Escape;
            if (reply == Reply::Ja)
                letGo[nr].append(resultInFile(nr));
            for (const Store& st : row.stores)
                if (st.when == Store::When::WhileQuestion && st.question == k)
                    store(st);
            if (row.lostAfter == k) {
                EXPECT_NO_FATAL_FAILURE(killServer());
            }
            return reply == Reply::Ja ? MsgResult::Yes : reply == Reply::Nein ? MsgResult::No : p.safe;
        });
        ASSERT_NO_FATAL_FAILURE(inErrorList(*w, [&](ManualErrorListDialog& d) {
            ASSERT_NO_FATAL_FAILURE(giveEntryTo(d, "912", "12"));
            ASSERT_NO_FATAL_FAILURE(giveEntryTo(d, "913", "13"));
            ASSERT_NO_FATAL_FAILURE(giveEntryTo(d, "915", "15"));
            for (const Store& st : row.stores)
                if (st.when == Store::When::BeforeRead)
                    store(st);
            QTest::mouseClick(d.m_saveButton, Qt::LeftButton);
        }));
        EXPECT_EQ(asked, static_cast<int>(row.answers.size())) << m_s.prompter.texts().join(u'|').toStdString();
        for (int nr : ours.keys())
            atTheStepsEnd.insert(nr, resultInFile(nr));

        if (row.lostAfter >= 0) {
            ASSERT_NO_FATAL_FAILURE(startServer());
            for (const Store& st : row.stores)
                if (st.when == Store::When::WhileLost)
                    store(st);
            ASSERT_NO_FATAL_FAILURE(logOn());
        }
        // The list of results' own questions stand in the window's notices.
        for (bool ja : row.listAnswers) {
            ASSERT_TRUE(waitUntil([&] { return !w->m_notices->questions().isEmpty(); }, 10000))
                << notices(*w).join(u'|').toStdString();
            const int nr = named(w->m_notices->questions().first());
            if (ja)
                letGo[nr].append(resultInFile(nr));
            ASSERT_NO_FATAL_FAILURE(answer(*w, ja));
        }
        const ResultOutbox& outbox = ResultOutbox::of(m_s.session);
        ASSERT_TRUE(waitUntil([&] { return outbox.anzahl() == 0 || !w->m_notices->questions().isEmpty(); }, 10000));
        EXPECT_TRUE(w->m_notices->questions().isEmpty()) << w->m_notices->questions().join(u'|').toStdString();
        EXPECT_EQ(outbox.anzahl(), 0);

        for (int nr : ours.keys()) {
            const QString jetzt = resultInFile(nr);
            const QString imFehler = QStringLiteral("%1;%2;Fehler;").arg(nr).arg(ours.value(nr));
            if (jetzt == ours.value(nr)) {
                EXPECT_TRUE(before.value(nr) == kNone || letGo.value(nr).contains(before.value(nr)))
                    << nr << " replaced " << before.value(nr).toStdString() << " unasked";
                EXPECT_FALSE(filed(*w).contains(imFehler)) << nr;
            } else {
                EXPECT_EQ(jetzt, before.value(nr)) << nr;
                EXPECT_TRUE(filed(*w).contains(imFehler)) << nr << ": " << filed(*w).join(u'|').toStdString();
            }
        }
    }

    using W = Store::When;
    using R = Reply;
    INSTANTIATE_TEST_SUITE_P(Rows, CompareAskSendTest,
        ::testing::Values(CompareRow { "Ja", {}, { R::Ja }, -1, {} }, CompareRow { "Nein", {}, { R::Nein }, -1, {} },
            CompareRow { "Escape", {}, { R::Escape }, -1, {} },
            CompareRow {
                "StoredBeforeTheReadMixed", { { W::BeforeRead, 0, 12, "00:12:00,0" } }, { R::Ja, R::Nein }, -1, {} },
            CompareRow { "StoredWhileTheFirstQuestionStands", { { W::WhileQuestion, 0, 13, "00:13:00,0" } },
                { R::Ja, R::Nein }, -1, {} },
            CompareRow { "TheRunnerAskedAboutChangesWhileAsked", { { W::WhileQuestion, 0, 15, "00:15:00,0" } },
                { R::Ja, R::Escape }, -1, {} },
            CompareRow { "StoredWhileTheSecondQuestionStands",
                { { W::BeforeRead, 0, 12, "00:12:00,0" }, { W::WhileQuestion, 1, 13, "00:13:00,0" } },
                { R::Nein, R::Ja, R::Ja }, -1, {} },
            CompareRow {
                "LostAfterTheFirstOfTwoAnswers", { { W::BeforeRead, 0, 12, "00:12:00,0" } }, { R::Ja, R::Ja }, 0, {} },
            CompareRow {
                "LostAfterTheLastAnswerMixed", { { W::BeforeRead, 0, 12, "00:12:00,0" } }, { R::Nein, R::Ja }, 1, {} },
            CompareRow { "StoredBetweenTheLastAnswerAndTheSendNein", { { W::WhileLost, 0, 13, "00:13:00,0" } },
                { R::Ja }, 0, { false } },
            CompareRow { "StoredBetweenTheLastAnswerAndTheSendJa", { { W::WhileLost, 0, 15, "00:15:00,0" } }, { R::Ja },
                0, { true } }),
        [](const ::testing::TestParamInfo<CompareRow>& row) { return std::string(row.param.name); });

    // --- The stopwatch's question beside the number field ---------------------------------------

    struct OverwriteRow {
        const char* name;
        bool ownFirst = false; // this station stops 12 at 0:12:00,0 first, and the server stores it
        const char* storedBefore = nullptr; // another station stores this for 12 before he is stopped again
        const char* storedWhileAsked = nullptr; // and this while the first question stands
        std::vector<bool> answers; // "Ja"/"Nein" to the questions beside the number field, in order
    };
    void PrintTo(const OverwriteRow& row, std::ostream* os) { *os << row.name; }

    class OverwriteQuestionTest : public ManualEntryOwnerTest, public ::testing::WithParamInterface<OverwriteRow> { };

    // A workstation's technical stopwatch, 12 stopped at 0:20:00,0 after what the row stored for him
    // (this station's own time, another station's). The question beside the number field names what
    // the server holds at that moment, never this station's earlier time over another station's;
    // a value stored while it stands is asked about again, naming both, on "Ja". Afterwards 12
    // holds the time only where every question was answered "Ja", else what the server held, and
    // then the time is in the error list with his number. No box opens.
    TEST_P(OverwriteQuestionTest, TheQuestionNamesWhatTheServerHoldsAndNothingIsReplacedUnasked)
    {
        const OverwriteRow& row = GetParam();
        ASSERT_NO_FATAL_FAILURE(writeEvent({ participant(12, "10K", "M30"), participant(13, "10K", "M30") }));
        ASSERT_NO_FATAL_FAILURE(serve());
        auto w = window(Modus::TechnischeStoppuhr);
        showActive(*w);
        QTest::mouseClick(w->m_singleModeButton, Qt::LeftButton);
        ASSERT_TRUE(w->stopwatch().running());
        QString held = QStringLiteral("99:99:99,99");
        if (row.ownFirst) {
            m_clock.advance(12 * 60'000);
            typeAtFocus(QStringLiteral("12\n"));
            ASSERT_TRUE(waitForResult(12, "00:12:00,0"));
            ASSERT_TRUE(waitUntil([&] { return w->unconfirmedResults().isEmpty(); }));
            held = QStringLiteral("00:12:00,0");
        }
        if (row.storedBefore) {
            ASSERT_NO_FATAL_FAILURE(storeElsewhere(12, QString::fromLatin1(row.storedBefore)));
            held = QString::fromLatin1(row.storedBefore);
        }
        m_clock.advance((row.ownFirst ? 8 : 20) * 60'000);
        typeAtFocus(QStringLiteral("12\n"));

        bool allJa = true;
        QString named; // what the question before named
        for (std::size_t k = 0; k < row.answers.size(); ++k) {
            ASSERT_EQ(w->m_notices->questions().size(), 1) << k << ": " << notices(*w).join(u'|').toStdString();
            const QString text = w->m_notices->questions().first();
            EXPECT_TRUE(text.contains("Startnummer 12") && text.contains("00:20:00,0")) << text.toStdString();
            EXPECT_TRUE(text.contains(resultInFile(12)))
                << "not what the server holds (" << resultInFile(12).toStdString() << "): " << text.toStdString();
            if (k > 0) {
                EXPECT_TRUE(text.contains("inzwischen statt der Laufzeit " + named)) << text.toStdString();
            }
            named = resultInFile(12);
            if (k == 0 && row.storedWhileAsked) {
                ASSERT_NO_FATAL_FAILURE(storeElsewhere(12, QString::fromLatin1(row.storedWhileAsked)));
                held = QString::fromLatin1(row.storedWhileAsked);
            }
            allJa = allJa && row.answers.at(k);
            ASSERT_NO_FATAL_FAILURE(answer(*w, row.answers.at(k)));
            if (!row.answers.at(k))
                break;
        }
        if (allJa) {
            EXPECT_TRUE(waitForResult(12, "00:20:00,0")) << resultInFile(12).toStdString();
            EXPECT_TRUE(filed(*w).isEmpty()) << filed(*w).join(u'|').toStdString();
        } else {
            // Past the list of results' pause before it sends again.
            waitUntil([] { return false; }, ResultOutbox::kWiederholungMs + 500);
            EXPECT_EQ(resultInFile(12), held) << "replaced unasked";
            EXPECT_EQ(filed(*w), QStringList { "12;0:20:00,0;Fehler;" });
        }
        ASSERT_TRUE(waitUntil([&] { return m_s.session.client().requestsInFlight() == 0; }));
        EXPECT_TRUE(w->m_notices->questions().isEmpty())
            << "asked more than the row expects: " << w->m_notices->questions().join(u'|').toStdString();
        EXPECT_EQ(ResultOutbox::of(m_s.session).anzahl(), 0);
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << m_s.prompter.texts().join(u'|').toStdString();
    }

    // The manual entry at a workstation: 12 shown without a time, then another station stores
    // 0:13:00,0 for him while the timekeeper types 00:02:00,0 over what the window showed. The time
    // goes over what the window showed: the list asks before it replaces the other station's value,
    // and on "Nein" the server keeps it and the time is in the error list with his number.
    TEST_F(ManualEntryOwnerTest, ATimeTypedOverWhatTheWindowShowedNeverReplacesAValueStoredMeanwhile)
    {
        ASSERT_NO_FATAL_FAILURE(writeEvent({ participant(12, "10K", "M30"), participant(13, "10K", "M30") }));
        ASSERT_NO_FATAL_FAILURE(serve());
        auto w = window(Modus::Manuell);
        showActive(*w);
        typeAtFocus(QStringLiteral("12\n"));
        ASSERT_NO_FATAL_FAILURE(storeElsewhere(12, QStringLiteral("00:13:00,0")));
        typeAtFocus(QStringLiteral("002000\n"));
        ASSERT_TRUE(waitUntil([&] { return !w->m_notices->questions().isEmpty(); }))
            << "replaced unasked: " << resultInFile(12).toStdString() << " | " << notices(*w).join(u'|').toStdString();
        EXPECT_EQ(resultInFile(12), QStringLiteral("00:13:00,0"));
        EXPECT_TRUE(w->m_notices->questions().first().contains(QStringLiteral("00:13:00,0")))
            << w->m_notices->questions().first().toStdString();
        ASSERT_NO_FATAL_FAILURE(answer(*w, false));
        waitUntil([] { return false; }, ResultOutbox::kWiederholungMs + 500);
        EXPECT_EQ(resultInFile(12), QStringLiteral("00:13:00,0")) << "replaced unasked";
        EXPECT_EQ(filed(*w), QStringList { "12;00:02:00,0;Fehler;" });
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << m_s.prompter.texts().join(u'|').toStdString();
    }

    INSTANTIATE_TEST_SUITE_P(Rows, OverwriteQuestionTest,
        ::testing::Values(OverwriteRow { "NothingHeldGoesUnasked", false, nullptr, nullptr, {} },
            OverwriteRow { "OwnTimeReplacedElsewhereJa", true, "00:13:00,0", nullptr, { true } },
            OverwriteRow { "OwnTimeReplacedElsewhereNein", true, "00:13:00,0", nullptr, { false } },
            OverwriteRow { "StoredWhileOwnTimeIsAskedAboutJaJa", true, nullptr, "00:14:00,0", { true, true } },
            OverwriteRow { "StoredWhileOwnTimeIsAskedAboutJaNein", true, nullptr, "00:14:00,0", { true, false } },
            OverwriteRow { "StoredElsewhereTwiceJaNein", false, "00:13:00,0", "00:14:00,0", { true, false } }),
        [](const ::testing::TestParamInfo<OverwriteRow>& row) { return std::string(row.param.name); });
} // namespace
} // namespace velocan::test
