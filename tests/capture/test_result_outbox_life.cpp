// The life of the station's list of results: made when its event opens, kept through an edit of
// the event, retired when it closes or another opens (and kept alive while someone holds it), and
// what it sends again: only while the server holds what the station saw, a batch whole before its
// first request. What a kill leaves of its file, and the replay's fallback for a finish the list
// lost.
#include "capture/manual/manual_entry.h"
#include "capture/result_sending.h"
#include "core/network/protocol_records.h"
#include "core/program_notices.h"
#include "core/timing_records.h"
#include "tests/capture/outbox_fixture.h"
#include "tests/support/io_fault.h"

#include <QCoreApplication>
#include <QPointer>

using namespace velocan;

namespace {

using namespace velocan::outboxtest;

// A window that takes numbers and shows what the program says on its own in its notices.
struct NoticeWindow : QObject {
    struct Frage {
        int id = 0;
        QString text;
        std::function<void(bool)> answered;
        bool withdrawn = false;
    };
    QStringList notices;
    QList<Frage> fragen;

    explicit NoticeWindow(Session& session)
    {
        session.programNotices().claim(this, [this](const QString& text, bool) { notices.append(text); },
            { [this](const QString& text, std::function<void(bool)> answered) {
                 fragen.append({ static_cast<int>(fragen.size()) + 1, text, std::move(answered), false });
                 return fragen.last().id;
             },
                [this](int id) { fragen[id - 1].withdrawn = true; } });
    }
    QList<Frage*> offen()
    {
        QList<Frage*> o;
        for (Frage& f : fragen)
            if (!f.withdrawn && f.answered)
                o.append(&f);
        return o;
    }
    void answer(Frage* f, bool ja) { std::exchange(f->answered, {})(ja); }
};

NetzAnfrage ergebnisliste(qint32 nr, const QString& strecke)
{
    NetzAnfrage a;
    a.Befehl = commands::Ergebnisliste.toString();
    a.Startnummer = nr;
    a.Name = strecke + u';';
    return a;
}

// The server (this station) stores `leistung` for `nr`, as another station's request would.
void storedByTheServer(test::TestSession& t, int nr, const QString& leistung)
{
    EventDocument& d = t.document();
    const int i = d.participantIndex(nr);
    ASSERT_GE(i, 0);
    Teilnehmerzeile z = Teilnehmerzeile::parse(d.Wettkampfdatei().at(i));
    z.Leistung = leistung;
    ASSERT_TRUE(d.replaceParticipant(i, z.toLine()));
}

// "Veranstaltungsdaten bearbeiten" corrects the event's name and date at this station while the
// timing window reads and 123's finish waits for its confirmation: the same event. The list stays
// the one the timing window holds and keeps the finish; its file names the event as it is now, so
// that the next start takes the finish over without a question.
TEST_F(ProcessingWithOutbox, AnEditOfTheOpenEventKeepsItsListAndItsValues)
{
    run->link.replies = false;
    feed("000001 00:45:00.0 S0000123L0000000");
    ASSERT_EQ(dp->offeneErgebnisse().size(), 1);

    const QStringList korrigiert
        = eventLines("Silvesterlauf 2024", "30.12.2024", { participant(123), participant(124) });
    ASSERT_TRUE(textfile::writeLines(eventPath, korrigiert));
    ASSERT_TRUE(run->t.document().eigeneBearbeitungLaden().ok());

    // A time correction, a lap or a manual result now reaches the list the timing window holds.
    EXPECT_EQ(&ResultOutbox::of(run->t.session), &dp->ausgang());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    feed("000002 00:46:00.0 S0000124L0000000");
    EXPECT_EQ(dp->offeneErgebnisse().size(), 2);
    const capturerecovery::Inhalt datei
        = capturerecovery::read(outboxFile(eventPath), capturerecovery::Veranstaltung::aus(run->t.document()));
    EXPECT_EQ(datei.herkunft, capturerecovery::Herkunft::Eigen) << "the file names the corrected event";
    EXPECT_TRUE(run->prompts().isEmpty()) << run->prompts().join(u'|').toStdString();

    // The program ends; the next start takes both over and sends them, asking nothing.
    dp.reset();
    run.reset();
    ProgramRun next(programFolder, eventPath, korrigiert);
    const QString gesagt = next.prompts().join(u'|');
    EXPECT_TRUE(gesagt.contains("Startnummern 123 (00:45:00,0), 124 (00:46:00,0)")) << gesagt.toStdString();
    EXPECT_FALSE(gesagt.contains("Veranstaltung „")) << gesagt.toStdString();
    EXPECT_TRUE(waitUntil([&] { return next.link.sent.size() == 2; }));
}

// "Daten-Download" brings another event ("Neujahrslauf": another name and date) to the open
// event's path while 123's finish waits for its confirmation and the timing log keeps a line the
// full data folder refused. Reading the file again takes nothing of it: the open event, its list
// and its kept line stay as they were, naming it. Opened as another event (after its windows were
// asked), the new one sends nothing of the old one's and asks about the old one's list, naming
// both; "Nein" leaves it with its own event, which the next opening of "Silvesterlauf" sends.
TEST_F(ProcessingWithOutbox, AnotherEventAtTheOpenEventsPathTakesNothingOfIt)
{
    const QString logKept = capturerecovery::path(programFolder, eventPath, capturerecovery::kTimingLog);
    log.setRecoveryFile(logKept, capturerecovery::Veranstaltung::aus(run->t.document()));
    run->link.replies = false;
    const capturerecovery::Veranstaltung silvester = capturerecovery::Veranstaltung::aus(run->t.document());
    const QStringList silvesterLines = run->t.document().Wettkampfdatei();
    {
        const test::ScopedIoFault full({ Logdateiname(eventPath), QStringLiteral("write"), QStringLiteral("ENOSPC") });
        feed("000001 00:45:00.0 S0000123L0000000");
        ASSERT_EQ(log.unwrittenCount(), 1);
    }
    ASSERT_EQ(dp->offeneErgebnisse().size(), 1);

    const QStringList neujahr = eventLines("Neujahrslauf", "01.01.2025", { participant(123) });
    ASSERT_TRUE(textfile::writeLines(eventPath, neujahr));
    int anotherEvent = 0;
    QObject::connect(&run->t.document(), &EventDocument::otherEventAtPath, [&anotherEvent] { ++anotherEvent; });
    const Status read = run->t.document().TeilnehmerLaden();
    EXPECT_EQ(read.error, Status::Error::OtherEvent);
    EXPECT_TRUE(read.message.contains("„Neujahrslauf“ vom 01.01.2025")) << read.message.toStdString();
    EXPECT_EQ(anotherEvent, 1);
    EXPECT_EQ(run->t.document().Wettkampfdatei(), silvesterLines);
    EXPECT_EQ(&ResultOutbox::of(run->t.session), &dp->ausgang());
    for (const QString& kept : { outboxFile(eventPath), logKept })
        EXPECT_EQ(capturerecovery::read(kept, silvester).herkunft, capturerecovery::Herkunft::Eigen)
            << kept.toStdString();

    // Opened as another event: the timing window was asked and closed first.
    dp.reset();
    run->t.document().adopt(eventPath, neujahr, {});
    ResultOutbox& neujahrsliste = run->outbox();
    const ResultOutbox::Uebernahmebericht bericht = neujahrsliste.uebernahmeNehmen();
    ASSERT_EQ(bericht.fragen.size(), 1);
    EXPECT_TRUE(bericht.fragen.first().text.contains("„Silvesterlauf“ vom 31.12.2024"))
        << bericht.fragen.first().text.toStdString();
    EXPECT_TRUE(bericht.fragen.first().text.contains("„Neujahrslauf“ vom 01.01.2025"))
        << bericht.fragen.first().text.toStdString();
    neujahrsliste.uebernahmeMelden(bericht);
    waitUntil([] { return false; }, 2 * ResultOutbox::kWiederholungMs);
    EXPECT_EQ(neujahrsliste.anzahl(), 0);
    EXPECT_EQ(run->link.sent.size(), 1) << run->link.values().join(u'|').toStdString();
    EXPECT_EQ(capturerecovery::read(logKept, silvester).herkunft, capturerecovery::Herkunft::Eigen);

    // "Silvesterlauf" back at its path and opened by the next run: its finish goes.
    run.reset();
    ASSERT_TRUE(textfile::writeLines(eventPath, silvesterLines));
    ProgramRun next(programFolder, eventPath, silvesterLines);
    EXPECT_TRUE(waitUntil([&] { return next.link.sent.size() == 1; })) << next.prompts().join(u'|').toStdString();
    EXPECT_EQ(next.link.values(), QStringList { "chipErgebnis 123 00:45:00,0;" });
}

// The date corrected while the timing window's log keeps a line the full data folder refused and
// the manual capture keeps an unknown number in its error list: both files in the program folder
// name the event as it is now, so that the next opening takes them back as this event's. Another
// event opened at the same path afterwards does not take them.
TEST_F(ProcessingWithOutbox, AnEditOfTheOpenEventKeepsTheCaptureWindowsRecoveryFilesWithIt)
{
    const QString logKept = capturerecovery::path(programFolder, eventPath, capturerecovery::kTimingLog);
    log.setRecoveryFile(logKept, capturerecovery::Veranstaltung::aus(run->t.document()));
    FakeStopwatchClock clock;
    ManualEntry manual(run->t.session, ManualEntry::Modus::TechnischeStoppuhr, clock);
    manual.fileNotFound("999", "0:01:00,0");
    const QString errorListKept = manualentry::FehlerlistenSicherung(run->t.session).path();
    const QStringList korrigiert
        = eventLines("Silvesterlauf 2024", "30.12.2024", { participant(123), participant(124) });
    {
        const test::ScopedIoFault full({ Logdateiname(eventPath), QStringLiteral("write"), QStringLiteral("ENOSPC") });
        feed("000001 00:45:00.0 S0000123L0000000");
        ASSERT_EQ(log.unwrittenCount(), 1);
        ASSERT_TRUE(textfile::writeLines(eventPath, korrigiert));
        ASSERT_TRUE(run->t.document().eigeneBearbeitungLaden().ok());
    }
    const capturerecovery::Veranstaltung jetzt = capturerecovery::Veranstaltung::aus(run->t.document());
    for (const QString& kept : { logKept, errorListKept }) {
        SCOPED_TRACE(kept.toStdString());
        const capturerecovery::Inhalt inhalt = capturerecovery::read(kept, jetzt);
        EXPECT_EQ(inhalt.herkunft, capturerecovery::Herkunft::Eigen);
        EXPECT_FALSE(inhalt.lines.isEmpty());
    }

    run->t.document().adopt(eventPath, eventLines("Neujahrslauf", "01.01.2025", { participant(123) }), {});
    for (const QString& kept : { logKept, errorListKept })
        EXPECT_EQ(capturerecovery::read(kept, jetzt).herkunft, capturerecovery::Herkunft::Eigen) << kept.toStdString();
}

// The manual capture keeps an unknown number with its reading in its error list and its window
// is closed ("Ja": the entries stay for the next opening of this event's capture). The name of the
// event is then corrected at this station. The kept list still names this event: the next
// opening takes it back instead of setting it aside as another event's.
TEST_F(ProcessingWithOutbox, AnEditAfterTheManualCaptureClosedKeepsItsErrorListWithTheEvent)
{
    QString errorListKept;
    {
        FakeStopwatchClock clock;
        ManualEntry manual(run->t.session, ManualEntry::Modus::TechnischeStoppuhr, clock);
        manual.fileNotFound("999", "0:01:00,0");
        errorListKept = manualentry::FehlerlistenSicherung(run->t.session).path();
    }
    ASSERT_TRUE(QFile::exists(errorListKept));
    const QStringList korrigiert
        = eventLines("Silvesterlauf 2024", "31.12.2024", { participant(123), participant(124) });
    ASSERT_TRUE(textfile::writeLines(eventPath, korrigiert));
    ASSERT_TRUE(run->t.document().eigeneBearbeitungLaden().ok());
    const capturerecovery::Veranstaltung jetzt = capturerecovery::Veranstaltung::aus(run->t.document());
    const capturerecovery::Inhalt inhalt = capturerecovery::read(errorListKept, jetzt);
    EXPECT_EQ(inhalt.herkunft, capturerecovery::Herkunft::Eigen);
    EXPECT_FALSE(inhalt.lines.isEmpty());
}

// A list stays while someone holds it: the timing window of an event still reads after the event
// was closed. Retired, the list sends nothing and keeps what it is given in its event's file;
// opened again, the event goes on with that list, which sends what it kept.
TEST_F(ResultOutboxTest, AListLivesWhileItIsHeldAndARetiredOneSendsNothing)
{
    const QStringList lines = eventLines("Silvesterlauf", "31.12.2024", { participant(7), participant(8) });
    ProgramRun run(programFolder, eventPath, lines);
    std::shared_ptr<ResultOutbox> held = ResultOutbox::halten(run.t.session);
    const QPointer<ResultOutbox> alive = held.get();
    run.link.connected = false;
    held->senden(chip(7, "00:39:00,0"), 200, &run.owner, {});

    run.t.document().clear();
    EXPECT_TRUE(held->abgeloest());
    run.link.connected = true;
    (void)held->vormerken(chip(8, "00:40:00,0"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(alive.isNull()) << "deleted while held";
    waitUntil([] { return false; }, 2 * ResultOutbox::kWiederholungMs + 200);
    EXPECT_EQ(run.link.sent.size(), 1) << "a retired list sends nothing: "
                                       << run.link.values().join(u'|').toStdString();
    EXPECT_NE(&ResultOutbox::of(run.t.session), held.get()) << "no event: a list of its own";

    run.t.document().adopt(eventPath, lines, {});
    EXPECT_EQ(&ResultOutbox::of(run.t.session), held.get()) << "the same event goes on with its list";
    EXPECT_TRUE(waitUntil([&] { return held->anzahl() == 0; }));
    EXPECT_EQ(run.link.values().mid(1), (QStringList { "chipErgebnis 7 00:39:00,0;", "chipErgebnis 8 00:40:00,0;" }));
}

// 123's correction waits in "Probelauf"'s list without a connection; "Herbstlauf" (another folder,
// name and date; 123 has not run there) is opened and its server reached. Nothing of "Probelauf" is
// sent to it; opened again, "Probelauf" sends the correction.
TEST_F(ResultOutboxTest, AValueWaitingForOneEventIsNeverSentToAnotherOpenedMeanwhile)
{
    const QString probe = home.filePath("Daten/Probe/Lauf.vca");
    const QString herbst = home.filePath("Daten/Herbst/Lauf.vca");
    ASSERT_TRUE(QDir().mkpath(home.filePath("Daten/Probe")) && QDir().mkpath(home.filePath("Daten/Herbst")));
    const QStringList probelauf = eventLines("Probelauf", "01.09.2024", { participant(123) });
    ProgramRun run(programFolder, probe, probelauf);
    run.link.connected = false;
    run.outbox().senden(chip(123, "00:42:00,0"), 200, &run.owner, {});

    run.t.document().adopt(herbst, eventLines("Herbstlauf", "12.10.2024", { participant(123) }), {});
    ResultOutbox& herbstliste = run.outbox();
    run.link.connected = true;
    waitUntil([] { return false; }, 4 * ResultOutbox::kWiederholungMs);
    EXPECT_EQ(run.link.sent.size(), 1) << run.link.values().join(u'|').toStdString();
    EXPECT_EQ(herbstliste.anzahl(), 0);

    run.t.document().adopt(probe, probelauf, {});
    ResultOutbox& probeliste = run.outbox();
    probeliste.uebernahmeMelden();
    ASSERT_TRUE(waitUntil([&] { return run.link.sent.size() == 2; }));
    EXPECT_EQ(run.link.values().last(), "chipErgebnis 123 00:42:00,0;");
}

// The event's folder has a letter Windows-1252 lacks: the file's head reads back with another
// letter. The next run takes over what it kept all the same, names it, and its own next value does
// not replace the file.
TEST_F(ResultOutboxTest, AnEventInAFolderWithLettersOutsideTheCodePageKeepsWhatItKept)
{
    ASSERT_TRUE(QDir().mkpath(home.filePath("Daten/Běh 2026")));
    eventPath = home.filePath("Daten/Běh 2026/Lauf.vca");
    const QStringList lines = eventLines("Běh Praha", "01.05.2026", { participant(7), participant(8), participant(9) });
    {
        ProgramRun run(programFolder, eventPath, lines);
        run.link.connected = false;
        run.outbox().senden(chip(7, "00:39:00,0"), 200, &run.owner, {});
        run.outbox().senden(chip(8, "00:40:00,0"), 200, &run.owner, {});
    }
    ProgramRun next(programFolder, eventPath, lines);
    next.link.replies = false;
    const QString gesagt = next.prompts().join(u'|');
    EXPECT_TRUE(gesagt.contains("Startnummern 7 (00:39:00,0), 8 (00:40:00,0)")) << gesagt.toStdString();
    ASSERT_EQ(next.outbox().anzahl(), 2);
    ASSERT_TRUE(waitUntil([&] { return next.link.sent.size() == 2; }));
    next.outbox().senden(chip(9, "00:41:00,0"), 200, &next.owner, {});
    const capturerecovery::Inhalt datei
        = capturerecovery::read(outboxFile(eventPath), capturerecovery::Veranstaltung::aus(next.t.document()));
    EXPECT_EQ(datei.herkunft, capturerecovery::Herkunft::Eigen);
    EXPECT_EQ(datei.lines.filter(";chipErgebnis;").size(), 3) << datei.lines.join(u'|').toStdString();
}

// 123's finish was taken while the station had no connection; meanwhile the server stored another
// time for him. When the connection is back the value goes only on the user's word: the window
// that takes numbers asks in its notices, naming both. "Nein" keeps the server's, "Ja" sends the
// station's; an answer after the server changed again asks anew, naming the new value; a newer
// value of the runner withdraws the question and goes itself.
TEST_F(ResultOutboxTest, AValueThatGoesAgainAsksWhenTheServerHoldsAnotherNow)
{
    enum class Antwort { Nein, Ja, JaNachNeuerAenderung, NeuerWert };
    const struct {
        const char* name;
        Antwort antwort;
        QStringList gesendet; // after the first try without connection
    } cases[] = {
        { "Nein", Antwort::Nein, {} },
        { "Ja", Antwort::Ja, { "chipErgebnis 123 00:45:00,0;" } },
        { "Ja after the server changed again", Antwort::JaNachNeuerAenderung, {} },
        { "a newer value meanwhile", Antwort::NeuerWert, { "chipErgebnis 123 00:46:00,0;" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(outboxFile(eventPath));
        ProgramRun run(programFolder, eventPath, eventLines("Silvesterlauf", "31.12.2024", { participant(123) }));
        NoticeWindow fenster(run.t.session);
        run.link.connected = false;
        run.outbox().senden(chip(123, "00:45:00,0"), 200, &run.owner, {});
        storedByTheServer(run.t, 123, "00:44:00,0");
        run.link.connected = true;
        ASSERT_TRUE(waitUntil([&] { return !fenster.offen().isEmpty(); }));
        NoticeWindow::Frage* frage = fenster.offen().first();
        EXPECT_TRUE(frage->text.contains("Startnummer 123")) << frage->text.toStdString();
        EXPECT_TRUE(frage->text.contains("00:45:00,0") && frage->text.contains("00:44:00,0"))
            << frage->text.toStdString();
        EXPECT_TRUE(run.prompts().isEmpty()) << "asked in the window, not in a box";
        waitUntil([] { return false; }, ResultOutbox::kWiederholungMs + 200);
        EXPECT_EQ(run.link.sent.size(), 1) << "nothing sent before the answer";

        switch (c.antwort) {
        case Antwort::Nein:
            fenster.answer(frage, false);
            break;
        case Antwort::Ja:
            fenster.answer(frage, true);
            break;
        case Antwort::JaNachNeuerAenderung: {
            storedByTheServer(run.t, 123, "00:43:00,0");
            fenster.answer(frage, true);
            ASSERT_EQ(fenster.offen().size(), 1);
            EXPECT_TRUE(fenster.offen().first()->text.contains("00:43:00,0"))
                << fenster.offen().first()->text.toStdString();
            break;
        }
        case Antwort::NeuerWert:
            run.outbox().senden(chip(123, "00:46:00,0"), 200, &run.owner, {});
            EXPECT_TRUE(frage->withdrawn);
            break;
        }
        waitUntil([] { return false; }, ResultOutbox::kWiederholungMs + 200);
        EXPECT_EQ(run.link.values().mid(1), c.gesendet);
    }
}

// A batch (a lap-length change, a list of manual results, an import) is the list's whole before
// its first request. A window closed mid-way leaves the rest in the list, which sends it; a newer
// value of a runner put while the batch runs goes, and the batch's older one never follows it.
TEST_F(ResultOutboxTest, ABatchIsTheListsWholeBeforeItsFirstRequest)
{
    QStringList teilnehmer;
    for (int nr = 1; nr <= 70; ++nr)
        teilnehmer << participant(nr);
    for (const bool geschlossen : { true, false }) {
        SCOPED_TRACE(geschlossen ? "the window closes mid-way" : "the window stays");
        QFile::remove(outboxFile(eventPath));
        ProgramRun run(programFolder, eventPath, eventLines("Silvesterlauf", "31.12.2024", teilnehmer));
        run.link.replies = false;
        QList<NetzAnfrage> batch;
        for (int nr = 1; nr <= 70; ++nr)
            batch << ergebnisliste(nr, "10.000");
        auto fenster = std::make_unique<QObject>();
        std::optional<Sendebericht> bericht;
        nacheinanderSenden(run.outbox(), fenster.get(), batch, 200, [&](const Sendebericht& b) { bericht = b; });
        ASSERT_EQ(run.outbox().anzahl(), 70) << "all of it before the first reply";
        ASSERT_LT(run.link.sent.size(), 70);
        (void)run.outbox().vormerken(ergebnisliste(70, "11.000"));
        if (geschlossen)
            fenster.reset();
        run.link.replies = true;
        while (!run.link.waiting.isEmpty())
            run.link.answer(run.link.sent.at(run.link.sent.size() - run.link.waiting.size()).Startnummer);
        ASSERT_TRUE(waitUntil([&] { return run.outbox().anzahl() == 0; }, 5000));
        QStringList gesendet70 = run.link.values().filter(" 70 ");
        EXPECT_EQ(gesendet70, QStringList { "Ergebnisliste 70 11.000;" });
        for (int nr = 1; nr < 70; ++nr)
            EXPECT_EQ(run.link.values().filter(QStringLiteral(" %1 ").arg(nr)).size(), 1) << nr;
        if (!geschlossen) {
            ASSERT_TRUE(waitUntil([&] { return bericht.has_value(); }));
            ASSERT_EQ(bericht->ersetzt.size(), 1);
            EXPECT_EQ(bericht->ersetzt.first().request.anfrage.Startnummer, 70);
            EXPECT_TRUE(bericht->ohneAntwort.isEmpty());
        }
    }
}

// What a kill leaves of the list's file: an empty file (made, never written) or its head alone is
// the station's own and goes without a word. A line garbled after it was written, or one with a
// field too many, is named at the opening by its runner, whose earlier values in the file are not
// sent over what it may have held; the lines around it are taken over. A last line cut short (no
// line break) is taken when its fields are whole, and named by its runner otherwise.
TEST_F(ResultOutboxTest, KillLeftoversGoSilentlyAndDamagedLinesAreNamed)
{
    const QStringList lines = eventLines("Silvesterlauf", "31.12.2024", { participant(123), participant(124) });
    const capturerecovery::Veranstaltung v { QDir::cleanPath(eventPath), "Silvesterlauf", "31.12.2024" };
    const QString kopf = capturerecovery::kopf(v).join("\r\n") + "\r\n";
    const QString wert123 = "+1;123;chipErgebnis;0;99:99:99,99;45000;00:41:00,0;\r\n";
    const QStringList nur123 { "chipErgebnis 123 00:41:00,0;" };
    const struct {
        const char* name;
        QByteArray inhalt;
        QString genannt; // named as unreadable; empty: not
        QStringList gesendet; // empty: nothing said, no file left
    } cases[] = {
        { "an empty file", {}, {}, {} },
        { "a head alone", kopf.toLatin1(), {}, {} },
        { "a garbled line", (kopf + wert123 + "+2;124;chipErg\x01\r\n").toLatin1(), "Startnummer 124", nur123 },
        { "a line with a field too many",
            (kopf + wert123 + "+2;124;chipErgebnis;0;99:99:99,99;45000;00:40:00,0;\r\n"
                + "+3;124;chipErgebnis;0;99:99:99,99;45001;00:39:00,0;x;\r\n")
                .toLatin1(),
            "Startnummer 124 (das ältere Ergebnis 00:40:00,0 wird nicht gesendet)", nur123 },
        { "a last line cut in its value",
            (kopf + wert123 + "+2;124;chipErgebnis;0;99:99:99,99;45000;12:00:0").toLatin1(), "Startnummer 124",
            nur123 },
        { "a last line cut after its fields",
            (kopf + wert123 + "+2;124;chipErgebnis;0;99:99:99,99;45000;12:00:04,0;").toLatin1(), {},
            nur123 + QStringList { "chipErgebnis 124 12:00:04,0;" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : outboxFiles())
            QFile::remove(programFolder + f);
        ASSERT_TRUE(textfile::writeBytes(outboxFile(eventPath), c.inhalt).ok());
        ProgramRun run(programFolder, eventPath, lines);
        const QString gesagt = run.prompts().join(u'|');
        EXPECT_EQ(gesagt.contains("konnten nicht gelesen werden"), !c.genannt.isEmpty()) << gesagt.toStdString();
        EXPECT_TRUE(gesagt.contains(c.genannt)) << gesagt.toStdString();
        if (c.gesendet.isEmpty()) {
            EXPECT_TRUE(gesagt.isEmpty()) << gesagt.toStdString();
            EXPECT_TRUE(outboxFiles().isEmpty()) << outboxFiles().join(u'|').toStdString();
            continue;
        }
        EXPECT_TRUE(waitUntil([&] { return run.outbox().anzahl() == 0; }));
        EXPECT_EQ(run.link.values(), c.gesendet);
    }
}

// A list file that gives one id to two runners and then holds a damaged line of the first: the
// opening neither aborts nor takes a value whose removal it cannot tell. 7's value is named, 8's
// removal applies, and 9's value goes.
TEST_F(ResultOutboxTest, AListFileThatGivesOneIdToTwoRunnersIsReadAndItsRunnersNamed)
{
    const QStringList lines
        = eventLines("Silvesterlauf", "31.12.2024", { participant(7), participant(8), participant(9) });
    const capturerecovery::Veranstaltung v = capturerecovery::Veranstaltung::aus(eventPath, lines);
    ASSERT_TRUE(textfile::writeLines(eventPath, lines).ok());
    ASSERT_TRUE(capturerecovery::write(outboxFile(eventPath), v,
        { "+5;7;chipErgebnis;0;99:99:99,99;45000;0:41:00,0;", "+5;8;chipErgebnis;0;99:99:99,99;45000;0:42:00,0;", "-5",
            "+9;7;chipErgebnis;0;99:99:99,99;45000;0:43:00,0;extra;",
            "+10;9;chipErgebnis;0;99:99:99,99;45000;0:44:00,0;" })
                    .ok());
    ProgramRun run(programFolder, eventPath, lines);
    const QString gesagt = run.prompts().join(u'|');
    EXPECT_TRUE(gesagt.contains("Startnummer 7 (das ältere Ergebnis 0:41:00,0 wird nicht gesendet)"))
        << gesagt.toStdString();
    ASSERT_TRUE(waitUntil([&] { return run.outbox().anzahl() == 0; }));
    EXPECT_EQ(run.link.values(), QStringList { "chipErgebnis 9 0:44:00,0;" });
}

// A value holding a ';' (the server reads a result up to its first ';') is kept as the server reads
// it: the list's file stays lines of seven fields, and the runner's newer value put over it (which
// counts the older as possibly at the server) is what the next run sends, never the older one.
TEST_F(ResultOutboxTest, AValueWithASemicolonLeavesTheListsLinesWhole)
{
    const QStringList lines = eventLines("Silvesterlauf", "31.12.2024", { participant(5) });
    {
        ProgramRun run(programFolder, eventPath, lines);
        run.link.replies = false;
        run.outbox().senden(chip(5, "00:45:00,0;x"), 200, &run.owner, {});
        (void)run.outbox().vormerken(chip(5, "00:44:00,0"));
    }
    ProgramRun next(programFolder, eventPath, lines);
    const QString gesagt = next.prompts().join(u'|');
    EXPECT_FALSE(gesagt.contains("konnten nicht gelesen werden")) << gesagt.toStdString();
    EXPECT_TRUE(waitUntil([&] { return next.outbox().anzahl() == 0; }));
    EXPECT_EQ(next.link.values(), QStringList { "chipErgebnis 5 00:44:00,0;" });
}

// Station A's finish of 123 (0:45) got no reply in time; another station's 0:44 was stored since,
// so the list asks before 0:45 goes again. A's first request then arrives late and the server
// stores 0:45 over 0:44: the question is withdrawn and the notices say it with both values (also
// when "Nein" was answered before); the sender hears the late "stored". Saving the same value
// again while the question stands sends nothing past it: it goes on "Ja", and that sender hears it.
TEST_F(ResultOutboxTest, AnEntryEndsInOneStepWithItsQuestionAndItsSenders)
{
    enum class Fall { SpaetVorDerAntwort, SpaetNachNein, NochmalsGespeichert };
    const struct {
        const char* name;
        Fall fall;
    } cases[] = {
        { "the late reply before the answer", Fall::SpaetVorDerAntwort },
        { "the late reply after Nein", Fall::SpaetNachNein },
        { "the same value saved again", Fall::NochmalsGespeichert },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(outboxFile(eventPath));
        ProgramRun run(programFolder, eventPath, eventLines("Silvesterlauf", "31.12.2024", { participant(123) }));
        NoticeWindow fenster(run.t.session);
        run.link.replies = false;
        QList<ReplyOutcome> gehoert;
        run.outbox().senden(
            chip(123, "00:45:00,0"), 200, &run.owner, [&gehoert](const ReplyOutcome& o) { gehoert.append(o); });
        run.link.expire();
        storedByTheServer(run.t, 123, "00:44:00,0");
        ASSERT_TRUE(waitUntil([&] { return !fenster.offen().isEmpty(); }));
        NoticeWindow::Frage* frage = fenster.offen().first();

        if (c.fall == Fall::NochmalsGespeichert) {
            QList<ReplyOutcome> zweiter;
            run.outbox().senden(
                chip(123, "00:45:00,0"), 200, &run.owner, [&zweiter](const ReplyOutcome& o) { zweiter.append(o); });
            EXPECT_EQ(run.link.sent.size(), 1) << "nothing sent past the question";
            EXPECT_FALSE(frage->withdrawn);
            ASSERT_EQ(zweiter.size(), 1);
            EXPECT_EQ(zweiter.first().kind, ReplyOutcome::Kind::NotSent);
            run.link.replies = true;
            fenster.answer(frage, true);
            ASSERT_TRUE(waitUntil([&] { return run.outbox().anzahl() == 0; }));
            EXPECT_EQ(run.link.values().last(), "chipErgebnis 123 00:45:00,0;");
            ASSERT_EQ(zweiter.size(), 2);
            EXPECT_TRUE(zweiter.last().lateButStored());
            continue;
        }
        if (c.fall == Fall::SpaetNachNein)
            fenster.answer(frage, false);
        run.link.lateStored.first()();
        if (c.fall == Fall::SpaetVorDerAntwort) {
            EXPECT_TRUE(frage->withdrawn) << "the question lost its subject";
            ASSERT_FALSE(gehoert.isEmpty());
            EXPECT_TRUE(gehoert.last().lateButStored());
        }
        EXPECT_TRUE(fenster.offen().isEmpty());
        EXPECT_EQ(run.outbox().anzahl(), 0);
        const QString gesagt = fenster.notices.join(u'|');
        EXPECT_TRUE(
            gesagt.contains("Startnummer 123") && gesagt.contains("00:45:00,0") && gesagt.contains("00:44:00,0"))
            << gesagt.toStdString();
        waitUntil([] { return false; }, ResultOutbox::kWiederholungMs + 200);
        EXPECT_EQ(run.link.sent.size(), 1);
    }
}

// The station's finish of 11 was kept; at the next opening it goes again and the server refuses it
// (its disk is full). The list keeps it, names it with its runner and does not send it again in
// this run; after a clean restart it goes again and reaches the event.
TEST_F(ResultOutboxTest, AKeptValueTheServerRefusesStaysKeptAndIsNamed)
{
    const QStringList lines = eventLines("Silvesterlauf", "31.12.2024", { participant(11) });
    {
        ProgramRun run(programFolder, eventPath, lines);
        run.link.connected = false;
        run.outbox().senden(chip(11, "12:00:04,0"), 200, &run.owner, {});
    }
    {
        ProgramRun next(programFolder, eventPath, lines);
        next.link.refuses = true;
        ASSERT_TRUE(waitUntil([&] { return next.prompts().join(u'|').contains("abgelehnt"); }));
        const QString gesagt = next.prompts().join(u'|');
        EXPECT_TRUE(gesagt.contains("Startnummer 11") && gesagt.contains("12:00:04,0")) << gesagt.toStdString();
        EXPECT_EQ(next.outbox().anzahl(), 1);
        waitUntil([] { return false; }, ResultOutbox::kWiederholungMs + 200);
        EXPECT_EQ(next.link.sent.size(), 1) << "not sent again in this run";
    }
    ProgramRun danach(programFolder, eventPath, lines);
    EXPECT_TRUE(waitUntil([&] { return danach.outbox().anzahl() == 0; }));
    EXPECT_EQ(danach.link.values(), QStringList { "chipErgebnis 11 12:00:04,0;" });
}

// A workstation sends again what it kept. It reads the server's event file once for all the
// values that go again, not once per request (the file may not even be readable meanwhile), and
// again once the server has saved since: another station's value then is asked about.
TEST_F(ResultOutboxTest, AWorkstationReadsTheServersEventOncePerChange)
{
    ASSERT_TRUE(test::ioFaultShimLoaded());
    // More values than go at the same time: they go in several passes.
    constexpr int kAnzahl = ResultOutbox::kHoechstensUnterwegs + 6;
    QStringList teilnehmer;
    for (int nr = 1; nr <= kAnzahl; ++nr)
        teilnehmer << participant(nr);
    const QStringList lines = eventLines("Silvesterlauf", "31.12.2024", teilnehmer);
    ASSERT_TRUE(textfile::writeLines(eventPath, lines));
    {
        ProgramRun run(programFolder, eventPath, lines);
        run.link.connected = false;
        for (int nr = 1; nr <= kAnzahl; ++nr)
            run.outbox().senden(
                chip(nr, QStringLiteral("1:%1:00,0").arg(nr, 2, 10, QLatin1Char('0'))), 200, &run.owner, {});
    }
    ProgramRun next(programFolder, eventPath, lines);
    next.t.state().Netzmodus = NetworkRole::Client;
    next.link.replies = false;
    ASSERT_TRUE(waitUntil([&] { return next.link.sent.size() == ResultOutbox::kHoechstensUnterwegs; }));
    {
        const test::ScopedIoFault unlesbar({ eventPath, QStringLiteral("read"), QStringLiteral("EIO") });
        next.link.expire(); // runner 1: no reply
        EXPECT_TRUE(waitUntil([&] {
            if (!next.link.waiting.isEmpty())
                next.link.answer(next.link.sent.at(next.link.sent.size() - next.link.waiting.size()).Startnummer);
            return next.link.sent.size() == kAnzahl && next.link.waiting.isEmpty();
        })) << next.link.sent.size();
    }
    // The server saves another station's value of runner 1.
    teilnehmer[0] = participant(1, "00:30:00,0");
    ASSERT_TRUE(textfile::writeLines(eventPath, eventLines("Silvesterlauf", "31.12.2024", teilnehmer)));
    EXPECT_TRUE(waitUntil([&] { return next.prompts().join(u'|').contains("00:30:00,0"); }))
        << next.prompts().join(u'|').toStdString();
    EXPECT_TRUE(waitUntil([&] { return next.outbox().anzahl() == 0; })) << "Escape keeps the server's";
    EXPECT_EQ(next.link.sent.size(), kAnzahl);
}

// A new start reference of net timing is on the disk with the batch whose starts are measured
// from it: the marks are synced with the log, and a sync they refuse is the batch's failure.
TEST(TimingLogMarks, ANewReplayContextIsSyncedWithItsBatch)
{
    ASSERT_TRUE(test::ioFaultShimLoaded());
    QTemporaryDir dir;
    TimingLog log(dir.filePath("Lauf.log"));
    ASSERT_TRUE(log.load().ok());
    ASSERT_TRUE(log.append("000001 09:00:00.0 S0000123L0000000", TimingLog::Verarbeitung::Offen).ok());
    ASSERT_TRUE(log.setKontext("1;09:00:00,0;1;10 km").ok());
    {
        const test::ScopedIoFault failing(
            { TimingLog::standPfad(log.path()), QStringLiteral("fsync"), QStringLiteral("EIO") });
        EXPECT_FALSE(log.sync().ok());
    }
    EXPECT_TRUE(log.sync().ok());
}

// A replayed line whose finish the results file holds already, while the list lost the value (its
// file was moved aside) and the event has none: the replay puts the finish into the list, so that
// it reaches the server.
TEST_F(ProcessingWithOutbox, AReplayedFinishTheListLostGoesToTheServer)
{
    TZwischenZeiten r;
    r.Startnr = 123;
    r.Disziplin = "10 km";
    r.Charakter = 0;
    r.MaxZwischenZeiten = 0;
    r.ZwischenZeiten = 1;
    r.LaufZeit[0] = timingrecords::millisecondsToDays(45 * 60'000);
    r.Status = "OK";
    r.Uhrzeit = timingrecords::dateTimeToDays(now);
    ASSERT_TRUE(zeiten.append(r).ok());
    ASSERT_TRUE(log.append("000001 00:45:00.0 S0000123L0000000", TimingLog::Verarbeitung::Offen).ok());
    ASSERT_TRUE(log.sync().ok());
    TimingLog danach(log.path());
    ASSERT_TRUE(danach.load().ok());
    ASSERT_EQ(danach.offeneZeilen().size(), 1);

    dp.reset();
    dp = std::make_unique<DetectionProcessing>(
        run->t.session, zeiten, fehler, danach, run->link, view, [this] { return now; });
    ASSERT_EQ(dp->wiederaufnehmen().zeilen.size(), 1);
    dp->processQueue();
    EXPECT_TRUE(waitUntil([&] { return run->link.values().contains("chipErgebnis 123 00:45:00,0;"); }))
        << run->link.values().join(u'|').toStdString();
    EXPECT_EQ(zeiten.find(123)->ZwischenZeiten, 1) << "stored once";
}

} // namespace

namespace {

// The opening's report is said by the command that opened the event. Opened by a part of the
// program that does not say it, the list asks when it first sends, in the notices of the window
// that takes numbers, and the answer that comes later still acts: "Ja" takes last season's file
// as this event's and sends its value.
TEST_F(ResultOutboxTest, AReportNobodyTookIsAskedInTheWindowAndItsLateAnswerActs)
{
    ASSERT_TRUE(textfile::writeLines(outboxFile(eventPath),
        capturerecovery::kopf({ QDir::cleanPath(eventPath), "Silvesterlauf", "31.12.2023" })
            + QStringList { "+1;123;chipErgebnis;0;99:99:99,99;45000;00:41:00,0;" })
                    .ok());
    test::TestSession t;
    t.state().ProgrammPfad = programFolder;
    ServerLink link;
    QObject owner;
    NoticeWindow fenster(t.session);
    ResultOutbox::einrichten(t.session);
    t.document().adopt(eventPath, eventLines("Silvesterlauf", "31.12.2024", { participant(123) }), {});
    ResultOutbox::of(t.session).setLink(&owner, &link);
    ASSERT_TRUE(waitUntil([&] { return !fenster.offen().isEmpty(); }));
    EXPECT_TRUE(fenster.offen().first()->text.contains("„Silvesterlauf“ vom 31.12.2023"));
    EXPECT_TRUE(t.prompter.prompts().isEmpty()) << "no box takes the keys";
    waitUntil([] { return false; }, ResultOutbox::kWiederholungMs + 200);
    ASSERT_EQ(fenster.offen().size(), 1) << "asked once";
    fenster.answer(fenster.offen().first(), true);
    EXPECT_TRUE(waitUntil([&] { return link.values() == QStringList { "chipErgebnis 123 00:41:00,0;" }; }))
        << link.values().join(u'|').toStdString();
}

} // namespace
