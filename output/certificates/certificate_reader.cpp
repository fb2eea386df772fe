/*
 * Talks to the transponder reader through a serial port and a poll timer, both owned by the
 * object. The timer writes "S" while the port is open. Bytes from `readyRead` are gathered into
 * lines by `empfangen`, and `zeile` sorts each finished line into an acknowledgement, a start
 * number or a discarded line. Start numbers are emitted at once, or queued while the reader is
 * held and released in order when the hold ends.
 */
#include "output/certificates/certificate_reader.h"

#include "output/certificates/certificate_selection.h"
#include "platform/socket_event_scope.h"

#include <QSerialPort>
#include <QTimer>

namespace velocan::certificates {

UrkundenLeser::UrkundenLeser(QObject* parent)
    : QObject(parent)
    , m_port(new QSerialPort(this))
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(kPollMs);
    connect(m_timer, &QTimer::timeout, this, &UrkundenLeser::poll);
    connect(m_port, &QSerialPort::readyRead, this, [this] {
        const platform::SocketEventScope event;
        empfangen(m_port->readAll());
    });
}

UrkundenLeser::~UrkundenLeser() { schliessen(); }

bool UrkundenLeser::oeffnen(const QString& geraetepfad, qint32 baud)
{
    // Reopening closes the old port first and drops any half-received line.
    schliessen();
    m_fehler.clear();
    m_port->setPortName(geraetepfad);
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_fehler = QStringLiteral("Die serielle Schnittstelle \"%1\" konnte nicht geöffnet werden: %2")
                       .arg(geraetepfad, m_port->errorString());
        return false;
    }
    // The line settings are applied only once the port is open.
    m_port->setBaudRate(baud);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    m_port->setDataTerminalReady(false);
    m_port->setRequestToSend(false);
    m_puffer.clear();
    m_timer->start();
    return true;
}

void UrkundenLeser::schliessen()
{
    m_timer->stop();
    if (m_port->isOpen())
        m_port->close();
    m_puffer.clear();
}

bool UrkundenLeser::offen() const { return m_port->isOpen(); }

bool UrkundenLeser::pollt() const { return m_timer->isActive(); }

void UrkundenLeser::setAngehalten(bool an)
{
    m_angehalten = an;
    // The loop re-checks the hold after each emit, so a slot that holds again stops the release
    // and the rest stay queued.
    while (!m_angehalten && !m_wartend.isEmpty())
        emit startnummerGelesen(m_wartend.takeFirst());
}

void UrkundenLeser::poll() { schreiben(QByteArrayLiteral("S")); }

void UrkundenLeser::schreiben(const QByteArray& bytes)
{
    // A write while the port is closed is silently dropped.
    if (m_port->isOpen())
        m_port->write(bytes);
}

void UrkundenLeser::empfangen(const QByteArray& bytes)
{
    for (char c : bytes) {
        m_puffer.append(c);
        if (c == '\n') {
            // The buffer is emptied before the line is handled, so any bytes arriving during
            // handling start a new line.
            const QByteArray z = m_puffer;
            m_puffer.clear();
            zeile(z);
        } else if (m_puffer.size() > kMaxZeile) {
            // No line of the reader is that long: noise without line ends is dropped.
            emit zeileVerworfen(QString::fromLatin1(m_puffer.left(40)));
            m_puffer.clear();
        }
    }
}

void UrkundenLeser::zeile(const QByteArray& z)
{
    const QString text = QString::fromLatin1(z);
    // Polling pauses while the acknowledgement is sent and resumes only if the port is still open.
    if (z.size() == 19 && z.startsWith('I')) {
        m_timer->stop();
        schreiben(QByteArrayLiteral("R04"));
        if (m_port->isOpen())
            m_timer->start();
        return;
    }
    // The length includes the line feed. A line of that length that `HexStartnummer` rejects is
    // reported as discarded.
    if (z.size() == 10) {
        if (const std::optional<int> nr = HexStartnummer(text)) {
            if (m_angehalten)
                m_wartend.append(*nr);
            else
                emit startnummerGelesen(*nr);
        } else {
            emit zeileVerworfen(text.trimmed());
        }
    } else {
        emit zeileVerworfen(text.trimmed());
    }
    // Polling restarts after any line if it was stopped while the port stayed open.
    if (m_port->isOpen() && !m_timer->isActive())
        m_timer->start();
}

} // namespace velocan::certificates
