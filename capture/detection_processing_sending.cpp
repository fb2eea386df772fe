/*
 * Sends finish messages to display stations through a queue that waits while the link is busy, but
 * never longer than the reply time-out. It keeps the processing context (start-line flag, released
 * points and courses, net-timing start reference) as one text in the timing log and writes it only
 * when that text changes. On resuming, it reads the context back and puts the open log lines ahead
 * of the current queue. It also takes over lines kept in a recovery file and words the messages
 * about resumed lines, unconfirmed results and everything still waiting.
 */
#include "capture/detection_processing.h"

#include "capture/detection_processing_internal.h"
#include "capture/timing_log.h"
#include "core/network/server_requests.h"
#include "core/session.h"

#include <QLoggingCategory>
#include <QTimer>

namespace velocan {

// --- Display stations and the server ----------------------------------------------------------------

void DetectionProcessing::queueDisplayMessage(const TZwischenZeiten& record, Laufzeit zeit)
{
    // Without display stations the message is neither sent nor held back.
    if (!m_link.hasDisplayStations())
        return;
    NetzAntwort a;
    // The reply is the finish marker followed by the formatted run time; Anzahl carries the slot
    // last written and Nummer2 the course's split count.
    a.Antwort = replies::Zieleinlauf.toString() + LaufzeitFormatieren(zeit, aufloesung());
    a.ClientID = 0;
    a.Startnummer = record.Startnr;
    a.Nummer2 = record.MaxZwischenZeiten;
    a.Anzahl = record.ZwischenZeiten;
    // Held messages bypass the paced queue and are not sent by this call.
    if (m_anzeigenZurueckhalten) {
        // A forced finish is told once the server's save holds it.
        m_erzwungeneAnzeigen.push_back(a);
        return;
    }
    // The waiting clock starts when the queue goes from empty to filled; after that, each send
    // restarts it.
    if (m_anzeigen.empty())
        m_anzeigenSeit = QDateTime::currentDateTimeUtc();
    m_anzeigen.push_back(a);
    flushDisplayMessages();
}

void DetectionProcessing::flushDisplayMessages()
{
    // Messages go strictly in order, and the first one that must wait stops the loop until a later
    // call. Example: with a 2000 ms time-out and a busy link, a message queued 500 ms after the
    // last send waits, and at 2000 ms it goes anyway.
    while (!m_anzeigen.empty()) {
        // The client part handles a reply only within one event; should it still be busy after
        // the reply time-out, the messages go anyway rather than waiting for ever.
        if (!m_link.readyForDisplayStations()
            && m_anzeigenSeit.msecsTo(QDateTime::currentDateTimeUtc()) < m_antwortFristMs)
            return;
        m_link.sendToDisplayStations(m_anzeigen.front());
        m_anzeigen.pop_front();
        // Restarting the clock after each send gives the next message its own full time-out,
        // instead of letting it go at once behind an old wait.
        m_anzeigenSeit = QDateTime::currentDateTimeUtc();
    }
}

// With no reference, the next net-timing start line sets a new one from its own gross time. The
// context is saved so that a replay after an end also starts fresh.
void DetectionProcessing::resetNettostartreferenz()
{
    m_nettostart.reset();
    kontextBewahren();
}

// --- What a replayed line is processed with ------------------------------------------------------

QString DetectionProcessing::kontextText(const Kontext& k)
{
    // "<start line 0|1>;<reference in ms, empty for none>;<points, comma-separated>;<courses, one
    // per tab>": course names hold no ';' (they are fields of participant lines).
    return QStringLiteral("%1;%2;%3;%4")
        .arg(k.startzeitNetto ? QStringLiteral("1") : QStringLiteral("0"))
        .arg(k.nettostart ? QString::number(*k.nettostart) : QString(), k.punkte.join(u','), k.strecken.join(u'\t'));
}

// Reverses kontextText. A wrong field count, a first field other than 0 or 1, or a non-numeric
// reference gives nullopt. Empty fields give empty lists, because splitting an empty string would
// yield one empty entry. Example: "1;;3,5;" gives the start line on, no reference, points 3 and 5,
// and no courses.
std::optional<DetectionProcessing::Kontext> DetectionProcessing::kontextLesen(const QString& text)
{
    const QStringList f = text.split(u';');
    if (f.size() != 4 || (f.at(0) != u"0" && f.at(0) != u"1"))
        return std::nullopt;
    Kontext k;
    k.startzeitNetto = f.at(0) == u"1";
    if (!f.at(1).isEmpty()) {
        bool ok = false;
        k.nettostart = f.at(1).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    k.punkte = f.at(2).isEmpty() ? QStringList() : f.at(2).split(u',');
    k.strecken = f.at(3).isEmpty() ? QStringList() : f.at(3).split(u'\t');
    return k;
}

// Takes points and courses from the session's live state, and the start-line flag and reference
// from this object.
DetectionProcessing::Kontext DetectionProcessing::aktuellerKontext() const
{
    return { m_startzeitNetto, m_session.state().ZeitmessPunkte, m_session.state().ZeitmessStrecken, m_nettostart };
}

// Comparing with the last text avoids a log write for every start detection when nothing changed.
// A failed write is only logged, and the same text is not written again until the context changes.
void DetectionProcessing::kontextBewahren()
{
    const QString text = kontextText(aktuellerKontext());
    if (text == m_letzterKontext)
        return;
    m_letzterKontext = text;
    if (const FileStatus s = m_log.setKontext(text); !s.ok())
        qCWarning(lcDetections).noquote() << s.message;
}

DetectionProcessing::Wiederaufnahme DetectionProcessing::wiederaufnehmen()
{
    Wiederaufnahme w;
    QStringList zeilen;
    QList<Herkunft> herkunft;
    // The lines were to be processed as the log's marks last said: courses, points, the start
    // line and its reference, as they were when the program ended.
    const QString kontext = m_log.kontext();
    // When the stored context cannot be read, the lines are still resumed, but their origins carry
    // an empty context and the check against the results file gets nullopt.
    const std::optional<Kontext> k = kontextLesen(kontext);
    for (const TimingLog::OffeneZeile& z : m_log.offeneZeilen()) {
        zeilen.append(z.text);
        herkunft.append({ z.id, true, k ? kontext : QString() });
        if (schonInDerZeitdatei(z.text, k))
            w.gespeichert.append(z.text);
    }
    // The start reference goes on for the lines that come now.
    if (k && k->nettostart && !m_nettostart)
        m_nettostart = k->nettostart;
    // Treating the log's context as the last written text means an unchanged live context is not
    // written again after resuming.
    m_letzterKontext = kontext;
    w.zeilen = zeilen;
    // Resumed lines go in front of anything already queued, and their origins are prepended the
    // same way so that both lists stay aligned index by index.
    m_queue = zeilen + m_queue;
    m_queueHerkunft = herkunft + m_queueHerkunft;
    m_maxQueue = qMax(m_maxQueue, m_queue.size());
    if (!zeilen.isEmpty())
        m_view.setStatusText(
            detectionprocessing::kPanelWarteschlange, QStringLiteral("   Warteschlange: %1").arg(m_queue.size()));
    return w;
}

// Returns an empty string on success, or else the message to show. The recovery file is released
// only after the sync succeeded and no unwritten line is left without a kept copy, so its lines
// are never held only in memory.
QString DetectionProcessing::aufbewahrteZeilenUebernehmen(const capturerecovery::Fund& fund)
{
    const capturerecovery::Inhalt inhalt = capturerecovery::read(fund.pfad, {});
    if (!inhalt.status.ok())
        return inhalt.status.message;
    appendLines(TimingLog::keptLines(inhalt.lines));
    // On the disk before the file that kept them goes.
    if (const FileStatus s = m_log.sync(); !s.ok() || (m_log.unwrittenCount() > 0 && !m_log.unwrittenKept()))
        return QStringLiteral("Die Zeilen der Datei „%1“ stehen noch nicht sicher im Zeitmessprotokoll; die Datei "
                              "bleibt, bis sie es tun.%2")
            .arg(fund.pfad, s.ok() ? QString() : QStringLiteral(" ") + s.message);
    if (const Status s = capturerecovery::genommen(fund); !s.ok())
        return s.message;
    return {};
}

// Returns empty when nothing was resumed. Each saved line removes one matching open line, so a
// text that occurs twice and is saved once still counts as open once. Each list shows at most 10
// lines: 12 saved lines show the first 10 and then "...".
QString DetectionProcessing::wiederaufnahmeMeldung(const Wiederaufnahme& w)
{
    if (w.zeilen.isEmpty())
        return {};
    const auto liste = [](const QStringList& zeilen) {
        const qsizetype gezeigt = qMin<qsizetype>(zeilen.size(), 10);
        return zeilen.first(gezeigt).join(QStringLiteral("\n\r"))
            + (zeilen.size() > gezeigt ? QStringLiteral("\n\r...") : QString());
    };
    QStringList offen = w.zeilen;
    for (const QString& z : w.gespeichert)
        offen.removeOne(z);
    QString text = QStringLiteral("Das Programm wurde beendet, bevor %1 Detektion(en) aus dem Zeitmessprotokoll "
                                  "als verarbeitet vermerkt waren.")
                       .arg(w.zeilen.size());
    if (!w.gespeichert.isEmpty())
        text += QStringLiteral("\n\rIhre Zeiten stehen schon in der Zeitdatei (sie werden nicht noch einmal "
                               "gespeichert):\n\r%1")
                    .arg(liste(w.gespeichert));
    if (!offen.isEmpty())
        text += QStringLiteral("\n\rSie stehen wieder in der Warteschlange und werden verarbeitet, sobald Sie das "
                               "Einlesen starten:\n\r%1")
                    .arg(liste(offen));
    return text;
}

// The view is told only when the outbox's state text changes. A write error of the list is queued
// as a message once per distinct error text; once the error clears, the same error is told again
// if it comes back.
void DetectionProcessing::reportUnsent()
{
    const QString text = m_outbox.zustand();
    if (text != m_unsentText) {
        m_unsentText = text;
        m_view.unsentResultsChanged(m_outbox.anzahl(), text);
    }
    // The list's file refused a write: told once, before the next batch.
    if (!m_outbox.fehler().isEmpty() && m_ausgangFehler != m_outbox.fehler())
        m_fehlermeldungen.append(QStringLiteral("Die Ergebnisse, die der Server noch nicht bestätigt hat, konnten "
                                                "nicht im Programmordner gesichert werden:\r\n%1\r\nSie werden "
                                                "weiter gesendet, solange das Programm läuft; endet es vorher, muss "
                                                "ihr Ergebnis nachgetragen werden.")
                                     .arg(m_outbox.fehler()));
    m_ausgangFehler = m_outbox.fehler();
}

// Returns one sentence for each kind of waiting work. Deferred detections are said to survive only
// when every log line is either written or kept in the recovery file.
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
    // Results are said to come back after the program's end only when the outbox has a file path
    // and no write error.
    if (m_outbox.anzahl() > 0) {
        QStringList nummern;
        for (const ResultOutbox::Eintrag& e : m_outbox.eintraege())
            nummern.append(QString::number(e.startnummer));
        zeilen.append(QStringLiteral("%1 Ergebnis(se) hat der Server noch nicht bestätigt (Startnummern %2). Sie "
                                     "werden weiter gesendet, solange das Programm läuft%3")
                          .arg(QString::number(m_outbox.anzahl()), nummern.join(QStringLiteral(", ")),
                              !m_outbox.pfad().isEmpty() && m_outbox.fehler().isEmpty()
                                  ? QStringLiteral(", und sonst %1.").arg(wiederaufnahme)
                                  : QStringLiteral("; nach dem Ende des Programms nicht mehr.")));
    }
    return zeilen;
}

// Starting only an idle timer keeps repeated calls from pushing the retry further out.
void DetectionProcessing::retryLater()
{
    if (!m_retryTimer->isActive())
        m_retryTimer->start();
}

} // namespace velocan
