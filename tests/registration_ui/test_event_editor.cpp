// The event editor driven through its widgets only: typing into the named fields, clicking the
// named buttons, answering messages and file dialogs through the test hooks.
#include "core/controls/bit_check_box.h"
#include "core/event_document.h"
#include "core/shared_state.h"
#include "core/text_file.h"
#include "core/ui/message_box.h"
#include "core/ui/message_dialog.h"
#include "platform/sound.h"
#include "registration/ui/event_editor.h"
#include "registration/ui/t_form11.h"
#include "registration/ui/t_form28.h"
#include "registration/ui/t_form43.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace velocan;

namespace {

// Runs `step` on the modal dialog of type D that the next action opens.
template <typename D> void whenModal(std::function<void(D&)> step)
{
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// A radio button reacts on its indicator and caption only, not on the whole stretched widget.
void clickRadio(QRadioButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

void clickBox(TBitCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, box->glyphRect().center()); }

void type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

class EventEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.Datenordner = folder.path();
        state.ProgrammPfad = folder.path();
    }

    TForm6* openEditor(int modus)
    {
        state.Bearbeitungsmodus = modus;
        auto* editor = new TForm6(services.session);
        editor->setFileDialogHandler([this](const FileDialogRequest& request) {
            fileRequests.append(request);
            return chosenFile;
        });
        editor->show();
        m_editor = editor;
        return editor;
    }

    void TearDown() override { delete m_editor.data(); }

    test::TempProgramFolder folder;
    test::TestSession services;
    SharedState& state = services.state();
    EventDocument& document = services.document();
    platform::SilentSound& sound = services.sound;
    QString chosenFile;
    QList<FileDialogRequest> fileRequests;
    QStringList notices;
    QList<MessageDlgRequest> boxes;
    ScopedMessageHandler noticeHandler { [this](MessageKind, const QString& text) {
        notices.append(text);
        return true;
    } };
    ScopedMessageDlgHandler boxHandler { [this](const MessageDlgRequest& request) {
        boxes.append(request);
        return request.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
    } };

private:
    QPointer<TForm6> m_editor;
};

void addAgeClass(TForm6& editor, const QString& name, const QString& from, const QString& to, bool male)
{
    if (editor.Button1->text() == u"&Neu")
        click(editor.Button1);
    type(editor.Edit6, name);
    type(editor.Edit4, from);
    type(editor.Edit5, to);
    clickRadio(male ? editor.RadioMaennlich : editor.RadioWeiblich);
    click(editor.Button1);
}

TEST_F(EventEditorTest, NewEventTypedThroughTheWidgetsIsSavedAsAWholeEventFile)
{
    chosenFile = folder.file(QStringLiteral("Daten/Stadtlauf.vca"));
    QDir().mkpath(folder.file(QStringLiteral("Daten")));
    state.Zeitmesssystem = -1;
    TForm6* editor = openEditor(TForm6::NeueVeranstaltung);

    // Page 0: the header and the timing system.
    type(editor->Edit1, QStringLiteral("Stadtlauf"));
    type(editor->Edit2, QStringLiteral("LG Nord"));
    type(editor->Edit3, QStringLiteral("Hamm"));
    editor->DateTimePicker1->setDate(QDate(2024, 5, 1));
    editor->ComboBox2->setFocus();
    QTest::keyClick(editor->ComboBox2, Qt::Key_Down);
    EXPECT_EQ(state.Zeitmesssystem, 0) << "the main window learns the timing system at once";

    // Page 2 without classes is refused and the editor goes to page 1.
    editor->TabbedNotebook1->setCurrentIndex(2);
    EXPECT_EQ(editor->TabbedNotebook1->currentIndex(), 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.last().text,
        QStringLiteral("Bitte legen Sie erst Altersklassen für die Veranstaltung an, ehe Sie Wettbewerbe definieren."));

    // Page 1: two classes; the female one typed first still ends up after the male one.
    addAgeClass(*editor, QStringLiteral("W 30"), QStringLiteral("30"), QStringLiteral("39"), false);
    addAgeClass(*editor, QStringLiteral("M 30"), QStringLiteral("30"), QStringLiteral("39"), true);
    ASSERT_EQ(editor->ListBox1->count(), 2);
    EXPECT_EQ(editor->ListBox1->item(0)->text(), QStringLiteral("   M 30"));

    // Page 2: a competition; a name with ';' is refused and the dialog stays open.
    editor->TabbedNotebook1->setCurrentIndex(2);
    ASSERT_EQ(editor->TabbedNotebook1->currentIndex(), 2);
    const qsizetype boxesBefore = boxes.size();
    bool refusedWhileOpen = false;
    whenModal<TForm28>([&](TForm28& dialog) {
        type(dialog.Edit1, QStringLiteral("10;km"));
        clickRadio(dialog.RadioItems[1]);
        click(dialog.BitBtn2);
        refusedWhileOpen = dialog.isVisible();
        type(dialog.Edit1, QStringLiteral("10 km"));
        click(dialog.BitBtn2);
    });
    click(editor->Button2);
    EXPECT_TRUE(refusedWhileOpen);
    EXPECT_EQ(boxes.size(), boxesBefore + 1);
    ASSERT_EQ(editor->ListBox2->count(), 1);
    EXPECT_EQ(editor->ListBox2->item(0)->text(), QStringLiteral("   10 km"));
    editor->ListBox4->selectAll();
    click(editor->Button7);
    ASSERT_EQ(editor->ListBox3->count(), 2);

    // Page 4: fee administration with one group for all competitions and classes.
    editor->TabbedNotebook1->setCurrentIndex(4);
    ASSERT_EQ(editor->TabbedNotebook1->currentIndex(), 4);
    clickBox(editor->BitCheckBox3);
    ASSERT_TRUE(editor->Button5->isEnabled());
    click(editor->Button5);
    auto* fees = editor->findChild<TForm43*>();
    ASSERT_NE(fees, nullptr);
    fees->MaskEdit1->setFocus();
    fees->MaskEdit1->setCursorPosition(0);
    QTest::keyClicks(fees->MaskEdit1, QStringLiteral("1250"));
    click(fees->Button1);
    fees->close();

    // Save: the file dialog proposes name and date in the data folder.
    click(editor->BitBtn1);
    ASSERT_EQ(fileRequests.size(), 1);
    EXPECT_EQ(fileRequests[0].proposedName, QStringLiteral("Stadtlauf 01.05.2024.vca"));
    EXPECT_EQ(fileRequests[0].folder, state.Datenordner);

    const QStringList expected = { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "LG Nord", "Hamm",
        "01.05.2024", "0", "0", "False;0", "0", "1", "[Altersklassenmapping]", "[Startgeldsaetze]", "1", "1", "0",
        "Gruppe 1", "alle Strecken;alle AK;", "M 30;12,50;", "W 30;12,50;", "[-----]", "[Startgeldkorrektur]",
        "[Nummernkreise]", "False", "10 km;", "[Klassen]", "M 30", "30", "39", "1", "W 30", "30", "39", "0",
        "[Wettbewerbe]", "10 km", "1;0;0;00:00;0;", "0:00:00,0;0;0;", "M 30", "W 30", "[----------]", "[Sonderwertung]",
        "[Mannschaftswertung]", "[Negativliste]", "Volkssport;ohne Verein; ;", "[Teilnehmer]", "[Ende]" };
    QStringList written;
    ASSERT_TRUE(textfile::readLines(chosenFile, written).ok());
    EXPECT_EQ(written, expected);

    // The new event is now the current one, loaded into the main window's memory.
    EXPECT_EQ(state.Bearbeitungsmodus, TForm6::AktuelleVeranstaltung);
    EXPECT_EQ(document.WettkampfDateiName(), chosenFile);
    EXPECT_EQ(document.Wettkampfdatei(), expected);
    EXPECT_FALSE(editor->VeranstaltungGeaendert);
}

TEST_F(EventEditorTest, SavingWithoutTimingSystemOrWithCancelledDialogWritesNothing)
{
    TForm6* editor = openEditor(TForm6::NeueVeranstaltung);
    type(editor->Edit1, QStringLiteral("Lauf"));
    click(editor->BitBtn1);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0],
        QStringLiteral("Bitte geben Sie das Zeitmesssystem, das bei dieser Veranstaltung eingesetzt wird, an."));
    EXPECT_TRUE(fileRequests.isEmpty());

    editor->ComboBox2->setCurrentIndex(2);
    chosenFile.clear(); // the user cancels the file dialog
    click(editor->BitBtn1);
    EXPECT_EQ(fileRequests.size(), 1);
    EXPECT_TRUE(editor->VeranstaltungGeaendert);
    EXPECT_EQ(state.Bearbeitungsmodus, TForm6::NeueVeranstaltung);
    EXPECT_EQ(state.Zeitmesssystem, 1);
}

TEST_F(EventEditorTest, RenamingAClassKeepsAParticipantTheServerAddedMeanwhile)
{
    const QString path = folder.file(QStringLiteral("Lauf.vca"));
    const QString renamed = QStringLiteral("1;Anna;Alt;TV Ost;1990;10 km;M 30;99:99:99,99;;0;0;00,00{00,00};");
    const QStringList event = { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Lauf", "Verein", "Ort",
        "01.05.2024", "0", "0", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]",
        "[Startgeldkorrektur]", "[Nummernkreise]", "False", "10 km;", "[Klassen]", "M 30", "30", "39", "1", "W 30",
        "30", "39", "0", "[Wettbewerbe]", "10 km", "1;0;0;00:00;0;", "0:00:00,0;0;0;", "M 30", "W 30", "[----------]",
        "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]", "Volkssport;ohne Verein; ;", "[Teilnehmer]",
        renamed, "[Ende]" };
    ASSERT_TRUE(textfile::writeLines(path, event).ok());
    document.setEvent(path);
    ASSERT_TRUE(document.TeilnehmerLaden().ok());
    state.Zeitmesssystem = 0;

    TForm6* editor = openEditor(TForm6::AktuelleVeranstaltung);
    EXPECT_EQ(editor->Edit1->text(), QStringLiteral("Lauf"));
    EXPECT_EQ(editor->ComboBox2->currentIndex(), 1);
    editor->TabbedNotebook1->setCurrentIndex(1);
    editor->ListBox1->setCurrentRow(0);
    whenModal<TForm11>([](TForm11& dialog) {
        type(dialog.Edit2, QStringLiteral("W 30")); // taken: refused, the dialog stays
        click(dialog.BitBtn2);
        EXPECT_TRUE(dialog.isVisible());
        type(dialog.Edit2, QStringLiteral("M30"));
        click(dialog.BitBtn2);
    });
    click(editor->Button15);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last().text, QStringLiteral("Die Altersklasse 'M 30' wurde in 'M30' umbenannt."));
    EXPECT_EQ(editor->ListBox1->item(0)->text(), QStringLiteral("   M30"));

    // The server registers a participant while the editor is open.
    const QString added = QStringLiteral("2;Berta;Neu;TV West;1988;10 km;W 30;99:99:99,99;;0;0;00,00{00,00};");
    QStringList onDisk = event;
    onDisk.insert(onDisk.indexOf(QStringLiteral("[Ende]")), added);
    ASSERT_TRUE(textfile::writeLines(path, onDisk).ok());

    click(editor->BitBtn1);
    QStringList written;
    ASSERT_TRUE(textfile::readLines(path, written).ok());
    EXPECT_TRUE(written.contains(added)) << "the participant the server added survives the save";
    EXPECT_TRUE(written.contains(QStringLiteral("1;Anna;Alt;TV Ost;1990;10 km;M30;99:99:99,99;;0;0;00,00{00,00};")));
    const int klassen = written.indexOf(QStringLiteral("[Klassen]"));
    EXPECT_EQ(written.value(klassen + 1), QStringLiteral("M30"));
    EXPECT_EQ(written.count(QStringLiteral("M30")), 2) << "class block and admitted class";
    EXPECT_EQ(document.Wettkampfdatei(), written);
    EXPECT_FALSE(editor->VeranstaltungGeaendert);
}

} // namespace
