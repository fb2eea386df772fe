#include "core/admin/ftp_hand_off.h"

#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/program_folder.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/windows1252.h"
#include "platform/process_launcher.h"
#include "platform/program_messages.h"
#include "platform/sound.h"

#include <QFile>
#include <QFileInfo>
#include <QTime>

namespace velocan {

namespace {

    QString timeOfDay() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

    const QString kProgramMissing
        = QStringLiteral("Das FTP-Programm \"Transfix\" wurde im Programmordner nicht gefunden.");
    const QString kOnlyAtTheServer = QStringLiteral(
        "Die Veranstaltungsdatei einer Workstation ist die des Servers; sie wird nur am Server heruntergeladen.");
    const QString kWorkstationsLoggedOn = QStringLiteral(
        "Um Veranstaltungsdaten online aktualisieren zu können, muss an allen angemeldeten Workstation Velocan "
        "beendet werden.");

    // A status text as the outside program sends it may be longer than a panel, hold its
    // terminating zero and what follows, or line breaks that would split a log line.
    QString cleanStatus(const QString& text)
    {
        QString clean = text.left(text.indexOf(QChar(u'\0')));
        if (clean.size() > FtpHandOff::kMaxStatusLength)
            clean.truncate(FtpHandOff::kMaxStatusLength);
        for (QChar& c : clean) {
            if (c.category() == QChar::Other_Control)
                c = u' ';
        }
        return clean;
    }

} // namespace

FtpHandOff::FtpHandOff(Session& session, const QString& receiverClass, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_receiverClass(receiverClass)
    , m_receiver(new platform::ProgramMessageReceiver(this))
{
    const int interval = GetFTPData().intervalMs;
    m_timer.setInterval(interval >= kMinIntervalMs ? interval : keys::FTP::Intervall.fallback);
    connect(&m_timer, &QTimer::timeout, this, &FtpHandOff::FTPTimerTimer);
    // Handled after the message's read has returned: reloading the event may show an error.
    connect(
        m_receiver, &platform::ProgramMessageReceiver::messageReceived, this,
        [this](const QString& text) { WMCopyData(text); }, Qt::QueuedConnection);
    // What the outside program prints is of no use here; unread it would fill a buffer.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    connect(&m_process, &QProcess::finished, this, &FtpHandOff::transferEnded);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        const QString line = timeOfDay() + QStringLiteral(" - Das FTP-Programm konnte nicht gestartet werden: ")
            + m_process.errorString();
        showStatus(line);
        SaveLogFile(line);
        transferEnded(-1, QProcess::CrashExit);
    });
}

FtpHandOff::~FtpHandOff()
{
    // A transfer under way gets a moment to finish before the child process is ended with us.
    m_process.disconnect(this);
    if (m_process.state() != QProcess::NotRunning)
        m_process.waitForFinished(5000);
}

bool FtpHandOff::listen() { return m_receiver->listen(m_receiverClass); }

bool FtpHandOff::workstationsLoggedOn() const
{
    // The server's own client is one connection; every further one is a workstation or a display.
    return m_session.client().ClientID() == 0
        && m_session.serverSockets().connections(ServerPort::Requests).size() >= 2;
}

QString FtpHandOff::programPath(const QString& programFolder)
{
    return findOutsideProgram(programFolder, QStringLiteral("Transfix"));
}

FtpHandOff::FtpData FtpHandOff::GetFTPData() const
{
    const Settings& settings = m_session.settings();
    return { settings.get(keys::FTP::Server), settings.get(keys::FTP::Benutzer), settings.get(keys::FTP::Passwort),
        settings.get(keys::FTP::Intervall) };
}

void FtpHandOff::toggle(Transfer transfer)
{
    const QString& eventFile = m_session.document().WettkampfDateiName();
    if (!eventFile.isEmpty())
        m_session.state().FTPLogDatei = QFileInfo(eventFile).absolutePath() + QStringLiteral("/FTPLog.log");
    if (m_automatic == transfer) {
        m_automatic = Transfer::None;
        m_pending = Transfer::None;
        m_timer.stop();
        showStatus(QString());
        emit automaticChanged(m_automatic);
        return;
    }
    if (eventFile.isEmpty()) {
        m_session.prompter().information(QStringLiteral("Es ist keine Veranstaltung geladen."));
        return;
    }
    if (programPath(m_session.state().ProgrammPfad).isEmpty()) {
        m_session.prompter().notice(kProgramMissing);
        return;
    }
    const int interval = GetFTPData().intervalMs;
    if (interval < kMinIntervalMs) {
        m_session.prompter().error(
            QStringLiteral("Das Übertragungsintervall von %1 ms ist ungültig.\n\rBitte stellen Sie in der "
                           "Konfiguration ein Intervall von mindestens %2 Sekunde ein.")
                .arg(interval)
                .arg(kMinIntervalMs / 1000));
        return;
    }
    m_automatic = transfer;
    emit automaticChanged(m_automatic);
    m_timer.setInterval(interval);
    m_timer.start();
    if (transferRunning())
        m_pending = transfer;
    else
        startSilent(transfer);
}

bool FtpHandOff::startSilent(Transfer transfer)
{
    const FtpData data = GetFTPData();
    // The interval is read again with every transfer; an unusable value keeps the one that runs.
    if (data.intervalMs >= kMinIntervalMs && data.intervalMs != m_timer.interval())
        m_timer.setInterval(data.intervalMs);
    if (transferRunning()) {
        showStatus(timeOfDay() + QStringLiteral(" - vorige Übertragung läuft noch, keine neue gestartet"));
        return false;
    }
    // A download replaces the event file under the workstations logged on here, which go on
    // sending into whatever event this server holds: none starts while they are there. A
    // workstation's event file is the server's, which only the server writes.
    if (transfer == Transfer::Download && (workstationsLoggedOn() || m_session.client().ClientID() > 0)) {
        const QString line = timeOfDay() + QStringLiteral(" - Download nicht gestartet: ")
            + (m_session.client().ClientID() > 0 ? kOnlyAtTheServer : kWorkstationsLoggedOn);
        showStatus(line);
        SaveLogFile(line);
        return false;
    }
    const QString program = programPath(m_session.state().ProgrammPfad);
    if (program.isEmpty()) {
        const QString line = timeOfDay() + QStringLiteral(" - ") + kProgramMissing;
        showStatus(line);
        SaveLogFile(line);
        return false;
    }
    const QString word = transfer == Transfer::Upload ? QStringLiteral("upload") : QStringLiteral("download");
    const QString line = timeOfDay()
        + (transfer == Transfer::Upload ? QStringLiteral(" - starte Velocan Upload")
                                        : QStringLiteral(" - starte Velocan Download"));
    showStatus(line);
    SaveLogFile(line);
    // One argument per value: blanks in a path or a password do not split it, an empty value
    // keeps its place.
    const QStringList arguments = { m_session.document().WettkampfDateiName(), m_receiverClass, data.server, data.user,
        data.password, QStringLiteral("silent"), word };
    m_process.setWorkingDirectory(m_session.state().ProgrammPfad);
    m_process.start(program, arguments);
    return true;
}

void FtpHandOff::transferEnded(int exitCode, QProcess::ExitStatus status)
{
    if (status == QProcess::NormalExit && exitCode != 0) {
        const QString line = timeOfDay() + QStringLiteral(" - Das FTP-Programm endete mit dem Code %1").arg(exitCode);
        showStatus(line);
        SaveLogFile(line);
    }
    const Transfer pending = m_pending;
    m_pending = Transfer::None;
    if (pending != Transfer::None && pending == m_automatic)
        startSilent(pending);
}

void FtpHandOff::FTPTimerTimer()
{
    if (m_automatic == Transfer::Download)
        startSilent(Transfer::Download);
    else if (m_automatic == Transfer::Upload)
        startSilent(Transfer::Upload);
}

void FtpHandOff::startFtpClient()
{
    Prompter& prompter = m_session.prompter();
    if (transferRunning()) {
        prompter.information(QStringLiteral("Es läuft gerade eine automatische Datenübertragung.\n\rBitte "
                                            "versuchen Sie es nach deren Ende noch einmal."));
        return;
    }
    if (workstationsLoggedOn()) {
        m_session.sound().warningBeep();
        prompter.information(kWorkstationsLoggedOn);
        return;
    }
    const QString& programFolder = m_session.state().ProgrammPfad;
    const QString program = programPath(programFolder);
    if (program.isEmpty()) {
        prompter.notice(kProgramMissing);
        return;
    }
    if (!m_session.launcher().startDetached(
            program, { m_session.document().WettkampfDateiName(), m_receiverClass }, programFolder))
        prompter.notice(
            QStringLiteral("Das FTP-Programm \"%1\" konnte nicht gestartet werden.").arg(program.toHtmlEscaped()));
}

void FtpHandOff::WMCopyData(const QString& text)
{
    const QString received = cleanStatus(text);
    const QString line = timeOfDay() + QStringLiteral(" - ") + received;
    showStatus(line);
    SaveLogFile(line);
    if (received != kDownloadComplete)
        return;
    // The same event downloaded is read again; a file of another event at the event's path is that
    // event, which the program opens as any other once every window of the open one was asked
    // (EventDocument::otherEventAtPath): nothing of the open event follows it.
    const textfile::Status status = m_session.document().TeilnehmerLaden();
    if (status.error == textfile::Error::OtherEvent) {
        const QString other = timeOfDay()
            + QStringLiteral(" - Die heruntergeladene Datei enthält eine andere "
                             "Veranstaltung");
        showStatus(other);
        SaveLogFile(other);
        return;
    }
    if (!status) {
        m_session.prompter().error(status.message);
        return;
    }
    emit eventReloaded();
}

QString FtpHandOff::logPath() const
{
    const QString& logFile = m_session.state().FTPLogDatei;
    if (!logFile.isEmpty())
        return logFile;
    const QString& eventFile = m_session.document().WettkampfDateiName();
    if (eventFile.isEmpty())
        return {};
    return QFileInfo(eventFile).absolutePath() + QStringLiteral("/FTPLog.log");
}

void FtpHandOff::SaveLogFile(const QString& logText)
{
    const QString path = logPath();
    if (path.isEmpty())
        return;
    // A log line that cannot be written loses no data of the event, but the status line says so.
    QFile file(path);
    const QByteArray line = windows1252::encode(logText) + QByteArrayLiteral("\r\n");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)
        || file.write(line) != line.size()) {
        showStatus(logText
            + QStringLiteral(" (nicht ins FTP-Protokoll \"%1\" geschrieben: %2)").arg(path, file.errorString()));
        return;
    }
    file.close();
}

void FtpHandOff::showStatus(const QString& text)
{
    m_statusText = text;
    emit statusChanged(text);
}

} // namespace velocan
