// "Ergebniserfassung Stundenläufe" driven by keys as the user fills it: what is typed for a
// runner and not saved is asked about on every way out and before another runner replaces it,
// and after a refusal or without a connection the next number typed is the next runner's.
#include "capture/ui/corrections/lap_windows.h"
#include "core/controls/blind_entry.h"
#include "core/controls/notice_list.h"
#include "core/ui/escape_key.h"
#include "tests/capture_corrections/corrections_fixture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <functional>
#include <memory>

using namespace velocan;
using namespace velocan::correctiontest;

namespace {

// Types over what a field holds and leaves it with Tab.
void fill(QLineEdit* edit, const QString& text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), edit) << edit->objectName().toStdString();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    typeAtFocus(text + u'\t');
}

// The start numbers the lap file holds records of.
QList<qint32> runnersInLapFile(const QString& eventPath)
{
    QList<TRundenSatz> records;
    EXPECT_TRUE(timingrecords::readFile(Zeitdateiname(eventPath), records));
    QList<qint32> numbers;
    for (const TRundenSatz& r : records)
        numbers << r.Startnr;
    return numbers;
}

class LapEntryWindowTest : public ServedEvent {
protected:
    const QStringList kRunners { participant(1, "Stundenlauf"), participant(2, "Stundenlauf"),
        participant(3, "Stundenlauf"), participant(12, "Stundenlauf") };

    std::unique_ptr<LapEntryDialog> open(RundenModus mode = RundenModus::Stundenlauf, ParticipantSearch search = {})
    {
        auto w = std::make_unique<LapEntryDialog>(
            t.session, mode, LapEntryOpener::CaptureCommand, 0, nullptr, [] { return std::optional<QString>("400"); },
            std::move(search));
        EXPECT_TRUE(w->isOpen());
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // Runner 3 shown, his 25 laps typed and not saved.
    static void typeLapsOfThree(LapEntryDialog& w)
    {
        fill(w.m_startNumberEdit, "3");
        ASSERT_EQ(w.m_nameLabel->text(), "Name3");
        fill(w.m_lapsEdit, "25");
        ASSERT_EQ(w.m_totalEdit->text(), "10.000");
    }
};

// Runners typed blind, as at the line, in both modes of the window, with "Teilnehmer suchen" at
// hand: a letter in the start number is refused in its place with a beep; leaving the number by Tab or by Enter
// shows the runner and puts the focus in "Runden"; laps, Tab, the metres of the last lap, Tab and
// Enter save them. No key in a field deletes, asks or changes the lap length, and the number field
// is ready for the next runner, with nothing to delete while it is typed.
TEST_F(LapEntryWindowTest, ARunnersLapsAreTypedFieldByFieldAndEnterSavesThem)
{
    serve(eventLines(kStundenlauf, kRunners + QStringList { participant(110, "Stundenlauf") }));
    const struct {
        RundenModus mode;
        const char* name;
        QString number;
        QString keys;
        QString sent;
        bool keptInLapFile;
    } cases[] = {
        { RundenModus::Stundenlauf, "Ergebniserfassung Stundenläufe", "110", "17\t150\t\n", "6.950", true },
        // Without a lap record the remaining-metre capture sends the distance and writes no record.
        { RundenModus::Restmeter, "Restmetererfassung", "12", "18\t50\t\n", "7.250", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = open(c.mode, [](QWidget*) { return QString(); });
        t.prompter.clear();
        const int beeps = t.sound.beeps();
        QTest::mouseClick(w->m_startNumberEdit, Qt::LeftButton);
        typeAtFocus(c.number.left(1) + u'x' + c.number.mid(1));
        // Refused in its place: the digits after it keep theirs, and the number is no number.
        EXPECT_EQ(w->m_startNumberEdit->text(), c.number.left(1) + u'?' + c.number.mid(1));
        EXPECT_TRUE(w->m_startNumberEdit->holdsRefusedKey());
        EXPECT_EQ(t.sound.beeps(), beeps + 1);
        for (const QChar leave : { u'\t', u'\n' }) {
            SCOPED_TRACE(leave == u'\t' ? "Tab" : "Enter");
            QTest::mouseClick(w->m_startNumberEdit, Qt::LeftButton);
            QTest::keyClick(w->m_startNumberEdit, Qt::Key_A, Qt::ControlModifier);
            typeAtFocus(c.number + leave);
            EXPECT_EQ(w->m_nameLabel->text(), "Name" + c.number);
            EXPECT_EQ(QApplication::focusWidget(), w->m_lapsEdit);
        }
        typeAtFocus(c.keys);
        EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
        EXPECT_TRUE(waitForLeistung(c.number.toInt(), c.sent)) << leistung(c.number.toInt()).toStdString();
        EXPECT_TRUE(w->m_lapsEdit->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
        EXPECT_EQ(w->m_startNumberEdit->selectedText(), c.number);
        EXPECT_FALSE(w->m_deleteButton->isEnabled());
        EXPECT_EQ(runnersInLapFile(path).contains(c.number.toInt()), c.keptInLapFile);
    }
}

// A runner's laps corrected as they were typed: number, Enter, the new lap count, Tab, the metres
// of the last lap, Tab, Enter. The window asks nothing in a box that would take the next keys (the
// last lap's digits, the Enter meant to save): the changed count is taken, and the corrected
// distance is what is stored.
TEST_F(LapEntryWindowTest, ALapCountCorrectedByKeysIsStoredWithoutABoxTakingTheNextKeys)
{
    serve(eventLines(kStundenlauf, kRunners + QStringList { participant(110, "Stundenlauf") }));
    auto w = open(RundenModus::Stundenlauf, [](QWidget*) { return QString(); });
    QTest::mouseClick(w->m_startNumberEdit, Qt::LeftButton);
    typeAtFocus(QStringLiteral("110\n17\t150\t\n"));
    ASSERT_TRUE(waitForLeistung(110, "6.950")) << leistung(110).toStdString();
    t.prompter.clear();
    t.prompter.script({ MsgResult::Yes });
    typeAtFocus(QStringLiteral("110\n19\t5\t\n"));
    EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
    EXPECT_TRUE(waitForLeistung(110, "7.605")) << leistung(110).toStdString();
}

// The changed lap count is asked about beside the fields while the keys go on: "Nein", clicked
// there, puts the count and the distances back. The last lap's metres, longer than a lap, are
// refused there too, with a beep, the field keeping the focus with its text selected and
// "Speichern" waiting; what is then typed replaces them. A save withdraws the question.
TEST_F(LapEntryWindowTest, TheChangedLapCountAndARefusalStandBesideTheFields)
{
    serve(eventLines(kStundenlauf, kRunners + QStringList { participant(110, "Stundenlauf") }));
    auto w = open();
    QTest::mouseClick(w->m_startNumberEdit, Qt::LeftButton);
    typeAtFocus(QStringLiteral("110\n17\t150\t\n"));
    ASSERT_TRUE(waitForLeistung(110, "6.950")) << leistung(110).toStdString();
    t.prompter.clear();
    const int beeps = t.sound.beeps();

    typeAtFocus(QStringLiteral("110\n19\t"));
    ASSERT_EQ(w->m_questions->questions().size(), 1);
    EXPECT_TRUE(w->m_questions->questions().first().startsWith("Achtung ! Sie haben die Rundenzahl geändert."));
    EXPECT_EQ(w->m_totalEdit->text(), "7.750");
    ASSERT_EQ(QApplication::focusWidget(), w->m_remainingEdit);
    EXPECT_EQ(w->m_remainingEdit->selectedText(), "150");
    QTest::mouseClick(w->m_questions->answerButton(0, false), Qt::LeftButton);
    EXPECT_EQ(w->m_lapsEdit->text(), "17");
    EXPECT_EQ(w->m_totalEdit->text(), "6.950");
    EXPECT_TRUE(w->m_questions->questions().isEmpty());

    typeAtFocus(QStringLiteral("500\t"));
    ASSERT_FALSE(w->m_notices->texts().isEmpty());
    EXPECT_TRUE(w->m_notices->texts().last().startsWith("Startnummer 110: Sie haben im Feld \"letzte Runde\" einen "
                                                        "Wert eingegeben, der größer oder gleich der Länge einer Runde "
                                                        "ist."))
        << w->m_notices->texts().last().toStdString();
    EXPECT_EQ(t.sound.beeps(), beeps + 1);
    ASSERT_EQ(QApplication::focusWidget(), w->m_remainingEdit);
    EXPECT_EQ(w->m_remainingEdit->selectedText(), "500");
    EXPECT_FALSE(w->m_saveButton->isEnabled());
    // Held until the timekeeper has seen it (Escape); what is typed then replaces the metres.
    EXPECT_TRUE(isHeldRefused(w->m_remainingEdit));
    typeAtFocus(QStringLiteral("\x1b"
                               "20\t\n"));
    EXPECT_TRUE(waitForLeistung(110, "6.820")) << leistung(110).toStdString();

    typeAtFocus(QStringLiteral("110\n18\t\t\n"));
    EXPECT_TRUE(waitForLeistung(110, "7.220")) << leistung(110).toStdString();
    EXPECT_TRUE(w->m_questions->questions().isEmpty());
    EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
}

// "Restmetererfassung" keeps no lap record of a runner whose distance it sent: his number typed
// again and Enter pressed through the fields, as at the line after a slip, never deletes the
// distance the server holds unasked.
TEST_F(LapEntryWindowTest, EnterThroughTheRemainingMetreFieldsNeverDeletesASentDistanceUnasked)
{
    serve(eventLines(kStundenlauf, kRunners));
    auto w = open(RundenModus::Restmeter, [](QWidget*) { return QString(); });
    QTest::mouseClick(w->m_startNumberEdit, Qt::LeftButton);
    typeAtFocus(QStringLiteral("12\n18\t50\t\n"));
    ASSERT_TRUE(waitForLeistung(12, "7.250")) << leistung(12).toStdString();
    t.prompter.clear();
    t.prompter.script({ test::ScriptedPrompter::Escape });
    typeAtFocus(QStringLiteral("12\n\n\n\n"));
    EXPECT_FALSE(sockettest::waitUntil([&] { return leistung(12) != "7.250"; }, 2000)) << leistung(12).toStdString();
}

// A way out of the window, as the user takes it.
struct WayOut {
    const char* name;
    std::function<void(LapEntryDialog&)> take;
};

const WayOut kWaysOut[] = {
    { "Escape",
        [](LapEntryDialog& w) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Escape);
        } },
    { "\"Abbrechen\"", [](LapEntryDialog& w) { QTest::mouseClick(w.m_cancelButton, Qt::LeftButton); } },
    { "the title bar",
        [](LapEntryDialog& w) {
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            qApp->notify(&w, &close);
        } },
};

// Laps typed for runner 3: Escape, "Abbrechen" and the title bar each ask first; Escape to the
// question keeps the window with runner 3 and his laps, "Ja" closes it and nothing is saved.
// A runner shown with nothing typed closes at once.
TEST_F(LapEntryWindowTest, TypedLapsAreAskedAboutOnEveryWayOut)
{
    serve(eventLines(kStundenlauf, kRunners));
    for (const WayOut& way : kWaysOut) {
        SCOPED_TRACE(way.name);
        auto shown = open();
        fill(shown->m_startNumberEdit, "3");
        t.prompter.clear();
        way.take(*shown);
        EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
        EXPECT_FALSE(shown->isVisible());

        auto w = open();
        typeLapsOfThree(*w);
        t.prompter.clear();
        t.prompter.script({ test::ScriptedPrompter::Escape });
        way.take(*w);
        EXPECT_EQ(t.prompter.texts(), QStringList { kDropTypedInputQuestion });
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->m_startNumberEdit->text(), "3");
        EXPECT_EQ(w->m_lapsEdit->text(), "25");
        EXPECT_EQ(w->m_totalEdit->text(), "10.000");

        t.prompter.script({ MsgResult::Yes });
        way.take(*w);
        EXPECT_EQ(t.prompter.texts(), QStringList(2, kDropTypedInputQuestion));
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->result(), QDialog::Rejected);
        EXPECT_TRUE(runnersInLapFile(path).isEmpty());
    }
}

// Laps typed for runner 3, then another start number: asked before runner 2 replaces them; the
// safe answer keeps runner 3 with his laps, and his number left as it was keeps them too.
TEST_F(LapEntryWindowTest, AnotherRunnerAsksBeforeTypedLapsGo)
{
    serve(eventLines(kStundenlauf, kRunners));
    auto w = open();
    typeLapsOfThree(*w);
    t.prompter.clear();
    t.prompter.script({ test::ScriptedPrompter::Escape });
    fill(w->m_startNumberEdit, "2");
    EXPECT_EQ(t.prompter.texts(), QStringList { kDropTypedRecordQuestion });
    EXPECT_EQ(w->m_startNumberEdit->text(), "3");
    EXPECT_EQ(w->m_nameLabel->text(), "Name3");
    EXPECT_EQ(w->m_lapsEdit->text(), "25");

    t.prompter.clear();
    fill(w->m_startNumberEdit, "3");
    EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(w->m_lapsEdit->text(), "25");

    t.prompter.script({ MsgResult::Yes });
    fill(w->m_startNumberEdit, "2");
    EXPECT_EQ(t.prompter.texts(), QStringList { kDropTypedRecordQuestion });
    EXPECT_EQ(w->m_nameLabel->text(), "Name2");
    // Runner 2 has no laps yet: nothing stands in the field that an Enter too many would take.
    EXPECT_EQ(w->m_lapsEdit->text(), "");
}

// Laps saved without a connection and laps the server refuses (its file lacks runner 12): the
// fields are emptied for the next runner, whose number, typed at once, replaces the one saved
// instead of joining it.
TEST_F(LapEntryWindowTest, AfterARefusalOrWithoutAConnectionTheNextNumberIsTheNextRunners)
{
    ServerProcess server;
    const QString eventPath = dir.filePath("Lauf.vca");
    path = eventPath;
    QStringList served = eventLines(kStundenlauf, kRunners);
    served.removeAll(participant(12, "Stundenlauf"));
    ASSERT_TRUE(textfile::writeLines(eventPath, served));
    ASSERT_TRUE(server.start(eventPath, t));
    t.document().adopt(eventPath, eventLines(kStundenlauf, kRunners), {});
    auto w = open();
    t.prompter.clear(); // the question for the lap length
    const auto notices = [&] { return w->m_notices->texts().join(" | ").toStdString(); };
    const struct {
        const char* name;
        QString saved;
        QString next;
        QString told;
    } cases[] = {
        { "refused", "12", "2", "Der Server hat die Strecke 10.000 der Startnummer 12 abgelehnt" },
        { "no connection", "1", "3",
            "Keine Verbindung zum Server: die Strecke 10.000 der Startnummer 1 wurde nicht gesendet." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (QString(c.name) == "no connection") {
            server.kill();
            ASSERT_TRUE(sockettest::waitUntil([&] { return !t.session.client().isConnected(); }));
        }
        fill(w->m_startNumberEdit, c.saved);
        fill(w->m_lapsEdit, "25");
        ASSERT_TRUE(w->m_saveButton->isEnabled());
        QTest::mouseClick(w->m_saveButton, Qt::LeftButton);
        ASSERT_TRUE(sockettest::waitUntil([&] { return !w->m_notices->texts().filter(c.told).isEmpty(); }, 15000))
            << notices();
        EXPECT_TRUE(w->m_lapsEdit->text().isEmpty());
        ASSERT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
        EXPECT_EQ(w->m_startNumberEdit->selectedText().toStdString(), c.saved.toStdString());
        typeAtFocus(c.next + u'\t');
        EXPECT_EQ(w->m_startNumberEdit->text(), c.next);
        EXPECT_EQ(w->m_nameLabel->text(), "Name" + c.next);
    }
    EXPECT_TRUE(t.prompter.prompts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
}

} // namespace

namespace {

// The lap file is torn (another program wrote half a record) while the lap entry takes numbers:
// the next runner typed is told in the window's notices, no box takes the keys, and the number
// field keeps taking them.
TEST_F(LapEntryWindowTest, ALapFileThatCannotBeReadIsToldInTheWindow)
{
    serve(eventLines(kStundenlauf, kRunners));
    auto w = open();
    t.prompter.clear();
    ASSERT_TRUE(textfile::writeBytes(Zeitdateiname(path), QByteArray(TRundenSatz::RecordSize + 10, '\0')).ok());
    fill(w->m_startNumberEdit, "3");
    EXPECT_TRUE(t.prompter.prompts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
    ASSERT_FALSE(w->m_notices->texts().isEmpty());
    EXPECT_TRUE(w->m_notices->texts().last().contains("kein Vielfaches von 104 Byte"))
        << w->m_notices->texts().join(u'|').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A number no runner carries, left with Enter, its laps and metres typed and the entry ended, then
// the next runner's number, as at the line after a typo, while the server process is stopped: in
// both modes of the window the laps stay with the number not found, the next digits start a new
// number, and runner 3 is shown with the focus in his laps.
TEST_F(LapEntryWindowTest, AfterANumberNotFoundItsEntryEndsAndTheNextDigitsStartANewNumber)
{
    ServerProcess server;
    path = dir.filePath("Lauf.vca");
    ASSERT_TRUE(textfile::writeLines(path, eventLines(kStundenlauf, kRunners)));
    ASSERT_TRUE(server.start(path, t));
    t.document().adopt(path, eventLines(kStundenlauf, kRunners), {});
    for (const RundenModus mode : { RundenModus::Stundenlauf, RundenModus::Restmeter }) {
        SCOPED_TRACE(mode == RundenModus::Stundenlauf ? "Stundenlauf" : "Restmeter");
        auto w = open(mode);
        server.stop();
        QTest::mouseClick(w->m_startNumberEdit, Qt::LeftButton);
        typeAtFocus(QStringLiteral("99\n"));
        EXPECT_EQ(w->m_nameLabel->text(), "Teilnehmer nicht");
        ASSERT_EQ(QApplication::focusWidget(), w->m_lapsEdit);
        typeAtFocus(QStringLiteral("17\n80\n\n"));
        ASSERT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
        typeAtFocus(QStringLiteral("3\n"));
        EXPECT_EQ(w->m_startNumberEdit->text(), "3");
        EXPECT_EQ(w->m_nameLabel->text(), "Name3");
        EXPECT_EQ(QApplication::focusWidget(), w->m_lapsEdit);
        server.resume();
    }
}

// The lap count of runner 3 emptied and left: refused with the reason, the field held and
// "Speichern" waits; a count typed once the refusal is seen (Escape) is taken. An emptied "letzte Runde" still counts
// as 0.
TEST_F(LapEntryWindowTest, AnEmptiedLapCountIsRefused)
{
    serve(eventLines(kStundenlauf, kRunners));
    auto w = open();
    typeLapsOfThree(*w);
    const int beeps = t.sound.beeps();
    QTest::mouseClick(w->m_lapsEdit, Qt::LeftButton);
    QTest::keyClick(w->m_lapsEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w->m_lapsEdit, Qt::Key_Backspace);
    typeAtFocus(QStringLiteral("\t"));
    ASSERT_FALSE(w->m_notices->texts().isEmpty());
    EXPECT_TRUE(w->m_notices->texts().last().startsWith(
        "Startnummer 3: Sie haben im Feld \"Runden\" einen ungültigen Wert eingegeben."))
        << w->m_notices->texts().last().toStdString();
    EXPECT_EQ(t.sound.beeps(), beeps + 1);
    EXPECT_EQ(QApplication::focusWidget(), w->m_lapsEdit);
    EXPECT_FALSE(w->m_saveButton->isEnabled());
    EXPECT_EQ(w->m_totalEdit->text(), "10.000") << "the distances keep the count before";
    typeAtFocus(QStringLiteral("\x1b"
                               "24\t\t"));
    EXPECT_EQ(w->m_totalEdit->text(), "9.600");
    EXPECT_TRUE(w->m_saveButton->isEnabled());
}

// What the window says comes while the next runner is typed: neither a notice nor a question moves
// or resizes the number field, or widens the window.
TEST_F(LapEntryWindowTest, NoticesNeitherMoveNorResizeTheNumberField)
{
    serve(eventLines(kStundenlauf, kRunners));
    auto w = open();
    QApplication::processEvents();
    const auto where
        = [&] { return QRect(w->m_startNumberEdit->mapTo(w.get(), QPoint(0, 0)), w->m_startNumberEdit->size()); };
    const QRect before = where();
    const int width = w->width();
    fill(w->m_startNumberEdit, "3");
    fill(w->m_lapsEdit, "25");
    fill(w->m_remainingEdit, "500"); // refused: a notice with a long line
    ASSERT_FALSE(w->m_notices->texts().isEmpty());
    typeAtFocus(QStringLiteral("20\t"));
    fill(w->m_lapsEdit, "26"); // the question about the changed count
    ASSERT_FALSE(w->m_questions->questions().isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(where(), before) << where().x() << "," << where().y() << " " << where().width() << "x" << where().height()
                               << " was " << before.x() << "," << before.y() << " " << before.width() << "x"
                               << before.height();
    EXPECT_EQ(w->width(), width) << "the window may grow in height for the notices, never in width";
}

} // namespace
