#include "output/ui/statistics/statistics_window.h"

#include "tests/statistics/statistics_fixture.h"
#include "tests/support/test_session.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace velocan {
namespace {

    QStringList columnOf(const QTableWidget* grid, int c)
    {
        QStringList cells;
        for (int r = 0; r < grid->rowCount(); ++r)
            cells.append(grid->item(r, c) ? grid->item(r, c)->text() : QString());
        return cells;
    }

} // namespace

TEST(StatisticsWindow, WithoutParticipantsOnlyTheNotice)
{
    test::TestSession t;
    QStringList lines = test::statistikFixture();
    const int first = int(lines.indexOf(QStringLiteral("[Teilnehmer]"))) + 1;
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
    w->m_sexBox->setCurrentIndex(1); // "nur weibliche TN"
    EXPECT_EQ(columnOf(w->m_ageGrid, 0), QStringList({ "", "  Älteste TN", "  Jüngste TN" }));
    w->m_ageCompetitionBox->setCurrentText(QStringLiteral("5 km"));
    EXPECT_EQ(columnOf(w->m_ageGrid, 1), QStringList({ "  Eck" }));
    EXPECT_EQ(w->m_ageCountLabel->text(), QStringLiteral("5 km: 1 Teilnehmer"));

    // Club statistic: all registrations first, then finishers only, then by club.
    EXPECT_TRUE(w->m_allEntriesRadio->isChecked());
    EXPECT_EQ(w->m_clubGrid->rowCount(), 5);
    EXPECT_EQ(w->m_clubGrid->item(0, 0)->text(), QStringLiteral("  SV Nord"));
    EXPECT_EQ(w->m_clubGrid->item(0, 1)->text(), QStringLiteral("  2      "));
    EXPECT_EQ(w->m_clubGrid->currentRow(), 0);
    EXPECT_EQ(w->m_clubCountLabel->text(), QStringLiteral("Anzahl der Sportvereine: 5"));
    w->m_finishersRadio->click();
    EXPECT_EQ(w->m_clubCountLabel->text(), QStringLiteral("Anzahl der Sportvereine: 4"));
    w->m_clubCompetitionBox->setCurrentText(QStringLiteral("10 km"));
    EXPECT_EQ(columnOf(w->m_clubGrid, 0), QStringList({ "  SV Nord", "  TV Süd" }));
    w->m_allEntriesRadio->click();
    w->m_clubGrid->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(columnOf(w->m_clubGrid, 0), QStringList({ "  SV Nord", "  TV Süd", "  Volkssport (ohne Verein)" }));
    w->sortClubsByColumn(1);
    EXPECT_EQ(w->m_clubGrid->item(0, 0)->text(), QStringLiteral("  TV Süd"));

    // Competition statistic with its totals.
    EXPECT_EQ(columnOf(w->m_competitionGrid, 0), QStringList({ " 10 km", " 5 km", " Walking" }));
    EXPECT_EQ(columnOf(w->m_competitionGrid, 5), QStringList({ "2    ", "2    ", "0    " }));
    EXPECT_EQ(w->m_maleEntriesLabel->text(), QStringLiteral("3    "));
    EXPECT_EQ(w->m_certificatesLabel->text(), QStringLiteral("4    "));

    w->close();
    EXPECT_TRUE(w); // deleted later, by the event loop
    delete w.data();
}

} // namespace velocan
