// The manual result window in its modes, the error-list editor and the series correction, driven
// through their widgets against the station's own server part on loopback; results are checked
// in the event file the server writes.
#include "capture/capture_recovery.h"
#include "capture/manual/stopwatch.h"
#include "capture/manual/stopwatch_sync.h"
#include "capture/result_outbox.h"
#include "capture/ui/manual/manual_entry_dialogs.h"
#include "capture/ui/manual/manual_entry_window.h"
#include "capture/ui/manual/result_tools_windows.h"
#include "core/controls/notice_list.h"
#include "core/controls/time_text_edit.h"
#include "core/event_lines.h"
#include "core/network/client_part.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"
#include "tests/capture_manual/fixture_event.h"
#include "tests/capture_manual/manual_entry_station.h"
#include "tests/network/socket_station.h"
#include "tests/support/event_server.h"
#include "tests/support/grid_columns.h"
#include "tests/support/io_fault.h"
#include "tests/support/notices_in_view.h"
#include "tests/support/test_session.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace velocan::test {
namespace {

    using manual::eventWith;
    using manual::participant;
    using sockettest::waitUntil;

    constexpr qint64 kStunde = 3'600'000;

    // The server's timing window, open: manual run times would become detections in its queue.
    class OpenTimingWindow : public TimingWindowLink {
    public:
        bool ZeitmessungOffen() const override { return true; }
        QString clockText() const override { return QStringLiteral("10:00:00,0"); }
        ErzwungeneEndzeit forceFinishTime(qint32, const QString&) override { return {}; }
    };

    class ManualEntryWindowTest : public ManualEntryStation {
    protected:
        static void typeNumber(ManualEntryWindow& w, const QString& nr)
        {
            w.m_startNumberEdit->clear();
            QTest::keyClicks(w.m_startNumberEdit, nr);
            w.lookUpStartNumber();
        }
        // Shown, so that clicks and keys reach it as they reach the user's.
        static void show(ManualEntryWindow& w)
        {
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        }
        static QString lastNotice(const ManualEntryWindow& w)
        {
            return w.m_notices->texts().value(w.m_notices->texts().size() - 1);
        }
    };

    TEST_F(ManualEntryWindowTest, EntersAResultByNumberAndFilesUnknownNumbers)
    {
        auto w = window(ManualEntryWindow::Modus::Manuell);
        typeNumber(*w, "12");
        EXPECT_EQ(w->m_nameLabel->text(), "Name12, Vorname12");
        EXPECT_EQ(w->m_resultEdit->timeMask(), "!0:00:00,0;1;_");
        EXPECT_EQ(w->m_unitLabel->text(), "h");
        w->m_resultEdit->setFocus();
        w->m_resultEdit->setCursorPosition(0);
        QTest::keyClicks(w->m_resultEdit, "04112"); // one place still open
        w->saveResult();
        EXPECT_TRUE(lastNotice(*w).startsWith(
            "Startnummer 12: Sie haben eine ung\u00FCltige Laufzeit eingegeben. Bitte korrigieren Sie Ihre Zezavev."))
            << lastNotice(*w).toStdString();
        EXPECT_TRUE(w->unconfirmedResults().isEmpty()); // nothing was sent
        // The refused time is never completed by the next key: held until Escape, then replaced.
        QTest::keyClicks(w->m_resultEdit, "3");
        EXPECT_EQ(w->m_resultEdit->displayText(), "0:41:12,_");
        QTest::keyClick(w->m_resultEdit, Qt::Key_Escape);
        QTest::keyClicks(w->m_resultEdit, "041123");
        w->saveResult();
        ASSERT_TRUE(waitForResult(12, "00:41:12,3"));
        // The confirmation empties the entry.
        ASSERT_TRUE(waitUntil([&] { return w->m_nameLabel->text().isEmpty(); }));

        typeNumber(*w, "012"); // not the line's first field as text
        EXPECT_EQ(w->captureErrorList().size(), 1);
        EXPECT_EQ(w->m_errorCountLabel->text(), "1 Eintr\u00E4ge");
        EXPECT_TRUE(w->m_errorListButton->isEnabled());
        EXPECT_TRUE(
            lastNotice(*w).startsWith("Startnummer 012: Der gesuchte Teilnehmer konnte nicht gefunden werden und"));
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << "no box takes the keys";
    }

    TEST_F(ManualEntryWindowTest, AnnulmentIsStoredWhileTheServersTimingWindowIsOpen)
    {
        OpenTimingWindow timing;
        m_s.session.requestServer().setTimingWindow(&timing);
        auto w = window(ManualEntryWindow::Modus::Manuell);
        typeNumber(*w, "14");
        EXPECT_EQ(w->m_resultEdit->validatedText(), "0:39:00,0");
        ASSERT_TRUE(w->m_annulButton->isEnabled());
        m_s.prompter.script({ MsgResult::Yes });
        w->annulOrCorrect();
        ASSERT_TRUE(waitForResult(14, "99:99:99,99"));
        m_s.session.requestServer().setTimingWindow(nullptr);
    }

    TEST_F(ManualEntryWindowTest, WholeSecondsCutTheShownResultAndSendATenth)
    {
        auto w = window(ManualEntryWindow::Modus::Manuell);
        ASSERT_FALSE(w->m_wholeSecondsCheck->isHidden());
        w->m_wholeSecondsCheck->setChecked(true);
        w->wholeSecondsChanged();
        typeNumber(*w, "15");
        EXPECT_EQ(w->m_resultEdit->timeMask(), "!0:00:00;1;_");
        EXPECT_EQ(w->m_resultEdit->validatedText(), "0:45:00");
        w->saveResult();
        ASSERT_TRUE(waitForResult(15, "00:45:00,0"));
    }

    // A stored result corrected by hand ("Einzelkorrektur"): the field shows it in its own mask,
    // and a time typed over it from its start, as the timekeeper types it, is the time stored. A
    // result that mask cannot hold (ten hours in a field with one place for the hours) is shown
    // whole in a mask made from it.
    TEST_F(ManualEntryWindowTest, ATimeTypedOverAStoredResultIsTheTimeTyped)
    {
        struct Case {
            const char* stored;
            bool wholeSeconds;
            const char* shown;
            const char* typed;
            const char* sent;
        };
        const QList<Case> cases {
            { "01:49:30,0", false, "1:49:30,0", "1:50:00,0", "01:50:00,0" },
            { "01:49:30,5", true, "1:49:30", "1:50:00", "01:50:00,0" },
            { "10:49:30,0", false, "10:49:30,0", "10:50:00,0", "10:50:00,0" },
        };
        QStringList runners;
        for (qsizetype i = 0; i < cases.size(); ++i)
            runners << participant(static_cast<int>(21 + i), "10K", "M30", cases.at(i).stored);
        const QStringList lines = eventWith(runners);
        ASSERT_TRUE(textfile::writeLines(m_path, lines));
        m_s.document().adopt(m_path, lines, {});

        for (qsizetype i = 0; i < cases.size(); ++i) {
            const Case& c = cases.at(i);
            const QString nr = QString::number(21 + i);
            SCOPED_TRACE(nr.toStdString());
            auto w = window(ManualEntryWindow::Modus::Manuell);
            showActive(*w);
            if (c.wholeSeconds) {
                QTest::mouseClick(w->m_wholeSecondsCheck, Qt::LeftButton);
                QTest::mouseClick(w->m_startNumberEdit, Qt::LeftButton);
            }
            typeAtFocus(nr + u'\n');
            ASSERT_EQ(QApplication::focusWidget(), w->m_resultEdit);
            EXPECT_EQ(w->m_resultEdit->text().toStdString(), c.shown);
            EXPECT_EQ(w->m_unitLabel->text(), "h");
            QTest::keyClick(w->m_resultEdit, Qt::Key_Home);
            typeAtFocus(QString::fromLatin1(c.typed) + u'\n');
            EXPECT_TRUE(waitForResult(nr.toInt(), c.sent)) << resultInFile(nr.toInt()).toStdString();
        }
    }

    // The timekeeper corrects a runner who has a result as he enters any runner: number, Enter,
    // the new time, Enter, without first moving the caret. The keys typed replace the stored time;
    // they are never dropped while the stored time is sent again as if it had been typed.
    TEST_F(ManualEntryWindowTest, ATimeTypedRightAfterTheNumberOfARunnerWithAResultIsTheTimeStored)
    {
        const QStringList lines = eventWith({ participant(21, "10K", "M30", "01:49:30,0") });
        ASSERT_TRUE(textfile::writeLines(m_path, lines));
        m_s.document().adopt(m_path, lines, {});
        auto w = window(ManualEntryWindow::Modus::Manuell);
        showActive(*w);
        typeAtFocus(QStringLiteral("21\n"));
        ASSERT_EQ(QApplication::focusWidget(), w->m_resultEdit);
        typeAtFocus(QStringLiteral("1:50:00,0\n"));
        EXPECT_TRUE(waitForResult(21, "01:50:00,0")) << resultInFile(21).toStdString();
    }

    TEST_F(ManualEntryWindowTest, TechnicalStopwatchTakesTheReadingForTheNumberEntered)
    {
        auto w = window(ManualEntryWindow::Modus::TechnischeStoppuhr);
        typeNumber(*w, "12");
        EXPECT_EQ(lastNotice(*w),
            "Es l\u00E4uft keine Stoppuhr mit, deshalb k\u00F6nnen auch keine Ergebnisse erfasst werden.");
        w->startSingleMode(); // single mode
        ASSERT_TRUE(w->stopwatch().running());
        m_clock.advance(5 * 60'000 + 3'456);
        typeNumber(*w, "12");
        // The entry stays in view until the server confirms it, and the next runner's first digit
        // replaces the number instead of joining it.
        EXPECT_EQ(w->m_startNumberEdit->text(), "12");
        EXPECT_EQ(w->m_startNumberEdit->selectedText(), "12");
        EXPECT_EQ(w->m_resultEdit->text(), "0:05:03,4");
        QTest::keyClicks(w->m_startNumberEdit, "1");
        ASSERT_TRUE(waitForResult(12, "00:05:03,4"));
        ASSERT_TRUE(waitUntil([&] { return w->unconfirmedResults().isEmpty(); }));
        EXPECT_EQ(w->m_startNumberEdit->text(), "1");
        m_clock.advance(1'000);
        QTest::keyClicks(w->m_startNumberEdit, "3");
        w->lookUpStartNumber();
        ASSERT_TRUE(waitForResult(13, "00:05:04,4"));
        EXPECT_EQ(resultInFile(12), "00:05:03,4");

        m_clock.advance(500);
        typeNumber(*w, "999"); // filed with its reading
        ASSERT_EQ(w->captureErrorList().size(), 1);
        EXPECT_EQ(w->captureErrorList().eintraege().first().line(), "999;0:05:04,9;Fehler;");
    }

    // The server process stops answering while a time stopped at the workstation waits for its
    // confirmation: nothing is cleared on sending; after the waiting time the user is told in words
    // and the time waits in the station's list of results, not in the error list. The late
    // confirmation is reported when the server runs on.
    TEST_F(ManualEntryWindowTest, ATimeTheSilentServerDoesNotConfirmStaysInViewAndIsTold)
    {
        QProcess server;
        ASSERT_TRUE(connectToServerProcess(server)) << server.readAllStandardError().toStdString();
        auto w = window(ManualEntryWindow::Modus::TechnischeStoppuhr);
        w->setReplyTimeoutMs(300);
        show(*w);
        QTest::mouseClick(w->m_singleModeButton, Qt::LeftButton);
        m_clock.advance(5 * 60'000 + 3'456);
        ASSERT_EQ(::kill(static_cast<pid_t>(server.processId()), SIGSTOP), 0);

        enterNumber(*w, "12");
        EXPECT_EQ(w->m_startNumberEdit->text(), "12");
        EXPECT_EQ(w->m_nameLabel->text(), "Name12, Vorname12");
        EXPECT_EQ(w->m_resultEdit->text(), "0:05:03,4");
        EXPECT_EQ(w->unconfirmedResults().size(), 1);
        EXPECT_TRUE(notices(*w).isEmpty());

        ASSERT_TRUE(waitUntil([&] { return !notices(*w).isEmpty(); }));
        EXPECT_EQ(notices(*w),
            QStringList { "Das Ergebnis 00:05:03,4 der Startnummer 12 wurde vom Server nicht innerhalb von 1 "
                          "Sekunden best\u00E4tigt."
                          "\n\rEs bleibt gesichert in der Liste der Ergebnisse, die noch zum Server m\u00FCssen, und "
                          "wird von ihr "
                          "gesendet, bis der Server es best\u00E4tigt." });
        EXPECT_TRUE(w->captureErrorList().isEmpty());
        EXPECT_EQ(w->m_errorCountLabel->text(), "keine Eintr\u00E4ge");
        EXPECT_EQ(w->unconfirmedResults().size(), 1);
        EXPECT_EQ(ResultOutbox::of(m_s.session).eintrag(12)->wert(), "00:05:03,4");
        EXPECT_EQ(resultInFile(12), "99:99:99,99");

        // The server runs on, stores the time and answers late: the answer is reported.
        ASSERT_EQ(::kill(static_cast<pid_t>(server.processId()), SIGCONT), 0);
        ASSERT_TRUE(waitForResult(12, "00:05:03,4"));
        ASSERT_TRUE(waitUntil([&] { return notices(*w).size() == 2; }));
        EXPECT_TRUE(lastNotice(*w).contains("Der Server hat das Ergebnis 00:05:03,4 der Startnummer 12 gespeichert."));
        EXPECT_TRUE(w->unconfirmedResults().isEmpty());
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << "no box takes the keys";
        server.kill();
        server.waitForFinished(10000);
    }

    // The server process is stopped while the relay teams come in, one every few seconds, each
    // keyed and stopped at once: each time the server does not confirm is named in the window, and
    // no box takes the keys of the next team. Every team gets its time, kept in the station's list
    // of results; once the server runs on it stores them all, and the window says so.
    TEST_F(ManualEntryWindowTest, WhileTheServerIsStoppedEveryTeamKeyedGetsItsTimeAndNoBoxOpens)
    {
        const QStringList teams = eventWith(
            { participant(502, "10K", "M30"), participant(503, "10K", "M30"), participant(509, "10K", "M30") });
        ASSERT_TRUE(textfile::writeLines(m_path, teams));
        m_s.document().adopt(m_path, teams, {});
        QProcess server;
        ASSERT_TRUE(connectToServerProcess(server)) << server.readAllStandardError().toStdString();
        auto w = window(ManualEntryWindow::Modus::ManuelleStoppuhr);
        w->setReplyTimeoutMs(300);
        showActive(*w);
        QTest::mouseClick(w->m_singleModeButton, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
        ASSERT_EQ(::kill(static_cast<pid_t>(server.processId()), SIGSTOP), 0);

        const QStringList keyed { "502", "503", "509" };
        for (qsizetype i = 0; i < keyed.size(); ++i) {
            m_clock.advance(4'000);
            typeAtFocus(keyed.at(i) + u'Z');
            // The waiting time of this team's time runs out before the next team comes.
            ASSERT_TRUE(waitUntil([&] { return notices(*w).size() == i + 1; })) << notices(*w).join(u'|').toStdString();
            EXPECT_EQ(notices(*w).last(),
                QStringLiteral("Das Ergebnis 00:00:%1,0 der Startnummer %2 wurde vom Server nicht innerhalb von 1 "
                               "Sekunden best\u00E4tigt.\n\rEs bleibt gesichert in der Liste der Ergebnisse, die noch "
                               "zum Server m\u00FCssen, und wird von ihr gesendet, bis der Server es best\u00E4tigt.")
                    .arg(4 * (i + 1), 2, 10, QLatin1Char('0'))
                    .arg(keyed.at(i)));
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
        }
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << m_s.prompter.texts().join(" | ").toStdString();
        EXPECT_TRUE(w->captureErrorList().isEmpty());
        QStringList waiting;
        for (const ResultOutbox::Eintrag& e : ResultOutbox::of(m_s.session).eintraege())
            waiting << QString::number(e.startnummer) + u' ' + e.wert();
        EXPECT_EQ(waiting, (QStringList { "502 00:00:04,0", "503 00:00:08,0", "509 00:00:12,0" }));

        // "Gelesen" clears what was read, one look after the other; the keys stay in the number field.
        EXPECT_TRUE(readEveryNotice(*w->m_notices)) << notices(*w).join(u'|').toStdString();
        EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);

        // The server runs on: it stores all three, and the late answers are told.
        ASSERT_EQ(::kill(static_cast<pid_t>(server.processId()), SIGCONT), 0);
        ASSERT_TRUE(waitForResult(502, "00:00:04,0"));
        ASSERT_TRUE(waitForResult(503, "00:00:08,0"));
        ASSERT_TRUE(waitForResult(509, "00:00:12,0"));
        ASSERT_TRUE(waitUntil([&] { return w->unconfirmedResults().isEmpty(); }));
        ASSERT_TRUE(waitUntil([&] { return notices(*w).size() == 3; }));
        for (const QString& n : notices(*w))
            EXPECT_TRUE(n.startsWith("Die Antwort des Servers kam erst nach Ablauf der Wartezeit.")) << n.toStdString();
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty());
        server.kill();
        server.waitForFinished(10000);
    }

    // The server process is killed while a time waits for its confirmation: the user is told at
    // once, and the time waits in the station's list of results, as does one stopped while there is
    // no connection; the list sends both to the restarted server by itself.
    TEST_F(ManualEntryWindowTest, ATimeLostWithTheKilledServerReachesTheRestartedOneByItself)
    {
        QProcess server;
        ASSERT_TRUE(connectToServerProcess(server)) << server.readAllStandardError().toStdString();
        auto w = window(ManualEntryWindow::Modus::ManuelleStoppuhr);
        show(*w);
        QTest::mouseClick(w->m_singleModeButton, Qt::LeftButton);
        enterNumber(*w, "13");
        m_clock.advance(42 * 60'000 + 100);
        QTest::mouseClick(w->m_stopTimeButton, Qt::LeftButton);
        server.kill();
        ASSERT_TRUE(server.waitForFinished(10000));

        ASSERT_TRUE(waitUntil([&] { return !notices(*w).isEmpty(); }));
        EXPECT_EQ(notices(*w),
            QStringList { "Das Ergebnis 00:42:00,1 der Startnummer 13 wurde vom Server nicht best\u00E4tigt: die "
                          "Verbindung zum Server ist unterbrochen.\n\rEs bleibt gesichert in der Liste der "
                          "Ergebnisse, die noch zum Server m\u00FCssen, und wird von ihr gesendet, bis der Server "
                          "es best\u00E4tigt." });
        EXPECT_TRUE(w->captureErrorList().isEmpty());
        EXPECT_EQ(resultInFile(13), "99:99:99,99");

        // Without a connection a time stopped now is kept as well.
        enterNumber(*w, "12");
        QTest::mouseClick(w->m_stopTimeButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return notices(*w).size() == 2; }));
        EXPECT_EQ(lastNotice(*w),
            "Das Ergebnis 00:42:00,1 der Startnummer 12 wurde nicht gesendet: keine Verbindung zum Server.\n\rEs "
            "bleibt gesichert in der Liste der Ergebnisse, die noch zum Server m\u00FCssen, und wird von ihr "
            "gesendet, bis der Server es best\u00E4tigt.");
        EXPECT_EQ(w->m_errorCountLabel->text(), "keine Eintr\u00E4ge");
        EXPECT_EQ(ResultOutbox::of(m_s.session).anzahl(), 2);

        // The server is back: both times reach it, and the window hears it.
        QProcess restarted;
        ASSERT_TRUE(connectToServerProcess(restarted)) << restarted.readAllStandardError().toStdString();
        EXPECT_TRUE(waitForResult(13, "00:42:00,1"));
        EXPECT_TRUE(waitForResult(12, "00:42:00,1"));
        EXPECT_TRUE(waitUntil([&] { return w->unconfirmedResults().isEmpty(); }));
        EXPECT_EQ(w->m_errorCountLabel->text(), "keine Eintr\u00E4ge");
        restarted.kill();
        restarted.waitForFinished(10000);
    }

    // #12 stopped at 0:05:03,4 while the server is stopped: the time waits in the station's list of
    // results, not in the error list. The server runs on and stores it after all. #12 stopped again
    // a minute later is stored, and nothing puts the earlier time back.
    TEST_F(ManualEntryWindowTest, ATimeConfirmedLateNeverReplacesALaterOne)
    {
        QProcess server;
        ASSERT_TRUE(connectToServerProcess(server)) << server.readAllStandardError().toStdString();
        auto w = window(ManualEntryWindow::Modus::TechnischeStoppuhr);
        w->setReplyTimeoutMs(300);
        show(*w);
        QTest::mouseClick(w->m_singleModeButton, Qt::LeftButton);
        m_clock.advance(5 * 60'000 + 3'456);
        ASSERT_EQ(::kill(static_cast<pid_t>(server.processId()), SIGSTOP), 0);
        enterNumber(*w, "12");
        ASSERT_TRUE(waitUntil([&] { return !notices(*w).isEmpty(); }));
        EXPECT_TRUE(w->captureErrorList().isEmpty());
        EXPECT_EQ(ResultOutbox::of(m_s.session).eintrag(12)->wert(), "00:05:03,4");

        ASSERT_EQ(::kill(static_cast<pid_t>(server.processId()), SIGCONT), 0);
        ASSERT_TRUE(waitForResult(12, "00:05:03,4"));
        ASSERT_TRUE(waitUntil([&] {
            return !notices(*w)
                        .filter("Der Server hat das Ergebnis 00:05:03,4 der Startnummer 12 gespeichert.")
                        .isEmpty();
        }));
        EXPECT_TRUE(w->captureErrorList().isEmpty());
        EXPECT_EQ(w->m_errorCountLabel->text(), "keine Eintr\u00E4ge");

        // Stopped again a minute later; the time stored is replaced on "Ja".
        m_clock.advance(60'000);
        enterNumber(*w, "12");
        ASSERT_EQ(w->m_notices->questions().size(), 1);
        EXPECT_TRUE(w->m_notices->questions().first().contains("bereits eine Laufzeit erfasst (00:05:03,4)"))
            << w->m_notices->questions().first().toStdString();
        answer(*w, true);
        ASSERT_TRUE(waitForResult(12, "00:06:03,4"));
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty());
        EXPECT_TRUE(w->captureErrorList().isEmpty());
        waitUntil([] { return false; }, 1500);
        EXPECT_EQ(resultInFile(12), "00:06:03,4");
        server.kill();
        server.waitForFinished(10000);
    }

    // The error list sent while the server is stopped: the entry leaves it at once for the station's
    // list of results, which waits for the server; the server stores it after all, and the window
    // says so. "Speichern" has nothing to send again.
    TEST_F(ManualEntryWindowTest, AnErrorListEntrySentLeavesTheListForTheListOfResults)
    {
        QProcess server;
        ASSERT_TRUE(connectToServerProcess(server)) << server.readAllStandardError().toStdString();
        auto w = window(ManualEntryWindow::Modus::TechnischeStoppuhr);
        w->setReplyTimeoutMs(300);
        show(*w);
        QTest::mouseClick(w->m_singleModeButton, Qt::LeftButton);
        m_clock.advance(5 * 60'000 + 4'900);
        enterNumber(*w, "777"); // not registered: filed with its reading
        ASSERT_EQ(w->captureErrorList().size(), 1);
        EXPECT_EQ(w->captureErrorList().eintraege().first().line(), "777;0:05:04,9;Fehler;");

        // Given to 13 and sent while the server is stopped.
        ASSERT_EQ(::kill(static_cast<pid_t>(server.processId()), SIGSTOP), 0);
        m_s.prompter.clear();
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<ManualErrorListDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            ASSERT_NO_FATAL_FAILURE(giveFirstEntryTo(*d, QStringLiteral("13")));
            ASSERT_EQ(d->m_errorGrid->item(0, 2)->text(), "OK");
            QTest::mouseClick(d->m_saveButton, Qt::LeftButton);
        });
        QTest::mouseClick(w->m_errorListButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !QApplication::activeModalWidget(); }));
        EXPECT_TRUE(w->captureErrorList().isEmpty());
        EXPECT_FALSE(w->m_errorListButton->isEnabled());
        EXPECT_EQ(ResultOutbox::of(m_s.session).eintrag(13)->wert(), "00:05:04,9");
        EXPECT_FALSE(notices(*w).filter("sie bleiben in der Liste der Ergebnisse, die noch zum Server").isEmpty())
            << notices(*w).join(" | ").toStdString();

        ASSERT_EQ(::kill(static_cast<pid_t>(server.processId()), SIGCONT), 0);
        ASSERT_TRUE(waitForResult(13, "00:05:04,9"));
        EXPECT_TRUE(w->captureErrorList().isEmpty());
        EXPECT_EQ(w->m_errorCountLabel->text(), "keine Eintr\u00E4ge");
        ASSERT_TRUE(waitUntil([&] {
            return !notices(*w)
                        .filter("Der Server hat das Ergebnis 00:05:04,9 der Startnummer 13 gespeichert.")
                        .isEmpty();
        })) << notices(*w).join(" | ").toStdString();
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << m_s.prompter.texts().join(" | ").toStdString();
        server.kill();
        server.waitForFinished(10000);
    }

    // A time for a runner the server no longer has is refused: it waits in the error list as an
    // error, and the user hears its number, its time and the reason.
    TEST_F(ManualEntryWindowTest, ARefusedTimeIsFiledWithItsNumberAndTime)
    {
        QStringList lines;
        ASSERT_TRUE(textfile::readLines(m_path, lines));
        QStringList mitSechzehn = lines;
        mitSechzehn.insert(mitSechzehn.indexOf("[Ende]"), participant(16, "10K", "M30"));
        ASSERT_TRUE(textfile::writeLines(m_path, mitSechzehn));
        auto w = window(ManualEntryWindow::Modus::TechnischeStoppuhr); // its copy has 16
        ASSERT_TRUE(textfile::writeLines(m_path, lines)); // the server's file has not
        QProcess server;
        ASSERT_TRUE(connectToServerProcess(server)) << server.readAllStandardError().toStdString();
        show(*w);
        QTest::mouseClick(w->m_singleModeButton, Qt::LeftButton);
        m_clock.advance(5 * 60'000 + 3'456);
        enterNumber(*w, "16");
        ASSERT_TRUE(waitUntil([&] { return w->captureErrorList().size() == 1; }));
        EXPECT_EQ(w->captureErrorList().eintraege().first().line(), "16;00:05:03,4;Fehler;");
        ASSERT_FALSE(notices(*w).isEmpty());
        EXPECT_TRUE(lastNotice(*w).startsWith(
            "Das Ergebnis 00:05:03,4 der Startnummer 16 wurde vom Server nicht gespeichert:\nDer gew\u00FCnschte "
            "Teilnehmer konnte nicht gefunden werden."))
            << lastNotice(*w).toStdString();
        server.kill();
        server.waitForFinished(10000);
    }

    TEST_F(ManualEntryWindowTest, ManualStopwatchTakesTheTimeByTheButton)
    {
        auto w = window(ManualEntryWindow::Modus::ManuelleStoppuhr);
        w->startSingleMode();
        typeNumber(*w, "13");
        EXPECT_EQ(w->m_nameLabel->text(), "Name13, Vorname13");
        m_clock.advance(42 * 60'000 + 100);
        w->stopTime();
        ASSERT_TRUE(waitForResult(13, "00:42:00,1"));
        // The confirmation empties the start-number edit.
        ASSERT_TRUE(waitUntil([&] { return w->unconfirmedResults().isEmpty(); }));
        EXPECT_TRUE(w->m_startNumberEdit->text().isEmpty());
        w->stopTime(); // no number
        EXPECT_EQ(
            lastNotice(*w), "Sie m\u00FCssen angeben, f\u00FCr welche Startnummer die Zeit gestoppt werden soll.");
    }

    // Stopping a number a second time, in either stopwatch mode, asks before the time stored is
    // replaced. Escape keeps it, and the time just stopped waits in the error list for the right
    // number; "Ja" replaces it. A time in the event file counts as stored as well.
    TEST_F(ManualEntryWindowTest, StoppingANumberAgainAsksBeforeReplacingItsTime)
    {
        struct Case {
            ManualEntryWindow::Modus mode;
            int fresh; // no time yet
            int stored; // a time in the event file
            QString storedTime;
        };
        for (const Case& c : { Case { ManualEntryWindow::Modus::TechnischeStoppuhr, 12, 14, "0:39:00,0" },
                 Case { ManualEntryWindow::Modus::ManuelleStoppuhr, 13, 15, "0:45:00,0" } }) {
            SCOPED_TRACE(static_cast<int>(c.mode));
            m_s.prompter.clear();
            m_clock.set(10 * kStunde);
            // A new timing, not the last one resumed, nor the error list it left.
            stopwatchbackup::removeTemp(m_s.state().ProgrammPfad);
            QFile::remove(manualentry::FehlerlistenSicherung(m_s.session).path());
            auto w = window(c.mode);
            showActive(*w);
            QTest::mouseClick(w->m_singleModeButton, Qt::LeftButton);
            const auto stop = [&](int nr) {
                enterNumber(*w, QString::number(nr));
                if (c.mode == ManualEntryWindow::Modus::ManuelleStoppuhr)
                    QTest::mouseClick(w->m_stopTimeButton, Qt::LeftButton);
            };
            const QString fresh = QString::number(c.fresh);
            m_clock.advance(7'100);
            stop(c.fresh);
            ASSERT_TRUE(waitForResult(c.fresh, "00:00:07,1"));
            ASSERT_TRUE(waitUntil([&] { return w->unconfirmedResults().isEmpty(); }));
            EXPECT_TRUE(m_s.prompter.texts().isEmpty());

            // A mis-key: the same number again. The time just stopped waits in the error list and the
            // window asks beside the number field; nothing is sent and no box takes the keys.
            m_clock.advance(55'900);
            stop(c.fresh);
            EXPECT_TRUE(m_s.prompter.prompts().isEmpty());
            ASSERT_EQ(w->m_notices->questions().size(), 1);
            EXPECT_EQ(w->m_notices->questions().first(),
                "F\u00FCr den Teilnehmer mit der Startnummer " + fresh
                    + " wurde bereits eine Laufzeit erfasst (00:00:07,1).\r\n\r\nM\u00F6chten Sie diese Zeit mit "
                      "der Laufzeit 00:01:03,0 \u00FCberschreiben?\r\n\r\nBei \"Nein\" bleibt die erfasste Zeit, "
                      "und die neue Zeit wird in die Fehlerliste eingetragen.");
            EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
            EXPECT_TRUE(w->unconfirmedResults().isEmpty()); // nothing was sent
            EXPECT_EQ(m_s.session.client().requestsInFlight(), 0);
            EXPECT_EQ(resultInFile(c.fresh), "00:00:07,1");
            ASSERT_EQ(w->captureErrorList().size(), 1);
            EXPECT_EQ(w->captureErrorList().eintraege().first().line(), fresh + ";0:01:03,0;Fehler;");
            EXPECT_TRUE(w->m_startNumberEdit->text().isEmpty());
            // "Nein" keeps it so.
            answer(*w, false);
            EXPECT_TRUE(w->m_notices->questions().isEmpty());
            EXPECT_EQ(w->captureErrorList().size(), 1);
            EXPECT_EQ(m_s.session.client().requestsInFlight(), 0);

            // A time the event file holds: "Ja" replaces it, and the time leaves the error list.
            stop(c.stored);
            ASSERT_EQ(w->m_notices->questions().size(), 1);
            EXPECT_TRUE(w->m_notices->questions().first().contains("erfasst (" + c.storedTime + ")"));
            EXPECT_EQ(w->captureErrorList().size(), 2);
            answer(*w, true);
            ASSERT_TRUE(waitForResult(c.stored, "00:01:03,0"));
            EXPECT_EQ(w->captureErrorList().size(), 1);
            EXPECT_TRUE(m_s.prompter.prompts().isEmpty());
        }
    }

    // The computer's clock is set back 30 s while the stopwatch runs: the time stopped is the run
    // time, not almost a day.
    TEST_F(ManualEntryWindowTest, SettingTheClockBackWhileTheStopwatchRunsKeepsTheRunTime)
    {
        auto w = window(ManualEntryWindow::Modus::ManuelleStoppuhr);
        show(*w);
        QTest::mouseClick(w->m_singleModeButton, Qt::LeftButton);
        ASSERT_TRUE(w->stopwatch().running());
        m_clock.advance(7'100);
        m_clock.set(m_clock.msecsOfDay() - 30'000);
        enterNumber(*w, "12");
        EXPECT_EQ(w->m_nameLabel->text(), "Name12, Vorname12");
        QTest::mouseClick(w->m_stopTimeButton, Qt::LeftButton);
        ASSERT_TRUE(waitForResult(12, "00:00:07,1"));
        EXPECT_EQ(w->m_resultEdit->text(), "0:00:07,1");
    }

    TEST_F(ManualEntryWindowTest, StopwatchResumesFromItsBackupAfterARestart)
    {
        {
            auto w = window(ManualEntryWindow::Modus::TechnischeStoppuhr);
            w->startSingleMode();
            // The program ends without closing the window: the backup stays.
        }
        const QString temp = stopwatchbackup::tempPath(m_s.state().ProgrammPfad);
        ASSERT_TRUE(QFile::exists(temp));
        ASSERT_TRUE(QFile::exists(m_dir.filePath("Sicherung/12_12_2026/10_00_00.sav")));
        m_clock.advance(90'000);
        auto w = window(ManualEntryWindow::Modus::TechnischeStoppuhr);
        m_s.prompter.script({ MsgResult::Yes });
        w->startSingleMode();
        EXPECT_TRUE(m_s.prompter.texts().last().startsWith("Es wurde eine Sicherungsdatei"));
        EXPECT_EQ(w->stopwatch().readingText(Zeitgenauigkeit::Zehntel), "0:01:30,0");

        // Resuming from a lasting copy.
        auto w2 = window(ManualEntryWindow::Modus::ManuelleStoppuhr);
        w2->chooseBackupFile = [&](QWidget*) { return m_dir.filePath("Sicherung/12_12_2026/10_00_00.sav"); };
        m_s.prompter.script({ MsgResult::Yes });
        w2->resumeFromBackup();
        EXPECT_EQ(m_s.prompter.texts().last(),
            "M\u00F6chten Sie die Zeitstoppung mit dem Startzeitpunkt \" 10:00:00,00 \" wieder aufnehmen?");
        EXPECT_EQ(w2->stopwatch().readingText(Zeitgenauigkeit::Zehntel), "0:01:30,0");

        // Closing a running stopwatch asks; the backup of the run goes.
        m_s.prompter.script({ MsgResult::Yes });
        EXPECT_TRUE(w->close());
        EXPECT_FALSE(QFile::exists(temp));
    }

    // The stopwatch started in single mode while the disk is full: the start-time backups cannot be
    // written, the user is told so, and no empty backup is left that a restart would take.
    TEST_F(ManualEntryWindowTest, AStartTimeBackupThatCannotBeWrittenIsToldAndLeavesNoEmptyFile)
    {
        ASSERT_TRUE(ioFaultShimLoaded());
        auto w = window(ManualEntryWindow::Modus::TechnischeStoppuhr);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        m_s.prompter.clear();
        const QString temp = stopwatchbackup::tempPath(m_s.state().ProgrammPfad);
        {
            const ScopedIoFault fullDisk({ m_dir.path(), QStringLiteral("write"), QStringLiteral("ENOSPC") });
            QTest::mouseClick(w->m_singleModeButton, Qt::LeftButton);
        }
        EXPECT_TRUE(w->stopwatch().running());
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty());
        ASSERT_EQ(notices(*w).size(), 1) << qPrintable(notices(*w).join(u'\n'));
        const QString said = notices(*w).first();
        EXPECT_TRUE(said.startsWith(QStringLiteral("Die Sicherungsdatei \"%1\" konnte nicht geschrieben werden.")
                                        .arg(QDir::toNativeSeparators(temp))))
            << qPrintable(said);
        EXPECT_TRUE(said.contains(QStringLiteral("der Datenträger ist voll"))) << qPrintable(said);
        EXPECT_FALSE(QFile::exists(temp));
        EXPECT_FALSE(QFile::exists(m_dir.filePath("Sicherung/12_12_2026/10_00_00.sav")));
        w->hide();
    }

    TEST_F(ManualEntryWindowTest, CorrectionDialogHandsBackOnlyAValidTimeOrTheAnnulment)
    {
        {
            RunTimeCorrectionDialog d(m_s.session, "12", "Name12, Vorname12", QString(), "0:41:12,3");
            EXPECT_EQ(d.m_runTimeEdit->text(), "0:41:12,3");
            d.m_runTimeEdit->setText("0:41:1x");
            d.save();
            EXPECT_EQ(d.result(), QDialog::Rejected); // still open
            // Said in the dialog, not in a box that would take the next keys.
            EXPECT_TRUE(m_s.prompter.prompts().isEmpty());
            EXPECT_TRUE(d.m_refusalLabel->text().startsWith("Sie haben eine ungültige Laufzeit"))
                << d.m_refusalLabel->text().toStdString();
            d.m_runTimeEdit->setText("0:41:15,3");
            d.save();
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(d.resultText(), "0:41:15,3");
            EXPECT_FALSE(d.isResultAnnulled());
        }
        RunTimeCorrectionDialog d(m_s.session, "12", "Name12, Vorname12", QString(), "0:41:12,3");
        d.m_runTimeEdit->clear();
        d.save();
        EXPECT_TRUE(d.isResultAnnulled());
        EXPECT_EQ(d.resultText(), "99:99:99,99");
    }

    TEST_F(ManualEntryWindowTest, TwoWindowsSynchroniseTheirStopwatchesOverLoopback)
    {
        auto server = window(ManualEntryWindow::Modus::TechnischeStoppuhr);
        server->startSingleMode();
        ASSERT_TRUE(server->stopwatchStation().listening());
        m_clock.advance(12 * 60'000);

        // The second station's clock is 3 s ahead.
        FakeStopwatchClock ahead;
        ahead.set(m_clock.msecsOfDay() + 3'000);
        ManualEntryWindow client(m_s.session, ManualEntryWindow::Modus::ManuelleStoppuhr, nullptr, &ahead);
        client.setAttribute(Qt::WA_DeleteOnClose, false);
        m_s.state().StoppuhrServer = "127.0.0.1";
        client.stopwatchStation().setServerPort(server->stopwatchStation().listenerPort());
        client.startAndSynchronise();
        ASSERT_TRUE(waitUntil([&] { return client.m_synchroniseButton->text() == "Uhr synchronisieren"; }));
        EXPECT_EQ(client.stopwatch().readingText(Zeitgenauigkeit::Zehntel), "0:12:00,0");
        EXPECT_FALSE(client.m_singleModeButton->isEnabled());

        // Asking its own listener finds no other stopwatch: it runs on in single mode.
        auto alone = window(ManualEntryWindow::Modus::ManuelleStoppuhr);
        m_s.state().StoppuhrServer = "localhost";
        alone->stopwatchStation().setServerPort(alone->stopwatchStation().listenerPort());
        alone->startAndSynchronise();
        ASSERT_TRUE(waitUntil([&] { return !alone->m_notices->questions().isEmpty(); }));
        answer(*alone, false);
        EXPECT_TRUE(notices(*alone).contains("Die bereits laufende Stoppuhr wird im Single - Modus weiterlaufen."));
        EXPECT_TRUE(alone->stopwatch().running());
        EXPECT_FALSE(alone->m_synchroniseButton->isEnabled());
        m_s.prompter.script({ MsgResult::Yes, MsgResult::Yes, MsgResult::Yes });
    }

    // A stopwatch server that takes the connection and never answers: after the waiting time the
    // user is told, and the stopwatch, running since the click, goes on alone with its backups.
    TEST_F(ManualEntryWindowTest, SynchronisingWithASilentServerGivesUpAndRunsOnAlone)
    {
        QTcpServer silent;
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        auto w = window(ManualEntryWindow::Modus::ManuelleStoppuhr);
        show(*w);
        m_s.state().StoppuhrServer = "127.0.0.1";
        w->stopwatchStation().setServerPort(silent.serverPort());
        w->stopwatchStation().setAnswerTimeoutMs(300);
        QTest::mouseClick(w->m_synchroniseButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections(); }));
        m_clock.advance(4'000);
        ASSERT_TRUE(waitUntil([&] { return !w->m_notices->questions().isEmpty(); }));
        EXPECT_EQ(w->m_notices->questions().first(),
            "Velocan hat zum Zeitabgleich keine Antwort vom Stoppuhr - Server \"127.0.0.1\" erhalten (Wartezeit 1 "
            "Sekunden). Die Stoppuhr l\u00E4uft seit dem Start unsynchronisiert.\n\r\n\rM\u00F6chten Sie es noch "
            "einmal versuchen und den Namen des Stoppuhr - Servers angeben?");
        answer(*w, false);
        EXPECT_EQ(notices(*w), QStringList { "Die bereits laufende Stoppuhr wird im Single - Modus weiterlaufen." });
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty());
        EXPECT_TRUE(w->stopwatch().running());
        EXPECT_FALSE(w->m_synchroniseButton->isEnabled());
        EXPECT_FALSE(w->m_singleModeButton->isEnabled());
        EXPECT_EQ(m_s.state().StoppuhrServer, "localhost");
        EXPECT_TRUE(QFile::exists(stopwatchbackup::tempPath(m_s.state().ProgrammPfad)));
        EXPECT_TRUE(QFile::exists(m_dir.filePath("Sicherung/12_12_2026/10_00_00.sav")));

        // The user goes on: the stopwatch counts from the click.
        enterNumber(*w, "13");
        QTest::mouseClick(w->m_stopTimeButton, Qt::LeftButton);
        ASSERT_TRUE(waitForResult(13, "00:00:04,0"));
    }

    // The stopwatch server's answer is read from its socket; what the window says about it (the
    // question whether to try again, a backup that cannot be written after the start was adopted)
    // stands in the window. No box opens: inside the read it would run its own event loop while
    // the socket is not read again, and after it, it would take the timekeeper's keys.
    TEST_F(ManualEntryWindowTest, WhatTheStopwatchServersAnswerBringsIsToldInTheWindow)
    {
        ASSERT_TRUE(ioFaultShimLoaded());
        const qint64 now = m_clock.msecsOfDay();
        struct Case {
            const char* name;
            QByteArray answer;
            bool fullDisk;
            QString told;
        };
        const Case cases[] = {
            { "no stopwatch running on the server", stopwatchsync::encodeAnswer(now, std::nullopt), false,
                "Velocan konnte zum Zeitabgleich keine mitlaufende Stoppuhr finden." },
            { "a damaged answer", QByteArray(stopwatchsync::kAnswerSize, '\xFF'), false,
                "Velocan konnte zum Zeitabgleich keine bereits laufende Stoppuhr finden." },
            { "the start adopted while the disk is full", stopwatchsync::encodeAnswer(now, now - 60'000), true,
                "Die Sicherungsdatei" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            stopwatchbackup::removeTemp(m_s.state().ProgrammPfad); // a new timing, not the last one resumed
            QTcpServer server;
            ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
            QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &c] {
                while (QTcpSocket* s = server.nextPendingConnection())
                    QObject::connect(s, &QTcpSocket::readyRead, s, [s, &c] {
                        if (s->readAll().contains(stopwatchsync::kRequest))
                            s->write(c.answer);
                    });
            });
            auto w = window(ManualEntryWindow::Modus::ManuelleStoppuhr);
            show(*w);
            m_s.prompter.clear();
            m_s.state().StoppuhrServer = "127.0.0.1";
            w->stopwatchStation().setServerPort(server.serverPort());
            std::optional<ScopedIoFault> fullDisk;
            if (c.fullDisk)
                fullDisk.emplace(IoFault { m_dir.path(), QStringLiteral("write"), QStringLiteral("ENOSPC") });
            QTest::mouseClick(w->m_synchroniseButton, Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return !notices(*w).isEmpty(); }));
            fullDisk.reset();
            EXPECT_TRUE(notices(*w).first().startsWith(c.told)) << qPrintable(notices(*w).first());
            EXPECT_TRUE(m_s.prompter.prompts().isEmpty());
            EXPECT_TRUE(w->stopwatch().running());
            w->hide();
        }
    }

    // No other stopwatch answers: "Ja" at the question opens the server choice, and the computer
    // named there is asked for its running stopwatch, whose start the window adopts; Escape in the
    // choice leaves the stopwatch running alone in single mode.
    TEST_F(ManualEntryWindowTest, TheStopwatchServerNamedAfterTheQuestionIsAskedAgain)
    {
        const qint64 now = m_clock.msecsOfDay();
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        int asked = 0;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket* s = server.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, s, [s, &asked, now] {
                    if (!s->readAll().contains(stopwatchsync::kRequest))
                        return;
                    ++asked;
                    s->write(stopwatchsync::encodeAnswer(now, now - 90'000));
                });
        });
        for (const bool named : { true, false }) {
            SCOPED_TRACE(named ? "a server named" : "the choice cancelled");
            stopwatchbackup::removeTemp(m_s.state().ProgrammPfad);
            asked = 0;
            m_s.state().StoppuhrServer = "localhost";
            auto w = window(ManualEntryWindow::Modus::ManuelleStoppuhr);
            show(*w);
            m_s.prompter.clear();
            // This computer's answer is no other stopwatch, however it runs.
            w->stopwatchStation().setServerPort(server.serverPort());
            QTest::mouseClick(w->m_synchroniseButton, Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return !w->m_notices->questions().isEmpty(); }));
            EXPECT_TRUE(w->m_notices->questions().first().startsWith(
                "Velocan konnte zum Zeitabgleich keine mitlaufende Stoppuhr finden."));
            bool choiceSeen = false;
            // The choice opens on "Ja", the user's own click; it is driven by keys.
            std::function<void()> drive = [&] {
                auto* choice = qobject_cast<StopwatchServerDialog*>(QApplication::activeModalWidget());
                if (!choice) {
                    QTimer::singleShot(20, w.get(), drive);
                    return;
                }
                choiceSeen = true;
                EXPECT_FALSE(choice->m_okButton->isEnabled());
                if (named) {
                    QTest::keyClicks(choice->m_hostEdit, "127.0.0.1");
                    QTest::keyClick(choice->m_hostEdit, Qt::Key_Return);
                } else {
                    QTest::keyClick(choice->m_hostEdit, Qt::Key_Escape);
                }
            };
            QTimer::singleShot(0, w.get(), drive);
            answer(*w, true);
            ASSERT_TRUE(waitUntil([&] { return choiceSeen; }));
            if (named) {
                ASSERT_TRUE(waitUntil([&] { return asked == 2; }));
                ASSERT_TRUE(waitUntil([&] { return w->m_synchroniseButton->text() == "Uhr synchronisieren"; }));
                EXPECT_TRUE(notices(*w).isEmpty()) << qPrintable(notices(*w).join(u"|"));
                EXPECT_EQ(w->stopwatchStation().host(), "127.0.0.1");
                EXPECT_EQ(m_s.state().StoppuhrServer, "127.0.0.1");
                EXPECT_FALSE(w->m_singleModeButton->isEnabled());
            } else {
                EXPECT_EQ(
                    notices(*w), QStringList { "Die bereits laufende Stoppuhr wird im Single - Modus weiterlaufen." });
                EXPECT_EQ(asked, 1);
                EXPECT_EQ(w->stopwatchStation().host(), "localhost");
            }
            EXPECT_TRUE(w->stopwatch().running());
            EXPECT_TRUE(m_s.prompter.prompts().isEmpty());
            w->hide();
        }
    }

    TEST_F(ManualEntryWindowTest, ClosingWithUnsentErrorEntriesAsksFirst)
    {
        auto w = window(ManualEntryWindow::Modus::Manuell);
        typeNumber(*w, "777");
        m_s.prompter.script({ MsgResult::No });
        EXPECT_FALSE(w->close());
        EXPECT_TRUE(m_s.prompter.texts().last().contains("1 nicht gesendeten Eintrag"));
    }

    // The program ends with an entry in the error list and a result the stopped server has not
    // confirmed: the entry is kept in the program folder as it comes, and the next capture window of
    // the event takes it over and names it; the unconfirmed result is the station's list of
    // results', which keeps it to send again, and the error list does not offer it.
    TEST_F(ManualEntryWindowTest, TheErrorListComesBackWithTheNextWindowAndAnUnconfirmedResultStaysTheLists)
    {
        QProcess server;
        ASSERT_TRUE(connectToServerProcess(server)) << server.readAllStandardError().toStdString();
        const QString kept = manualentry::FehlerlistenSicherung(m_s.session).path();
        {
            auto w = window(ManualEntryWindow::Modus::Manuell);
            w->setReplyTimeoutMs(60'000);
            show(*w);
            enterNumber(*w, "777");
            ASSERT_EQ(w->captureErrorList().size(), 1);
            EXPECT_TRUE(QFile::exists(kept));
            QTest::keyClick(w->m_resultEdit, Qt::Key_Return); // no time for it
            ASSERT_TRUE(w->m_startNumberEdit->text().isEmpty());
            ASSERT_EQ(::kill(static_cast<pid_t>(server.processId()), SIGSTOP), 0);
            enterNumber(*w, "12");
            QTest::keyClicks(w->m_resultEdit, "041123");
            QTest::keyClick(w->m_resultEdit, Qt::Key_Return);
            ASSERT_EQ(w->unconfirmedResults().size(), 1);
            // The program ends here.
        }
        server.kill();
        server.waitForFinished(10000);
        m_s.prompter.clear();

        auto next = window(ManualEntryWindow::Modus::Manuell);
        show(*next);
        // Named in the window, so that the first keys typed go to the number field.
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty());
        ASSERT_EQ(notices(*next).size(), 1);
        const QString notice = notices(*next).first();
        EXPECT_TRUE(notice.contains("1 Eintrag")) << notice.toStdString();
        ASSERT_EQ(next->captureErrorList().size(), 1);
        EXPECT_EQ(next->captureErrorList().eintraege().at(0).line(), "777;;Fehler;");
        EXPECT_EQ(next->m_errorCountLabel->text(), "1 Eintr\u00E4ge");
        // The result sent without a confirmation is the station's list's: it sends it again (or,
        // after the program's end, asks when the event holds another result by then), so the
        // error list does not offer it a second time.
        const std::optional<ResultOutbox::Eintrag> offen = ResultOutbox::of(m_s.session).eintrag(12);
        ASSERT_TRUE(offen.has_value());
        EXPECT_EQ(offen->ergebnis, "00:41:12,3;");

        // A window of another event takes nothing over.
        const QString other = m_dir.filePath("anders.vca");
        ASSERT_TRUE(QFile::copy(m_path, other));
        m_s.document().adopt(other, m_s.document().Wettkampfdatei(), {});
        auto fremd = window(ManualEntryWindow::Modus::Manuell);
        EXPECT_TRUE(fremd->captureErrorList().isEmpty());
    }

    // A time the window of an earlier run had given to 12 without reaching the server comes back
    // into the error list; meanwhile another station stored 00:06:03,4 for him. "Fehlerliste
    // bearbeiten", "Speichern" asks before the taken-over time replaces it, naming both; Escape
    // keeps the event's time and the taken-over one waits as an error; given to 12 again, it is
    // asked about again, and sent on "Ja".
    TEST_F(ManualEntryWindowTest, ATakenOverTimeAsksBeforeItReplacesALaterResult)
    {
        const QStringList lines
            = eventWith({ participant(12, "10K", "M30", "00:06:03,4"), participant(13, "10K", "M30"),
                participant(14, "10K", "M40", "0:39:00,0"), participant(15, "10K", "M30", "0:45:00,0") });
        ASSERT_TRUE(textfile::writeLines(m_path, lines));
        m_s.document().adopt(m_path, lines, {});
        const manualentry::FehlerlistenSicherung sicherung(m_s.session);
        ASSERT_TRUE(textfile::writeLines(sicherung.path(),
            capturerecovery::kopf(capturerecovery::Veranstaltung::aus(m_s.document()))
                + QStringList { "12;0:05:03,4;OK;" })
                        .ok());

        auto w = window(ManualEntryWindow::Modus::Manuell);
        show(*w);
        ASSERT_EQ(w->captureErrorList().size(), 1);
        ASSERT_TRUE(waitUntil([&] { return !notices(*w).isEmpty(); })) << "the taken-over entry is named";
        EXPECT_TRUE(m_s.prompter.texts().isEmpty()) << "in the window, not in a box";
        const auto speichern = [&](std::optional<MsgResult> antwort) {
            m_s.prompter.clear();
            if (antwort)
                m_s.prompter.script({ *antwort });
            else
                m_s.prompter.script({ test::ScriptedPrompter::Escape });
            QTimer::singleShot(0, [] {
                auto* d = qobject_cast<ManualErrorListDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(d, nullptr);
                QTest::mouseClick(d->m_saveButton, Qt::LeftButton);
                // After "Nein" the list is shown again: the user leaves it with "Abbruch".
                if (d->isVisible() && d->m_saveButton->isEnabled())
                    QTest::mouseClick(d->m_cancelButton, Qt::LeftButton);
            });
            QTest::mouseClick(w->m_errorListButton, Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return !QApplication::activeModalWidget(); }));
        };

        speichern(std::nullopt);
        ASSERT_FALSE(m_s.prompter.prompts().isEmpty());
        EXPECT_EQ(m_s.prompter.prompts().first().type, MsgType::Warning);
        const QString frage = m_s.prompter.texts().first();
        EXPECT_TRUE(frage.contains("Startnummer 12 h\u00E4lt der Server die Laufzeit 00:06:03,4"))
            << frage.toStdString();
        EXPECT_TRUE(frage.contains("die Zeit 0:05:03,4; sie wurde aus der letzten Erfassung \u00FCbernommen"))
            << frage.toStdString();
        waitUntil([] { return false; }, 1000);
        EXPECT_EQ(resultInFile(12), "00:06:03,4");
        ASSERT_EQ(w->captureErrorList().size(), 1) << "the time is kept";

        // Given to 12 on purpose and saved: asked again, naming both, and sent on "Ja".
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<ManualErrorListDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            ASSERT_NO_FATAL_FAILURE(giveFirstEntryTo(*d, QStringLiteral("12")));
            QTest::mouseClick(d->m_saveButton, Qt::LeftButton);
        });
        m_s.prompter.clear();
        m_s.prompter.script({ MsgResult::Yes });
        QTest::mouseClick(w->m_errorListButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !QApplication::activeModalWidget(); }));
        EXPECT_TRUE(waitForResult(12, "00:05:03,4"));
        ASSERT_EQ(m_s.prompter.prompts().size(), 1);
        EXPECT_TRUE(m_s.prompter.texts().first().contains("00:06:03,4 mit der Zeit 0:05:03,4"))
            << m_s.prompter.texts().first().toStdString();
    }

    // An earlier run of the program kept 12's time unconfirmed in the station's list of results;
    // meanwhile the event holds another time for him, and the opening of the event did not say so
    // (a program part without the main window). The list asks when it first sends, and with the
    // manual capture open it asks in its notices, naming both, and keeps the keys in the number
    // field; "Nein" keeps the event's time and lets the kept one go, nothing is sent.
    TEST_F(ManualEntryWindowTest, AKeptResultTheEventHoldsOtherwiseIsAskedInTheWindow)
    {
        {
            TestSession earlier;
            earlier.state().ProgrammPfad = m_s.state().ProgrammPfad;
            earlier.document().adopt(m_path, m_s.document().Wettkampfdatei(), {});
            ResultOutbox& kept = ResultOutbox::of(earlier.session);
            kept.senden(SentRequest(manualentry::ergebnisAnfrage(0, 12, "00:05:03,4;")), 200, nullptr, {});
            ASSERT_EQ(kept.anzahl(), 1);
            // The program ends without a connection.
        }
        const QStringList lines
            = eventWith({ participant(12, "10K", "M30", "00:06:03,4"), participant(13, "10K", "M30"),
                participant(14, "10K", "M40", "0:39:00,0"), participant(15, "10K", "M30", "0:45:00,0") });
        ASSERT_TRUE(textfile::writeLines(m_path, lines));
        m_s.document().adopt(m_path, lines, {});

        auto w = window(ManualEntryWindow::Modus::Manuell);
        showActive(*w);
        ASSERT_EQ(w->m_notices->questions().size(), 1) << notices(*w).join(u'|').toStdString();
        EXPECT_TRUE(w->m_notices->questions().first().contains(
            "Startnummer 12: diese Station 00:05:03,4, die Veranstaltung jetzt 00:06:03,4"))
            << w->m_notices->questions().first().toStdString();
        waitUntil([] { return false; }, 500);
        EXPECT_TRUE(m_s.prompter.texts().isEmpty()) << "no box takes the keys";
        EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
        EXPECT_EQ(resultInFile(12), "00:06:03,4") << "nothing sent before the answer";

        QTest::mouseClick(w->m_notices->answerButton(0, false), Qt::LeftButton);
        EXPECT_TRUE(w->m_notices->questions().isEmpty());
        EXPECT_EQ(ResultOutbox::of(m_s.session).anzahl(), 0);
        waitUntil([] { return false; }, 1000);
        EXPECT_EQ(resultInFile(12), "00:06:03,4");
    }

    TEST_F(ManualEntryWindowTest, SpeakerWindowRanksTheClassAsRunnersArrive)
    {
        auto w = window(ManualEntryWindow::Modus::Sprecher);
        EXPECT_EQ(w->windowTitle(), "Sprecherinformationssystem - Einzelplatz");
        w->startSingleMode();
        m_clock.advance(45 * 60'000);
        typeNumber(*w, "12");
        w->stopTime(); // 45:00,0 like 15
        m_clock.advance(60'000);
        typeNumber(*w, "13");
        w->stopTime(); // 46:00,0
        QStringList rows;
        for (int r = 0; r < w->m_rankingGrid->rowCount(); ++r)
            rows << (w->m_rankingGrid->item(r, 0) ? w->m_rankingGrid->item(r, 0)->text()
                        + w->m_rankingGrid->item(r, 1)->text() + w->m_rankingGrid->item(r, 2)->text()
                                                  : QString());
        EXPECT_EQ(rows, (QStringList { "1  2   Name12", "1  2   Name15", "3  4   Name13", "" }));
        EXPECT_EQ(w->m_rankingGrid->currentRow(), 2);
        // The places and names stand whole in view, with no column behind the grid's edge.
        w->show();
        expectAllColumnsInView(*w->m_rankingGrid);
        // Nothing is stored.
        EXPECT_EQ(resultInFile(12), "99:99:99,99");
    }

    TEST_F(ManualEntryWindowTest, ErrorListSendsTheCorrectedEntriesAndKeepsTheRest)
    {
        ManualEntry entry(m_s.session, ManualEntry::Modus::Manuell, m_clock);
        entry.replaceErrorList(manualentry::Fehlerliste({ manualentry::Fehlereintrag::parse("123;0:41:12,3;Fehler;"),
            manualentry::Fehlereintrag::parse("5;;Fehler;") }));
        ManualErrorListDialog d(m_s.session, entry);
        d.selectEntry(0);
        EXPECT_EQ(d.m_nameLabel->text(), "Teilnehmer nicht gefunden");
        d.m_startNumberEdit->setText("13");
        d.lookUpStartNumber();
        ASSERT_TRUE(d.m_assignButton->isEnabled());
        d.assignEntry();
        EXPECT_EQ(d.m_errorGrid->item(0, 2)->text(), "OK");
        // The entry without a time cannot be taken over.
        d.selectEntry(1);
        d.m_startNumberEdit->setText("12");
        d.lookUpStartNumber();
        d.assignEntry();
        EXPECT_EQ(d.m_errorGrid->item(1, 2)->text(), "Fehler");
        m_s.prompter.script({ MsgResult::Yes }); // drop the uncorrected entry
        d.save();
        ASSERT_TRUE(waitUntil([&] { return d.result() == QDialog::Accepted; }));
        EXPECT_EQ(resultInFile(13), "00:41:12,3");
        EXPECT_TRUE(d.workingList().isEmpty());
        EXPECT_TRUE(entry.errorList().isEmpty());
        EXPECT_EQ(resultInFile(12), "99:99:99,99");
    }

    TEST_F(ManualEntryWindowTest, SeriesCorrectionGoesThroughTheServerAndReportsAfterwards)
    {
        auto* w = new SeriesCorrectionWindow(m_s.session);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->m_competitionBox->setCurrentIndex(w->m_competitionBox->findText("10K"));
        ASSERT_TRUE(w->m_differenceEdit->isEnabled());
        w->m_differenceEdit->setTimeText("0:05:00,0");
        w->m_subtractRadio->setChecked(true);
        w->save();
        ASSERT_TRUE(waitUntil([&] { return m_s.prompter.texts().contains("Es wurden 2 Zeiten korrigiert."); }));
        EXPECT_EQ(resultInFile(14), "00:34:00,0");
        EXPECT_EQ(resultInFile(15), "00:40:00,0");
        EXPECT_EQ(resultInFile(12), "99:99:99,99");

        w->m_competitionBox->setCurrentIndex(w->m_competitionBox->findText("Stunde"));
        EXPECT_FALSE(w->m_differenceEdit->isEnabled());
        EXPECT_TRUE(m_s.prompter.texts().last().startsWith("Bei dieser Disziplin"));
        delete w;
    }

    // Workstation, runners 1 to 4 at 00:10:01,0 to 00:10:04,0, "Serienkorrektur" +00:10,0 with the
    // server stopped across the waiting time: it stores the shift after all and answers late. The
    // window counts the late confirmations, "Speichern" offers nothing to send again, and the
    // times are shifted once.
    TEST_F(ManualEntryWindowTest, ASeriesCorrectionConfirmedLateIsNeverAppliedTwice)
    {
        const QStringList lines
            = eventWith({ participant(1, "10K", "M30", "00:10:01,0"), participant(2, "10K", "M30", "00:10:02,0"),
                participant(3, "10K", "M30", "00:10:03,0"), participant(4, "10K", "M30", "00:10:04,0") });
        ASSERT_TRUE(textfile::writeLines(m_path, lines));
        m_s.document().adopt(m_path, lines, {});
        QProcess server;
        ASSERT_TRUE(connectToServerProcess(server)) << server.readAllStandardError().toStdString();
        m_s.state().Netzmodus = NetworkRole::Client;
        const auto verschoben = [&](int sekunden) {
            for (int nr = 1; nr <= 4; ++nr)
                if (resultInFile(nr) != QStringLiteral("00:10:%1,0").arg(nr + sekunden, 2, 10, QLatin1Char('0')))
                    return false;
            return true;
        };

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
        ASSERT_EQ(w.m_differenceEdit->validatedText(), "0:00:10,0");
        ASSERT_TRUE(w.m_saveButton->isEnabled());

        ASSERT_EQ(::kill(static_cast<pid_t>(server.processId()), SIGSTOP), 0);
        QTest::mouseClick(w.m_saveButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil(
            [&] {
                return !m_s.prompter.texts()
                            .filter("Der Server hat nur 0 von 4 korrigierten Zeiten best\u00E4tigt.")
                            .isEmpty();
            },
            20000))
            << m_s.prompter.texts().join(" | ").toStdString();
        EXPECT_TRUE(w.m_saveButton->isEnabled()) << "the times not confirmed can be sent again";

        // The server runs on and stores every shifted time; its answers come late.
        ASSERT_EQ(::kill(static_cast<pid_t>(server.processId()), SIGCONT), 0);
        ASSERT_TRUE(waitUntil([&] { return verschoben(10); }));
        EXPECT_TRUE(waitUntil([&] {
            return w.m_notices->texts().contains(
                "Die Antwort des Servers kam erst nach Ablauf der Wartezeit.\nEs wurden 4 Zeiten korrigiert.");
        })) << w.m_notices->texts().join(" | ").toStdString();
        EXPECT_EQ(m_s.prompter.prompts().size(), 1) << "only the answer to \"Speichern\" is a box";
        ASSERT_TRUE(waitUntil([&] { return m_s.session.client().requestsInFlight() == 0; }));

        // "Speichern" again: nothing is left to send, and no time is shifted a second time.
        EXPECT_FALSE(w.m_saveButton->isEnabled());
        QTest::mouseClick(w.m_saveButton, Qt::LeftButton);
        EXPECT_EQ(m_s.session.client().requestsInFlight(), 0);
        QTest::qWait(300);
        EXPECT_TRUE(verschoben(10)) << resultInFile(1).toStdString();
        server.kill();
        server.waitForFinished(10000);
    }

    TEST_F(ManualEntryWindowTest, TimeCalculatorSubtractsACourseStart)
    {
        TimeCalculatorWindow w(m_s.session);
        w.m_stoppedTimeEdit->setTimeText("1:05:12,3");
        w.m_courseStartBox->setCurrentIndex(0);
        EXPECT_EQ(w.m_differenceEdit->validatedText(), "0:10:00,0");
        w.subtractTimes();
        EXPECT_EQ(w.m_resultEdit->displayText(), "00:55:12,3");
    }

} // namespace
} // namespace velocan::test
