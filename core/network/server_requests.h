#pragma once

#include "core/network/network_ports.h"
#include "core/network/protocol_records.h"
#include "core/text_file.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace velocan {

class EventDocument;

// How the socket layer names a connection: any number that stays unique while it is open.
using ConnectionId = quint64;

// What became of a manual result that the timing window was asked to store.
struct ErzwungeneEndzeit {
    enum class Art {
        Gespeichert, // in the results file as the finish; `text` the run time to store
        NichtZustaendig, // the window does not time this participant: stored as without it
        Abgewiesen, // cannot be stored; `text` the German reason
    };
    Art art = Art::NichtZustaendig;
    QString text;
};

// What the server part reads of the timing window.
class TimingWindowLink {
public:
    virtual ~TimingWindowLink() = default;
    // The timing window is open: manual results and laps go to it.
    virtual bool ZeitmessungOffen() const = 0;
    // Its running clock as it shows it: hours, ':', minutes, ':', seconds, ',' and tenths or
    // hundredths.
    virtual QString clockText() const = 0;
    // Stores a manual result (the run time text as entered) as the participant's finish, at once,
    // so that the station that entered it hears whether it was stored. The store belongs to the
    // batch of requests being processed: the server settles it once the batch's save is decided.
    virtual ErzwungeneEndzeit forceFinishTime(qint32 startnummer, const QString& laufzeit) = 0;
    // The event file's save of the batch decided over the finishes stored by forceFinishTime since
    // the last call: `kept` when the file holds their results; otherwise each is taken back, the
    // newest first, so that the results file holds byte for byte what it held before, and nothing
    // is told of it to the display stations. Returns in German what could not be taken back
    // (empty when all went well). A window that stores nothing of its own keeps nothing either.
    virtual QString settleForcedFinishes(bool kept)
    {
        Q_UNUSED(kept)
        return {};
    }
};

// A station on the request port: the server's own client gets the number 0, a workstation or a
// display station a number from 1 on.
enum class StationKind { Own, Workstation };

// One whole request record as it arrived on a connection (cut by RecordBuffer).
struct IncomingRequest {
    ServerPort port = ServerPort::Requests;
    ConnectionId connection = 0;
    QHostAddress peerAddress; // the connection's remote address
    QByteArray bytes;
    // The event open when it arrived (RequestServer::eventOpenNow); 0: none, it waits for one.
    quint64 arrivedFor = 0;
};

// One reply with its recipients.
struct OutgoingReply {
    NetzAntwort antwort;
    // Empty: only the connection the request came on (`senderPort`, `sender`). Otherwise every
    // connection of each port, port after port, the connections of a port in the order in which
    // they were accepted.
    QList<ServerPort> ports;
    ServerPort senderPort = ServerPort::Requests;
    ConnectionId sender = 0;
    // The pause after each send that the deletion and correction replies ask for; the socket
    // layer waits it with a timer, never by blocking.
    std::chrono::milliseconds pauseAfterEachSend { 0 };

    bool toSenderOnly() const { return ports.isEmpty(); }
};

// What became of one request.
enum class Disposition {
    Applied, // done as asked, also when that changes nothing
    Refused, // not done; a refusal went to the sender
    Dropped, // damaged or unknown: no reply, a log line
};

struct RequestOutcome {
    ServerPort port = ServerPort::Requests;
    ConnectionId connection = 0;
    QString befehl; // the command word; empty when the record was too damaged to read it
    Disposition disposition = Disposition::Applied;
    QString reason; // why it was refused or dropped (the log line)
};

// What a batch of requests leaves to do, in order: the replies to send, the lines for the timing
// window's receive queue, notices for the server's own screen.
struct BatchResult {
    QList<OutgoingReply> replies;
    QStringList timingQueueLines; // `Empfangszeile`s, appended to `Empfangsliste` in this order
    QStringList notices; // shown on the server's screen (e.g. a failed save)
    QList<RequestOutcome> outcomes; // one per request, in the order of the requests
    bool saved = false; // the event file was written, once, before the replies
    textfile::Status saveStatus; // the failure when the save failed
    bool closeLapCountingPort = false; // "Abmelden": close the lap-counting listener and its connections
};

// The form of a line for the timing window's receive queue.
enum class QueueLineKind {
    Finish, // forces the finish time ("Ergebnisse" while the timing window is open)
    Passing, // counts a passing ("Runde+")
};
// "000001 ", the time with two-digit hours and '.' before its tenths or hundredths, " S", the start
// number in seven digits, "L001101" and "E" or "M". The time is read as hours (one or two digits),
// minutes and seconds of two digits each and one or two digits after ',' or '.'; a ';' after it is
// passed over. Nothing when the text is no such time or the start number does not fit.
std::optional<QString> Empfangszeile(QStringView timeText, qint32 startnummer, QueueLineKind kind);

// The server part of the event network, without sockets: it keeps the stations that are logged on
// and the registered display stations, and applies the requests of the stations and of the
// lap-counting program to the event document, saves, and says which replies go to whom.
//
// Requests are applied as a batch (group commit): the socket layer hands over every request that
// has arrived, they are applied in order, the event file is saved once, and only then are the
// replies returned. When the save fails, the changes are taken back and every request whose
// reply would have reported a change is refused with "ErrorCode4" instead, so a reply never
// reports a change that is not on disk. What the open timing window stored of the batch in the
// results file (a forced finish) stays only when the save succeeded and is taken back otherwise:
// a refused result leaves no trace in either file.
class RequestServer : public QObject {
    Q_OBJECT
public:
    static constexpr qint32 kMinStartnummer = 1;
    static constexpr qint32 kMaxStartnummer = 9'999'999; // seven digits, as the timing queue writes them
    static constexpr std::chrono::milliseconds kCorrectionPause { 200 };

    explicit RequestServer(EventDocument& document, QObject* parent = nullptr);

    // The timing window while it exists; none means closed.
    void setTimingWindow(TimingWindowLink* link) { m_timingWindow = link; }

    // --- Stations on the request port -------------------------------------------------------
    // A connection was accepted. Returns the reply "Anmeldung" with the station's number in
    // `ClientID`, for that connection only: a number no other station of this run had.
    NetzAntwort stationConnected(ConnectionId connection, StationKind kind);
    // The connection was closed (or its station logged off with "Abmeldung").
    void stationDisconnected(ConnectionId connection);
    // Workstations and display stations logged on now, the server's own client not counted.
    int AngemeldeteClients() const;
    std::optional<qint32> clientNumber(ConnectionId connection) const;

    // --- Requests ---------------------------------------------------------------------------
    // A request belongs to the event that was open when it arrived: what it changes is never
    // applied to another. Such a request, still waiting when another event was opened (held while
    // the opening asked), is refused with "ErrorCode5" (it does not fit the event open now);
    // requests about the stations themselves are served whatever is open. Requests that arrived
    // while no event was open wait for the one that opens next.
    quint64 eventOpenNow() const;
    BatchResult process(const QList<IncomingRequest>& requests);
    BatchResult process(const IncomingRequest& request) { return process(QList<IncomingRequest> { request }); }

    // --- State ------------------------------------------------------------------------------
    // Addresses of the registered display stations ("Kampfrichter+"), as addressText writes them;
    // an address may be listed more than once.
    const QStringList& KampfrichterListe() const { return m_kampfrichterListe; }
    bool isKampfrichter(const QHostAddress& address) const;
    // An address as the lists keep it: an IPv4 address mapped into IPv6 as plain IPv4.
    static QString addressText(const QHostAddress& address);

    // The start number of the request applied last that named one; "Listenende" answers with it.
    qint32 NetzStartnummer() const { return m_netzStartnummer; }
    // The participant line built last for an insertion or correction, and the outcome of the last
    // insertion ("Empfangen" or "ErrorCode2").
    const QString& NetzZeile() const { return m_netzZeile; }
    const QString& NetzStatus() const { return m_netzStatus; }

signals:
    void angemeldeteClientsChanged(int count);
    void kampfrichterListeChanged();

private:
    struct Batch;
    struct Request;
    using Handler = void (RequestServer::*)(Request&);
    struct Command {
        QStringView word;
        Handler handler;
    };
    static const QList<Command>& commandTable(ServerPort port);

    void handle(const IncomingRequest& in, int index, Batch& batch);
    void finish(Batch& batch, BatchResult& result);

    // Replies and refusals.
    void reply(Request& r, NetzAntwort antwort, QList<ServerPort> ports, bool reportsChange,
        std::chrono::milliseconds pause = std::chrono::milliseconds { 0 });
    void addPending(
        Request& r, NetzAntwort antwort, QList<ServerPort> ports, bool reportsChange, std::chrono::milliseconds pause);
    void toSender(Request& r, NetzAntwort antwort);
    // A refusal with ClientID, Startnummer and the participant count, or one built by the caller.
    void refuse(Request& r, QStringView word, const QString& reason);
    void refuse(Request& r, NetzAntwort refusal, const QString& reason);
    NetzAntwort refusalReply(QStringView word, qint32 clientId, qint32 startnummer) const;
    void drop(Request& r, const QString& reason);

    // Checks that refuse with "ErrorCode5" or "ErrorCode3" and return false.
    bool checkStartnummer(Request& r, qint32 startnummer, const char* field);
    bool checkParticipants(Request& r);
    bool checkLineFields(Request& r); // Bundesland and Teilnehmerstatus of a participant line
    int findParticipant(Request& r, qint32 startnummer);

    int participantCount() const;

    // Requests about the stations themselves, on port ServerPort::Requests.
    void kampfrichterPlus(Request& r);
    void kampfrichterMinus(Request& r);
    void abmeldung(Request& r);
    // On port ServerPort::LapCounting.
    void lapAbmelden(Request& r);

    // Results, laps, lists, certificates, clubs and teams, on port ServerPort::Requests.
    // Writes the request's result text into field 8 of its participant; false when refused.
    [[nodiscard]] bool writeResult(Request& r);
    // Writes the request's result and answers with `word` (and `nummer2`) on `ports`.
    void writeResultAndReply(Request& r, QStringView word, qint32 nummer2, const QList<ServerPort>& ports);
    // "Listenende": the batch is saved, and the stations on `ports` hear "Ergebnisliste".
    void listEnd(Request& r, const QList<ServerPort>& ports);
    void restmeter(Request& r);
    void urkundenliste(Request& r);
    void ergebnis(Request& r);
    void listenende(Request& r);
    void rundePlus(Request& r);
    void loescheVerein(Request& r);
    void renameTeams(Request& r);
    // On port ServerPort::LapCounting.
    void lapErgebnis(Request& r);
    void lapRundeZaehlen(Request& r);
    void lapRestmeter(Request& r);
    void lapListenende(Request& r);

    // Participants: registration, deletion and corrections, on port ServerPort::Requests.
    void hinzufuegen(Request& r);
    void loeschen(Request& r);
    void korrektur(Request& r);
    void korrektur2(Request& r);
    // Number assignment of "Hinzufuegen"; nothing when the request was refused.
    std::optional<qint32> assignNumber(Request& r, bool* rangesExhausted);
    void switchOffAutomaticNumbers();
    // The participant of a deletion or correction after the checks (the participant-line fields
    // too where asked), made the current network start number; -1 when refused.
    enum class LineFields { Ignore, Check };
    int participantToChange(Request& r, LineFields lineFields);

    EventDocument& m_document;
    TimingWindowLink* m_timingWindow = nullptr;
    QHash<ConnectionId, qint32> m_stations; // logged-on stations and their numbers
    qint32 m_lastStationNumber = 0;
    QStringList m_kampfrichterListe;
    qint32 m_netzStartnummer = 0;
    QString m_netzZeile;
    QString m_netzStatus;
};

} // namespace velocan
