// What the program folder keeps for an event survives a kill at every step of its opening and of
// the list's lock: a station process (tests/capture/kept_files_station.cpp) opens the event over
// what a killed run, another station and earlier seasons left, and is killed right after a chosen
// step in the program folder (a file made, written, renamed or removed; the preloaded I/O library);
// the next opening, in this process, takes every value over once or names it, never aborts, and
// never takes one into another event. Failed writes, syncs and renames lose nothing either, and a
// season of daily events leaves the program folder bounded.
#include "capture/manual/manual_entry.h"
#include "tests/capture/outbox_fixture.h"
#include "tests/support/io_fault.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>

using namespace velocan;

namespace {

using namespace velocan::outboxtest;

const QString kSilvester = QStringLiteral("Silvesterlauf");
const QString kDatum = QStringLiteral("31.12.2024");
constexpr double kNeunUhr = 45657.375;

class KeptFilesKills : public ::testing::Test {
protected:
    QTemporaryDir home;
    QString programFolder;
    QString event;
    QString other; // another event, whose list must stay its own

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        programFolder = home.filePath("Programm") + u'/';
        ASSERT_TRUE(QDir().mkpath(programFolder));
        event = home.filePath("Daten/Lauf.vca");
        other = home.filePath("Andere/Lauf.vca");
    }
    static QStringList lines(const QString& name = kSilvester, const QString& datum = kDatum)
    {
        QStringList teilnehmer;
        for (int nr : { 7, 8, 9, 10, 11, 12, 50 })
            teilnehmer << participant(nr);
        return eventLines(name, datum, teilnehmer);
    }
    QString kept(const QString& at, const QString& kind = capturerecovery::kOutbox) const
    {
        return capturerecovery::path(programFolder, at, kind);
    }
    static QString beside(const QString& file, int n)
    {
        const QFileInfo info(file);
        return info.dir().filePath(QStringLiteral("%1_%2.tmp").arg(info.completeBaseName()).arg(n));
    }
    static QString lockOf(const QString& file)
    {
        const QFileInfo info(file);
        return info.dir().filePath(QStringLiteral("~Sperre_%1.lck").arg(info.completeBaseName().mid(1)));
    }
    static QString wert(int id, int nr, const QString& zeit, double erfasst)
    {
        return QStringLiteral("+%1;%2;chipErgebnis;0;99:99:99,99;%3;%4;")
            .arg(id)
            .arg(nr)
            .arg(QString::number(erfasst, 'g', 17), zeit);
    }
    QStringList programFiles() const
    {
        return QDir(programFolder).entryList({ "~*" }, QDir::Files | QDir::Hidden, QDir::Name);
    }
    void clear()
    {
        for (const QString& f : programFiles())
            QFile::remove(programFolder + f);
    }
    // What a killed run, a station that ended beside it, last season's event at the same path and
    // another event left: 7 and 8 in the event's list (its lock empty: a kill while it was made),
    // 7 taken again later and 9 beside it, 10 under last season's date, a file whose lines cancel
    // out, and another event's list with its ended lock and a leftover of a lock's removal.
    void leftovers()
    {
        clear();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(event).path()));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(other).path()));
        ASSERT_TRUE(textfile::writeLines(event, lines()).ok());
        ASSERT_TRUE(textfile::writeLines(other, lines("Neujahrslauf", "01.01.2025")).ok());
        const capturerecovery::Veranstaltung e = capturerecovery::Veranstaltung::aus(event, lines());
        ASSERT_TRUE(capturerecovery::write(
            kept(event), e, { wert(1, 7, "00:41:00,0", kNeunUhr), wert(2, 8, "00:42:00,0", kNeunUhr) })
                        .ok());
        ASSERT_TRUE(textfile::writeBytes(lockOf(kept(event)), {}).ok());
        ASSERT_TRUE(capturerecovery::write(beside(kept(event), 1), e,
            { wert(1, 7, "00:40:00,0", kNeunUhr + 0.01), wert(2, 9, "00:43:00,0", kNeunUhr) })
                        .ok());
        ASSERT_TRUE(capturerecovery::write(beside(kept(event), 2),
            capturerecovery::Veranstaltung::aus(event, lines(kSilvester, "30.12.2024")),
            { wert(1, 10, "00:44:00,0", kNeunUhr) })
                        .ok());
        ASSERT_TRUE(
            capturerecovery::write(beside(kept(event), 3), e, { wert(1, 12, "00:45:00,0", kNeunUhr), "-1" }).ok());
        ASSERT_TRUE(capturerecovery::write(kept(other),
            capturerecovery::Veranstaltung::aus(other, lines("Neujahrslauf", "01.01.2025")),
            { wert(1, 50, "00:50:00,0", kNeunUhr) })
                        .ok());
        const QByteArray ended = QByteArray::number(std::numeric_limits<int>::max() - 7) + "\nZezavev\n"
            + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + "\n\n";
        ASSERT_TRUE(textfile::writeBytes(lockOf(kept(other)), ended).ok());
        ASSERT_TRUE(textfile::writeBytes(lockOf(kept(other)) + ".rmlock", ended).ok());
    }
    // Runs the station; with `step`, it is killed right after its `step`-th step in the program
    // folder. True when it was killed.
    bool station(int step, const QStringList& options = {}, QString* out = nullptr)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (step > 0) {
            test::addKillAfterWrites(env, programFolder, step);
            env.insert(QStringLiteral("VELOCAN_IO_KILL_CALLS"), QStringLiteral("write,create,rename,unlink"));
        }
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELOCAN_KEPT_FILES_STATION), QStringList { event, programFolder } + options);
        EXPECT_TRUE(p.waitForFinished(60000));
        const QByteArray said = p.readAllStandardOutput();
        if (out)
            *out = QString::fromUtf8(said + p.readAllStandardError());
        const bool killed = p.exitStatus() == QProcess::CrashExit;
        EXPECT_TRUE(killed || said.contains("fertig")) << said.constData() << p.readAllStandardError().constData();
        return killed;
    }
    // The next opening, "Ja" to every question: each of the event's kept values is taken over (7
    // with the value taken last) or named, and the other event's value stays its own.
    void nextOpeningTakesEveryValue(const QString& datum = kDatum)
    {
        ProgramRun run(programFolder, event, lines(kSilvester, datum), [](const test::ScriptedPrompter::Prompt& p) {
            return p.buttons == MsgButtons::YesNo ? MsgResult::Yes : p.safe;
        });
        run.link.connected = false;
        const QString said = run.prompts().join(u'|');
        for (int nr : { 7, 8, 9, 10 }) {
            SCOPED_TRACE(nr);
            const std::optional<ResultOutbox::Eintrag> e = run.outbox().eintrag(nr);
            EXPECT_TRUE(e || said.contains(QRegularExpression(QStringLiteral("Startnummer %1\\D").arg(nr))))
                << qPrintable(said);
            if (nr == 7 && e) {
                EXPECT_EQ(e->wert(), "00:40:00,0");
            }
        }
        EXPECT_FALSE(run.outbox().eintrag(50).has_value()) << "another event's value";
        EXPECT_FALSE(run.outbox().eintrag(12).has_value()) << "its lines cancel out";
        const capturerecovery::Inhalt itsOwn = capturerecovery::read(
            kept(other), capturerecovery::Veranstaltung::aus(other, lines("Neujahrslauf", "01.01.2025")));
        EXPECT_EQ(itsOwn.herkunft, capturerecovery::Herkunft::Eigen);
        EXPECT_TRUE(itsOwn.lines.join(u'|').contains(";50;"));
        // Bounded: of lists and locks, the event's list and its lock and the other event's list; no
        // lock of an ended run, nothing set aside that was taken, nothing that keeps nothing.
        QStringList files = programFiles().filter(QRegularExpression(QStringLiteral("^~(Ergebnisausgang|Sperre)_")));
        files.removeAll(QFileInfo(kept(event)).fileName());
        files.removeAll(QFileInfo(lockOf(kept(event))).fileName());
        files.removeAll(QFileInfo(kept(other)).fileName());
        EXPECT_TRUE(files.isEmpty()) << qPrintable(files.join(u'|'));
    }
};

TEST_F(KeptFilesKills, AKillAtEveryStepOfTheLockAndTheOpeningLosesNoKeptValue)
{
    int step = 1;
    for (;; ++step) {
        SCOPED_TRACE(step);
        leftovers();
        const bool killed = station(step, { QStringLiteral("--wert=11:00:46:00,0") });
        nextOpeningTakesEveryValue();
        if (!killed || HasFailure())
            break;
    }
    EXPECT_GT(step, 10) << "the opening takes more steps than that";
}

// A kill at every step while the event's date is corrected and the kept files of the timing log
// and of the manual capture's error list follow: the next opening at the corrected date takes
// their lines and entries back or asks about them; nothing is only named as another event's.
TEST_F(KeptFilesKills, AKillDuringADateCorrectionsFollowUpLosesNoKeptLine)
{
    const QString neu = QStringLiteral("01.01.2025");
    const QStringList logLines { "000003 10:41:00.0 S0000009L0000000", "000004 10:42:00.0 S0000010L0000000" };
    for (int step = 1;; ++step) {
        SCOPED_TRACE(step);
        leftovers();
        const capturerecovery::Veranstaltung e = capturerecovery::Veranstaltung::aus(event, lines());
        ASSERT_TRUE(
            capturerecovery::write(kept(event, capturerecovery::kTimingLog), e, QStringList { "0" } + logLines).ok());
        ASSERT_TRUE(
            capturerecovery::write(kept(event, capturerecovery::kManualErrorList), e, { "999;0:41:00,0;Fehler;" })
                .ok());
        const bool killed = station(step, { QStringLiteral("--datum=") + neu });
        QStringList jetzt;
        ASSERT_TRUE(textfile::readLines(event, jetzt).ok());
        const QString datum = jetzt.at(5);
        nextOpeningTakesEveryValue(datum);

        test::TestSession t;
        t.state().ProgrammPfad = programFolder;
        t.document().adopt(event, lines(kSilvester, datum), {});
        TimingLog log(Logdateiname(event));
        QFile::remove(Logdateiname(event));
        QFile::remove(TimingLog::standPfad(Logdateiname(event)));
        log.setRecoveryFile(
            kept(event, capturerecovery::kTimingLog), capturerecovery::Veranstaltung::aus(t.document()));
        ASSERT_TRUE(log.load().ok());
        QString offered;
        for (const capturerecovery::Angebot::Frage& f : log.recoveryQuestions())
            offered += f.text;
        for (const QString& line : logLines)
            EXPECT_TRUE(log.lines().contains(line) || offered.contains(line)) << qPrintable(log.recoveryNotice());
        const manualentry::FehlerlistenSicherung sicherung(t.session);
        const manualentry::FehlerlistenSicherung::Uebernahme u = sicherung.uebernehmen();
        QString fragen;
        for (const capturerecovery::Angebot::Frage& f : u.fragen)
            fragen += f.text;
        EXPECT_TRUE((u.eintraege.size() == 1 && u.eintraege.first().startnummer == "999")
            || fragen.contains("Startnummer 999: 0:41:00,0"))
            << qPrintable(u.nichtUebernommen);
        if (!killed || HasFailure())
            break;
    }
}

// Writes, syncs and renames in the program folder fail while the event opens (a full or failing
// disk): the opening goes on and names what it could not do, and nothing kept is lost: the next
// opening, with a working disk, takes every value.
TEST_F(KeptFilesKills, FailedWritesSyncsAndRenamesInTheOpeningLoseNothing)
{
    ASSERT_TRUE(test::ioFaultShimLoaded());
    for (const QString& calls : { QStringLiteral("write"), QStringLiteral("fsync"), QStringLiteral("rename"),
             QStringLiteral("write,fsync,rename") }) {
        SCOPED_TRACE(calls.toStdString());
        leftovers();
        {
            const test::ScopedIoFault fault({ programFolder, calls, QStringLiteral("EIO") });
            ProgramRun run(programFolder, event, lines(), [](const test::ScriptedPrompter::Prompt& p) {
                return p.buttons == MsgButtons::YesNo ? MsgResult::Yes : p.safe;
            });
            run.link.connected = false;
            const QString said = run.prompts().join(u'|');
            for (int nr : { 7, 8, 9, 10 })
                EXPECT_TRUE(run.outbox().eintrag(nr) || said.contains(QStringLiteral("Startnummer %1").arg(nr)))
                    << nr << qPrintable(said);
        }
        nextOpeningTakesEveryValue();
    }
}

// A season of a training series: each day a new event in the same folder, opened by a station that
// is killed while it holds its list (some days a second station runs from the same program folder,
// some days the date is corrected, now and then the folder moves). Most days the event is opened
// again here and its values are sent; some days nobody opens it again. Locks do not pile up, nor
// does anything that keeps nothing: what is left after the season is the lists of the days whose
// values nobody has taken yet, and no lock of an ended run.
TEST_F(KeptFilesKills, ASeasonOfDailyEventsKeepsTheProgramFolderBounded)
{
    clear();
    QString folder = home.filePath("Training");
    QStringList liegenGeblieben;
    for (int day = 1; day <= 21; ++day) {
        SCOPED_TRACE(day);
        if (day % 7 == 0) {
            const QString moved = home.filePath(QStringLiteral("Training%1").arg(day));
            ASSERT_TRUE(QDir().rename(folder, moved));
            folder = moved;
        }
        ASSERT_TRUE(QDir().mkpath(folder));
        event = folder + QStringLiteral("/Training%1.vca").arg(day);
        QString datum = QDate(2025, 1, 1).addDays(day).toString(QStringLiteral("dd.MM.yyyy"));
        ASSERT_TRUE(textfile::writeLines(event, lines(QStringLiteral("Training"), datum)).ok());
        QList<QProcess*> stations;
        for (int n = 0; n < (day % 3 == 0 ? 2 : 1); ++n) {
            auto* p = new QProcess;
            // Every other day everything reached the server before the kill: a lock and no list.
            QStringList options { event, programFolder, QStringLiteral("--bleiben") };
            if (day % 2 == 1)
                options << QStringLiteral("--wert=%1:00:4%2:00,0").arg(7 + n).arg(day % 10);
            if (day % 5 == 0 && n == 0)
                options << QStringLiteral("--datum=") + QDate(2025, 2, 1).addDays(day).toString("dd.MM.yyyy");
            p->start(QStringLiteral(VELOCAN_KEPT_FILES_STATION), options);
            ASSERT_TRUE(waitUntil([&] { return p->canReadLine() || p->state() == QProcess::NotRunning; }, 30000));
            stations.append(p);
        }
        for (QProcess* p : stations) {
            p->kill();
            p->waitForFinished();
            delete p;
        }
        QStringList jetzt;
        ASSERT_TRUE(textfile::readLines(event, jetzt).ok());
        datum = jetzt.at(5);
        if (day % 4 == 0 || day % 4 == 3) {
            // Nobody opens it again: its values wait for its next opening.
            if (day % 2 == 1) {
                liegenGeblieben << QFileInfo(kept(event)).fileName();
                if (day % 3 == 0)
                    liegenGeblieben << QFileInfo(beside(kept(event), 1)).fileName();
            }
            continue;
        }
        ProgramRun run(programFolder, event, lines(QStringLiteral("Training"), datum));
        EXPECT_TRUE(waitUntil([&] { return run.outbox().anzahl() == 0; }));
        EXPECT_EQ(run.link.sent.isEmpty(), day % 2 == 0);
    }
    QStringList files = programFiles();
    EXPECT_TRUE(files.filter(QStringLiteral("~Sperre_")).isEmpty()) << qPrintable(files.join(u'|'));
    liegenGeblieben.sort();
    EXPECT_EQ(files.join(u'|').toStdString(), liegenGeblieben.join(u'|').toStdString());
}

} // namespace
