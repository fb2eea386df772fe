#include "core/admin/ftp_hand_off.h"

#include "core/event_document.h"
#include "core/event_files.h"
#include "core/event_identity.h"
#include "core/event_lines.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/program_folder.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "core/windows1252.h"
#include "platform/process_launcher.h"
#include "platform/program_messages.h"
#include "platform/sound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTime>

#include <algorithm>

namespace velocan {

namespace {

    QString timeOfDay() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

    const QString kProgramMissing
        = QStringLiteral("Das FTP-Programm \"Transfix\" wurde im Programmordner nicht gefunden.");
    const QString kOnlyAtTheServer = QStringLiteral(
        "Die Veranstaltungsdatei einer Workstation ist die des Servers; sie wird nur am Server heruntergeladen.");
    QString captureWindowOpen(const QString& title)
    {
        return QStringLiteral("Ein Download ersetzt die Veranstaltungsdatei, in die das Fenster „%1“ speichert; er "
                              "startet erst, wenn es geschlossen ist.")
            .arg(title);
    }

    // The participant lines by the text of their start number.
    QHash<QString, QString> participantsOf(const QStringList& lines)
    {
        QHash<QString, QString> byNumber;
        const int header = eventlines::findLine(lines, eventlines::Teilnehmer, 1);
        for (qsizetype i = header + 1; header >= 0 && i < lines.size() && lines.at(i) != eventlines::Ende; ++i)
            byNumber.insert(eventlines::startNumberText(lines.at(i)), lines.at(i));
        return byNumber;
    }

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
    if (transfer == Transfer::Download && m_session.client().ClientID() > 0) {
        m_session.prompter().information(kOnlyAtTheServer);
        return;
    }
    if (transfer == Transfer::Download && !m_captureWindow.isEmpty()) {
        m_session.prompter().information(captureWindowOpen(m_captureWindow));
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
    // The transfer of the click is the user's own: a download that would take away what was
    // stored asks; those of the interval do not.
    m_startByHand = true;
    if (transferRunning())
        m_pending = transfer;
    else
        startSilent(transfer);
    m_startByHand = false;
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
        tell(QStringLiteral("Download nicht gestartet: ")
            + (m_session.client().ClientID() > 0 ? kOnlyAtTheServer : kWorkstationsLoggedOn));
        return false;
    }
    if (transfer == Transfer::Download && (m_asking || m_holds > 0)) {
        tell(QStringLiteral("Download nicht gestartet: eine Frage zum vorigen Download ist offen."));
        return false;
    }
    // The file a capture window stores into is not replaced under it.
    if (transfer == Transfer::Download && !m_captureWindow.isEmpty()) {
        tell(QStringLiteral("Download nicht gestartet: das Fenster „%1“ ist geöffnet.").arg(m_captureWindow),
            QStringLiteral("Download nicht gestartet: ") + captureWindowOpen(m_captureWindow));
        return false;
    }
    const QString program = programPath(m_session.state().ProgrammPfad);
    if (program.isEmpty()) {
        const QString line = timeOfDay() + QStringLiteral(" - ") + kProgramMissing;
        showStatus(line);
        SaveLogFile(line);
        return false;
    }
    EventDocument& document = m_session.document();
    if (transfer == Transfer::Download) {
        // The event as it is goes beside the file the download replaces, until the download is
        // settled: a program killed meanwhile finds it at its next start (eventfiles::recover).
        if (const Status kept = eventfiles::keepBeforeDownload(
                document.WettkampfDateiName(), document.Wettkampfdatei(), document.Staffelliste());
            !kept) {
            tell(QStringLiteral("Download nicht gestartet: die Veranstaltung konnte vorher nicht gesichert werden (%1)")
                     .arg(kept.message));
            return false;
        }
        m_downloadOpen = true;
        m_byHand = m_startByHand;
    } else {
        m_lastTransferred = document.Wettkampfdatei();
    }
    m_running = transfer;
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
    // A download that ended without saying it is complete (yet: its message may come after its
    // end) and left the event file as it was: nothing came, and the copy kept before it goes. One
    // that changed the file is settled by its message; without one, any reading or save of the
    // file finds what it left, and the next start the copy.
    if (m_running == Transfer::Download && m_downloadOpen) {
        QByteArray now;
        QByteArray before;
        const QString path = m_session.document().WettkampfDateiName();
        const QString copy = eventfiles::copyBeforeDownload(path);
        if (!copy.isEmpty() && textfile::readBytes(path, now).ok() && textfile::readBytes(copy, before).ok()
            && now == before) {
            m_downloadOpen = false;
            eventfiles::downloadSettled(path);
        }
    }
    const Transfer pending = m_pending;
    m_pending = Transfer::None;
    if (pending != Transfer::None && pending == m_automatic)
        startSilent(pending);
}

void FtpHandOff::FTPTimerTimer()
{
    // While the user decides about a download, or another event opens, no transfer replaces what
    // the question names.
    if (m_asking || m_holds > 0)
        return;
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
    // A download completed while the user decides about another is settled once the question is
    // answered, not inside it.
    if (m_asking || m_holds > 0) {
        m_settleAfterAsking = true;
        return;
    }
    settleDownload();
}

void FtpHandOff::holdTransfers(bool hold)
{
    m_holds = std::max(0, m_holds + (hold ? 1 : -1));
    if (m_holds == 0 && !m_asking && std::exchange(m_settleAfterAsking, false))
        QTimer::singleShot(0, this, [this] { settleDownload(); });
}

void FtpHandOff::setCaptureWindowOpen(const QString& title)
{
    m_captureWindow = title;
    if (title.isEmpty() || m_automatic != Transfer::Download)
        return;
    m_automatic = Transfer::None;
    m_pending = Transfer::None;
    m_timer.stop();
    tell(QStringLiteral("Automatischer Download beendet: das Fenster „%1“ ist geöffnet.").arg(title),
        QStringLiteral("Automatischer Download beendet: das Fenster „%1“ ist geöffnet, das in die "
                       "Veranstaltungsdatei speichert; ein Download würde sie ersetzen.")
            .arg(title));
    emit automaticChanged(m_automatic);
}

QString FtpHandOff::Loss::text() const
{
    QStringList parts;
    if (runners > 0)
        parts << QStringLiteral("%1 Teilnehmer").arg(runners);
    if (results > 0)
        parts << (results == 1 ? QStringLiteral("1 Ergebnis") : QStringLiteral("%1 Ergebnisse").arg(results));
    if (changed > 0)
        parts << (changed == 1 ? QStringLiteral("Änderungen an 1 Teilnehmer")
                               : QStringLiteral("Änderungen an %1 Teilnehmern").arg(changed));
    if (parts.size() < 2)
        return parts.join(QString());
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" und ") + last;
}

FtpHandOff::Loss FtpHandOff::lossOf(const QStringList& open, const QStringList& downloaded, const QStringList* before)
{
    Loss loss;
    const QHash<QString, QString> came = participantsOf(downloaded);
    const QHash<QString, QString> was = before ? participantsOf(*before) : QHash<QString, QString>();
    const QHash<QString, QString> held = participantsOf(open);
    for (const auto& [number, line] : held.asKeyValueRange()) {
        // Unchanged here since the last transfer: the download holds what the other side made of it.
        if (before && was.value(number) == line)
            continue;
        const auto there = came.constFind(number);
        if (there == came.cend()) {
            ++loss.runners;
            continue;
        }
        if (*there == line)
            continue;
        const QString result = eventlines::field(line, 8);
        const QString status = eventlines::field(line, 20);
        const bool hasResult = result != kNoResult || (!status.isEmpty() && status != u"0");
        if (hasResult && (eventlines::field(*there, 8) != result || eventlines::field(*there, 20) != status))
            ++loss.results;
        else
            ++loss.changed;
    }
    return loss;
}

void FtpHandOff::settleDownload()
{
    // Said when it is settled, whichever way; a download completed while the user was asked is
    // settled next.
    const auto settled = qScopeGuard([this] {
        emit downloadSettled();
        if (!m_asking && m_holds == 0 && std::exchange(m_settleAfterAsking, false))
            QTimer::singleShot(0, this, [this] { settleDownload(); });
    });
    EventDocument& document = m_session.document();
    const QString path = document.WettkampfDateiName();
    const bool byHand = std::exchange(m_byHand, false) && m_captureWindow.isEmpty();
    m_downloadOpen = false;
    if (!document.eventOpen()) {
        // Nothing open to keep: the file is read as the event it holds.
        if (const textfile::Status status = document.TeilnehmerLaden(); !status)
            m_session.prompter().error(status.message);
        return;
    }
    QStringList lines;
    QStringList relay;
    const textfile::Status read = EventDocument::readFiles(path, lines, relay);
    if (!read && read.error != textfile::Error::NotFound) {
        // Not readable: nothing is written over it; the copy kept before stays for the next start.
        m_session.prompter().error(read.message);
        return;
    }
    const EventIdentity open = EventIdentity::of(document.Wettkampfdatei());
    if (!read || !eventfiles::wholeEvent(lines)) {
        const Beside beside
            = setDownloadBeside(QFileInfo(path).completeBaseName() + QStringLiteral(" (Download ohne Veranstaltung)"));
        tell(QStringLiteral("Download ohne Veranstaltung beiseitegelegt") + beside.name,
            QStringLiteral("Der Download enthält keine Veranstaltung. ") + beside.said);
        return;
    }
    const EventIdentity came = EventIdentity::of(lines);
    if (!sameEvent(open, came)) {
        if (byHand) {
            // Opened as any other event: the open one goes beside with its files first.
            tell(QStringLiteral("Die heruntergeladene Datei enthält die Veranstaltung %1.").arg(came.text()));
            (void)document.TeilnehmerLaden();
            return;
        }
        const Beside beside = setDownloadBeside(eventfiles::baseName(came));
        tell(QStringLiteral("Download der Veranstaltung %1 beiseitegelegt").arg(came.text()) + beside.name,
            QStringLiteral("Die heruntergeladene Datei enthält die Veranstaltung %1, nicht die geöffnete. ")
                    .arg(came.text())
                + beside.said);
        return;
    }
    const Loss loss = lossOf(document.Wettkampfdatei(), lines,
        !m_lastTransferred.isEmpty() && sameEvent(EventIdentity::of(m_lastTransferred), open) ? &m_lastTransferred
                                                                                              : nullptr);
    const QString downloadBase = eventfiles::baseName(came) + QStringLiteral(" (Download)");
    if (!loss.none() && !byHand) {
        const Beside beside = setDownloadBeside(downloadBase);
        tell(QStringLiteral("Automatischer Download nicht übernommen") + beside.name,
            QStringLiteral("Automatischer Download nicht übernommen: er enthält %1 nicht, die hier gespeichert "
                           "sind. ")
                    .arg(loss.text())
                + beside.said);
        return;
    }
    if (!loss.none()) {
        // Nothing is saved over the file, and no transfer replaces it, while the user decides.
        m_session.serverSockets().holdRequests(true);
        const QString keptAt
            = eventfiles::freePath(path, eventfiles::baseName(open) + QStringLiteral(" (vor Download)"));
        QByteArray asked;
        (void)textfile::readBytes(path, asked);
        const QScopedValueRollback<bool> asking(m_asking, true);
        const bool replace = m_session.prompter().confirm(
            QStringLiteral("Die heruntergeladene Fassung der Veranstaltung %1 enthält %2 nicht, die an dieser Station "
                           "gespeichert sind.\n\rSoll sie die geöffnete Veranstaltung trotzdem ersetzen? Die "
                           "bisherige Fassung wird dann unter \"%3\" beiseitegelegt.\n\r„Nein“ behält die "
                           "Veranstaltung, wie sie ist, und legt den Download beiseite.")
                .arg(open.text(), loss.text(), QDir::toNativeSeparators(keptAt)),
            SafeAnswer::No);
        // The answer acts only on the download it named: a file changed meanwhile is settled anew.
        QByteArray now;
        if (!textfile::readBytes(path, now).ok() || now != asked) {
            m_session.serverSockets().holdRequests(false);
            m_settleAfterAsking = true;
            return;
        }
        if (!replace) {
            const Beside beside = setDownloadBeside(downloadBase);
            tell(QStringLiteral("Download nicht übernommen") + beside.name,
                QStringLiteral("Download nicht übernommen: er enthält %1 nicht, die hier gespeichert sind. ")
                        .arg(loss.text())
                    + beside.said);
            m_session.serverSockets().holdRequests(false);
            return;
        }
        if (const Status kept = eventfiles::writeChecked(keptAt, document.Wettkampfdatei(), document.Staffelliste());
            !kept) {
            const Beside beside = setDownloadBeside(downloadBase);
            tell(QStringLiteral("Download nicht übernommen (die bisherige Fassung konnte nicht gesichert werden)")
                    + beside.name,
                QStringLiteral("Download nicht übernommen: die bisherige Fassung konnte nicht gesichert werden (%1). ")
                        .arg(kept.message)
                    + beside.said);
            m_session.serverSockets().holdRequests(false);
            return;
        }
        tell(QStringLiteral("Download übernommen; die bisherige Fassung: „%1“").arg(QFileInfo(keptAt).fileName()),
            QStringLiteral("Download übernommen; die bisherige Fassung liegt unter \"%1\".")
                .arg(QDir::toNativeSeparators(keptAt)));
    }
    const textfile::Status status = document.TeilnehmerLaden();
    m_session.serverSockets().holdRequests(false);
    if (!status) {
        m_session.prompter().error(status.message);
        return;
    }
    eventfiles::downloadSettled(path);
    m_lastTransferred = document.Wettkampfdatei();
    emit eventReloaded();
}

FtpHandOff::Beside FtpHandOff::setDownloadBeside(const QString& base)
{
    EventDocument& document = m_session.document();
    const QString path = document.WettkampfDateiName();
    const QString open = EventIdentity::of(document.Wettkampfdatei()).text();
    Beside beside;
    if (QFileInfo::exists(path)) {
        QByteArray came;
        (void)textfile::readBytes(path, came);
        const QString aside = eventfiles::freePath(path, base, &came);
        if (const Status moved = eventfiles::moveTogether(path, { { path, aside } }); !moved) {
            beside.name = QStringLiteral(" – nicht beiseitegelegt, die Veranstaltung nicht wieder geschrieben!");
            beside.said = QStringLiteral("Er konnte nicht beiseitegelegt werden (%1); die Veranstaltung %2 wurde nicht "
                                         "wieder geschrieben.")
                              .arg(moved.message, open);
            return beside;
        }
        beside.name = QStringLiteral(": „%1“").arg(QFileInfo(aside).fileName());
        beside.said = QStringLiteral("Er liegt unter \"%1\". ").arg(QDir::toNativeSeparators(aside));
    }
    if (const Status written = eventfiles::writeChecked(path, document.Wettkampfdatei(), document.Staffelliste());
        !written) {
        beside.name += QStringLiteral(" – die Veranstaltung konnte nicht wieder geschrieben werden!");
        beside.said += QStringLiteral("Die Veranstaltung %1 konnte nicht wieder geschrieben werden (%2).")
                           .arg(open, written.message);
        return beside;
    }
    eventfiles::downloadSettled(path);
    beside.said += QStringLiteral("Geöffnet bleibt die Veranstaltung %1, wieder in ihrer Datei.").arg(open);
    return beside;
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

void FtpHandOff::tell(const QString& status, const QString& log)
{
    const QString time = timeOfDay() + QStringLiteral(" - ");
    showStatus(time + status);
    SaveLogFile(time + (log.isEmpty() ? status : log));
}

void FtpHandOff::showStatus(const QString& text)
{
    m_statusText = text;
    emit statusChanged(text);
}

} // namespace velocan
