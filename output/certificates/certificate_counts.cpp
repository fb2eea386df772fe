/*
 * Sends the printed participants' numbers to the server in parts, one request after another, and
 * reports the end once through fertig. senden splits the numbers into the parts of
 * UrkundenlistenAnfragen. naechste sends the next part with the client id and waits for its reply;
 * an empty queue ends the run with success.
 */
#include "output/certificates/certificate_counts.h"

#include "core/network/client_part.h"
#include "output/certificates/certificate_renderer.h"

#include <QPointer>

namespace velocan::certificates {

Urkundenzaehlung::Urkundenzaehlung(ClientPart& client, QObject* parent)
    : QObject(parent)
    , m_client(client)
{
}

QString Urkundenzaehlung::keineAntwortMeldung()
{
    return QStringLiteral("Der Server hat den Druck der Urkunden nicht bestätigt.<br />"
                          "Die Urkundenzähler der gedruckten Teilnehmer wurden möglicherweise nicht erhöht.");
}

bool Urkundenzaehlung::senden(const QStringList& nummern, int fristMs)
{
    // A second call during a run returns false and leaves that run as it is.
    if (m_laeuft)
        return false;
    m_frist = fristMs;
    m_teile.clear();
    // The split is made once with id 0 only to get the groups of lines; each part is built again
    // with the real client id when it is sent.
    for (const NetzAnfrage& a : UrkundenlistenAnfragen(nummern, 0))
        m_teile.append(a.listentextLines());
    m_laeuft = true;
    naechste();
    return true;
}

void Urkundenzaehlung::naechste()
{
    if (m_teile.isEmpty()) {
        m_laeuft = false;
        emit fertig(true, {});
        return;
    }
    const QStringList teil = m_teile.takeFirst();
    NetzAnfrage anfrage = UrkundenlistenAnfragen(teil, m_client.ClientID()).value(0);
    m_client.sendAndAwait(anfrage, m_frist, this, [this](const ReplyOutcome& outcome) {
        if (outcome.kind == ReplyOutcome::Kind::Late) {
            // The run has ended with its message already; the program tells what came later.
            m_client.handBack(outcome);
            return;
        }
        // Any reply that is not a stored Urkundenliste answer stops the run and drops the
        // remaining parts. A refusal reports the server's reason instead of the general message.
        if (!outcome.isStored() || outcome.reply->Antwort != replies::Urkundenliste) {
            m_teile.clear();
            m_laeuft = false;
            QString meldung = keineAntwortMeldung();
            if (outcome.kind == ReplyOutcome::Kind::Refused)
                meldung = outcome.reason;
            emit fertig(false, meldung);
            return;
        }
        naechste();
    });
}

} // namespace velocan::certificates
