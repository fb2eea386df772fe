#pragma once

#include "core/network/finish_messages.h"
#include "core/network/protocol_records.h"
#include "core/network/record_buffer.h"
#include "core/network/reply_outcome.h"

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpSocket;
class QTimer;

namespace velocan {

class Session;

// What a workstation read of the server's event right after its log-on. `lapRun`: the first
// competition counts laps (none when the event has no competition); `label`: event name and date.
struct ServerEventView {
    std::optional<bool> lapRun;
    int participants = 0;
    QString label;
};

// A station's client part: its one connection to a server's request port (its own server part
// at start, a remote server after the log-on), the requests it sends and the handling of every
// reply that arrives. It owns the protocol state of the station's side.
//
// It shows nothing itself. Each reply is matched to the request that caused it; the asker gets
// a typed outcome (ReplyOutcome) and every window may follow the replies (replyHandled), both
// after the socket read that brought the reply has returned, so that nothing a window does with
// them (a message box with its own event loop) holds back the replies that follow.
class ClientPart : public QObject {
    Q_OBJECT
public:
    explicit ClientPart(Session& session, QObject* parent = nullptr);
    ~ClientPart() override;

    // --- Connection -------------------------------------------------------------------------
    // Closes a connection that is open and connects to `host`.
    void connectToServer(const QString& host, quint16 port);
    void disconnectFromServer();
    bool isConnected() const;
    QAbstractSocket::SocketState connectionState() const;
    // The local port of the connection to a server on this computer, known from the moment the
    // connection is begun (the station's own server part tells its own client by it); 0 when
    // the server is elsewhere or there is no connection.
    quint16 loopbackPort() const;

    // Sends a request that the server never answers (a display station's registration, the
    // log-off) with this station's number; false when there is no connection. A request that
    // changes data, and so gets a reply, is refused here (false, nothing sent): it goes through
    // sendAndAwait, so that its outcome is known.
    [[nodiscard]] bool sendNotice(NetzAnfrage anfrage);
    // Sends a request and hands `done` what became of it, always from the event loop after the
    // socket read (never from inside this call): Stored or Refused when the reply came within
    // `timeoutMs`; Unanswered when it did not, or the connection broke first (and, should the
    // reply come after all, a second call with Late); NotSent without a connection. Several
    // requests may be in flight: the server answers the requests of one connection in order, so
    // a reply of this station belongs to the oldest request in flight that such a reply answers.
    // Only time on the network counts: a reply that has reached the socket before the time-out is
    // taken, also when the event loop was busy when it came.
    // `done` belongs to `asker`, as a slot of QObject::connect does: once `asker` is destroyed it
    // is never called, and an outcome that needs telling goes out as outcomeUnclaimed. The request
    // stays known as in flight, so that its reply is still recognised as its own.
    // An asker bound to an event (EventBinding: a window, or what a window holds) whose event is
    // no longer the open one sends nothing: its outcome is NotSent with the reason.
    using OutcomeCallback = std::function<void(const ReplyOutcome&)>;
    void sendAndAwait(SentRequest request, int timeoutMs, const QObject* asker, OutcomeCallback done);
    // Requests sent and not yet answered, given-up ones included (their late reply is still
    // recognised as theirs).
    int requestsInFlight() const { return static_cast<int>(m_inFlight.size()); }
    // Those of them whose asker still waits for the reply (not given up).
    int requestsAwaitingReply() const;

    // --- Before another event opens (requestsinflight::serveBeforeAnotherEventOpens) ----------
    // The bytes of requests written on the connection since it was begun.
    qint64 bytesWritten() const { return m_bytesWritten; }
    // Hands what the socket still buffers to the system at once, without waiting for the event loop.
    void pushWrites();
    // Reads and matches the replies that have reached this station, waiting up to `waitMs` for the
    // first; the outcomes still go to their askers from the event loop. False when none came.
    bool readRepliesNow(int waitMs);
    // The requests the server has not confirmed, in words ("Die Anmeldung von Eva Berg
    // (Startnummer 12)"): those in flight and those in flight when the connection last broke, but
    // those a list of this station keeps and sends again by itself (see setKeptRequests).
    QStringList unconfirmedRequests() const;
    // What a list of this station keeps until the server has it and sends again by itself (the
    // station's list of results): `keeps` tells whether a request is one it keeps, `kept` names
    // what it keeps now, in words. A lost connection names those as kept, never as lost.
    void setKeptRequests(std::function<bool(const NetzAnfrage&)> keeps, std::function<QStringList()> kept);
    QStringList keptRequests() const;
    // An asker that does not tell an outcome in words of its own hands it back: outcomeUnclaimed.
    void handBack(const ReplyOutcome& outcome);
    // Closing the program: sends "Abmeldung" unless the connection was lost, then closes the
    // connection once what was written has gone out.
    void logOff();

    // --- Replies ----------------------------------------------------------------------------
    // Handles one reply as if it had arrived on the connection.
    void handle(const NetzAntwort& reply);
    // True while the connection's socket events (a read, an error, the disconnection) are being
    // handled: nothing that waits for the user may run then.
    bool handlingSocketEvent() const { return m_socketEvents > 0; }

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
    // A reply has been handled, after the socket read that brought it and after its asker had its
    // outcome. `asker`: the object whose request it answers; null for another station's reply and
    // for a request nobody waits for. Windows follow the other stations' changes by it.
    void replyHandled(const velocan::NetzAntwort& reply, const QObject* asker);
    void einlaufmeldungQueued(const QString& line);
    // The log-on to another station's server completed, and what was read of its event.
    void loggedOnToServer(const QString& serverName);
    void serverEventRead(const velocan::ServerEventView& event);
    // Status panel 1 of the main window ("ClientID: 0").
    void statusText(int panel, const QString& text);
    // An outcome nobody tells: its asker is gone, handed it back, or the request was sent without
    // waiting (a refusal). The program shows replyoutcome::message.
    void outcomeUnclaimed(const velocan::ReplyOutcome& outcome);
    // A failure no window asked about (the event file could not be read after a change).
    void problem(const QString& text);

private:
    // A request sent and not answered yet.
    struct InFlight {
        quint64 id = 0;
        SentRequest request;
        std::shared_ptr<OutcomeCallback> done;
        QPointer<const QObject> asker;
        bool hadAsker = false;
        QTimer* timer = nullptr;
        bool gaveUp = false; // its time-out passed; a reply now is late
        // A registration with an automatic number (the reply carries the number as requested):
        // the next number as this station knew it when it was sent, and the numbers of the same
        // person that earlier replies claimed, so that the number the server gave it can be
        // named once it is confirmed late.
        qint32 lowestNumber = 0;
        std::vector<qint32> numbersTaken;
        // The event open when it was sent (EventDocument::opening): a late reply names a number
        // found in that event only.
        quint64 opening = 0;
    };
    // The request a reply of this station answers, taken off the list.
    struct Match {
        bool found = false;
        bool late = false;
        SentRequest request;
        std::shared_ptr<OutcomeCallback> done;
        QPointer<const QObject> asker;
        bool hadAsker = false;
        qint32 lowestNumber = 0;
        std::vector<qint32> numbersTaken;
        quint64 opening = 0;
    };

    // Writes one record; false unless all of it was taken.
    bool write(const QByteArray& record);
    void read();
    void readAvailable();
    bool isOwn(const NetzAntwort& reply) const { return reply.ClientID == m_clientId; }
    void setAntwortErhalten(bool received);
    void track(SentRequest request, const QObject* asker, std::shared_ptr<OutcomeCallback> done, int timeoutMs);
    // Stops the request's timer.
    void release(InFlight& entry);
    void timedOut(quint64 id);
    void giveUp(quint64 id);
    Match match(const NetzAntwort& reply);
    void dropInFlight();
    // The rules that keep this station's state; they ask nobody anything.
    void applyRules(const NetzAntwort& reply, const Match& request);
    // After the read: the outcome to the asker, then the windows.
    void deliver(const NetzAntwort& reply, const Match& request, bool adopted);
    // Hands an outcome to its asker while it exists; otherwise, when it needs telling, as unclaimed.
    void handOver(const ReplyOutcome& outcome, const std::shared_ptr<OutcomeCallback>& done,
        const QPointer<const QObject>& asker, bool hadAsker);
    void post(std::function<void()> work);
    void storeStarter(ReplyOutcome& outcome);
    static bool isAutomaticRegistration(const NetzAnfrage& a);
    // The next automatic number (of the automatic numbering, or of the competition's range) as
    // the event document holds it.
    qint32 nextAutomaticNumber(const NetzAnfrage& registration) const;
    // The number the document shows for the person an automatic registration sent, from the
    // request's lowest number on; none when it holds none.
    std::optional<qint32> automaticNumberIn(const Match& request) const;
    // The number a stored registration got.
    std::optional<qint32> storedNumber(const NetzAntwort& reply, const Match& request);
    void readServerEvent();

    Session& m_session;
    QTcpSocket* m_socket = nullptr;
    bool m_loopback = false; // the server is on this computer; the socket was bound first
    RecordBuffer m_buffer { NetzAntwort::RecordSize };
    int m_socketEvents = 0;

    qint32 m_clientId = -1;
    bool m_antwortErhalten = true;
    QString m_serverName = QStringLiteral("localhost");
    bool m_anmeldungLaeuft = false;
    bool m_verbindungVerloren = false;
    int m_verbindungsversuche = 0;
    QStringList m_einlaufmeldungen;
    FinishMessages m_finishMessages;
    std::deque<InFlight> m_inFlight; // oldest first
    QStringList m_lostRequests; // unconfirmed when the connection last broke
    std::function<bool(const NetzAnfrage&)> m_keeps;
    std::function<QStringList()> m_kept;
    quint64 m_lastRequestId = 0;
    qint64 m_bytesWritten = 0; // on the connection begun last
};

} // namespace velocan
