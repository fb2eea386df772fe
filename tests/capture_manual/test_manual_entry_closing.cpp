// The ways out of the manual entry ("Ergebnis manuell erfassen"), of its correction windows
// ("Laufzeit korrigieren" and "Fehlerliste bearbeiten", opened from the manual-entry window) and of
// the series correction: each asks before what was typed there goes, its safe answer keeps the
// window with what was typed, and a window with nothing typed closes without a question.
#include "capture/manual/stopwatch.h"
#include "capture/ui/manual/manual_entry_dialogs.h"
#include "capture/ui/manual/manual_entry_window.h"
#include "capture/ui/manual/result_tools_windows.h"
#include "core/controls/time_text_edit.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"
#include "core/ui/dialog_prompter.h"
#include "core/ui/escape_key.h"
#include "tests/capture_manual/fixture_event.h"
#include "tests/capture_manual/manual_entry_station.h"
#include "tests/network/socket_station.h"
#include "tests/support/event_server.h"
#include "tests/support/test_session.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace velocan::test {
namespace {

    using manual::eventWith;
    using manual::participant;
    using sockettest::waitUntil;
    using Modus = ManualEntryWindow::Modus;

    const QString kStillSending
        = QStringLiteral("Die korrigierten Zeiten werden gerade an den Server gesendet. Das Fenster bleibt "
                         "geöffnet, bis der Server geantwortet hat.");
    const QString kEntriesLeft
        = QStringLiteral("Sie haben noch nicht alle fehlerhaften Daten korrigiert. Wenn Sie die Fehlerliste jetzt "
                         "bereits speichern, werden alle noch vorhandenen fehlerhaften Daten gelöscht.\n\r\n\r"
                         "Möchten Sie mit dem Speichern trotzdem fortfahren?");

    // A way out of a window, as the user takes it; `cancel` is the window's "&Abbruch".
    struct WayOut {
        const char* name;
        std::function<void(QWidget& window, QPushButton* cancel)> take;
    };

    const QList<WayOut> kWaysOut {
        { "Escape",
            [](QWidget& w, QPushButton*) { QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_Escape); } },
        { "\"Abbruch\"", [](QWidget&, QPushButton* cancel) { QTest::mouseClick(cancel, Qt::LeftButton); } },
        // The window system's close, as the title bar's button sends it.
        { "the title bar", [](QWidget& w, QPushButton*) { w.windowHandle()->close(); } },
    };

    QPushButton* cancelOf(QWidget& window) { return window.findChild<QPushButton*>(QStringLiteral("BitBtn2")); }

    class ManualEntryClosingTest : public ManualEntryStation {
    protected:
        // The window of a stopwatch mode, shown, its stopwatch running alone.
        std::unique_ptr<ManualEntryWindow> stopwatchWindow(Modus modus)
        {
            auto w = std::make_unique<ManualEntryWindow>(m_s.session, modus, nullptr, &m_clock);
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
            QTest::mouseClick(w->m_singleModeButton, Qt::LeftButton);
            EXPECT_TRUE(w->stopwatch().running());
            m_clock.advance(5 * 60'000 + 4'900);
            return w;
        }

        // Runs `inside` on the modal dialog `open` opens, while it is open; a dialog that `inside`
        // left open (a failed assertion) is closed then, so that `open` returns.
        static void withDialog(const std::function<void()>& open, const std::function<void(QDialog&)>& inside)
        {
            bool ran = false;
            QObject context;
            QTimer::singleShot(0, &context, [&] {
                ran = true;
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(d, nullptr) << "no dialog open";
                inside(*d);
                if (d->isVisible())
                    d->done(QDialog::Rejected);
            });
            open();
            EXPECT_TRUE(ran);
        }

        // A series correction window, shown and active, with the competition "10K" chosen.
        static void openSeriesCorrection(SeriesCorrectionWindow& w)
        {
            w.show();
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            w.m_competitionBox->setFocus();
            QTest::keyClick(w.m_competitionBox, Qt::Key_Down);
            ASSERT_EQ(w.m_competitionBox->currentText(), "10K");
        }
        // The shift typed into it.
        static void typeShift(SeriesCorrectionWindow& w)
        {
            QTest::mouseClick(w.m_differenceEdit, Qt::LeftButton);
            QTest::keyClick(w.m_differenceEdit, Qt::Key_Home);
            QTest::keyClicks(w.m_differenceEdit, "000100");
            ASSERT_EQ(w.m_differenceEdit->validatedText(), "0:00:10,0");
        }
    };

    // A dialog of the manual-entry window: how the window is made ready and the dialog opened,
    // what is chosen there without typing anything, what is typed, and how the window and the
    // dialog show that nothing typed was lost or taken.
    struct CorrectionDialog {
        const char* name;
        Modus modus;
        std::function<void(ManualEntryWindow&)> prepare;
        std::function<QPushButton*(ManualEntryWindow&)> opener;
        std::function<void(QDialog&)> choose;
        std::function<void(QDialog&)> type;
        std::function<bool(QDialog&)> typed; // the dialog holds what was typed
        std::function<bool(ManualEntryWindow&)> untouched; // the window holds what it held
    };

    // "Laufzeit korrigieren" with a time typed and "Fehlerliste bearbeiten" with an entry given
    // to a runner: Escape, "Abbruch" and the title bar each ask first; Escape to the question
    // keeps the dialog with what was typed, "Ja" closes it and the window takes nothing. Without
    // anything typed (a row chosen only) each closes at once.
    TEST_F(ManualEntryClosingTest, TheCorrectionDialogsAskOnEveryWayOutAndKeepWhatWasTyped)
    {
        const auto errorDialog
            = [](QDialog& d) -> ManualErrorListDialog& { return static_cast<ManualErrorListDialog&>(d); };
        const QList<CorrectionDialog> dialogs {
            { "Laufzeit korrigieren", Modus::ManuelleStoppuhr,
                [](ManualEntryWindow& w) {
                    enterNumber(w, "14");
                    ASSERT_EQ(w.m_resultEdit->text(), "0:39:00,0");
                },
                [](ManualEntryWindow& w) { return w.m_annulButton; }, [](QDialog&) {},
                [](QDialog& d) {
                    auto& c = static_cast<RunTimeCorrectionDialog&>(d);
                    QTest::mouseClick(c.m_runTimeEdit, Qt::LeftButton);
                    QTest::keyClick(c.m_runTimeEdit, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(c.m_runTimeEdit, "0:38:30,0");
                },
                [](QDialog& d) {
                    return static_cast<RunTimeCorrectionDialog&>(d).m_runTimeEdit->text() == "0:38:30,0";
                },
                [](ManualEntryWindow& w) { return w.m_resultEdit->text() == "0:39:00,0"; } },
            { "Fehlerliste bearbeiten", Modus::TechnischeStoppuhr,
                [](ManualEntryWindow& w) {
                    enterNumber(w, "777"); // not registered: filed with its reading
                    ASSERT_EQ(w.captureErrorList().size(), 1);
                },
                [](ManualEntryWindow& w) { return w.m_errorListButton; },
                [errorDialog](QDialog& d) {
                    QTableWidget* grid = errorDialog(d).m_errorGrid;
                    QTest::mouseClick(
                        grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 0)).center());
                },
                [errorDialog](QDialog& d) {
                    ManualErrorListDialog& e = errorDialog(d);
                    e.m_startNumberEdit->selectAll();
                    QTest::keyClicks(e.m_startNumberEdit, "13");
                    QTest::keyClick(e.m_startNumberEdit, Qt::Key_Return);
                    ASSERT_TRUE(e.m_assignButton->isEnabled());
                    QTest::mouseClick(e.m_assignButton, Qt::LeftButton);
                },
                [errorDialog](QDialog& d) {
                    const QTableWidget* grid = errorDialog(d).m_errorGrid;
                    return grid->item(0, 0)->text() == "13" && grid->item(0, 2)->text() == "OK";
                },
                [](ManualEntryWindow& w) {
                    const manualentry::Fehlerliste& list = w.captureErrorList();
                    return list.size() == 1 && list.eintraege().first().line().startsWith("777;")
                        && list.eintraege().first().line().endsWith(";Fehler;");
                } },
        };
        for (const CorrectionDialog& dialog : dialogs) {
            auto w = stopwatchWindow(dialog.modus);
            dialog.prepare(*w);
            for (const WayOut& way : kWaysOut) {
                SCOPED_TRACE(std::string(dialog.name) + ", " + way.name);
                QPushButton* opener = dialog.opener(*w);
                ASSERT_TRUE(opener->isEnabled());

                // Nothing typed: no question.
                withDialog([opener] { QTest::mouseClick(opener, Qt::LeftButton); },
                    [&](QDialog& d) {
                        dialog.choose(d);
                        m_s.prompter.clear();
                        way.take(d, cancelOf(d));
                        EXPECT_TRUE(m_s.prompter.texts().isEmpty()) << m_s.prompter.texts().join(u'|').toStdString();
                        EXPECT_FALSE(d.isVisible());
                    });

                withDialog([opener] { QTest::mouseClick(opener, Qt::LeftButton); },
                    [&](QDialog& d) {
                        dialog.choose(d);
                        dialog.type(d);
                        ASSERT_TRUE(dialog.typed(d));
                        m_s.prompter.clear();
                        m_s.prompter.script({ ScriptedPrompter::Escape });
                        way.take(d, cancelOf(d));
                        EXPECT_EQ(m_s.prompter.texts(), QStringList { kDropTypedInputQuestion });
                        EXPECT_TRUE(d.isVisible());
                        EXPECT_TRUE(dialog.typed(d));

                        m_s.prompter.script({ MsgResult::Yes });
                        way.take(d, cancelOf(d));
                        EXPECT_EQ(m_s.prompter.texts(), QStringList(2, kDropTypedInputQuestion));
                        EXPECT_FALSE(d.isVisible());
                        EXPECT_EQ(d.result(), QDialog::Rejected);
                    });
                EXPECT_TRUE(dialog.untouched(*w));
            }
        }
    }

    // "Ergebnis manuell erfassen" with a time typed for runner 12 and not sent: Escape, "&Abbruch"
    // and the title bar each ask first; Escape to the question keeps the window with the runner
    // and the time, "Ja" closes it and nothing is sent. The runner looked up only, each closes at
    // once.
    TEST_F(ManualEntryClosingTest, TheManualEntryAsksBeforeATypedTimeGoesOnEveryWayOut)
    {
        for (const WayOut& way : kWaysOut) {
            SCOPED_TRACE(way.name);
            auto looked = window(Modus::Manuell);
            showActive(*looked);
            enterNumber(*looked, "12");
            ASSERT_EQ(looked->m_nameLabel->text(), "Name12, Vorname12");
            m_s.prompter.clear();
            way.take(*looked, cancelOf(*looked));
            EXPECT_TRUE(m_s.prompter.texts().isEmpty()) << m_s.prompter.texts().join(u'|').toStdString();
            EXPECT_FALSE(looked->isVisible());

            auto w = window(Modus::Manuell);
            showActive(*w);
            enterNumber(*w, "12");
            ASSERT_EQ(QApplication::focusWidget(), w->m_resultEdit);
            QTest::keyClick(w->m_resultEdit, Qt::Key_Home);
            QTest::keyClicks(w->m_resultEdit, "041123");
            ASSERT_EQ(w->m_resultEdit->text(), "0:41:12,3");

            m_s.prompter.clear();
            m_s.prompter.script({ ScriptedPrompter::Escape });
            way.take(*w, cancelOf(*w));
            EXPECT_EQ(m_s.prompter.texts(), QStringList { kDropTypedInputQuestion });
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->m_nameLabel->text(), "Name12, Vorname12");
            EXPECT_EQ(w->m_resultEdit->text(), "0:41:12,3");

            m_s.prompter.script({ MsgResult::Yes });
            way.take(*w, cancelOf(*w));
            EXPECT_EQ(m_s.prompter.texts(), QStringList(2, kDropTypedInputQuestion));
            EXPECT_FALSE(w->isVisible());
            EXPECT_TRUE(w->unconfirmedResults().isEmpty());
            EXPECT_EQ(resultInFile(12), "99:99:99,99");
        }
    }

    // The question in the program's own box, as the user answers it there: after "Nein" (clicked,
    // or Escape in the box) the window has the keys again in the field that had them, with the
    // time typed, and the next Escape asks again, as the first did; "Ja" closes it.
    TEST_F(ManualEntryClosingTest, EveryEscapeAfterANeinAsksAgain)
    {
        DialogPrompter boxes(m_s.sound);
        const QList<std::function<void(QMessageBox&)>> answers {
            [](QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton); },
            [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
            [](QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton); },
        };
        qsizetype asked = 0;
        m_s.prompter.setResponder([&](const ScriptedPrompter::Prompt& p) {
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                answers.at(asked++)(*box);
                if (box->isVisible())
                    box->done(QMessageBox::Yes);
            });
            return boxes.message(p.text, p.type, p.buttons, p.safe);
        });
        auto w = window(Modus::Manuell);
        showActive(*w);
        enterNumber(*w, "12");
        QTest::keyClick(w->m_resultEdit, Qt::Key_Home);
        QTest::keyClicks(w->m_resultEdit, "041123");

        for (qsizetype i = 0; i < answers.size(); ++i) {
            SCOPED_TRACE(i);
            // Escape as the user presses it: to the field that has the keys.
            ASSERT_TRUE(waitUntil([] { return QApplication::focusWidget() != nullptr; }, 1000))
                << "no window has the keys";
            ASSERT_EQ(QApplication::focusWidget(), w->m_resultEdit);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_EQ(m_s.prompter.texts(), QStringList(i + 1, kDropTypedInputQuestion));
            EXPECT_EQ(w->isVisible(), i + 1 < answers.size());
        }
        EXPECT_EQ(w->m_resultEdit->text(), "0:41:12,3");
    }

    // "Speichern" in the error list with an entry not corrected yet asks whether the list is to
    // be saved all the same: its safe answer sends nothing and keeps the window with the entries
    // given so far, to be finished.
    TEST_F(ManualEntryClosingTest, ANeinToSavingWithEntriesLeftKeepsTheCorrectionsMade)
    {
        auto w = stopwatchWindow(Modus::TechnischeStoppuhr);
        enterNumber(*w, "777");
        enterNumber(*w, "778");
        ASSERT_EQ(w->captureErrorList().size(), 2);
        withDialog([&] { QTest::mouseClick(w->m_errorListButton, Qt::LeftButton); },
            [&](QDialog& dialog) {
                auto& d = static_cast<ManualErrorListDialog&>(dialog);
                QTableWidget* grid = d.m_errorGrid;
                QTest::mouseClick(
                    grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 0)).center());
                d.m_startNumberEdit->selectAll();
                QTest::keyClicks(d.m_startNumberEdit, "13");
                QTest::keyClick(d.m_startNumberEdit, Qt::Key_Return);
                QTest::mouseClick(d.m_assignButton, Qt::LeftButton);
                ASSERT_EQ(grid->item(0, 2)->text(), "OK");

                m_s.prompter.clear();
                m_s.prompter.script({ ScriptedPrompter::Escape });
                QTest::mouseClick(d.m_saveButton, Qt::LeftButton);
                EXPECT_EQ(m_s.prompter.texts(), QStringList { kEntriesLeft });
                EXPECT_TRUE(d.isVisible());
                EXPECT_EQ(grid->item(0, 0)->text(), "13");
                EXPECT_EQ(grid->item(0, 2)->text(), "OK");
                EXPECT_EQ(grid->item(1, 2)->text(), "Fehler");
                EXPECT_EQ(m_s.session.client().requestsInFlight(), 0);
            });
        EXPECT_EQ(w->captureErrorList().size(), 2);
    }

    // The series correction: with nothing typed each way out closes it at once; with a shift
    // typed each asks, and Escape to the question keeps the window with the shift. While its
    // results are on their way it says so on every way out and stays; once the server confirmed
    // them all it closes without a question.
    TEST_F(ManualEntryClosingTest, TheSeriesCorrectionAsksBeforeATypedShiftGoesAndStaysWhileSending)
    {
        for (const WayOut& way : kWaysOut) {
            SCOPED_TRACE(way.name);
            QPointer<SeriesCorrectionWindow> empty = new SeriesCorrectionWindow(m_s.session);
            openSeriesCorrection(*empty);
            m_s.prompter.clear();
            way.take(*empty, empty->m_cancelButton);
            EXPECT_TRUE(m_s.prompter.texts().isEmpty()) << m_s.prompter.texts().join(u'|').toStdString();
            EXPECT_TRUE(!empty || !empty->isVisible());
            delete empty;

            SeriesCorrectionWindow typed(m_s.session);
            typed.setAttribute(Qt::WA_DeleteOnClose, false);
            openSeriesCorrection(typed);
            typeShift(typed);
            m_s.prompter.clear();
            m_s.prompter.script({ ScriptedPrompter::Escape });
            way.take(typed, typed.m_cancelButton);
            EXPECT_EQ(m_s.prompter.texts(), QStringList { kDropTypedInputQuestion });
            EXPECT_TRUE(typed.isVisible());
            EXPECT_EQ(typed.m_differenceEdit->validatedText(), "0:00:10,0");
            m_s.prompter.script({ MsgResult::Yes });
            way.take(typed, typed.m_cancelButton);
            EXPECT_FALSE(typed.isVisible());
        }

        QProcess server;
        ASSERT_TRUE(connectToServerProcess(server)) << server.readAllStandardError().toStdString();
        SeriesCorrectionWindow w(m_s.session);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        openSeriesCorrection(w);
        typeShift(w);
        ASSERT_EQ(::kill(static_cast<pid_t>(server.processId()), SIGSTOP), 0);
        QTest::mouseClick(w.m_saveButton, Qt::LeftButton);
        ASSERT_FALSE(w.m_saveButton->isEnabled()) << "the results are on their way";
        for (const WayOut& way : kWaysOut) {
            SCOPED_TRACE(std::string(way.name) + " while sending");
            m_s.prompter.clear();
            way.take(w, w.m_cancelButton);
            EXPECT_EQ(m_s.prompter.texts(), QStringList { kStillSending });
            EXPECT_TRUE(w.isVisible());
        }

        m_s.prompter.clear();
        ASSERT_EQ(::kill(static_cast<pid_t>(server.processId()), SIGCONT), 0);
        EXPECT_TRUE(waitUntil([&] { return !w.isVisible(); }, 20000));
        EXPECT_EQ(m_s.prompter.texts(), QStringList { "Es wurden 2 Zeiten korrigiert." });
        server.kill();
        server.waitForFinished(10000);
    }

    // In "Fehlerliste bearbeiten" a number typed for an entry and not given to it is asked about
    // before a click on another row replaces it: Escape keeps the number and the row, "Ja" shows
    // the other entry.
    TEST_F(ManualEntryClosingTest, AnotherRowOfTheErrorListAsksBeforeATypedNumberGoes)
    {
        auto w = stopwatchWindow(Modus::TechnischeStoppuhr);
        enterNumber(*w, "777");
        enterNumber(*w, "778");
        ASSERT_EQ(w->captureErrorList().size(), 2);
        withDialog([&] { QTest::mouseClick(w->m_errorListButton, Qt::LeftButton); },
            [&](QDialog& d) {
                auto& e = static_cast<ManualErrorListDialog&>(d);
                QTableWidget* grid = e.m_errorGrid;
                const auto clickRow = [grid](int row) {
                    QTest::mouseClick(
                        grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 0)).center());
                };
                clickRow(0);
                ASSERT_EQ(e.m_startNumberEdit->text(), "777");
                e.m_startNumberEdit->selectAll();
                QTest::keyClicks(e.m_startNumberEdit, "13");

                m_s.prompter.clear();
                m_s.prompter.script({ ScriptedPrompter::Escape });
                clickRow(1);
                EXPECT_EQ(m_s.prompter.texts(), QStringList { kDropTypedInputQuestion });
                EXPECT_EQ(e.m_startNumberEdit->text(), "13");
                EXPECT_EQ(grid->currentRow(), 0);

                m_s.prompter.clear();
                m_s.prompter.script({ MsgResult::Yes });
                clickRow(1);
                EXPECT_EQ(m_s.prompter.texts(), QStringList { kDropTypedInputQuestion });
                EXPECT_EQ(e.m_startNumberEdit->text(), "778");
            });
    }

} // namespace
} // namespace velocan::test
