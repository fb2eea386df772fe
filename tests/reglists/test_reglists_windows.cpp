/*
 * Drives the registration-list and label windows through simulated clicks and keystrokes, then
 * checks their labels, check-box rules, prompts, saved settings and the pages they print. Each
 * test loads an event into the fixture's session with laden and opens a window. setPrinterChoice
 * with pdfNach sends the output to a PDF in a temporary directory instead of a print dialog, and
 * pdfSeiten reads the pages back as text. The test session records prompts and warning beeps for
 * comparison afterwards. The settings file lives in the same temporary directory, so settings the
 * label window saves stay inside the test.
 */
#include "output/ui/reglists/labels_window.h"
#include "output/ui/reglists/registration_lists_window.h"

#include "core/controls/bit_check_box.h"
#include "core/settings.h"
#include "core/timing_records.h"
#include "output/list_options.h"
#include "reglists_fixture.h"
#include "tests/support/io_fault.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace velocan;
using namespace reglists_test;

namespace {

class ReglistWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every file path below is built from this directory, so the test stops if it could not be
        // made.
        ASSERT_TRUE(m_dir.isValid());
        // Settings written by the windows, such as the label column count checked in the label
        // test, go to this file in the temporary directory.
        ts.session.settings().setFile(m_dir.filePath(QStringLiteral("Velocan.Ini")));
    }

    void laden(const QStringList& teilnehmerZeilen)
    {
        // The document is named Lauf.vca in the temporary directory; the results-file test derives
        // its timing file name from this name.
        ts.document().adopt(m_dir.filePath(QStringLiteral("Lauf.vca")), veranstaltung(teilnehmerZeilen), {});
    }

    std::function<bool(QPrinter&)> pdfNach(const QString& pfad)
    {
        // Sets PDF output to the given path and returns true; after a print the tests read the
        // pages from that file.
        return [pfad](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pfad);
            return true;
        };
    }

    // What a user does: a click on a glyph box, a button or a grid row.
    static void show(QWidget* w)
    {
        w->show();
        // Clicks below are only delivered once the window is exposed on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    static void click(TBitCheckBox* box)
    {
        // A hidden or disabled box would ignore the click, so the test fails here with the box's
        // name rather than later on a wrong state.
        ASSERT_TRUE(box->isVisible() && box->isEnabled()) << box->objectName().toStdString();
        // The click lands on the centre of the glyph rectangle, not of the whole widget.
        QTest::mouseClick(box, Qt::LeftButton, {}, box->glyphRect().center());
    }
    static void click(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void clickRow(QTableWidget* grid, int row)
    {
        // Starts at the first column that is not hidden, since a hidden column has no rectangle to
        // click.
        int column = 0;
        while (grid->isColumnHidden(column))
            ++column;
        const QModelIndex index = grid->model()->index(row, column);
        // Scrolling first puts the cell's rectangle inside the viewport, where the click is
        // delivered.
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }

    QTemporaryDir m_dir;
    test::TestSession ts;
};

} // namespace

TEST_F(ReglistWindowsTest, RegistrationListsPrintEveryClubAndKeepFeesAndResultsApart)
{
    QStringList zeilen;
    // Zero-padding the club numbers (Verein 001 to Verein 120) keeps name order and number order
    // the same, so the last of the 120 pages belongs to Verein 120.
    for (int i = 1; i <= 120; ++i)
        zeilen.append(teilnehmer(QString::number(i), QStringLiteral("Laeufer%1").arg(i), "x",
            QStringLiteral("Verein %1").arg(i, 3, 10, QLatin1Char('0')), "10 km", "10,00{00,00}"));
    laden(zeilen);
    Listenoptionen optionen;
    // The window starts from this option; unticking the box later writes false back into it, as
    // the end of the test checks.
    optionen.MeldelisteFortlaufend = true;
    RegistrationListsWindow fenster(ts.session, optionen);
    show(&fenster);
    EXPECT_EQ(fenster.windowTitle(), QStringLiteral("Meldelisten drucken"));
    EXPECT_EQ(fenster.m_clubsLabel->text(), QStringLiteral("120 Vereine"));
    EXPECT_EQ(fenster.m_registrationsLabel->text(), QStringLiteral("120 Meldungen"));
    EXPECT_TRUE(fenster.m_continuousCheck->isChecked());
    // The skip box is enabled only while results are chosen.
    EXPECT_FALSE(fenster.m_skipWithoutResultCheck->isEnabled());

    // Fees and results are never printed together.
    click(fenster.m_resultCheck);
    EXPECT_TRUE(fenster.m_resultCheck->isChecked());
    EXPECT_TRUE(fenster.m_skipWithoutResultCheck->isEnabled());
    EXPECT_TRUE(fenster.m_skipWithoutResultCheck->isChecked());
    // Choosing fees clears results and disables the skip box again.
    click(fenster.m_feeCheck);
    EXPECT_TRUE(fenster.m_feeCheck->isChecked());
    EXPECT_FALSE(fenster.m_resultCheck->isChecked());
    EXPECT_FALSE(fenster.m_skipWithoutResultCheck->isEnabled());

    const QString pdf = m_dir.filePath(QStringLiteral("alle.pdf"));
    fenster.setPrinterChoice(pdfNach(pdf));
    // With continuous printing off, each club starts its own page.
    click(fenster.m_continuousCheck);
    EXPECT_FALSE(fenster.m_continuousCheck->isChecked());
    click(fenster.m_printAllButton);
    const QStringList seiten = pdfSeiten(pdf);
    ASSERT_EQ(seiten.size(), 120); // one page per club, past the first hundred
    EXPECT_TRUE(seiten[119].contains(QStringLiteral("Verein 120")));
    EXPECT_EQ(zeileMit(seiten[119], "Summe Startgeld:"), QStringLiteral("Summe Startgeld: 10,00 \u20AC"));
    EXPECT_FALSE(optionen.MeldelisteFortlaufend); // the box's state is remembered
    // An empty prompt list means the print ran without any message.
    EXPECT_EQ(ts.prompter.texts(), QStringList {});
}

TEST_F(ReglistWindowsTest, ResultsWithoutResultsFileAreDroppedWithNotice)
{
    // An hour run with a performance in its line but no results file beside the event file.
    laden({ teilnehmer("1", "Arndt", "Anna", "LG Nord", "Stundenlauf", {}, "12500") });
    Listenoptionen optionen;
    RegistrationListsWindow fenster(ts.session, optionen);
    show(&fenster);
    click(fenster.m_resultCheck);
    const QString pdf = m_dir.filePath(QStringLiteral("ergebnis.pdf"));
    fenster.setPrinterChoice(pdfNach(pdf));
    clickRow(fenster.m_statisticGrid, 0);
    click(fenster.m_printChosenButton);
    // The missing file is reported once with the standard notice. The results box is then cleared,
    // and the list is still printed, without the performance.
    ASSERT_EQ(ts.prompter.texts(), QStringList { output::KeineErgebnisseMeldung });
    EXPECT_FALSE(fenster.m_resultCheck->isChecked());
    EXPECT_FALSE(fenster.m_skipWithoutResultCheck->isEnabled());
    const QStringList seiten = pdfSeiten(pdf);
    ASSERT_EQ(seiten.size(), 1);
    EXPECT_TRUE(seiten[0].contains(QStringLiteral("Arndt, Anna")));
    EXPECT_FALSE(seiten[0].contains(QStringLiteral("12.500")));
}

// The results file is there but cannot be read (a disk error): the list with results is an error
// and is not printed, rather than a list that shows the runners without their laps.
TEST_F(ReglistWindowsTest, ResultsFromAFileThatCannotBeReadAreAnErrorAndNothingIsPrinted)
{
    // The read error below depends on the fault shim, so the test stops unless it is loaded.
    ASSERT_TRUE(test::ioFaultShimLoaded());
    laden({ teilnehmer("1", "Arndt", "Anna", "LG Nord", "Stundenlauf", {}, "12500") });
    const QString results = Zeitdateiname(ts.document().WettkampfDateiName());
    TZwischenZeiten record;
    record.Startnr = 1;
    // Writes a real timing file with one record for number 1, so the file exists and only reading
    // it fails.
    ASSERT_TRUE(timingrecords::writeFile(results, { record }));
    Listenoptionen optionen;
    RegistrationListsWindow fenster(ts.session, optionen);
    show(&fenster);
    click(fenster.m_resultCheck);
    const QString pdf = m_dir.filePath(QStringLiteral("ergebnis.pdf"));
    fenster.setPrinterChoice(pdfNach(pdf));
    clickRow(fenster.m_statisticGrid, 0);
    {
        // The EIO fault on reads of this file lasts only for this block, so only the print attempt
        // meets it.
        const test::ScopedIoFault unreadable({ results, QStringLiteral("read"), QStringLiteral("EIO") });
        click(fenster.m_printChosenButton);
    }
    ASSERT_EQ(ts.prompter.prompts().size(), 1) << ts.prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(ts.prompter.prompts().first().type, MsgType::Error);
    EXPECT_TRUE(ts.prompter.texts().first().contains(results)) << ts.prompter.texts().first().toStdString();
    EXPECT_TRUE(ts.prompter.texts().first().contains(QStringLiteral("Die Meldeliste wurde nicht gedruckt")));
    EXPECT_FALSE(QFileInfo::exists(pdf));
    // Unlike the missing-file case, the results box stays checked.
    EXPECT_TRUE(fenster.m_resultCheck->isChecked());
}

TEST_F(ReglistWindowsTest, LabelWindowBoundsItsNumbersAndPrintsTheSelection)
{
    laden({ teilnehmer("1", "Arndt", "Anna", "LG Nord"), teilnehmer("2", "Busch", "Bernd", "TV Sued"),
        teilnehmer("3", "Claus", "Carla", "TV Sued") });
    // The window can delete itself, so it is held in a QPointer, which turns null once the window
    // is freed.
    QPointer<LabelsWindow> fenster = openLabelPrinting(ts.session, nullptr);
    ASSERT_TRUE(fenster);
    EXPECT_EQ(fenster->m_countLabel->text(), QStringLiteral("3 Teilnehmer"));
    // Row 1 is Busch, in file order; the name cell carries a leading space.
    EXPECT_EQ(fenster->m_participantGrid->item(1, 1)->text(), QStringLiteral(" Busch"));
    EXPECT_EQ(fenster->m_columnsSpin->value(), 3);
    EXPECT_EQ(fenster->m_rowsSpin->value(), 7);

    // Letters are refused with the warning sound.
    QKeyEvent buchstabe(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // The key press goes straight to the edit. The refused letter leaves the margin at 0 and
    // counts one beep.
    QApplication::sendEvent(fenster->m_topMarginEdit, &buchstabe);
    EXPECT_EQ(ts.sound.beeps(), 1);
    EXPECT_EQ(fenster->m_topMarginEdit->text(), QStringLiteral("0"));

    // Fewer columns pull the start column along.
    fenster->m_startColumnSpin->setValue(3);
    // Shrinking the sheet to 2 columns clamps start column 3 down to 2, the last column that still
    // exists.
    fenster->m_columnsSpin->setValue(2);
    EXPECT_EQ(fenster->m_startColumnSpin->value(), 2);

    // A typed 0 columns is refused before the print dialog.
    fenster->m_columnsEdit->setText(QStringLiteral("0"));
    show(fenster);
    // The edit's text is set without focus changes; the single prompt and the still-living window
    // show that 0 columns stops the print.
    click(fenster->m_printAllButton);
    ASSERT_EQ(ts.prompter.texts().size(), 1);
    EXPECT_TRUE(fenster);
    fenster->m_columnsEdit->setText(QStringLiteral("2"));

    const QString pdf = m_dir.filePath(QStringLiteral("etiketten.pdf"));
    fenster->setPrinterChoice(pdfNach(pdf));
    clickRow(fenster->m_participantGrid, 1);
    click(fenster->m_printSelectedButton);
    // The window frees itself through a deferred delete; processing those events here is what lets
    // the QPointer become null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(fenster); // closed and freed after the print
    const QStringList seiten = pdfSeiten(pdf);
    ASSERT_EQ(seiten.size(), 1);
    EXPECT_TRUE(seiten[0].contains(QStringLiteral("Busch, Bernd")));
    EXPECT_FALSE(seiten[0].contains(QStringLiteral("Arndt")));
    // The column count taken from the edit is saved to the settings file set up in SetUp.
    EXPECT_EQ(ts.session.settings().get(keys::Etiketten::Spalten), 2);
}

// The start cell follows the sheet only when a typed number is finished: the "1" of "10" rows is
// no sheet of one row. A finished smaller sheet does lower it.
TEST_F(ReglistWindowsTest, LabelWindowKeepsTheStartCellWhileASheetSizeIsTyped)
{
    laden({ teilnehmer("1", "Arndt", "Anna", "LG Nord") });
    QPointer<LabelsWindow> fenster = openLabelPrinting(ts.session, nullptr);
    ASSERT_TRUE(fenster);
    fenster->activateWindow();
    // The window is made active so that setFocus in tippen moves the keyboard focus and the Tab
    // presses move between edits.
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenster));
    // Types like a user: End, Backspace until the edit is empty, then the new digits. The window
    // must accept the empty and partial texts in between without moving the start cell or beeping.
    const auto tippen = [](QLineEdit* edit, const QString& text) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        while (!edit->text().isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    };
    tippen(fenster->m_startRowEdit, QStringLiteral("5"));
    tippen(fenster->m_startColumnEdit, QStringLiteral("3"));
    QTest::keyClick(fenster->m_startColumnEdit, Qt::Key_Tab);
    ASSERT_EQ(fenster->m_startRowSpin->value(), 5);
    ASSERT_EQ(fenster->m_startColumnSpin->value(), 3);

    // Typing 10 passes through 1, a sheet of one row, which must not pull start row 5 down to 1.
    tippen(fenster->m_rowsEdit, QStringLiteral("10"));
    EXPECT_EQ(fenster->m_startRowSpin->value(), 5) << "while typing";
    QTest::keyClick(fenster->m_rowsEdit, Qt::Key_Tab);
    EXPECT_EQ(fenster->m_rowsSpin->value(), 10);
    EXPECT_EQ(fenster->m_startRowSpin->value(), 5);
    EXPECT_EQ(fenster->m_startColumnSpin->value(), 3);
    EXPECT_EQ(fenster->m_startRowEdit->text(), QStringLiteral("5"));
    // Row 9 of ten is a start cell now.
    tippen(fenster->m_startRowEdit, QStringLiteral("9"));
    QTest::keyClick(fenster->m_startRowEdit, Qt::Key_Tab);
    EXPECT_EQ(fenster->m_startRowSpin->value(), 9);

    // A two-digit column count keeps the start column as well.
    tippen(fenster->m_columnsEdit, QStringLiteral("4"));
    QTest::keyClick(fenster->m_columnsEdit, Qt::Key_Tab);
    EXPECT_EQ(fenster->m_startColumnSpin->value(), 3);

    // A finished sheet smaller than the start cell lowers it, once editing is finished.
    tippen(fenster->m_rowsEdit, QStringLiteral("2"));
    EXPECT_EQ(fenster->m_startRowSpin->value(), 9) << "while typing";
    QTest::keyClick(fenster->m_rowsEdit, Qt::Key_Tab);
    EXPECT_EQ(fenster->m_startRowSpin->value(), 2);
    EXPECT_EQ(fenster->m_startRowEdit->text(), QStringLiteral("2"));
    tippen(fenster->m_columnsEdit, QStringLiteral("1"));
    // Return finishes the edit the same way Tab does.
    QTest::keyClick(fenster->m_columnsEdit, Qt::Key_Return);
    EXPECT_EQ(fenster->m_startColumnSpin->value(), 1);
    // Emptied edits and partial numbers never caused a beep.
    EXPECT_EQ(ts.sound.beeps(), 0);
    // No print closes the window in this test, so the test frees it.
    delete fenster;
}

TEST_F(ReglistWindowsTest, LabelWindowWithoutParticipantsShowsTheError)
{
    laden({});
    // Opening with no participants shows one error prompt; the returned window still exists, with
    // an empty grid.
    QPointer<LabelsWindow> fenster = openLabelPrinting(ts.session, nullptr);
    ASSERT_EQ(ts.prompter.texts(),
        QStringList { QStringLiteral(
            "Es sind noch keine Teilnehmer erfasst worden.\n\rDeshalb k\u00F6nnen keine Etiketten gedruckt werden.") });
    EXPECT_EQ(fenster->m_participantGrid->rowCount(), 0);
    delete fenster;
}
