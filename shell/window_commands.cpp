// The main window's commands that open a window or start a program of a subsystem. Each window
// gets the session; the main window only starts it and answers the hooks by which a window of a
// lower layer opens one of a higher layer.
#include "shell/main_window.h"

#include "capture/timelists/time_export_converters.h"
#include "capture/ui/corrections/correction_entries.h"
#include "capture/ui/manual/manual_entry_commands.h"
#include "capture/ui/manual/manual_entry_window.h"
#include "capture/ui/time_reader_window.h"
#include "capture/ui/timelists/timelist_entries.h"
#include "core/admin/ftp_hand_off.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/program_folder.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/shared_state.h"
#include "core/ui/admin/admin_commands.h"
#include "core/ui/admin/backup_window.h"
#include "finishrecorder/recorder_start.h"
#include "output/ui/certificates/certificate_commands.h"
#include "output/ui/infodisplay/info_display_window.h"
#include "output/ui/output_window.h"
#include "output/ui/receipts/fee_print.h"
#include "output/ui/reglists/labels_window.h"
#include "output/ui/stages/stage_race_window.h"
#include "output/ui/statistics/statistics_window.h"
#include "platform/process_launcher.h"
#include "registration/participants/participant_correction.h"
#include "registration/ui/admin/admin_commands.h"
#include "registration/ui/import/import_entry_points.h"
#include "registration/ui/import/registration_import_window.h"
#include "registration/ui/participants/participant_correction_window.h"
#include "registration/ui/participants/participant_search_dialog.h"
#include "registration/ui/teams/team_scoring_preparation_window.h"

#include <algorithm>

namespace velocan {

namespace {

    // The participant search: the start number chosen, or nothing.
    std::optional<QString> searchStartnummer(Session& session, QWidget* parent)
    {
        ParticipantSearchDialog dialog(session, parent);
        // The dialog is modal; an empty chosen number means the search was cancelled or nothing
        // was picked.
        dialog.exec();
        const QString chosen = dialog.chosenStartnummer();
        return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
    }

    // The participant search for windows that take the chosen number as text (empty: cancelled).
    std::function<QString(QWidget*)> startnummerSearch(Session& session)
    {
        // The returned function holds `session` by reference, so it must not be called after the
        // session is gone.
        return [&session](QWidget* parent) { return searchStartnummer(session, parent).value_or(QString()); };
    }

    // Starts an outside program of the program folder, or says that it is missing.
    void startOutsideProgram(Session& session, const QString& name, const QStringList& arguments)
    {
        const QString folder = session.state().ProgrammPfad;
        // An empty result means the program was not found in the program folder; the user gets an
        // error and nothing is started.
        const QString program = findOutsideProgram(folder, name);
        if (program.isEmpty()) {
            session.prompter().error(
                QStringLiteral("Das Programm \"%1\" wurde im Programmordner nicht gefunden.").arg(name));
            return;
        }
        // The program folder is passed along with the program and its arguments; a start that
        // fails is reported with the program's full path.
        if (!session.launcher().startDetached(program, arguments, folder))
            session.prompter().error(QStringLiteral("Das Programm \"%1\" konnte nicht gestartet werden.").arg(program));
    }

} // namespace

void MainWindow::addWindowCommands()
{
    using C = Command;
    // Must run before the handlers below are added, because several of them dereference `m_admin`.
    m_admin = installAdministration(m_session, this);
    // The backup panel stands at the bottom right of the window, beside the command labels.
    QWidget* panel = m_admin->backupPanel();
    panel->setParent(m_central);
    panel->setFixedSize(260, 56);
    // Placed from the central widget's size at this moment. Example: an 800 x 600 area puts the
    // panel at (800 - 260 - 12, 600 - 56 - 12) = (528, 532).
    panel->move(m_central->width() - panel->width() - 12, m_central->height() - panel->height() - 12);
    panel->hide();
    connect(&m_admin->ftp(), &FtpHandOff::statusChanged, this, [this](const QString& text) { setStatusText(2, text); });
    m_admin->bindTransferItems(command(C::DatenUpload), command(C::DatenDownload));
    connect(&m_admin->ftp(), &FtpHandOff::automaticChanged, this, [this](FtpHandOff::Transfer transfer) {
        // Only a Download transfer sets the flag; any other transfer value clears it.
        m_context.automaticDownload = transfer == FtpHandOff::Transfer::Download;
        updateCommands();
    });

    const auto add = [this](Command id, std::function<void()> handler) { m_handlers.insert(id, std::move(handler)); };
    // The administration binds the transfer items itself; the entries only mark them as present.
    add(C::DatenUpload, [] {});
    add(C::DatenDownload, [] {});
    add(C::Backup, [this] { openBackup(*m_admin, this); });
    add(C::FtpClient, [this] { openFtpClient(*m_admin); });

    add(C::FinishOrder, [this] { startFinishRecorder(m_session); });
    add(C::CertificateChooser, [this] { openCertificateChooser(); });

    add(C::Starterdatenbank, [this] { openStarterDatabase(m_session, this); });
    add(C::Vereinsdatenbank, [this] { openClubDatabase(m_session, this); });
    add(C::Startgeldverwaltung, [this] { openFeeAdministration(m_session, this, feePrintHook(m_session)); });
    add(C::MeldedatenImportieren, [this] {
        RegistrationImportHooks hooks;
        hooks.openLabelPrinting = [this](QWidget* owner) { openLabelPrinting(m_session, owner); };
        openRegistrationImport(m_session, this, std::move(hooks));
    });
    // The outside programs, with the command lines they expect.
    add(C::Urkundeneditor, [this] { startOutsideProgram(m_session, QStringLiteral("Urkundix"), {}); });
    add(C::Stoppuhr, [this] { startOutsideProgram(m_session, QStringLiteral("Chronix"), {}); });
    add(C::ZeitdateiAnzeigen, [this] {
        QString event = document().WettkampfDateiName();
        startOutsideProgram(m_session, QStringLiteral("Zeitblick"), { event.replace(u' ', u'@') });
    });
    add(C::Videoplayer, [this] {
        // The program gets the event file name with a leading '/' as its single argument.
        startOutsideProgram(m_session, QStringLiteral("rizevirivade"), { u'/' + document().WettkampfDateiName() });
    });
    add(C::VerwaltungEtappenlauf, [this] {
        StageRaceHooks hooks;
        hooks.certificateHooks = certificateHooks();
        hooks.openResultLists = [this](QWidget* parent) {
            OutputWindow* window = createListOutputWindow(parent);
            // Marks the list window as opened from the stage-race window.
            window->setOpener(ListOutputOpener::StageRaceWindow);
            window->show();
        };
        openStageRaceAdministration(m_session, this, hooks);
    });
    add(C::StarteretikettenDrucken, [this] { openLabelPrinting(m_session, this); });
    add(C::Statistik, [this] { openStatistics(m_session, this); });
    add(C::MeldedatenExportieren, [this] { openRegistrationExport(m_session, this); });
    add(C::DatenimportMasterlauf, [this] { openMasterImport(m_session, this); });

    // The label starts with "&manuelle", so `openCaptureEntry` opens the manual result entry.
    add(C::Einzelkorrektur, [this] { openCaptureEntry(QStringLiteral("&manuelle Ergebniseingabe")); });
    add(C::Serienkorrektur, [this] { openSeriesCorrection(m_session, this); });
    add(C::Zeitenrechner, [this] { openTimeCalculator(m_session, this); });
    add(C::ZeitdateiBearbeiten, [this] { openTimeListEditor(m_session, this); });
    add(C::StoppuhrDigi110, [this] { openTimeImport(m_session, timeexport::Quelle::DigiPc110, this); });
    add(C::StoppuhrDigi111, [this] { openTimeImport(m_session, timeexport::Quelle::DigiPc111, this); });
    add(C::LaManagerZeitdatei, [this] { openTimeImport(m_session, timeexport::Quelle::LaManager, this); });
    add(C::StopWatchZeitdatei, [this] { openTimeImport(m_session, timeexport::Quelle::StopWatch, this); });
    add(C::Rundenanalyse, [this] { openLapAnalysis(m_session, this, startnummerSearch(m_session)); });
    add(C::Restmetererfassung, [this] {
        // Wrapped so that `captureDialogOpen` is set while this capture window runs.
        whileCaptureDialogOpen([this] { openRemainingMetreCapture(m_session, this, startnummerSearch(m_session)); });
    });
    // With a timing family the speaker sees the information display fed by the timing window;
    // without one the manual result window ranks the arrivals.
    add(C::SpeakerInformation, [this] {
        // `Keine` means no timing family; the manual speaker window is used in that case.
        if (state().Zeitmessfamilie == TimingFamily::Keine)
            openCaptureEntry(QStringLiteral("Sprecherinformation"));
        else
            openInformationDisplay(m_session, this);
    });
}

void MainWindow::openCertificateChooser()
{
    // Set before `updateCommands` so the command states see the chooser as open; this method never
    // clears the flag.
    m_context.certificateChooserOpen = true;
    updateCommands();
    showChooser(certificateEntries(m_session));
}

CertificateHooks MainWindow::certificateHooks()
{
    CertificateHooks hooks;
    hooks.prepareTeams = [this](QWidget* parent) {
        TeamScoringPreparationWindow preparation(m_session, parent);
        preparation.setWindowTitle(QStringLiteral("Vorbereitung Urkunden Mannschaftswertung"));
        // True only when the preparation window is accepted.
        return preparation.exec() == QDialog::Accepted;
    };
    hooks.findParticipant
        = [this](QWidget* parent) { return searchStartnummer(m_session, parent).value_or(QString()); };
    hooks.openParticipantCorrection = [this](QWidget* parent, const QString& startnummer) {
        // Opens the correction for the chosen start number in the current event file; true only
        // when it is accepted.
        ParticipantCorrectionWindow window(
            m_session, CorrectionOpening::fromCertificate(document().Wettkampfdatei(), startnummer), parent);
        return window.exec() == QDialog::Accepted;
    };
    return hooks;
}

void MainWindow::openCaptureEntry(const QString& entry)
{
    ManualEntryWindow* manual = nullptr;
    // Branches are tried in order by prefix, and the ampersand's position tells labels apart:
    // "m&anuelle Zeiterfassung" does not start with "&manuelle". Entries that open no
    // `ManualEntryWindow` leave `manual` null.
    if (entry.startsWith(QStringLiteral("&manuelle")))
        manual = openManualResultEntry(m_session, this);
    else if (entry.startsWith(QStringLiteral("t&echnische Zeiterfassung")))
        manual = openTechnicalStopwatchCapture(m_session, this);
    else if (entry.startsWith(QStringLiteral("m&anuelle Zeiterfassung")))
        manual = openManualStopwatchCapture(m_session, this);
    else if (entry == u"Sprecherinformation")
        manual = openSpeakerInformation(m_session, this);
    else if (entry.startsWith(QStringLiteral("&Rundenzählung")))
        startLapCounting();
    else if (entry.startsWith(QStringLiteral("&Runden- und Restmetererfassung")))
        whileCaptureDialogOpen(
            [this] { openLapAndRemainingMetreCapture(m_session, this, startnummerSearch(m_session)); });
    else if (entry.startsWith(QStringLiteral("Z&usammenführung")))
        openTimeListMerge(m_session, this, [this] { openCaptureChooser(); });
    else if (entry.startsWith(QStringLiteral("Ergebnis&import")))
        openResultImport(m_session, this);
    // Lap counting, merge, import and unmatched labels stop here, without the search hook and
    // without the counter.
    if (!manual)
        return;
    // Every manual window, the speaker window included, gets the participant search.
    manual->participantSearch = [this](QWidget* parent) { return searchStartnummer(m_session, parent); };
    // The speaker window does not hold back "Ergebnisse erfassen", so it is not counted.
    if (entry == u"Sprecherinformation")
        return;
    // A capture window keeps "Ergebnisse erfassen" off until it is gone.
    ++m_context.manualEntryWindowsOpen;
    updateCommands();
    connect(manual, &QObject::destroyed, this, [this] {
        // `std::max` keeps the count from dropping below zero.
        m_context.manualEntryWindowsOpen = std::max(0, m_context.manualEntryWindowsOpen - 1);
        updateCommands();
    });
}

void MainWindow::whileCaptureDialogOpen(const std::function<void()>& open)
{
    // A capture dialog waits for the timekeeper's input: no download replaces the file meanwhile.
    const bool before = std::exchange(m_context.captureDialogOpen, true);
    updateCommands();
    open();
    m_context.captureDialogOpen = before;
    updateCommands();
}

void MainWindow::startLapCounting()
{
    // The lap-counting program reports to this station's lap-counting port.
    ServerSockets& sockets = m_session.serverSockets();
    // Listens only if the port is not open yet. If opening it fails, the port number and socket
    // error are shown and the program is not started.
    if (!sockets.isListening(ServerPort::LapCounting) && !sockets.listen(ServerPort::LapCounting)) {
        m_session.prompter().error(QStringLiteral("Der Port %1 für die Rundenzählung konnte nicht geöffnet werden: %2")
                                       .arg(sockets.ports().lapCounting)
                                       .arg(sockets.errorString(ServerPort::LapCounting)));
        return;
    }
    // The program gets this station's client number and hears its replies with it on its port; the
    // stations hear them with a number of the program's own (kLapCountingClientId).
    const ClientPart& client = m_session.client();
    QString argument = QStringLiteral("/b@") + client.ServerName() + u'@' + QString::number(client.ClientID()) + u'@'
        + timingSystemText(state().Zeitmesssystem) + u'@' + document().WettkampfDateiName();
    startOutsideProgram(m_session, QStringLiteral("Rundix"), { argument.replace(u' ', u'@') });
}

void MainWindow::addTimingWindowTools(TimingWindowHooks& hooks, TimeReaderWindow& window)
{
    // An empty string means the search was cancelled.
    hooks.participantSearch
        = [this](QWidget* parent) { return searchStartnummer(m_session, parent).value_or(QString()); };
    // The correction hooks are tied to this timing window.
    setCorrectionHooks(hooks, m_session, window);
    hooks.timeCalculator = [this](QWidget* parent) { openTimeCalculator(m_session, parent); };
}

} // namespace velocan
