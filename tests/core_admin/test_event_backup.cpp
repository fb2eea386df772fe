/*
 * Tests EventBackup, which copies the open event's files from a source folder into a target folder
 * once at start and then at an interval, together with BackupWindow, the dialog that proposes
 * folders and starts or stops it, and BackupPanel, which shows the last and next backup. The
 * fixture points the program path at a temporary folder and places an event file and two data
 * files in Events/Stadtlauf/, leaving Backup/Stadtlauf/ as the target. Each test builds its own
 * EventBackup on the session and calls start, stop and Backup() directly, or drives them through
 * the window. State written into the session (BackupQuelle, BackupZiel, BackupIntervall,
 * ErgebnisseVorhanden) is checked after each step.
 */
#include "core/admin/event_backup.h"
#include "core/controls/enhanced_edit.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"
#include "core/ui/admin/backup_window.h"
#include "tests/network/socket_station.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/io_fault.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace velocan;

class EventBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Setting ProgrammPfad to the temporary folder keeps the Backup folder that the window
        // proposes inside it (the later check that m_folder/Backup exists relies on this).
        m_s.state().ProgrammPfad = m_folder.path();
        m_source = m_folder.file(QStringLiteral("Events/Stadtlauf/"));
        ASSERT_TRUE(QDir().mkpath(m_source));
        // The window takes its proposed source folder from the open event's folder, which is why
        // the source edit later shows m_source.
        m_s.document().setEvent(m_source + QStringLiteral("Lauf.vca"));
        // No relay file and no timing log: only the files there are copied.
        write(QStringLiteral("Lauf.vca"), "[Veranstaltung]\r\nStadtlauf\r\n");
        // Each data file is filled with a byte value of its own, so a copy under the target can
        // only match the file it came from.
        write(QStringLiteral("Lauf.vrz"), QByteArray(168, '\x01'));
        write(QStringLiteral("Lauf_Fehler.err"), QByteArray(168, '\x02'));
        // m_target is not created here; after start the tests expect the three copies to be in it.
        m_target = m_folder.file(QStringLiteral("Backup/Stadtlauf/"));
    }

    // ASSERT_TRUE inside a void helper ends only the helper, so a failed write records a failure
    // while the calling test goes on.
    void write(const QString& name, const QByteArray& bytes)
    {
        ASSERT_TRUE(textfile::writeBytes(m_source + name, bytes));
    }

    // With EXPECT_TRUE a failed read records a failure but still returns, handing back whatever
    // readBytes left in bytes.
    static QByteArray read(const QString& path)
    {
        QByteArray bytes;
        EXPECT_TRUE(textfile::readBytes(path, bytes).ok());
        return bytes;
    }

    // Members are built in declaration order and destroyed in reverse, so the temporary folder
    // exists before the session and outlives it.
    test::TempProgramFolder m_folder;
    test::TestSession m_s;
    QString m_source;
    QString m_target;
};

TEST_F(EventBackupTest, CopiesTheEventsFilesIntoANewFolderAtAnIntervalWithinItsLimits)
{
    EventBackup backup(m_s.session);
    // Before any start the interval is 90 seconds, the same value the window proposes.
    EXPECT_EQ(backup.intervalSeconds(), 90);
    QStringList copied;
    QObject::connect(
        &backup, &EventBackup::backupRun, [&copied](const EventBackup::Outcome& outcome) { copied = outcome.copied; });

    // An empty string from start means it was accepted. The first copy happens inside the call, so
    // backupRun has already filled copied when start returns.
    ASSERT_EQ(backup.start(m_source, m_target, 500), QString());
    EXPECT_TRUE(backup.isRunning());
    EXPECT_EQ(copied,
        QStringList({ QStringLiteral("Lauf.vca"), QStringLiteral("Lauf.vrz"), QStringLiteral("Lauf_Fehler.err") }));
    EXPECT_EQ(QDir(m_target).entryList(QDir::Files),
        QStringList({ QStringLiteral("Lauf.vca"), QStringLiteral("Lauf.vrz"), QStringLiteral("Lauf_Fehler.err") }));
    EXPECT_EQ(read(m_target + QStringLiteral("Lauf.vrz")), QByteArray(168, '\x01'));
    // A typed 500 is lowered to 300, the upper limit.
    EXPECT_EQ(backup.intervalSeconds(), 300);
    // BackupIntervall is kept in days: 300 s / 86400 s per day, multiplied back by 86400, gives
    // 300.
    EXPECT_DOUBLE_EQ(m_s.state().BackupIntervall * 86400.0, 300.0);
    EXPECT_EQ(backup.lastBackup().addSecs(300), backup.nextBackup());
    EXPECT_EQ(m_s.state().BackupQuelle, m_source);
    EXPECT_EQ(m_s.state().BackupZiel, m_target);
    // Only a server announces a backup. Without the Server role the flag stays unset (compare the
    // server test below).
    EXPECT_FALSE(m_s.state().ErgebnisseVorhanden) << "a single station tells nobody";

    // Calling start again on a running backup applies the new interval: 0 and 59 are raised to 60,
    // the lower limit, and 120 is kept.
    for (const auto& [typed, seconds] : { std::pair { 0, 60 }, std::pair { 59, 60 }, std::pair { 120, 120 } }) {
        ASSERT_EQ(backup.start(m_source, m_target, typed), QString());
        EXPECT_EQ(backup.intervalSeconds(), seconds) << typed;
    }

    // stop clears the stored source and target, so nothing names a backup that no longer runs.
    backup.stop();
    EXPECT_FALSE(backup.isRunning());
    EXPECT_TRUE(m_s.state().BackupQuelle.isEmpty());
    EXPECT_TRUE(m_s.state().BackupZiel.isEmpty());
}

TEST_F(EventBackupTest, RefusesTargetsThatAreTheSourceFolder)
{
    // The link points at the source without its trailing slash, so the case "through a link" only
    // refuses if the target is resolved to the real folder.
    ASSERT_TRUE(QFile::link(QDir::cleanPath(m_source), m_folder.file(QStringLiteral("Verknuepfung"))));
    const struct {
        const char* what;
        QString source;
        QString target;
    } cases[] = {
        { "the same folder", m_source, m_source },
        { "without the trailing slash", m_source, QDir::cleanPath(m_source) },
        { "through \"..\"", m_source, m_source + QStringLiteral("../Stadtlauf/") },
        { "through a link", m_source, m_folder.file(QStringLiteral("Verknuepfung/")) },
        { "no source", QString(), m_target },
        { "a missing source", m_folder.file(QStringLiteral("Fehlt/")), m_target },
        { "no target", m_source, QStringLiteral("  ") },
    };
    EventBackup backup(m_s.session);
    for (const auto& c : cases) {
        // Every case must return a message. None may start the backup or store a target.
        EXPECT_FALSE(backup.start(c.source, c.target, 60).isEmpty()) << c.what;
        EXPECT_FALSE(backup.isRunning()) << c.what;
        EXPECT_TRUE(m_s.state().BackupZiel.isEmpty()) << c.what;
    }
    // No refused case may touch the source files.
    EXPECT_EQ(read(m_source + QStringLiteral("Lauf.vrz")), QByteArray(168, '\x01'));
}

TEST_F(EventBackupTest, AnInterruptedBackupKeepsTheLastGoodCopy)
{
    EventBackup backup(m_s.session);
    ASSERT_EQ(backup.start(m_source, m_target, 60), QString());
    const QTime first = backup.lastBackup();
    ASSERT_TRUE(first.isValid());
    const QByteArray good = read(m_target + QStringLiteral("Lauf.vrz"));

    // The results file has grown past what can still be written, as on a full disk.
    write(QStringLiteral("Lauf.vrz"), QByteArray(256 * 1024, '\x03'));
    EventBackup::Outcome outcome;
    {
        // The limit holds only inside this block; the second Backup() below runs without it.
        test::FileSizeLimit limit(64 * 1024);
        // Backup() runs one round at once, apart from the timer, and reports per file what was
        // copied and what failed.
        outcome = backup.Backup();
    }
    EXPECT_EQ(outcome.failed, QStringList({ QStringLiteral("Lauf.vrz") }));
    // The old copy being whole after a failed write shows that the copy is not written over the
    // target in place.
    EXPECT_EQ(read(m_target + QStringLiteral("Lauf.vrz")), good);
    // Counting hidden files as well catches a temporary file left behind by the failed copy.
    EXPECT_EQ(QDir(m_target).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no temporary file is left";
    // lastBackup moves only when a round completes, so it still shows the first run.
    EXPECT_EQ(backup.lastBackup(), first) << "\"letztes Backup\" names only a complete copy";

    outcome = backup.Backup();
    EXPECT_TRUE(outcome.complete());
    EXPECT_EQ(read(m_target + QStringLiteral("Lauf.vrz")), QByteArray(256 * 1024, '\x03'));
}

// "&Start" in the backup window while the backup folder's disk is full: the copies of the last
// backup stay whole (a small event file is the case a buffered writer got wrong), "letztes Backup"
// names no run that failed, and the user is told why, once, not at every tick; the run after the
// disk works again completes.
TEST_F(EventBackupTest, ABackupOntoAFullDiskKeepsTheLastGoodCopyAndSaysWhy)
{
    // Without the loaded I/O fault shim the ScopedIoFault below would inject nothing and the test
    // would prove nothing.
    ASSERT_TRUE(test::ioFaultShimLoaded());
    EventBackup backup(m_s.session);
    BackupPanel panel(backup);
    // Start and stop at once: this leaves one good copy of each file and no timer, so only the
    // rounds started below run.
    ASSERT_EQ(backup.start(m_source, m_target, 60), QString());
    backup.stop();
    const QStringList names { QStringLiteral("Lauf.vca"), QStringLiteral("Lauf.vrz"),
        QStringLiteral("Lauf_Fehler.err") };
    QList<QByteArray> good;
    for (const QString& name : names)
        good << read(m_target + name);
    // New contents of other sizes, so that a partly written copy would differ from the saved good
    // copies.
    write(QStringLiteral("Lauf.vca"), QByteArray(470, 'v'));
    write(QStringLiteral("Lauf.vrz"), QByteArray(336, '\x04'));

    {
        // While this object lives, every write under the target folder fails with ENOSPC.
        const test::ScopedIoFault fullDisk({ m_target, QStringLiteral("write"), QStringLiteral("ENOSPC") });
        BackupWindow form(m_s.session, backup);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.m_startButton, Qt::LeftButton);
        // The window still closes as accepted: the backup was started even though its first copy
        // failed.
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // The next tick fails as well and is not told again.
        EXPECT_FALSE(backup.Backup().complete());
    }
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(read(m_target + names.at(i)), good.at(i)) << names.at(i).toStdString();
    // The exact list, hidden files included, proves that no temporary file is left next to the
    // three copies.
    EXPECT_EQ(QDir(m_target).entryList(QDir::Files | QDir::Hidden), names) << "no temporary file is left";
    EXPECT_FALSE(backup.lastBackup().isValid());
    EXPECT_TRUE(panel.m_lastBackupLabel->text().isEmpty());
    // The panel's tooltip names the file that failed.
    EXPECT_TRUE(panel.toolTip().contains(QStringLiteral("Lauf.vca"))) << panel.toolTip().toStdString();
    const QStringList said = m_s.prompter.texts();
    // Two failed rounds in a row, the window's and the one above, give exactly one message.
    ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
    EXPECT_TRUE(said.first().startsWith(QStringLiteral("Das Backup ist unvollständig"))) << said.first().toStdString();
    EXPECT_TRUE(said.first().contains(m_target + QStringLiteral("Lauf.vca"))) << said.first().toStdString();
    EXPECT_TRUE(said.first().contains(QStringLiteral("der Datenträger ist voll"))) << said.first().toStdString();

    // The disk takes writes again: the next tick copies everything, and a later failure is told again.
    EXPECT_TRUE(backup.Backup().complete());
    EXPECT_EQ(read(m_target + QStringLiteral("Lauf.vca")), QByteArray(470, 'v'));
    EXPECT_EQ(panel.m_lastBackupLabel->text(), backup.lastBackup().toString(QStringLiteral("HH:mm:ss")));
    {
        // A failure of another kind, in fsync with EIO, after a complete round counts as new and
        // is told again, which makes two messages.
        const test::ScopedIoFault brokenDisk({ m_target, QStringLiteral("fsync"), QStringLiteral("EIO") });
        EXPECT_FALSE(backup.Backup().complete());
    }
    EXPECT_EQ(m_s.prompter.texts().size(), 2);
    // The failed fsync round leaves the last complete copy of the event file as it was.
    EXPECT_EQ(read(m_target + QStringLiteral("Lauf.vca")), QByteArray(470, 'v'));
}

TEST_F(EventBackupTest, AServerSendsEveryStationAResultHintPerBackup)
{
    // As Server the backup sends a result hint to the stations.
    m_s.state().Netzmodus = NetworkRole::Server;
    ServerSockets& sockets = m_s.session.serverSockets();
    ASSERT_TRUE(sockets.listen(ServerPort::Requests));
    sockettest::RawStation one;
    sockettest::RawStation two;
    ASSERT_TRUE(one.connectTo(sockets.serverPort(ServerPort::Requests)));
    ASSERT_TRUE(two.connectTo(sockets.serverPort(ServerPort::Requests)));
    // Replies that arrived before the backup are counted, so the waits below look only for the
    // hint.
    const qsizetype before = one.replies.size();

    EventBackup backup(m_s.session);
    ASSERT_EQ(backup.start(m_source, m_target, 60), QString());
    // Unlike the single-station case, a server's backup sets ErgebnisseVorhanden.
    EXPECT_TRUE(m_s.state().ErgebnisseVorhanden);
    for (sockettest::RawStation* station : { &one, &two }) {
        // Each connected station gets one more reply, whose fields are checked below.
        ASSERT_TRUE(station->waitForReplies(before + 1));
        const NetzAntwort hint = station->replies.last();
        EXPECT_EQ(hint.Antwort, QStringLiteral("Einzelergebnis"));
        EXPECT_EQ(hint.Zusatztext, QString());
        EXPECT_EQ(hint.ClientID, 0);
        EXPECT_EQ(hint.Startnummer, -1);
        EXPECT_EQ(hint.Nummer2, 0);
        EXPECT_EQ(hint.Anzahl, 0);
    }
}

TEST_F(EventBackupTest, WindowProposesFoldersBoundsTheIntervalAndStartsAndStops)
{
    EventBackup backup(m_s.session);
    // The panel stays hidden while no backup runs.
    BackupPanel panel(backup);
    EXPECT_TRUE(panel.isHidden());
    {
        BackupWindow form(m_s.session, backup);
        // Building the window creates the Backup folder it proposes as target.
        EXPECT_TRUE(QDir(m_folder.file(QStringLiteral("Backup"))).exists());
        EXPECT_EQ(form.m_sourceEdit->text(), m_source);
        EXPECT_EQ(form.m_targetEdit->text(), m_target);
        EXPECT_EQ(form.m_intervalEdit->text(), QStringLiteral("90"));

        form.m_intervalEdit->clear();
        // The "x" is refused with a beep and the digits are kept, so "500" stands in the edit.
        QTest::keyClicks(form.m_intervalEdit, QStringLiteral("5x00"));
        EXPECT_EQ(form.m_intervalEdit->text(), QStringLiteral("500"));
        EXPECT_EQ(m_s.sound.beeps(), 1);
        // Leaving the edit brings 500 down to the upper limit of 300.
        form.leaveInterval();
        EXPECT_EQ(form.m_intervalEdit->text(), QStringLiteral("300"));

        // The source folder as target is refused; the window stays.
        form.m_targetEdit->setText(m_source);
        form.m_startButton->click();
        EXPECT_EQ(m_s.prompter.texts(),
            QStringList({ QStringLiteral("Der Sicherungsordner darf nicht der Quellordner sein.") }));
        // A refused start keeps the window open, so its result is not Accepted and nothing runs.
        EXPECT_NE(form.result(), QDialog::Accepted);
        EXPECT_FALSE(backup.isRunning());

        form.m_targetEdit->setText(m_target);
        form.m_startButton->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    // The backup keeps running after the window is destroyed, and the panel now shows it.
    EXPECT_TRUE(backup.isRunning());
    EXPECT_EQ(backup.intervalSeconds(), 300);
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.m_lastBackupLabel->text(), backup.lastBackup().toString(QStringLiteral("HH:mm:ss")));
    EXPECT_EQ(panel.m_nextBackupLabel->text(), backup.nextBackup().toString(QStringLiteral("HH:mm:ss")));
    EXPECT_TRUE(QFile::exists(m_target + QStringLiteral("Lauf.vca")));

    // Reopened, the window proposes what runs; "Sto&p" ends it.
    BackupWindow again(m_s.session, backup);
    EXPECT_EQ(again.m_targetEdit->text(), m_target);
    EXPECT_EQ(again.m_intervalEdit->text(), QStringLiteral("300"));
    // Stop ends the backup, hides the panel and empties its last-backup label.
    again.m_stopButton->click();
    EXPECT_FALSE(backup.isRunning());
    EXPECT_TRUE(panel.isHidden());
    EXPECT_TRUE(panel.m_lastBackupLabel->text().isEmpty());
}
