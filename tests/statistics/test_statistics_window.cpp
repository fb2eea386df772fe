/*
 * Checks the statistics window opened from a test session. An event with its participant lines
 * removed yields only an information prompt and no window. A fixture event fills the age, club and
 * competition grids, and the test checks their cells and labels as filters change. The helpers
 * drive the widgets through simulated key presses and mouse clicks, so each change passes through
 * the widgets' own event handling as a user's input would.
 */
#include "output/ui/statistics/statistics_window.h"

#include "tests/statistics/statistics_fixture.h"
#include "tests/support/test_session.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace velocan {
namespace {

    // Returns one column's texts from top to bottom. A row without an item gives an empty string,
    // so the list always has rowCount entries.
    QStringList columnOf(const QTableWidget* grid, int c)
    {
        QStringList cells;
        for (int r = 0; r < grid->rowCount(); ++r)
            cells.append(grid->item(r, c) ? grid->item(r, c)->text() : QString());
        return cells;
    }

    // Chooses an entry of a combo box with the arrow keys.
    void choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        // A fatal assertion here returns only from this helper, so the calling test goes on after
        // the failure is recorded.
        ASSERT_GE(index, 0) << text.toStdString();
        // Steps one entry per key press instead of setting the index directly, so the box reacts
        // as it does to a user's keys.
        while (box->currentIndex() < index)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > index)
            QTest::keyClick(box, Qt::Key_Up);
        ASSERT_EQ(box->currentText(), text);
    }

    void clickRadio(QRadioButton* radio)
    {
        // Clicks 8 pixels in from the left edge at half height, not at the centre of the button.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
    }

    void clickHeader(QTableWidget* grid, int column)
    {
        // Positions come from sectionViewportPosition, which is in viewport coordinates, so the
        // click must go to the header's viewport rather than the header itself.
        QHeaderView* header = grid->horizontalHeader();
        const QPoint mitte(
            header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, mitte);
    }

} // namespace

TEST(StatisticsWindow, WithoutParticipantsOnlyTheNotice)
{
    test::TestSession t;
    QStringList lines = test::statistikFixture();
    // The index just after the "[Teilnehmer]" line. If that line were missing, indexOf gives -1
    // and the erase would start at the very first line.
    const int first = int(lines.indexOf(QStringLiteral("[Teilnehmer]"))) + 1;
    // Drops every participant line but keeps the final line of the fixture.
    lines.erase(lines.begin() + first, lines.end() - 1);
    t.document().adopt(QStringLiteral("/tmp/statistik.vwk"), lines, {});

    EXPECT_EQ(openStatistics(t.session, nullptr), nullptr);
    ASSERT_EQ(t.prompter.prompts().size(), 1);
    EXPECT_EQ(t.prompter.prompts()[0].type, MsgType::Information);
    EXPECT_EQ(t.prompter.prompts()[0].text,
        QStringLiteral("Eine Statistik kann noch nicht erstellt werden, da für den aktuellen\nWettkampf noch keine "
                       "Teilnehmer erfasst wurden !"));
}

TEST(StatisticsWindow, ShowsTheThreeStatisticsAndFollowsItsFilters)
{
    test::TestSession t;
    t.document().adopt(QStringLiteral("/tmp/statistik.vwk"), test::statistikFixture(), {});

    // QPointer becomes null if the window is deleted, which lets the end of the test tell closing
    // apart from deletion.
    QPointer<StatisticsWindow> w = openStatistics(t.session, nullptr);
    ASSERT_TRUE(w);
    EXPECT_TRUE(t.prompter.prompts().isEmpty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Statistik"));
    EXPECT_EQ(w->findChild<QTableWidget*>(QStringLiteral("StringAlignGrid1")), w->m_ageGrid);

    // Age statistic: everyone, oldest marked.
    EXPECT_EQ(w->m_ageGrid->rowCount(), 8);
    EXPECT_EQ(w->m_ageGrid->item(1, 0)->text(), QStringLiteral("  Ältester TN"));
    EXPECT_EQ(w->m_ageCountLabel->text(), QStringLiteral("Alle Wettbewerbe: 8 Teilnehmer"));
    EXPECT_EQ(w->m_ageTotalLabel->text(), QStringLiteral("Gesamtzahl Teilnehmer: 8"));
    // The window must be exposed on screen before the simulated keys and clicks below can reach
    // its widgets.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    choose(w->m_sexBox, w->m_sexBox->itemText(1)); // "nur weibliche TN"
    EXPECT_EQ(columnOf(w->m_ageGrid, 0), QStringList({ "", "  Älteste TN", "  Jüngste TN" }));
    choose(w->m_ageCompetitionBox, QStringLiteral("5 km"));
    EXPECT_EQ(columnOf(w->m_ageGrid, 1), QStringList({ "  Eck" }));
    EXPECT_EQ(w->m_ageCountLabel->text(), QStringLiteral("5 km: 1 Teilnehmer"));

    // Club statistic: all registrations first, then finishers only, then by club.
    EXPECT_TRUE(w->m_allEntriesRadio->isChecked());
    EXPECT_EQ(w->m_clubGrid->rowCount(), 5);
    EXPECT_EQ(w->m_clubGrid->item(0, 0)->text(), QStringLiteral("  SV Nord"));
    EXPECT_EQ(w->m_clubGrid->item(0, 1)->text(), QStringLiteral("  2      "));
    EXPECT_EQ(w->m_clubGrid->currentRow(), 0);
    EXPECT_EQ(w->m_clubCountLabel->text(), QStringLiteral("Anzahl der Sportvereine: 5"));
    // Counting finishers only lowers the number of clubs from 5 to 4.
    clickRadio(w->m_finishersRadio);
    EXPECT_EQ(w->m_clubCountLabel->text(), QStringLiteral("Anzahl der Sportvereine: 4"));
    choose(w->m_clubCompetitionBox, QStringLiteral("10 km"));
    EXPECT_EQ(columnOf(w->m_clubGrid, 0), QStringList({ "  SV Nord", "  TV Süd" }));
    clickRadio(w->m_allEntriesRadio);
    // Clicking a header section sorts the club grid by that column; the second click, on the count
    // column, moves "TV Süd" to the top.
    clickHeader(w->m_clubGrid, 0);
    EXPECT_EQ(columnOf(w->m_clubGrid, 0), QStringList({ "  SV Nord", "  TV Süd", "  Volkssport (ohne Verein)" }));
    clickHeader(w->m_clubGrid, 1);
    EXPECT_EQ(w->m_clubGrid->item(0, 0)->text(), QStringLiteral("  TV Süd"));

    // Competition statistic with its totals.
    EXPECT_EQ(columnOf(w->m_competitionGrid, 0), QStringList({ " 10 km", " 5 km", " Walking" }));
    EXPECT_EQ(columnOf(w->m_competitionGrid, 5), QStringList({ "2    ", "2    ", "0    " }));
    EXPECT_EQ(w->m_maleEntriesLabel->text(), QStringLiteral("3    "));
    EXPECT_EQ(w->m_certificatesLabel->text(), QStringLiteral("4    "));

    // After close the window still exists, so it is deleted here, before the session t ends with
    // the scope.
    w->close();
    EXPECT_TRUE(w); // deleted later, by the event loop
    delete w.data();
}

} // namespace velocan
