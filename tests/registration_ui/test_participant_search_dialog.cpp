// The participant search dialog: one criterion at a time, the hits and the status, sorting by a
// column title, and the start number it hands back.
#include "core/teilnehmerzeile.h"
#include "registration/ui/participants/participant_search_dialog.h"
#include "tests/support/test_session.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    // Builds one participant line through Teilnehmerzeile::toLine. Club, birth year, competition
    // and age class are the same for everyone, so only the start number and the two names tell the
    // rows apart in the searches below.
    QString participant(int startnummer, const QString& name, const QString& vorname)
    {
        Teilnehmerzeile z;
        z.Startnummer = QString::number(startnummer);
        z.Vorname = vorname;
        z.Name = name;
        z.Verein = QStringLiteral("LG Nord");
        z.Geburtsjahr = QStringLiteral("1980");
        z.Wettbewerb = QStringLiteral("10K");
        z.Altersklasse = QStringLiteral("M40");
        return z.toLine();
    }

    class ParticipantSearchDialogTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            // Four runners are chosen so that near misses show up. 7, 17 and 70 all contain the
            // digit 7. "mei" is in Meier and Obermeier. "ann" is in Anna and Hanna. 100 Abel sorts
            // first by name but last by number. The empty last argument gives no further data.
            ts.document().adopt(QStringLiteral("/nirgends/Lauf.vca"),
                { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "[Teilnehmer]",
                    participant(7, "Meier", "Anna"), participant(17, "Obermeier", "Jan"),
                    participant(70, "Schulz", "Hanna"), participant(100, "Abel", "Bernd"), "[Ende]" },
                {});
            // Showing in SetUp means every test starts with an open, active dialog, because the
            // searches triggered by focus changes need one.
            show();
        }

        // Leaving a box searches: focus changes need an active window.
        void show()
        {
            d.open();
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        }

        // Reads the shown text of column c, top to bottom, across every hit row.
        QStringList column(int c) const
        {
            QStringList cells;
            for (int r = 0; r < d.m_hitGrid->rowCount(); ++r)
                cells << d.m_hitGrid->item(r, c)->text();
            return cells;
        }

        // Focuses the box before typing, so leaving it later moves focus on and can trigger the
        // search on leaving.
        void type(QLineEdit* box, const QString& text)
        {
            box->setFocus();
            QTest::keyClicks(box, text);
        }

        TestSession ts;
        // Members are built in declaration order, so the session in ts already exists when the
        // dialog is given it.
        ParticipantSearchDialog d { ts.session };
    };

    TEST_F(ParticipantSearchDialogTest, SearchesByTheBoxThatWasTypedLast)
    {
        EXPECT_EQ(d.objectName(), "Form2");
        EXPECT_EQ(d.windowTitle(), "Teilnehmer suchen");
        EXPECT_FALSE(d.m_takeOverButton->isEnabled());

        type(d.m_startNumberEdit, "7x");
        EXPECT_EQ(d.m_startNumberEdit->text(), "7"); // digits only, a letter beeps
        EXPECT_EQ(ts.sound.beeps(), 1);
        QTest::mouseClick(d.m_searchButton, Qt::LeftButton);
        // The grid shows a start number followed by a blank. An exact number match keeps 17 and 70
        // out, even though both contain 7.
        EXPECT_EQ(column(0), QStringList({ "7 " })); // not 17 or 70
        EXPECT_EQ(d.statusText(), "  1 Teilnehmer gefunden");
        EXPECT_TRUE(d.m_takeOverButton->isEnabled());

        // Typing a name empties the number; a first name then empties the name.
        type(d.m_nameEdit, "mei");
        EXPECT_TRUE(d.m_startNumberEdit->text().isEmpty());
        QTest::mouseClick(d.m_searchButton, Qt::LeftButton);
        // The search matches the text anywhere in the name and ignores case, so "mei" finds both
        // Meier and Obermeier.
        EXPECT_EQ(column(1), QStringList({ "Meier", "Obermeier" }));
        EXPECT_EQ(d.statusText(), "  2 Teilnehmer gefunden");
        EXPECT_EQ(d.m_hitGrid->horizontalHeaderItem(1)->text(), "Name");

        type(d.m_firstNameEdit, "ann");
        EXPECT_TRUE(d.m_nameEdit->text().isEmpty());
        QTest::keyClick(d.m_firstNameEdit, Qt::Key_Tab); // leaving the box searches
        // "ann" finds Hanna as well as Anna, the same inner, case-ignoring match as for names.
        EXPECT_EQ(column(2), QStringList({ "Anna", "Hanna" }));

        // Not found: the message, the status, no hits, nothing to take over.
        ts.prompter.clear();
        type(d.m_clubEdit, "Turbo");
        QTest::mouseClick(d.m_searchButton, Qt::LeftButton);
        EXPECT_EQ(ts.prompter.texts(), QStringList({ "Der gesuchte Teilnehmer konnte nicht gefunden werden." }));
        EXPECT_EQ(d.statusText(), "  keine Teilnehmer gefunden");
        // A failed search clears the earlier hits instead of leaving Anna and Hanna listed.
        EXPECT_EQ(d.hitCount(), 0);
        EXPECT_FALSE(d.m_takeOverButton->isEnabled());

        // Nothing typed: nothing is examined or listed, and no message.
        d.m_clubEdit->clear();
        ts.prompter.clear();
        QTest::mouseClick(d.m_searchButton, Qt::LeftButton);
        EXPECT_EQ(d.hitCount(), 0);
        EXPECT_TRUE(ts.prompter.prompts().isEmpty());
        // With no hits, taking over does nothing: the dialog stays open and hands back no number.
        d.takeOverHit();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.chosenStartnummer().isEmpty());
    }

    TEST_F(ParticipantSearchDialogTest, SortingByNameThenStartnummerRestoresNumericOrder)
    {
        type(d.m_clubEdit, "lg");
        QTest::mouseClick(d.m_searchButton, Qt::LeftButton);
        // After a search the hits are marked as sorted by the start number column.
        EXPECT_EQ(d.markedColumn(), 0);
        auto* header = d.m_hitGrid->horizontalHeader();
        // Clicks the Name column title 5 pixels inside its left edge, at half the header height,
        // so the click lands on section 1.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        EXPECT_EQ(d.markedColumn(), 1);
        EXPECT_EQ(column(1), QStringList({ "Abel", "Meier", "Obermeier", "Schulz" }));
        d.sortByColumn(0);
        // Sorting by start number compares numbers, not text. Text order would give 100, 17, 7,
        // 70.
        EXPECT_EQ(column(0), QStringList({ "7 ", "17 ", "70 ", "100 " }));
        EXPECT_EQ(d.markedColumn(), 0);
    }

    TEST_F(ParticipantSearchDialogTest, TakeOverWritesTheChosenStartnummer)
    {
        // "e" appears in Meier, Obermeier and Abel but not in Schulz. In start number order that
        // gives rows 7, 17, 100, so row 2 is Abel.
        type(d.m_nameEdit, "e"); // 7 Meier, 17 Obermeier, 100 Abel
        QTest::mouseClick(d.m_searchButton, Qt::LeftButton);
        d.m_hitGrid->selectRow(2);
        QTest::mouseClick(d.m_takeOverButton, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.chosenStartnummer(), "100"); // without the blank the grid shows
    }

    TEST_F(ParticipantSearchDialogTest, DoubleClickTakesOverAndCancelHandsBackNothing)
    {
        type(d.m_startNumberEdit, "17");
        // Return in the number box searches because the search button is the dialog's default
        // button.
        QTest::keyClick(d.m_startNumberEdit, Qt::Key_Return); // "&Suchen" is the default button
        ASSERT_EQ(d.hitCount(), 1);
        // Escape rejects the dialog, so the hit found for 17 is not handed back.
        QTest::keyClick(d.m_takeOverButton, Qt::Key_Escape);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_TRUE(d.chosenStartnummer().isEmpty());

        // Reopens the rejected dialog. The grid still holds the hit for 17 from before, since
        // item(0,1) is read without a new search.
        show();
        auto* grid = d.m_hitGrid;
        const QRect cell = grid->visualItemRect(grid->item(0, 1));
        // A double click begins with a press on the same cell.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.chosenStartnummer(), "17");
    }

} // namespace
} // namespace velocan::test
