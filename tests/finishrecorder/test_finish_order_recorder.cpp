#include "core/text_file.h"
#include "finishrecorder/finish_order_file.h"
#include "finishrecorder/finish_order_recorder.h"
#include "finishrecorder/recorder_start.h"
#include "tests/support/test_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace velocan;
using Outcome = FinishOrderRecorder::DialogOutcome;

namespace {

QString fixture(const QString& name) { return QStringLiteral(VELOCAN_FINISHRECORDER_FIXTURES "/") + name; }

const QString kDuplicate = QStringLiteral("Diese Startnummer wurde bereits eingegeben.");
const QString kSaveQuestion
    = QStringLiteral("Die Zieleinlaufdatei wurde geändert. Möchten Sie die Änderungen speichern?");

// A recorder on a test session whose file dialogs answer with preset paths (empty: cancelled).
struct FinishOrderRecorderTest : ::testing::Test {
    test::TestSession t;
    QTemporaryDir dir;
    QString openPath;
    QString savePath;
    QString eventPath;
    FinishOrderRecorder recorder { t.session,
        { [this] { return openPath; }, [this] { return savePath; }, [this] { return eventPath; } } };

    QString file(const QString& name) const { return dir.filePath(name); }

    QString writeEvent(const QString& name, const QStringList& participants)
    {
        QStringList lines { "Version 10", "[Veranstaltung]", "Stadtlauf", "[Teilnehmer]" };
        for (const QString& p : participants)
            lines << p + QStringLiteral(";Vorname;Name;;");
        lines << "[Ende]";
        const QString path = file(name);
        EXPECT_TRUE(textfile::writeLines(path, lines));
        return path;
    }

    QStringList numbers() const
    {
        QStringList n;
        for (const auto& e : recorder.entries())
            n << e.startNumber;
        return n;
    }
    QStringList remarks() const
    {
        QStringList r;
        for (const auto& e : recorder.entries())
            r << e.remark;
        return r;
    }
    void addAll(const QStringList& list)
    {
        for (const QString& n : list)
            ASSERT_TRUE(recorder.add(n)) << n.toStdString();
    }
    QByteArray bytesOf(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

// Adding is what the operator does at the line: nothing asks in a box. A number refused is told, an
// unknown one is kept and marked, and the window may take it out again on "Nein".
TEST_F(FinishOrderRecorderTest, AddRefusesDuplicatesAndEmptyAndMarksUnknownNumbers)
{
    QSignalSpy told(&recorder, &FinishOrderRecorder::told);
    QSignalSpy unknown(&recorder, &FinishOrderRecorder::keepUnknownAsked);
    addAll({ "12", "7", "30" });
    t.prompter.clear();
    EXPECT_FALSE(recorder.add(QStringLiteral("7")));
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.first().first().toString(), QStringLiteral("Startnummer 7: ") + kDuplicate);
    EXPECT_EQ(t.sound.beeps(), 1);
    EXPECT_FALSE(recorder.add(QString()));
    EXPECT_TRUE(recorder.add(QStringLiteral("8")));
    EXPECT_EQ(numbers(), (QStringList { "12", "7", "30", "8" }));
    EXPECT_EQ(remarks(), (QStringList { "OK", "OK", "OK", "OK" }));
    EXPECT_TRUE(recorder.isChanged());

    // Typed text that is no start number never becomes an entry (pasted letters, ten digits).
    EXPECT_FALSE(recorder.add(QStringLiteral("1a")));
    EXPECT_FALSE(recorder.add(QStringLiteral("1234567890")));
    EXPECT_EQ(recorder.count(), 4);
    EXPECT_EQ(told.count(), 3);

    // With the check on: 150 and 151 are no participants; both are kept with their remark, and
    // 9 typed behind them follows in its place.
    recorder.setVeranstaltungDateiname(writeEvent(QStringLiteral("e.vca"), { "1", "7", "9", "100" }));
    recorder.loadEventStartNumbers();
    ASSERT_TRUE(recorder.checkOn());
    EXPECT_TRUE(recorder.add(QStringLiteral("150")));
    EXPECT_TRUE(recorder.add(QStringLiteral("151")));
    EXPECT_TRUE(recorder.add(QStringLiteral("9")));
    EXPECT_EQ(numbers(), (QStringList { "12", "7", "30", "8", "150", "151", "9" }));
    EXPECT_EQ(remarks().mid(4),
        (QStringList { FinishOrderRecorder::kRemarkUnknown, FinishOrderRecorder::kRemarkUnknown,
            FinishOrderRecorder::kRemarkOk }));
    ASSERT_EQ(unknown.count(), 2);
    EXPECT_EQ(unknown.at(1).at(1).toString(), QStringLiteral("151"));
    EXPECT_TRUE(t.prompter.prompts().isEmpty());
    // "Nein" for 151 takes it out without another question; a second time it is gone already.
    const quint64 id151 = unknown.at(1).at(0).value<quint64>();
    EXPECT_TRUE(recorder.answerKeepUnknown(id151, QStringLiteral("151"), false));
    EXPECT_FALSE(recorder.answerKeepUnknown(id151, QStringLiteral("151"), false));
    EXPECT_EQ(numbers(), (QStringList { "12", "7", "30", "8", "150", "9" }));
    // "007" is not the participant 7: numbers are compared as text.
    EXPECT_TRUE(recorder.add(QStringLiteral("007")));
    EXPECT_EQ(recorder.entries().last().remark, FinishOrderRecorder::kRemarkUnknown);
    EXPECT_TRUE(t.prompter.prompts().isEmpty());
}

// A question about an unknown number stands for the entry and the number it named: a change of the
// entry withdraws it (also to another unknown number, which the change itself asked about), a new
// list withdraws them all, and an answer that comes for a question withdrawn changes nothing.
TEST_F(FinishOrderRecorderTest, AnAnswerToAWithdrawnQuestionChangesNothing)
{
    using Question = FinishOrderRecorder::KeepUnknownQuestion;
    recorder.setVeranstaltungDateiname(writeEvent(QStringLiteral("e.vca"), { "3", "4", "15" }));
    recorder.loadEventStartNumbers();
    addAll({ "3", "150", "4" });
    const quint64 id = recorder.idAt(2);
    ASSERT_EQ(recorder.keepUnknownQuestions(), (QList<Question> { Question { id, QStringLiteral("150") } }));
    QSignalSpy withdrawn(&recorder, &FinishOrderRecorder::keepUnknownWithdrawn);
    QSignalSpy asked(&recorder, &FinishOrderRecorder::keepUnknownAsked);

    ASSERT_EQ(recorder.change(id, QStringLiteral("160")), Outcome::Close);
    ASSERT_EQ(withdrawn.count(), 1);
    EXPECT_EQ(asked.count(), 0);
    EXPECT_TRUE(recorder.keepUnknownQuestions().isEmpty());
    EXPECT_FALSE(recorder.answerKeepUnknown(id, QStringLiteral("150"), false));
    EXPECT_EQ(numbers(), (QStringList { "3", "160", "4" }));

    ASSERT_TRUE(recorder.add(QStringLiteral("151")));
    const quint64 id151 = recorder.idAt(4);
    ASSERT_EQ(recorder.change(id151, QStringLiteral("15")), Outcome::Close);
    EXPECT_EQ(withdrawn.count(), 2);
    EXPECT_TRUE(recorder.keepUnknownQuestions().isEmpty());
    EXPECT_FALSE(recorder.answerKeepUnknown(id151, QStringLiteral("151"), false));
    EXPECT_EQ(numbers(), (QStringList { "3", "160", "4", "15" }));

    ASSERT_TRUE(recorder.add(QStringLiteral("150")));
    t.prompter.script({ MsgResult::No });
    ASSERT_TRUE(recorder.newList());
    EXPECT_TRUE(recorder.keepUnknownQuestions().isEmpty());
    EXPECT_EQ(withdrawn.count(), 3);
}

TEST_F(FinishOrderRecorderTest, ValidNumbersFollowTheEventFile)
{
    addAll({ "1", "5" });
    const QString event = writeEvent(QStringLiteral("e.vca"), { "1", "2" });
    recorder.setVeranstaltungDateiname(event);
    recorder.loadEventStartNumbers();
    EXPECT_TRUE(recorder.checkTicked());
    EXPECT_EQ(recorder.checkCaption(), QStringLiteral("aktiviert"));
    EXPECT_EQ(recorder.upperLabel(), QStringLiteral("Startnummerngültigkeitsprüfung"));
    EXPECT_EQ(recorder.lowerLabel(), QStringLiteral("Stadtlauf"));
    EXPECT_EQ(recorder.GueltigeStartnummern(), (QStringList { "1", "2", "[Ende]" }));
    EXPECT_EQ(remarks(), (QStringList { "OK", "Startnummer nicht vorhanden" }));

    // Unticking switches the check off; "[Ende]" among participants is never a valid number.
    recorder.validNumbersCheckToggled(false);
    EXPECT_FALSE(recorder.checkOn());
    EXPECT_EQ(recorder.upperLabel(), QStringLiteral("ACHTUNG !"));
    EXPECT_EQ(recorder.lowerLabel(), QStringLiteral("Gültigkeitsüberprüfung für Startnummern ist nicht aktiviert!"));
    EXPECT_FALSE(recorder.isValidStartNumber(QStringLiteral("[Ende]")));

    // Ticking asks for the event file.
    eventPath = event;
    recorder.validNumbersCheckToggled(true);
    EXPECT_TRUE(recorder.checkOn());
    EXPECT_EQ(recorder.VeranstaltungDateiname(), event);
}

TEST_F(FinishOrderRecorderTest, EventWithoutParticipantsOrMissingFileLeavesCheckOff)
{
    // From the command line (box never ticked) the labels say why.
    recorder.setVeranstaltungDateiname(writeEvent(QStringLiteral("leer.vca"), {}));
    recorder.loadEventStartNumbers();
    EXPECT_FALSE(recorder.checkOn());
    EXPECT_EQ(recorder.upperLabel(), QStringLiteral("Achtung !"));
    EXPECT_EQ(recorder.lowerLabel(), QStringLiteral("Keine Teilnehmer erfaßt"));

    // Ticked by the user: the box is unticked again and shows the switched-off labels.
    eventPath = file(QStringLiteral("leer.vca"));
    recorder.validNumbersCheckToggled(true);
    EXPECT_FALSE(recorder.checkTicked());
    EXPECT_EQ(recorder.upperLabel(), QStringLiteral("ACHTUNG !"));

    // A file that does not exist switches the check off silently.
    recorder.setVeranstaltungDateiname(file(QStringLiteral("fehlt.vca")));
    recorder.loadEventStartNumbers();
    EXPECT_FALSE(recorder.checkOn());
    EXPECT_TRUE(t.prompter.texts().isEmpty());
}

// A file whose sections are missing ends every scan at its end and leaves the check off, with a
// message; it never hangs or reads past the last line.
TEST_F(FinishOrderRecorderTest, DamagedEventFileIsReportedAndCheckStaysOff)
{
    const QList<QStringList> damaged {
        { "Version 10", "[Teilnehmer]", "1;a;", "[Ende]" },
        { "Version 10", "[Veranstaltung]", "Lauf", "1;a;" },
        { "Version 10", "[Veranstaltung]", "Lauf", "[Teilnehmer]", "1;a;", "2;b;" },
    };
    for (const QStringList& lines : damaged) {
        SCOPED_TRACE(lines.join(u'|').toStdString());
        const QString path = file(QStringLiteral("kaputt.vca"));
        ASSERT_TRUE(textfile::writeLines(path, lines));
        t.prompter.clear();
        recorder.setVeranstaltungDateiname(path);
        recorder.loadEventStartNumbers();
        EXPECT_FALSE(recorder.checkOn());
        ASSERT_EQ(t.prompter.prompts().size(), 1);
        EXPECT_EQ(t.prompter.prompts().at(0).type, MsgType::Error);
    }
}

TEST_F(FinishOrderRecorderTest, DeleteChangeAndInsertKeepPlacesAndRemarks)
{
    addAll({ "12", "7", "30" });
    // Insert 44 before place 2: the remark is the new number's, never that of 7.
    EXPECT_EQ(recorder.insertBefore(recorder.idAt(2), QStringLiteral("44")), Outcome::Close);
    EXPECT_EQ(numbers(), (QStringList { "12", "44", "7", "30" }));
    EXPECT_EQ(remarks(), (QStringList { "OK", "OK", "OK", "OK" }));

    // Delete place 2 after "Ja"; "Nein" or the input row change nothing but count as a change.
    t.prompter.script({ MsgResult::No });
    EXPECT_FALSE(recorder.removeAt(2));
    EXPECT_TRUE(recorder.removeAt(2));
    EXPECT_EQ(numbers(), (QStringList { "12", "7", "30" }));

    savePath = file(QStringLiteral("x.VZE"));
    ASSERT_TRUE(recorder.saveAs());
    t.prompter.clear();
    EXPECT_FALSE(recorder.removeAt(recorder.count() + 1));
    EXPECT_TRUE(t.prompter.texts().isEmpty());
    EXPECT_TRUE(recorder.isChanged());
}

TEST_F(FinishOrderRecorderTest, ChangeRefusesNumbersAlreadyEnteredAndStaysOpen)
{
    addAll({ "1", "2", "3", "4", "5" });
    t.prompter.clear();
    // To a number at another place, and to the number it already has.
    EXPECT_EQ(recorder.change(recorder.idAt(1), QStringLiteral("5")), Outcome::StayOpen);
    EXPECT_EQ(recorder.change(recorder.idAt(1), QStringLiteral("1")), Outcome::StayOpen);
    EXPECT_EQ(t.prompter.texts().count(kDuplicate), 2);
    EXPECT_EQ(recorder.change(recorder.idAt(1), QStringLiteral("9")), Outcome::Close);
    EXPECT_EQ(numbers(), (QStringList { "9", "2", "3", "4", "5" }));
    // "Nein" to the question closes without a change; an empty number keeps the dialog open.
    t.prompter.script({ MsgResult::No });
    EXPECT_EQ(recorder.change(recorder.idAt(2), QStringLiteral("8")), Outcome::Close);
    EXPECT_EQ(recorder.change(recorder.idAt(2), QString()), Outcome::StayOpen);
    EXPECT_EQ(numbers(), (QStringList { "9", "2", "3", "4", "5" }));
}

// A dialog left open while the list changes still acts on the entry it was opened for, and one
// whose entry is gone changes nothing.
TEST_F(FinishOrderRecorderTest, DialogActsOnTheEntryItWasOpenedFor)
{
    addAll({ "12", "7", "30" });
    const quint64 seven = recorder.idAt(2);
    const quint64 thirty = recorder.idAt(3);
    // Meanwhile the main window inserts before 12 and deletes 30.
    ASSERT_EQ(recorder.insertBefore(recorder.idAt(1), QStringLiteral("1")), Outcome::Close);
    ASSERT_TRUE(recorder.removeAt(4));
    EXPECT_EQ(recorder.change(seven, QStringLiteral("70")), Outcome::Close);
    EXPECT_EQ(numbers(), (QStringList { "1", "12", "70" }));
    EXPECT_EQ(recorder.insertBefore(seven, QStringLiteral("5")), Outcome::Close);
    EXPECT_EQ(numbers(), (QStringList { "1", "12", "5", "70" }));

    t.prompter.clear();
    EXPECT_EQ(recorder.change(thirty, QStringLiteral("31")), Outcome::Close);
    EXPECT_EQ(numbers(), (QStringList { "1", "12", "5", "70" }));
    EXPECT_EQ(t.prompter.prompts().last().type, MsgType::Warning);

    // Opened on the input row, both append and keep the input row empty.
    EXPECT_EQ(recorder.insertBefore(FinishOrderRecorder::kInputRow, QStringLiteral("90")), Outcome::Close);
    EXPECT_EQ(recorder.change(FinishOrderRecorder::kInputRow, QStringLiteral("91")), Outcome::Close);
    EXPECT_EQ(numbers(), (QStringList { "1", "12", "5", "70", "90", "91" }));
}

TEST_F(FinishOrderRecorderTest, SearchFindsPlaceOrSaysNotFound)
{
    addAll({ "12", "7" });
    EXPECT_EQ(recorder.search(QStringLiteral("7")), 2);
    EXPECT_EQ(recorder.search(QStringLiteral("8")), 0);
    EXPECT_EQ(t.prompter.texts(), QStringList { "Die gesuchte Nummer wurde nicht gefunden." });
    EXPECT_EQ(t.prompter.prompts().at(0).caption, QStringLiteral("ACHTUNG"));
    EXPECT_EQ(t.prompter.prompts().at(0).type, MsgType::Information);
}

TEST_F(FinishOrderRecorderTest, SaveAsThenSaveWritesTheFileAndClearsTheFlag)
{
    addAll({ "17", "5", "230" });
    savePath = file(QStringLiteral("lauf.VZE"));
    ASSERT_TRUE(recorder.save()); // no name yet: save as
    EXPECT_FALSE(recorder.isChanged());
    EXPECT_EQ(recorder.caption(), QStringLiteral("Zieleinlauf  ") + savePath);
    QFile expected(fixture(QStringLiteral("three_entries.VZE")));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytesOf(savePath), expected.readAll());

    // Save as cancelled: nothing happens.
    addAll({ "1" });
    const QString before = savePath;
    savePath.clear();
    EXPECT_FALSE(recorder.saveAs());
    EXPECT_TRUE(recorder.isChanged());
    EXPECT_EQ(recorder.ZieleinlaufDateiname(), before);
}

// A failed write keeps the flag and the name, reports an error, and never reports success.
TEST_F(FinishOrderRecorderTest, FailedSaveKeepsFlagNameAndWindowOpen)
{
    addAll({ "3" });
    const QString folder = file(QStringLiteral("ordner.VZE"));
    ASSERT_TRUE(QDir().mkpath(folder));
    savePath = folder;
    EXPECT_FALSE(recorder.save());
    EXPECT_TRUE(recorder.isChanged());
    EXPECT_TRUE(recorder.ZieleinlaufDateiname().isEmpty());
    ASSERT_EQ(t.prompter.prompts().size(), 1);
    EXPECT_EQ(t.prompter.prompts().at(0).type, MsgType::Error);

    // Closing: "Ja" with a failing save keeps the window open; so does "Abbrechen".
    t.prompter.clear();
    t.prompter.script({ MsgResult::Yes });
    EXPECT_FALSE(recorder.mayClose());
    EXPECT_EQ(t.prompter.prompts().at(0).text, kSaveQuestion);
    EXPECT_EQ(t.prompter.prompts().at(0).buttons, MsgButtons::YesNoCancel);
    t.prompter.script({ MsgResult::Cancel });
    EXPECT_FALSE(recorder.mayClose());
    // Cancelled save dialog after "Ja" keeps it open too.
    savePath.clear();
    t.prompter.script({ MsgResult::Yes });
    EXPECT_FALSE(recorder.mayClose());
    // "Nein" closes without saving.
    t.prompter.script({ MsgResult::No });
    EXPECT_TRUE(recorder.mayClose());
    EXPECT_EQ(recorder.count(), 1);
}

TEST_F(FinishOrderRecorderTest, NewAndOpenAskAboutUnsavedChanges)
{
    addAll({ "1", "2" });
    t.prompter.script({ MsgResult::Cancel });
    EXPECT_FALSE(recorder.newList());
    EXPECT_EQ(recorder.count(), 2);
    savePath = file(QStringLiteral("a.VZE"));
    t.prompter.script({ MsgResult::Yes });
    EXPECT_TRUE(recorder.newList());
    EXPECT_EQ(recorder.count(), 0);
    EXPECT_EQ(recorder.caption(), QStringLiteral("Zieleinlauf  Neu"));
    EXPECT_FALSE(recorder.isChanged());
    EXPECT_EQ(bytesOf(savePath), QByteArray("[Velocan - Zieleinlauferfassung]\r\n1\r\n2\r\n[Ende]\r\n"));
}

// Opening replaces the list only once the new file was read and accepted.
TEST_F(FinishOrderRecorderTest, OpenReplacesListOnlyAfterTheFileWasRead)
{
    addAll({ "4", "5" });
    t.prompter.script({ MsgResult::No });
    openPath = fixture(QStringLiteral("malformed.VZE"));
    EXPECT_FALSE(recorder.openList());
    EXPECT_EQ(numbers(), (QStringList { "4", "5" }));
    EXPECT_TRUE(recorder.isChanged());
    EXPECT_TRUE(t.prompter.prompts().last().text.contains(QStringLiteral("Zeile 3")));

    // Cancelled dialog: the list stays.
    openPath.clear();
    t.prompter.script({ MsgResult::No });
    EXPECT_FALSE(recorder.openList());
    EXPECT_EQ(recorder.count(), 2);

    // With the check off the remarks stay empty; ticking the box fills them.
    openPath = fixture(QStringLiteral("three_entries.VZE"));
    t.prompter.script({ MsgResult::No });
    ASSERT_TRUE(recorder.openList());
    EXPECT_EQ(numbers(), (QStringList { "17", "5", "230" }));
    EXPECT_EQ(remarks(), (QStringList { "", "", "" }));
    EXPECT_FALSE(recorder.isChanged());
    EXPECT_EQ(recorder.caption(), QStringLiteral("Zieleinlauf  ") + openPath);
    eventPath = writeEvent(QStringLiteral("e.vca"), { "5", "17" });
    recorder.validNumbersCheckToggled(true);
    EXPECT_EQ(remarks(), (QStringList { "OK", "OK", "Startnummer nicht vorhanden" }));

    // With the check on, opening counts the unknown numbers in one sentence.
    t.prompter.clear();
    ASSERT_TRUE(recorder.openList());
    EXPECT_EQ(t.prompter.texts(),
        QStringList { "Bei der Überprüfung der Zieleinlaufdatei wurde festgestellt, daß 1 Startnummern erfaßt wurden, "
                      "die im aktuellen Wettkampf nicht vergeben wurden. Bitte überprüfen Sie diese Unstimmigkeit." });
}

TEST(FinishRecorderStart, PassesEventPathAsOneArgumentUntouched)
{
    test::TestSession t;
    QTemporaryDir dir;
    const QString event = dir.filePath(QStringLiteral("Läufe 2014/Stadt Lauf.vca"));
    t.document().setEvent(event);
    ASSERT_TRUE(startFinishRecorder(t.session, QStringLiteral("/opt/velocan/bin"), QStringLiteral("/home/v/")));
    ASSERT_EQ(t.launcher.starts().size(), 1);
    const auto& start = t.launcher.starts().at(0);
    EXPECT_EQ(start.program, QStringLiteral("/opt/velocan/bin/Zadazaz"));
    EXPECT_EQ(start.arguments, QStringList { event });
    EXPECT_EQ(start.workingFolder, QStringLiteral("/home/v/"));

    // The recorder takes that argument as it stands.
    EXPECT_EQ(FinishOrderRecorder::eventPathFromArguments({ "Zadazaz", event, "more" }), event);
    EXPECT_TRUE(FinishOrderRecorder::eventPathFromArguments({ "Zadazaz" }).isEmpty());

    // A program that cannot be started is reported, never taken as started.
    t.launcher.setResult(false);
    EXPECT_FALSE(startFinishRecorder(t.session, QStringLiteral("/opt"), QString()));
    ASSERT_EQ(t.prompter.prompts().size(), 1);
    EXPECT_EQ(t.prompter.prompts().at(0).type, MsgType::Error);
}
