#pragma once

#include "core/network/protocol_records.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

#include <functional>

namespace velocan {

class ClientPart;

// Sends results through the station's client part and tells which ones the server confirmed:
// single results ("Ergebnisse", "LoeschErgebnis") and list transfers ("Ergebnisliste" per result,
// then "Listenende"). A result counts as stored only when its "Einzelergebnis" came back.
class ResultTransfer : public QObject {
    Q_OBJECT
public:
    explicit ResultTransfer(ClientPart& client, int timeoutMs = 5000, QObject* parent = nullptr);

    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // What became of one result sent.
    enum class Outcome {
        Confirmed, // "Einzelergebnis": the server stored it
        Refused, // the server refused it; `text` says why in German
        Unanswered, // no reply within the waiting time, or the connection was lost meanwhile
        Late, // after Unanswered, the reply came after all; `text` says in German what the server did
    };
    using SingleDone = std::function<void(Outcome outcome, const QString& text)>;
    // Sends one result request; `done` follows once, from the event loop (never inside the read
    // of the reply, so that it may ask the user), and once more with Late when a reply comes after
    // the waiting time. False when there is no connection: nothing was
    // sent and `done` is not called.
    [[nodiscard]] bool sendSingle(const NetzAnfrage& anfrage, SingleDone done);
    // Sends every result as "Ergebnisliste" (the text with its closing ";") and then "Listenende";
    // `listFinished` follows. False when there is no connection (nothing was sent).
    [[nodiscard]] bool sendList(const QList<QPair<qint32, QString>>& ergebnisse);
    bool listRunning() const { return m_listRunning; }

signals:
    // `bestaetigt`: the numbers confirmed, in the order of the replies; `vollstaendig`: every
    // result and the list end were answered.
    void listFinished(const QList<qint32>& bestaetigt, bool vollstaendig);

private:
    void onReply(const NetzAntwort& reply);
    void finishList(bool vollstaendig);

    ClientPart& m_client;
    int m_timeoutMs;
    QList<qint32> m_pendingList;
    QList<qint32> m_confirmedList;
    bool m_listRunning = false;
    bool m_listEndAnswered = false;
    QTimer m_listTimer;
};

} // namespace velocan
