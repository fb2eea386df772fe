// The recovery copy of an unsaved finish order: its bytes, its slots, and how the recorder keeps
// it after every change, offers it at the next start and leaves it when ended from outside.
#include "core/text_file.h"
#include "finishrecorder/finish_order_recorder.h"
#include "finishrecorder/finish_order_recovery.h"
#include "tests/support/test_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace velocan;
using Content = FinishOrderRecovery::Content;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The copy in the slot's file, or nothing when there is none or it cannot be read.
std::optional<Content> copyIn(const QString& path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return FinishOrderRecovery::decode(bytesOf(path));
}

Content content(const QString& file, const QStringList& numbers)
{
    Content c { file, {} };
    for (const QString& n : numbers)
        c.entries.append({ n, QStringLiteral("OK") });
    return c;
}

TEST(FinishOrderRecoveryCopy, RoundTripsAndRefusesWhatIsNoCompleteCopy)
{
    const Content c { QStringLiteral("/läufe/Łódź 2024/lauf.VZE"),
        { { "17", "OK" }, { "5", "Startnummer nicht vorhanden" }, { "230", "" } } };
    const QByteArray bytes = FinishOrderRecovery::encode(c);
    EXPECT_EQ(bytes,
        QByteArray("[Velocan - Zieleinlauf Sicherungskopie]\r\n") + c.zieleinlaufDateiname.toUtf8()
            + "\r\n17;OK;\r\n5;Startnummer nicht vorhanden;\r\n230;;\r\n[Ende]\r\n");
    EXPECT_EQ(FinishOrderRecovery::decode(bytes), c);
    EXPECT_EQ(FinishOrderRecovery::decode(FinishOrderRecovery::encode({})), Content {});

    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        { "cut after an entry", "[Velocan - Zieleinlauf Sicherungskopie]\r\n\r\n17;OK;\r\n" },
        { "cut inside the last line", "[Velocan - Zieleinlauf Sicherungskopie]\r\n\r\n17;OK;\r\n[En" },
        { "an entry that is no number", "[Velocan - Zieleinlauf Sicherungskopie]\r\n\r\n1x;OK;\r\n[Ende]\r\n" },
        { "a finish-order file", "[Velocan - Zieleinlauferfassung]\r\n17\r\n[Ende]\r\n" },
        { "empty", "" },
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        QString fehler;
        EXPECT_FALSE(FinishOrderRecovery::decode(r.bytes, &fehler));
        EXPECT_FALSE(fehler.isEmpty());
    }
}

// Recorders running side by side each keep a copy of their own; the slot of a recorder that
// ended is free again, and the copy it left is found there.
TEST(FinishOrderRecoveryCopy, EachRunningRecorderHasASlotOfItsOwn)
{
    QTemporaryDir dir;
    auto first = std::make_unique<FinishOrderRecovery>(dir.path());
    FinishOrderRecovery second(dir.path());
    ASSERT_TRUE(first->acquire());
    ASSERT_TRUE(second.acquire());
    EXPECT_EQ(first->path(), FinishOrderRecovery::copyPath(dir.path(), 1));
    EXPECT_EQ(second.path(), FinishOrderRecovery::copyPath(dir.path(), 2));
    ASSERT_TRUE(first->write(content({}, { "12" })));
    ASSERT_TRUE(second.write(content({}, { "99" })));
    first.reset();

    FinishOrderRecovery third(dir.path());
    ASSERT_TRUE(third.acquire());
    EXPECT_EQ(third.path(), FinishOrderRecovery::copyPath(dir.path(), 1));
    ASSERT_TRUE(third.exists());
    Content read;
    ASSERT_TRUE(third.read(read));
    EXPECT_EQ(read, content({}, { "12" }));

    // A program folder that cannot be written: no slot, and the reason.
    const QString notAFolder = dir.filePath(QStringLiteral("datei"));
    ASSERT_TRUE(textfile::writeBytes(notAFolder, "x"));
    FinishOrderRecovery none(notAFolder);
    EXPECT_FALSE(none.acquire());
    EXPECT_FALSE(none.fehler().isEmpty());
    EXPECT_FALSE(none.write(content({}, { "1" })));
}

// A recorder that starts finds the copies of every slot that no running recorder holds, and holds
// them while it offers them: a recorder started meanwhile neither offers nor overwrites them.
TEST(FinishOrderRecoveryCopy, EveryCopyThatNoRunningRecorderHoldsIsFound)
{
    QTemporaryDir dir;
    {
        // Three recorders; the first and third end without saving (killed), the second saved.
        FinishOrderRecovery first(dir.path());
        FinishOrderRecovery second(dir.path());
        FinishOrderRecovery third(dir.path());
        ASSERT_TRUE(first.acquire() && second.acquire() && third.acquire());
        ASSERT_TRUE(first.write(content({}, { "101" })));
        ASSERT_TRUE(third.write(content({}, { "110" })));
    }
    // The next recorder takes slot 1, whose copy is now its own; one started after it takes slot 2
    // and finds the copy in slot 3, not the one of the recorder running in slot 1.
    FinishOrderRecovery running(dir.path());
    ASSERT_TRUE(running.acquire());
    FinishOrderRecovery starting(dir.path());
    ASSERT_TRUE(starting.acquire());
    EXPECT_EQ(starting.slot(), 2);
    EXPECT_EQ(starting.claimLeftCopies(), QList<int>({ 3 }));
    Content read;
    ASSERT_TRUE(starting.read(3, read));
    EXPECT_EQ(read, content({}, { "110" }));
    EXPECT_EQ(running.claimLeftCopies(), QList<int>({ 1 }));

    // Held while offered: a recorder started meanwhile takes another slot and finds nothing.
    FinishOrderRecovery meanwhile(dir.path());
    ASSERT_TRUE(meanwhile.acquire());
    EXPECT_EQ(meanwhile.slot(), 4);
    EXPECT_TRUE(meanwhile.claimLeftCopies().isEmpty());

    // Taken over: the copy is written on where it lies, the former slot is free again.
    ASSERT_TRUE(starting.adopt(3));
    EXPECT_EQ(starting.path(), FinishOrderRecovery::copyPath(dir.path(), 3));
    ASSERT_TRUE(starting.write(content({}, { "110", "5" })));
    EXPECT_EQ(copyIn(FinishOrderRecovery::copyPath(dir.path(), 3)), content({}, { "110", "5" }));
    FinishOrderRecovery later(dir.path());
    ASSERT_TRUE(later.acquire());
    EXPECT_EQ(later.slot(), 2);
}

// A recorder with a recovery copy in a temporary program folder; its file dialogs answer with
// preset paths.
struct RecorderRecoveryTest : ::testing::Test {
    test::TestSession t;
    QTemporaryDir dir;
    QString savePath;
    FinishOrderRecovery recovery { dir.path() };
    FinishOrderRecorder recorder { t.session, { [] { return QString(); }, [this] { return savePath; }, {} } };

    void SetUp() override
    {
        ASSERT_TRUE(recovery.acquire());
        recorder.setRecovery(&recovery);
    }
    QString copy() const { return recovery.path(); }
    void addAll(const QStringList& list)
    {
        for (const QString& n : list)
            ASSERT_TRUE(recorder.add(n)) << n.toStdString();
    }
    QStringList numbers(const FinishOrderRecorder& r) const
    {
        QStringList n;
        for (const auto& e : r.entries())
            n << e.startNumber;
        return n;
    }
};

TEST_F(RecorderRecoveryTest, TheCopyFollowsEveryUnsavedChangeAndTheFileOnlySpeichern)
{
    // Nothing left by a former run: nothing is asked.
    recorder.offerRecovery();
    EXPECT_TRUE(t.prompter.prompts().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(copy()));

    addAll({ "12", "7" });
    EXPECT_EQ(copyIn(copy()), content({}, { "12", "7" }));
    t.prompter.script({ MsgResult::Yes });
    recorder.removeAt(1);
    EXPECT_EQ(copyIn(copy()), content({}, { "7" }));

    // Saved: the copy goes; a change after it names the file the list belongs to.
    savePath = dir.filePath(QStringLiteral("lauf.VZE"));
    ASSERT_TRUE(recorder.save());
    EXPECT_FALSE(QFileInfo::exists(copy()));
    const QByteArray saved = bytesOf(savePath);
    EXPECT_EQ(saved, QByteArray("[Velocan - Zieleinlauferfassung]\r\n7\r\n[Ende]\r\n"));
    addAll({ "30" });
    EXPECT_EQ(copyIn(copy()), content(savePath, { "7", "30" }));
    EXPECT_EQ(bytesOf(savePath), saved);

    // Closing with "Nein" drops the changes, and the copy with them.
    t.prompter.script({ MsgResult::No });
    EXPECT_TRUE(recorder.mayClose());
    EXPECT_FALSE(QFileInfo::exists(copy()));
    EXPECT_EQ(bytesOf(savePath), saved);
}

TEST_F(RecorderRecoveryTest, AnEndFromOutsideKeepsTheCopyAndAsksNothing)
{
    recorder.offerRecovery();
    addAll({ "12", "7" });
    t.prompter.clear();
    recorder.endWithoutAsking();
    EXPECT_TRUE(t.prompter.prompts().isEmpty());
    EXPECT_EQ(copyIn(copy()), content({}, { "12", "7" }));
    // Whatever still happens while the program ends leaves the copy as it is.
    addAll({ "30" });
    t.prompter.script({ MsgResult::No });
    recorder.mayClose();
    EXPECT_EQ(copyIn(copy()), content({}, { "12", "7" }));
}

TEST_F(RecorderRecoveryTest, TheNextStartOffersTheCopyAndTakesItOnJa)
{
    const QString vze = dir.filePath(QStringLiteral("lauf.VZE"));
    ASSERT_TRUE(recovery.write({ vze, { { "12", "OK" }, { "150", "Startnummer nicht vorhanden" } } }));

    // Taken: the list, its file name and its unsaved state come back; the copy stays.
    recorder.offerRecovery();
    ASSERT_EQ(t.prompter.prompts().size(), 1);
    EXPECT_TRUE(t.prompter.prompts().first().text.contains(QStringLiteral("mit 2 Startnummern")));
    EXPECT_TRUE(t.prompter.prompts().first().text.contains(vze));
    EXPECT_EQ(t.prompter.prompts().first().buttons, MsgButtons::YesNo);
    EXPECT_EQ(numbers(recorder), (QStringList { "12", "150" }));
    EXPECT_EQ(recorder.entries().at(1).remark, QStringLiteral("Startnummer nicht vorhanden"));
    EXPECT_EQ(recorder.ZieleinlaufDateiname(), vze);
    EXPECT_TRUE(recorder.isChanged());
    EXPECT_TRUE(QFileInfo::exists(copy()));
    EXPECT_FALSE(QFileInfo::exists(vze));
    // It is offered once per start.
    recorder.offerRecovery();
    EXPECT_EQ(t.prompter.prompts().size(), 1);

    // "Nein" at another start drops it.
    recorder.endWithoutAsking();
    FinishOrderRecorder next { t.session, {} };
    next.setRecovery(&recovery);
    t.prompter.script({ MsgResult::No });
    next.offerRecovery();
    EXPECT_EQ(next.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(copy()));
}

// A file name is shown as it is, also one that looks like a placeholder of the question.
TEST_F(RecorderRecoveryTest, TheQuestionShowsAFileNameWithPercentSignsAsItIs)
{
    const QString vze = dir.filePath(QStringLiteral("Lauf%1 %2.VZE"));
    ASSERT_TRUE(recovery.write(content(vze, { "11", "12", "13" })));
    recorder.offerRecovery();
    ASSERT_EQ(t.prompter.prompts().size(), 1);
    EXPECT_TRUE(
        t.prompter.prompts().first().text.contains(QStringLiteral("der Datei \"%1\" mit 3 Startnummern").arg(vze)))
        << t.prompter.prompts().first().text.toStdString();
    EXPECT_EQ(recorder.ZieleinlaufDateiname(), vze);
}

// Escape at the question takes the copy: only an explicit "Nein" drops it.
TEST_F(RecorderRecoveryTest, EscapeAtTheQuestionKeepsTheCopy)
{
    ASSERT_TRUE(recovery.write(content({}, { "11", "12" })));
    t.prompter.script({ test::ScriptedPrompter::Escape });
    recorder.offerRecovery();
    ASSERT_EQ(t.prompter.prompts().size(), 1);
    EXPECT_EQ(t.prompter.prompts().first().safe, MsgResult::Yes);
    EXPECT_EQ(numbers(recorder), (QStringList { "11", "12" }));
    EXPECT_EQ(copyIn(copy()), content({}, { "11", "12" }));
}

// Copies left by two recorders are offered one after the other: "Nein" drops the first, the second
// is taken where it lies; the recorder writes on into it and leaves no other copy.
TEST_F(RecorderRecoveryTest, EveryLeftCopyIsOfferedOneAfterTheOther)
{
    ASSERT_TRUE(recovery.write(content({}, { "101" })));
    const QString second = FinishOrderRecovery::copyPath(dir.path(), 2);
    const QString third = FinishOrderRecovery::copyPath(dir.path(), 3);
    ASSERT_TRUE(textfile::writeBytes(second, FinishOrderRecovery::encode(content({}, { "110" }))));
    ASSERT_TRUE(textfile::writeBytes(third, FinishOrderRecovery::encode(content({}, { "120", "121" }))));

    t.prompter.script({ MsgResult::No, test::ScriptedPrompter::Escape });
    recorder.offerRecovery();
    ASSERT_EQ(t.prompter.prompts().size(), 3);
    EXPECT_TRUE(t.prompter.prompts().at(0).text.contains(QStringLiteral("mit 1 Startnummern")));
    EXPECT_TRUE(t.prompter.prompts().at(1).text.contains(QStringLiteral("mit 1 Startnummern")));
    EXPECT_TRUE(t.prompter.prompts().at(2).text.contains(QStringLiteral("1 weitere")));
    EXPECT_EQ(numbers(recorder), (QStringList { "110" }));
    EXPECT_FALSE(QFileInfo::exists(FinishOrderRecovery::copyPath(dir.path(), 1)));
    EXPECT_EQ(copy(), second);
    addAll({ "5" });
    EXPECT_EQ(copyIn(second), content({}, { "110", "5" }));
    // The third waits for the next start.
    EXPECT_EQ(copyIn(third), content({}, { "120", "121" }));
    FinishOrderRecovery next(dir.path());
    ASSERT_TRUE(next.acquire());
    EXPECT_EQ(next.claimLeftCopies(), QList<int>({ 3 }));
}

TEST_F(RecorderRecoveryTest, ACopyThatCannotBeReadIsKeptAsideAndReported)
{
    ASSERT_TRUE(textfile::writeBytes(copy(), "[Velocan - Zieleinlauf Sicherungskopie]\r\n\r\n12;OK;\r\n"));
    recorder.offerRecovery();
    ASSERT_EQ(t.prompter.prompts().size(), 1);
    EXPECT_EQ(t.prompter.prompts().first().type, MsgType::Error);
    EXPECT_EQ(recorder.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(copy()));
    EXPECT_EQ(bytesOf(copy() + QStringLiteral(".defekt")),
        QByteArray("[Velocan - Zieleinlauf Sicherungskopie]\r\n\r\n12;OK;\r\n"));
    addAll({ "5" });
    EXPECT_EQ(copyIn(copy()), content({}, { "5" }));
}

} // namespace
