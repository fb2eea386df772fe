// What the program folder keeps for an event (the list of results, the timing log's lines, the manual
// capture's error list) is set aside only when it is provably another event's, and whatever is set
// aside comes back: a copy's files stay the copy's, a file of a place that no longer holds its event
// is offered to the event wherever it is open, a file set aside is offered again at every opening,
// also after the program ended before the answer, and the list of another station running from the
// same program folder is never taken or moved.
#include "capture/manual/manual_entry.h"
#include "core/windows1252.h"
#include "tests/capture/outbox_fixture.h"

#include <QProcess>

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

// A stick that comes up under two drive names: the event's place alternates. What one day kept at
// the other place is offered with both places named ("Nein" leaves it where it is, to be offered
// again), and taken over without a question when the event is at that place again. Nothing is set
// aside, no file piles up, and every value reaches the event.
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
        ProgramRun run(programFolder, f, lines());
        const QString said = run.prompts().join(u'|');
        EXPECT_TRUE(said.contains(QStringLiteral("„Silvesterlauf“ vom 31.12.2024 (%1)").arg(e))) << qPrintable(said);
        EXPECT_TRUE(said.contains(QStringLiteral("neuen Ort, „Silvesterlauf“ vom 31.12.2024 (%1)").arg(f)))
            << qPrintable(said);
        EXPECT_TRUE(said.contains("Startnummer 7: 00:39:00,0")) << qPrintable(said);
        EXPECT_EQ(run.outbox().anzahl(), 0) << "Escape takes nothing";
        run.link.connected = false;
        run.outbox().senden(chip(8, "00:40:00,0"), 200, &run.owner, {});
    }
    EXPECT_EQ(files(capturerecovery::kOutbox).size(), 2);
    EXPECT_TRUE(files(capturerecovery::kOutbox).contains(fileName(outboxFile(e))));

    moveTo(f, e);
    ProgramRun run(programFolder, e, lines(), ja("neuen Ort"));
    EXPECT_EQ(values(run.outbox()), (QStringList { "7 00:39:00,0", "8 00:40:00,0" }));
    ASSERT_TRUE(waitUntil([&] { return run.link.sent.size() == 2; }));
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
// reach, so 7's finish stays in its list) and runs on. Its list is its own while it runs: this
// station's opening of the same event, at the same place or at one the other station's path does
// not reach, neither takes its value nor moves its file nor says a word of it, and writes its own
// values beside it. Once the other station is killed, its list comes to the event.
TEST_F(CaptureRecoveryTest, AListOfAnotherRunningStationIsNeverTakenOrMoved)
{
    const QString event = eventAt("Daten");
    const QString input = home.filePath("detektionen.txt");
    ASSERT_TRUE(textfile::writeLines(input, { "000001 0:41:00.0 S0000007L0000000" }).ok());
    for (const bool samePlace : { true, false }) {
        SCOPED_TRACE(samePlace ? "the same place" : "a place out of reach");
        clearProgramFolder();
        const QString itsEvent = samePlace ? event : eventAt("Netz");
        ASSERT_TRUE(textfile::writeBytes(Zeitdateiname(itsEvent), {}).ok());
        QProcess other;
        other.start(QStringLiteral(VELOCAN_CAPTURE_STATION),
            { itsEvent, programFolder, input, QStringLiteral("--sperre=0"), QStringLiteral("--bleiben") });
        ASSERT_TRUE(waitUntil([&] { return other.readAllStandardOutput().contains("fertig"); }, 30000));
        const QString itsFile = outboxFile(itsEvent);
        QByteArray itsBytes;
        ASSERT_TRUE(textfile::readBytes(itsFile, itsBytes).ok());
        ASSERT_TRUE(itsBytes.contains(";7;chipErgebnis;"));
        if (!samePlace) {
            ASSERT_TRUE(QFile::remove(itsEvent));
        }
        {
            ProgramRun run(programFolder, event, lines());
            EXPECT_TRUE(run.prompts().isEmpty()) << qPrintable(run.prompts().join(u'|'));
            EXPECT_EQ(run.outbox().anzahl(), 0);
            run.link.connected = false;
            run.outbox().senden(chip(8, "00:40:00,0"), 200, &run.owner, {});
            EXPECT_NE(run.outbox().pfad(), itsFile);
            QByteArray now;
            ASSERT_TRUE(textfile::readBytes(itsFile, now).ok());
            EXPECT_EQ(now, itsBytes);
        }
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

} // namespace
