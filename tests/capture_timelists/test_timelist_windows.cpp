// The windows of time lists driven through their widgets: the editor with its dialog, a converter
// from its export to the saved time list, the merge from the chosen files to the event file, and
// the CSV import from the file to the saved results.
#include "capture/ui/timelists/csv_import_window.h"
#include "capture/ui/timelists/merge_windows.h"
#include "capture/ui/timelists/time_import_window.h"
#include "capture/ui/timelists/time_list_editor_window.h"
#include "capture/ui/timelists/timelist_entries.h"
#include "core/controls/time_text_edit.h"
#include "core/ui/escape_key.h"
#include "tests/capture_timelists/fixtures.h"
#include "tests/network/socket_station.h"
#include "tests/support/grid_columns.h"
#include "tests/support/shown_caption.h"
#include "tests/support/test_session.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QQueue>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    using sockettest::waitUntil;

    QStringList linesOf(const QString& path)
    {
        QStringList lines;
        EXPECT_TRUE(textfile::readLines(path, lines).ok());
        return lines;
    }

    class TimeListWindowsTest : public ::testing::Test {
    protected:
        QTemporaryDir m_dir;
        TestSession m_session;
        QString m_path;
        QStringList m_requests; // titles of the file dialogs asked for
        QQueue<QString> m_answers; // their answers; empty when cancelled

        void SetUp() override
        {
            m_path = m_dir.filePath("lauf.vca");
            const QStringList lines = eventWith({ participantLine(7, "10 km"), participantLine(12, "10 km"),
                participantLine(30, "5 km"), participantLine(117, "10 km") });
            ASSERT_TRUE(textfile::writeLines(m_path, lines));
            m_session.document().adopt(m_path, lines, {});
        }
        TimeListFileDialog dialogs()
        {
            return [this](const TimeListFileRequest& r) {
                m_requests.append(r.title);
                return m_answers.isEmpty() ? QString() : m_answers.dequeue();
            };
        }
    };

    TEST_F(TimeListWindowsTest, TheEditorAddsInsertsAtTheRowItsDialogWasOpenedForAndKeepsUnsavedChanges)
    {
        m_session.state().Zeitgenauigkeit = Zeitgenauigkeit::Hundertstel;
        TimeListEditorWindow w(m_session.session);
        w.setFileDialog(dialogs());
        w.show();
        for (const char* zeit : { "0:12:34,56", "0:13:01,02", "0:14:00,00" }) {
            w.m_timeEdit->setTimeText(zeit);
            w.m_addButton->click();
        }
        ASSERT_EQ(w.m_timeGrid->rowCount(), 4);
        EXPECT_EQ(w.m_timeGrid->item(1, 0)->text(), "   1.");
        EXPECT_EQ(w.m_timeGrid->item(2, 1)->text(), "   0:13:01,02  h");

        w.m_timeGrid->setCurrentCell(2, 1);
        w.m_insertButton->click();
        InsertTimeDialog* dialog = w.insertDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->m_actionLabel->text(), "Einfügen einer neuen Laufzeit auf Position ");
        EXPECT_EQ(dialog->m_positionLabel->text(), "2");
        // Another row is selected meanwhile; the dialog still inserts at position 2.
        w.m_timeGrid->setCurrentCell(3, 1);
        dialog->m_timeEdit->setTimeText("0:12:50,00");
        dialog->m_okButton->click();
        EXPECT_EQ(w.editing().liste().times, QStringList({ "0:12:34,56", "0:12:50,00", "0:13:01,02", "0:14:00,00" }));

        // Closing: "Ja", then the save dialog cancelled: the window stays open with its changes.
        m_session.prompter.script({ MsgResult::Yes });
        EXPECT_FALSE(w.close());
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.editing().geaendert());
        // "Ja" and a file: saved and closed.
        const QString path = m_dir.filePath("zeiten.VCZ");
        m_answers.enqueue(path);
        m_session.prompter.script({ MsgResult::Yes });
        EXPECT_TRUE(w.close());
        EXPECT_EQ(linesOf(path),
            QStringList({ "[Velocan-Zeitdatei]", "0:12:34,56", "0:12:50,00", "0:13:01,02", "0:14:00,00", "[Ende]" }));
    }

    // The window system's close of `w`, as its title bar's button sends it.
    void titleBarClose(QWidget& w)
    {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        qApp->notify(&w, &close);
    }

    // Makes `window` the active one, for its keys and shortcuts.
    void activate(QWidget* window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    }

    const QString kTimeListChanged
        = QStringLiteral("Die Zeitdatei wurde geändert. Möchten Sie diese Änderungen speichern?");

    // A time typed in "Zeit einfügen" and not taken goes on no way out unasked: its "Abbruch",
    // Escape and its title bar ask, and the safe answer keeps it. Closing the editor asks about it
    // first, then about the editor's own changes: "Abbrechen" there keeps both windows as they
    // were. A time taken with "OK", or none typed, closes the dialog at once.
    TEST_F(TimeListWindowsTest, ATimeTypedInTheEditorsDialogIsAskedAboutBeforeItGoes)
    {
        m_session.state().Zeitgenauigkeit = Zeitgenauigkeit::Zehntel;
        TimeListEditorWindow w(m_session.session);
        w.setFileDialog(dialogs());
        w.show();
        activate(&w);
        QTest::mouseClick(w.m_timeEdit, Qt::LeftButton);
        QTest::keyClick(w.m_timeEdit, Qt::Key_Home);
        QTest::keyClicks(w.m_timeEdit, "012345");
        QTest::mouseClick(w.m_addButton, Qt::LeftButton);
        ASSERT_EQ(w.editing().liste().times, QStringList { "0:12:34,5" });
        QTest::mouseClick(w.m_insertButton, Qt::LeftButton);
        QPointer<InsertTimeDialog> dialog = w.insertDialog();
        ASSERT_TRUE(dialog);
        activate(dialog);
        // Nothing typed: "Abbruch" closes at once.
        m_session.prompter.clear();
        QTest::mouseClick(dialog->m_cancelButton, Qt::LeftButton);
        EXPECT_TRUE(!dialog || !dialog->isVisible());
        EXPECT_TRUE(m_session.prompter.texts().isEmpty());

        QTest::mouseClick(w.m_insertButton, Qt::LeftButton);
        dialog = w.insertDialog();
        ASSERT_TRUE(dialog);
        activate(dialog);
        QTest::mouseClick(dialog->m_timeEdit, Qt::LeftButton);
        QTest::keyClick(dialog->m_timeEdit, Qt::Key_Home);
        QTest::keyClicks(dialog->m_timeEdit, "011000");
        const QString typed = dialog->m_timeEdit->text();
        const struct {
            const char* way;
            std::function<void()> act;
        } ways[] = {
            { "Abbruch", [&dialog] { QTest::mouseClick(dialog->m_cancelButton, Qt::LeftButton); } },
            { "Escape", [&dialog] { QTest::keyClick(dialog->m_timeEdit, Qt::Key_Escape); } },
            { "the title bar", [&dialog] { titleBarClose(*dialog); } },
        };
        for (const auto& way : ways) {
            SCOPED_TRACE(way.way);
            m_session.prompter.clear();
            m_session.prompter.script({ ScriptedPrompter::Escape });
            way.act();
            ASSERT_EQ(m_session.prompter.texts(), QStringList { kDropTypedInputQuestion });
            EXPECT_EQ(m_session.prompter.prompts().first().safe, MsgResult::No);
            ASSERT_TRUE(dialog);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->m_timeEdit->text(), typed);
        }

        // The editor's close: the dialog's time first ("Ja" lets it go), then the editor's
        // changes ("Abbrechen"): both stay as they were.
        m_session.prompter.clear();
        m_session.prompter.script({ MsgResult::Yes, MsgResult::Cancel });
        EXPECT_FALSE(w.close());
        EXPECT_EQ(m_session.prompter.texts(), (QStringList { kDropTypedInputQuestion, kTimeListChanged }));
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->m_timeEdit->text(), typed);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.editing().geaendert());
        // "Einfügen" again keeps the dialog with its time when it is kept.
        m_session.prompter.clear();
        m_session.prompter.script({ MsgResult::No });
        QTest::mouseClick(w.m_insertButton, Qt::LeftButton);
        EXPECT_EQ(m_session.prompter.texts(), QStringList { kDropTypedInputQuestion });
        EXPECT_EQ(w.insertDialog(), dialog.data());
        EXPECT_EQ(dialog->m_timeEdit->text(), typed);

        // "OK" takes the time and closes without a question.
        m_session.prompter.clear();
        QTest::mouseClick(dialog->m_okButton, Qt::LeftButton);
        EXPECT_TRUE(m_session.prompter.texts().isEmpty()) << m_session.prompter.texts().join(u'|').toStdString();
        EXPECT_TRUE(!dialog || !dialog->isVisible());
        EXPECT_EQ(w.editing().liste().times, (QStringList { "0:11:00,0", "0:12:34,5" }));
    }

    TEST_F(TimeListWindowsTest, AConverterWindowSavesTheConvertedTimeListOrRefusesAForeignFile)
    {
        {
            TimeImportWindow w(m_session.session, timeexport::Quelle::DigiPc110);
            w.setFileDialog(dialogs());
            m_answers.enqueue(timelistFixture("lamanager.LAZ"));
            w.m_browseButton->click();
            ASSERT_TRUE(w.m_convertButton->isEnabled());
            w.m_convertButton->click();
            EXPECT_TRUE(w.m_pathEdit->text().isEmpty());
            EXPECT_FALSE(w.m_saveButton->isEnabled());
            ASSERT_FALSE(m_session.prompter.texts().isEmpty());
            EXPECT_EQ(m_session.prompter.texts().last(), timeexport::ablehnungsText(timeexport::Quelle::DigiPc110));
        }
        TimeImportWindow w(m_session.session, timeexport::Quelle::DigiPc111);
        w.setFileDialog(dialogs());
        w.show();
        EXPECT_EQ(w.windowTitle(), "Zeiten importieren aus DIGI PC-111");
        m_answers.enqueue(timelistFixture("digi111.txt"));
        w.m_browseButton->click();
        // Escape closes the choice of a stopping, not the window; the notice of the conversion
        // as its "OK" does.
        w.m_convertButton->click();
        ASSERT_TRUE(w.m_stoppingPanel->isVisible());
        QTest::keyClick(w.m_stoppingList, Qt::Key_Escape);
        EXPECT_FALSE(w.m_stoppingPanel->isVisible());
        ASSERT_TRUE(w.isVisible());
        w.m_convertButton->click();
        ASSERT_TRUE(w.m_stoppingPanel->isVisible());
        ASSERT_EQ(w.m_stoppingList->count(), 3);
        w.m_stoppingList->setCurrentRow(1);
        w.m_stoppingNextButton->click();
        ASSERT_TRUE(w.m_donePanel->isVisible());
        QTest::keyClick(w.m_doneButton, Qt::Key_Escape);
        EXPECT_FALSE(w.m_donePanel->isVisible());
        ASSERT_TRUE(w.isVisible());
        ASSERT_TRUE(w.m_saveButton->isEnabled());
        const QString path = m_dir.filePath("pc111.VCZ");
        m_answers.enqueue(path);
        w.m_saveButton->click();
        // The default rounding [Zeit] Round 1 rounds up to tenths.
        EXPECT_EQ(linesOf(path), QStringList({ "[Velocan-Zeitdatei]", "0:20:00,1", "0:20:10,0", "[Ende]" }));
        EXPECT_FALSE(w.isVisible());
    }

    // Escape acts as the cancel button: "Abbruch" closes each source's import window, and the
    // merge's file choice goes back to the chooser with "< Zurück".
    TEST_F(TimeListWindowsTest, EscapeActsAsTheCancelButton)
    {
        QWidget parent;
        for (const auto quelle : { timeexport::Quelle::DigiPc110, timeexport::Quelle::DigiPc111,
                 timeexport::Quelle::LaManager, timeexport::Quelle::StopWatch }) {
            QPointer<QWidget> w = openTimeImport(m_session.session, quelle, &parent);
            ASSERT_TRUE(w);
            SCOPED_TRACE(w->windowTitle().toStdString());
            ASSERT_TRUE(w->isVisible());
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w.data(), Qt::Key_Escape);
            EXPECT_TRUE(!w || !w->isVisible());
            delete w.data();
        }

        int back = 0;
        QPointer<QWidget> w8 = openTimeListMerge(m_session.session, &parent, [&back] { ++back; });
        ASSERT_TRUE(w8);
        w8->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w8));
        QTest::keyClick(w8->focusWidget() ? w8->focusWidget() : w8.data(), Qt::Key_Escape);
        EXPECT_EQ(back, 1);
        EXPECT_TRUE(!w8 || !w8->isVisible());
        delete w8.data();
    }

    TEST_F(TimeListWindowsTest, TheMergeReachesTheEventFileAndItsDialogChangesTheRowItWasOpenedFor)
    {
        const QString zeiten = m_dir.filePath("zeiten.VCZ");
        ASSERT_TRUE(textfile::writeLines(zeiten, { "[Velocan-Zeitdatei]", "0:10:00,1", "0:10:05,2", "[Ende]" }));
        const QString einlauf = m_dir.filePath("einlauf.VZE");
        ASSERT_TRUE(
            textfile::writeLines(einlauf, { "[Velocan - Zieleinlauferfassung]", "12", "7", "30", "117", "[Ende]" }));

        QWidget parent;
        QPointer<QWidget> w8 = openTimeListMerge(m_session.session, &parent, [] {});
        ASSERT_TRUE(w8);
        auto* form8 = qobject_cast<MergeChoiceWindow*>(w8.data());
        form8->setFileDialog(dialogs());
        m_answers.enqueue(zeiten);
        m_answers.enqueue(einlauf);
        form8->m_timeListButton->click();
        EXPECT_FALSE(form8->m_nextButton->isEnabled());
        form8->m_finishOrderButton->click();
        ASSERT_TRUE(form8->m_nextButton->isEnabled());
        form8->m_nextButton->click();
        QPointer<MergeStatusWindow> form9 = parent.findChild<MergeStatusWindow*>();
        ASSERT_TRUE(form9);
        EXPECT_TRUE(waitUntil([&] { return !w8; }));
        EXPECT_TRUE(m_session.prompter.texts().last().contains("2 Laufzeiten weniger"));
        EXPECT_EQ(form9->currentRow(), 3);
        EXPECT_EQ(form9->m_mergeGrid->item(3, 3)->text(), "    Keine Laufzeit vorhanden");
        // Every column shows its widest cell, and the window is wide enough for all of them.
        form9->show();
        expectAllColumnsInView(*form9->m_mergeGrid);

        // The dialog of row 4, with row 3 selected afterwards: row 4 gets the time.
        form9->m_mergeGrid->setCurrentCell(4, 1);
        form9->m_changeTimeButton->click();
        MergeTimeDialog* dialog = form9->findChild<MergeTimeDialog*>();
        ASSERT_NE(dialog, nullptr);
        form9->m_mergeGrid->setCurrentCell(3, 1);
        dialog->m_timeEdit->setTimeText("0:14:00,00");
        dialog->m_saveButton->click();
        EXPECT_EQ(form9->m_mergeGrid->item(4, 2)->text(), "    0:14:00,00");

        form9->m_saveButton->click();
        EXPECT_TRUE(waitUntil([&] { return !form9; }));
        EXPECT_EQ(leistungInFile(m_path, 12), "0:10:00,1");
        EXPECT_EQ(leistungInFile(m_path, 7), "0:10:05,2");
        EXPECT_EQ(leistungInFile(m_path, 30), "99:99:99,99");
        EXPECT_EQ(leistungInFile(m_path, 117), "0:14:00,0");
        EXPECT_EQ(linesOf(zeiten),
            QStringList({ "[Velocan-Zeitdatei]", "0:10:00,1", "0:10:05,2", "99:99:99,99", "0:14:00,00", "[Ende]" }));

        // A workstation is refused.
        m_session.state().Netzmodus = NetworkRole::Client;
        EXPECT_EQ(openTimeListMerge(m_session.session, &parent, [] {}), nullptr);
        EXPECT_EQ(m_session.prompter.texts().last(),
            "Das Zusammenführen von Zeit- und Zieleinlaufdatei kann nur am Server des Netzwerkes erfolgen.");
    }

    // Closing the merge window asks about a time typed in its open "Zeit ändern" first, then about
    // the merge: "Abbrechen" at the merge keeps both windows, the time typed and the merge unsaved.
    // Let go, both close and the event file is as it was.
    TEST_F(TimeListWindowsTest, ClosingTheMergeAsksAboutTheTimeTypedInItsDialogFirst)
    {
        const QString zeiten = m_dir.filePath("zeiten.VCZ");
        ASSERT_TRUE(textfile::writeLines(zeiten, { "[Velocan-Zeitdatei]", "0:10:00,1", "0:10:05,2", "[Ende]" }));
        const QString einlauf = m_dir.filePath("einlauf.VZE");
        ASSERT_TRUE(textfile::writeLines(einlauf, { "[Velocan - Zieleinlauferfassung]", "12", "7", "[Ende]" }));
        QByteArray eventBefore;
        ASSERT_TRUE(textfile::readBytes(m_path, eventBefore));
        QWidget parent;
        QPointer<QWidget> w8 = openTimeListMerge(m_session.session, &parent, [] {});
        ASSERT_TRUE(w8);
        auto* form8 = qobject_cast<MergeChoiceWindow*>(w8.data());
        form8->setFileDialog(dialogs());
        m_answers.enqueue(zeiten);
        m_answers.enqueue(einlauf);
        QTest::mouseClick(form8->m_timeListButton, Qt::LeftButton);
        QTest::mouseClick(form8->m_finishOrderButton, Qt::LeftButton);
        QTest::mouseClick(form8->m_nextButton, Qt::LeftButton);
        QPointer<MergeStatusWindow> form9 = parent.findChild<MergeStatusWindow*>();
        ASSERT_TRUE(form9);
        activate(form9);
        QTableWidget* grid = form9->m_mergeGrid;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(2, 2)).center());
        QTest::mouseClick(form9->m_changeTimeButton, Qt::LeftButton);
        QPointer<MergeTimeDialog> dialog = form9->findChild<MergeTimeDialog*>();
        ASSERT_TRUE(dialog);
        activate(dialog);
        QTest::mouseClick(dialog->m_timeEdit, Qt::LeftButton);
        QTest::keyClick(dialog->m_timeEdit, Qt::Key_Home);
        QTest::keyClicks(dialog->m_timeEdit, "0111111");
        const QString typed = dialog->m_timeEdit->text();
        const QString timeQuestion
            = QStringLiteral("Die Laufzeit wurde verändert. Möchten Sie diese Änderung speichern?");
        const QString mergeQuestion
            = QStringLiteral("Die Laufzeiten wurden verändert. Möchten Sie diese Änderungen speichern?");

        m_session.prompter.clear();
        m_session.prompter.script({ MsgResult::No, MsgResult::Cancel });
        activate(form9);
        QTest::mouseClick(form9->m_cancelButton, Qt::LeftButton);
        EXPECT_EQ(m_session.prompter.texts(), (QStringList { timeQuestion, mergeQuestion }));
        ASSERT_TRUE(form9 && dialog);
        EXPECT_TRUE(form9->isVisible());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->m_timeEdit->text(), typed);
        EXPECT_EQ(form9->m_mergeGrid->item(2, 2)->text(), "    0:10:05,2");

        m_session.prompter.clear();
        m_session.prompter.script({ MsgResult::No, MsgResult::No });
        QTest::mouseClick(form9->m_cancelButton, Qt::LeftButton);
        EXPECT_EQ(m_session.prompter.texts(), (QStringList { timeQuestion, mergeQuestion }));
        EXPECT_TRUE(waitUntil([&] { return !form9 && !dialog; }));
        QByteArray eventAfter;
        ASSERT_TRUE(textfile::readBytes(m_path, eventAfter));
        EXPECT_EQ(eventAfter, eventBefore);
    }

    TEST_F(TimeListWindowsTest, AMergeCreatesTheResultsFileAndNeverDropsATimeUntold)
    {
        const QString vrz = m_dir.filePath("lauf.vrz");
        ASSERT_FALSE(QFileInfo::exists(vrz));
        QByteArray eventBefore;
        ASSERT_TRUE(textfile::readBytes(m_path, eventBefore));
        const QString zeiten = m_dir.filePath("zeiten.VCZ");
        ASSERT_TRUE(textfile::writeLines(zeiten, { "[Velocan-Zeitdatei]", "0:75:00,0", "0:41:00,0", "[Ende]" }));
        const QString einlauf = m_dir.filePath("einlauf.VZE");
        ASSERT_TRUE(textfile::writeLines(einlauf, { "[Velocan - Zieleinlauferfassung]", "12", "7", "[Ende]" }));
        const auto eventUnchanged = [&] {
            QByteArray now;
            return textfile::readBytes(m_path, now) && now == eventBefore;
        };

        QWidget parent;
        QPointer<QWidget> w8 = openTimeListMerge(m_session.session, &parent, [] {});
        ASSERT_TRUE(w8);
        auto* form8 = qobject_cast<MergeChoiceWindow*>(w8.data());
        form8->setFileDialog(dialogs());
        m_answers.enqueue(zeiten);
        m_answers.enqueue(einlauf);
        form8->m_timeListButton->click();
        form8->m_finishOrderButton->click();

        // 75 minutes: the time list is refused with the line, before any row is shown.
        form8->m_nextButton->click();
        EXPECT_EQ(parent.findChild<MergeStatusWindow*>(), nullptr);
        EXPECT_TRUE(m_session.prompter.texts().last().contains("Zeile 2 (\"0:75:00,0\")"))
            << m_session.prompter.texts().last().toStdString();
        EXPECT_TRUE(m_session.prompter.texts().last().contains("Minutenbereich"));
        EXPECT_TRUE(eventUnchanged());
        // The merge has made the event's results file, empty.
        EXPECT_TRUE(QFileInfo(vrz).isFile());
        EXPECT_EQ(QFileInfo(vrz).size(), 0);

        // A hundred hours is a time line but no performance: saving names the start number first,
        // and "Nein" writes nothing.
        ASSERT_TRUE(textfile::writeLines(zeiten, { "[Velocan-Zeitdatei]", "100:00:00,0", "0:41:00,0", "[Ende]" }));
        ASSERT_TRUE(w8);
        form8->m_nextButton->click();
        QPointer<MergeStatusWindow> form9 = parent.findChild<MergeStatusWindow*>();
        ASSERT_TRUE(form9);
        m_session.prompter.clear();
        m_session.prompter.script({ MsgResult::No });
        form9->m_saveButton->click();
        ASSERT_EQ(m_session.prompter.texts().size(), 1);
        EXPECT_TRUE(m_session.prompter.texts().first().contains("Startnummer 12 (Platz 1): 100:00:00,0"))
            << m_session.prompter.texts().first().toStdString();
        EXPECT_TRUE(form9);
        EXPECT_TRUE(form9->isChanged());
        EXPECT_TRUE(eventUnchanged());

        // "Ja": the other finisher gets his time, 12 keeps the result he had.
        m_session.prompter.script({ MsgResult::Yes });
        form9->m_saveButton->click();
        EXPECT_TRUE(waitUntil([&] { return !form9; }));
        EXPECT_EQ(leistungInFile(m_path, 7), "0:41:00,0");
        EXPECT_EQ(leistungInFile(m_path, 12), "99:99:99,99");
        EXPECT_EQ(QFileInfo(vrz).size(), 0);
    }

    TEST_F(TimeListWindowsTest, ACsvImportThatCannotWriteItsErrorFileSaysSoAndKeepsTheRecords)
    {
        CsvImportWindow w(m_session.session);
        w.setFileDialog(dialogs());
        w.show();
        // A folder in the error file's place: every write of it fails.
        const QString fehlerdatei = m_dir.filePath("TimeImportError.txt");
        ASSERT_TRUE(QFile::remove(fehlerdatei));
        ASSERT_TRUE(QDir().mkdir(fehlerdatei));
        m_answers.enqueue(timelistFixture("ergebnisse.csv"));
        w.m_openButton->click();
        for (QCheckBox* box : w.m_courseChecks)
            box->setChecked(true);
        m_session.prompter.clear();
        w.m_importButton->click();
        ASSERT_EQ(m_session.prompter.texts().size(), 1);
        const QString said = m_session.prompter.texts().first();
        EXPECT_TRUE(said.contains("konnten nicht in der Fehlerdatei")) << said.toStdString();
        EXPECT_FALSE(said.contains("gespeichert und stehen dort")) << said.toStdString();
        const QStringList records { "0:13:01,1;2;", "0:14:00,0;999;", "0:15:00,0;3;" };
        EXPECT_EQ(w.import().fehlerliste(), records);
        EXPECT_EQ(w.m_errorLabel->text(), "  3 Fehler");

        // Closing while the file still cannot be written asks; "Nein" keeps the window.
        m_session.prompter.script({ MsgResult::No, MsgResult::No });
        EXPECT_FALSE(w.close());
        EXPECT_TRUE(m_session.prompter.texts().last().contains("gehen diese Datensätze verloren"));
        EXPECT_EQ(w.import().fehlerliste(), records);

        // Once it can be written, closing writes the records there.
        ASSERT_TRUE(QDir().rmdir(fehlerdatei));
        m_session.prompter.script({ MsgResult::No });
        EXPECT_TRUE(w.close());
        EXPECT_EQ(linesOf(fehlerdatei), records);
    }

    // Escape at "… jetzt endgültig abspeichern?" keeps the imported times unsaved: closing the
    // window still asks. Only a clicked "Nein" leaves them unsaved on purpose.
    TEST_F(TimeListWindowsTest, EscapeAtTheSaveQuestionKeepsTheImportUnsaved)
    {
        CsvImportWindow w(m_session.session);
        w.setFileDialog(dialogs());
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        m_answers.enqueue(timelistFixture("ergebnisse.csv"));
        QTest::mouseClick(w.m_openButton, Qt::LeftButton);
        // Each course box on its tick (a box is wider than its tick and name).
        for (QCheckBox* box : w.m_courseChecks)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        m_session.prompter.script({ MsgResult::No });
        QTest::mouseClick(w.m_importButton, Qt::LeftButton);
        ASSERT_EQ(w.m_resultGrid->rowCount(), 1);
        ASSERT_TRUE(w.m_saveButton->isEnabled());
        const QString gespeichert = leistungInFile(m_path, 117);

        const auto frageZumSchliessen = [&] {
            for (const QString& text : m_session.prompter.texts())
                if (text.startsWith("Sie haben die importierten Zeiten noch nicht"))
                    return true;
            return false;
        };
        m_session.prompter.clear();
        m_session.prompter.script({ ScriptedPrompter::Escape });
        QTest::mouseClick(w.m_saveButton, Qt::LeftButton);
        ASSERT_EQ(m_session.prompter.prompts().size(), 1);
        EXPECT_TRUE(m_session.prompter.texts().first().startsWith("Möchten Sie die importierten Zeiten jetzt"));
        EXPECT_EQ(leistungInFile(m_path, 117), gespeichert);
        // Closing asks, and its Escape keeps the window with the times.
        m_session.prompter.script({ ScriptedPrompter::Escape });
        EXPECT_FALSE(w.close());
        EXPECT_TRUE(frageZumSchliessen());
        EXPECT_EQ(w.m_resultGrid->rowCount(), 1);

        // A clicked "Nein": the window closes without asking again.
        m_session.prompter.clear();
        m_session.prompter.script({ MsgResult::No });
        QTest::mouseClick(w.m_saveButton, Qt::LeftButton);
        EXPECT_TRUE(w.close());
        EXPECT_FALSE(frageZumSchliessen()) << m_session.prompter.texts().join(u'|').toStdString();
        EXPECT_EQ(leistungInFile(m_path, 117), gespeichert);
    }

    // A time typed in "Markierte Zeit bearbeiten" goes on no way out unasked but its "Abbruch":
    // Escape, "Markierte Zeit bearbeiten" for another row and the window's title bar ask, and the
    // safe answer keeps the panel with the time. "Übernehmen" gives the time to the runner the
    // panel was opened for, also after a time above it was deleted.
    TEST_F(TimeListWindowsTest, ATimeTypedInTheImportsEditPanelIsAskedAboutAndGoesToItsRunner)
    {
        const QString file = m_dir.filePath("drei.csv");
        ASSERT_TRUE(textfile::writeLines(file, { "0:20:00,0;7;10 km", "0:21:00,0;12;10 km", "0:22:00,0;117;10 km" }));
        CsvImportWindow w(m_session.session);
        w.setFileDialog(dialogs());
        w.show();
        activate(&w);
        m_answers.enqueue(file);
        QTest::mouseClick(w.m_openButton, Qt::LeftButton);
        for (QCheckBox* box : w.m_courseChecks)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QTest::mouseClick(w.m_importButton, Qt::LeftButton);
        ASSERT_EQ(w.import().ergebnisse().size(), 3);
        QTableWidget* grid = w.m_resultGrid;
        const auto clickRow = [grid](int row) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 3)).center());
        };
        const auto timeOf = [&w](int startnummer) {
            for (const CsvResultImport::ErgebnisZeile& e : w.import().ergebnisse())
                if (e.startnummer == startnummer)
                    return e.zeit;
            return QString();
        };

        // Nothing typed: Escape closes the panel at once.
        m_session.prompter.clear();
        clickRow(1);
        QTest::mouseClick(w.m_editTimeButton, Qt::LeftButton);
        ASSERT_TRUE(w.m_editPanel->isVisible());
        QTest::keyClick(w.m_editTimeEdit, Qt::Key_Escape);
        EXPECT_FALSE(w.m_editPanel->isVisible());
        EXPECT_TRUE(m_session.prompter.texts().isEmpty());

        clickRow(1);
        QTest::mouseClick(w.m_editTimeButton, Qt::LeftButton);
        ASSERT_EQ(w.m_editStartNumberEdit->text(), "12");
        QTest::mouseClick(w.m_editTimeEdit, Qt::LeftButton);
        QTest::keyClick(w.m_editTimeEdit, Qt::Key_Home);
        QTest::keyClicks(w.m_editTimeEdit, "031313");
        const QString typed = w.m_editTimeEdit->text();
        ASSERT_NE(typed, w.import().ergebnisse().at(1).zeit);
        const struct {
            const char* way;
            std::function<void()> act;
            QString question;
        } ways[] = {
            { "Escape", [&w] { QTest::keyClick(w.m_editTimeEdit, Qt::Key_Escape); }, kDropTypedRecordQuestion },
            { "Markierte Zeit bearbeiten",
                [&] {
                    clickRow(2);
                    QTest::mouseClick(w.m_editTimeButton, Qt::LeftButton);
                },
                kDropTypedRecordQuestion },
            { "the title bar", [&w] { titleBarClose(w); }, kDropTypedInputQuestion },
        };
        for (const auto& way : ways) {
            SCOPED_TRACE(way.way);
            m_session.prompter.clear();
            m_session.prompter.script({ ScriptedPrompter::Escape });
            way.act();
            ASSERT_EQ(m_session.prompter.texts(), QStringList { way.question });
            EXPECT_EQ(m_session.prompter.prompts().first().safe, MsgResult::No);
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(w.m_editPanel->isVisible());
            EXPECT_EQ(w.m_editStartNumberEdit->text(), "12");
            EXPECT_EQ(w.m_editTimeEdit->text(), typed);
        }

        // The time of 7, above the edited row, is deleted: the typed time still goes to 12.
        m_session.prompter.clear();
        m_session.prompter.script({ MsgResult::Yes });
        clickRow(0);
        QTest::mouseClick(w.m_deleteTimeButton, Qt::LeftButton);
        ASSERT_EQ(w.import().ergebnisse().size(), 2);
        QTest::mouseClick(w.m_editApplyButton, Qt::LeftButton);
        EXPECT_FALSE(w.m_editPanel->isVisible());
        EXPECT_EQ(timeOf(12), typed);
        EXPECT_EQ(timeOf(117), "0:22:00,0");

        m_session.prompter.script({ MsgResult::No });
        EXPECT_TRUE(w.close());
    }

    // A course named with "&" shows on its box as it was typed, and the times of its runners are
    // imported when that box is ticked.
    TEST_F(TimeListWindowsTest, TheCsvImportShowsAnAmpersandInACourseAsTypedAndImportsItsTimes)
    {
        const QString course = QStringLiteral("Lauf & Walk");
        const QStringList lines = eventWith({ participantLine(117, course), participantLine(30, "5 km") })
                                      .replaceInStrings("10 km", course);
        ASSERT_TRUE(textfile::writeLines(m_path, lines).ok());
        m_session.document().adopt(m_path, lines, {});
        const QString file = m_dir.filePath("ergebnisse.csv");
        ASSERT_TRUE(textfile::writeLines(file, { "0:12:34,56;117;" + course, "0:15:00;30;5 km" }).ok());

        CsvImportWindow w(m_session.session);
        w.setFileDialog(dialogs());
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        ASSERT_EQ(w.m_courseChecks.size(), 2);
        QCheckBox* box = w.m_courseChecks.first();
        expectShownAsTyped(box->text(), course);
        m_answers.enqueue(file);
        QTest::mouseClick(w.m_openButton, Qt::LeftButton);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        ASSERT_TRUE(box->isChecked());
        QTest::mouseClick(w.m_importButton, Qt::LeftButton);
        ASSERT_EQ(w.m_resultGrid->rowCount(), 1);
        EXPECT_EQ(w.m_resultGrid->item(0, 0)->text().trimmed(), "117");
        m_session.prompter.script({ MsgResult::Yes });
        QTest::mouseClick(w.m_saveButton, Qt::LeftButton);
        EXPECT_EQ(leistungInFile(m_path, 117), "0:12:34,6");
        EXPECT_EQ(leistungInFile(m_path, 30), kNoResult.toString());
        EXPECT_TRUE(w.close());
    }

    TEST_F(TimeListWindowsTest, TheCsvImportWritesTheResultsAndKeepsUnknownNumbersInTheErrorFile)
    {
        CsvImportWindow w(m_session.session);
        w.setFileDialog(dialogs());
        w.show();
        ASSERT_EQ(w.m_courseChecks.size(), 2);
        EXPECT_EQ(w.m_courseChecks.first()->objectName(), "MyBitCheckBox1");
        m_answers.enqueue(timelistFixture("ergebnisse.csv"));
        w.m_openButton->click();
        ASSERT_EQ(w.m_importGrid->rowCount(), 4);
        EXPECT_EQ(w.m_importCountLabel->text(), "4 Datensätze");
        for (QCheckBox* box : w.m_courseChecks)
            box->setChecked(true);
        m_session.prompter.script({ MsgResult::No });
        w.m_importButton->click();
        EXPECT_TRUE(m_session.prompter.texts().last().startsWith("Es konnten nicht für alle"));
        EXPECT_EQ(w.m_resultGrid->rowCount(), 1);
        EXPECT_EQ(linesOf(m_dir.filePath("TimeImportError.txt")),
            QStringList({ "0:13:01,1;2;", "0:14:00,0;999;", "0:15:00,0;3;" }));
        ASSERT_TRUE(w.m_saveButton->isEnabled());
        m_session.prompter.script({ MsgResult::Yes });
        w.m_saveButton->click();
        EXPECT_EQ(leistungInFile(m_path, 117), "0:12:34,6");
        EXPECT_EQ(w.m_resultGrid->rowCount(), 0);
        EXPECT_TRUE(w.close());
    }

} // namespace
} // namespace velocan::test
