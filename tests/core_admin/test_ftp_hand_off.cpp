/*
 * Tests FtpHandOff, which starts the outside FTP program "Transfix" from the program folder for
 * silent uploads and downloads, automatic or single, or as an interactive client, and receives the
 * program's status texts as program messages sent to a class name of its own. The fixture writes
 * the FTP settings, loads an event stored in a folder whose name has a blank, points the fake
 * program's environment variables at this test, and makes the hand-off listen under a fresh class
 * name. installProgram puts the fake program in place, starts() reads the line it records at each
 * start, and logTexts() reads FTPLog.log beside the event. The tests wait with waitUntil for the
 * fake program's messages and its end.
 */
#include "core/admin/ftp_hand_off.h"
#include "core/event_document.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"
#include "platform/program_messages.h"
#include "tests/network/socket_station.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace velocan;
using Transfer = FtpHandOff::Transfer;

namespace {

// A class name of its own per test, so that status texts never meet a running program.
QString receiverClass()
{
    // The process id and a counter that grows with every call make each name unique, even across
    // test runs at the same time.
    static int counter = 0;
    return QStringLiteral("TForm5-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

// A log or status line is "hh:mm:ss - " followed by the text, which is captured as group 1.
const QRegularExpression kLogLine(QStringLiteral(R"(^\d\d:\d\d:\d\d - (.*)$)"));

} // namespace

class FtpHandOffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_s.state().ProgrammPfad = m_folder.path();
        // The settings go into an ini file inside the temporary folder.
        m_s.session.settings().setFile(m_folder.file(QStringLiteral("Velocan.Ini")));
        Settings& settings = m_s.session.settings();
        ASSERT_TRUE(settings.set(keys::FTP::Server, QStringLiteral("ftp.example.org")));
        ASSERT_TRUE(settings.set(keys::FTP::Benutzer, QStringLiteral("veranstalter")));
        // A password with a blank: expectedStart expects it back as one whole argument.
        ASSERT_TRUE(settings.set(keys::FTP::Passwort, QStringLiteral("geheim mit blank")));
        ASSERT_TRUE(QDir().mkpath(m_folder.file(QStringLiteral("Daten/Stadt lauf"))));
        m_event = m_folder.file(QStringLiteral("Daten/Stadt lauf/Lauf 1.vca"));
        ASSERT_TRUE(textfile::writeLines(m_event, eventLines(QStringLiteral("Stadtlauf"))));
        m_s.document().setEvent(m_event);
        // Loading the event fills Wettkampfdatei, which the download tests compare with the file
        // on disk.
        ASSERT_TRUE(m_s.document().TeilnehmerLaden());
        // The started program inherits these variables. Those left over from an earlier test are
        // cleared so they cannot reach this one.
        qputenv("FAKE_TRANSFIX_RECORD", m_folder.file(QStringLiteral("aufrufe.txt")).toLocal8Bit());
        qunsetenv("FAKE_TRANSFIX_SAY");
        qunsetenv("FAKE_TRANSFIX_RELEASE");
        qunsetenv("FAKE_TRANSFIX_DOWNLOAD");
        // A new class name per test, so no message meant for an earlier hand-off reaches this one.
        m_ftp = std::make_unique<FtpHandOff>(m_s.session, receiverClass());
        // Without listening no status text would arrive.
        ASSERT_TRUE(m_ftp->listen());
    }

    // Lines in this order: header, [Veranstaltung], the name, the next three lines, [Teilnehmer],
    // the given runner lines, [Ende]. The downloaded-event message takes its name and date from
    // these lines.
    static QStringList eventLines(const QString& name, const QStringList& teilnehmer = {})
    {
        return QStringList { QStringLiteral("VELOCAN - WETTKAMPFDATEI[10]"), QStringLiteral("[Veranstaltung]"), name,
            QStringLiteral("LAC"), QStringLiteral("Ort"), QStringLiteral("14.06.2026"), QStringLiteral("[Teilnehmer]") }
        + teilnehmer + QStringList { QStringLiteral("[Ende]") };
    }

    // Tests that never call this run without the program, as RefusesAMissingProgram… needs.
    void installProgram()
    {
        const QString target = m_folder.file(QStringLiteral("Transfix"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELOCAN_FAKE_TRANSFIX), target));
        // Owner execute is added so the copied file can be started.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner);
    }

    // One line per start of the outside program: working folder and arguments.
    QStringList starts() const
    {
        // No record file means no start yet, so an empty list comes back.
        QFile file(m_folder.file(QStringLiteral("aufrufe.txt")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // SkipEmptyParts drops the empty piece after the final newline.
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QStringList logTexts() const
    {
        QStringList lines;
        if (!textfile::readLines(m_folder.file(QStringLiteral("Daten/Stadt lauf/FTPLog.log")), lines))
            return {};
        QStringList texts;
        for (const QString& line : lines) {
            const QRegularExpressionMatch m = kLogLine.match(line);
            // A line not in the time-prefixed form is kept as "<falsch: …>", so it fails the
            // comparison instead of vanishing.
            texts << (m.hasMatch() ? m.captured(1) : QStringLiteral("<falsch: %1>").arg(line));
        }
        return texts;
    }

    QString expectedStart(const QString& word) const
    {
        // The working folder followed by every argument, joined with '|' exactly as the fake
        // program records them: the event, the class name, server, user, password, "silent" and
        // the direction word.
        return QStringList(
            { QDir::cleanPath(m_folder.path()), m_event, m_ftp->receiverClass(), QStringLiteral("ftp.example.org"),
                QStringLiteral("veranstalter"), QStringLiteral("geheim mit blank"), QStringLiteral("silent"), word })
            .join(u'|');
    }

    // m_ftp is declared last, so it is destroyed first, while the session and folder it uses still
    // exist.
    test::TempProgramFolder m_folder;
    test::TestSession m_s;
    QString m_event;
    std::unique_ptr<FtpHandOff> m_ftp;
};

TEST_F(FtpHandOffTest, AutomaticDownloadStartsTheProgramAndACompletedDownloadReloadsTheEvent)
{
    installProgram();
    // The same event as the server keeps it: a runner registered there.
    const QStringList downloaded = eventLines(QStringLiteral("Stadtlauf"), { QStringLiteral("7;Eva;Kurz;;") });
    // The event on disk already holds the runner, so a reload that happens can be seen in
    // Wettkampfdatei.
    ASSERT_TRUE(textfile::writeLines(m_event, downloaded));
    qputenv("FAKE_TRANSFIX_SAY", "Verbinde mit Server|Velocan Download complete");
    QSignalSpy reloaded(m_ftp.get(), &FtpHandOff::eventReloaded);

    // Switching the automatic download on starts the first transfer at once rather than after a
    // full interval.
    m_ftp->toggleDownload();
    EXPECT_EQ(m_ftp->automatic(), Transfer::Download);
    // Without an Intervall key the interval is 120000 ms.
    EXPECT_EQ(m_ftp->intervalMs(), 120000) << "the interval without a key";
    ASSERT_TRUE(sockettest::waitUntil([&] { return reloaded.count() == 1 && !m_ftp->transferRunning(); }));

    EXPECT_EQ(starts(), QStringList({ expectedStart(QStringLiteral("download")) }));
    EXPECT_EQ(m_s.document().Wettkampfdatei(), downloaded);
    EXPECT_TRUE(kLogLine.match(m_ftp->statusText()).hasMatch()) << m_ftp->statusText().toStdString();
    EXPECT_TRUE(m_ftp->statusText().endsWith(QStringLiteral(" - Velocan Download complete")));
    // "starte Velocan Download" comes from the hand-off before the program's own two texts.
    EXPECT_EQ(logTexts(),
        QStringList({ QStringLiteral("starte Velocan Download"), QStringLiteral("Verbinde mit Server"),
            QStringLiteral("Velocan Download complete") }));

    // Upload while the download runs automatically: the download is switched off.
    qputenv("FAKE_TRANSFIX_SAY", "Velocan Upload complete");
    // Switching on the upload turns the automatic download off, and one upload is started.
    m_ftp->toggleUpload();
    EXPECT_EQ(m_ftp->automatic(), Transfer::Upload);
    ASSERT_TRUE(sockettest::waitUntil([&] { return starts().size() == 2 && !m_ftp->transferRunning(); }));
    EXPECT_EQ(starts().at(1), expectedStart(QStringLiteral("upload")));
    // The upload's "complete" text brings no reload.
    EXPECT_EQ(reloaded.count(), 1) << "only a completed download reloads";

    // Switched off: the status panel is emptied.
    m_ftp->toggleUpload();
    EXPECT_EQ(m_ftp->automatic(), Transfer::None);
    EXPECT_TRUE(m_ftp->statusText().isEmpty());
}

// A download that brings another event (another name) to the open event's path is no reading
// again of the open one: nothing of it is taken, the status line and the log say so, and the
// document signals it, so that the program opens it as any other event, after asking the open
// one's windows. No box comes from here.
TEST_F(FtpHandOffTest, ADownloadOfAnotherEventIsNotReadAsTheOpenOne)
{
    installProgram();
    const QStringList stadtlauf = m_s.document().Wettkampfdatei();
    // The other event lies outside the event's folder. The fake program copies it over the event
    // file as its download.
    const QString anderer = m_folder.file(QStringLiteral("Waldlauf.vca"));
    ASSERT_TRUE(
        textfile::writeLines(anderer, eventLines(QStringLiteral("Waldlauf"), { QStringLiteral("1;Ute;Wald;;") })));
    qputenv("FAKE_TRANSFIX_DOWNLOAD", anderer.toLocal8Bit());
    qputenv("FAKE_TRANSFIX_SAY", "Velocan Download complete");
    QSignalSpy reloaded(m_ftp.get(), &FtpHandOff::eventReloaded);
    // The document, not the hand-off, signals that another event now lies at the open one's path.
    QSignalSpy anotherEvent(&m_s.document(), &EventDocument::otherEventAtPath);

    m_ftp->toggleDownload();
    ASSERT_TRUE(sockettest::waitUntil([&] { return anotherEvent.count() == 1 && !m_ftp->transferRunning(); }))
        << m_ftp->statusText().toStdString() << " " << starts().join(u'|').toStdString();
    qunsetenv("FAKE_TRANSFIX_DOWNLOAD");
    EXPECT_EQ(reloaded.count(), 0);
    // The open event keeps its loaded content and stays open.
    EXPECT_EQ(m_s.document().Wettkampfdatei(), stadtlauf);
    EXPECT_TRUE(m_s.document().eventOpen());
    QByteArray bytes;
    QByteArray downloaded;
    ASSERT_TRUE(textfile::readBytes(m_event, bytes) && textfile::readBytes(anderer, downloaded));
    EXPECT_EQ(bytes, downloaded) << "the downloaded file stays as it came";
    const QString said
        = QStringLiteral("Die heruntergeladene Datei enthält die Veranstaltung „Waldlauf“ vom 14.06.2026.");
    EXPECT_TRUE(m_ftp->statusText().endsWith(QStringLiteral(" - ") + said)) << m_ftp->statusText().toStdString();
    EXPECT_EQ(logTexts().last(), said);
    // No message box is shown for this case.
    EXPECT_TRUE(m_s.prompter.texts().isEmpty()) << m_s.prompter.texts().join(u'|').toStdString();
}

// While workstations are logged on to this station's server, no download starts: it would replace
// the event under them, and they go on sending into whatever event the server holds.
TEST_F(FtpHandOffTest, NoDownloadStartsWhileWorkstationsAreLoggedOn)
{
    installProgram();
    ServerSockets& sockets = m_s.session.serverSockets();
    ASSERT_TRUE(sockets.listen(ServerPort::Requests));
    // This station logs on to its own server and gets ClientID 0. The raw station below is the
    // logged-on workstation.
    m_s.session.client().connectToServer(QStringLiteral("localhost"), sockets.serverPort(ServerPort::Requests));
    ASSERT_TRUE(sockettest::waitUntil([&] { return m_s.session.client().ClientID() == 0; }));
    sockettest::RawStation workstation;
    ASSERT_TRUE(workstation.connectTo(sockets.serverPort(ServerPort::Requests)));

    // The refusal returns false, leaves no start in the record and gives its reason in the status
    // text.
    EXPECT_FALSE(m_ftp->StartSilentDownload());
    EXPECT_TRUE(starts().isEmpty());
    EXPECT_TRUE(m_ftp->statusText().endsWith(QStringLiteral(
        " - Download nicht gestartet: Um Veranstaltungsdaten online aktualisieren zu können, muss an allen "
        "angemeldeten Workstation Velocan beendet werden.")))
        << m_ftp->statusText().toStdString();
    qputenv("FAKE_TRANSFIX_SAY", "Velocan Upload complete");
    // An upload is still started in the same situation.
    EXPECT_TRUE(m_ftp->StartSilentUpload()) << "an upload changes nothing here";
    ASSERT_TRUE(sockettest::waitUntil([&] { return starts().size() == 1 && !m_ftp->transferRunning(); }));
}

TEST_F(FtpHandOffTest, NeverStartsASecondTransferWhileOneRuns)
{
    installProgram();
    const QString release = m_folder.file(QStringLiteral("freigabe"));
    // With the release file named, the fake program keeps running until that file exists, at most
    // 30 s.
    qputenv("FAKE_TRANSFIX_RELEASE", release.toLocal8Bit());

    ASSERT_TRUE(m_ftp->StartSilentUpload());
    // Waiting for the record line makes sure the program is running before the refusals below.
    ASSERT_TRUE(sockettest::waitUntil([&] { return starts().size() == 1; }));
    EXPECT_TRUE(m_ftp->transferRunning());
    EXPECT_FALSE(m_ftp->StartSilentDownload());
    EXPECT_FALSE(m_ftp->StartSilentUpload());
    EXPECT_TRUE(m_ftp->statusText().endsWith(QStringLiteral("vorige Übertragung läuft noch, keine neue gestartet")));

    // A click on "Daten-Download" meanwhile starts its transfer once the running one has ended.
    m_ftp->toggleDownload();
    EXPECT_EQ(m_ftp->automatic(), Transfer::Download);
    EXPECT_EQ(starts().size(), 1);

    // Creating the release file ends the fake program, and only then does the waiting download
    // start.
    ASSERT_TRUE(textfile::writeBytes(release, "x"));
    ASSERT_TRUE(sockettest::waitUntil([&] { return starts().size() == 2 && !m_ftp->transferRunning(); }));
    EXPECT_EQ(starts().at(1), expectedStart(QStringLiteral("download")));
}

TEST_F(FtpHandOffTest, RefusesAMissingProgramAndAnIntervalOfZero)
{
    // Without the program: a message, nothing switched on.
    m_ftp->toggleUpload();
    EXPECT_EQ(m_ftp->automatic(), Transfer::None);
    EXPECT_EQ(m_s.prompter.texts(),
        QStringList({ QStringLiteral("Das FTP-Programm \"Transfix\" wurde im Programmordner nicht gefunden.") }));
    EXPECT_FALSE(m_ftp->StartSilentDownload());
    EXPECT_TRUE(m_ftp->statusText().endsWith(QStringLiteral("nicht gefunden.")));

    installProgram();
    m_s.prompter.clear();
    // 0, -5 and 999 ms are each refused with one error prompt naming the value; 30000 ms is
    // accepted below.
    for (int interval : { 0, -5, 999 }) {
        ASSERT_TRUE(m_s.session.settings().set(keys::FTP::Intervall, interval));
        m_ftp->toggleDownload();
        EXPECT_EQ(m_ftp->automatic(), Transfer::None) << interval;
        ASSERT_EQ(m_s.prompter.prompts().size(), 1) << interval;
        EXPECT_EQ(m_s.prompter.prompts().at(0).type, MsgType::Error);
        EXPECT_TRUE(m_s.prompter.prompts().at(0).text.contains(QStringLiteral("%1 ms").arg(interval)));
        m_s.prompter.clear();
    }
    EXPECT_TRUE(starts().isEmpty());

    ASSERT_TRUE(m_s.session.settings().set(keys::FTP::Intervall, 30000));
    m_ftp->toggleDownload();
    EXPECT_EQ(m_ftp->automatic(), Transfer::Download);
    EXPECT_EQ(m_ftp->intervalMs(), 30000);
    ASSERT_TRUE(sockettest::waitUntil([&] { return !m_ftp->transferRunning() && starts().size() == 1; }));
}

TEST_F(FtpHandOffTest, StatusTextsAreCutToOneBoundedLine)
{
    // CR, LF and a tab, 5000 characters and a NUL with more text after it test every rule of the
    // cut at once.
    QString text = QStringLiteral("Fehler:\r\nZeile zwei\t") + QString(5000, u'x');
    text += QChar(u'\0') + QStringLiteral("danach");
    // The message is sent directly, with no program started.
    ASSERT_EQ(platform::sendProgramMessage(m_ftp->receiverClass(), text), platform::SendResult::Sent);
    ASSERT_TRUE(sockettest::waitUntil([&] { return !m_ftp->statusText().isEmpty(); }));

    const QString status = m_ftp->statusText();
    // Skipping the 11 characters of the "hh:mm:ss - " prefix leaves the received text.
    const QString received = status.mid(QStringLiteral("hh:mm:ss - ").size());
    EXPECT_EQ(received.size(), FtpHandOff::kMaxStatusLength);
    // CR, LF and the tab each became a space: "Fehler:\r\nZeile zwei\t" gives "Fehler:  Zeile zwei
    // " before the x's.
    EXPECT_TRUE(received.startsWith(QStringLiteral("Fehler:  Zeile zwei x")));
    // Everything after the NUL is dropped.
    EXPECT_FALSE(status.contains(QStringLiteral("danach")));
    // Before any transfer item was clicked the log goes beside the current event.
    ASSERT_EQ(logTexts().size(), 1);
    EXPECT_EQ(logTexts().at(0), received);
}

TEST_F(FtpHandOffTest, InteractiveClientGetsTheEventAndTheClassName)
{
    installProgram();
    // The interactive start goes through the session's launcher, which records it here.
    m_ftp->startFtpClient();
    ASSERT_EQ(m_s.launcher.starts().size(), 1);
    const auto& start = m_s.launcher.starts().at(0);
    EXPECT_EQ(start.program, m_folder.file(QStringLiteral("Transfix")));
    // The interactive program gets only the event and the class name: no credentials and no
    // "silent".
    EXPECT_EQ(start.arguments, QStringList({ m_event, m_ftp->receiverClass() }));
    EXPECT_EQ(start.workingFolder, m_folder.path());

    // A server with workstations logged on refuses it.
    ServerSockets& sockets = m_s.session.serverSockets();
    ASSERT_TRUE(sockets.listen(ServerPort::Requests));
    m_s.session.client().connectToServer(QStringLiteral("localhost"), sockets.serverPort(ServerPort::Requests));
    ASSERT_TRUE(sockettest::waitUntil([&] { return m_s.session.client().ClientID() == 0; }));
    sockettest::RawStation workstation;
    ASSERT_TRUE(workstation.connectTo(sockets.serverPort(ServerPort::Requests)));
    // Refused, the launcher records no second start and the reason is shown as a message.
    m_ftp->startFtpClient();
    EXPECT_EQ(m_s.launcher.starts().size(), 1);
    EXPECT_EQ(m_s.prompter.texts(),
        QStringList({ QStringLiteral("Um Veranstaltungsdaten online aktualisieren zu können, muss an allen "
                                     "angemeldeten Workstation Velocan beendet werden.") }));
}

// A completed download that left no event file: it changes nothing, the open event is written back
// at once, and the status line and the log say so; nothing is asked inside the message's read.
TEST_F(FtpHandOffTest, ACompletedDownloadWithoutAFileWritesTheEventBack)
{
    QByteArray before;
    ASSERT_TRUE(textfile::readBytes(m_event, before));
    // With the event file removed, the "complete" message below finds no downloaded file.
    ASSERT_TRUE(QFile::remove(m_event));
    QSignalSpy reloaded(m_ftp.get(), &FtpHandOff::eventReloaded);
    QSignalSpy settled(m_ftp.get(), &FtpHandOff::downloadSettled);
    ASSERT_EQ(platform::sendProgramMessage(m_ftp->receiverClass(), QStringLiteral("Velocan Download complete")),
        platform::SendResult::Sent);
    // downloadSettled marks the end of the handling, which is waited for up to 10 s.
    ASSERT_TRUE(settled.wait(10000));
    // promptsInsideSocketEvents counts prompts shown while a message is being read; zero means
    // none were.
    EXPECT_EQ(m_s.promptsInsideSocketEvents, 0);
    EXPECT_EQ(reloaded.count(), 0);
    QByteArray after;
    ASSERT_TRUE(textfile::readBytes(m_event, after));
    // The open event is written back byte for byte as it was.
    EXPECT_EQ(after, before);
    EXPECT_TRUE(m_ftp->statusText().contains(QStringLiteral("Download ohne Veranstaltung beiseitegelegt")))
        << m_ftp->statusText().toStdString();
}
