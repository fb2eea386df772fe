// What the program folder keeps for an event (the list of results, the timing log's lines, the manual
// capture's error list) is set aside only when it is provably another event's, and whatever is set
// aside comes back: a copy's files stay the copy's, a file of a place that no longer holds its event
// is offered to the event wherever it is open, a file set aside is offered again at every opening,
// also after the program ended before the answer, and the list of another station running from the
// same program folder is never taken or moved.
#include "capture/manual/manual_entry.h"
#include "core/windows1252.h"
#include "tests/capture/outbox_fixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSysInfo>

#include <csignal>

using namespace velocan;

namespace {

using namespace velocan::outboxtest;

const QString kSilvester = QStringLiteral("Silvesterlauf");
const QString kDatum = QStringLiteral("31.12.2024");

class CaptureRecoveryTest : public ResultOutboxTest {
protected:
    // An event file on disk (the opening looks at the place a file was written for).
    QString eventAt(const QString& folder, const QString& datum = kDatum)
    {
        EXPECT_TRUE(QDir(home.path()).mkpath(folder));
        const QString path = home.filePath(folder + QStringLiteral("/Lauf.vca"));
        EXPECT_TRUE(textfile::writeLines(path, lines(datum)).ok());
        return path;
    }
    static QStringList lines(const QString& datum = kDatum)
    {
        return eventLines(kSilvester, datum, { participant(7), participant(8), participant(9), participant(123) });
    }
    QStringList files(const QString& kind) const
    {
        return QDir(programFolder).entryList({ QStringLiteral("~%1_*.tmp").arg(kind) }, QDir::Files | QDir::Hidden);
    }
    void clearProgramFolder()
    {
        for (const QString& f : QDir(programFolder).entryList({ "~*" }, QDir::Files | QDir::Hidden))
            QFile::remove(programFolder + f);
    }
    static QString fileName(const QString& path) { return QFileInfo(path).fileName(); }
    // A run of the program that puts these values while its server cannot be reached: they stay
    // in its list when it ends.
    void keep(const QString& event, const QList<std::pair<int, QString>>& values, const QString& datum = kDatum)
    {
        ProgramRun run(programFolder, event, lines(datum));
        run.link.connected = false;
        for (const auto& [nr, zeit] : values)
            run.outbox().senden(chip(nr, zeit), 200, &run.owner, {});
    }
    static QStringList values(const ResultOutbox& outbox)
    {
        QStringList v;
        for (const ResultOutbox::Eintrag& e : outbox.eintraege())
            v << QStringLiteral("%1 %2").arg(e.startnummer).arg(e.wert());
        return v;
    }
    // The lock file beside a kept file.
    static QString lockOf(const QString& kept)
    {
        const QFileInfo info(kept);
        return info.dir().filePath(QStringLiteral("~Sperre_%1.lck").arg(info.completeBaseName().mid(1)));
    }
    // A list file of the event keeping these values (taken at `erfasst`, days).
    void keptList(const QString& file, const QString& event, const QList<std::tuple<int, QString, double>>& values,
        const QString& datum = kDatum)
    {
        QStringList journal;
        int id = 0;
        for (const auto& [nr, zeit, erfasst] : values)
            journal << QStringLiteral("+%1;%2;chipErgebnis;0;99:99:99,99;%3;%4;")
                           .arg(++id)
                           .arg(nr)
                           .arg(QString::number(erfasst, 'g', 17), zeit);
        ASSERT_TRUE(
            capturerecovery::write(file, capturerecovery::Veranstaltung::aus(event, lines(datum)), journal).ok());
    }
    QStringList locks() const
    {
        return QDir(programFolder).entryList({ "~Sperre_*" }, QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Answers "Ja" to the questions that name this text, Escape to all others.
    static ProgramRun::Responder ja(const QString& text)
    {
        return [text](const test::ScriptedPrompter::Prompt& p) {
            return p.buttons == MsgButtons::YesNo && p.text.contains(text) ? MsgResult::Yes : p.safe;
        };
    }
};

// The workstation's own copy of the race, a copy made by "Speichern unter", a backup opened once:
// the same name and date at another place, while the first event file's place still holds the
// event. What the program folder keeps for the event at that place stays there, at its name and
// without a word, for each kind of file; the event opened there again takes it over.
TEST_F(CaptureRecoveryTest, ACopysOpeningLeavesTheOriginalsFilesWhereTheyAre)
{
    struct Opening {
        QString said;
        QStringList taken;
    };
    const struct Kind {
        QString kind;
        QStringList kept;
        QString taken;
    } kinds[] = {
        { capturerecovery::kOutbox, { "+1;123;chipErgebnis;0;99:99:99,99;45000;00:41:00,0;" }, "123 00:41:00,0" },
        { capturerecovery::kTimingLog, { "0", "000001 10:41:00.0 S0000123L0000000" },
            "000001 10:41:00.0 S0000123L0000000" },
        { capturerecovery::kManualErrorList, { "999;0:41:00,0;Fehler;" }, "999 0:41:00,0" },
    };
    const auto open = [&](const Kind& k, const QString& event) {
        Opening o;
        ProgramRun run(programFolder, event, lines());
        o.said = run.prompts().join(u'|');
        if (k.kind == capturerecovery::kOutbox) {
            o.taken = values(run.outbox());
        } else if (k.kind == capturerecovery::kTimingLog) {
            TimingLog log;
            log.setPath(Logdateiname(event));
            log.setRecoveryFile(capturerecovery::path(programFolder, event, k.kind),
                capturerecovery::Veranstaltung::aus(event, lines()));
            EXPECT_TRUE(log.load().ok());
            o.said += log.recoveryNotice();
            o.taken = log.lines();
        } else {
            const manualentry::FehlerlistenSicherung sicherung(run.t.session);
            const manualentry::FehlerlistenSicherung::Uebernahme u = sicherung.uebernehmen();
            o.said += u.nichtUebernommen;
            for (const manualentry::Fehlereintrag& e : u.eintraege)
                o.taken << e.startnummer + u' ' + e.zeit;
        }
        return o;
    };
    const QString original = eventAt("Daten");
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind.toStdString());
        for (const QString& copy : { eventAt("Kopie"), eventAt("Daten/Sicherung") }) {
            SCOPED_TRACE(copy.toStdString());
            clearProgramFolder();
            const QString kept = capturerecovery::path(programFolder, original, k.kind);
            ASSERT_TRUE(
                capturerecovery::write(kept, capturerecovery::Veranstaltung::aus(original, lines()), k.kept).ok());

            const Opening atCopy = open(k, copy);
            EXPECT_TRUE(atCopy.said.isEmpty()) << atCopy.said.toStdString();
            EXPECT_TRUE(atCopy.taken.isEmpty());
            EXPECT_EQ(files(k.kind), QStringList { fileName(kept) });

            const Opening atOriginal = open(k, original);
            EXPECT_EQ(atOriginal.taken, QStringList { k.taken });
        }
    }
}

// A stick that comes up under two drive names: the event's place alternates, and the other place
// is out of reach meanwhile. What one day kept at the other place is named as out of reach, never
// asked about or taken here, and taken over without a question when the event is at that place
// again. Nothing is set aside, no file piles up, and every value reaches the event.
TEST_F(CaptureRecoveryTest, AnEventWhosePlaceAlternatesKeepsWhatEachPlaceKept)
{
    const QString e = eventAt("E");
    const QString f = home.filePath("F/Lauf.vca");
    const auto moveTo = [&](const QString& from, const QString& to) {
        ASSERT_TRUE(QDir().rename(QFileInfo(from).path(), QFileInfo(to).path()));
    };
    keep(e, { { 7, "00:39:00,0" } });

    moveTo(e, f);
    {
        ProgramRun run(programFolder, f, lines(), ja("Startnummer 7"));
        const QString said = run.prompts().join(u'|');
        EXPECT_TRUE(said.contains(QStringLiteral("Veranstaltung „Silvesterlauf“ vom 31.12.2024 (%1). Dieser Ort ist "
                                                 "jetzt nicht erreichbar")
                                      .arg(e)))
            << qPrintable(said);
        EXPECT_TRUE(said.contains("Startnummer 7: 00:39:00,0")) << qPrintable(said);
        EXPECT_EQ(run.outbox().anzahl(), 0) << "nothing taken on a guess";
        run.link.connected = false;
        run.outbox().senden(chip(8, "00:40:00,0"), 200, &run.owner, {});
    }
    EXPECT_EQ(files(capturerecovery::kOutbox).size(), 2);
    EXPECT_TRUE(files(capturerecovery::kOutbox).contains(fileName(outboxFile(e))));

    moveTo(f, e);
    {
        ProgramRun run(programFolder, e, lines());
        EXPECT_EQ(values(run.outbox()), QStringList { "7 00:39:00,0" });
        EXPECT_TRUE(run.prompts().join(u'|').contains("Startnummer 8: 00:40:00,0"));
        ASSERT_TRUE(waitUntil([&] { return run.link.sent.size() == 1; }));
    }
    moveTo(e, f);
    ProgramRun run(programFolder, f, lines());
    EXPECT_EQ(values(run.outbox()), QStringList { "8 00:40:00,0" });
    ASSERT_TRUE(waitUntil([&] { return run.link.sent.size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return files(capturerecovery::kOutbox).isEmpty(); }));
}

// Last season's event was saved over at the same path while its list kept 123's finish. "Nein"
// keeps the file aside for it: the next opening at that path asks again (no second file), and last
// season's event, opened from the archive, is offered its value with both places named.
TEST_F(CaptureRecoveryTest, WhatNeinKeptAsideIsOfferedAgainAtItsPlaceAndToItsEvent)
{
    const QString archiv = eventAt("Archiv", "31.12.2023");
    const QString event = eventAt("Daten");
    ASSERT_TRUE(textfile::writeLines(outboxFile(event),
        capturerecovery::kopf(capturerecovery::Veranstaltung::aus(event, lines("31.12.2023")))
            + QStringList { "+1;123;chipErgebnis;0;99:99:99,99;45000;00:41:00,0;" })
                    .ok());
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        ProgramRun run(programFolder, event, lines());
        const QString said = run.prompts().join(u'|');
        EXPECT_TRUE(said.contains("für die Veranstaltung „Silvesterlauf“ vom 31.12.2023")) << qPrintable(said);
        EXPECT_EQ(run.outbox().anzahl(), 0);
        EXPECT_EQ(files(capturerecovery::kOutbox).size(), 1);
    }

    ProgramRun run(programFolder, archiv, lines("31.12.2023"), ja("neuen Ort"));
    const QString said = run.prompts().join(u'|');
    EXPECT_TRUE(said.contains(QStringLiteral("(%1), die dort nicht mehr liegt").arg(event))) << qPrintable(said);
    ASSERT_TRUE(waitUntil([&] { return run.link.sent.size() == 1; }));
    EXPECT_EQ(run.link.values(), QStringList { "chipErgebnis 123 00:41:00,0;" });
    EXPECT_TRUE(waitUntil([&] { return files(capturerecovery::kOutbox).isEmpty(); }));
}

// 9's finish waits in the list; the event's date is corrected while the program is off. The next
// start moves the file aside to ask about it and ends before the answer (a power cut). The start
// after that asks again, and "Ja" sends 9's finish.
TEST_F(CaptureRecoveryTest, AQuestionAboutAFileSetAsideSurvivesAnEndBeforeItsAnswer)
{
    const QString event = eventAt("Daten", "01.01.2025");
    keep(event, { { 9, "00:42:00,0" } }, kDatum);
    {
        test::TestSession t;
        t.state().ProgrammPfad = programFolder;
        ResultOutbox::einrichten(t.session);
        t.document().adopt(event, lines("01.01.2025"), {});
        EXPECT_EQ(files(capturerecovery::kOutbox).size(), 1);
        EXPECT_FALSE(QFile::exists(outboxFile(event))) << "moved aside before the question";
        // The program ends before anyone told the report.
    }
    ProgramRun run(programFolder, event, lines("01.01.2025"), ja("an demselben Ort"));
    const QString said = run.prompts().join(u'|');
    EXPECT_TRUE(said.contains("Startnummer 9: 00:42:00,0")) << qPrintable(said);
    ASSERT_TRUE(waitUntil([&] { return run.link.sent.size() == 1; }));
    EXPECT_EQ(run.link.values(), QStringList { "chipErgebnis 9 00:42:00,0;" });
}

// Two stations run from one program folder: a station process times the event (its server out of
// reach, so 7's finish stays in its list) and runs on, or is stopped (SIGSTOP). Its list is its own
// while it runs: this station's opening of the same event neither takes its value nor moves its
// file, says that 7's finish waits there, and writes its own values beside it; at a place the other
// station's path does not reach it says nothing of it. Once the other station is killed, its list
// comes to the event.
TEST_F(CaptureRecoveryTest, AListOfAnotherRunningStationIsNeverTakenOrMovedAndNamed)
{
    const QString event = eventAt("Daten");
    const QString input = home.filePath("detektionen.txt");
    ASSERT_TRUE(textfile::writeLines(input, { "000001 0:41:00.0 S0000007L0000000" }).ok());
    for (const bool samePlace : { true, false }) {
        for (const bool stopped : { false, true }) {
            if (stopped && !samePlace)
                continue;
            SCOPED_TRACE(samePlace ? (stopped ? "the same place, stopped" : "the same place") : "a place out of reach");
            clearProgramFolder();
            const QString itsEvent = samePlace ? event : eventAt("Netz");
            ASSERT_TRUE(textfile::writeBytes(Zeitdateiname(itsEvent), {}).ok());
            QProcess other;
            other.start(QStringLiteral(VELOCAN_CAPTURE_STATION),
                { itsEvent, programFolder, input, QStringLiteral("--sperre=0"), QStringLiteral("--bleiben") });
            ASSERT_TRUE(waitUntil([&] { return other.readAllStandardOutput().contains("fertig"); }, 30000));
            if (stopped) {
                ASSERT_EQ(::kill(static_cast<pid_t>(other.processId()), SIGSTOP), 0);
            }
            const QString itsFile = outboxFile(itsEvent);
            QByteArray itsBytes;
            ASSERT_TRUE(textfile::readBytes(itsFile, itsBytes).ok());
            ASSERT_TRUE(itsBytes.contains(";7;chipErgebnis;"));
            if (!samePlace) {
                ASSERT_TRUE(QFile::remove(itsEvent));
            }
            {
                ProgramRun run(programFolder, event, lines());
                const QString said = run.prompts().join(u'|');
                if (samePlace) {
                    EXPECT_TRUE(said.contains("führt gerade eine andere Station dieses Rechners")) << qPrintable(said);
                    EXPECT_TRUE(said.contains("Startnummer 7: ")) << qPrintable(said);
                    for (const test::ScriptedPrompter::Prompt& p : run.t.prompter.prompts())
                        EXPECT_NE(p.buttons, MsgButtons::YesNo) << qPrintable(p.text);
                } else {
                    EXPECT_TRUE(said.isEmpty()) << qPrintable(said);
                }
                EXPECT_EQ(run.outbox().anzahl(), 0);
                run.link.connected = false;
                run.outbox().senden(chip(8, "00:40:00,0"), 200, &run.owner, {});
                EXPECT_NE(run.outbox().pfad(), itsFile);
                QByteArray now;
                ASSERT_TRUE(textfile::readBytes(itsFile, now).ok());
                EXPECT_EQ(now, itsBytes);
            }
            if (stopped)
                ::kill(static_cast<pid_t>(other.processId()), SIGCONT);
            other.kill();
            ASSERT_TRUE(other.waitForFinished());

            ProgramRun next(programFolder, event, lines());
            QStringList numbers;
            for (const ResultOutbox::Eintrag& e : next.outbox().eintraege())
                numbers << QString::number(e.startnummer);
            if (samePlace) {
                numbers.sort();
                EXPECT_EQ(numbers, (QStringList { "7", "8" }));
            } else {
                EXPECT_EQ(numbers, QStringList { "8" });
                EXPECT_TRUE(next.prompts().join(u'|').contains("die dort nicht mehr liegt"));
            }
        }
    }
}

// Copies of the event in "Běh" and "Bďh": two places, although the code page reads both as "B?h".
// What the program folder keeps for one is not the other's; a file of an earlier version, which
// kept the path only in the code page, is still taken over at its own place.
TEST_F(CaptureRecoveryTest, FoldersWhoseNamesDifferOnlyInLettersTheCodePageLacksAreTwoPlaces)
{
    const QString beh = eventAt(QStringLiteral("Běh"));
    const QString bdh = eventAt(QStringLiteral("Bďh"));
    keep(bdh, { { 7, "00:39:00,0" } });
    {
        ProgramRun run(programFolder, beh, lines());
        EXPECT_TRUE(run.prompts().isEmpty()) << qPrintable(run.prompts().join(u'|'));
        EXPECT_EQ(run.outbox().anzahl(), 0);
    }
    ProgramRun atBdh(programFolder, bdh, lines());
    EXPECT_EQ(values(atBdh.outbox()), QStringList { "7 00:39:00,0" });

    const QStringList earlierHead = QStringList { "Veranstaltung=" + windows1252::decode(windows1252::encode(beh)),
        "Name=" + kSilvester, "Datum=" + kDatum };
    ASSERT_TRUE(textfile::writeLines(
        outboxFile(beh), earlierHead + QStringList { "+1;8;chipErgebnis;0;99:99:99,99;45000;00:40:00,0;" })
                    .ok());
    ProgramRun atBeh(programFolder, beh, lines());
    EXPECT_EQ(values(atBeh.outbox()), QStringList { "8 00:40:00,0" });
}

// A kill between making the list's lock and writing it leaves an empty lock; a damaged one reads
// as no program's. Either counts as ended: the next opening takes 7's kept finish over, and the
// lock is gone (the list's own lock is the only one while it lives).
TEST_F(CaptureRecoveryTest, AnEmptyOrDamagedLockCountsAsEnded)
{
    const QString event = eventAt("Daten");
    for (const QByteArray& lock : { QByteArray(), QByteArray("\x01\xff;kaputt"), QByteArray("0\n\n") }) {
        SCOPED_TRACE(lock.toHex().toStdString());
        clearProgramFolder();
        keep(event, { { 7, "00:39:00,0" } });
        ASSERT_TRUE(textfile::writeBytes(lockOf(outboxFile(event)), lock).ok());
        ProgramRun run(programFolder, event, lines());
        EXPECT_EQ(values(run.outbox()), QStringList { "7 00:39:00,0" });
        EXPECT_EQ(run.outbox().pfad(), outboxFile(event)) << "the list holds the event's own name";
        EXPECT_EQ(locks(), QStringList { fileName(lockOf(outboxFile(event))) });
        QByteArray held;
        ASSERT_TRUE(textfile::readBytes(lockOf(outboxFile(event)), held).ok());
        EXPECT_TRUE(held.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
    }
}

// A program folder shared by two computers, one of them gone: its list of the event keeps 7's
// finish under its lock. Every opening here names the file, the computer and since when, and asks;
// Escape leaves file and lock as they are, "Ja" takes 7's finish, and file and lock go.
TEST_F(CaptureRecoveryTest, ALockOfAnotherComputerIsNamedAtEveryOpeningAndItsValuesTakenOnTheUsersWord)
{
    const QString event = eventAt("Daten");
    keep(event, { { 7, "00:39:00,0" } });
    const QString itsFile = outboxFile(event);
    const QString itsLock = lockOf(itsFile);
    ASSERT_TRUE(textfile::writeBytes(itsLock, "4711\nZezavev\nzielrechner\n0123456789abcdef0123456789abcdef\n\n").ok());
    const QDateTime seit(QDate(2024, 12, 31), QTime(9, 58));
    {
        QFile f(itsLock);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(seit, QFileDevice::FileModificationTime));
    }
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        ProgramRun run(programFolder, event, lines());
        const QString said = run.prompts().join(u'|');
        EXPECT_TRUE(said.contains(QStringLiteral("seit 31.12.2024 09:58 vom Rechner „zielrechner“")))
            << qPrintable(said);
        EXPECT_TRUE(said.contains("1 Eintrag:\n\rStartnummer 7: 00:39:00,0")) << qPrintable(said);
        EXPECT_EQ(run.outbox().anzahl(), 0);
        EXPECT_TRUE(QFile::exists(itsFile));
        EXPECT_TRUE(QFile::exists(itsLock));
    }
    ProgramRun run(programFolder, event, lines(), ja("zielrechner"));
    EXPECT_EQ(values(run.outbox()), QStringList { "7 00:39:00,0" });
    EXPECT_FALSE(QFile::exists(itsLock));
    ASSERT_TRUE(waitUntil([&] { return run.link.sent.size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return files(capturerecovery::kOutbox).isEmpty(); }));
}

// A workstation starts on its own copy of the race before the server's share is mounted: the
// server's event and its folder are not there. Its kept finish is named as out of reach, nothing is
// asked, taken or removed; once the share is there, the server's event takes it over.
TEST_F(CaptureRecoveryTest, APathThatCannotBeReachedHasNotMoved)
{
    const QString copy = eventAt("Kopie");
    const QString share = home.filePath("Netz");
    const QString serverEvent = eventAt("Netz/Daten");
    keep(serverEvent, { { 123, "00:41:00,0" } });
    const QString kept = outboxFile(serverEvent);
    const struct {
        const char* name;
        std::function<void()> unmount;
    } cases[] = {
        { "the event's folder is missing", [&] { ASSERT_TRUE(QDir(share).removeRecursively()); } },
        { "the mount point is empty",
            [&] {
                ASSERT_TRUE(QDir(share + "/Daten").removeRecursively());
                ASSERT_TRUE(QDir().mkpath(share + "/Daten"));
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(home.path()).rename("Netz", "Netz.eingebunden"));
        ASSERT_TRUE(QDir().mkpath(share));
        c.unmount();
        for (int opening = 1; opening <= 2; ++opening) {
            ProgramRun run(programFolder, copy, lines(), [](const test::ScriptedPrompter::Prompt& p) {
                return p.buttons == MsgButtons::YesNo ? MsgResult::Yes : p.safe;
            });
            const QString said = run.prompts().join(u'|');
            EXPECT_TRUE(said.contains("nicht erreichbar")) << qPrintable(said);
            EXPECT_TRUE(said.contains("Startnummer 123: 00:41:00,0")) << qPrintable(said);
            for (const test::ScriptedPrompter::Prompt& p : run.t.prompter.prompts())
                EXPECT_NE(p.buttons, MsgButtons::YesNo) << "nothing is asked";
            EXPECT_EQ(run.outbox().anzahl(), 0);
            EXPECT_TRUE(run.link.sent.isEmpty());
            EXPECT_TRUE(QFile::exists(kept));
        }
        ASSERT_TRUE(QDir(share).removeRecursively());
        ASSERT_TRUE(QDir(home.path()).rename("Netz.eingebunden", "Netz"));
    }
    ProgramRun atServer(programFolder, serverEvent, lines());
    EXPECT_EQ(values(atServer.outbox()), QStringList { "123 00:41:00,0" });
}

// Two stations of one program folder: the own list holds 5 = 00:45:00,0, the other station's file
// beside it 00:44:00,0, taken 15 minutes later (and 6, which only it holds). The opening keeps the
// value taken last and names the one it drops; the other way round too.
TEST_F(CaptureRecoveryTest, AnotherStationsFileBesideThisOneKeepsTheValueTakenLast)
{
    const QString event = eventAt("Daten");
    const double neun = 45657.375; // 31.12.2024 09:00
    const double viertel = 15.0 / (24 * 60);
    const struct {
        const char* name;
        double eigen;
        double daneben;
        QString bleibt;
        QString genannt;
    } cases[] = {
        { "the file beside is newer", neun, neun + viertel, "5 00:44:00,0",
            "Startnummer 5: 00:44:00,0 (erfasst 31.12.2024 09:15:00) statt 00:45:00,0 (erfasst 31.12.2024 09:00:00)" },
        { "the own list is newer", neun + viertel, neun, "5 00:45:00,0",
            "Startnummer 5: 00:45:00,0 (erfasst 31.12.2024 09:15:00) statt 00:44:00,0 (erfasst 31.12.2024 09:00:00)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearProgramFolder();
        keptList(outboxFile(event), event, { { 5, "00:45:00,0", c.eigen } });
        const QString beside
            = QFileInfo(outboxFile(event)).dir().filePath(QFileInfo(outboxFile(event)).completeBaseName() + "_1.tmp");
        keptList(beside, event, { { 5, "00:44:00,0", c.daneben }, { 6, "00:50:00,0", c.daneben } });
        ProgramRun run(programFolder, event, lines());
        QStringList v = values(run.outbox());
        v.sort();
        EXPECT_EQ(v, (QStringList { c.bleibt, "6 00:50:00,0" }));
        const QString said = run.prompts().join(u'|');
        EXPECT_TRUE(said.contains(c.genannt)) << qPrintable(said);
        EXPECT_FALSE(QFile::exists(beside));
    }
}

// An event opened through a linked folder is the same event as through its real path: what it kept
// there is taken over, and what it keeps through the link is taken at the real path.
TEST_F(CaptureRecoveryTest, AnEventOpenedThroughALinkedFolderIsTheSameEvent)
{
    const QString real = eventAt("Daten");
    ASSERT_TRUE(QFile::link(home.filePath("Daten"), home.filePath("Verknuepft")));
    const QString linked = home.filePath("Verknuepft/Lauf.vca");
    keep(real, { { 7, "00:39:00,0" } });
    {
        ProgramRun run(programFolder, linked, lines());
        EXPECT_TRUE(run.prompts().join(u'|').contains("Startnummern 7")) << qPrintable(run.prompts().join(u'|'));
        EXPECT_EQ(values(run.outbox()), QStringList { "7 00:39:00,0" });
        run.link.connected = false;
        run.outbox().senden(chip(8, "00:40:00,0"), 200, &run.owner, {});
    }
    EXPECT_EQ(files(capturerecovery::kOutbox), QStringList { fileName(outboxFile(real)) });
    ProgramRun run(programFolder, real, lines());
    QStringList v = values(run.outbox());
    v.sort();
    EXPECT_EQ(v, (QStringList { "7 00:39:00,0", "8 00:40:00,0" }));
}

// What piles up goes: a list file whose lines cancel out (for an event renamed since) is removed,
// not named at every opening; the locks of killed runs of other events (30 days of a training
// series) and what a kill in a lock's removal left go; a running station's lock and another
// computer's stay.
TEST_F(CaptureRecoveryTest, WhatKeepsNothingGoesAndLocksOfEndedRunsAreRemoved)
{
    const QString event = eventAt("Daten");
    ASSERT_TRUE(
        capturerecovery::write(outboxFile(event), capturerecovery::Veranstaltung::aus(event, lines("30.12.2024")),
            { "+1;12;chipErgebnis;0;99:99:99,99;45000;00:41:00,0;", "-1" })
            .ok());
    const QByteArray ended = QByteArray::number(std::numeric_limits<int>::max() - 7) + "\nZezavev\n"
        + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + "\n\n";
    for (int day = 1; day <= 30; ++day) {
        const QString name = QStringLiteral("~Sperre_Ergebnisausgang_Training%1_0000%2.lck").arg(day).arg(day + 1000);
        ASSERT_TRUE(textfile::writeBytes(programFolder + name, day % 3 == 0 ? QByteArray() : ended).ok());
    }
    ASSERT_TRUE(
        textfile::writeBytes(programFolder + "~Sperre_Ergebnisausgang_Training1_00001001.lck.rmlock", ended).ok());
    ASSERT_TRUE(textfile::writeBytes(programFolder + "~Sperre_Ergebnisausgang_Anderswo_00009999.lck",
        "4711\nZezavev\nzielrechner\n0123456789abcdef0123456789abcdef\n\n")
                    .ok());
    ProgramRun run(programFolder, event, lines());
    EXPECT_TRUE(run.prompts().isEmpty()) << qPrintable(run.prompts().join(u'|'));
    EXPECT_TRUE(files(capturerecovery::kOutbox).isEmpty());
    EXPECT_EQ(locks(),
        (QStringList { "~Sperre_Ergebnisausgang_Anderswo_00009999.lck", fileName(lockOf(outboxFile(event))) }));
}

// The event was saved under another name here ("Speichern unter") while its list kept 7's finish,
// and the program ended; the next start opens the copy. The openings at the new path offer the former path's
// kept files (of every kind), naming both places, until they are taken; a workstation's own copy
// of the same race (no such note) still says nothing.
TEST_F(CaptureRecoveryTest, AfterSaveAsTheFormerPathsKeptFilesAreOfferedAtTheNewPath)
{
    const QString vorher = eventAt("Daten");
    const QString copy = eventAt("Neu");
    const QString other = eventAt("Arbeitsplatz");
    keep(vorher, { { 7, "00:39:00,0" } });
    ASSERT_TRUE(capturerecovery::write(capturerecovery::path(programFolder, vorher, capturerecovery::kManualErrorList),
        capturerecovery::Veranstaltung::aus(vorher, lines()), { "999;0:41:00,0;Fehler;" })
                    .ok());
    ASSERT_TRUE(
        capturerecovery::gespeichertUnter(programFolder, capturerecovery::Veranstaltung::aus(vorher, lines()), copy)
            .ok());
    {
        ProgramRun run(programFolder, other, lines());
        EXPECT_TRUE(run.prompts().isEmpty()) << qPrintable(run.prompts().join(u'|'));
    }
    for (int opening = 1; opening <= 2; ++opening) {
        ProgramRun run(programFolder, copy, lines());
        const QString said = run.prompts().join(u'|');
        EXPECT_TRUE(said.contains(
            QStringLiteral("an ihrem früheren Ort, „Silvesterlauf“ vom 31.12.2024 (%1)").arg(QDir::cleanPath(vorher))))
            << qPrintable(said);
        EXPECT_TRUE(said.contains("Startnummer 7: 00:39:00,0")) << qPrintable(said);
        EXPECT_EQ(run.outbox().anzahl(), 0);
        const manualentry::FehlerlistenSicherung sicherung(run.t.session);
        const manualentry::FehlerlistenSicherung::Uebernahme u = sicherung.uebernehmen();
        ASSERT_EQ(u.fragen.size(), 1);
        EXPECT_TRUE(u.fragen.first().text.contains("Startnummer 999: 0:41:00,0"));
    }
    ProgramRun run(programFolder, copy, lines(), ja("früheren Ort"));
    EXPECT_EQ(values(run.outbox()), QStringList { "7 00:39:00,0" });
}

// "Speichern unter" of events whose file names hold letters a pattern would read ("[", "]", "*",
// "?", "{", "\\"): each copy's opening offers the original's kept finish of 12, naming both places,
// and the note of the copy stays until the finish is taken; then, the original keeping nothing,
// it goes.
TEST_F(CaptureRecoveryTest, AfterSaveAsFromAFileNamedWithAnyLetterTheOriginalsValuesAreOfferedAtTheCopy)
{
    for (const QString& name : { QStringLiteral("Lauf [2026].vca"), QStringLiteral("Lauf [2026.vca"),
             QStringLiteral("Lauf *?.vca"), QStringLiteral("Lauf {a,b} \\ ].vca"), QStringLiteral("[!x]-~.vca") }) {
        SCOPED_TRACE(name.toStdString());
        clearProgramFolder();
        ASSERT_TRUE(QDir(home.path()).mkpath("Daten"));
        ASSERT_TRUE(QDir(home.path()).mkpath("Neu"));
        const QString original = home.filePath("Daten/" + name);
        const QString copy = home.filePath("Neu/" + name);
        ASSERT_TRUE(textfile::writeLines(original, lines()).ok());
        ASSERT_TRUE(textfile::writeLines(copy, lines()).ok());
        keep(original, { { 123, "00:41:00,0" } });
        ASSERT_TRUE(capturerecovery::gespeichertUnter(
            programFolder, capturerecovery::Veranstaltung::aus(original, lines()), copy)
                        .ok());
        const auto notes = [&] { return QDir(programFolder).entryList({ "~Kopie_*" }, QDir::Files | QDir::Hidden); };
        for (int opening = 1; opening <= 2; ++opening) {
            ProgramRun run(programFolder, copy, lines());
            const QString said = run.prompts().join(u'|');
            EXPECT_TRUE(said.contains(QStringLiteral("an ihrem früheren Ort"))) << qPrintable(said);
            EXPECT_TRUE(said.contains("Startnummer 123: 00:41:00,0")) << qPrintable(said);
            EXPECT_EQ(run.outbox().anzahl(), 0);
            EXPECT_EQ(notes().size(), 1) << "the note stays while the original keeps its finish";
        }
        {
            ProgramRun run(programFolder, copy, lines(), ja("früheren Ort"));
            EXPECT_EQ(values(run.outbox()), QStringList { "123 00:41:00,0" });
        }
        ProgramRun next(programFolder, copy, lines());
        EXPECT_TRUE(notes().isEmpty()) << qPrintable(notes().join(u'|'));
    }
}

// A workstation kept 15 times the server never confirmed (the server was killed after the 5th of
// 20), and an entry of its manual capture's error list; meanwhile the server's event was renamed
// and redated at the server. The workstation restarts on
// its own copy of the race (the former name and date, in a folder of its own): its opening never
// takes the 15 times into the copy, where nothing sends them, not even when every question is
// answered "Ja"; it names them as waiting for the event at the server, naming both names and
// dates. The log-on to the server's event asks about them, naming both; Escape leaves them, "Ja"
// sends them to the server.
TEST_F(CaptureRecoveryTest, AWorkstationRestartedAfterTheServerRenamedItsEventLeavesItsKeptTimesForTheServer)
{
    QStringList teilnehmer;
    for (int nr = 1; nr <= 20; ++nr)
        teilnehmer << participant(nr);
    const QStringList vorher = eventLines(kSilvester, kDatum, teilnehmer);
    const QStringList umbenannt
        = eventLines(QStringLiteral("Silvesterlauf 2024"), QStringLiteral("01.01.2025"), teilnehmer);
    ASSERT_TRUE(QDir(home.path()).mkpath("Server"));
    ASSERT_TRUE(QDir(home.path()).mkpath("Arbeitsplatz"));
    const QString server = home.filePath("Server/Netz.vca");
    const QString copy = home.filePath("Arbeitsplatz/Netz.vca");
    ASSERT_TRUE(textfile::writeLines(server, vorher).ok());
    ASSERT_TRUE(textfile::writeLines(copy, vorher).ok());
    {
        // The workstation, logged on to the server, takes 20 times; the server is gone after the 5th.
        ProgramRun workstation(programFolder, server, vorher, {}, QStringLiteral("zielserver"));
        for (int nr = 1; nr <= 20; ++nr) {
            if (nr == 6) {
                ASSERT_TRUE(waitUntil([&] { return workstation.outbox().anzahl() == 0; }));
                workstation.link.connected = false;
            }
            workstation.outbox().senden(
                chip(nr, QStringLiteral("00:%1:00,0").arg(30 + nr)), 200, &workstation.owner, {});
        }
        ASSERT_EQ(workstation.outbox().anzahl(), 15);
        ASSERT_TRUE(
            capturerecovery::write(capturerecovery::path(programFolder, server, capturerecovery::kManualErrorList),
                capturerecovery::Veranstaltung::aus(workstation.t.session), { "999;0:41:00,0;Fehler;" })
                .ok());
    }
    QStringList head;
    ASSERT_TRUE(textfile::readLines(outboxFile(server), head).ok());
    EXPECT_EQ(head.value(4), QStringLiteral("Server=zielserver"));
    ASSERT_TRUE(textfile::writeLines(server, umbenannt).ok());

    for (int opening = 1; opening <= 2; ++opening) {
        ProgramRun run(programFolder, copy, vorher, [](const test::ScriptedPrompter::Prompt& p) {
            return p.buttons == MsgButtons::YesNo ? MsgResult::Yes : p.safe;
        });
        const QString said = run.prompts().join(u'|');
        EXPECT_EQ(run.outbox().anzahl(), 0) << qPrintable(said);
        for (const test::ScriptedPrompter::Prompt& p : run.t.prompter.prompts())
            EXPECT_NE(p.buttons, MsgButtons::YesNo) << qPrintable(p.text);
        EXPECT_TRUE(said.contains(QStringLiteral("„Silvesterlauf“ vom 31.12.2024 (%1)").arg(server)))
            << qPrintable(said);
        EXPECT_TRUE(
            said.contains(QStringLiteral("Dort liegt jetzt die Veranstaltung „Silvesterlauf 2024“ vom 01.01.2025")))
            << qPrintable(said);
        EXPECT_TRUE(said.contains(QStringLiteral("15 Einträge"))) << qPrintable(said);
        const manualentry::FehlerlistenSicherung sicherung(run.t.session);
        const manualentry::FehlerlistenSicherung::Uebernahme u = sicherung.uebernehmen();
        EXPECT_TRUE(u.fragen.isEmpty());
        EXPECT_TRUE(u.eintraege.isEmpty());
        EXPECT_TRUE(u.nichtUebernommen.contains(QStringLiteral("Startnummer 999"))) << qPrintable(u.nichtUebernommen);
    }
    EXPECT_EQ(
        capturerecovery::read(outboxFile(server), capturerecovery::Veranstaltung::aus(server, vorher)).lines.size(),
        15);
    {
        ProgramRun atServer(programFolder, server, umbenannt, {}, QStringLiteral("zielserver"));
        const QString said = atServer.prompts().join(u'|');
        EXPECT_TRUE(said.contains(QStringLiteral("„Silvesterlauf“ vom 31.12.2024"))) << qPrintable(said);
        EXPECT_TRUE(said.contains(QStringLiteral("„Silvesterlauf 2024“ vom 01.01.2025"))) << qPrintable(said);
        EXPECT_EQ(atServer.outbox().anzahl(), 0);
    }
    ProgramRun atServer(programFolder, server, umbenannt, ja("Silvesterlauf 2024"), QStringLiteral("zielserver"));
    EXPECT_EQ(atServer.outbox().anzahl() + atServer.link.sent.size(), 15);
    EXPECT_TRUE(waitUntil([&] { return atServer.link.sent.size() == 15; }));
}

// The manual capture's error list was kept under the event's former name (corrected at the server
// while this workstation was down): its next window's opening offers all 15 entries, as the list of
// results does, "Ja" takes them all, and the file goes.
TEST_F(CaptureRecoveryTest, AnErrorListKeptUnderTheEventsFormerNameIsOffered)
{
    const QString event = eventAt("Daten");
    QStringList entries;
    for (int nr = 6; nr <= 20; ++nr)
        entries << QStringLiteral("%1;0:%2:00,0;Fehler;").arg(600 + nr).arg(30 + nr); // numbers not found
    const QString kept = capturerecovery::path(programFolder, event, capturerecovery::kManualErrorList);
    ASSERT_TRUE(capturerecovery::write(
        kept, { QDir::cleanPath(event), QStringLiteral("Silvesterlauf (alt)"), QStringLiteral("30.12.2024") }, entries)
                    .ok());
    ProgramRun run(programFolder, event, lines());
    const manualentry::FehlerlistenSicherung sicherung(run.t.session);
    const manualentry::FehlerlistenSicherung::Uebernahme u = sicherung.uebernehmen();
    EXPECT_TRUE(u.eintraege.isEmpty());
    EXPECT_TRUE(u.nichtUebernommen.isEmpty()) << qPrintable(u.nichtUebernommen);
    ASSERT_EQ(u.fragen.size(), 1);
    const QString frage = u.fragen.first().text;
    EXPECT_TRUE(frage.contains("„Silvesterlauf (alt)“ vom 30.12.2024")) << qPrintable(frage);
    EXPECT_TRUE(frage.contains("an demselben Ort")) << qPrintable(frage);
    EXPECT_TRUE(frage.contains("15 Einträge:\n\rStartnummer 606: 0:36:00,0")) << qPrintable(frage);
    EXPECT_TRUE(frage.contains("… und 5 weitere")) << qPrintable(frage);
    const manualentry::FehlerlistenSicherung::Uebernahme genommen = sicherung.angebotLesen(u.fragen.first().fund);
    ASSERT_EQ(genommen.eintraege.size(), 15);
    EXPECT_EQ(genommen.eintraege.last().startnummer, QStringLiteral("620"));
    EXPECT_EQ(genommen.eintraege.last().zeit, QStringLiteral("0:50:00,0"));
}

// Answering "Ja" to a file set aside takes its values in, which the list would tell on its own
// when it next sends: while the opening's report is told, nothing opens a box over the next
// question (a box runs the event loop, as here); what the answer brought is told after it.
TEST_F(CaptureRecoveryTest, AnAnswerOpensNoBoxOverTheNextQuestion)
{
    const QString event = eventAt("Daten", "01.01.2025");
    keep(event, { { 7, "00:39:00,0" } }, kDatum); // before the date was corrected
    const QString letztesJahr
        = QFileInfo(outboxFile(event)).dir().filePath(QFileInfo(outboxFile(event)).completeBaseName() + "_7.tmp");
    ASSERT_TRUE(capturerecovery::write(letztesJahr, capturerecovery::Veranstaltung::aus(event, lines("31.12.2023")),
        { "+1;8;chipErgebnis;0;99:99:99,99;45000;00:40:00,0;" })
                    .ok());
    QStringList overAQuestion;
    int open = 0;
    ProgramRun run(programFolder, event, lines("01.01.2025"), [&](const test::ScriptedPrompter::Prompt& p) {
        if (open > 0)
            overAQuestion << p.text;
        if (p.buttons != MsgButtons::YesNo)
            return p.safe;
        ++open;
        waitUntil([] { return false; }, 50); // the box's own event loop
        --open;
        return MsgResult::Yes;
    });
    EXPECT_TRUE(overAQuestion.isEmpty()) << qPrintable(overAQuestion.join(u'|'));
    int questions = 0;
    for (const test::ScriptedPrompter::Prompt& p : run.t.prompter.prompts())
        questions += p.buttons == MsgButtons::YesNo ? 1 : 0;
    EXPECT_EQ(questions, 2);
    EXPECT_TRUE(run.prompts().join(u'|').contains("Startnummern 7 (00:39:00,0)")) << "told after the questions";
    ASSERT_TRUE(waitUntil([&] { return run.link.sent.size() == 2; }));
    QStringList v = run.link.values();
    v.sort();
    EXPECT_EQ(v, (QStringList { "chipErgebnis 7 00:39:00,0;", "chipErgebnis 8 00:40:00,0;" }));
}

} // namespace
