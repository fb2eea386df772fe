/*
 * Provides the timing window's actions that open dialogs and tools: setting the window clock or
 * the device clock, editing options and locks, staggered starts, file imports and outside viewers.
 * Option changes go to the detection processing (lock time, queue interval, course list) and,
 * where needed, to the open link, which is closed and opened again with the new settings. The file
 * import object is made once on first use and its signals drive the progress panel, the grid and
 * the log list.
 */
#include "capture/ui/time_reader_window.h"

#include "capture/timing_file_import.h"
#include "capture/timing_options.h"
#include "capture/ui/dialogs/clock_dialog.h"
#include "capture/ui/dialogs/file_import_flow.h"
#include "capture/ui/dialogs/staggered_start_dialog.h"
#include "capture/ui/dialogs/timing_options_dialog.h"
#include "capture/ui/time_reader_window_internal.h"
#include "core/controls/bit_check_box.h"
#include "core/event_document.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shared_state.h"
#include "platform/document_opener.h"
#include "platform/process_launcher.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

// The timing window's options and the windows and tools it opens: the clock, options and staggered
// start dialogs, the file imports and the outside viewers.

namespace velocan {

using namespace timereader;

// --- Clock dialog ---------------------------------------------------------------------------------

void TimeReaderWindow::setClock(bool deviceClock)
{
    // Reading stops before the dialog opens, so no detection arrives while the clock is set.
    if (m_reading)
        stopReading();
    ClockDialog dialog(m_session, deviceClock, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<Laufzeit> zeit = dialog.enteredTime();
    if (!zeit)
        return;
    resetClockDisplay();
    // The device clock gets the entered value as milliseconds since midnight; without a link
    // nothing is sent.
    if (deviceClock) {
        if (m_link)
            m_link->geraeteuhrStellen(QTime::fromMSecsSinceStartOfDay(static_cast<int>(*zeit)));
        return;
    }
    // For the window clock the time is stored and the clock timer started, so the display runs on
    // from the entered value.
    m_deviceClock.setzeGeraetezeit(*zeit);
    m_clockTimer->start();
    showClock();
}

// --- Options ---------------------------------------------------------------------------------------

void TimeReaderWindow::editOptions()
{
    const TimingOptions aktuell = TimingOptions::load(m_session.settings());
    // A port counts as found only for the two serial kinds with a connected link; network and
    // other kinds give false.
    const bool portGefunden = m_linkKind == LinkKind::BrindleSerial || m_linkKind == LinkKind::CorvaneSerial
        ? (m_link && m_link->istVerbunden())
        : false;
    TimingOptionsDialog dialog(m_session, aktuell, portGefunden, this);
    // Quadrel has no connection settings to edit, so that group is hidden.
    if (m_linkKind == LinkKind::Quadrel)
        dialog.m_connectionGroup->hide();
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TimingOptions& o = dialog.options();
    // The lock time is recomputed before the new intervals are applied.
    m_processing->SperrzeitBerechnen();
    m_processing->setTimerInterval(o.queueIntervall());
    m_splitLockAction->setChecked(o.sperre);
    m_splitLockAction->setText(o.sperreMenuText());
    m_finishLockAction->setChecked(o.endsperre);
    if (m_link) {
        m_link->setPollIntervall(o.abfrageintervall);
        // The link takes the new address or port settings when it opens again.
        if (isNetwork(m_linkKind) || portGefunden) {
            m_link->schliessen();
            applyLinkSettings(*m_link, m_session.settings());
            m_link->oeffnen();
        }
    }
}

void TimeReaderWindow::toggleSplitLock() { storeLock(m_splitLockAction, keys::Zordex::Sperre); }

void TimeReaderWindow::toggleFinishLock() { storeLock(m_finishLockAction, keys::Zordex::Endsperre); }

void TimeReaderWindow::storeLock(QAction* action, const FlagKey& key)
{
    // Detection processing reads the lock from the configuration file: a tick that could not be
    // stored is told and taken back, so the menu shows the lock that is really in force.
    Settings& settings = m_session.settings();
    if (!settings.store(key, action->isChecked()))
        action->setChecked(settings.get(key));
    // Recomputed whether or not the store worked, so processing follows the lock actually shown.
    m_processing->SperrzeitBerechnen();
}

void TimeReaderWindow::toggleAcknowledgementSound()
{
    // The action toggles itself; its tick is read at every detection.
}

void TimeReaderWindow::configureStaggeredStart()
{
    StaggeredStartDialog dialog(m_session, m_processing->Streckenliste(), this);
    // The course list changes only when the dialog is accepted.
    if (dialog.exec() == QDialog::Accepted)
        m_processing->setStreckenliste(dialog.streckenliste());
}

// --- File imports -------------------------------------------------------------------------------

TimingFileImport& TimeReaderWindow::fileImport()
{
    // The import is made once and its signals are connected only here, so repeated calls never
    // connect them twice.
    if (!m_import) {
        m_import
            = std::make_unique<TimingFileImport>(m_session, m_resultsFile, m_errorFile, m_log, m_resultLink, *this);
        // Each progress step shows the panel and sets the bar, e.g. 30 of 120 lines gives maximum
        // 120 and value 30.
        connect(m_import.get(), &TimingFileImport::fortschritt, this, [this](int erledigt, int gesamt) {
            m_progressPanel->show();
            m_progressBar->setMaximum(gesamt);
            m_progressBar->setValue(erledigt);
        });
        connect(m_import.get(), &TimingFileImport::logZeile, this, [this](const QString&) { appendNewLogLines(); });
        // At the end the panel hides and grid, error count and log list are refreshed.
        connect(m_import.get(), &TimingFileImport::fertig, this, [this] {
            m_progressPanel->hide();
            showGrid();
            errorListChanged(m_errorFile.count());
            appendNewLogLines();
        });
    }
    return *m_import;
}

bool TimeReaderWindow::readDetectionFile(const QString& path)
{
    TimingFileImport::Einstellungen e;
    e.strecken = m_processing->Streckenliste();
    e.nurEndzeitFuerStaffeln = m_relayFinishOnlyCheck->isChecked();
    e.staffelstrecken = m_relayCourses;
    // Reading a whole file would sound every line.
    m_soundAction->setChecked(false);
    // A false result from the import flow leaves grid, labels and error count as they were.
    if (!timingimportflow::importTextFile(m_session, fileImport(), e, this, path))
        return false;
    // The results and the error file have been emptied; the file's lines fill them anew.
    clearGrid();
    clearRunnerLabels();
    errorListChanged(0);
    showParticipantCount();
    return true;
}

void TimeReaderWindow::importStartTimes()
{
    TimingFileImport::Einstellungen e;
    e.strecken = m_processing->Streckenliste();
    e.nurEndzeitFuerStaffeln = m_relayFinishOnlyCheck->isChecked();
    e.staffelstrecken = m_relayCourses;
    timingimportflow::importStartTimes(m_session, fileImport(), e, this);
}

void TimeReaderWindow::importSplitTimes()
{
    if (m_hooks.splitTimeImport)
        m_hooks.splitTimeImport(this);
}

void TimeReaderWindow::openTimeCalculator()
{
    if (m_hooks.timeCalculator)
        m_hooks.timeCalculator(this);
}

void TimeReaderWindow::showTimeFile()
{
    // The program path is joined to the file name with no separator added, so it must already end
    // in one; it is also the working directory.
    const QString programm = m_session.state().ProgrammPfad;
    QString parameter = m_session.document().WettkampfDateiName();
    // Spaces in the event file name become "@" so that it travels as a single argument.
    parameter.replace(u' ', u'@');
    m_session.launcher().startDetached(programm + QStringLiteral("Zeitblick.exe"), { parameter }, programm);
}

void TimeReaderWindow::showTimingLog()
{
    // The log is saved first so the viewer opens what is on screen; if saving fails nothing is
    // opened.
    if (const FileStatus gespeichert = m_log.save(); !gespeichert.ok()) {
        m_session.prompter().error(gespeichert.message);
        return;
    }
    m_session.opener().open(m_log.path());
}

void TimeReaderWindow::closeStoppedNotice() { m_stoppedPanel->hide(); }

} // namespace velocan
