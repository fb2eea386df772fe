/*
 * Lets stations share one stopwatch start over TCP. A listening station answers each request it
 * finds in a connection's byte stream with a fixed-size answer holding its time of day and its
 * effective start, and it sends that answer to every connected socket. A synchronising station
 * connects as a client, sends the request, and on a usable answer adopts the server's start,
 * shifted by the difference between the two clocks. The mode moves from Stopped or Alone through
 * Synchronising to Synchronised. fail drops it back to Alone or Stopped, writes the backups and
 * reports partnerLost or synchronisationFailed, depending on the mode it left. closeClient runs
 * before every new client and on every failure; it stops the answer timer and cuts the old
 * socket's signals.
 */
#include "capture/manual/stopwatch_sync.h"

#include "platform/socket_event_scope.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <cstring>

namespace velocan {

namespace stopwatchsync {

    namespace {
        void putDouble(QByteArray& bytes, qsizetype at, double value)
        {
            quint64 bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            qToLittleEndian(bits, bytes.data() + at);
        }
        // No bounds check is made here; decodeAnswer checks the size before it reads offsets 0 and
        // 8.
        double getDouble(QByteArrayView bytes, qsizetype at)
        {
            const quint64 bits = qFromLittleEndian<quint64>(bytes.data() + at);
            double value = 0.0;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
    }

    QByteArray encodeAnswer(qint64 serverTime, std::optional<qint64> serverStart)
    {
        QByteArray bytes(kAnswerSize, '\0');
        putDouble(bytes, 0, daysFromMsecs(serverTime));
        // Both values are day fractions; a stopwatch that is not running sends 0.0 as its start.
        putDouble(bytes, 8, serverStart ? daysFromMsecs(*serverStart) : 0.0);
        return bytes;
    }

    std::optional<Answer> decodeAnswer(QByteArrayView bytes)
    {
        // Only a short answer is rejected; readAnswers always passes exactly kAnswerSize bytes.
        if (bytes.size() < kAnswerSize)
            return std::nullopt;
        const std::optional<qint64> time = msecsFromDays(getDouble(bytes, 0));
        const std::optional<qint64> start = msecsFromDays(getDouble(bytes, 8));
        if (!time || !start)
            return std::nullopt;
        Answer a;
        a.serverTime = *time;
        // 0 is what a server sends when its stopwatch never ran.
        if (*start != 0)
            a.serverStart = start;
        return a;
    }

    qint64 adoptedStart(qint64 localTime, qint64 serverTime, qint64 serverStart)
    {
        // The server's start is shifted by how far the local clock is ahead: with local 10:00:05,
        // server 10:00:00 and server start 09:30:00, the result is 09:30:05, so both stations show
        // the same reading. The wrap keeps results near midnight inside the day.
        const qint64 s = serverStart + (localTime - serverTime);
        return ((s % kMsProTag) + kMsProTag) % kMsProTag;
    }

} // namespace stopwatchsync

StopwatchStation::StopwatchStation(
    Stopwatch& stopwatch, quint16 port, const QHostAddress& listenAddress, QObject* parent)
    : QObject(parent)
    , m_stopwatch(stopwatch)
    , m_port(port)
    , m_serverPort(port)
    , m_listenAddress(listenAddress)
    , m_answerTimer(new QTimer(this))
{
    // Each ask arms the timer once, and an answer or closeClient stops it.
    m_answerTimer->setSingleShot(true);
    connect(m_answerTimer, &QTimer::timeout, this, [this] {
        // A server that took the connection and stays silent: waiting on would leave the
        // stopwatch unsynchronised without a word.
        closeClient();
        fail(Failure::NoAnswer);
    });
}

StopwatchStation::~StopwatchStation()
{
    closeClient();
    closeListener();
}

bool StopwatchStation::openListener(QString* fehler)
{
    // Any earlier listener and its connections are dropped first. On failure the server is deleted
    // at once, so listening() and listenerPort() report that nothing is open.
    closeListener();
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &StopwatchStation::acceptConnections);
    if (!m_server->listen(m_listenAddress, m_port)) {
        if (fehler)
            *fehler = QStringLiteral("Die Stoppuhr kann auf Port %1 nicht angeboten werden: %2")
                          .arg(m_port)
                          .arg(m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return false;
    }
    return true;
}

void StopwatchStation::closeListener()
{
    for (const QPointer<QTcpSocket>& c : std::as_const(m_connections))
        if (c)
            c->deleteLater();
    m_connections.clear();
    // The buffers are keyed by socket pointer, so they are cleared together with the connections
    // they belong to.
    m_requestBuffers.clear();
    if (m_server) {
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
}

bool StopwatchStation::listening() const { return m_server && m_server->isListening(); }

quint16 StopwatchStation::listenerPort() const { return m_server ? m_server->serverPort() : 0; }

void StopwatchStation::acceptConnections()
{
    const platform::SocketEventScope accepting;
    // All pending connections are taken in one call. Each one gets a request handler, plus a
    // disconnect handler that drops its buffer and its list entry.
    while (QTcpSocket* c = m_server->nextPendingConnection()) {
        m_connections.append(c);
        connect(c, &QTcpSocket::readyRead, this, [this, c] { serve(c); });
        connect(c, &QTcpSocket::disconnected, this, [this, c] {
            const platform::SocketEventScope event;
            m_requestBuffers.remove(c);
            m_connections.removeAll(QPointer<QTcpSocket>(c));
            c->deleteLater();
        });
    }
}

void StopwatchStation::serve(QTcpSocket* connection)
{
    // Requests are cut from the byte stream: two that arrive in one read are answered twice, a
    // request split over two reads once. Bytes that are no request are passed over.
    const platform::SocketEventScope event;
    QByteArray& buffer = m_requestBuffers[connection];
    buffer += connection->readAll();
    int requests = 0;
    qsizetype at = 0;
    // Each full request counts once, and everything up to its end is removed, including any junk
    // in front of it.
    while ((at = buffer.indexOf(stopwatchsync::kRequest)) >= 0) {
        buffer.remove(0, at + stopwatchsync::kRequest.size());
        ++requests;
    }
    // Only kRequest.size() - 1 trailing bytes are kept: enough for the start of a request split
    // over reads, never a whole request, so nothing is counted twice.
    if (buffer.size() > stopwatchsync::kRequest.size() - 1)
        buffer = buffer.right(stopwatchsync::kRequest.size() - 1);

    for (int i = 0; i < requests; ++i) {
        // effectiveStart is sent rather than start, so a server whose clock was set during the run
        // still hands out a start that gives its true reading.
        const std::optional<qint64> start
            = m_stopwatch.running() ? std::optional<qint64>(m_stopwatch.effectiveStart()) : std::nullopt;
        const QByteArray answer = stopwatchsync::encodeAnswer(m_stopwatch.clock().msecsOfDay(), start);
        // Every connected stopwatch hears the answer, so all of them stay in step.
        for (const QPointer<QTcpSocket>& c : std::as_const(m_connections))
            if (c && c->state() == QAbstractSocket::ConnectedState)
                c->write(answer);
    }
}

void StopwatchStation::setMode(Mode mode)
{
    // Listeners hear modeChanged only on a real change.
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged();
}

void StopwatchStation::writeBackups()
{
    // Without a backup folder, or while stopped, nothing is written. The start written is start(),
    // the instant last given to the stopwatch.
    if (m_backupFolder.isEmpty() || !m_stopwatch.running())
        return;
    const QString fehler = stopwatchbackup::write(m_backupFolder, m_stopwatch.clock().today(), m_stopwatch.start());
    if (!fehler.isEmpty())
        emit backupFailed(fehler);
}

void StopwatchStation::startAlone(std::optional<qint64> earlierStart)
{
    // The client is closed first, so a late answer cannot replace the start chosen here.
    closeClient();
    if (earlierStart)
        m_stopwatch.startAt(*earlierStart);
    else
        m_stopwatch.startNow();
    setMode(Mode::Alone);
    writeBackups();
}

void StopwatchStation::resume(qint64 start)
{
    closeClient();
    // Unlike startAlone, this writes no backup.
    m_stopwatch.startAt(start);
    setMode(Mode::Alone);
}

void StopwatchStation::startAndSynchronise()
{
    // A stopwatch that runs keeps its reading until the server's start is adopted: should no
    // answer come, the race goes on with the time it had.
    if (!m_stopwatch.running())
        m_stopwatch.startNow();
    setMode(Mode::Synchronising);
    ask();
}

void StopwatchStation::synchroniseWith(const QString& host)
{
    // A station that synchronises with another stops offering its own stopwatch and drops its old
    // client before it connects anew.
    closeListener();
    closeClient();
    m_host = host;
    startAndSynchronise();
}

void StopwatchStation::fallBackToSingle()
{
    closeClient();
    // With the host reset to localhost, a later answer counts as another stopwatch only when
    // m_fremdeStoppuhr is set.
    m_host = QStringLiteral("localhost");
    setMode(m_stopwatch.running() ? Mode::Alone : Mode::Stopped);
    writeBackups();
}

void StopwatchStation::stop()
{
    closeClient();
    closeListener();
    m_stopwatch.stop();
    setMode(Mode::Stopped);
}

void StopwatchStation::ask()
{
    // When already connected, the request goes out at once and the waiting time starts again.
    if (m_client && m_client->state() == QAbstractSocket::ConnectedState) {
        m_client->write(stopwatchsync::kRequest.toByteArray());
        m_answerTimer->start(m_answerTimeoutMs);
        return;
    }
    if (m_client && m_client->state() != QAbstractSocket::UnconnectedState)
        return; // the request goes once the connection stands; the waiting time runs
    // The timer starts before connecting, so a connection that never stands also ends in NoAnswer.
    closeClient();
    m_answerTimer->start(m_answerTimeoutMs);
    m_client = new QTcpSocket(this);
    m_answerBuffer.clear();
    connect(m_client, &QTcpSocket::connected, this, [this] {
        const platform::SocketEventScope event;
        m_client->write(stopwatchsync::kRequest.toByteArray());
    });
    connect(m_client, &QTcpSocket::readyRead, this, &StopwatchStation::readAnswers);
    connect(m_client, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // Refused, broken off, or the partner's program ended: its stopwatch is gone.
        const platform::SocketEventScope event;
        closeClient();
        fail(Failure::Unreachable);
    });
    m_client->connectToHost(m_host, m_serverPort);
}

void StopwatchStation::fail(Failure failure)
{
    const Mode was = m_mode;
    // Outside the two synchronising modes a late error or timeout does nothing, which keeps one
    // failure from being reported twice. The old mode is kept because setMode overwrites it.
    if (was != Mode::Synchronising && was != Mode::Synchronised)
        return;
    closeClient();
    setMode(m_stopwatch.running() ? Mode::Alone : Mode::Stopped);
    // The start it runs from now is what a restart must find.
    writeBackups();
    if (was == Mode::Synchronised)
        emit partnerLost();
    else
        emit synchronisationFailed(failure);
}

void StopwatchStation::closeClient()
{
    m_answerTimer->stop();
    if (!m_client)
        return;
    // Signals are cut before abort, so the abort's own error signals cannot reach fail again.
    // deleteLater is used because this can run inside the socket's own errorOccurred handler.
    m_client->disconnect(this);
    m_client->abort();
    m_client->deleteLater();
    m_client = nullptr;
    m_answerBuffer.clear();
}

void StopwatchStation::readAnswers()
{
    const platform::SocketEventScope event;
    if (!m_client)
        return;
    // Answers keep arriving while the connection stands, including those sent for other stations'
    // requests, and each one adopts the start again.
    m_answerBuffer += m_client->readAll();
    // m_client is checked on every round, since the signals emitted inside the loop can close the
    // client.
    while (m_client && m_answerBuffer.size() >= stopwatchsync::kAnswerSize) {
        const QByteArray bytes = m_answerBuffer.left(stopwatchsync::kAnswerSize);
        m_answerBuffer.remove(0, stopwatchsync::kAnswerSize);
        m_answerTimer->stop();
        const bool other = m_host != u"localhost" || m_fremdeStoppuhr;
        const std::optional<stopwatchsync::Answer> a = stopwatchsync::decodeAnswer(bytes);
        if (!a) {
            fail(Failure::Unreachable);
            return;
        }
        if (!other || !a->serverStart) {
            fail(Failure::NoOtherStopwatch);
            return;
        }
        const qint64 local = m_stopwatch.clock().msecsOfDay();
        // The offset is the local time of day minus the server's: +5000 when the local clock is 5
        // seconds ahead.
        m_synchronversatz = local - a->serverTime;
        m_stopwatch.startAt(stopwatchsync::adoptedStart(local, a->serverTime, *a->serverStart));
        setMode(Mode::Synchronised);
        writeBackups();
        emit synchronised();
    }
}

} // namespace velocan
