#pragma once

#include "core/network/protocol_records.h"
#include "core/network/reply_outcome.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velocan {

class ClientPart;
class ResultOutbox;
class Session;

// Sends results through the station's list of results (ResultOutbox: each is put there as the
// runner's newest value before it is sent, and sent again until the server confirms it) and tells
// which ones the server confirmed: single results ("Ergebnisse", "LoeschErgebnis") and list
// transfers ("Ergebnisliste" per result, then "Listenende"), each request answered by its own
// reply. A result counts as stored only when its "Einzelergebnis" came back; one confirmed or
// refused after its waiting time (also through the list's own resend) is reported late, so that
// what the window still offers to send again can follow.
class ResultTransfer : public QObject {
    Q_OBJECT
public:
    explicit ResultTransfer(Session& session, int timeoutMs = 5000, QObject* parent = nullptr);

    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // What became of one result sent.
    enum class Outcome {
        Confirmed, // "Einzelergebnis": the server stored it
        Refused, // the server refused it; `text` says why in German
        Unanswered, // no reply within the waiting time, or the connection was lost meanwhile
        // Nothing reached the server: no connection, or the window's event is no longer the open
        // one (its list keeps the value for the next opening); `text` says which in German
        NotSent,
        LateConfirmed, // after Unanswered, the server confirmed it after all
        LateRefused, // after Unanswered, the server refused it after all; `text` says why
        // After Unanswered, without a reply: the station's list does not send it again (the server
        // keeps its own value); `text` says why
        NotSentAnyMore,
        // After Unanswered, without a reply: a newer value of the runner, taken at this station,
        // goes in its place; `text` says so
        Superseded,
    };
    using SingleDone = std::function<void(Outcome outcome, const QString& text)>;
    // Sends one result request through the list of results, which keeps it first (also without a
    // connection: NotSent, and it goes once a server is there); `done` follows once, from the event
    // loop (never inside the read of the reply, so that it may ask the user), and once more with a
    // late outcome when the value reaches the server or leaves the list later.
    // `ueber`: what the server held for the runner as the window read it just before (and whether
    // the user chose to replace it): the value goes over that and is compared once more right
    // before it leaves (ResultOutbox::sendenUeber).
    struct Ueber {
        QString gelesen;
        bool gewaehlt = false;
    };
    void sendSingle(const NetzAnfrage& anfrage, SingleDone done, const std::optional<Ueber>& ueber = std::nullopt);
    // The list it sends through has been retired (its event is no longer the open one): it keeps
    // what it is given for the event's next opening.
    bool listRetired() const;
    // The station's list of results of the window's event, which it sends through: its compare,
    // ask and send step (ResultOutbox::abgleichen) comes before a list of kept or corrected values.
    ResultOutbox& outbox() { return *m_outbox; }

    // One result of a list and what became of it.
    struct ListResult {
        qint32 startnummer = 0;
        QString ergebnistext; // as sent, with its closing ";"
        Outcome outcome = Outcome::Unanswered;
        QString text; // the reason of a refusal
        ReplyOutcome reply; // what the client part told of the request
    };
    // Sends every result as "Ergebnisliste" (the text with its closing ";") and then "Listenende";
    // `listFinished` follows once each request has its outcome, `lateResults` for replies that
    // come after their waiting time. False when there is no connection or a list is still
    // running (nothing was sent).
    [[nodiscard]] bool sendList(const QList<QPair<qint32, QString>>& ergebnisse);
    bool listRunning() const { return m_listRunning; }
    // The outcome of every result of the list that finished last, in the order sent.
    const QList<ListResult>& lastList() const { return m_lastList; }

signals:
    // `bestaetigt`: the numbers confirmed, in the order sent; `vollstaendig`: every result and the
    // list end were confirmed.
    void listFinished(const QList<qint32>& bestaetigt, bool vollstaendig);
    // Results of a list confirmed or refused after their waiting time (LateConfirmed, LateRefused),
    // or, without a reply, not sent any more (NotSentAnyMore: the list of results says why, e.g.
    // the user's "Nein" to its question; Superseded: a newer value of the runner goes instead).
    void lateResults(const QList<velocan::ResultTransfer::ListResult>& results);

private:
    Session& m_session;
    ClientPart& m_client;
    int m_timeoutMs;
    // The list of the event the window captures for, held while it is open.
    std::shared_ptr<ResultOutbox> m_outbox;
    bool m_listRunning = false;
    QList<ListResult> m_lastList;
};

} // namespace velocan
