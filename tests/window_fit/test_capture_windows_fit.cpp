// The timing window and the capture windows, opened as a user opens them, on a laptop's screen
// and on one of 1024×768: each lies on the screen with its controls and shows its grids' columns
// and at least three rows.
#include "capture/ui/corrections/lap_windows.h"
#include "capture/ui/corrections/split_time_import_dialog.h"
#include "capture/ui/manual/manual_entry_dialogs.h"
#include "capture/ui/manual/manual_entry_window.h"
#include "capture/ui/time_reader_window.h"
#include "capture/ui/timelists/csv_import_window.h"
#include "core/controls/bit_check_box.h"
#include "core/controls/notice_list.h"
#include "core/network/log_on.h"
#include "core/program_notices.h"
#include "tests/support/fits_screen.h"
#include "tests/support/lap_event.h"
#include "tests/support/notices_in_view.h"
#include "tests/window_fit/program_on_screen.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

namespace velocan::test {
namespace {

    using CaptureWindowsOnScreen = ProgramOnScreen;

    class LapEventOnScreen : public ProgramOnScreen {
    protected:
        // Starts the program with an hour run whose first twelve runners have laps of 400 m.
        void startLapEvent()
        {
            // Written where start() writes the event again, so that the laps are the event's.
            const QString path = folder->file(QStringLiteral("Daten/Lauf.vca"));
            ASSERT_TRUE(writeLapEvent(path, 200, 37, 12));
            QStringList lines;
            ASSERT_TRUE(textfile::readLines(path, lines).ok());
            start(QString(), lines);
        }
    };

    class TimingWindowOnScreen : public ProgramOnScreen {
    protected:
        TimeReaderWindow* openTimingWindow()
        {
            start(QStringLiteral("Zordex"));
            // The notice of the timing settings, shown once over the window, is not these tests'.
            services.state().ZeitmessHinweis = false;
            QTest::mouseClick(main->m_captureButton, Qt::LeftButton);
            choose(QStringLiteral("Z&eiterfassung"));
            TimeReaderWindow* timing = shown<TimeReaderWindow>();
            EXPECT_TRUE(timing && QTest::qWaitForWindowExposed(timing));
            return timing;
        }
    };

    // The timing window's grid gives up width where the screen is narrow, never the column beside
    // it: the search with its "Speichern", the log with "Logdatei löschen", the timing points and
    // "für Staffeln nur Endzeit" stay on the screen.
    TEST_F(TimingWindowOnScreen, TheTimingWindowKeepsItsRightColumnOnTheScreen)
    {
        TimeReaderWindow* timing = openTimingWindow();
        ASSERT_NE(timing, nullptr);
        expectOnScreen(*timing, screen());
        for (QWidget* w : std::initializer_list<QWidget*> { timing->m_searchGroup, timing->m_saveLogButton,
                 timing->m_logGroup, timing->m_deleteLogButton, timing->m_pointsGroup, timing->m_relayFinishOnlyCheck,
                 timing->m_runnerGrid })
            expectInsideWindow(*w);
        expectRowsInView(*timing->m_runnerGrid);
    }

    // Twelve notices told to the timing window at once: on a small screen only some fit its notice
    // list, and the newest stands in view. "Gelesen" takes away the notices that were shown and
    // leaves those that never were in view, which then come into view; the keys stay where they
    // were all along.
    TEST_F(TimingWindowOnScreen, TheNewestNoticeIsInViewAndGelesenTakesOnlyTheNoticesShown)
    {
        TimeReaderWindow* timing = openTimingWindow();
        ASSERT_NE(timing, nullptr);
        QWidget* focus = QApplication::focusWidget();
        NoticeList& notices = *timing->m_notices;
        // What the window says of itself (a serial port this machine lacks) may come in at any
        // time while it opens: the test follows its own notices among them.
        const auto ours = [&notices] { return notices.texts().filter(QStringLiteral("Meldung ")); };
        QStringList told;
        for (int i = 1; i <= 12; ++i) {
            told.append(QStringLiteral("Meldung %1: die Antwort des Servers fehlt.").arg(i));
            services.session.programNotices().tell(told.last(), MsgType::Warning);
        }
        ASSERT_EQ(ours(), told);
        ASSERT_TRUE(QTest::qWaitFor([&] { return noticesInView(notices).contains(told.last()); }, 2000))
            << qPrintable(noticesInView(notices).join(u'|'));
        expectOnScreen(*timing, screen());
        expectInsideWindow(*notices.readButton());

        ASSERT_LT(noticesInView(notices).filter(QStringLiteral("Meldung ")).size(), told.size())
            << "all notices fit: the test shows nothing";
        QStringList left = told;
        while (!notices.texts().isEmpty()) {
            const QStringList shown = noticesInView(notices);
            ASSERT_FALSE(shown.isEmpty());
            for (const QString& text : shown)
                left.removeOne(text);
            QTest::mouseClick(notices.readButton(), Qt::LeftButton);
            EXPECT_EQ(ours(), left) << "shown were " << qPrintable(shown.join(u'|'));
            if (ours() != left)
                break;
            // The rest come into view, the newest of them first.
            if (!left.isEmpty()) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return noticesInView(notices).contains(left.last()); }, 2000));
            }
        }
        EXPECT_TRUE(ours().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), focus);
    }

    // "Import Zwischenzeiten" from the timing window's tools shows its result grid with its three
    // columns, "Status" included, and room for three rows.
    TEST_F(TimingWindowOnScreen, TheSplitTimeImportShowsItsResultGridWhole)
    {
        TimeReaderWindow* timing = openTimingWindow();
        ASSERT_NE(timing, nullptr);
        auto* command = timing->findChild<QAction*>(QStringLiteral("ImportZZ1"));
        ASSERT_TRUE(command && command->isEnabled());
        whileOpen<SplitTimeImportDialog>([command] { command->trigger(); },
            [this](SplitTimeImportDialog& import) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&import));
                EXPECT_EQ(import.windowTitle(), "Import Zwischenzeiten");
                expectOnScreen(import, screen());
                auto* grid = import.findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
                ASSERT_NE(grid, nullptr);
                expectInsideWindow(*grid);
                expectColumnsWhole(*grid);
                expectRowsInView(*grid);
            });
    }

    // "Rundenanalyse" shows every column of its two grids, as it opens and after the analysis of
    // all runners, which fills both.
    TEST_F(LapEventOnScreen, TheLapAnalysisShowsTheColumnsOfBothGrids)
    {
        startLapEvent();
        auto* analysis = open<LapAnalysisWindow>(Command::Rundenanalyse);
        ASSERT_NE(analysis, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(analysis));
        for (const bool all : { false, true }) {
            SCOPED_TRACE(all ? "all runners analysed" : "as opened");
            if (all) {
                QTest::mouseClick(analysis->m_allRunnersButton, Qt::LeftButton);
                ASSERT_GT(analysis->m_lapGrid->rowCount(), 3);
                EXPECT_GT(analysis->m_checkGrid->rowCount(), 0);
            }
            expectOnScreen(*analysis, screen());
            for (QTableWidget* grid : { analysis->m_lapGrid, analysis->m_checkGrid }) {
                expectInsideWindow(*grid);
                expectRowsInView(*grid);
                expectColumnsWhole(*grid);
            }
        }
    }

    // The lap entry, opened as the capture of a lap event, takes numbers while the program asks
    // whether a distance this station took goes over the one another station gave the server
    // meanwhile, and says what became of others: the question stands whole in view with its answers,
    // on lines that read as sentences, without a sideways scroll bar, among notices told before and
    // after it; the fields are as wide as they ask for, and the window lies on the screen.
    TEST_F(LapEventOnScreen, TheLapEntrysQuestionsReadWholeAmongItsNotices)
    {
        startLapEvent();
        const QString question = QStringLiteral(
            "Startnummer 110: Diese Station hat 6.950 erfasst, als der Server keinen Wert hielt; inzwischen hält er "
            "7.350 (eine andere Station hat das Ergebnis geändert).\n\rSoll das Ergebnis dieser Station gesendet "
            "werden und das des Servers ersetzen? Bei „Nein“ bleibt das Ergebnis des Servers.");
        const QString shownQuestion = QString(question).replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
        whileOpen<LapEntryDialog>([this] { QTest::mouseClick(main->m_captureButton, Qt::LeftButton); },
            [&](LapEntryDialog& lap) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&lap));
                for (const QLineEdit* field :
                    { lap.m_startNumberEdit, lap.m_lapsEdit, lap.m_remainingEdit, lap.m_totalEdit })
                    EXPECT_GE(field->width(), field->sizeHint().width()) << qPrintable(field->objectName());
                ProgramNotices& told = services.session.programNotices();
                for (int i = 1; i <= 3; ++i)
                    told.tell(QStringLiteral("Der Server hat die Strecke %1.000 der Startnummer %1 nicht rechtzeitig "
                                             "bestätigt.")
                                  .arg(i),
                        MsgType::Warning);
                const std::shared_ptr<ProgramNotices::Question> asked = told.ask(question, [](bool) {});
                for (int i = 4; i <= 6; ++i)
                    told.tell(
                        QStringLiteral("Der Server hat die Strecke %1.000 der Startnummer %1 gespeichert.").arg(i),
                        MsgType::Information);
                QLabel* label = nullptr;
                for (QLabel* l : lap.findChildren<QLabel*>())
                    if (l->text() == shownQuestion)
                        label = l;
                ASSERT_NE(label, nullptr);
                NoticeList* questions = nullptr;
                for (QWidget* w = label; w && !questions; w = w->parentWidget())
                    questions = qobject_cast<NoticeList*>(w);
                ASSERT_NE(questions, nullptr);
                ASSERT_TRUE(QTest::qWaitFor([&] { return noticesInView(*questions).contains(question); }, 2000))
                    << label->width() << "x" << label->height();
                expectOnScreen(lap, screen());
                EXPECT_EQ(inView(label), label->rect());
                EXPECT_GE(label->width(), 40 * label->fontMetrics().averageCharWidth());
                for (const QScrollArea* scroll : lap.findChildren<QScrollArea*>())
                    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
                for (QPushButton* answer : { questions->answerButton(0, true), questions->answerButton(0, false) }) {
                    ASSERT_NE(answer, nullptr);
                    EXPECT_EQ(inView(answer), answer->rect());
                }
                asked->withdraw();
            });
    }

    // The result import from a spreadsheet or text file has room for three rows in both its grids,
    // and its rows of buttons lie below the grids, not over their last rows.
    TEST_F(CaptureWindowsOnScreen, TheResultImportShowsThreeRowsInBothGrids)
    {
        start();
        QTest::mouseClick(main->m_captureButton, Qt::LeftButton);
        choose(QStringLiteral("Ergebnis&import"));
        auto* import = shown<CsvImportWindow>();
        ASSERT_NE(import, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(import));
        expectOnScreen(*import, screen());
        for (QTableWidget* grid : { import->m_importGrid, import->m_resultGrid }) {
            expectInsideWindow(*grid);
            expectRowsInView(*grid);
        }
        expectNoOverlaps(*import);
    }

    // "manuelle Ergebniseingabe" from the chooser: the notice that the connection to the server
    // was lost, with the data it had not confirmed, stands whole in the window's notices at once,
    // and
    // "Fehlerliste bearbeiten" shows its grid's three columns, "Status" included, side by side.
    TEST_F(CaptureWindowsOnScreen, TheManualEntryShowsItsNoticesAndItsErrorListWhole)
    {
        start();
        QTest::mouseClick(main->m_captureButton, Qt::LeftButton);
        choose(QStringLiteral("&manuelle Ergebniseingabe"));
        auto* manual = shown<ManualEntryWindow>();
        ASSERT_NE(manual, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(manual));
        const QString lost = LogOn::connectionLostText({ QStringLiteral("das Ergebnis 00:41:12,3 der Startnummer 12"),
            QStringLiteral("das Ergebnis 00:42:00,1 der Startnummer 13") });
        services.session.programNotices().tell(lost, MsgType::Warning);
        EXPECT_TRUE(QTest::qWaitFor([&] { return noticesInView(*manual->m_notices).contains(lost); }, 2000));
        // Whole in view at once, not a few lines of it to scroll through.
        const QString shownLost = QString(lost).replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
        for (const QLabel* label : manual->m_notices->findChildren<QLabel*>()) {
            if (label->text() == shownLost) {
                EXPECT_EQ(inView(label), label->rect()) << inView(label).height() << " of " << label->height() << " px";
            }
        }
        expectOnScreen(*manual, screen());

        manual->m_startNumberEdit->setText(QStringLiteral("99999"));
        QTest::keyClick(manual->m_startNumberEdit, Qt::Key_Return);
        ASSERT_TRUE(manual->m_errorListButton->isEnabled());
        whileOpen<ManualErrorListDialog>([&] { QTest::mouseClick(manual->m_errorListButton, Qt::LeftButton); },
            [&](ManualErrorListDialog& list) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
                expectColumnsWhole(*list.m_errorGrid);
                expectOnScreen(list, screen());
            });
    }

} // namespace
} // namespace velocan::test
