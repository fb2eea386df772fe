/*
 * Drives a transponder reader over a serial port in one of two modes. Continuous mode runs at
 * 38400 baud and polls with "i" at the configured interval. Handheld mode switches a 38400-baud
 * port to 9600, sends "OI", waits out the single-shot pause and then polls with "S" every 400 ms.
 * Received bytes are cut into lines by the ZeilenPuffer, and each line goes to zeileBehandeln,
 * which turns handheld tags, clock replies and detections into queue lines or refusals. A lost
 * port closes the link and reports that reading stopped.
 */
#include "capture/links/serial_reader_link.h"

#include "capture/links/network_reader_link.h"
#include "platform/socket_event_scope.h"

#include <QRegularExpression>
#include <QTimer>

namespace velocan {

QString serialDevicePath(const QString& setting)
{
    // Some traced settings: " com3 " gives "/dev/ttyS2" and "" gives "/dev/ttyS0". "COM0" fails
    // the n >= 1 test and becomes "/dev/COM0". "COM1234" has four digits, so it does not match and
    // becomes "/dev/COM1234".
    const QString name = setting.trimmed().isEmpty() ? QStringLiteral("COM1") : setting.trimmed();
    if (name.startsWith(u'/'))
        return name;
    static const QRegularExpression com(QStringLiteral("^COM(\\d{1,3})$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(name);
    if (m.hasMatch()) {
        const int n = m.captured(1).toInt();
        if (n >= 1)
            return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    return QStringLiteral("/dev/") + name;
}

SerialReaderLink::SerialReaderLink(
    DeviceClock& clock, const QString& devicePath, System system, TimingFamily familie, QObject* parent)
    : TimingLink(clock, parent)
    , m_path(devicePath)
    , m_system(system)
    , m_familie(familie)
    , m_port(new QSerialPort(this))
    , m_poll(new QTimer(this))
    , m_pause(new QTimer(this))
    , m_uhr(new UhrAnfrage(this))
{
    m_port->setPortName(m_path);
    m_poll->setInterval(m_intervall);
    m_pause->setSingleShot(true);
    m_pause->setInterval(kPauseNachOiMs);
    connect(m_port, &QSerialPort::readyRead, this, &SerialReaderLink::empfangen);
    connect(m_port, &QSerialPort::errorOccurred, this, &SerialReaderLink::portFehler);
    connect(m_poll, &QTimer::timeout, this, &SerialReaderLink::poll);
    // The pause starts the poll only if reading still runs, so a stop within the 500 ms after "OI"
    // stays a stop.
    connect(m_pause, &QTimer::timeout, this, [this] {
        if (m_liest)
            m_poll->start();
    });
    connect(m_uhr, &UhrAnfrage::beendet, this, [this](bool mitAntwort) {
        if (!mitAntwort)
            emit uhrAnfrageOhneAntwort();
    });
}

SerialReaderLink::~SerialReaderLink()
{
    // Nobody listens any more while the owner goes away.
    blockSignals(true);
    schliessen();
}

void SerialReaderLink::setDevicePath(const QString& devicePath)
{
    schliessen();
    m_path = devicePath;
    m_port->setPortName(m_path);
}

bool SerialReaderLink::schnittstelleVorhanden(const QString& devicePath)
{
    // The probe port is a throwaway that is closed at once, so the path stays free for the link to
    // open.
    QSerialPort probe;
    probe.setPortName(devicePath);
    if (!probe.open(QIODevice::ReadWrite))
        return false;
    probe.close();
    return true;
}

bool SerialReaderLink::oeffnen()
{
    if (m_port->isOpen())
        return true;
    if (!m_port->open(QIODevice::ReadWrite)) {
        emit fehler(QStringLiteral("Die serielle Schnittstelle %1 konnte nicht geöffnet werden (%2).")
                        .arg(m_path, m_port->errorString()));
        emit verbindungGeaendert(Verbindung::Getrennt, QStringLiteral("Schnittstelle %1 nicht geöffnet").arg(m_path));
        return false;
    }
    // Whatever waited in the driver before the port was ours is no reply to us; while reading
    // runs the buffers are never cleared.
    m_port->clear();
    m_puffer.leeren();
    emit verbindungGeaendert(Verbindung::Verbunden, QStringLiteral("Schnittstelle %1 geöffnet").arg(m_path));
    return true;
}

void SerialReaderLink::schliessen()
{
    stopLesen();
    if (m_port->isOpen()) {
        m_port->close();
        emit verbindungGeaendert(Verbindung::Getrennt, QStringLiteral("Schnittstelle %1 geschlossen").arg(m_path));
    }
    m_puffer.leeren();
}

TimingLink::Verbindung SerialReaderLink::verbindung() const
{
    return m_port->isOpen() ? Verbindung::Verbunden : Verbindung::Getrennt;
}

void SerialReaderLink::setBaud(qint32 baud)
{
    if (m_port->baudRate() != baud)
        m_port->setBaudRate(baud);
}

bool SerialReaderLink::startLesen(Lesemodus modus)
{
    // A failed open has already emitted fehler; it returns before any reading state changes.
    if (!oeffnen())
        return false;
    stopLesen();
    m_modus = modus;
    m_liest = true;
    // A partial line left from before the start is dropped so it cannot be joined to the first
    // reply in the new mode.
    m_puffer.leeren();
    if (modus == Lesemodus::Fortlaufend) {
        m_poll->setInterval(m_intervall);
        setBaud(kBaudFortlaufend);
        m_poll->start();
    } else {
        // Forgetting the last handheld tag lets the first tag after each start be queued, even if
        // it equals the last tag of the previous run.
        m_letzteHandleserkennung.clear();
        m_poll->setInterval(kHandPollMs);
        // Only a port at 38400 is switched to 9600; a port set to another rate, say 19200, keeps
        // that rate.
        if (m_port->baudRate() == kBaudFortlaufend)
            setBaud(kBaudHandlesegeraet);
        schreiben("OI");
        // The reader needs a moment after "OI"; the poll starts when it is over.
        m_pause->start();
    }
    return true;
}

void SerialReaderLink::stopLesen()
{
    m_liest = false;
    m_poll->stop();
    m_pause->stop();
    m_uhr->abbrechen();
}

void SerialReaderLink::setPollIntervall(int ms)
{
    m_intervall = qMax(1, ms);
    // In handheld mode the new interval is only stored; the next continuous start applies
    // m_intervall to the timer.
    if (m_modus == Lesemodus::Fortlaufend)
        m_poll->setInterval(m_intervall);
}

void SerialReaderLink::setUhrFrist(int ms) { m_uhr->setFrist(ms); }

void SerialReaderLink::schreiben(const QByteArray& bytes)
{
    if (m_port->isOpen())
        m_port->write(bytes);
}

void SerialReaderLink::poll()
{
    // A waiting clock request holds the poll back, so the reply is not buried in detections.
    if (m_uhr->wartet())
        return;
    schreiben(m_modus == Lesemodus::Fortlaufend ? QByteArrayLiteral("i") : QByteArrayLiteral("S"));
}

void SerialReaderLink::StoppuhrAbgleichen()
{
    clock().anfrage();
    // With the port closed no request is started, so the poll is never held back by it.
    if (!m_port->isOpen())
        return;
    m_uhr->starten([this] { schreiben("t"); });
}

void SerialReaderLink::geraeteuhrStellen(const QTime& zeit)
{
    schreiben(DeviceClock::zeitSetzBefehlLeser(QDate::currentDate(), zeit));
}

void SerialReaderLink::empfangen()
{
    const platform::SocketEventScope event;
    bool ueberlauf = false;
    const QStringList zeilen = m_puffer.zeilen(m_port->readAll(), &ueberlauf);
    // An overflow is reported once, with an empty line text, before the complete lines of this
    // read are handled.
    if (ueberlauf)
        emit zeileAbgewiesen(QString(), QStringLiteral("Daten ohne Zeilenende von der Zeitmessanlage verworfen"));
    for (const QString& z : zeilen) {
        // A receiver of the signals emitted for one line may close the link; the remaining lines
        // of this read are then dropped.
        if (!m_port->isOpen())
            return;
        zeileBehandeln(z);
    }
}

void SerialReaderLink::zeileBehandeln(QString zeile)
{
    // For Zordex the first three characters, "OK" and the character after it, are removed before
    // any other rule looks at the line.
    if (m_familie == TimingFamily::Zordex && zeile.startsWith(QStringLiteral("OK")))
        zeile.remove(0, 3);
    // Any line containing "xx" is dropped silently in both modes.
    if (zeile.contains(QStringLiteral("xx")))
        return;

    if (m_modus == Lesemodus::Handlesegeraet) {
        // The reader's buffer held the line with its line feed: 19 and 10 characters.
        const qsizetype laenge = zeile.size() + 1;
        if (zeile.startsWith(u'I') && laenge == 19) {
            schreiben("R04");
            return;
        }
        if (laenge != 10)
            return;
        // Stopping and restarting the timer around a tag delays the next "S" by a full 400 ms. The
        // timer restarts only if it was running and reading still runs.
        const bool lief = m_poll->isActive();
        m_poll->stop();
        // The same tag arriving again in a row is ignored; only a tag that differs from the
        // previous one is queued or refused.
        if (zeile != m_letzteHandleserkennung) {
            m_letzteHandleserkennung = zeile;
            bool ok = false;
            // The first six characters are read as hexadecimal. "0F423F" gives 999999 and is
            // queued as "S0999999". "989680" gives 10000000 and is refused, since six hex digits
            // can reach 16777215.
            const qint64 id = zeile.left(6).toLongLong(&ok, 16);
            if (!ok || id > 9999999) {
                emit zeileAbgewiesen(
                    zeile, QStringLiteral("Kennung des Handlesegeräts ist keine gültige Transpondernummer"));
            } else {
                emit zeileEmpfangen(QStringLiteral("000000 ") + clock().queueZeit() + QStringLiteral(" S")
                    + QStringLiteral("%1").arg(id, 7, 10, QLatin1Char('0')) + QStringLiteral("L0011010"));
                emit quittung();
            }
        }
        if (lief && m_liest)
            m_poll->start();
        return;
    }

    // The existing rule sends lines shorter than 12 characters to the clock, so they are never
    // treated as detections.
    if (zeile.size() < 12) {
        // Only a well-formed clock text is a clock reply; any other short line is noise.
        if (clock().StoppUhrStellen(zeile)) {
            m_uhr->beantwortet();
            emit uhrAbgeglichen();
        }
        return;
    }
    // Lines of exactly 12 characters, lines containing "-" or "x", and lines carrying that fixed
    // code are dropped without a refusal.
    if (zeile.size() == 12 || zeile.contains(u'-') || zeile.contains(u'x')
        || zeile.contains(QStringLiteral("S0000000L0000000")))
        return;
    QString eintrag = zeile;
    // Corvane lines are rewritten by ReadBibID into the queue form before the shape check; Brindle
    // lines are checked as received.
    if (m_system == System::Corvane) {
        const std::optional<QString> z = ReadBibID(zeile);
        if (!z) {
            emit zeileAbgewiesen(zeile, QStringLiteral("Zeile des Lesegeräts enthält keinen Transpondercode"));
            return;
        }
        eintrag = *z;
    }
    // The check uses the default of one fraction digit for both reader systems.
    const QString grund = empfangszeilePruefen(eintrag);
    if (!grund.isEmpty()) {
        // A refusal reports the received line, not the rewritten Corvane entry.
        emit zeileAbgewiesen(zeile, grund);
        return;
    }
    emit zeileEmpfangen(eintrag);
    emit quittung();
}

void SerialReaderLink::portFehler(QSerialPort::SerialPortError code)
{
    const platform::SocketEventScope event;
    // Only a lost device ends the link; the others are reported by the call that failed.
    if (code != QSerialPort::ResourceError)
        return;
    // Reading is captured before schliessen clears it, so lesenAngehalten follows only an
    // interrupted read, and it comes after fehler as the signal promises.
    const bool lief = m_liest;
    emit fehler(QStringLiteral("Die Verbindung zur seriellen Schnittstelle %1 ist abgebrochen (%2).")
                    .arg(m_path, m_port->errorString()));
    schliessen();
    if (lief)
        emit lesenAngehalten();
}

} // namespace velocan
