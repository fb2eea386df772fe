#include "capture/manual/result_transfer.h"

#include "capture/manual/manual_entry.h"
#include "core/network/client_part.h"

namespace velocan {

ResultTransfer::ResultTransfer(ClientPart& client, int timeoutMs, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_timeoutMs(timeoutMs)
{
    m_listTimer.setSingleShot(true);
    connect(&m_listTimer, &QTimer::timeout, this, [this] { finishList(false); });
    connect(&m_client, &ClientPart::replyHandled, this, &ResultTransfer::onReply);
}

bool ResultTransfer::sendSingle(const NetzAnfrage& anfrage, SingleDone done)
{
    if (!m_client.isConnected())
        return false;
    // The outcome comes after the reply's socket read has returned: the receiver may show a box.
    m_client.sendAndAwait(anfrage, m_timeoutMs, this, [done = std::move(done)](const ReplyOutcome& outcome) {
        switch (outcome.kind) {
        case ReplyOutcome::Kind::Stored:
            done(Outcome::Confirmed, outcome.reply ? outcome.reply->Antwort : QString());
            break;
        case ReplyOutcome::Kind::Refused:
            done(Outcome::Refused, outcome.reason);
            break;
        case ReplyOutcome::Kind::Unanswered:
        case ReplyOutcome::Kind::NotSent:
            done(Outcome::Unanswered, QString());
            break;
        case ReplyOutcome::Kind::Late:
            done(Outcome::Late, replyoutcome::message(outcome));
            break;
        }
    });
    return true;
}

bool ResultTransfer::sendList(const QList<QPair<qint32, QString>>& ergebnisse)
{
    if (m_listRunning || !m_client.isConnected())
        return false;
    m_pendingList.clear();
    m_confirmedList.clear();
    m_listEndAnswered = false;
    m_listRunning = true;
    const qint32 id = m_client.ClientID();
    for (const auto& [nr, text] : ergebnisse) {
        if (!m_client.send(manualentry::ergebnislisteAnfrage(id, nr, text))) {
            finishList(false);
            return true;
        }
        m_pendingList.append(nr);
    }
    if (!m_client.send(manualentry::listenendeAnfrage(id))) {
        finishList(false);
        return true;
    }
    m_listTimer.start(m_timeoutMs);
    return true;
}

void ResultTransfer::onReply(const NetzAntwort& reply)
{
    if (reply.ClientID != m_client.ClientID() || reply.Antwort == replies::Anmeldung)
        return;
    const qint32 nr = reply.Startnummer;
    const bool refusal = replies::isRefusal(reply.Antwort);
    if ((reply.Antwort == replies::Einzelergebnis || refusal) && m_listRunning && m_pendingList.removeOne(nr)) {
        if (!refusal)
            m_confirmedList.append(nr);
    }
    if (m_listRunning && reply.Antwort == replies::Ergebnisliste)
        m_listEndAnswered = true;
    if (m_listRunning && m_listEndAnswered)
        finishList(m_pendingList.isEmpty());
}

void ResultTransfer::finishList(bool vollstaendig)
{
    if (!m_listRunning)
        return;
    m_listRunning = false;
    m_listTimer.stop();
    const QList<qint32> bestaetigt = m_confirmedList;
    m_pendingList.clear();
    m_confirmedList.clear();
    emit listFinished(bestaetigt, vollstaendig && m_listEndAnswered);
}

} // namespace velocan
