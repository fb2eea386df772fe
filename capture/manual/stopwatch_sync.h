#pragma once

#include "capture/manual/stopwatch.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace velocan {

// The synchronisation of stopwatches between stations: a station offers its stopwatch on a TCP
// port; another sends the 8 bytes "Synchron" and gets 16 bytes back, the server's time of day and
// its stopwatch's start (little-endian doubles in days; a start of 0 means no stopwatch runs).
namespace stopwatchsync {

    inline constexpr QByteArrayView kRequest = "Synchron";
    inline constexpr qsizetype kAnswerSize = 16;
    // How long a station waits for the server's answer, connecting included.
    inline constexpr int kAnswerTimeoutMs = 5000;

    struct Answer {
        qint64 serverTime = 0; // ms since midnight
        std::optional<qint64> serverStart; // none: the server's stopwatch was never started
    };

    QByteArray encodeAnswer(qint64 serverTime, std::optional<qint64> serverStart);
    // Nothing when a value is not finite or lies outside the day.
    std::optional<Answer> decodeAnswer(QByteArrayView bytes);

    // The local start that makes the local reading equal the server's: the server's start moved by
    // the difference of the two clocks (`Synchronversatz`).
    qint64 adoptedStart(qint64 localTime, qint64 serverTime, qint64 serverStart);

} // namespace stopwatchsync

// One station's side of the synchronisation: the listener that answers others, and the client
// that asks a stopwatch server. The port comes from the caller (the program's 53242, a free
// port in tests).
class StopwatchStation : public QObject {
    Q_OBJECT
public:
    StopwatchStation(Stopwatch& stopwatch, quint16 port, const QHostAddress& listenAddress, QObject* parent = nullptr);
    ~StopwatchStation() override;

    Stopwatch& stopwatch() { return m_stopwatch; }

    // The listener; an error text when the port cannot be opened (another program holds it).
    bool openListener(QString* fehler = nullptr);
    void closeListener();
    bool listening() const;
    quint16 listenerPort() const;

    // `Stoppuhrhost` and the port asked. "localhost" is this computer.
    const QString& host() const { return m_host; }
    void setHost(const QString& host) { m_host = host; }
    void setServerPort(quint16 port) { m_serverPort = port; }
    // An outside stopwatch program on this computer answers instead of the own listener.
    bool fremdeStoppuhr() const { return m_fremdeStoppuhr; }
    void setFremdeStoppuhr(bool on) { m_fremdeStoppuhr = on; }
    // Local time minus server time at the last adopted answer, ms.
    qint64 synchronversatz() const { return m_synchronversatz; }
    int answerTimeoutMs() const { return m_answerTimeoutMs; }
    void setAnswerTimeoutMs(int ms) { m_answerTimeoutMs = ms; }

    // Starts the stopwatch now and asks the server for its start (once connected). When no answer
    // comes within the waiting time, the client is closed and `answerTimedOut` follows; the
    // stopwatch runs on from its own start.
    void startAndSynchronise();
    void closeClient();

signals:
    // The outcomes below are sent from the socket's handlers (the time-out from its timer): a
    // window that shows a box for them connects them queued, so the box opens after the read.
    //
    // The server's start was adopted.
    void synchronised();
    // The answer came from this station's own listener, or the server's stopwatch is not running:
    // no other stopwatch runs.
    void noOtherStopwatch();
    // The server could not be reached, or its answer was damaged.
    void unreachable(const QString& fehler);
    // The server took the connection or the request but did not answer within the waiting time.
    void answerTimedOut();
    void clientConnected();

private:
    void acceptConnections();
    void serve(QTcpSocket* connection);
    void readAnswers();

    Stopwatch& m_stopwatch;
    quint16 m_port;
    quint16 m_serverPort;
    QHostAddress m_listenAddress;
    QString m_host = QStringLiteral("localhost");
    bool m_fremdeStoppuhr = false;
    qint64 m_synchronversatz = 0;
    QTcpServer* m_server = nullptr;
    QList<QPointer<QTcpSocket>> m_connections;
    QHash<QTcpSocket*, QByteArray> m_requestBuffers;
    QTcpSocket* m_client = nullptr;
    QByteArray m_answerBuffer;
    int m_answerTimeoutMs = stopwatchsync::kAnswerTimeoutMs;
    QTimer* m_answerTimer = nullptr;
};

} // namespace velocan
