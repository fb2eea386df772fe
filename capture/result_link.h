#pragma once

#include "core/network/protocol_records.h"

#include <QtGlobal>

#include <functional>
#include <optional>

namespace velocan {

class Session;

// How results and finish messages leave the station: the request "chipErgebnis" to the event's
// server and the "Zieleinlauf;" replies to the registered display stations.
class ResultLink {
public:
    using ReplyCallback = std::function<void(std::optional<NetzAntwort>)>;
    virtual ~ResultLink() = default;

    virtual bool isConnected() const = 0;
    // Sends a request and calls `done` once: with the reply, or with nothing when it could not be
    // sent or no reply came within `timeoutMs`. Never waits in a loop.
    virtual void sendAndAwait(const NetzAnfrage& anfrage, int timeoutMs, ReplyCallback done) = 0;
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
    void sendAndAwait(const NetzAnfrage& anfrage, int timeoutMs, ReplyCallback done) override;
    qint32 clientId() const override;
    bool hasDisplayStations() const override;
    bool readyForDisplayStations() const override;
    void sendToDisplayStations(const NetzAntwort& antwort) override;

private:
    Session& m_session;
};

} // namespace velocan
