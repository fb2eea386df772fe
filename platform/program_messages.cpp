/*
 * Passes text messages between programs of the same user over local sockets named after a class
 * name. A sender connects, writes one frame and disconnects. The frame holds a big-endian body
 * length, an 8-byte data value, the sender class length, and then the sender class and the text in
 * UTF-16LE. The receiver keeps a byte buffer for each connection, cuts complete frames out of it
 * and emits messageReceived for each one. listen fails when another receiver already answers on
 * the name.
 */
#include "platform/program_messages.h"

#include "platform/socket_event_scope.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include <unistd.h>

namespace velocan::platform {

namespace {

    // Larger frames are no message of any program: the connection is dropped.
    constexpr quint32 kMaxFrame = 1u << 20;

    // Writes the low byte first whatever the host's byte order; 'A' (0x0041) becomes 0x41 0x00.
    QByteArray utf16le(const QString& text)
    {
        QByteArray bytes;
        bytes.reserve(text.size() * 2);
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            bytes.append(static_cast<char>(u & 0xff));
            bytes.append(static_cast<char>(u >> 8));
        }
        return bytes;
    }

    // Reads 2 * units bytes; read checks the frame length before calling this.
    QString fromUtf16le(const char* data, qsizetype units)
    {
        QString text;
        text.reserve(units);
        for (qsizetype i = 0; i < units; ++i) {
            const auto lo = static_cast<unsigned char>(data[2 * i]);
            const auto hi = static_cast<unsigned char>(data[2 * i + 1]);
            text.append(QChar(static_cast<char16_t>(lo | (hi << 8))));
        }
        return text;
    }

    // For sender "AB" and text "x", the body is 8 + 2 + 4 + 2 = 16 bytes and the frame 20; the
    // sender is cut to 0xffff units so its count fits in 16 bits.
    QByteArray frame(const QString& text, const QString& senderClass, quint64 dwData)
    {
        QByteArray body;
        char buf[8];
        qToBigEndian<quint64>(dwData, buf);
        body.append(buf, 8);
        qToBigEndian<quint16>(static_cast<quint16>(qMin<qsizetype>(senderClass.size(), 0xffff)), buf);
        body.append(buf, 2);
        body.append(utf16le(senderClass.left(0xffff)));
        body.append(utf16le(text));
        QByteArray out;
        qToBigEndian<quint32>(static_cast<quint32>(body.size()), buf);
        out.append(buf, 4);
        out.append(body);
        return out;
    }

} // namespace

// The user id keeps different users apart; uid 1000, scope "t" and class "C" give
// "velocan-msg-1000-t-C".
QString programMessageServerName(const QString& className)
{
    const QString scope = qEnvironmentVariable("VELOCAN_MESSAGE_SCOPE");
    if (!scope.isEmpty())
        return QStringLiteral("velocan-msg-%1-%2-%3").arg(::getuid()).arg(scope, className);
    return QStringLiteral("velocan-msg-%1-%2").arg(::getuid()).arg(className);
}

ProgramMessageReceiver::ProgramMessageReceiver(QObject* parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    // UserAccessOption limits the socket to the current user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &ProgramMessageReceiver::accept);
}

ProgramMessageReceiver::~ProgramMessageReceiver() { close(); }

bool ProgramMessageReceiver::listen(const QString& className)
{
    close();
    const QString name = programMessageServerName(className);
    // The probe comes before removeServer so that the socket file of a live receiver is never
    // removed.
    if (receiverExists(className))
        return false;
    // Nobody answers on the name: a socket file left by a program that ended may remain.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name))
        return false;
    m_className = className;
    return true;
}

void ProgramMessageReceiver::close()
{
    if (m_server->isListening())
        m_server->close();
    // Disconnecting first keeps the sockets' handlers from running on the cleared map.
    for (auto it = m_buffers.begin(); it != m_buffers.end(); ++it) {
        it.key()->disconnect(this);
        it.key()->deleteLater();
    }
    m_buffers.clear();
    m_className.clear();
}

bool ProgramMessageReceiver::isListening() const { return m_server->isListening(); }

void ProgramMessageReceiver::accept()
{
    const SocketEventScope accepting;
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, {});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const SocketEventScope event;
            read(socket);
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            const SocketEventScope event;
            // Data that arrived together with the close is still read before the buffer is
            // dropped.
            read(socket);
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Bytes may already be waiting before the handlers were connected.
        read(socket);
    }
}

void ProgramMessageReceiver::read(QLocalSocket* socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    it->append(socket->readAll());
    QByteArray& buf = *it;
    qsizetype pos = 0;
    while (buf.size() - pos >= 4) {
        const quint32 len = qFromBigEndian<quint32>(buf.constData() + pos);
        // 10 bytes is the data value plus the sender count, and the rest must be whole UTF-16
        // units, so it must be even.
        if (len > kMaxFrame || len < 10 || (len - 10) % 2 != 0) {
            // Not a message frame: nothing of it can be trusted.
            buf.clear();
            socket->abort();
            return;
        }
        // An incomplete frame stays in the buffer until more bytes arrive.
        if (buf.size() - pos - 4 < static_cast<qsizetype>(len))
            break;
        const char* body = buf.constData() + pos + 4;
        const quint64 dwData = qFromBigEndian<quint64>(body);
        const quint16 senderUnits = qFromBigEndian<quint16>(body + 8);
        if (10 + 2 * static_cast<quint32>(senderUnits) > len) {
            buf.clear();
            socket->abort();
            return;
        }
        const QString sender = fromUtf16le(body + 10, senderUnits);
        // With len 16 and 2 sender units, (16 - 10 - 4) / 2 gives 1 text unit.
        const qsizetype textUnits = (len - 10 - 2 * senderUnits) / 2;
        const QString text = fromUtf16le(body + 10 + 2 * senderUnits, textUnits);
        pos += 4 + len;
        emit messageReceived(text, sender, dwData);
        // The handler may have closed the receiver.
        if (!m_buffers.contains(socket))
            return;
    }
    // Only the consumed frames are removed; a partial frame stays at the front.
    buf.remove(0, pos);
}

bool receiverExists(const QString& className)
{
    QLocalSocket probe;
    probe.connectToServer(programMessageServerName(className));
    const bool there = probe.waitForConnected(200);
    probe.abort();
    return there;
}

SendResult sendProgramMessage(
    const QString& className, const QString& text, const QString& senderClass, quint64 dwData, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(programMessageServerName(className));
    if (!socket.waitForConnected(timeoutMs))
        return SendResult::NoReceiver;
    socket.write(frame(text, senderClass, dwData));
    // If any write wait runs past timeoutMs, the result is Failed even though part of the frame
    // may have gone out.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return SendResult::Failed;
    }
    // The receiver's disconnected handler reads whatever is still buffered.
    socket.disconnectFromServer();
    return SendResult::Sent;
}

} // namespace velocan::platform
