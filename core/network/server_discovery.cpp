/*
 * Runs the discovery exchange on one shared UDP port. open binds the socket, startSearch starts a
 * timer whose ticks broadcast the question a fixed number of times, and read handles every
 * datagram that arrives. Every question heard, including this station's own, is answered with the
 * computer name. These answers are counted so their echoes can be skipped, and other names are
 * kept, once each, only while a search runs. close stops the search and the socket; open calls it
 * first, so a reopened socket starts from zero echoes.
 */
#include "core/network/server_discovery.h"

#include "platform/socket_event_scope.h"

#include <QDebug>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

namespace velocan {

ServerDiscovery::ServerDiscovery(QObject* parent)
    : QObject(parent)
    , m_socket(new QUdpSocket(this))
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(kSearchIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &ServerDiscovery::tick);
    connect(m_socket, &QUdpSocket::readyRead, this, &ServerDiscovery::read);
}

ServerDiscovery::~ServerDiscovery() = default;

bool ServerDiscovery::open(const NetworkPorts& ports, const QString& computername)
{
    close();
    m_ports = ports;
    m_computername = computername;
    m_ownAnswers = 0;
    // Bound on every IPv4 address, so that answers sent to the broadcast address arrive.
    if (!m_socket->bind(QHostAddress(QHostAddress::AnyIPv4), ports.discovery,
            QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        m_error = m_socket->errorString();
        return false;
    }
    // With port 0 requested, the port the system chose is stored, so broadcasts go to the port
    // actually bound.
    m_ports.discovery = m_socket->localPort();
    m_error.clear();
    return true;
}

void ServerDiscovery::close()
{
    stopSearch();
    m_socket->close();
}

bool ServerDiscovery::isOpen() const { return m_socket->state() == QAbstractSocket::BoundState; }

quint16 ServerDiscovery::localPort() const { return isOpen() ? m_socket->localPort() : quint16 { 0 }; }

bool ServerDiscovery::broadcasting() const { return m_timer->isActive(); }

void ServerDiscovery::startSearch()
{
    m_searching = true;
    m_servers.clear();
    m_broadcasts = 0;
    m_timer->start();
    tick(); // the first question goes out at once
}

void ServerDiscovery::stopSearch()
{
    m_searching = false;
    m_timer->stop();
}

void ServerDiscovery::tick()
{
    broadcast(kQuestion.toLatin1());
    // The first tick runs at once from startSearch, so the tenth goes out 2700 ms later at 300 ms
    // intervals; m_searching stays true, so answers are still taken after the timer stops.
    if (++m_broadcasts >= kSearchBroadcasts) {
        m_timer->stop();
        emit broadcastsEnded();
    }
}

void ServerDiscovery::broadcast(const QByteArray& text)
{
    // Sending before open or after close does nothing.
    if (!isOpen())
        return;
    if (m_socket->writeDatagram(text, m_ports.broadcastAddress, m_ports.discovery) < 0)
        qWarning() << "discovery: cannot send to" << m_ports.broadcastAddress << m_socket->errorString();
}

void ServerDiscovery::read()
{
    const platform::SocketEventScope event;
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        QByteArray bytes = datagram.data();
        // Anything from the first NUL byte on is cut off, so a name padded with zeros compares
        // equal to the bare name.
        const qsizetype nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        const QString text = QString::fromLatin1(bytes);
        // Answered even when the question is this station's own; each answer raises the count of
        // echoes to skip below.
        if (text == kQuestion) {
            broadcast(m_computername.toLatin1());
            ++m_ownAnswers;
            continue;
        }
        // The own answers come back and are no server. They are told by count, not by name
        // alone: two stations on one computer answer with the same name, and each must still
        // find the other.
        if (text == m_computername && m_ownAnswers > 0) {
            --m_ownAnswers;
            continue;
        }
        // Outside a search, answers are read and discarded; an empty name never becomes an entry.
        if (!m_searching || text.isEmpty())
            continue;
        // The entry is two backslashes before the name: the name PC2 gives \\PC2.
        const QString entry = QStringLiteral("\\\\") + text;
        if (m_servers.contains(entry))
            continue;
        m_servers.append(entry);
        emit serverFound(entry);
    }
}

} // namespace velocan
