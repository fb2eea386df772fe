#pragma once

#include "core/network/client_reactions.h"
#include "core/network/finish_messages.h"
#include "core/network/protocol_records.h"
#include "core/network/record_buffer.h"

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;
class QTimer;

namespace velocan {

class Session;

// A station's client part: its one connection to a server's request port (its own server part
// at start, a remote server after the log-on), the requests it sends and the handling of every
// reply that arrives. It owns the protocol state of the station's side and tells of changes by
// signals; windows react to replies through the reaction interfaces they register.
class ClientPart : public QObject {
    Q_OBJECT
public:
    explicit ClientPart(Session& session, QObject* parent = nullptr);
    ~ClientPart() override;

    void setMainWindow(MainWindowReactions* w) { m_main = w; }
    void setRegistrationWindow(RegistrationWindowReactions* w) { m_registration = w; }
    void setCorrectionWindow(CorrectionWindowReactions* w) { m_correction = w; }
    void setCertificateWindow(CertificateWindowReactions* w) { m_certificate = w; }
    void setTeamScoring(TeamScoringReactions* w) { m_teams = w; }

    // --- Connection -------------------------------------------------------------------------
    // Closes a connection that is open and connects to `host`.
    void connectToServer(const QString& host, quint16 port);
    void disconnectFromServer();
    bool isConnected() const;
    QAbstractSocket::SocketState connectionState() const;
    // What the registration window sent with "Hinzufuegen". The server's "Empfangen" to it stores
    // this person in the starter database, whatever the window shows by then, and empties the
    // window only when it is still open and still shows this person.
    struct SentEntry {
        Starter person; // gebjahr -1: not stored as a starter
        QString club; // the club box's text: added to the club table when it is new
    };
    // The local port of the connection to a server on this computer, known from the moment the
    // connection is begun (the station's own server part tells its own client by it); 0 when
    // the server is elsewhere or there is no connection.
    quint16 loopbackPort() const;

    // Sends a request with this station's number; false when there is no connection.
    [[nodiscard]] bool send(NetzAnfrage anfrage);
    // Sends a request and calls `done` once with the reply to it, or with nothing when none came
    // within `timeoutMs`, the connection was lost, or the request could not be sent. Several
    // requests may be in flight: the server answers the requests of one connection in order, so
    // a reply of this station belongs to the oldest request in flight that such a reply answers.
    // Never waits in a loop: `done` runs from the event loop (at once when sending failed).
    // `done` belongs to `context`, as a slot of QObject::connect does: once `context` is destroyed
    // it is never called, and the request stays known as in flight, so that its reply is still
    // recognised as its own. `entry`: the person the registration window sent.
    using ReplyCallback = std::function<void(std::optional<NetzAntwort>)>;
    void sendAndAwait(NetzAnfrage anfrage, int timeoutMs, const QObject* context, ReplyCallback done,
        std::optional<SentEntry> entry = std::nullopt);
    // Requests sent and not yet answered, given-up ones included (their late reply is still
    // recognised as theirs).
    int requestsInFlight() const { return static_cast<int>(m_inFlight.size()); }
    // Whether `reply` (carrying this station's number) can be the answer to a request `befehl`.
    static bool answers(QStringView befehl, const NetzAntwort& reply);
    // The notice for a reply that came after its request's time-out: in words, whether the server
    // did what was asked and, for a refusal, why not. `person`: the registration's name, if known.
    static QString lateReplyText(const NetzAntwort& reply, const QString& person = {});
    // Closing the program: sends "Abmeldung" unless the connection was lost, then closes the
    // connection once what was written has gone out.
    void logOff();

    // --- Replies ----------------------------------------------------------------------------
    // Handles one reply as if it had arrived on the connection.
    void handle(const NetzAntwort& reply);

    // --- State ------------------------------------------------------------------------------
    // (`ServerSuche`, the running server search, belongs to ServerDiscovery.)
    // This station's number at the server: -1 until the first "Anmeldung", 0 for the server's own
    // client, 1 or more for a workstation. A new log-on sets it back to -1.
    qint32 ClientID() const { return m_clientId; }
    void resetClientID();
    // False while a reply is being handled.
    bool AntwortErhalten() const { return m_antwortErhalten; }
    const QString& ServerName() const { return m_serverName; }
    // This station's own IPv4 address on its connection to the server; empty while not connected.
    QString localAddress() const;
    void setServerName(const QString& name) { m_serverName = name; }
    bool AnmeldungLaeuft() const { return m_anmeldungLaeuft; }
    void setAnmeldungLaeuft(bool on) { m_anmeldungLaeuft = on; }
    bool VerbindungVerloren() const { return m_verbindungVerloren; }
    void setVerbindungVerloren(bool lost) { m_verbindungVerloren = lost; }
    int Verbindungsversuche() const { return m_verbindungsversuche; }
    void setVerbindungsversuche(int n) { m_verbindungsversuche = n; }

    // The queue of finish messages for the information display, oldest first.
    const QStringList& Einlaufmeldungen() const { return m_einlaufmeldungen; }
    QString takeEinlaufmeldung();
    void clearEinlaufmeldungen() { m_einlaufmeldungen.clear(); }
    qint32 LetzteEinlaufNr() const { return m_finishMessages.LetzteEinlaufNr(); }
    // The information display opened or closed: the next message counts even when it repeats.
    void resetLetzteEinlaufNr() { m_finishMessages.reset(); }

signals:
    void connected();
    void disconnected();
    void connectionError(QAbstractSocket::SocketError error, const QString& text);
    void clientIdChanged(qint32 clientId);
    void antwortErhaltenChanged(bool received);
    // A reply arrived and is about to be handled.
    void replyArrived(const velocan::NetzAntwort& reply);
    // A reply has been handled completely (also when its handling failed).
    void replyHandled(const velocan::NetzAntwort& reply);
    void einlaufmeldungQueued(const QString& line);

private:
    // A request sent and not answered yet.
    struct InFlight {
        quint64 id = 0;
        QString befehl;
        std::shared_ptr<ReplyCallback> done; // none for a request sent without waiting
        QPointer<const QObject> context; // owner of `done`
        bool hadContext = false;
        QMetaObject::Connection contextGone;
        std::optional<SentEntry> entry;
        QTimer* timer = nullptr;
        bool gaveUp = false; // its time-out passed; a reply now is late
    };
    // The request a reply of this station answers, taken off the list.
    struct Match {
        bool found = false;
        bool late = false;
        std::shared_ptr<ReplyCallback> done;
        QPointer<const QObject> context;
        bool hadContext = false;
        std::optional<SentEntry> entry;
        // Whether `done` may still be called: its owner, if it had one, still exists.
        bool callable() const { return done && (!hadContext || context); }
    };
    void read();
    bool isOwn(const NetzAntwort& reply) const { return reply.ClientID == m_clientId; }
    void setAntwortErhalten(bool received);
    quint64 track(const QString& befehl, const QObject* context, std::shared_ptr<ReplyCallback> done, int timeoutMs,
        std::optional<SentEntry> entry = std::nullopt);
    // Stops the request's timer and forgets its owner.
    void release(InFlight& entry);
    void timedOut(quint64 id);
    Match match(const NetzAntwort& reply);
    void dropInFlight();
    // Returns false when the database failed; the rest of the reply's handling is skipped.
    bool handleRules(const NetzAntwort& reply, const Match& request);
    void adoptNumber(const NetzAntwort& reply);
    void readServerEvent();
    [[nodiscard]] bool storeRegistration(const SentEntry& entry, bool* clubInserted);
    // Whether the registration window is the one that sent `request` and still shows its person.
    bool showsSentEntry(const RegistrationWindowReactions& reg, const Match& request) const;
    [[nodiscard]] bool storeCorrection();
    bool reload(); // shows a failure itself; true when the lines are current
    void refusal(QStringView word);
    QString countText(int position, int count) const;

    Session& m_session;
    QTcpSocket* m_socket = nullptr;
    bool m_loopback = false; // the server is on this computer; the socket was bound first
    RecordBuffer m_buffer { NetzAntwort::RecordSize };
    MainWindowReactions* m_main = nullptr;
    RegistrationWindowReactions* m_registration = nullptr;
    CorrectionWindowReactions* m_correction = nullptr;
    CertificateWindowReactions* m_certificate = nullptr;
    TeamScoringReactions* m_teams = nullptr;

    qint32 m_clientId = -1;
    bool m_antwortErhalten = true;
    QString m_serverName = QStringLiteral("localhost");
    bool m_anmeldungLaeuft = false;
    bool m_verbindungVerloren = false;
    int m_verbindungsversuche = 0;
    QStringList m_einlaufmeldungen;
    FinishMessages m_finishMessages;
    std::deque<InFlight> m_inFlight; // oldest first
    quint64 m_lastRequestId = 0;
};

} // namespace velocan
