// The station's one list of results still to reach the server: a newer value of a runner replaces
// the older one and only it is sent again, a confirmed value leaves, the list survives the
// program's end in the program folder for its own event only, and the next run sends a kept value
// again only while the event holds what it held when the value was taken (or nothing), asking
// otherwise with both values named. With detection processing: the list is written before the
// results file, never sends a value older than the results file holds, and the appends of a batch
// are synced before the batch counts as done.
#include "capture/manual/manual_entry.h"
#include "core/timing_records.h"
#include "tests/capture/outbox_fixture.h"
#include "tests/support/io_fault.h"

using namespace velocan;

namespace {

using namespace velocan::outboxtest;

// Live: the finish of 123 goes unconfirmed, a correction replaces it; from then on only the
// correction is sent, also after the first request's time-out and its late reply. A deletion
// replaces a value the same way; a confirmed value leaves the list and the file with it.
TEST_F(ResultOutboxTest, ANewerValueReplacesTheOlderAndOnlyItIsSentAgain)
{
    ProgramRun run(programFolder, eventPath, eventLines("Silvesterlauf", "31.12.2024", { participant(123) }));
    ResultOutbox& outbox = run.outbox();
    run.link.replies = false;
    outbox.senden(chip(123, "00:45:00,0"), 200, &run.owner, {});
    ASSERT_EQ(run.link.sent.size(), 1);
    ASSERT_TRUE(QFile::exists(outboxFile(eventPath)));

    // "Teilnehmer korrigieren" while the server is silent.
    (void)outbox.vormerken(chip(123, "00:44:00,0"));
    ASSERT_EQ(outbox.anzahl(), 1);
    EXPECT_EQ(outbox.eintrag(123)->ergebnis, "00:44:00,0;");

    run.link.expire();
    ASSERT_TRUE(waitUntil([&] { return run.link.sent.size() == 2; }));
    EXPECT_EQ(run.link.values().last(), "chipErgebnis 123 00:44:00,0;");
    // The first request's reply: the server stored 0:45 once; 0:44 stays until it is confirmed.
    outbox.sendeWartende();
    EXPECT_EQ(run.link.sent.size(), 2) << "a value on its way is not sent twice";

    // A deletion is an entry of its own and replaces the correction.
    (void)outbox.vormerken(loeschung(123));
    run.link.answer(123); // the reply to the correction: the deletion stays
    ASSERT_EQ(outbox.anzahl(), 1);
    EXPECT_EQ(outbox.eintrag(123)->befehl, "LoeschErgebnis");
    run.link.replies = true;
    outbox.sendeWartende();
    ASSERT_TRUE(waitUntil([&] { return outbox.anzahl() == 0; }));
    EXPECT_EQ(run.link.values(),
        (QStringList {
            "chipErgebnis 123 00:45:00,0;", "chipErgebnis 123 00:44:00,0;", "LoeschErgebnis 123 99:99:99,99;" }));
    EXPECT_FALSE(QFile::exists(outboxFile(eventPath))) << "nothing waits: the file goes";
}

// After the program's end the next opening of the event takes over what the list kept, for each
// runner as the event holds it now: what it held when the value was taken (sent again, named),
// the value itself (it arrived: it leaves), another one, also none after another station's deletion
// (the user is asked with both values; Escape keeps the event's, "Ja" sends the station's).
TEST_F(ResultOutboxTest, AKeptValueGoesAgainOnlyWhileTheEventHoldsWhatItHeldThen)
{
    struct Case {
        const char* name;
        QString damals; // what the event held when the value was taken
        QString jetzt; // what it holds at the next start
        std::optional<MsgResult> antwort; // the answer to the question; none: no question
        bool gesendet;
    };
    const QList<Case> cases = {
        { "the event holds nothing, as then", "99:99:99,99", "99:99:99,99", std::nullopt, true },
        { "the event holds what it held then", "0:50:00,0", "0:50:00,0", std::nullopt, true },
        { "the value arrived before the end", "99:99:99,99", "00:45:00,0", std::nullopt, false },
        { "another station stored another value: Escape", "99:99:99,99", "00:44:00,0", MsgResult::No, false },
        { "another station stored another value: Ja", "99:99:99,99", "00:44:00,0", MsgResult::Yes, true },
        { "another station deleted the result of then: Escape", "0:50:00,0", "99:99:99,99", MsgResult::No, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(outboxFile(eventPath));
        {
            ProgramRun run(
                programFolder, eventPath, eventLines("Silvesterlauf", "31.12.2024", { participant(3, c.damals) }));
            run.link.connected = false;
            run.outbox().senden(chip(3, "00:45:00,0"), 200, &run.owner, {});
            ASSERT_EQ(run.outbox().anzahl(), 1);
            // The program ends.
        }
        ASSERT_TRUE(QFile::exists(outboxFile(eventPath)));
        ProgramRun next(programFolder, eventPath,
            eventLines("Silvesterlauf", "31.12.2024", { participant(3, c.jetzt) }),
            [&c](const test::ScriptedPrompter::Prompt& p) {
                return p.buttons == MsgButtons::YesNo && c.antwort ? *c.antwort : p.safe;
            });
        // Said at the opening, before the event loop ran.
        const QString gefragt = next.prompts().join(u'|');
        ResultOutbox& outbox = next.outbox();
        if (c.antwort) {
            EXPECT_TRUE(
                gefragt.contains(QStringLiteral("Startnummer 3: diese Station 00:45:00,0, die Veranstaltung "
                                                "jetzt %1")
                                     .arg(c.jetzt == u"99:99:99,99" ? QStringLiteral("kein Ergebnis") : c.jetzt)))
                << gefragt.toStdString();
        } else {
            EXPECT_FALSE(gefragt.contains("diese Station")) << gefragt.toStdString();
        }
        if (c.gesendet) {
            ASSERT_TRUE(waitUntil([&] { return next.link.sent.size() == 1; })) << gefragt.toStdString();
            EXPECT_EQ(next.link.values(), QStringList { "chipErgebnis 3 00:45:00,0;" });
            EXPECT_TRUE(waitUntil([&] { return outbox.anzahl() == 0; }));
            if (!c.antwort) {
                EXPECT_TRUE(gefragt.contains("Startnummern 3 (00:45:00,0)")) << gefragt.toStdString();
            }
        } else {
            waitUntil([] { return false; }, 300);
            EXPECT_TRUE(next.link.sent.isEmpty());
            EXPECT_EQ(outbox.anzahl(), 0);
        }
        EXPECT_EQ(next.prompts().join(u'|'), gefragt) << "nothing is said after the opening";
        EXPECT_FALSE(QFile::exists(outboxFile(eventPath)));
    }
}

// A file belongs to its event. One left at this event's name by another event (last season's event
// at the same path) is asked about with both events named: "Nein" keeps it aside for that event and
// sends nothing, "Ja" takes its values as this event's. One of an earlier version that names no
// event is named and kept aside. This event's file from a folder that no longer holds it (the folder
// moved) is asked about with both places named and stays where it is. Whatever is kept is offered
// again at the next opening.
TEST_F(ResultOutboxTest, AFileOfAnotherOrAMovedEventIsAskedAboutOrNamedAndNeverAppliedUnasked)
{
    const QStringList diesJahr = eventLines("Silvesterlauf", "31.12.2024", { participant(123) });
    struct Case {
        const char* name;
        QString datei; // where the earlier file lies
        QStringList inhalt;
        QString genannt; // what the opening says of it
        std::optional<MsgResult> antwort; // asked; none: named
        QString bleibt; // where it is kept after "Nein"
    };
    const QString alterOrt = home.filePath("Alt/Lauf.vca");
    const QStringList letztesJahr = capturerecovery::kopf({ QDir::cleanPath(eventPath), "Silvesterlauf", "31.12.2023" })
        + QStringList { "+1;123;chipErgebnis;0;99:99:99,99;45000;00:41:00,0;" };
    const QString beiseite = QFileInfo(outboxFile(eventPath)).completeBaseName() + "_1.tmp";
    const QList<Case> cases = {
        { "last season's event at the same path: Escape", outboxFile(eventPath), letztesJahr,
            "für die Veranstaltung „Silvesterlauf“ vom 31.12.2023", MsgResult::No, beiseite },
        { "last season's event at the same path: Ja", outboxFile(eventPath), letztesJahr,
            "für die Veranstaltung „Silvesterlauf“ vom 31.12.2023", MsgResult::Yes, {} },
        { "an earlier version's file", outboxFile(eventPath),
            { "Veranstaltung=" + QDir::cleanPath(eventPath), "123;00:41:00,0" }, "einer früheren Programmversion",
            std::nullopt, beiseite },
        { "this event before its folder moved", outboxFile(alterOrt),
            capturerecovery::kopf({ QDir::cleanPath(alterOrt), "Silvesterlauf", "31.12.2024" })
                + QStringList { "+1;123;chipErgebnis;0;99:99:99,99;45000;00:41:00,0;" },
            "die dort nicht mehr liegt", MsgResult::No, QFileInfo(outboxFile(alterOrt)).fileName() },
    };
    // The folder the event moved from is there and readable, and holds it no more.
    ASSERT_TRUE(QDir(home.path()).mkpath("Alt"));
    ASSERT_TRUE(textfile::writeLines(home.filePath("Alt/Lauf.vrz"), {}).ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : outboxFiles())
            QFile::remove(programFolder + f);
        ASSERT_TRUE(textfile::writeLines(c.datei, c.inhalt).ok());
        ProgramRun run(programFolder, eventPath, diesJahr, [&c](const test::ScriptedPrompter::Prompt& p) {
            return p.buttons == MsgButtons::YesNo && c.antwort ? *c.antwort : p.safe;
        });
        const QString gesagt = run.prompts().join(u'|');
        EXPECT_TRUE(gesagt.contains(c.genannt)) << gesagt.toStdString();
        EXPECT_TRUE(gesagt.contains("Startnummer 123: 00:41:00,0")) << gesagt.toStdString();
        ResultOutbox& outbox = run.outbox();
        if (c.antwort == MsgResult::Yes) {
            ASSERT_TRUE(waitUntil([&] { return run.link.sent.size() == 1; }));
            EXPECT_EQ(run.link.values(), QStringList { "chipErgebnis 123 00:41:00,0;" });
            EXPECT_TRUE(outboxFiles().isEmpty()) << "taken over, then confirmed";
            continue;
        }
        waitUntil([] { return false; }, 200);
        EXPECT_EQ(outbox.anzahl(), 0);
        EXPECT_TRUE(run.link.sent.isEmpty()) << "123 has not run this year";
        EXPECT_EQ(outboxFiles(), QStringList { c.bleibt }) << "kept, not removed";
        // This event's own values go to a file of its own.
        run.link.connected = false;
        outbox.senden(chip(7, "00:39:00,0"), 200, &run.owner, {});
        const capturerecovery::Inhalt eigen
            = capturerecovery::read(outboxFile(eventPath), capturerecovery::Veranstaltung::aus(run.t.document()));
        EXPECT_EQ(eigen.herkunft, capturerecovery::Herkunft::Eigen);
        // The next opening takes its own value and offers the file kept again.
        run.t.document().clear();
        ProgramRun next(programFolder, eventPath, diesJahr);
        const QString danach = next.prompts().join(u'|');
        EXPECT_TRUE(danach.contains(c.genannt)) << danach.toStdString();
        EXPECT_TRUE(danach.contains("Startnummer 123: 00:41:00,0")) << danach.toStdString();
        EXPECT_TRUE(danach.contains("Startnummern 7 (00:39:00,0)")) << danach.toStdString();
        QFile::remove(outboxFile(eventPath));
    }
}

// The manual capture's error list belongs to its event the same way: one of another date at this
// path is offered, with both events named, never taken unasked.
TEST_F(ResultOutboxTest, AManualErrorListOfAnotherEventIsOfferedAndNeverTakenUnasked)
{
    ProgramRun run(programFolder, eventPath, eventLines("Silvesterlauf", "31.12.2024", { participant(12) }));
    const manualentry::FehlerlistenSicherung sicherung(run.t.session);
    ASSERT_TRUE(textfile::writeLines(sicherung.path(),
        capturerecovery::kopf({ QDir::cleanPath(eventPath), "Silvesterlauf", "31.12.2023" })
            + QStringList { "12;0:05:03,4;OK;unbestätigt;" })
                    .ok());
    const manualentry::FehlerlistenSicherung::Uebernahme u = sicherung.uebernehmen();
    EXPECT_TRUE(u.eintraege.isEmpty());
    ASSERT_EQ(u.fragen.size(), 1);
    const QString frage = u.fragen.first().text;
    EXPECT_TRUE(frage.contains("„Silvesterlauf“ vom 31.12.2023")) << frage.toStdString();
    EXPECT_TRUE(frage.contains("0:05:03,4")) << frage.toStdString();
    EXPECT_FALSE(QFile::exists(sicherung.path())) << "moved aside";
}

// A value of the list older than what the results file holds now is never sent again: the
// server's own finish (a manual result stored while this window is open) or a write of another
// program replaced the runner's record after the value was taken.
TEST_F(ProcessingWithOutbox, AValueOlderThanTheResultsFileIsNeverSentAgain)
{
    run->link.replies = false;
    feed("000001 00:45:00.0 S0000123L0000000");
    ASSERT_EQ(run->link.sent.size(), 1);
    ASSERT_EQ(dp->offeneErgebnisse().size(), 1);

    // The record gets a finish written after the value was taken, by a writer outside the list.
    TZwischenZeiten r = *zeiten.find(123);
    r.LaufZeit[0] = timingrecords::millisecondsToDays(44 * 60'000);
    r.Uhrzeit += 1.0 / 86400.0;
    ASSERT_TRUE(zeiten.update(zeiten.indexOf(123), r).ok());

    run->link.expire();
    waitUntil([] { return false; }, 2 * ResultOutbox::kWiederholungMs + 500);
    EXPECT_EQ(run->link.sent.size(), 1) << run->link.values().join(u'|').toStdString();
    EXPECT_TRUE(dp->offeneErgebnisse().isEmpty());
}

// A manual result another station sends while this window is open is stored by the server itself
// (a forced finish): an older finish of the runner still waiting in the list leaves, so that it
// never follows the newer one to the server.
TEST_F(ProcessingWithOutbox, AForcedFinishTheServerStoresLetsAnOlderValueGo)
{
    run->link.replies = false;
    feed("000001 00:45:00.0 S0000123L0000000");
    ASSERT_EQ(dp->offeneErgebnisse().size(), 1);
    const ErzwungeneEndzeit e = dp->forceFinishTime(123, 44 * 60'000);
    ASSERT_EQ(e.art, ErzwungeneEndzeit::Art::Gespeichert);
    EXPECT_TRUE(dp->offeneErgebnisse().isEmpty());
    run->link.expire();
    waitUntil([] { return false; }, 2 * ResultOutbox::kWiederholungMs + 500);
    EXPECT_EQ(run->link.values(), QStringList { "chipErgebnis 123 00:45:00,0;" }) << "nothing sent again";
}

// The server takes a forced finish back when its event file refuses the save: the older value of
// the runner that the finish had let go comes back into the list and is sent again, so the
// station's finish still reaches the server.
TEST_F(ProcessingWithOutbox, AForcedFinishTheServerTakesBackBringsTheOlderValueBack)
{
    run->link.replies = false;
    feed("000001 00:45:00.0 S0000123L0000000");
    ASSERT_EQ(dp->offeneErgebnisse().size(), 1);
    ASSERT_EQ(dp->forceFinishTime(123, 44 * 60'000).art, ErzwungeneEndzeit::Art::Gespeichert);
    ASSERT_TRUE(dp->offeneErgebnisse().isEmpty());

    const DetectionProcessing::ErzwungeneRuecknahme r = dp->erzwungeneAbschliessen(false);
    EXPECT_EQ(r.zurueckgenommen, QList<qint32> { 123 });
    ASSERT_EQ(dp->offeneErgebnisse().size(), 1);
    EXPECT_EQ(dp->offeneErgebnisse().first().wert(), u"00:45:00,0");
    run->link.expire();
    run->link.replies = true;
    waitUntil([this] { return run->link.sent.size() >= 2; }, 4 * ResultOutbox::kWiederholungMs + 2000);
    EXPECT_EQ(run->link.values().last(), u"chipErgebnis 123 00:45:00,0;");
    waitUntil([this] { return dp->offeneErgebnisse().isEmpty(); }, 4000);
    EXPECT_TRUE(dp->offeneErgebnisse().isEmpty());
}

// The finish is in the list before the results file has it: a results file that refuses the
// record takes the value back out of the list, so nothing is sent that the station did not store.
TEST_F(ProcessingWithOutbox, AFinishTheResultsFileRefusesLeavesTheListAsItWas)
{
    ASSERT_TRUE(test::ioFaultShimLoaded());
    run->link.connected = false;
    feed("000001 00:41:00.0 S0000124L0000000");
    ASSERT_EQ(dp->offeneErgebnisse().size(), 1);
    {
        const test::ScopedIoFault full({ Zeitdateiname(eventPath), QStringLiteral("write"), QStringLiteral("ENOSPC") });
        feed("000001 00:45:00.0 S0000123L0000000");
    }
    EXPECT_FALSE(zeiten.contains(123));
    ASSERT_EQ(dp->offeneErgebnisse().size(), 1);
    EXPECT_EQ(dp->offeneErgebnisse().first().startnummer, 124);
}

// Appends are synced once a batch is written, before its lines count as done: a sync the disk
// refuses is told, and the lines stay open in the log, so that the next opening processes them
// again (which stores nothing twice).
TEST_F(ProcessingWithOutbox, ABatchWhoseSyncFailsIsToldAndItsLinesStayOpen)
{
    ASSERT_TRUE(test::ioFaultShimLoaded());
    {
        const test::ScopedIoFault failing({ Zeitdateiname(eventPath), QStringLiteral("fsync"), QStringLiteral("EIO") });
        dp->appendLines({ "000001 00:45:00.0 S0000123L0000000", "000002 00:46:00.0 S0000124L0000000" });
        dp->setBatchLimit(10);
        dp->processQueue();
    }
    EXPECT_TRUE(zeiten.contains(123));
    EXPECT_TRUE(zeiten.contains(124));
    EXPECT_EQ(log.offeneZeilen().size(), 2) << "not marked done";
    dp->processQueue(); // the message is shown before the next batch
    const QString told = view.notices.join(u'|');
    EXPECT_TRUE(run->prompts().isEmpty()) << "no box takes the timekeeper's keys";
    EXPECT_TRUE(told.contains("nicht sicher auf den Datenträger geschrieben")) << told.toStdString();
    EXPECT_TRUE(told.contains("Ein-/Ausgabefehler")) << told.toStdString();

    // The disk works again: the next batch is synced and its lines done; the next opening finds
    // the open lines of before, and processing them stores nothing twice.
    feed("000003 00:47:00.0 S0000125L0000000");
    TimingLog danach(log.path());
    ASSERT_TRUE(danach.load());
    EXPECT_EQ(danach.offeneZeilen().size(), 2);
}

} // namespace
