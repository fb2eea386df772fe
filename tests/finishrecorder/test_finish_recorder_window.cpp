#include "core/controls/notice_list.h"
#include "core/text_file.h"
#include "finishrecorder/finish_order_recovery.h"
#include "finishrecorder/ui/finish_recorder_window.h"
#include "finishrecorder/ui/place_dialogs.h"
#include "finishrecorder/ui/start_number_edit.h"
#include "tests/support/io_fault.h"
#include "tests/support/notices_in_view.h"
#include "tests/support/test_session.h"
#include "tests/support/typing.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace velocan;

namespace {

// The recorder's window on a test session; the save dialog answers with `savePath`.
struct FinishRecorderWindowTest : ::testing::Test {
    test::TestSession t;
    QTemporaryDir dir;
    QString savePath;
    QString openPath;
    std::unique_ptr<FinishRecorderWindow> form;

    void open(const QString& eventPath = QString())
    {
        form = std::make_unique<FinishRecorderWindow>(t.session, eventPath,
            FinishOrderRecorder::FileDialogs {
                [this] { return openPath; }, [this] { return savePath; }, [] { return QString(); } });
        form->show();
    }

    void type(const QString& text)
    {
        QTest::keyClicks(form->m_startNumberEdit, text);
        QTest::keyClick(form->m_startNumberEdit, Qt::Key_Return);
    }

    QStringList column(int c) const
    {
        QStringList cells;
        for (int row = 0; row < form->m_finishGrid->rowCount(); ++row) {
            const QTableWidgetItem* item = form->m_finishGrid->item(row, c);
            cells << (item ? item->text() : QString());
        }
        return cells;
    }
};

} // namespace

// Records, edits and saves a finish order through the window's widgets alone.
TEST_F(FinishRecorderWindowTest, RecordsEditsAndSavesThroughItsWidgets)
{
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zieleinlauf  Neu"));
    EXPECT_FALSE(form->m_searchButton->isEnabled());
    type(QStringLiteral("12"));
    type(QStringLiteral("7"));
    type(QStringLiteral("30"));
    EXPECT_EQ(column(0), (QStringList { "1.", "2.", "3.", "" }));
    EXPECT_EQ(column(1), (QStringList { "12", "7", "30", "" }));
    EXPECT_EQ(column(2), (QStringList { "OK", "OK", "OK", "" }));
    EXPECT_TRUE(form->m_startNumberEdit->text().isEmpty());
    EXPECT_TRUE(form->m_searchButton->isEnabled());

    // A number typed twice is refused, in the window.
    type(QStringLiteral("7"));
    EXPECT_EQ(form->m_notices->texts(), QStringList { "Startnummer 7: Diese Startnummer wurde bereits eingegeben." });
    EXPECT_TRUE(t.prompter.prompts().isEmpty());
    EXPECT_EQ(form->recorder().count(), 3);

    // Insert 44 before place 2 through the insert dialog.
    form->m_finishGrid->setCurrentCell(1, 1);
    QTest::mouseClick(form->m_insertButton, Qt::LeftButton);
    InsertNumberDialog* insert = form->insertDialog();
    ASSERT_TRUE(insert->isVisible());
    EXPECT_EQ(insert->m_placeLabel->text(), QStringLiteral("2"));
    EXPECT_EQ(insert->m_oldNumberEdit->text(), QStringLiteral("7"));
    QTest::keyClicks(insert->m_newNumberEdit, QStringLiteral("44"));
    QTest::mouseClick(insert->m_okButton, Qt::LeftButton);
    EXPECT_FALSE(insert->isVisible());
    EXPECT_EQ(column(1), (QStringList { "12", "44", "7", "30", "" }));
    EXPECT_EQ(column(0), (QStringList { "1.", "2.", "3.", "4.", "" }));

    // Change place 4 (30) to 31 through the change dialog.
    form->m_finishGrid->setCurrentCell(3, 1);
    QTest::mouseClick(form->m_changeButton, Qt::LeftButton);
    ChangeNumberDialog* change = form->changeDialog();
    ASSERT_TRUE(change->isVisible());
    QTest::keyClicks(change->m_newNumberEdit, QStringLiteral("31"));
    QTest::keyClick(change->m_newNumberEdit, Qt::Key_Return);
    EXPECT_EQ(column(1), (QStringList { "12", "44", "7", "31", "" }));

    // Delete place 2.
    form->m_finishGrid->setCurrentCell(1, 1);
    QTest::mouseClick(form->m_deleteButton, Qt::LeftButton);
    EXPECT_EQ(column(1), (QStringList { "12", "7", "31", "" }));
    EXPECT_EQ(column(0), (QStringList { "1.", "2.", "3.", "" }));

    // Search selects the row of the number and empties the box.
    QTest::keyClicks(form->m_startNumberEdit, QStringLiteral("31"));
    QTest::mouseClick(form->m_searchButton, Qt::LeftButton);
    EXPECT_EQ(form->m_finishGrid->currentRow(), 2);
    EXPECT_TRUE(form->m_startNumberEdit->text().isEmpty());

    savePath = dir.filePath(QStringLiteral("lauf.VZE"));
    form->m_saveAction->trigger();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zieleinlauf  ") + savePath);
    QFile saved(savePath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("[Velocan - Zieleinlauferfassung]\r\n12\r\n7\r\n31\r\n[Ende]\r\n"));
    t.prompter.clear();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(t.prompter.texts().isEmpty());
}

// The entry boxes take digits only, at most nine, typed or pasted; other keys beep.
TEST_F(FinishRecorderWindowTest, EntryBoxesTakeDigitsOnly)
{
    open();
    // Any other key is refused in its place, so that the digits after it keep theirs; Backspace
    // takes it away as any key.
    QTest::keyClicks(form->m_startNumberEdit, QStringLiteral("1a2 -b3"));
    EXPECT_EQ(form->m_startNumberEdit->text(), QStringLiteral("1?2???3"));
    EXPECT_TRUE(form->m_startNumberEdit->holdsRefusedKey());
    EXPECT_EQ(t.sound.beeps(), 4);
    form->m_startNumberEdit->clear();
    QTest::keyClicks(form->m_startNumberEdit, QStringLiteral("1a"));
    QTest::keyClick(form->m_startNumberEdit, Qt::Key_Backspace);
    QTest::keyClicks(form->m_startNumberEdit, QStringLiteral("23"));
    EXPECT_EQ(form->m_startNumberEdit->text(), QStringLiteral("123"));
    EXPECT_FALSE(form->m_startNumberEdit->holdsRefusedKey());
    // A digit beyond the ninth is refused, and the number with it until it changes.
    QTest::keyClicks(form->m_startNumberEdit, QStringLiteral("4567890"));
    EXPECT_EQ(form->m_startNumberEdit->text(), QStringLiteral("123456789"));
    EXPECT_TRUE(form->m_startNumberEdit->holdsRefusedKey());

    form->m_startNumberEdit->clear();
    QApplication::clipboard()->setText(QStringLiteral("12ab"));
    form->m_startNumberEdit->paste();
    EXPECT_TRUE(form->m_startNumberEdit->text().isEmpty());
    QApplication::clipboard()->setText(QStringLiteral("4711"));
    form->m_startNumberEdit->paste();
    EXPECT_EQ(form->m_startNumberEdit->text(), QStringLiteral("4711"));

    // The dialog's box refuses in the same way, and a number holding a refused key is not taken.
    QTest::mouseClick(form->m_changeButton, Qt::LeftButton);
    ChangeNumberDialog* change = form->changeDialog();
    QTest::keyClicks(change->m_newNumberEdit, QStringLiteral("x"));
    EXPECT_EQ(change->m_newNumberEdit->text(), QStringLiteral("?"));
    QTest::mouseClick(change->m_okButton, Qt::LeftButton);
    EXPECT_TRUE(change->isVisible());
    EXPECT_EQ(form->recorder().count(), 0);
}

TEST_F(FinishRecorderWindowTest, ClosingWithUnsavedChangesAsksAndCancelKeepsItOpen)
{
    open();
    type(QStringLiteral("5"));
    t.prompter.script({ MsgResult::Cancel });
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // "Ja" with a cancelled save dialog keeps it open too.
    t.prompter.script({ MsgResult::Yes });
    EXPECT_FALSE(form->close());
    t.prompter.script({ MsgResult::No });
    EXPECT_TRUE(form->close());
}

// Started with an event, the window checks the numbers and shows the event's name.
TEST_F(FinishRecorderWindowTest, CommandLineEventSwitchesTheCheckOn)
{
    const QString event = dir.filePath(QStringLiteral("Stadt Lauf.vca"));
    ASSERT_TRUE(textfile::writeLines(
        event, { "Version 10", "[Veranstaltung]", "Stadtlauf 2014", "[Teilnehmer]", "1;A;B;;", "7;C;D;;", "[Ende]" }));
    open(event);
    EXPECT_TRUE(form->m_validNumbersCheck->isChecked());
    EXPECT_EQ(form->m_validNumbersCheck->text(), QStringLiteral("aktiviert"));
    EXPECT_EQ(form->m_upperLabel->text(), QStringLiteral("Startnummerngültigkeitsprüfung"));
    EXPECT_EQ(form->m_lowerLabel->text(), QStringLiteral("Stadtlauf 2014"));
    type(QStringLiteral("8"));
    type(QStringLiteral("7"));
    EXPECT_EQ(column(2), (QStringList { "Startnummer nicht vorhanden", "OK", "" }));
    EXPECT_EQ(form->m_questions->questions().size(), 1);

    // Unticking switches the check off.
    form->m_validNumbersCheck->click();
    EXPECT_EQ(form->m_validNumbersCheck->text(), QStringLiteral("aktivieren"));
    EXPECT_EQ(form->m_upperLabel->text(), QStringLiteral("ACHTUNG !"));
    t.prompter.script({ MsgResult::No });
    form->close();
}

// The disk fills while numbers are typed at the line (the window says so once) and frees again: the
// recovery copy takes the numbers typed meanwhile within a few seconds, with no further key, so
// that a crash after that loses none of them.
TEST_F(FinishRecorderWindowTest, TheRecoveryCopyCatchesUpOnceTheDiskFreesWithoutAnotherKey)
{
    ASSERT_TRUE(test::ioFaultShimLoaded());
    const QString folder = dir.filePath(QStringLiteral("Programm"));
    ASSERT_TRUE(QDir().mkpath(folder));
    FinishOrderRecovery recovery(folder);
    ASSERT_TRUE(recovery.acquire());
    form = std::make_unique<FinishRecorderWindow>(t.session, QString(), FinishOrderRecorder::FileDialogs {});
    form->recorder().setRecovery(&recovery);
    form->show();
    const auto copyHolds = [&](const QStringList& numbers, int withinMs) {
        const QDeadlineTimer deadline(withinMs);
        for (;;) {
            FinishOrderRecovery::Content content;
            QStringList held;
            if (QFile::exists(recovery.path()) && recovery.read(content)) {
                for (const FinishOrderRecovery::Entry& entry : content.entries)
                    held << entry.startNumber;
            }
            if (held == numbers || deadline.hasExpired())
                return held;
            QTest::qWait(20);
        }
    };
    type(QStringLiteral("5"));
    type(QStringLiteral("6"));
    ASSERT_EQ(copyHolds({ "5", "6" }, 10000), (QStringList { "5", "6" }));
    {
        const test::ScopedIoFault fullDisk({ folder, QStringLiteral("write"), QStringLiteral("ENOSPC") });
        type(QStringLiteral("7"));
        type(QStringLiteral("8"));
        EXPECT_TRUE(t.prompter.prompts().isEmpty()) << qPrintable(t.prompter.texts().join(u'\n'));
        ASSERT_EQ(form->m_notices->texts().size(), 1);
        EXPECT_TRUE(form->m_notices->texts().first().contains(QStringLiteral("der Datenträger ist voll")));
        QTest::qWait(1500); // the disk stays full a while: the retries fail quietly
        EXPECT_EQ(form->m_notices->texts().size(), 1);
    }
    EXPECT_EQ(copyHolds({ "5", "6", "7", "8" }, 10000), (QStringList { "5", "6", "7", "8" }));
    EXPECT_EQ(form->recorder().count(), 4);
    t.prompter.script({ MsgResult::No });
    form->close();
}

// Numbers typed quickly at the line behind one that no participant carries: the unknown number is
// kept and marked, a question beside the list asks about it without taking a key, and every number
// typed after it is recorded in its order. "Nein" then takes it out; the others stay.
TEST_F(FinishRecorderWindowTest, NumbersTypedBehindAnUnknownOneAreAllRecorded)
{
    const QString event = dir.filePath(QStringLiteral("lauf.vca"));
    ASSERT_TRUE(textfile::writeLines(event,
        { "Version 10", "[Veranstaltung]", "Stadtlauf", "[Teilnehmer]", "101;A;B;;", "102;C;D;;", "103;E;F;;",
            "104;G;H;;", "[Ende]" }));
    open(event);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_EQ(QApplication::focusWidget(), form->m_startNumberEdit);
    // As the operator types: every key to whatever has the focus now.
    test::typeAtFocus(QStringLiteral("101\n150\n103\n104\n"));
    EXPECT_TRUE(t.prompter.prompts().isEmpty()) << qPrintable(t.prompter.texts().join(u'|'));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(column(1), (QStringList { "101", "150", "103", "104", "" }));
    EXPECT_EQ(column(2), (QStringList { "OK", "Startnummer nicht vorhanden", "OK", "OK", "" }));
    EXPECT_EQ(form->m_finishGrid->item(1, 1)->foreground().color(), QColor(Qt::red));
    ASSERT_EQ(form->m_questions->questions(),
        QStringList { "Startnummer 150: Die eingegebene Startnummer ist im ausgewählten Wettkampf nicht vorhanden. "
                      "Soll die Startnummer trotzdem aufgenommen werden?" });
    EXPECT_EQ(QApplication::focusWidget(), form->m_startNumberEdit);

    // "Nein", whenever the operator gets to it, takes 150 out; the places behind it move up.
    QTest::mouseClick(form->m_questions->answerButton(0, false), Qt::LeftButton);
    EXPECT_EQ(column(1), (QStringList { "101", "103", "104", "" }));
    EXPECT_EQ(column(0), (QStringList { "1.", "2.", "3.", "" }));
    EXPECT_TRUE(form->m_questions->isEmpty());
    EXPECT_TRUE(form->recorder().isChanged());
    t.prompter.script({ MsgResult::No });
    form->close();
}

namespace {

const QString kQuestion150 = QStringLiteral("Startnummer 150: ") + FinishOrderRecorder::kUnknownQuestion;

// The recorder's window checking the numbers 1 to 20, with a recovery copy, as the operator
// corrects the list while a question about an unknown number stands beside it.
struct StandingQuestionTest : FinishRecorderWindowTest {
    std::unique_ptr<FinishOrderRecovery> recovery;

    void openChecked()
    {
        QStringList lines { "Version 10", "[Veranstaltung]", "Stadtlauf", "[Teilnehmer]" };
        for (int n = 1; n <= 20; ++n)
            lines << QStringLiteral("%1;Vorname;Name;;").arg(n);
        lines << "[Ende]";
        const QString event = dir.filePath(QStringLiteral("lauf.vca"));
        ASSERT_TRUE(textfile::writeLines(event, lines));
        const QString folder = dir.filePath(QStringLiteral("Programm"));
        ASSERT_TRUE(QDir().mkpath(folder));
        recovery = std::make_unique<FinishOrderRecovery>(folder);
        ASSERT_TRUE(recovery->acquire());
        form = std::make_unique<FinishRecorderWindow>(t.session, event,
            FinishOrderRecorder::FileDialogs {
                [] { return QString(); }, [] { return QString(); }, [] { return QString(); } });
        form->recorder().setRecovery(recovery.get());
        form->show();
    }

    // The numbers the recovery copy holds once it holds `expected` or a few seconds have gone.
    QStringList copyOnceItHolds(const QStringList& expected)
    {
        QStringList held;
        (void)QTest::qWaitFor(
            [&] {
                held.clear();
                FinishOrderRecovery::Content content;
                if (recovery->exists() && recovery->read(content))
                    for (const FinishOrderRecovery::Entry& entry : content.entries)
                        held << entry.startNumber;
                return held == expected;
            },
            5000);
        return held;
    }

    void clickRow(int row)
    {
        QTableWidget* grid = form->m_finishGrid;
        QTest::mouseClick(
            grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 1)).center());
    }
    // Types `number` into a place dialog and confirms it with Enter.
    static void confirmIn(PlaceDialog* dialog, const QString& number)
    {
        ASSERT_TRUE(dialog->isVisible());
        QTest::keyClicks(dialog->m_newNumberEdit, number);
        QTest::keyClick(dialog->m_newNumberEdit, Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible());
    }
    void changeRow(int row, const QString& number)
    {
        clickRow(row);
        QTest::mouseClick(form->m_changeButton, Qt::LeftButton);
        confirmIn(form->changeDialog(), number);
    }
    void insertBeforeRow(int row, const QString& number)
    {
        clickRow(row);
        QTest::mouseClick(form->m_insertButton, Qt::LeftButton);
        confirmIn(form->insertDialog(), number);
    }
    void deleteRow(int row)
    {
        clickRow(row);
        QTest::mouseClick(form->m_deleteButton, Qt::LeftButton);
    }
};

} // namespace

// 3, 150 and 4 typed with the numbers 1 to 20 valid; the question whether to keep 150 stands beside
// the list while the operator corrects it. The question acts only on the entry and the number it
// named: changed to a valid number it is withdrawn, changed to another unknown one (which the change
// dialog asks about itself) it is withdrawn too, deleted it goes; places that move around it change
// nothing. "Nein" to what
// stands then takes out only the finisher it names, and the recovery copy holds what the list shows.
TEST_F(StandingQuestionTest, AQuestionActsOnlyOnTheEntryAndTheNumberItNamed)
{
    struct Case {
        const char* meanwhile;
        std::function<void(StandingQuestionTest&)> act;
        QStringList questionsThen;
        QStringList orderAfterNein;
    };
    const QList<Case> cases {
        { "150 changed to 15, a participant", [](StandingQuestionTest& f) { f.changeRow(1, QStringLiteral("15")); }, {},
            { "3", "15", "4" } },
        { "150 changed to 160, unknown as well and kept in the change dialog",
            [](StandingQuestionTest& f) { f.changeRow(1, QStringLiteral("160")); }, {}, { "3", "160", "4" } },
        { "150 deleted", [](StandingQuestionTest& f) { f.deleteRow(1); }, {}, { "3", "4" } },
        { "5 inserted before 150", [](StandingQuestionTest& f) { f.insertBeforeRow(1, QStringLiteral("5")); },
            { kQuestion150 }, { "3", "5", "4" } },
        { "3 before 150 deleted", [](StandingQuestionTest& f) { f.deleteRow(0); }, { kQuestion150 }, { "4" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        openChecked();
        type(QStringLiteral("3"));
        type(QStringLiteral("150"));
        type(QStringLiteral("4"));
        ASSERT_EQ(form->m_questions->questions(), QStringList { kQuestion150 });
        ASSERT_EQ(copyOnceItHolds({ "3", "150", "4" }), (QStringList { "3", "150", "4" }));

        c.act(*this);
        EXPECT_EQ(form->m_questions->questions(), c.questionsThen);
        EXPECT_TRUE(form->m_notices->questions().isEmpty());
        while (QPushButton* no = form->m_questions->answerButton(0, false))
            QTest::mouseClick(no, Qt::LeftButton);
        EXPECT_EQ(column(1), c.orderAfterNein + QStringList { QString() });
        EXPECT_EQ(copyOnceItHolds(c.orderAfterNein), c.orderAfterNein);
        EXPECT_TRUE(form->m_questions->isEmpty());

        t.prompter.script({ MsgResult::No });
        form->close();
        form.reset();
        recovery.reset();
        ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("Programm"))).removeRecursively());
    }
}

// Numbers refused at the line stand as notices before and after a question about an unknown number:
// the question stays in view and reads whole, on lines as wide as its text needs, inside the window.
TEST_F(StandingQuestionTest, AQuestionReadsWholeAndStaysInViewAmongNotices)
{
    openChecked();
    type(QStringLiteral("3"));
    for (int i = 0; i < 4; ++i)
        type(QStringLiteral("3"));
    type(QStringLiteral("77"));
    type(QStringLiteral("3"));
    type(QStringLiteral("3"));
    ASSERT_EQ(form->m_notices->texts().filter(QStringLiteral("bereits eingegeben")).size(), 6);
    const QString question = QStringLiteral("Startnummer 77: ") + FinishOrderRecorder::kUnknownQuestion;
    ASSERT_EQ(form->m_questions->questions(), QStringList { question });
    QLabel* label = nullptr;
    for (QLabel* l : form->findChildren<QLabel*>())
        if (l->text() == question)
            label = l;
    ASSERT_NE(label, nullptr);
    QTRY_VERIFY(label->isVisible());
    EXPECT_EQ(test::inView(label), label->rect())
        << test::inView(label).height() << " of " << label->height() << " px in view";
    EXPECT_LE(label->heightForWidth(label->width()), label->height());
    // Lines wide enough for the text to read as sentences, not a word or two a line.
    EXPECT_GE(label->width(), 40 * label->fontMetrics().averageCharWidth());
    for (QPushButton* answer : { form->m_questions->answerButton(0, true), form->m_questions->answerButton(0, false) })
        EXPECT_EQ(test::inView(answer), answer->rect());
    t.prompter.script({ MsgResult::No });
    form->close();
}

// Two unknown numbers typed, and refused ones among them: while their questions and the notices
// stand beside the list, the number field stays where it was, as large as it was.
TEST_F(StandingQuestionTest, TheNumberFieldStaysPutWhileQuestionsStand)
{
    openChecked();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QApplication::processEvents();
    const auto where = [this] {
        return QRect(form->m_startNumberEdit->mapTo(form.get(), QPoint(0, 0)), form->m_startNumberEdit->size());
    };
    const QRect before = where();
    type(QStringLiteral("3"));
    type(QStringLiteral("77"));
    type(QStringLiteral("3"));
    type(QStringLiteral("88"));
    ASSERT_EQ(form->m_questions->questions().size(), 2);
    ASSERT_FALSE(form->m_notices->texts().isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(where(), before);
    t.prompter.script({ MsgResult::No });
    form->close();
}
