#include "capture/detection_processing.h"

#include "capture/capture_recovery.h"
#include "capture/detection_processing_internal.h"
#include "core/network/server_requests.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <algorithm>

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
    if (m_anzeigenZurueckhalten) {
        // A forced finish is told once the server's save holds it.
        m_erzwungeneAnzeigen.push_back(a);
        return;
    }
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
            ausgangBewahren();
            sendNextResult();
            return;
        }
    }
    m_outbox.push_back({ startnummer, zeit });
    ausgangBewahren();
    sendNextResult();
}

void DetectionProcessing::setOutboxFile(const QString& path, const QString& eventPath)
{
    m_ausgangPfad = path;
    m_ausgangVeranstaltung = eventPath;
    m_ausgangFehler.clear();
}

void DetectionProcessing::ausgangBewahren()
{
    if (m_ausgangPfad.isEmpty())
        return;
    QStringList zeilen;
    for (const OffenesErgebnis& e : m_outbox)
        zeilen.append(QString::number(e.startnummer) + u';' + e.zeit);
    const FileStatus s = capturerecovery::write(m_ausgangPfad, m_ausgangVeranstaltung, zeilen);
    if (s.ok()) {
        m_ausgangFehler.clear();
        return;
    }
    // Told once, before the next batch: the finishes are still in the results file and in memory.
    if (m_ausgangFehler.isEmpty())
        m_fehlermeldungen.append(QStringLiteral("Die Ergebnisse, die der Server noch nicht bestätigt hat, konnten "
                                                "nicht im Programmordner gesichert werden:\r\n%1\r\nSie werden "
                                                "weiter gesendet, solange das Fenster geöffnet ist; endet das "
                                                "Programm vorher, muss ihr Ergebnis nachgetragen werden.")
                                     .arg(s.message));
    m_ausgangFehler = s.message;
}

DetectionProcessing::Wiederaufnahme DetectionProcessing::wiederaufnehmen()
{
    Wiederaufnahme w;
    QStringList zeilen;
    QList<Herkunft> herkunft;
    for (const TimingLog::OffeneZeile& z : m_log.offeneZeilen()) {
        zeilen.append(z.text);
        herkunft.append({ z.id, true });
    }
    w.zeilen = zeilen;
    m_queue = zeilen + m_queue;
    m_queueHerkunft = herkunft + m_queueHerkunft;
    m_maxQueue = qMax(m_maxQueue, m_queue.size());
    if (!zeilen.isEmpty())
        m_view.setStatusText(
            detectionprocessing::kPanelWarteschlange, QStringLiteral("   Warteschlange: %1").arg(m_queue.size()));

    if (!m_ausgangPfad.isEmpty()) {
        QStringList kept;
        const FileStatus s = capturerecovery::read(m_ausgangPfad, m_ausgangVeranstaltung, kept);
        if (!s.ok() && s.error != textfile::Error::NotFound)
            m_fehlermeldungen.append(s.message);
        for (const QString& zeile : std::as_const(kept)) {
            const qsizetype semikolon = zeile.indexOf(u';');
            bool ok = false;
            const qint32 nr = semikolon > 0 ? zeile.left(semikolon).toInt(&ok) : 0;
            if (!ok || zeile.size() <= semikolon + 1)
                continue;
            // A finish of this run waits already: the newer one is sent, not the one before.
            const bool schonDa = std::any_of(
                m_outbox.cbegin(), m_outbox.cend(), [nr](const OffenesErgebnis& e) { return e.startnummer == nr; });
            if (schonDa)
                continue;
            m_outbox.push_back({ nr, zeile.mid(semikolon + 1) });
            w.ergebnisse.append(nr);
        }
        if (!w.ergebnisse.isEmpty()) {
            ausgangBewahren();
            sendNextResult();
            retryLater();
        }
    }
    return w;
}

QString DetectionProcessing::wiederaufnahmeMeldung(const Wiederaufnahme& w)
{
    QStringList teile;
    if (!w.zeilen.isEmpty()) {
        const qsizetype gezeigt = qMin<qsizetype>(w.zeilen.size(), 10);
        teile.append(QStringLiteral("Das Programm wurde beendet, bevor %1 Detektion(en) aus dem Zeitmessprotokoll "
                                    "verarbeitet waren:\n\r%2%3\n\rSie stehen wieder in der Warteschlange und werden "
                                    "verarbeitet, sobald Sie das Einlesen starten. Zeiten, die schon gespeichert "
                                    "sind, werden dabei nicht noch einmal gespeichert.")
                         .arg(QString::number(w.zeilen.size()), w.zeilen.first(gezeigt).join(QStringLiteral("\n\r")),
                             w.zeilen.size() > gezeigt ? QStringLiteral("\n\r...") : QString()));
    }
    if (!w.ergebnisse.isEmpty()) {
        QStringList nummern;
        for (qint32 nr : w.ergebnisse)
            nummern.append(QString::number(nr));
        teile.append(QStringLiteral("Der Server hatte %1 Ergebnis(se) der letzten Zeitmessung noch nicht bestätigt "
                                    "(Startnummern %2). Sie werden jetzt erneut gesendet.")
                         .arg(QString::number(w.ergebnisse.size()), nummern.join(QStringLiteral(", "))));
    }
    return teile.join(QStringLiteral("\n\r\n\r"));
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
    // What is in the log file, or kept in the program folder, comes back at the next opening.
    const bool protokollBewahrt = m_log.unwrittenCount() == 0 || m_log.unwrittenKept();
    const QString wiederaufnahme = QStringLiteral("beim nächsten Öffnen der Zeitmessung für diese Veranstaltung");
    if (!m_zurueckgestellt.empty())
        zeilen.append(
            QStringLiteral("%1 Detektion(en) konnten noch nicht gespeichert werden (%2). %3")
                .arg(QString::number(m_zurueckgestellt.size()), m_zurueckgestelltGrund,
                    protokollBewahrt ? QStringLiteral("Sie bleiben im Zeitmessprotokoll bewahrt und werden %1 "
                                                      "gespeichert.")
                                           .arg(wiederaufnahme)
                                     : QStringLiteral("Sie gehen beim Schließen verloren.")));
    if (!m_queue.isEmpty())
        zeilen.append(QStringLiteral("%1 Detektion(en) warten in der Warteschlange auf die Verarbeitung. Sie bleiben "
                                     "im Zeitmessprotokoll bewahrt und werden %2 verarbeitet.")
                          .arg(QString::number(m_queue.size()), wiederaufnahme));
    if (m_log.unwrittenCount() > 0)
        zeilen.append(m_log.unwrittenKept()
                ? QStringLiteral("%1 Zeile(n) des Protokolls stehen noch nicht in der Protokolldatei, sondern in der "
                                 "Sicherungsdatei „%2“ im Programmordner.")
                      .arg(QString::number(m_log.unwrittenCount()), m_log.recoveryPath())
                : QStringLiteral("%1 Zeile(n) des Protokolls stehen noch nicht in der Protokolldatei und konnten auch "
                                 "nicht im Programmordner gesichert werden (%2).")
                      .arg(QString::number(m_log.unwrittenCount()), m_log.recoveryError()));
    if (!m_outbox.empty()) {
        QStringList nummern;
        for (const OffenesErgebnis& e : m_outbox)
            nummern.append(QString::number(e.startnummer));
        zeilen.append(QStringLiteral("%1 Ergebnis(se) hat der Server noch nicht bestätigt (Startnummern %2). Sie "
                                     "stehen in der Zeitdatei%3")
                          .arg(QString::number(m_outbox.size()), nummern.join(QStringLiteral(", ")),
                              !m_ausgangPfad.isEmpty() && m_ausgangFehler.isEmpty()
                                  ? QStringLiteral(" und werden %1 erneut gesendet.").arg(wiederaufnahme)
                                  : QStringLiteral(", werden nach dem Schließen aber nicht mehr gesendet.")));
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
        self->ausgangBewahren();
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
