#include "capture/manual/result_transfer.h"

#include "capture/manual/manual_entry.h"
#include "capture/result_outbox.h"
#include "capture/result_sending.h"
#include "core/network/client_part.h"
#include "core/session.h"

namespace velocan {

namespace {

    ResultTransfer::Outcome lateOutcome(const ReplyOutcome& outcome)
    {
        // Without a reply the server said nothing: the list tells why the value goes no more.
        if (!outcome.reply)
            return outcome.superseded ? ResultTransfer::Outcome::Superseded : ResultTransfer::Outcome::NotSentAnyMore;
        return outcome.lateButStored() ? ResultTransfer::Outcome::LateConfirmed : ResultTransfer::Outcome::LateRefused;
    }

} // namespace

ResultTransfer::ResultTransfer(Session& session, int timeoutMs, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_client(session.client())
    , m_timeoutMs(timeoutMs)
    , m_outbox(ResultOutbox::halten(session))
{
}

bool ResultTransfer::listRetired() const { return m_outbox->abgeloest(); }

void ResultTransfer::sendSingle(const NetzAnfrage& anfrage, SingleDone done, const std::optional<Ueber>& ueber)
{
    // Through the list of results also without a connection: it keeps the value and sends it
    // once a server is there. The outcome comes after the reply's socket read has returned: the
    // receiver may show a box.
    ResultOutbox::OutcomeCallback told = [this, done = std::move(done)](const ReplyOutcome& outcome) {
        switch (outcome.kind) {
        case ReplyOutcome::Kind::Stored:
            done(Outcome::Confirmed, QString());
            break;
        case ReplyOutcome::Kind::Refused:
            done(Outcome::Refused, outcome.reason);
            break;
        case ReplyOutcome::Kind::Unanswered:
            done(Outcome::Unanswered, QString());
            break;
        case ReplyOutcome::Kind::NotSent: {
            // Never sent (no connection, or the window's event is no longer the open one): not a
            // value the server left unanswered. A retired list says so at once: told from the
            // event loop, after the sender has noted what it sent.
            // Or it waits in the list for the user's answer, or until what the server holds can be
            // read to compare it with: the list says so.
            const QString why = !m_outbox->abgeloest() && m_client.isConnected() && !outcome.reason.isEmpty()
                ? outcome.reason
                : m_outbox->abgeloest()
                ? QStringLiteral("die Veranstaltung dieses Fensters ist nicht mehr ge\u00F6ffnet; es bleibt f\u00FCr "
                                 "sie gesichert und wird gesendet, wenn sie wieder ge\u00F6ffnet ist.")
                : QStringLiteral("keine Verbindung zum Server.");
            QMetaObject::invokeMethod(
                this, [done, why] { done(Outcome::NotSent, why); }, Qt::QueuedConnection);
            break;
        }
        case ReplyOutcome::Kind::Late:
            done(lateOutcome(outcome), outcome.reason);
            break;
        }
    };
    if (ueber)
        m_outbox->sendenUeber(anfrage, ueber->gelesen, ueber->gewaehlt, m_timeoutMs, this, std::move(told));
    else
        m_outbox->senden(anfrage, m_timeoutMs, this, std::move(told));
}

bool ResultTransfer::sendList(const QList<QPair<qint32, QString>>& ergebnisse)
{
    if (m_listRunning || !m_client.isConnected())
        return false;
    m_listRunning = true;
    const qint32 id = m_client.ClientID();
    QList<SentRequest> anfragen;
    for (const auto& [nr, text] : ergebnisse) {
        SentRequest request(manualentry::ergebnislisteAnfrage(id, nr, text));
        // A refusal or a late reply names the result with its time.
        request.task = QStringLiteral("das Ergebnis %1 der Startnummer %2")
                           .arg(text.endsWith(u';') ? text.chopped(1) : text)
                           .arg(nr);
        anfragen.append(request);
    }
    anfragen.append(manualentry::listenendeAnfrage(id));
    const auto result = [](const ReplyOutcome& o, Outcome outcome) {
        return ListResult { o.request.anfrage.Startnummer, o.request.anfrage.Name, outcome, o.reason, o };
    };
    nacheinanderSenden(
        *m_outbox, this, anfragen, m_timeoutMs,
        [this, result](const Sendebericht& bericht) {
            m_listRunning = false;
            m_lastList.clear();
            QList<qint32> bestaetigt;
            for (qsizetype i = 0; i + 1 < bericht.ausgaenge.size(); ++i) {
                const ReplyOutcome& o = bericht.ausgaenge.at(i);
                const Outcome outcome = o.isStored()        ? Outcome::Confirmed
                    : o.kind == ReplyOutcome::Kind::Refused ? Outcome::Refused
                                                            : Outcome::Unanswered;
                m_lastList.append(result(o, outcome));
                if (o.isStored())
                    bestaetigt.append(o.request.anfrage.Startnummer);
            }
            emit listFinished(bestaetigt, bericht.bestaetigt == bericht.ausgaenge.size());
        },
        [this, result](const QList<ReplyOutcome>& spaete) {
            QList<ListResult> results;
            for (const ReplyOutcome& o : spaete)
                if (o.request.anfrage.Befehl == commands::Ergebnisliste)
                    results.append(result(o, lateOutcome(o)));
            if (!results.isEmpty())
                emit lateResults(results);
        });
    return true;
}

} // namespace velocan
