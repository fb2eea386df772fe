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

// One station's side of the synchronisation: the listener that answers others, the client that
// asks a stopwatch server, and the mode the stopwatch runs in. The port comes from the caller (the
// program's 53242, a free port in tests). A running stopwatch is never set back: a synchronisation
// that finds no other stopwatch, and a partner that goes away, leave it running alone from the
// start it had; only an adopted answer moves it. Its start instant is kept in the backups of the
// program folder whenever it changes.
class StopwatchStation : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Stopped, // not started
        Alone, // started alone, resumed from a backup, or no other stopwatch answered
        Synchronising, // waiting for the answer of the stopwatch server
        Synchronised, // runs from the start of another station's stopwatch
    };
    // Why no start was adopted.
    enum class Failure {
        NoOtherStopwatch, // the answer came from this station's own listener, or no stopwatch runs there
        Unreachable, // the server could not be reached, or its answer was damaged
        NoAnswer, // the server took the connection but did not answer within the waiting time
    };
    Q_ENUM(Mode)
    Q_ENUM(Failure)

    StopwatchStation(Stopwatch& stopwatch, quint16 port, const QHostAddress& listenAddress, QObject* parent = nullptr);
    ~StopwatchStation() override;

    Stopwatch& stopwatch() { return m_stopwatch; }
    Mode mode() const { return m_mode; }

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
    // The program folder the backups of the start are written to ("~SaveTime.tmp" and the lasting
    // copy below "Sicherung"); none are written while it is empty.
    void setBackupFolder(const QString& programFolder) { m_backupFolder = programFolder; }

    // "Uhr im Single - Modus starten": starts now, or from the start of an earlier timing run;
    // both backups are written.
    void startAlone(std::optional<qint64> earlierStart = std::nullopt);
    // "Laden und Uhr starten": goes on from a lasting backup's start; no backup is written.
    void resume(qint64 start);
    // "Uhr starten + synchronisieren" and "Uhr synchronisieren": a stopped stopwatch starts now; a
    // running one keeps its reading until an answer is adopted. Asks the server for its start (once
    // connected). When no start is adopted, `synchronisationFailed` follows and the stopwatch runs
    // on alone.
    void startAndSynchronise();
    // Asks another server after a failed synchronisation (the own listener is closed, as this
    // station then runs from another one's start); the stopwatch keeps running meanwhile.
    void synchroniseWith(const QString& host);
    // Gives up synchronising: the stopwatch runs on alone, asking "localhost" from now on; both
    // backups are written.
    void fallBackToSingle();
    // Closes the client; a running stopwatch stops asking and runs on.
    void closeClient();
    // Stops the stopwatch and closes both sockets (the window closes).
    void stop();

signals:
    // Sent from the socket's handlers (the time-out from its timer); a window shows them without a
    // box: it must not open one inside a read.
    //
    // The server's start was adopted.
    void synchronised();
    // The synchronisation asked for adopted no start; the stopwatch runs on alone.
    void synchronisationFailed(velocan::StopwatchStation::Failure failure);
    // The stopwatch this one was synchronised with went away; this one runs on alone, unchanged.
    void partnerLost();
    void modeChanged();
    // A backup of the start could not be written; the German reason.
    void backupFailed(const QString& text);

private:
    void acceptConnections();
    void serve(QTcpSocket* connection);
    void readAnswers();
    void ask();
    void setMode(Mode mode);
    // The attempt ended without an adopted start (a synchronised one lost its partner).
    void fail(Failure failure);
    void writeBackups();

    Stopwatch& m_stopwatch;
    quint16 m_port;
    quint16 m_serverPort;
    QHostAddress m_listenAddress;
    Mode m_mode = Mode::Stopped;
    QString m_host = QStringLiteral("localhost");
    QString m_backupFolder;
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
