// Closing the program from the main window's title bar and closing the event with "Veranstaltung >
// Sch&liessen": every open window that would lose something is asked before any window closes,
// and one "Nein" keeps every window, the event and the program as they were.
#include "capture/links/network_decoder_link.h"
#include "capture/ui/manual/manual_entry_window.h"
#include "capture/ui/time_reader_window.h"
#include "core/event_document.h"
#include "core/settings.h"
#include "core/starter_database.h"
#include "core/text_file.h"
#include "core/ui/escape_key.h"
#include "registration/ui/admin/database_windows.h"
#include "registration/ui/admin/fee_administration_window.h"
#include "shell/main_window.h"
#include "tests/capture/simulators/timing_simulators.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    const QString kStopwatchQuestion
        = QStringLiteral("Die Stoppuhr läuft noch. Möchten Sie diese Maske wirklich schließen und die Stoppuhr auf "
                         "Null zurücksetzen? Dieser Vorgang kann nicht rückgängig gemacht werden.");
    const QString kStopReadingQuestion
        = QStringLiteral("Möchten Sie das Einlesen der Zeiten wirklich stoppen?\n\rSolange es gestoppt ist, liest "
                         "die Zeitmessung keine Zeiten von der Zeitmessanlage ein.");

    // A current-version event with one competition and one participant.
    QStringList eventLines()
    {
        return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Silvesterlauf", "LAC", "Ort", "31.12.2024", "0",
            "0", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]",
            "[Nummernkreise]", "True", "[Klassen]", "[Wettbewerbe]", "10 km", "0;0;0;10:00;0;0;0;", "0:00:00,0;0;0;",
            "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]", "Volkssport;ohne Verein; ;", "[Teilnehmer]",
            "1;Anna;Berger;TV Nord;1975;10 km;W45;99:99:99,99;12,00{00,00};0;0;0;GER;-1;;;;;0;0;", "[Ende]" };
    }

    // Types `text` key by key into `edit`, after a click into it.
    void typeInto(QLineEdit* edit, const QString& text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    // Makes `window` the active one. Qt's own wait counts a window as active while one of its own
    // windows is: this waits for the window itself.
    void activate(QWidget* window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    }

    class MainWindowClosingTest : public ::testing::Test {
    protected:
        MainWindow& create()
        {
            m_window = std::make_unique<MainWindow>(m_services.session, m_folder.path());
            m_window->state().ZeitmessHinweis = false;
            EXPECT_TRUE(m_window->session().database().isOpen());
            const QString path = m_folder.file(QStringLiteral("Daten/Silvester.vca"));
            EXPECT_TRUE(textfile::writeLines(path, eventLines()).ok());
            EXPECT_TRUE(m_window->OpenEvent(path));
            m_window->show();
            activate(m_window.get());
            m_services.prompter.clear();
            return *m_window;
        }

        // A command of the main window's menu by its keys: Alt and the menu's letter, then the
        // item's letter.
        void menuKeys(Qt::Key menu, Qt::Key item)
        {
            activate(m_window.get());
            QTest::keyClick(m_window.get(), menu, Qt::AltModifier);
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            QTest::keyClick(popup, item);
        }

        // The window of `T` the main window holds, shown.
        template <typename T> T* shownWindow()
        {
            T* window = m_window->findChild<T*>();
            EXPECT_TRUE(window && window->isVisible());
            if (window)
                activate(window);
            return window;
        }

        // A new record typed in a database window.
        static void typeNewRecord(DatabaseWindow& w, QLineEdit* first, const QString& text)
        {
            QTest::mouseClick(w.m_newButton, Qt::LeftButton);
            ASSERT_TRUE(w.isNewRecord());
            typeInto(first, text);
        }

        // The window system's close, as the title bar's button sends it; whether it was accepted.
        bool titleBarClose()
        {
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            qApp->notify(m_window.get(), &close);
            return close.isAccepted();
        }

        bool eventOpen() { return !m_window->document().Wettkampfdatei().isEmpty(); }

        TempProgramFolder m_folder;
        TestSession m_services;
        std::unique_ptr<MainWindow> m_window;
    };

    // The program's end from the main window's title bar with a record typed in the starter and
    // club database windows and a payment typed in the fee administration: each window asks before
    // any closes, and a "Nein" at the last keeps all three with what was typed, and the program.
    TEST_F(MainWindowClosingTest, TheTitleBarAsksEveryWindowWithTypedInputBeforeAnyCloses)
    {
        create();
        menuKeys(Qt::Key_D, Qt::Key_S); // "&Datenbanken" > "&Starterdatenbank"
        QPointer<StarterDatabaseWindow> starters = shownWindow<StarterDatabaseWindow>();
        ASSERT_TRUE(starters);
        typeNewRecord(*starters, starters->m_nameEdit, QStringLiteral("Verloren"));
        typeInto(starters->m_firstNameEdit, QStringLiteral("Vera"));
        menuKeys(Qt::Key_D, Qt::Key_V); // "&Datenbanken" > "&Vereinsdatenbank"
        QPointer<ClubDatabaseWindow> clubs = shownWindow<ClubDatabaseWindow>();
        ASSERT_TRUE(clubs);
        typeNewRecord(*clubs, clubs->m_clubNameEdit, QStringLiteral("TSV Neu"));
        menuKeys(Qt::Key_T, Qt::Key_A); // "&Tools" > "St&artgeldverwaltung"
        QPointer<FeeAdministrationWindow> fees = shownWindow<FeeAdministrationWindow>();
        ASSERT_TRUE(fees);
        typeInto(fees->m_paidEdit, QStringLiteral("20,00"));

        m_services.prompter.clear();
        m_services.prompter.script({ MsgResult::Yes, MsgResult::Yes, ScriptedPrompter::Escape });
        EXPECT_FALSE(titleBarClose());
        EXPECT_EQ(m_services.prompter.texts(), QStringList(3, kDropTypedInputQuestion));
        ASSERT_TRUE(starters && clubs && fees);
        EXPECT_TRUE(starters->isVisible() && clubs->isVisible() && fees->isVisible());
        EXPECT_EQ(starters->m_nameEdit->text(), "Verloren");
        EXPECT_EQ(starters->m_firstNameEdit->text(), "Vera");
        EXPECT_TRUE(starters->isNewRecord());
        EXPECT_EQ(clubs->m_clubNameEdit->text(), "TSV Neu");
        EXPECT_EQ(fees->m_paidEdit->text(), "20,00");
        EXPECT_TRUE(m_window->isVisible());
        EXPECT_TRUE(eventOpen());

        // "Ja" everywhere: the windows go, and nothing typed was stored.
        m_services.prompter.clear();
        m_services.prompter.script({ MsgResult::Yes, MsgResult::Yes, MsgResult::Yes });
        EXPECT_TRUE(titleBarClose());
        EXPECT_EQ(m_services.prompter.texts(), QStringList(3, kDropTypedInputQuestion));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!starters && !clubs && (!fees || !fees->isVisible()));
        QSqlQuery count(m_services.session.database().connection());
        ASSERT_TRUE(count.exec(QStringLiteral("SELECT COUNT(*) FROM starter")) && count.next());
        EXPECT_EQ(count.value(0).toInt(), 0);
    }

    // "Veranstaltung > Schliessen" with the stopwatch running and a record typed in the starter
    // database: the record's question comes first ("Ja"), then the stopwatch's; its "Nein" keeps
    // the event, the stopwatch and the record as they were.
    TEST_F(MainWindowClosingTest, ANeinAtTheRunningStopwatchKeepsTheTypedRecordAndTheEvent)
    {
        MainWindow& w = create();
        w.state().Zeitmessfamilie = TimingFamily::Keine;
        QTest::mouseClick(w.m_captureButton, Qt::LeftButton);
        QAbstractButton* choice = nullptr;
        for (QAbstractButton* b : w.m_chooserGroup->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("t&echnische Zeiterfassung mit Velocan-Stoppuhr"))
                choice = b;
        ASSERT_NE(choice, nullptr);
        QTest::mouseClick(choice, Qt::LeftButton);
        QTest::mouseClick(w.m_nextButton, Qt::LeftButton);
        QPointer<ManualEntryWindow> stopwatch = shownWindow<ManualEntryWindow>();
        ASSERT_TRUE(stopwatch);
        QTest::mouseClick(stopwatch->m_singleModeButton, Qt::LeftButton);
        ASSERT_TRUE(stopwatch->stopwatch().running());

        menuKeys(Qt::Key_D, Qt::Key_S);
        QPointer<StarterDatabaseWindow> starters = shownWindow<StarterDatabaseWindow>();
        ASSERT_TRUE(starters);
        typeNewRecord(*starters, starters->m_nameEdit, QStringLiteral("Verloren"));

        m_services.prompter.clear();
        m_services.prompter.script({ MsgResult::Yes, MsgResult::No });
        menuKeys(Qt::Key_V, Qt::Key_L); // "&Veranstaltung" > "Sch&liessen"
        EXPECT_EQ(m_services.prompter.texts(), (QStringList { kDropTypedInputQuestion, kStopwatchQuestion }));
        ASSERT_TRUE(starters && stopwatch);
        EXPECT_TRUE(starters->isVisible());
        EXPECT_EQ(starters->m_nameEdit->text(), "Verloren");
        EXPECT_TRUE(starters->isNewRecord());
        EXPECT_TRUE(stopwatch->isVisible());
        EXPECT_TRUE(stopwatch->stopwatch().running());
        EXPECT_TRUE(eventOpen());
        EXPECT_TRUE(w.isVisible());
    }

    // Closing the event or the program while the timing window reads asks as the timing window's
    // own Escape does; its safe answer keeps reading, the event and the program.
    TEST_F(MainWindowClosingTest, ClosingWhileTheTimingWindowReadsAsksAndTheSafeAnswerKeepsReading)
    {
        for (const bool fromMenu : { true, false }) {
            SCOPED_TRACE(fromMenu ? "Veranstaltung > Schliessen" : "title bar");
            m_window.reset();
            MainWindow& w = create();
            // A Pacemark decoder on this computer, the course and the finish released.
            w.state().Zeitmessfamilie = TimingFamily::PMK;
            w.state().Zeitmesssystem = TimingSystem::PacemarkNetzwerk;
            w.state().ZeitmessStrecken = QStringList { QStringLiteral("10 km") };
            w.state().ZeitmessPunkte = QStringList { QStringLiteral("1") };
            ASSERT_TRUE(m_services.session.settings().set(keys::IPTimeSystem::Adress, QStringLiteral("127.0.0.1")));
            QTest::mouseClick(w.m_captureButton, Qt::LeftButton);
            ASSERT_FALSE(w.m_chooserPanel->isHidden());
            QTest::mouseClick(w.m_nextButton, Qt::LeftButton); // the timing system, chosen first
            QPointer<TimeReaderWindow> timing = shownWindow<TimeReaderWindow>();
            ASSERT_TRUE(timing);
            m_services.prompter.clear();
            // The decoder listens on a port of its own: the link is pointed there, as its address.
            NetworkDecoderSimulator decoder;
            ASSERT_TRUE(decoder.start());
            auto* link = dynamic_cast<NetworkDecoderLink*>(timing->link());
            ASSERT_NE(link, nullptr);
            link->setZiel(QStringLiteral("127.0.0.1"), decoder.port());
            link->oeffnen();
            ASSERT_TRUE(QTest::qWaitFor([&] { return timing->m_startButton->isEnabled(); }, 10000));
            QTest::mouseClick(timing->m_startButton, Qt::LeftButton);
            ASSERT_TRUE(timing->isReading()) << qPrintable(m_services.prompter.texts().join(u'\n'));

            m_services.prompter.clear();
            m_services.prompter.script({ ScriptedPrompter::Escape });
            if (fromMenu)
                menuKeys(Qt::Key_V, Qt::Key_L);
            else
                EXPECT_FALSE(titleBarClose());
            EXPECT_EQ(m_services.prompter.texts(), QStringList { kStopReadingQuestion });
            ASSERT_TRUE(timing);
            EXPECT_TRUE(timing->isVisible());
            EXPECT_TRUE(timing->isReading());
            EXPECT_TRUE(eventOpen());
            EXPECT_TRUE(w.isVisible());

            // "Ja" ends the reading with the window, and the event or the program closes.
            m_services.prompter.clear();
            m_services.prompter.script({ MsgResult::Yes });
            if (fromMenu) {
                menuKeys(Qt::Key_V, Qt::Key_L);
                EXPECT_FALSE(eventOpen());
                EXPECT_FALSE(w.isVisible());
            } else {
                EXPECT_TRUE(titleBarClose());
            }
            EXPECT_EQ(m_services.prompter.texts(), QStringList { kStopReadingQuestion });
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(timing);
        }
    }

} // namespace
} // namespace velocan::test
