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
#include "core/controls/notice_list.h"
#include "core/controls/time_text_edit.h"
#include "core/network/client_part.h"
#include "core/text_file.h"
#include "tests/capture_manual/fixture_event.h"
#include "tests/capture_manual/manual_entry_station.h"
#include "tests/network/socket_station.h"
#include "tests/support/event_server.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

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
        // workstation (again, after a restart).
        void serve()
        {
            m_port = startServerProcess(m_server, QStringLiteral(VELOCAN_SERVER_PROCESS), { m_path });
            ASSERT_NE(m_port, 0) << m_server.readAllStandardError().toStdString();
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
        EXPECT_EQ(filed(*w).size(), 2) << "the times are kept";

        // Saved again, on the user's "Ja" to both: sent.
        m_s.prompter.clear();
        m_s.prompter.script({ MsgResult::Yes, MsgResult::Yes });
        ASSERT_NO_FATAL_FAILURE(inErrorList(*w, [](ManualErrorListDialog& d) {
            ASSERT_NO_FATAL_FAILURE(giveEntryTo(d, "61", "16"));
            QTest::mouseClick(d.m_saveButton, Qt::LeftButton);
        }));
        EXPECT_EQ(m_s.prompter.texts().filter("\u00FCberschreiben").size(), 2);
        EXPECT_TRUE(waitForResult(16, "00:16:52,6"));
        EXPECT_TRUE(waitForResult(15, "00:15:30,0"));
        EXPECT_TRUE(w->captureErrorList().isEmpty()) << filed(*w).join(u'|').toStdString();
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

} // namespace
} // namespace velocan::test
