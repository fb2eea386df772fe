/*
 * Keeps a lap event's results file as a list of 104-byte records and provides the helpers the lap
 * capture uses around it: checking a typed lap length, turning laps and remaining metres into a
 * total and back, and building the "Restmeter" request. `RundenDatei::laden` must run first so
 * that `saetze` and `letzterIndex` mirror the file, and `schreiben` keeps that list in step after
 * each rewrite. `rundenSpeichern` changes or removes one runner's records and sends his total.
 * `rundenlaengeAendern` recomputes every record for a new lap length and returns the requests to
 * send. Both reserve the result in the `ResultOutbox` before writing and withdraw it when the
 * write fails.
 */
#include "capture/corrections/lap_capture.h"

#include "capture/corrections/corrections_common.h"
#include "capture/result_outbox.h"
#include "capture/result_sending.h"
#include "core/event_lookups.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/teilnehmerzeile.h"

#include <QFileInfo>

#include <QHash>

#include <cmath>
#include <memory>
#include <utility>

namespace velocan {

bool metreMaske(int m) { return m == 3 || m == 13 || m == 103; }
bool kilometerMaske(int m) { return m == 4 || m == 14 || m == 104; }

RundenDatei::RundenDatei(QString path)
    : m_path(std::move(path))
{
}

// The list is cleared before anything else, so a missing, unreadable or refused file leaves it
// empty. A read error returns its message with `m_existiert` already true.
QString RundenDatei::laden()
{
    m_saetze.clear();
    m_existiert = QFileInfo::exists(m_path);
    if (!m_existiert)
        return {};
    QByteArray bytes;
    const textfile::Status s = textfile::readBytes(m_path, bytes);
    if (!s.ok())
        return s.message;
    // For example, 208 bytes are two records, while 210 bytes are refused whole rather than
    // decoding a partial record.
    if (bytes.size() % TRundenSatz::RecordSize != 0)
        return QStringLiteral("Die Zeitdatei \"%1\" ist keine Datei der Rundenzählung: ihre Länge ist kein Vielfaches "
                              "von %2 Byte. Sie wird nicht bearbeitet.")
            .arg(QFileInfo(m_path).fileName(), QString::number(TRundenSatz::RecordSize));
    m_saetze = timingrecords::decodeRundenSatzList(bytes);
    return {};
}

qsizetype RundenDatei::letzterIndex(qint32 startnr) const
{
    // Searching from the end makes the first hit the newest record of the number.
    for (qsizetype i = m_saetze.size() - 1; i >= 0; --i)
        if (m_saetze.at(i).Startnr == startnr)
            return i;
    return -1;
}

textfile::Status RundenDatei::schreiben(const QList<TRundenSatz>& saetze)
{
    const textfile::Status s = timingrecords::writeFile(m_path, saetze);
    // The list and `m_existiert` change only on success, so after a failed write the object still
    // mirrors the file as it was.
    if (s.ok()) {
        m_saetze = saetze;
        m_existiert = true;
    }
    return s;
}

std::optional<float> gueltigeRundenlaenge(double meter)
{
    // `isfinite` must come first: NaN compares false both ways and would otherwise pass the range
    // test. The range 100 to 20000 is inclusive.
    if (!std::isfinite(meter) || meter < 100.0 || meter > 20000.0)
        return std::nullopt;
    return static_cast<float>(meter);
}

RundenlaengeEingabe rundenlaengePruefen(const QString& text)
{
    RundenlaengeEingabe e;
    bool ok = false;
    const double wert = text.trimmed().toDouble(&ok);
    // Text that is no number gets the numbers-only message; a number out of range, such as 50,
    // gets the range message instead.
    if (!ok || !std::isfinite(wert)) {
        e.fehler = QStringLiteral("Bitte geben Sie in dieses Eingabefeld nur Zahlen ein.");
        return e;
    }
    e.laenge = gueltigeRundenlaenge(wert);
    if (!e.laenge)
        e.fehler = QStringLiteral("Sie müssen eine Streckenlänge zwischen 100 m und 20.000 m eingeben!");
    return e;
}

QString formatRundenLaenge(float laenge)
{
    QString text = deutscheZahl(static_cast<double>(laenge), 3);
    // Cuts whole lengths at the decimal part: "400,000" becomes "400", while "333,500" keeps its
    // decimals.
    const qsizetype komma = text.indexOf(QStringLiteral(",000"));
    if (komma >= 0)
        text.truncate(komma);
    return text;
}

RundenDistanz gesamtStreckeBerechnen(int runden, int rest, float laenge, bool kilometer)
{
    RundenDistanz d;
    // The laps distance is cut to whole metres before the rest is added. For example, 25 laps of
    // 333.5 m give 8337.5, then 8337; with a rest of 120 that is 8457 m, or 8,457 km.
    const double strecke = std::trunc(static_cast<double>(runden) * static_cast<double>(laenge));
    if (kilometer) {
        d.gesamt = strecke / 1000.0 + rest / 1000.0;
        d.rundenStrecke = deutscheZahl(strecke / 1000.0, 3);
        d.gesamtText = deutscheZahl(d.gesamt, 3);
    } else {
        d.gesamt = strecke + rest;
        d.rundenStrecke = deutscheZahl(strecke, 0);
        d.gesamtText = deutscheZahl(d.gesamt, 0);
    }
    d.restText = deutscheZahl(rest, 0);
    return d;
}

std::optional<RundenAufteilung> gesamtAufteilen(double gesamt, float laenge, bool kilometer)
{
    // The lap length is checked here, so the division below never divides by 0 or by NaN.
    if (!gueltigeRundenlaenge(static_cast<double>(laenge)) || !std::isfinite(gesamt) || gesamt < 0)
        return std::nullopt;
    // Metres rounded to whole ones first: 10,150 km are 10150 m, not 10149.999.
    const double meter = std::round(kilometer ? gesamt * 1000.0 : gesamt);
    RundenAufteilung a;
    // Worked example: 10,150 km with 400 m laps gives 10150 m; 10150 / 400 = 25.375, so 25 laps.
    a.runden = static_cast<int>(std::trunc(meter / static_cast<double>(laenge)));
    // The rest uses the same truncation as `gesamtStreckeBerechnen`, so laps and rest recombine to
    // the typed total: 10150 − 10000 = 150 m.
    a.rest = static_cast<int>(meter - std::trunc(a.runden * static_cast<double>(laenge)));
    a.distanz = gesamtStreckeBerechnen(a.runden, a.rest, laenge, kilometer);
    return a;
}

QString rundenEventPruefen(const QStringList& wettkampfdatei)
{
    // An event without a first capture mask counts as 0 and is refused like the time masks 0 to 2.
    if (ErsteErfassungsmaske(wettkampfdatei).value_or(0) < 3)
        return QStringLiteral("Diese Veranstaltung ist kein Runden- oder Stundenlauf. Runden und Restmeter können nur "
                              "für Runden- und Stundenläufe erfasst werden.");
    return {};
}

NetzAnfrage restmeterAnfrage(qint32 clientId, qint32 startnr, const QString& gesamtText)
{
    NetzAnfrage a = ergebnisAnfrage(clientId, commands::Restmeter, startnr, gesamtText);
    a.Bundesland = -1;
    return a;
}

RundenGespeichert rundenSpeichern(Session& session, RundenDatei& datei, RundenModus modus, const RundenSpeichern& s,
    bool loeschenBestaetigt, ErgebnisMeldung zeigen)
{
    RundenGespeichert g;
    const bool kilometer = kilometerMaske(s.erfassungsmaske);
    QList<TRundenSatz> saetze = datei.saetze();
    // Only tells whether the number has any record; an update below touches this newest one alone.
    const qsizetype index = datei.letzterIndex(s.startnr);
    // A total of 0 sends the deletion of the runner's result, also where the lap file holds no record
    // of him (the remaining-metre capture writes none): it goes only on the user's word.
    if (s.gesamt <= 0 && !loeschenBestaetigt
        && !session.prompter().confirm(
            QStringLiteral("Möchten Sie das Ergebnis für die Startnummer %1 wirklich löschen?").arg(s.startnr),
            SafeAnswer::No)) {
        g.abgebrochen = true;
        return g;
    }
    // Kilometre totals are sent with three decimals and metre totals with none. A total of 0 or
    // less sends `kNoResult`, which means a deletion.
    const QString text = s.gesamt > 0 ? deutscheZahl(s.gesamt, kilometer ? 3 : 0) : kNoResult.toString();
    SentRequest request(restmeterAnfrage(session.client().ClientID(), s.startnr, text));
    request.task = s.gesamt > 0 ? QStringLiteral("die Strecke %1 der Startnummer %2").arg(text).arg(s.startnr)
                                : QStringLiteral("die Löschung des Ergebnisses der Startnummer %1").arg(s.startnr);
    // The runner's newest result: in the station's list before the lap file has it.
    ResultOutbox& outbox = ResultOutbox::of(session);
    // The reservation comes before any write, so the station's list holds the newest result even
    // if the program stops between write and send.
    const ResultOutbox::Vormerkung vormerkung = outbox.vormerken(request.anfrage);
    // A failed write withdraws the reservation and makes the caller return early, with `gesendet`
    // false and nothing sent.
    const auto schreiben = [&](const QList<TRundenSatz>& neu) {
        g.datei = datei.schreiben(neu);
        if (!g.datei.ok())
            outbox.zuruecknehmen(vormerkung);
        return g.datei.ok();
    };
    if (s.gesamt <= 0) {
        if (index >= 0) {
            // Removes every record of the number, not only the newest one.
            saetze.removeIf([&](const TRundenSatz& r) { return r.Startnr == s.startnr; });
            if (!schreiben(saetze))
                return g;
            g.geloescht = true;
        }
    } else if (index >= 0) {
        // Only the newest record gets the new laps, total and rest; older records of the number
        // keep their values.
        TRundenSatz& r = saetze[index];
        r.Runden = s.runden;
        r.Gesamtstrecke = static_cast<float>(s.gesamt);
        r.Restmeter = static_cast<float>(s.rest);
        if (!schreiben(saetze))
            return g;
        g.geschrieben = true;
    } else if (modus == RundenModus::Stundenlauf) {
        TRundenSatz r;
        r.Startnr = s.startnr;
        // Cut to the record field's capacity so the name fits the fixed-size record.
        r.Disziplin = s.wettbewerb.left(TRundenSatz::DisziplinCapacity);
        r.Charakter = s.erfassungsmaske;
        r.Rundenlaenge = s.laenge;
        r.Runden = s.runden;
        r.Gesamtstrecke = static_cast<float>(s.gesamt);
        r.Startzeit = s.jetzt;
        r.Uhrzeit = s.jetzt;
        r.Laufzeit = 0;
        r.Restmeter = static_cast<float>(s.rest);
        r.Kennung = 1;
        saetze.append(r);
        if (!schreiben(saetze))
            return g;
        g.geschrieben = true;
    }
    // The note shown beside the send outcome depends on what the lap file now holds.
    const QString hinweis = g.geloescht
        ? QStringLiteral("Die Rundendatei dieser Station enthält das Ergebnis nicht mehr; die Station sendet die "
                         "Löschung, sobald der Server erreichbar ist.")
        : g.geschrieben ? QStringLiteral("Die Rundendatei dieser Station enthält die Strecke; die Station sendet sie, "
                                         "sobald der Server erreichbar ist.")
                        : QStringLiteral("Die Station sendet sie, sobald der Server erreichbar ist.");
    g.gesendet = zeigen ? ergebnisSendenUndMelden(session, request, hinweis, std::move(zeigen))
                        : ergebnisSendenUndMelden(session, request, hinweis);
    return g;
}

RundenlaengeAenderung rundenlaengeAendern(qint32 clientId, RundenDatei& datei, float neueLaenge, ResultOutbox* outbox)
{
    RundenlaengeAenderung a;
    QList<TRundenSatz> saetze = datei.saetze();
    // Later records of a number overwrite earlier ones here, so each number ends with its highest
    // index.
    QHash<qint32, qsizetype> letzter; // each runner's newest record
    QList<double> strecken; // each record's new distance, as it is sent
    // Every record is recomputed, older records of a number included, so the file holds no mix of
    // lengths.
    for (qsizetype i = 0; i < saetze.size(); ++i) {
        TRundenSatz& r = saetze[i];
        r.Rundenlaenge = neueLaenge;
        const double strecke = std::trunc(static_cast<double>(r.Runden) * static_cast<double>(neueLaenge))
            + static_cast<double>(r.Restmeter);
        // Worked example: 25 laps of 400 m plus 150 m rest give 10150. Rounding to whole metres
        // before dividing keeps a float rest from yielding 10,14999 km, so the result is 10,15.
        const double gesamt = kilometerMaske(r.Charakter) ? std::round(strecke) / 1000.0 : strecke;
        r.Gesamtstrecke = static_cast<float>(gesamt);
        strecken.append(gesamt);
        letzter.insert(r.Startnr, i);
    }
    // Each runner's new distance once: the one of his newest record, which the server keeps.
    QList<SentRequest> anfragen;
    for (qsizetype i = 0; i < saetze.size(); ++i) {
        const TRundenSatz& r = saetze.at(i);
        // Only each number's newest record is sent, because the server keeps that one.
        if (letzter.value(r.Startnr) != i)
            continue;
        const double gesamt = strecken.at(i);
        const QString text
            = gesamt > 0 ? deutscheZahl(gesamt, kilometerMaske(r.Charakter) ? 3 : 0) : kNoResult.toString();
        SentRequest request(ergebnisAnfrage(clientId, commands::Ergebnisliste, r.Startnr, text));
        request.task = QStringLiteral("die neue Strecke %1 der Startnummer %2").arg(text).arg(r.Startnr);
        anfragen.append(request);
    }
    // Every new distance is its runner's newest result: in the station's list before the lap file.
    QList<ResultOutbox::Vormerkung> vormerkungen;
    if (outbox) {
        for (const SentRequest& r : std::as_const(anfragen))
            vormerkungen.append(outbox->vormerken(r.anfrage, 0.0, ResultOutbox::Sicherung::MitDemStapel));
        (void)outbox->sichern(); // a failure is kept with the list and shown in its state
    }
    a.datei = datei.schreiben(saetze);
    if (!a.datei.ok()) {
        // This loop only runs when `outbox` was given, since `vormerkungen` is otherwise empty.
        // Withdrawing in reverse order undoes the reservations newest first.
        for (qsizetype i = vormerkungen.size() - 1; i >= 0; --i)
            outbox->zuruecknehmen(vormerkungen.at(i));
        return a;
    }
    // "Listenende" is appended only after a successful write, so a failed write returns no
    // requests at all.
    NetzAnfrage ende;
    ende.ClientID = clientId;
    ende.Befehl = commands::Listenende.toString();
    anfragen.append(ende);
    a.anfragen = anfragen;
    return a;
}

} // namespace velocan
