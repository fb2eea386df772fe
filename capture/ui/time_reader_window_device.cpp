#include "capture/ui/time_reader_window.h"

#include "capture/links/network_decoder_link.h"
#include "capture/links/network_reader_link.h"
#include "capture/links/outside_program_link.h"
#include "capture/links/serial_reader_link.h"
#include "capture/ui/time_reader_window_internal.h"
#include "core/controls/bit_check_box.h"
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

LinkArt linkArtFuer(const QString& zeitmessfamilie, int zeitmesssystem)
{
    if (zeitmessfamilie == u"QVX")
        return LinkArt::Quadrel;
    switch (zeitmesssystem) {
    case 0:
        return zeitmessfamilie == u"Zordex" ? LinkArt::BrindleSeriell : LinkArt::Keine;
    case 1:
        return zeitmessfamilie == u"Zordex" ? LinkArt::CorvaneSeriell : LinkArt::Keine;
    case 2:
        return LinkArt::CorvaneNetzwerk;
    case 3:
        return LinkArt::PacemarkNetzwerk;
    default:
        return LinkArt::Keine;
    }
}

void TTimeReader::linkVerbinden()
{
    TimingLink* l = m_link.get();
    connect(l, &TimingLink::zeileEmpfangen, this, &TTimeReader::zeileVomLink);
    connect(l, &TimingLink::logZeile, this, [this](const QString& text) {
        const FileStatus s = m_log.append(text);
        if (!s.ok())
            qCWarning(lcTimeReader) << "Zeitmessprotokoll:" << s.message;
        logAnsichtNachziehen();
    });
    connect(l, &TimingLink::zeileAbgewiesen, this, &TTimeReader::lineRejected);
    connect(l, &TimingLink::quittung, this, &TTimeReader::quittieren);
    connect(l, &TimingLink::uhrAbgeglichen, this, [this] {
        Timer3->start();
        Timer3Timer();
    });
    connect(l, &TimingLink::uhrZurueckgesetzt, this, [this] {
        Timer3->stop();
        Label1->setText(QStringLiteral("00:00:00,00"));
    });
    connect(l, &TimingLink::uhrAnfrageOhneAntwort, this, [this] {
        setStatusText(kPanelSchritt, QStringLiteral("  keine Antwort der Zeitmessanlage auf die Uhrzeitanfrage"));
    });
    connect(l, &TimingLink::verbindungGeaendert, this, [this](TimingLink::Verbindung zustand, const QString& text) {
        Panel9Status->setText(text);
        switch (zustand) {
        case TimingLink::Verbindung::Verbinde:
            Button3->setEnabled(false);
            break;
        case TimingLink::Verbindung::Verbunden:
            Button3->setEnabled(!m_liest);
            // A serial port opens while the window is still being built, before its course boxes.
            if (MyBitCheckBox0)
                BitCheckBox0Click();
            break;
        case TimingLink::Verbindung::Getrennt:
            // Reading may be started again; the start opens the connection anew.
            Button3->setEnabled(!m_liest);
            if (MyBitCheckBox0)
                BitCheckBox0Click();
            break;
        }
    });
    connect(l, &TimingLink::fehler, this, [this](const QString& text) {
        // Shown after the socket or port handler has returned.
        QTimer::singleShot(0, this, [this, text] {
            m_session.sound().playNotice();
            m_session.prompter().message(text, MsgType::Error);
        });
    });
    connect(l, &TimingLink::lesenAngehalten, this,
        [this] { setStatusText(kPanelSchritt, QStringLiteral("  Zeitmessanlage hat den Betrieb angehalten")); });
    connect(l, &TimingLink::naechstePassageGeaendert, this,
        [this](qint64 nummer) { setStatusText(kPanelPassage, QString::number(nummer)); });
    // Every log line is on disk as soon as it arrives; a whole rewrite every tenth passing would only
    // cost time.
}

// --- Reading -----------------------------------------------------------------------------------

void TTimeReader::RadioButtonClick(int lesemodus)
{
    m_lesemodus = lesemodus;
    RadioButton1->setChecked(lesemodus == 0);
    RadioButton2->setChecked(lesemodus == 1);
    RadioButton3->setChecked(lesemodus == 2);
}

void TTimeReader::Button3Click()
{
    QStringList fehler;
    bool strecke = MyBitCheckBox0->state() != TBitCheckBox::CheckBoxState::Unchecked;
    for (const TBitCheckBox* box : std::as_const(m_strecken))
        strecke = strecke || box->state() != TBitCheckBox::CheckBoxState::Unchecked;
    if (!strecke)
        fehler << QStringLiteral("- sie haben noch keine Laufstrecke zur Erfassung des Zieleinlaufes freigegeben");
    if (m_session.state().ZeitmessPunkte.isEmpty())
        fehler << QStringLiteral("- sie haben noch keinen Zeitmesspunkt zur Zeiterfassung freigegeben");
    if (!fehler.isEmpty()) {
        m_session.sound().warningBeep();
        m_session.prompter().notice(QStringLiteral("Folgende Fehler sind aufgetreten:<br />") + QStringLiteral("<br />")
            + fehler.join(u"<br />"));
        return;
    }

    m_verarbeitung->setStartzeitNettozeitnahme(istStartzeitStation());
    m_verarbeitung->setNurEndzeitFuerStaffeln(BitCheckBox1->isChecked());
    if (m_lesemodus == 2) {
        dateiEinlesen(QString());
        return;
    }
    if (!m_link)
        return;
    if (!m_verarbeitung->startReading())
        return;
    const auto modus = m_lesemodus == 1 ? TimingLink::Lesemodus::Handlesegeraet : TimingLink::Lesemodus::Fortlaufend;
    if (!m_link->startLesen(modus)) {
        m_verarbeitung->stopReading();
        return;
    }
    m_liest = true;
    Einstellungen1->setEnabled(false);
    RadioButton1->setEnabled(m_lesemodus == 0);
    RadioButton2->setEnabled(m_lesemodus == 1);
    RadioButton3->setEnabled(false);
    const bool startStation = istStartzeitStation();
    for (TBitCheckBox* box : std::as_const(m_strecken))
        box->setEnabled(false);
    MyBitCheckBox0->setEnabled(m_lesemodus == 0 && startStation);
    if (m_lesemodus == 0) {
        StoppuhrabgleichmitBrindle1->setEnabled(true);
        m_punkteWerdenGesetzt = true;
        for (int i = 0; i < RxCheckListBox1->count(); ++i)
            punktFreigeben(RxCheckListBox1->item(i), false);
        m_punkteWerdenGesetzt = false;
        if (StoppuhrabgleichmitBrindle1->isChecked())
            m_link->StoppuhrAbgleichen();
        if (m_linkArt == LinkArt::Quadrel)
            Timer4->start();
    }
    Button3->setEnabled(false);
    BitBtn3->setEnabled(true);
    PopUpPanel5->hide();
}

void TTimeReader::BitBtn3Click()
{
    for (TBitCheckBox* box : std::as_const(m_strecken))
        box->setEnabled(true);
    MyBitCheckBox0->setEnabled(true);
    punkteFreigabeAnwenden();
    Einstellungen1->setEnabled(true);
    RadioButton1->setEnabled(m_link != nullptr && !(istSeriell(m_linkArt) && !m_link->istVerbunden()));
    RadioButton2->setEnabled(m_link != nullptr && m_link->unterstuetztHandlesegeraet() && RadioButton1->isEnabled());
    RadioButton3->setEnabled(true);
    Button3->setEnabled(true);
    if (m_link)
        m_link->stopLesen();
    StoppuhrabgleichmitBrindle1->setEnabled(false);
    BitBtn3->setEnabled(false);
    m_verarbeitung->stopReading();
    Timer4->stop();
    m_liest = false;
    PopUpPanel5->show();
    setStatusText(kPanelSchritt, QStringLiteral("  Auslesen der Daten gestoppt"));
    uhrAnzeigeZuruecksetzen();
    if (MyBitCheckBox0->isChecked())
        BitCheckBox0Click();
}

void TTimeReader::zeileVomLink(const QString& zeile) { m_verarbeitung->appendLine(zeile); }

void TTimeReader::quittieren()
{
    if (AkustischeQuittierung1->isChecked())
        m_session.sound().playNotice();
}

// --- Clock ---------------------------------------------------------------------------------------

QString TTimeReader::uhrzeitText() const { return Label1->text(); }

ErzwungeneEndzeit TTimeReader::endzeitErzwingen(qint32 startnummer, const QString& laufzeit)
{
    const std::optional<Laufzeit> zeit = StrToLaufzeit(laufzeit);
    if (!zeit)
        return { ErzwungeneEndzeit::Art::Abgewiesen,
            QStringLiteral("Die Laufzeit „%1“ der Startnummer %2 ist keine gültige Zeit.")
                .arg(laufzeit)
                .arg(startnummer) };
    const ErzwungeneEndzeit e = m_verarbeitung->endzeitErzwingen(startnummer, *zeit);
    if (e.art == ErzwungeneEndzeit::Art::Abgewiesen)
        setStatusText(kPanelSchritt, QStringLiteral("  ") + e.text);
    return e;
}

void TTimeReader::Timer3Timer() { Label1->setText(m_uhr.anzeige(m_linkArt == LinkArt::Quadrel)); }

void TTimeReader::Timer4Timer()
{
    if (m_link && StoppuhrabgleichmitBrindle1->isChecked())
        m_link->StoppuhrAbgleichen();
}

void TTimeReader::uhrAnzeigeZuruecksetzen()
{
    Timer3->stop();
    m_uhr.reset();
    Label1->setText(m_linkArt == LinkArt::Quadrel ? QStringLiteral("0:00:00,00") : QStringLiteral("0:00:00,0"));
}

void TTimeReader::StoppuhrabgleichmitBrindle1Click()
{
    // The action has toggled itself already.
    if (StoppuhrabgleichmitBrindle1->isChecked() && m_link)
        m_link->StoppuhrAbgleichen();
}

void TTimeReader::Verbindungffnen1Click()
{
    if (!m_link)
        return;
    if (!m_link->istVerbunden())
        m_link->oeffnen();
    const bool offen = m_link->istVerbunden();
    Button3->setEnabled(offen && !m_liest);
    RadioButton1->setEnabled(offen);
    RadioButton2->setEnabled(offen && m_link->unterstuetztHandlesegeraet());
    Verbindungffnen1->setEnabled(!offen);
    Verbindungtrennen1->setEnabled(offen);
}

void TTimeReader::Verbindungtrennen1Click()
{
    if (!m_link)
        return;
    if (m_liest)
        BitBtn3Click();
    if (m_link->istVerbunden())
        m_link->schliessen();
    const bool offen = m_link->istVerbunden();
    Button3->setEnabled(offen || m_lesemodus == 2);
    Verbindungffnen1->setEnabled(!offen);
    Verbindungtrennen1->setEnabled(offen);
}

// --- The link of the timing system ------------------------------------------------------------------

namespace {

    // The serial settings of [ComPort1] on the link's port (the baud rate is the reading mode's).
    void seriellEinstellen(SerialReaderLink& link, const SerialPortSettings& s)
    {
        QSerialPort& port = link.port();
        port.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits));
        constexpr QSerialPort::Parity paritaeten[] = { QSerialPort::NoParity, QSerialPort::EvenParity,
            QSerialPort::OddParity, QSerialPort::MarkParity, QSerialPort::SpaceParity };
        port.setParity(paritaeten[qBound(0, s.parity, 4)]);
        port.setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop
                : s.stopBits == 3        ? QSerialPort::OneAndHalfStop
                                         : QSerialPort::OneStop);
        port.setFlowControl(s.flowControl == 1 ? QSerialPort::HardwareControl
                : s.flowControl == 2           ? QSerialPort::SoftwareControl
                                               : QSerialPort::NoFlowControl);
    }

} // namespace

std::unique_ptr<TimingLink> erstelleTimingLink(Session& session, DeviceClock& uhr)
{
    const SharedState& state = session.state();
    const Settings& settings = session.settings();
    const QString adresse = settings.get(keys::IPTimeSystem::Adress);
    switch (linkArtFuer(state.Zeitmessfamilie, state.Zeitmesssystem)) {
    case LinkArt::Keine:
        return nullptr;
    case LinkArt::Quadrel:
        return std::make_unique<OutsideProgramLink>(uhr);
    case LinkArt::BrindleSeriell:
    case LinkArt::CorvaneSeriell: {
        const SerialPortSettings seriell = SerialPortSettings::load(settings);
        const auto system
            = state.Zeitmesssystem == 1 ? SerialReaderLink::System::Corvane : SerialReaderLink::System::Brindle;
        auto link
            = std::make_unique<SerialReaderLink>(uhr, serialDevicePath(seriell.port), system, state.Zeitmessfamilie);
        seriellEinstellen(*link, seriell);
        return link;
    }
    case LinkArt::CorvaneNetzwerk:
        return std::make_unique<NetworkReaderLink>(uhr, adresse);
    case LinkArt::PacemarkNetzwerk:
        return std::make_unique<NetworkDecoderLink>(uhr, adresse);
    }
    return nullptr;
}

void linkEinstellungenUebernehmen(TimingLink& link, const Settings& settings)
{
    const QString adresse = settings.get(keys::IPTimeSystem::Adress);
    if (auto* leser = qobject_cast<NetworkReaderLink*>(&link)) {
        leser->setZiel(adresse, leser->port());
    } else if (auto* decoder = qobject_cast<NetworkDecoderLink*>(&link)) {
        decoder->setZiel(adresse, decoder->port());
    } else if (auto* seriell = qobject_cast<SerialReaderLink*>(&link)) {
        const SerialPortSettings s = SerialPortSettings::load(settings);
        const QString pfad = serialDevicePath(s.port);
        if (pfad != seriell->devicePath())
            seriell->setDevicePath(pfad);
        seriellEinstellen(*seriell, s);
    }
}

} // namespace velocan
