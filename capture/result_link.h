#pragma once

#include "core/network/protocol_records.h"
#include "core/network/reply_outcome.h"

#include <QtGlobal>

#include <functional>
#include <optional>

namespace velocan {

class Session;

// How results and finish messages leave the station: the result requests to the event's server
// (through the station's one list of results, ResultOutbox) and the "Zieleinlauf;" replies to the
// registered display stations.
class ResultLink {
public:
    using OutcomeCallback = std::function<void(const ReplyOutcome&)>;
    virtual ~ResultLink() = default;

    virtual bool isConnected() const = 0;
    // Sends a request through the station's one path and hands `done` its outcome as
    // ClientPart::sendAndAwait does: Stored or Refused, Unanswered (and Late should the reply come
    // after all), NotSent. `done` belongs to `asker`. Never waits in a loop.
    virtual void sendAndAwait(SentRequest request, int timeoutMs, const QObject* asker, OutcomeCallback done) = 0;
    // An outcome whose asker is gone and that needs telling: the program tells it.
    virtual void handBack(const ReplyOutcome& outcome) { Q_UNUSED(outcome) }
    // This station's number at the server (`ClientID`).
    virtual qint32 clientId() const = 0;

    // Whether a display station is registered (`KampfrichterListe` not empty).
    virtual bool hasDisplayStations() const = 0;
    // False while the client part handles a reply (`AntwortErhalten` clear).
    virtual bool readyForDisplayStations() const = 0;
    // Sends the reply three times on every connection whose address is a registered display station.
    virtual void sendToDisplayStations(const NetzAntwort& antwort) = 0;
};

// The link of the running program: the session's client part and server part.
class SessionResultLink : public ResultLink {
public:
    explicit SessionResultLink(Session& session)
        : m_session(session)
    {
    }
    bool isConnected() const override;
    void sendAndAwait(SentRequest request, int timeoutMs, const QObject* asker, OutcomeCallback done) override;
    void handBack(const ReplyOutcome& outcome) override;
    qint32 clientId() const override;
    bool hasDisplayStations() const override;
    bool readyForDisplayStations() const override;
    void sendToDisplayStations(const NetzAntwort& antwort) override;

private:
    Session& m_session;
};

// The outcome a link of a test or a benchmark gives for a request: Stored or Refused by the
// reply, Unanswered without one.
ReplyOutcome ergebnisAusgang(const SentRequest& request, const std::optional<NetzAntwort>& reply);

} // namespace velocan
