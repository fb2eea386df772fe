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
    EXPECT_EQ(w->findChild<QTableWidget*>(QStringLiteral("StringAlignGrid1")), w->StringAlignGrid1);

    // Age statistic: everyone, oldest marked.
    EXPECT_EQ(w->StringAlignGrid1->rowCount(), 8);
    EXPECT_EQ(w->StringAlignGrid1->item(1, 0)->text(), QStringLiteral("  Ältester TN"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Alle Wettbewerbe: 8 Teilnehmer"));
    EXPECT_EQ(w->Label9->text(), QStringLiteral("Gesamtzahl Teilnehmer: 8"));
    w->ComboBox2->setCurrentIndex(1); // "nur weibliche TN"
    EXPECT_EQ(columnOf(w->StringAlignGrid1, 0), QStringList({ "", "  Älteste TN", "  Jüngste TN" }));
    w->ComboBox1->setCurrentText(QStringLiteral("5 km"));
    EXPECT_EQ(columnOf(w->StringAlignGrid1, 1), QStringList({ "  Eck" }));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("5 km: 1 Teilnehmer"));

    // Club statistic: all registrations first, then finishers only, then by club.
    EXPECT_TRUE(w->RadioButton1->isChecked());
    EXPECT_EQ(w->StringAlignGrid2->rowCount(), 5);
    EXPECT_EQ(w->StringAlignGrid2->item(0, 0)->text(), QStringLiteral("  SV Nord"));
    EXPECT_EQ(w->StringAlignGrid2->item(0, 1)->text(), QStringLiteral("  2      "));
    EXPECT_EQ(w->StringAlignGrid2->currentRow(), 0);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Anzahl der Sportvereine: 5"));
    w->RadioButton2->click();
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Anzahl der Sportvereine: 4"));
    w->ComboBox3->setCurrentText(QStringLiteral("10 km"));
    EXPECT_EQ(columnOf(w->StringAlignGrid2, 0), QStringList({ "  SV Nord", "  TV Süd" }));
    w->RadioButton1->click();
    w->StringAlignGrid2->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(columnOf(w->StringAlignGrid2, 0), QStringList({ "  SV Nord", "  TV Süd", "  Volkssport (ohne Verein)" }));
    w->StringAlignGrid2FixedColClick(1);
    EXPECT_EQ(w->StringAlignGrid2->item(0, 0)->text(), QStringLiteral("  TV Süd"));

    // Competition statistic with its totals.
    EXPECT_EQ(columnOf(w->StringAlignGrid3, 0), QStringList({ " 10 km", " 5 km", " Walking" }));
    EXPECT_EQ(columnOf(w->StringAlignGrid3, 5), QStringList({ "2    ", "2    ", "0    " }));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("3    "));
    EXPECT_EQ(w->Label7->text(), QStringLiteral("4    "));

    w->close();
    EXPECT_TRUE(w); // deleted later, by the event loop
    delete w.data();
}

} // namespace velocan
