// The main window and the event editor together: a new event created from the main window's
// command becomes the current event once the editor has saved it.
#include "core/text_file.h"
#include "shell/main_window.h"
#include "core/ui/message_box.h"
#include "core/ui/message_dialog.h"
#include "registration/ui/event_editor.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace velocan;

TEST(MainWindowWithEventEditor, ANewEventSavedInTheEditorBecomesTheCurrentEvent)
{
    test::TempProgramFolder folder;
    test::TestSession services;
    ScopedMessageHandler notices([](MessageKind, const QString&) { return true; });
    ScopedMessageDlgHandler boxes(
        [](const MessageDlgRequest& r) { return r.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes; });

    TForm5 mainWindow(services.session, folder.path());
    mainWindow.show();
    ASSERT_TRUE(mainWindow.SpeedButton1->isEnabled());
    EXPECT_EQ(mainWindow.Label1->text(), TForm5::kNeueVeranstaltung);

    mainWindow.SpeedButton1Click();
    auto* editor = mainWindow.findChild<TForm6*>();
    ASSERT_NE(editor, nullptr);
    const QString file = folder.file(QStringLiteral("Daten/Waldlauf.vca"));
    editor->setFileDialogHandler([&file](const FileDialogRequest&) { return file; });
    editor->Edit1->setText(QStringLiteral("Waldlauf"));
    editor->Edit2->setText(QStringLiteral("TSV Süd"));
    editor->Edit3->setText(QStringLiteral("Köln"));
    editor->ComboBox2->setCurrentIndex(1);
    QTest::mouseClick(editor->BitBtn1, Qt::LeftButton);

    QStringList written;
    ASSERT_TRUE(textfile::readLines(file, written).ok());
    EXPECT_EQ(written.value(2), QStringLiteral("Waldlauf"));
    EXPECT_EQ(mainWindow.document().WettkampfDateiName(), file);
    EXPECT_EQ(mainWindow.document().Wettkampfdatei(), written);
    EXPECT_EQ(mainWindow.Label1->text(), TForm5::kAktuelleVeranstaltung);
    EXPECT_TRUE(mainWindow.Label7->text().startsWith(QStringLiteral("Waldlauf")));
    EXPECT_EQ(mainWindow.state().Bearbeitungsmodus, 1);
}
