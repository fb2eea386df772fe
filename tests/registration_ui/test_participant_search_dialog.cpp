// The participant search dialog: one criterion at a time, the hits and the status, sorting by a
// column title, and the take-over into GefundeneStartnummer.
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
            ts.document().adopt(QStringLiteral("/nirgends/Lauf.vca"),
                { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "[Teilnehmer]",
                    participant(7, "Meier", "Anna"), participant(17, "Obermeier", "Jan"),
                    participant(70, "Schulz", "Hanna"), participant(100, "Abel", "Bernd"), "[Ende]" },
                {});
            ts.state().GefundeneStartnummer = QStringLiteral("alt");
            show();
        }

        // Leaving a box searches: focus changes need an active window.
        void show()
        {
            d.open();
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        }

        QStringList column(int c) const
        {
            QStringList cells;
            for (int r = 0; r < d.StringAlignGrid1->rowCount(); ++r)
                cells << d.StringAlignGrid1->item(r, c)->text();
            return cells;
        }

        void type(QLineEdit* box, const QString& text)
        {
            box->setFocus();
            QTest::keyClicks(box, text);
        }

        TestSession ts;
        ParticipantSearchDialog d { ts.session };
    };

    TEST_F(ParticipantSearchDialogTest, SearchesByTheBoxThatWasTypedLast)
    {
        EXPECT_EQ(d.objectName(), "Form2");
        EXPECT_EQ(d.windowTitle(), "Teilnehmer suchen");
        EXPECT_FALSE(d.BitBtn3->isEnabled());

        type(d.Edit1, "7x");
        EXPECT_EQ(d.Edit1->text(), "7"); // digits only, a letter beeps
        EXPECT_EQ(ts.sound.beeps(), 1);
        QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
        EXPECT_EQ(column(0), QStringList({ "7 " })); // not 17 or 70
        EXPECT_EQ(d.statusText(), "  1 Teilnehmer gefunden");
        EXPECT_TRUE(d.BitBtn3->isEnabled());

        // Typing a name empties the number; a first name then empties the name.
        type(d.Edit2, "mei");
        EXPECT_TRUE(d.Edit1->text().isEmpty());
        QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
        EXPECT_EQ(column(1), QStringList({ "Meier", "Obermeier" }));
        EXPECT_EQ(d.statusText(), "  2 Teilnehmer gefunden");
        EXPECT_EQ(d.StringAlignGrid1->horizontalHeaderItem(1)->text(), "Name");

        type(d.Edit3, "ann");
        EXPECT_TRUE(d.Edit2->text().isEmpty());
        QTest::keyClick(d.Edit3, Qt::Key_Tab); // leaving the box searches
        EXPECT_EQ(column(2), QStringList({ "Anna", "Hanna" }));

        // Not found: the message, the status, no hits, nothing to take over.
        ts.prompter.clear();
        type(d.Edit4, "Turbo");
        QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
        EXPECT_EQ(ts.prompter.texts(), QStringList({ "Der gesuchte Teilnehmer konnte nicht gefunden werden." }));
        EXPECT_EQ(d.statusText(), "  keine Teilnehmer gefunden");
        EXPECT_EQ(d.hitCount(), 0);
        EXPECT_FALSE(d.BitBtn3->isEnabled());

        // Nothing typed: nothing is examined or listed, and no message.
        d.Edit4->clear();
        ts.prompter.clear();
        QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
        EXPECT_EQ(d.hitCount(), 0);
        EXPECT_TRUE(ts.prompter.prompts().isEmpty());
        d.BitBtn3Click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(ts.state().GefundeneStartnummer, "alt");
    }

    TEST_F(ParticipantSearchDialogTest, SortingByNameThenStartnummerRestoresNumericOrder)
    {
        type(d.Edit4, "lg");
        QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
        EXPECT_EQ(d.markedColumn(), 0);
        auto* header = d.StringAlignGrid1->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        EXPECT_EQ(d.markedColumn(), 1);
        EXPECT_EQ(column(1), QStringList({ "Abel", "Meier", "Obermeier", "Schulz" }));
        d.StringAlignGrid1FixedColClick(0);
        EXPECT_EQ(column(0), QStringList({ "7 ", "17 ", "70 ", "100 " }));
        EXPECT_EQ(d.markedColumn(), 0);
    }

    TEST_F(ParticipantSearchDialogTest, TakeOverWritesTheChosenStartnummer)
    {
        type(d.Edit2, "e"); // 7 Meier, 17 Obermeier, 100 Abel
        QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
        d.StringAlignGrid1->selectRow(2);
        QTest::mouseClick(d.BitBtn3, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(ts.state().GefundeneStartnummer, "100"); // without the blank the grid shows
    }

    TEST_F(ParticipantSearchDialogTest, DoubleClickTakesOverAndCancelLeavesTheValue)
    {
        type(d.Edit1, "17");
        QTest::keyClick(d.Edit1, Qt::Key_Return); // "&Suchen" is the default button
        ASSERT_EQ(d.hitCount(), 1);
        QTest::keyClick(d.BitBtn3, Qt::Key_Escape);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(ts.state().GefundeneStartnummer, "alt");

        show();
        auto* grid = d.StringAlignGrid1;
        const QRect cell = grid->visualItemRect(grid->item(0, 1));
        // A double click begins with a press on the same cell.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(ts.state().GefundeneStartnummer, "17");
    }

} // namespace
} // namespace velocan::test
