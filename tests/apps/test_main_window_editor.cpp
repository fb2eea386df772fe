// The main window and the event editor together: a new event created from the main window's
// command becomes the current event once the editor has saved it, and stays as the editor left it.
#include "capture/result_outbox.h"
#include "core/text_file.h"
#include "registration/ui/event_editor/event_editor.h"
#include "registration/ui/event_editor/event_editor_header_page.h"
#include "shell/main_window.h"
#include "tests/capture/outbox_fixture.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace velocan;

namespace {

// Opens the editor by the main window's event command and returns it.
EventEditor* openEditor(MainWindow& mainWindow)
{
    const QList<EventEditor*> before = mainWindow.findChildren<EventEditor*>();
    mainWindow.openEventEditor();
    for (EventEditor* editor : mainWindow.findChildren<EventEditor*>())
        if (!before.contains(editor))
            return editor;
    return nullptr;
}

// Creates the event "Waldlauf" in `file` through the editor, with the timing system item given.
EventEditor* createEvent(MainWindow& mainWindow, const QString& file, int timingItem)
{
    EventEditor* editor = openEditor(mainWindow);
    if (!editor)
        return nullptr;
    editor->setFileDialogHandler([file](const FileDialogRequest&) { return file; });
    EventHeaderPage& header = editor->headerPage();
    header.m_eventNameEdit->setText(QStringLiteral("Waldlauf"));
    header.m_organiserEdit->setText(QStringLiteral("TSV Süd"));
    header.m_venueEdit->setText(QStringLiteral("Köln"));
    header.m_timingSystemBox->setCurrentIndex(timingItem);
    QTest::mouseClick(editor->m_applyButton, Qt::LeftButton);
    return editor;
}

} // namespace

TEST(MainWindowWithEventEditor, ANewEventSavedInTheEditorBecomesTheCurrentEvent)
{
    test::TempProgramFolder folder;
    test::TestSession services;

    MainWindow mainWindow(services.session, folder.path());
    mainWindow.show();
    ASSERT_TRUE(mainWindow.m_eventEditorButton->isEnabled());
    EXPECT_EQ(mainWindow.m_eventEditorLabel->text(), MainWindow::kNeueVeranstaltung);

    const QString file = folder.file(QStringLiteral("Daten/Waldlauf.vca"));
    ASSERT_NE(createEvent(mainWindow, file, 1), nullptr);

    QStringList written;
    ASSERT_TRUE(textfile::readLines(file, written).ok());
    EXPECT_EQ(written.value(2), QStringLiteral("Waldlauf"));
    EXPECT_EQ(mainWindow.document().WettkampfDateiName(), file);
    EXPECT_EQ(mainWindow.document().Wettkampfdatei(), written);
    EXPECT_EQ(mainWindow.m_eventEditorLabel->text(), MainWindow::kAktuelleVeranstaltung);
    EXPECT_TRUE(mainWindow.m_headlineLabel->text().startsWith(QStringLiteral("Waldlauf")));
    EXPECT_EQ(mainWindow.state().Bearbeitungsmodus, EventEditorMode::AktuelleVeranstaltung);
}

// Without a timing family the opening of an event sets no timing system; a save in the editor is
// no opening, so the system chosen there stays, and the editor opened again saves without asking.
TEST(MainWindowWithEventEditor, TheTimingSystemChosenInTheEditorStaysAfterTheSave)
{
    test::TempProgramFolder folder;
    test::TestSession services;
    MainWindow mainWindow(services.session, folder.path());
    mainWindow.show();
    ASSERT_TRUE(mainWindow.state().Zeitmessfamilie == TimingFamily::Keine);

    const QString file = folder.file(QStringLiteral("Daten/Waldlauf.vca"));
    EventEditor* first = createEvent(mainWindow, file, 3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mainWindow.state().Zeitmesssystem, TimingSystem::CorvaneNetzwerk);
    QTest::mouseClick(first->m_cancelButton, Qt::LeftButton);
    ASSERT_FALSE(first->isVisible());

    services.prompter.clear();
    EventEditor* second = openEditor(mainWindow);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(mainWindow.state().Bearbeitungsmodus, EventEditorMode::AktuelleVeranstaltung);
    EXPECT_EQ(second->headerPage().m_timingSystemBox->currentIndex(), 3) << "not \"-- bitte wählen --\"";
    second->headerPage().m_venueEdit->setText(QStringLiteral("Bonn"));
    QTest::mouseClick(second->m_applyButton, Qt::LeftButton);

    EXPECT_TRUE(services.prompter.prompts().isEmpty()) << services.prompter.texts().join(u'|').toStdString();
    QStringList written;
    ASSERT_TRUE(textfile::readLines(file, written).ok());
    EXPECT_EQ(written.value(4), QStringLiteral("Bonn"));
    EXPECT_EQ(written.value(7), QStringLiteral("2"));
    EXPECT_FALSE(second->model().VeranstaltungGeaendert());
    EXPECT_EQ(mainWindow.state().Zeitmesssystem, TimingSystem::CorvaneNetzwerk);
}

// The open event's date stepped back a day in the editor while the list of results keeps a finish
// the server has not confirmed (a timing window holds the list): the save reads the event again,
// which is no opening. The list stays the open event's, goes on sending, and its file names the
// corrected date.
TEST(MainWindowWithEventEditor, ADateCorrectedInTheEditorKeepsTheListOfResultsOfTheOpenEvent)
{
    test::TempProgramFolder folder;
    test::TestSession services;
    services.state().ProgrammPfad = folder.path();
    MainWindow mainWindow(services.session, folder.path());
    mainWindow.state().Zeitmessfamilie = TimingFamily::Zordex;
    mainWindow.show();
    const QString file = folder.file(QStringLiteral("Daten/Silvester.vca"));
    ASSERT_TRUE(textfile::writeLines(file,
        outboxtest::eventLines(
            QStringLiteral("Silvesterlauf"), QStringLiteral("31.12.2024"), { outboxtest::participant(123) }))
                    .ok());
    ASSERT_TRUE(mainWindow.OpenEvent(file));
    const std::shared_ptr<ResultOutbox> held = ResultOutbox::halten(services.session);
    outboxtest::ServerLink link;
    link.connected = false;
    QObject owner;
    held->setLink(&owner, &link);
    (void)held->vormerken(outboxtest::chip(123, QStringLiteral("00:45:00,0")));

    QTest::mouseClick(mainWindow.m_eventEditorButton, Qt::LeftButton);
    EventEditor* editor = mainWindow.findChild<EventEditor*>();
    ASSERT_NE(editor, nullptr);
    QDateEdit* date = editor->headerPage().m_eventDateEdit;
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(8, date->height() / 2)); // the day
    QTest::keyClicks(date, QStringLiteral("30"));
    QTest::mouseClick(editor->m_okButton, Qt::LeftButton);

    EXPECT_EQ(mainWindow.document().Wettkampfdatei().value(5), QStringLiteral("30.12.2024"));
    EXPECT_EQ(&ResultOutbox::of(services.session), held.get());
    EXPECT_FALSE(held->abgeloest());
    EXPECT_EQ(held->anzahl(), 1);
    const capturerecovery::Inhalt kept
        = capturerecovery::read(held->pfad(), capturerecovery::Veranstaltung::aus(mainWindow.document()));
    EXPECT_EQ(kept.herkunft, capturerecovery::Herkunft::Eigen);
    EXPECT_EQ(kept.von.datum, QStringLiteral("30.12.2024"));
}
