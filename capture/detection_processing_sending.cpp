#include "capture/detection_processing.h"

#include "capture/detection_processing_internal.h"
#include "core/network/server_requests.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

namespace velocan {

// --- Display stations and the server ----------------------------------------------------------------

void DetectionProcessing::queueDisplayMessage(const TZwischenZeiten& record, Laufzeit zeit)
{
    if (!m_link.hasDisplayStations())
        return;
    NetzAntwort a;
    a.Antwort = replies::Zieleinlauf.toString() + LaufzeitFormatieren(zeit, aufloesung());
    a.ClientID = 0;
    a.Startnummer = record.Startnr;
    a.Nummer2 = record.MaxZwischenZeiten;
    a.Anzahl = record.ZwischenZeiten;
    if (m_anzeigen.empty())
        m_anzeigenSeit = QDateTime::currentDateTimeUtc();
    m_anzeigen.push_back(a);
    flushDisplayMessages();
}

void DetectionProcessing::flushDisplayMessages()
{
    while (!m_anzeigen.empty()) {
        // The client part handles a reply only within one event; should it still be busy after
        // the reply time-out, the messages go anyway rather than waiting for ever.
        if (!m_link.readyForDisplayStations()
            && m_anzeigenSeit.msecsTo(QDateTime::currentDateTimeUtc()) < m_antwortFristMs)
            return;
        m_link.sendToDisplayStations(m_anzeigen.front());
        m_anzeigen.pop_front();
        m_anzeigenSeit = QDateTime::currentDateTimeUtc();
    }
}

void DetectionProcessing::queueResult(qint32 startnummer, const QString& zeit)
{
    // A newer finish of a runner whose result still waits replaces it (not the one on its way).
    const auto erstes = m_outbox.begin() + (m_ergebnisUnterwegs ? 1 : 0);
    for (auto it = erstes; it < m_outbox.end(); ++it) {
        if (it->startnummer == startnummer) {
            it->zeit = zeit;
            sendNextResult();
            return;
        }
    }
    m_outbox.push_back({ startnummer, zeit });
    sendNextResult();
}

void DetectionProcessing::reportUnsent(const QString& text)
{
    if (text == m_unsentText)
        return;
    m_unsentText = text;
    if (!text.isEmpty())
        qCWarning(lcDetections).noquote() << text;
    m_view.unsentResultsChanged(static_cast<qsizetype>(m_outbox.size()), text);
}

QStringList DetectionProcessing::wartendeBeschreibung() const
{
    QStringList zeilen;
    if (!m_zurueckgestellt.empty())
        zeilen.append(QStringLiteral("%1 Detektion(en) konnten noch nicht gespeichert werden (%2). Sie gehen beim "
                                     "Schließen verloren.")
                          .arg(QString::number(m_zurueckgestellt.size()), m_zurueckgestelltGrund));
    if (m_log.unwrittenCount() > 0)
        zeilen.append(QStringLiteral("%1 Zeile(n) des Protokolls stehen noch nicht in der Protokolldatei.")
                          .arg(m_log.unwrittenCount()));
    if (!m_outbox.empty()) {
        QStringList nummern;
        for (const OffenesErgebnis& e : m_outbox)
            nummern.append(QString::number(e.startnummer));
        zeilen.append(QStringLiteral("%1 Ergebnis(se) hat der Server noch nicht bestätigt (Startnummern %2). Sie "
                                     "stehen in der Zeitdatei, werden nach dem Schließen aber nicht mehr gesendet.")
                          .arg(QString::number(m_outbox.size()), nummern.join(QStringLiteral(", "))));
    }
    return zeilen;
}

void DetectionProcessing::retryLater()
{
    if (!m_retryTimer->isActive())
        m_retryTimer->start();
}

void DetectionProcessing::sendNextResult()
{
    if (m_ergebnisUnterwegs || m_outbox.empty())
        return;
    if (!m_link.isConnected()) {
        reportUnsent(
            QStringLiteral("Keine Verbindung zum Server: %1 Ergebnis(se) warten auf das Senden.").arg(m_outbox.size()));
        retryLater();
        return;
    }
    const OffenesErgebnis e = m_outbox.front();
    NetzAnfrage a;
    a.ClientID = m_link.clientId();
    a.Befehl = commands::ChipErgebnis.toString();
    a.Startnummer = e.startnummer;
    a.Zusatznummer = 0;
    a.Name = e.zeit + u';';
    m_ergebnisUnterwegs = true;
    QPointer<DetectionProcessing> self(this);
    m_link.sendAndAwait(a, m_antwortFristMs, [self, e](std::optional<NetzAntwort> reply) {
        if (!self)
            return;
        self->m_ergebnisUnterwegs = false;
        if (!reply || reply->Startnummer != e.startnummer
            || (reply->Antwort != replies::Einzelergebnis && !replies::isRefusal(reply->Antwort))) {
            // Sent again at the next tick or try; storing a result twice changes nothing.
            self->reportUnsent(QStringLiteral("Der Server hat das Ergebnis der Startnummer %1 nicht bestätigt; es "
                                              "wird erneut gesendet (%2 Ergebnis(se) offen).")
                                   .arg(e.startnummer)
                                   .arg(self->m_outbox.size()));
            self->retryLater();
            return;
        }
        self->m_outbox.pop_front();
        if (replies::isRefusal(reply->Antwort)) {
            self->reportUnsent(QStringLiteral("Der Server hat das Ergebnis der Startnummer %1 abgelehnt: %2")
                                   .arg(e.startnummer)
                                   .arg(replies::refusalMessage(reply->Antwort)));
        } else if (self->m_outbox.empty()) {
            self->reportUnsent({});
        }
        self->sendNextResult();
    });
}

} // namespace velocan
