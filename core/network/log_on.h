#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QString>

class QTimer;

namespace velocan {

class Session;

// The log-on of this station to another station's server and the events of that connection:
// the station closes its own request listener, connects its client to the server and counts
// down 15 seconds; the server's "Anmeldung" completes it (see ClientPart). A log-on that fails
// (no connection within the countdown, the server's name cannot be reached, the connection is
// refused three times) returns the station to a single station with its own listener open and
// its own client connected. A connection that breaks later leaves the station disconnected
// with `VerbindungVerloren` set. It shows nothing itself: what the user is to hear goes out by
// signals, which the program shows once the socket's event has been handled.
class LogOn : public QObject {
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 15;
    static constexpr int kRefusalsBeforeGivingUp = 3;
    static constexpr int kRetryPauseMs = 200;

    static const QString kCountdownFailed;
    static const QString kUnreachable;
    static const QString kNoConnection;
    // The message when the server's connection breaks: the requests the server had not confirmed,
    // in words (ClientPart::unconfirmedRequests), what the station keeps to send once a server is
    // back (ClientPart::keptRequests), or that nothing was pending.
    static QString connectionLostText(const QStringList& unconfirmed, const QStringList& kept = {});

    // The number shown for a socket error ("Netzwerkfehler: 10061"), the same on every station.
    static int errorCode(QAbstractSocket::SocketError error);

    explicit LogOn(Session& session, QObject* parent = nullptr);
    ~LogOn() override;

    // The server's name in an entry of the server list: the computer name after two backslashes
    // as the list shows a server it found, or the name alone as it may be typed.
    static QString serverName(const QString& serverEntry);

    // Starts the log-on to the server of a list entry (see serverName) with the event file on that
    // server's share. The server's request port is that of the session's ports unless `port` names
    // another (tests run several servers on one computer).
    void start(const QString& serverEntry, const QString& eventFile, quint16 port = 0);
    bool running() const;
    // The countdown tick, every second while the log-on runs (public for tests of its texts).
    void countdownTick();

signals:
    // A connection attempt starts (all commands off), the connection stands (the commands of a
    // station waiting for its number on).
    void connectionStarting();
    void connectionEstablished();
    // The log-on failed; the station is a single station again.
    void failed();
    // The server's number arrived.
    void loggedOn(int clientId);
    // Status panel 0 of the main window.
    void statusText(const QString& text);
    // For the user: a notice ("Hinweis") or a warning box.
    void noticeForUser(const QString& text);
    void warningForUser(const QString& text);

private:
    // The host the client connects to for the server entry chosen.
    QString serverHost() const;
    void connectionError(QAbstractSocket::SocketError error);
    // Emits noticeForUser or warningForUser from the event loop; a warning without a text is the
    // lost connection's, made when it is told.
    enum class Tell { Notice, Warning };
    void tell(Tell kind, const QString& text);
    void fail();
    void returnToOwnServer();

    Session& m_session;
    QTimer* m_countdown = nullptr;
    QTimer* m_retry = nullptr;
    bool m_remote = false; // the client's connection goes to another station's server
    QString m_previousEvent;
    quint16 m_serverPort = 0;
};

} // namespace velocan
