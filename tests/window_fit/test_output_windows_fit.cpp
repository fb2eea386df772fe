// The output's windows, opened as a user opens them, on a laptop's screen and on one of 1024×768:
// the speaker display and its choice of competitions, the statistics.
#include "output/ui/infodisplay/info_display_window.h"
#include "output/ui/statistics/statistics_window.h"
#include "tests/support/fits_screen.h"
#include "tests/window_fit/program_on_screen.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QTableWidget>

namespace velocan::test {
namespace {

    using OutputWindowsOnScreen = ProgramOnScreen;

    // "Konfiguration Sprechermaske" (Ctrl+A on the speaker display) opens with every competition
    // in view and no scroll bar.
    TEST_F(OutputWindowsOnScreen, TheSpeakersChoiceOfCompetitionsShowsThemAllWithoutScrolling)
    {
        start(QStringLiteral("Zordex"));
        auto* display = open<InfoDisplayWindow>(Command::SpeakerInformation);
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(display));
        whileOpen<InfoCompetitionDialog>([display] { QTest::keyClick(display, Qt::Key_A, Qt::ControlModifier); },
            [this](InfoCompetitionDialog& choice) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&choice));
                EXPECT_EQ(choice.windowTitle(), "Konfiguration Sprechermaske");
                expectOnScreen(choice, screen());
                auto* box = choice.findChild<QScrollArea*>();
                ASSERT_NE(box, nullptr);
                EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
                EXPECT_FALSE(box->verticalScrollBar()->isVisible());
                ASSERT_GE(choice.boxes().size(), 2);
                for (const QCheckBox* competition : choice.boxes()) {
                    const QRect shown(competition->mapTo(box->viewport(), QPoint(0, 0)), competition->size());
                    EXPECT_TRUE(box->viewport()->rect().contains(shown)) << competition->text().toStdString();
                }
            });
    }

    // The speaker display's finish list fills the screen's width with its columns, to the pixel:
    // no sideways scroll bar for a column's rounding.
    TEST_F(OutputWindowsOnScreen, TheSpeakerDisplayShowsItsColumnsWithoutAScrollBar)
    {
        start(QStringLiteral("Zordex"));
        auto* display = open<InfoDisplayWindow>(Command::SpeakerInformation);
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(display));
        QTableWidget* grid = display->m_finishGrid;
        ASSERT_TRUE(QTest::qWaitFor([grid] { return grid->columnCount() > 0 && grid->columnWidth(2) > 100; }, 1000));
        expectOnScreen(*display, screen());
        expectColumnsWhole(*grid);
    }

    // "Statistik" lies on the screen with its three lists, each with every column and a few rows.
    TEST_F(OutputWindowsOnScreen, TheStatisticsShowTheirThreeListsOnTheScreen)
    {
        start();
        auto* statistics = open<StatisticsWindow>(Command::Statistik);
        ASSERT_NE(statistics, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(statistics));
        expectOnScreen(*statistics, screen());
        for (QTableWidget* grid : { statistics->m_ageGrid, statistics->m_clubGrid, statistics->m_competitionGrid }) {
            SCOPED_TRACE(grid->objectName().toStdString());
            ASSERT_GT(grid->rowCount(), 3);
            expectInsideWindow(*grid);
            expectColumnsWhole(*grid);
            expectRowsInView(*grid);
        }
    }

} // namespace
} // namespace velocan::test
