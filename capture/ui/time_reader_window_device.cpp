/*
 * Chooses the link kind from the timing family and timing system, creates the matching link from
 * the settings, and connects its signals to the window. Received lines go to processing, log lines
 * go to the log file, and clock and connection changes drive the clock label and the start button.
 * Starting to read checks that a course and a point are released, configures processing, starts
 * processing and then the link, and locks the course and point controls. Stopping undoes these
 * steps. Opening and closing the connection update the start button, the mode radios and the
 * connection actions.
 */
#include "capture/ui/time_reader_window.h"

#include "capture/links/network_decoder_link.h"
#include "capture/links/network_reader_link.h"
#include "capture/links/outside_program_link.h"
#include "capture/links/serial_reader_link.h"
#include "capture/ui/time_reader_window_internal.h"
#include "core/controls/bit_check_box.h"
#include "core/controls/notice_list.h"
#include "core/prompter.h"
#include "core/serial_port_settings.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shared_state.h"
#include "platform/sound.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

// The timing window's link to the device: which link the event chooses, reading started and
// stopped, the clock display and the connection of a serial port.

namespace velocan {

using namespace timereader;

// --- The link and its signals -------------------------------------------------------------------

LinkKind linkKindFor(TimingFamily zeitmessfamilie, TimingSystem zeitmesssystem)
{
    // The QVX family always uses the Quadrel link, whatever system is set.
    if (zeitmessfamilie == TimingFamily::QVX)
        return LinkKind::Quadrel;
    switch (zeitmesssystem) {
    case TimingSystem::BrindleSeriell:
        // The serial systems have a link only in the Zordex family; any other family gets no link.
        return zeitmessfamilie == TimingFamily::Zordex ? LinkKind::BrindleSerial : LinkKind::None;
    case TimingSystem::CorvaneSeriell:
        return zeitmessfamilie == TimingFamily::Zordex ? LinkKind::CorvaneSerial : LinkKind::None;
    case TimingSystem::CorvaneNetzwerk:
        return LinkKind::CorvaneNetwork;
    case TimingSystem::PacemarkNetzwerk:
        return LinkKind::PacemarkNetwork;
    case TimingSystem::Keines:
        return LinkKind::None;
    }
    return LinkKind::None; // a number outside the known systems
}

void TimeReaderWindow::connectLink()
{
    TimingLink* l = m_link.get();
    connect(l, &TimingLink::zeileEmpfangen, this, &TimeReaderWindow::queueLinkLine);
    connect(l, &TimingLink::logZeile, this, [this](const QString& text) {
        // Each log line is appended to the log file; a failure is only warned about, and the view
        // is updated anyway.
        const FileStatus s = m_log.append(text);
        if (!s.ok())
            qCWarning(lcTimeReader) << "Zeitmessprotokoll:" << s.message;
        appendNewLogLines();
    });
    connect(l, &TimingLink::zeileAbgewiesen, this, &TimeReaderWindow::lineRejected);
    connect(l, &TimingLink::quittung, this, &TimeReaderWindow::playAcknowledgement);
    connect(l, &TimingLink::uhrAbgeglichen, this, [this] {
        // The clock timer ticks the display only after a sync, and a reset stops it.
        m_clockTimer->start();
        showClock();
    });
    connect(l, &TimingLink::uhrZurueckgesetzt, this, [this] {
        m_clockTimer->stop();
        m_clockLabel->setText(QStringLiteral("00:00:00,00"));
    });
    connect(l, &TimingLink::uhrAnfrageOhneAntwort, this, [this] {
        setStatusText(kPanelStep, QStringLiteral("  keine Antwort der Zeitmessanlage auf die Uhrzeitanfrage"));
    });
    connect(l, &TimingLink::verbindungGeaendert, this, [this](TimingLink::Verbindung zustand, const QString& text) {
        m_connectionStatusLabel->setText(text);
        switch (zustand) {
        case TimingLink::Verbindung::Verbinde:
            m_startButton->setEnabled(false);
            break;
        case TimingLink::Verbindung::Verbunden:
            // After connecting, the start button is enabled only while not reading.
            m_startButton->setEnabled(!m_reading);
            // A serial port opens while the window is still being built, before its course boxes.
            if (m_idleCheck)
                applyIdleBox();
            break;
        case TimingLink::Verbindung::Getrennt:
            // Reading may be started again; the start opens the connection anew.
            m_startButton->setEnabled(!m_reading);
            if (m_idleCheck)
                applyIdleBox();
            break;
        }
    });
    connect(l, &TimingLink::fehler, this, [this](const QString& text) {
        // Shown in the window, not in a box: reading goes on, and no key is taken.
        m_session.sound().playNotice();
        m_notices->add(text);
    });
    connect(l, &TimingLink::lesenAngehalten, this,
        [this] { setStatusText(kPanelStep, QStringLiteral("  Zeitmessanlage hat den Betrieb angehalten")); });
    connect(l, &TimingLink::naechstePassageGeaendert, this,
        [this](qint64 nummer) { setStatusText(kPanelPassing, QString::number(nummer)); });
    // Every log line is on disk as soon as it arrives; a whole rewrite every tenth passing would only
    // cost time.
}

// --- Reading -----------------------------------------------------------------------------------

void TimeReaderWindow::chooseReadingMode(ReadingMode mode)
{
    // The field and the radios are set together, so the radios always show the chosen mode.
    m_readingMode = mode;
    m_continuousRadio->setChecked(mode == ReadingMode::Continuous);
    m_handheldRadio->setChecked(mode == ReadingMode::Handheld);
    m_textFileRadio->setChecked(mode == ReadingMode::TextFile);
}

void TimeReaderWindow::startReading()
{
    QStringList fehler;
    // A checked or grayed box counts as released, and so does the idle box.
    bool strecke = m_idleCheck->state() != TBitCheckBox::CheckBoxState::Unchecked;
    for (const TBitCheckBox* box : std::as_const(m_courseBoxes))
        strecke = strecke || box->state() != TBitCheckBox::CheckBoxState::Unchecked;
    if (!strecke)
        fehler << QStringLiteral("- sie haben noch keine Laufstrecke zur Erfassung des Zieleinlaufes freigegeben");
    // The timing points are read from the shared state that storeChosenTimingPoints fills.
    if (m_session.state().ZeitmessPunkte.isEmpty())
        fehler << QStringLiteral("- sie haben noch keinen Zeitmesspunkt zur Zeiterfassung freigegeben");
    if (!fehler.isEmpty()) {
        m_session.sound().warningBeep();
        m_session.prompter().notice(QStringLiteral("Folgende Fehler sind aufgetreten:<br />") + QStringLiteral("<br />")
            + fehler.join(u"<br />"));
        return;
    }

    // Processing is configured before any mode runs, text-file reading included.
    m_processing->setStartzeitNettozeitnahme(isStartTimeStation());
    m_processing->setNurEndzeitFuerStaffeln(m_relayFinishOnlyCheck->isChecked());
    if (m_readingMode == ReadingMode::TextFile) {
        readDetectionFile(QString());
        return;
    }
    if (!m_link)
        return;
    // Processing starts before the link; if the link refuses, processing is stopped again so the
    // two agree.
    if (!m_processing->startReading())
        return;
    const auto modus = m_readingMode == ReadingMode::Handheld ? TimingLink::Lesemodus::Handlesegeraet
                                                              : TimingLink::Lesemodus::Fortlaufend;
    if (!m_link->startLesen(modus)) {
        m_processing->stopReading();
        return;
    }
    m_reading = true;
    m_settingsAction->setEnabled(false);
    // While reading, only the radio of the active mode stays enabled.
    m_continuousRadio->setEnabled(m_readingMode == ReadingMode::Continuous);
    m_handheldRadio->setEnabled(m_readingMode == ReadingMode::Handheld);
    m_textFileRadio->setEnabled(false);
    const bool startStation = isStartTimeStation();
    for (TBitCheckBox* box : std::as_const(m_courseBoxes))
        box->setEnabled(false);
    // The idle box stays usable during reading only in continuous mode at a start-time station.
    m_idleCheck->setEnabled(m_readingMode == ReadingMode::Continuous && startStation);
    if (m_readingMode == ReadingMode::Continuous) {
        m_clockSyncAction->setEnabled(true);
        m_settingPoints = true;
        // In continuous mode every timing point is locked while reading.
        for (int i = 0; i < m_pointList->count(); ++i)
            setPointSelectable(m_pointList->item(i), false);
        m_settingPoints = false;
        if (m_clockSyncAction->isChecked())
            m_link->StoppuhrAbgleichen();
        // The periodic resync runs only for the Quadrel link.
        if (m_linkKind == LinkKind::Quadrel)
            m_resyncTimer->start();
    }
    m_startButton->setEnabled(false);
    m_stopButton->setEnabled(true);
    m_stoppedPanel->hide();
}

void TimeReaderWindow::stopReading()
{
    for (TBitCheckBox* box : std::as_const(m_courseBoxes))
        box->setEnabled(true);
    m_idleCheck->setEnabled(true);
    updateTimingPointAvailability();
    m_settingsAction->setEnabled(true);
    // The continuous radio is enabled when a link exists, except for a serial link that is not
    // connected. The handheld radio also needs the link's support.
    m_continuousRadio->setEnabled(m_link != nullptr && !(isSerial(m_linkKind) && !m_link->istVerbunden()));
    m_handheldRadio->setEnabled(
        m_link != nullptr && m_link->unterstuetztHandlesegeraet() && m_continuousRadio->isEnabled());
    m_textFileRadio->setEnabled(true);
    m_startButton->setEnabled(true);
    if (m_link)
        m_link->stopLesen();
    m_clockSyncAction->setEnabled(false);
    m_stopButton->setEnabled(false);
    m_processing->stopReading();
    m_resyncTimer->stop();
    m_reading = false;
    m_stoppedPanel->show();
    setStatusText(kPanelStep, QStringLiteral("  Auslesen der Daten gestoppt"));
    // The clock display goes back to zero with every stop.
    resetClockDisplay();
    // Applying the idle box again disables the course boxes that were re-enabled above.
    if (m_idleCheck->isChecked())
        applyIdleBox();
}

void TimeReaderWindow::queueLinkLine(const QString& line) { m_processing->appendLine(line); }

void TimeReaderWindow::playAcknowledgement()
{
    if (m_soundAction->isChecked())
        m_session.sound().playNotice();
}

// --- Clock ---------------------------------------------------------------------------------------

QString TimeReaderWindow::clockText() const { return m_clockLabel->text(); }

ErzwungeneEndzeit TimeReaderWindow::forceFinishTime(qint32 startnummer, const QString& laufzeit)
{
    const std::optional<Laufzeit> zeit = StrToLaufzeit(laufzeit);
    // Text that is not a valid run time is rejected before processing sees it. A rejection from
    // processing is also shown on the step panel.
    if (!zeit)
        return { ErzwungeneEndzeit::Art::Abgewiesen,
            QStringLiteral("Die Laufzeit „%1“ der Startnummer %2 ist keine gültige Zeit.")
                .arg(laufzeit, QString::number(startnummer)) };
    const ErzwungeneEndzeit e = m_processing->forceFinishTime(startnummer, *zeit);
    if (e.art == ErzwungeneEndzeit::Art::Abgewiesen)
        setStatusText(kPanelStep, QStringLiteral("  ") + e.text);
    return e;
}

QString TimeReaderWindow::settleForcedFinishes(bool kept)
{
    const DetectionProcessing::ErzwungeneRuecknahme r = m_processing->erzwungeneAbschliessen(kept);
    // When nothing was taken back, only the error text is returned and the display stays as it is.
    if (r.zurueckgenommen.isEmpty())
        return r.fehler;
    // The grid and the runner's labels showed what the results file no longer holds.
    showGrid();
    clearRunnerLabels();
    QStringList nummern;
    for (qint32 nr : r.zurueckgenommen)
        nummern.append(QString::number(nr));
    setStatusText(kPanelStep,
        QStringLiteral("  Nicht gespeichert (Veranstaltungsdatei nicht gespeichert), aus der Zeitdatei "
                       "zurückgenommen: Startnummer %1")
            .arg(nummern.join(QStringLiteral(", "))));
    return r.fehler;
}

// The Quadrel flag selects the display format of the device clock.
void TimeReaderWindow::showClock() { m_clockLabel->setText(m_deviceClock.anzeige(m_linkKind == LinkKind::Quadrel)); }

void TimeReaderWindow::resyncClock()
{
    if (m_link && m_clockSyncAction->isChecked())
        m_link->StoppuhrAbgleichen();
}

void TimeReaderWindow::resetClockDisplay()
{
    m_clockTimer->stop();
    m_deviceClock.reset();
    // The Quadrel reset text has two decimal places, the others one.
    m_clockLabel->setText(m_linkKind == LinkKind::Quadrel ? QStringLiteral("0:00:00,00") : QStringLiteral("0:00:00,0"));
}

void TimeReaderWindow::toggleClockSync()
{
    // The action has toggled itself already.
    if (m_clockSyncAction->isChecked() && m_link)
        m_link->StoppuhrAbgleichen();
}

void TimeReaderWindow::openConnection()
{
    if (!m_link)
        return;
    // The link is opened only when not yet connected, and the state is queried again afterwards,
    // since opening may fail.
    if (!m_link->istVerbunden())
        m_link->oeffnen();
    const bool offen = m_link->istVerbunden();
    m_startButton->setEnabled(offen && !m_reading);
    m_continuousRadio->setEnabled(offen);
    m_handheldRadio->setEnabled(offen && m_link->unterstuetztHandlesegeraet());
    m_openConnectionAction->setEnabled(!offen);
    m_closeConnectionAction->setEnabled(offen);
}

void TimeReaderWindow::closeConnection()
{
    if (!m_link)
        return;
    // Closing stops reading first, so the link is never closed while reading.
    if (m_reading)
        stopReading();
    if (m_link->istVerbunden())
        m_link->schliessen();
    const bool offen = m_link->istVerbunden();
    // In text-file mode the start button stays enabled without a connection.
    m_startButton->setEnabled(offen || m_readingMode == ReadingMode::TextFile);
    m_openConnectionAction->setEnabled(!offen);
    m_closeConnectionAction->setEnabled(offen);
}

// --- Creating the link of the timing system ------------------------------------------------------------------

namespace {

    // The serial settings of [ComPort1] on the link's port (the baud rate is the reading mode's).
    void applySerialSettings(SerialReaderLink& link, const SerialPortSettings& s)
    {
        QSerialPort& port = link.port();
        port.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits));
        constexpr QSerialPort::Parity paritaeten[] = { QSerialPort::NoParity, QSerialPort::EvenParity,
            QSerialPort::OddParity, QSerialPort::MarkParity, QSerialPort::SpaceParity };
        // The parity index is clamped to 0..4, so any value of 4 or more gives space parity and a
        // negative one gives no parity.
        port.setParity(paritaeten[qBound(0, s.parity, 4)]);
        // A stop-bit value of 2 gives two stop bits, 3 gives one and a half, and any other value
        // gives one.
        port.setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop
                : s.stopBits == 3        ? QSerialPort::OneAndHalfStop
                                         : QSerialPort::OneStop);
        // A flow-control value of 1 selects hardware control, 2 selects software control, and any
        // other value selects none.
        port.setFlowControl(s.flowControl == 1 ? QSerialPort::HardwareControl
                : s.flowControl == 2           ? QSerialPort::SoftwareControl
                                               : QSerialPort::NoFlowControl);
    }

} // namespace

std::unique_ptr<TimingLink> createTimingLink(Session& session, DeviceClock& clock)
{
    const SharedState& state = session.state();
    const Settings& settings = session.settings();
    // The address is read once and used by both network kinds.
    const QString adresse = settings.get(keys::IPTimeSystem::Adress);
    switch (linkKindFor(state.Zeitmessfamilie, state.Zeitmesssystem)) {
    case LinkKind::None:
        return nullptr;
    case LinkKind::Quadrel:
        return std::make_unique<OutsideProgramLink>(clock);
    case LinkKind::BrindleSerial:
    case LinkKind::CorvaneSerial: {
        const SerialPortSettings seriell = SerialPortSettings::load(settings);
        // The Corvane serial system selects the Corvane protocol; the Brindle serial system gets
        // Brindle.
        const auto system = state.Zeitmesssystem == TimingSystem::CorvaneSeriell ? SerialReaderLink::System::Corvane
                                                                                 : SerialReaderLink::System::Brindle;
        auto link
            = std::make_unique<SerialReaderLink>(clock, serialDevicePath(seriell.port), system, state.Zeitmessfamilie);
        // The serial settings are applied after the link is constructed, on its own port.
        applySerialSettings(*link, seriell);
        return link;
    }
    case LinkKind::CorvaneNetwork:
        return std::make_unique<NetworkReaderLink>(clock, adresse);
    case LinkKind::PacemarkNetwork:
        return std::make_unique<NetworkDecoderLink>(clock, adresse);
    }
    return nullptr;
}

void applyLinkSettings(TimingLink& link, const Settings& settings)
{
    const QString adresse = settings.get(keys::IPTimeSystem::Adress);
    // qobject_cast finds the concrete link. The network kinds keep their port and take the new
    // address; a link of any other kind is left unchanged.
    if (auto* leser = qobject_cast<NetworkReaderLink*>(&link)) {
        leser->setZiel(adresse, leser->port());
    } else if (auto* decoder = qobject_cast<NetworkDecoderLink*>(&link)) {
        decoder->setZiel(adresse, decoder->port());
    } else if (auto* seriell = qobject_cast<SerialReaderLink*>(&link)) {
        const SerialPortSettings s = SerialPortSettings::load(settings);
        const QString pfad = serialDevicePath(s.port);
        // The device path is set only when it changed; the serial settings are applied in either
        // case.
        if (pfad != seriell->devicePath())
            seriell->setDevicePath(pfad);
        applySerialSettings(*seriell, s);
    }
}

} // namespace velocan
