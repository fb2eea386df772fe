// The output's windows, opened as a user opens them, on a laptop's screen and on one of 1024×768:
// the speaker display and its choice of competitions, the statistics.
#include "core/controls/literal_caption.h"
#include "core/teilnehmerzeile.h"
#include "core/timing_records.h"
#include "output/ui/infodisplay/info_display_window.h"
#include "output/ui/statistics/statistics_window.h"
#include "tests/support/fits_screen.h"
#include "tests/window_fit/program_on_screen.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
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

    // Chooses the courses `namen` on the speaker display as the user does: Ctrl+A opens the
    // chooser, Space ticks and unticks its boxes and presses "Übernehmen".
    void chooseCourses(InfoDisplayWindow* display, const QStringList& namen)
    {
        bool chosen = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* chooser = qobject_cast<InfoCompetitionDialog*>(QApplication::activeModalWidget());
            if (!chooser || chosen)
                return;
            chosen = true;
            for (QCheckBox* box : chooser->boxes())
                if (box->isChecked() != namen.contains(textOfLiteralCaption(box->text())))
                    QTest::keyClick(box, Qt::Key_Space);
            if (chooser->m_acceptButton->isEnabled())
                QTest::keyClick(chooser->m_acceptButton, Qt::Key_Space);
            else
                chooser->reject();
        });
        poll.start();
        QTest::keyClick(display, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(chosen) << "the chooser did not open";
    }

    // The participants of a competition: start number, then "Name, Vorname".
    QList<std::pair<int, QString>> participantsOf(const QStringList& lines, const QString& competition)
    {
        QList<std::pair<int, QString>> found;
        for (const QString& line : lines) {
            const Teilnehmerzeile z = Teilnehmerzeile::parse(line);
            bool ok = false;
            const int nummer = z.Startnummer.toInt(&ok);
            if (ok && z.Wettbewerb == competition && z.Name != u"@Staffelmeldung@")
                found.append({ nummer, z.Name + QStringLiteral(", ") + z.Vorname });
        }
        return found;
    }

    // Every header and every cell of a column that is not one of `names` shows whole; a name may
    // end in "…" where the screen lacks room. The columns fill the grid's width, no sideways
    // scroll bar.
    void expectTextsWhole(const QTableWidget& grid, const QList<int>& names)
    {
        const QFontMetrics kopf(grid.horizontalHeader()->font());
        const int kopfRand = 2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &grid);
        const QFontMetrics zelle(grid.font());
        // What the item delegate keeps free beside a cell's text.
        const int zellRand = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
        const auto alleSpalten = [&grid] {
            int breite = 0;
            for (int c = 0; c < grid.columnCount(); ++c)
                breite += grid.isColumnHidden(c) ? 0 : grid.columnWidth(c);
            return breite;
        };
        // The grid places its scroll bars after its rows came; the columns follow the width left.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return alleSpalten() == grid.viewport()->width() && !grid.horizontalScrollBar()->isVisible(); },
            2000))
            << qPrintable(grid.objectName()) << ": " << alleSpalten() << " px of columns in "
            << grid.viewport()->width();
        int summe = 0;
        for (int c = 0; c < grid.columnCount(); ++c) {
            if (grid.isColumnHidden(c))
                continue;
            const int breite = grid.columnWidth(c);
            summe += breite;
            const QString titel = grid.horizontalHeaderItem(c) ? grid.horizontalHeaderItem(c)->text() : QString();
            EXPECT_LE(kopf.horizontalAdvance(titel) + kopfRand, breite)
                << qPrintable(grid.objectName()) << " header \"" << titel.toStdString() << "\"";
            if (names.contains(c))
                continue;
            for (int r = 0; r < grid.rowCount(); ++r) {
                const QTableWidgetItem* item = grid.item(r, c);
                if (!item || item->text().isEmpty())
                    continue;
                EXPECT_LE(zelle.horizontalAdvance(item->text()) + zellRand, breite)
                    << qPrintable(grid.objectName()) << " column " << c << " \"" << item->text().toStdString() << "\"";
            }
        }
        EXPECT_EQ(summe, grid.viewport()->width()) << qPrintable(grid.objectName());
        EXPECT_FALSE(grid.horizontalScrollBar()->isVisible()) << qPrintable(grid.objectName());
    }

    // The speaker display opens full screen with a title that says what it waits for, in its own
    // look; its headers fit ("Startnr." included). Chosen with the keys, a half marathon's
    // finishes fill it from the results file: every place, number, class and time shows whole
    // ("00:42:13,3" and "10:52:13,4"), names share the rest of the width.
    TEST_F(OutputWindowsOnScreen, TheSpeakerDisplaySaysWhatItWaitsForAndShowsEveryTimeWhole)
    {
        start(QStringLiteral("Zordex"));
        const QString lauf = QStringLiteral("Halbmarathon");
        QStringList lines;
        ASSERT_TRUE(textfile::readLines(eventPath, lines).ok());
        const QList<std::pair<int, QString>> laeufer = participantsOf(lines, lauf);
        ASSERT_GE(laeufer.size(), 10);
        QList<TZwischenZeiten> zeiten;
        for (qsizetype i = 0; i < laeufer.size(); ++i) {
            TZwischenZeiten r;
            r.Startnr = laeufer.at(i).first;
            r.Disziplin = lauf;
            r.Charakter = 2;
            r.MaxZwischenZeiten = 2;
            r.ZwischenZeiten = 3;
            const qint64 ms = i == 0 ? 39'133'400 : 2'472'300 + i * 61'000; // 10:52:13,4 and from 0:42:13,3
            for (int slot = 0; slot < 3; ++slot)
                r.LaufZeit.at(std::size_t(slot)) = timingrecords::millisecondsToDays(ms * (slot + 1) / 3);
            r.Uhrzeit = timingrecords::millisecondsToDays(9 * 3600 * 1000 + 30 * 60 * 1000 + ms);
            r.Status = QStringLiteral("OK");
            zeiten.append(r);
        }
        ASSERT_TRUE(timingrecords::writeFile(Zeitdateiname(eventPath), zeiten).ok());

        auto* display = open<InfoDisplayWindow>(Command::SpeakerInformation);
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(display));
        expectOnScreen(*display, screen());
        EXPECT_EQ(
            display->m_titleLabel->text(), QStringLiteral("Bitte Strecken wählen (rechte Maustaste oder Strg+A)"));
        expectTextWhole(*display->m_titleLabel);
        EXPECT_NE(display->m_titleLabel->palette().color(QPalette::WindowText),
            display->m_headPanel->palette().color(QPalette::Window))
            << "the title stands on the head panel in the display's colours";
        QTableWidget* grid = display->m_finishGrid;
        ASSERT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Startnr."));
        expectTextsWhole(*grid, { 2, 4, 5 });

        chooseCourses(display, { lauf });
        ASSERT_TRUE(QTest::qWaitFor([grid, &laeufer] { return grid->rowCount() == laeufer.size(); }, 5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(display->m_titleLabel->text(), QStringLiteral("Einlaufliste"));
        QStringList zeitenGezeigt;
        for (int r = 0; r < grid->rowCount(); ++r)
            zeitenGezeigt << grid->item(r, 7)->text();
        EXPECT_TRUE(zeitenGezeigt.contains(QStringLiteral("10:52:13,4"))) << zeitenGezeigt.join(u'|').toStdString();
        EXPECT_TRUE(zeitenGezeigt.contains(QStringLiteral("00:42:13,3"))) << zeitenGezeigt.join(u'|').toStdString();
        expectTextsWhole(*grid, { 2, 4, 5 });
    }

    // An hour run on the speaker display: laps, distances ("16.800 m") and times of day show whole
    // in the finish list, and the leaderboards show their places, laps and distances whole.
    TEST_F(OutputWindowsOnScreen, TheSpeakerDisplayShowsTheLapsAndDistancesOfAnHourRunWhole)
    {
        start(QStringLiteral("Zordex"));
        const QString lauf = QStringLiteral("Stundenlauf");
        QStringList lines;
        ASSERT_TRUE(textfile::readLines(eventPath, lines).ok());
        const QList<std::pair<int, QString>> laeufer = participantsOf(lines, lauf);
        ASSERT_GE(laeufer.size(), 10);
        QList<TRundenSatz> runden;
        for (qsizetype i = 0; i < laeufer.size(); ++i) {
            TRundenSatz r;
            r.Startnr = laeufer.at(i).first;
            r.Disziplin = lauf;
            r.Charakter = 3;
            r.Rundenlaenge = 400.0F;
            r.Runden = 42 - int(i % 20);
            r.Gesamtstrecke = 400.0F * float(r.Runden);
            r.Uhrzeit = timingrecords::millisecondsToDays(10 * 3600 * 1000 + 52 * 60 * 1000 + i * 1000);
            runden.append(r);
        }
        ASSERT_TRUE(timingrecords::writeFile(Zeitdateiname(eventPath), runden).ok());

        auto* display = open<InfoDisplayWindow>(Command::SpeakerInformation);
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(display));
        chooseCourses(display, { lauf });
        QTableWidget* grid = display->m_finishGrid;
        ASSERT_TRUE(QTest::qWaitFor([grid, &laeufer] { return grid->rowCount() == laeufer.size(); }, 5000));
        QCoreApplication::processEvents();
        QStringList strecken;
        for (int r = 0; r < grid->rowCount(); ++r)
            strecken << grid->item(r, 5)->text();
        EXPECT_TRUE(strecken.contains(QStringLiteral("16.800 m"))) << strecken.join(u'|').toStdString();
        expectTextsWhole(*grid, { 2, 3 });
        EXPECT_GT(display->m_menGrid->rowCount() + display->m_womenGrid->rowCount(), 0);
        expectTextsWhole(*display->m_menGrid, { 1 });
        expectTextsWhole(*display->m_womenGrid, { 1 });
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
