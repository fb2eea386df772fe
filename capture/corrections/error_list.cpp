/*
 * Checks the error records again against the event's participants and courses, builds the editor's
 * grid rows, turns the records that now belong to a participant into net timing records, and
 * merges them into the results file. The constructor reads each competition block into a Kurs and
 * then runs zeilen(), which writes Disziplin, Status, Charakter and MaxZwischenZeiten into the
 * held copies; umwandeln() and umwandelbar() depend on those fields. fehlerlisteUebernehmen()
 * merges, optionally runs the outbox's compare-ask-send step, and rewrites the results file before
 * the error file. When the results file cannot be written, it takes back what it put in the
 * outbox.
 */
#include "capture/corrections/error_list.h"

#include "capture/corrections/corrections_common.h"
#include "capture/detection_processing.h"
#include "capture/result_outbox.h"
#include "core/competition_block.h"
#include "core/event_document.h"
#include "core/slot_count.h"
#include "core/teilnehmerzeile.h"

#include <algorithm>

namespace velocan {

namespace {
    // Slots are numbered from 1; slot 1 is array index 0.
    std::size_t at(int slot) { return static_cast<std::size_t>(slot - 1); }
    // A time that is not positive becomes 0.0, which every reader here treats as an empty slot.
    double tage(Laufzeit ms) { return ms <= 0 ? 0.0 : timingrecords::millisecondsToDays(ms); }

    constexpr quint32 kRot = 0xFF0000;
    constexpr quint32 kOrange = 0xFF8040;
    constexpr quint32 kGruen = 0x008000;

    QString leistungText(Laufzeit zeit, Zeitaufloesung aufloesung)
    {
        // Formats hours, minutes, seconds and a tenth or hundredth digit. For example, 3 723 450
        // ms in tenths gives "1:02:03,4 h    ". Under an hour, 83 400 ms gives " 1:23,4 min ",
        // with the minutes padded by a blank rather than a zero.
        if (zeit <= 0)
            return QStringLiteral("0:00,0 min ");
        const bool hundertstel = aufloesung == Zeitaufloesung::Hundertstel;
        const qint64 stunden = zeit / 3'600'000;
        const qint64 minuten = zeit / 60'000 % 60;
        const qint64 sekunden = zeit / 1000 % 60;
        const QString bruch = hundertstel ? QStringLiteral("%1").arg(zeit % 1000 / 10, 2, 10, QLatin1Char('0'))
                                          : QString::number(zeit % 1000 / 100);
        if (stunden > 0)
            return QStringLiteral("%1:%2:%3,%4 h    ")
                .arg(stunden)
                .arg(minuten, 2, 10, QLatin1Char('0'))
                .arg(sekunden, 2, 10, QLatin1Char('0'))
                .arg(bruch);
        return QStringLiteral("%1:%2,%3 min ").arg(minuten, 2).arg(sekunden, 2, 10, QLatin1Char('0')).arg(bruch);
    }
} // namespace

FehlerlistenBearbeitung::FehlerlistenBearbeitung(
    const EventDocument& document, QList<TZwischenZeiten> fehlerdatensaetze, Zeitaufloesung aufloesung)
    : m_document(document)
    , m_liste(std::move(fehlerdatensaetze))
    , m_aufloesung(aufloesung)
{
    const QStringList& lines = document.Wettkampfdatei();
    for (const eventlines::Block& b : competitionblocks::list(lines)) {
        const CompetitionBlock c = competitionblocks::read(lines, b);
        Kurs k;
        k.name = c.name;
        // The course start is the first field of the third block line.
        const QString startText = b.size() > 2 ? eventlines::field(lines.at(b.first + 2), 0) : QString();
        // A block whose start text cannot be read gets start 0, so its net times equal its
        // detection times.
        k.start = StrToLaufzeit(startText).value_or(0);
        // A missing or negative split count is stored as 0.
        k.zwischenzeiten = std::max(0, c.splitCount.value_or(0));
        // A missing mask is stored as -1, which zeilen() rejects because it accepts only masks 0
        // to 2.
        k.maske = c.captureMask.value_or(-1);
        k.netto = c.netMode > 0;
        k.passt = slotcount::passt(k.zwischenzeiten, k.netto);
        m_kurse.append(k);
    }
    // Called for its effect on m_liste (status, competition, mask, slot count); the rows it
    // returns are dropped here.
    zeilen();
}

const FehlerlistenBearbeitung::Kurs* FehlerlistenBearbeitung::kurs(const QString& name) const
{
    // The first course with this name wins. The returned pointer points into m_kurse, which is
    // filled only by the constructor.
    for (const Kurs& k : m_kurse)
        if (k.name == name)
            return &k;
    return nullptr;
}

Laufzeit FehlerlistenBearbeitung::nettoZeit(Laufzeit brutto, const QString& wettbewerb) const
{
    const Kurs* k = kurs(wettbewerb);
    // An unknown course subtracts nothing, so the detection time is returned as it is.
    return brutto - (k ? k->start : 0);
}

QList<FehlerlistenBearbeitung::Zeile> FehlerlistenBearbeitung::zeilen()
{
    QList<Zeile> zeilen;
    for (qsizetype i = 0; i < m_liste.size(); ++i) {
        TZwischenZeiten& r = m_liste[i];
        Zeile z;
        z.lfdNr = QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        z.startnr = QString::number(r.Startnr) + QStringLiteral("  ");
        const std::optional<TeilnehmerDaten> t = teilnehmerLesen(m_document, r.Startnr);
        const Kurs* k = t ? kurs(t->wettbewerb) : nullptr;
        QStringList slotListe;
        Laufzeit brutto = 0;
        // A record is recognised only when its number is registered, the participant's course
        // exists, its slot count fits and its mask is 0, 1 or 2. Any other record gets status
        // "Fehler" in the else branch.
        if (t && k && k->passt && k->maske >= 0 && k->maske <= 2) {
            const int n = k->zwischenzeiten;
            r.Disziplin = t->wettbewerb;
            r.Status = QStringLiteral("Fehler");
            r.Charakter = k->maske;
            r.MaxZwischenZeiten = n;
            bool gezaehlt = false;
            // Slots 1 to n+1 (n splits plus the finish) count, and the last of them that holds a
            // time gives brutto and the status. For example, with n = 2 and times in slots 1 and
            // 3, the result is "1, 3", brutto from slot 3, and status "OK". A time beyond the
            // finish gives "Fehlm." only while no counting slot has been seen.
            for (int s = 1; s <= slotcount::kSlots; ++s) {
                const Laufzeit w = slotMillisekunden(r.LaufZeit[at(s)]);
                if (w <= 0)
                    continue;
                if (s <= n + 1) {
                    gezaehlt = true;
                    brutto = w;
                    slotListe << QString::number(s);
                    r.Status = s == n + 1 ? QStringLiteral("OK") : QStringLiteral("Zwzeit");
                } else if (!gezaehlt) {
                    r.Status = QStringLiteral("Fehlm.");
                }
            }
            // In net mode the limit becomes n+1. umwandeln() then reads the same source slots 1 to
            // n+1 and shifts them up by one.
            if (k->netto)
                r.MaxZwischenZeiten = n + 1;
            const Laufzeit netto = nettoZeit(brutto, t->wettbewerb);
            // A detection before the course's start is no run time: it stays in the error file.
            if (gezaehlt && netto <= 0)
                r.Status = QStringLiteral("Fehlm.");
            z.zwischenzeiten = slotListe.join(QStringLiteral(", "));
            // A negative net time is shown as 0.
            z.leistung = leistungText(std::max<Laufzeit>(0, netto), m_aufloesung);
            z.name = u' ' + t->anzeigeName();
            z.strecke = u' ' + t->wettbewerb;
        } else {
            // An unrecognised record lists every filled slot and shows the last one as a raw
            // detection time, with no course start subtracted.
            for (int s = 1; s <= slotcount::kSlots; ++s) {
                const Laufzeit w = slotMillisekunden(r.LaufZeit[at(s)]);
                if (w > 0) {
                    brutto = w;
                    slotListe << QString::number(s);
                }
            }
            r.Status = QStringLiteral("Fehler");
            z.zwischenzeiten = slotListe.join(QStringLiteral(", "));
            z.leistung = leistungText(brutto, m_aufloesung);
        }
        z.status = r.Status == u"Fehlm." ? QStringLiteral("   Fehlmessung") : QStringLiteral("   ") + r.Status;
        // Both "Fehler" and "Fehlm." contain "Fehl" and are shown red; "Zwzeit" is orange; "OK" is
        // green.
        z.farbe = r.Status.contains(u"Fehl") ? kRot : r.Status == u"Zwzeit" ? kOrange : kGruen;
        zeilen.append(z);
    }
    return zeilen;
}

bool FehlerlistenBearbeitung::umwandelbar() const
{
    // This relies on the statuses that zeilen() wrote.
    return std::any_of(
        m_liste.cbegin(), m_liste.cend(), [](const TZwischenZeiten& r) { return !r.Status.contains(u"Fehl"); });
}

void FehlerlistenBearbeitung::entfernen(qsizetype index)
{
    // An index out of range is ignored and leaves the changed flag unset. The row numbers from
    // zeilen() follow list positions, so they shift after a removal.
    if (index < 0 || index >= m_liste.size())
        return;
    m_liste.removeAt(index);
    m_geaendert = true;
}

FehlerlistenBearbeitung::Umwandlung FehlerlistenBearbeitung::umwandeln() const
{
    Umwandlung u;
    for (const TZwischenZeiten& r : m_liste) {
        // Records still marked with a "Fehl" status go to the remaining list unchanged.
        if (r.Status.contains(u"Fehl")) {
            u.verbleibend.append(r);
            continue;
        }
        const Kurs* k = kurs(r.Disziplin);
        TZwischenZeiten neu;
        neu.Startnr = r.Startnr;
        neu.Disziplin = r.Disziplin;
        neu.Charakter = r.Charakter;
        neu.MaxZwischenZeiten = r.MaxZwischenZeiten;
        neu.Uhrzeit = r.Uhrzeit;
        neu.Status = r.Status;
        // This ends as the highest slot written, or 0 when no slot got a time.
        neu.ZwischenZeiten = 0;
        // With net timing the start takes slot 1: every detected point moves one slot up.
        const bool netto = k && k->netto;
        const int versatz = netto ? 1 : 0;
        const int letzter = netto ? r.MaxZwischenZeiten : r.MaxZwischenZeiten + 1;
        // The slot check stops the shifted copy before it would write past the last slot.
        for (int s = 1; s <= letzter && slotcount::gueltigerSlot(s + versatz); ++s) {
            const Laufzeit w = slotMillisekunden(r.LaufZeit[at(s)]);
            if (w <= 0)
                continue;
            // Each slot stores detection minus course start, in days. For example, start 36 000
            // 000 ms and detection 38 400 000 ms give 40 minutes in slot s+1 in net mode. A net
            // time of 0 or less leaves the slot empty.
            neu.LaufZeit[at(s + versatz)] = tage(nettoZeit(w, r.Disziplin));
            neu.ZwischenZeiten = s + versatz;
        }
        u.umgewandelt.append(neu);
        u.herkunft.append(r);
    }
    return u;
}

TZwischenZeiten zeitenZusammenfuehren(TZwischenZeiten ziel, const TZwischenZeiten& dazu)
{
    // Times already in `ziel` win; only its empty slots take times from `dazu`.
    int hoechster = 0;
    for (int s = 1; s <= slotcount::kSlots; ++s) {
        if (ziel.LaufZeit[at(s)] == 0.0 && dazu.LaufZeit[at(s)] != 0.0)
            ziel.LaufZeit[at(s)] = dazu.LaufZeit[at(s)];
        if (ziel.LaufZeit[at(s)] != 0.0)
            hoechster = s;
    }
    ziel.ZwischenZeiten = hoechster;
    // The finish slot comes from `ziel`'s own MaxZwischenZeiten. A net-mode record with limit n+1
    // therefore finishes in slot n+2, where umwandeln() put it.
    const int zielSlot = ziel.MaxZwischenZeiten + 1;
    const bool fertig = slotcount::gueltigerSlot(zielSlot) && ziel.LaufZeit[at(zielSlot)] != 0.0;
    ziel.Status = fertig ? QStringLiteral("OK") : QStringLiteral("Zwzeit");
    if (fertig)
        ziel.ZwischenZeiten = zielSlot;
    return ziel;
}

namespace {

    // The converted records merged into the results file's, without the runners `ohne`; the runners
    // the merge finishes, with their times.
    struct Zusammenfuehrung {
        // The full results list after the merge.
        QList<TZwischenZeiten> liste;
        // The runners this merge finished who were not finished before, with their formatted
        // finish times.
        QList<FehlerlistenUebernahme::Ergebnis> ergebnisse;
        // The converted records merged, not counting skipped ones.
        int uebernommen = 0;
    };
    Zusammenfuehrung zusammenfuehren(const QList<TZwischenZeiten>& records, const QList<TZwischenZeiten>& umgewandelt,
        Zeitaufloesung aufloesung, const QList<qint32>& ohne)
    {
        Zusammenfuehrung z;
        z.liste = records;
        QList<qsizetype> fertig;
        for (const TZwischenZeiten& r : umgewandelt) {
            if (ohne.contains(r.Startnr))
                continue;
            auto it = std::find_if(
                z.liste.begin(), z.liste.end(), [&](const TZwischenZeiten& x) { return x.Startnr == r.Startnr; });
            // This is read before the merge, so a runner who was already "OK" is not reported
            // again.
            const bool warFertig = it != z.liste.end() && it->Status == u"OK";
            if (it != z.liste.end()) {
                *it = zeitenZusammenfuehren(*it, r);
            } else {
                // A new runner's record is merged with itself only to set its status and current
                // slot.
                z.liste.append(zeitenZusammenfuehren(r, r));
                // After the append the iterator is taken again from the list's end.
                it = z.liste.end() - 1;
            }
            const qsizetype index = it - z.liste.begin();
            // Indices stay valid because later records only append. The check keeps one entry for
            // a runner who finishes through several converted records.
            if (it->Status == u"OK" && !warFertig && !fertig.contains(index))
                fertig.append(index);
            ++z.uebernommen;
        }
        for (qsizetype index : std::as_const(fertig)) {
            const TZwischenZeiten& r = z.liste.at(index);
            // A finish slot without a positive time gives no result.
            const Laufzeit ende = slotMillisekunden(r.LaufZeit[at(r.ZwischenZeiten)]);
            if (ende > 0)
                z.ergebnisse.append({ r.Startnr, LaufzeitFormatieren(ende, aufloesung) });
        }
        return z;
    }

} // namespace

QString fehlerlistenFrage(qint32 startnummer, const QString& zeit, const ResultOutbox::Abgleichfrage& f)
{
    const QString beimServer = ResultOutbox::inWorten(f.beimServer);
    // The situation text from the outbox, then the question, then what "Nein" keeps.
    const QString text
        = ResultOutbox::abgleichLage(startnummer, f, QStringLiteral("die Zeit %1 aus der Fehlerliste").arg(zeit));
    return text
        + QStringLiteral("\r\n\r\nMöchten Sie %1 mit der Zeit %2 aus der Fehlerliste überschreiben?")
              .arg(beimServer, zeit)
        + QStringLiteral("\r\n\r\nBei \"Nein\" bleibt %1 beim Server, und die Zeit bleibt in der Fehlerliste.")
              .arg(beimServer);
}

FehlerlistenUebernahme fehlerlisteUebernehmen(ResultsFile& zeiten, ResultsFile& fehler,
    const FehlerlistenBearbeitung::Umwandlung& umwandlung, Zeitaufloesung aufloesung, ResultOutbox* ausgang,
    const FehlerlistenFrage& frage)
{
    FehlerlistenUebernahme u;
    // The first merge leaves no one out; its finishers are the values to compare.
    Zusammenfuehrung z = zusammenfuehren(zeiten.records(), umwandlung.umgewandelt, aufloesung, {});
    QList<TZwischenZeiten> verbleibend = umwandlung.verbleibend;
    // Each finish is its runner's newest result: in the station's list before the results file.
    QList<ResultOutbox::Vormerkung> vormerkungen;
    // The compare step runs only with an outbox, a question and at least one finisher. With only
    // an outbox, the finishers, possibly none, are queued without asking and the list is saved.
    // With no outbox, only the files change.
    if (ausgang && frage && !z.ergebnisse.isEmpty()) {
        // Compare, ask and send as one step of the list: a value another station stored for a
        // runner (also while a question stands) is replaced only on "Ja".
        QList<ResultOutbox::Abgleichwert> werte;
        for (const FehlerlistenUebernahme::Ergebnis& e : std::as_const(z.ergebnisse)) {
            SentRequest request(DetectionProcessing::chipErgebnis(e.startnummer, e.zeit));
            werte.append({ request, ausgang->ohneFrageErsetzbar(e.startnummer) });
        }
        // A copy for the lambda; `f.index` is a position in `werte`, which has the same order as
        // this list.
        const QList<FehlerlistenUebernahme::Ergebnis> ergebnisse = z.ergebnisse;
        const ResultOutbox::Abgleich a
            = ausgang->abgleichen(werte, [&frage, &ergebnisse](const ResultOutbox::Abgleichfrage& f) {
                  const FehlerlistenUebernahme::Ergebnis& e = ergebnisse.at(f.index);
                  return frage(e.startnummer, e.zeit, f);
              });
        // When the server's values cannot be read, the function returns before any file is
        // written.
        if (!a.fehler.isEmpty()) {
            u.abgleichFehler = a.fehler;
            return u;
        }
        for (qsizetype i : a.behalten)
            u.behalten.append(ergebnisse.at(i).startnummer);
        vormerkungen = a.vormerkungen;
        if (!u.behalten.isEmpty()) {
            // The runners kept out: merged without them, and their records stay in the error file.
            z = zusammenfuehren(zeiten.records(), umwandlung.umgewandelt, aufloesung, u.behalten);
            for (qsizetype i = 0; i < umwandlung.umgewandelt.size(); ++i)
                if (u.behalten.contains(umwandlung.umgewandelt.at(i).Startnr))
                    verbleibend.append(umwandlung.herkunft.value(i, umwandlung.umgewandelt.at(i)));
        }
    } else if (ausgang) {
        for (const FehlerlistenUebernahme::Ergebnis& e : std::as_const(z.ergebnisse))
            vormerkungen.append(ausgang->vormerken(
                DetectionProcessing::chipErgebnis(e.startnummer, e.zeit), 0.0, ResultOutbox::Sicherung::MitDemStapel));
        (void)ausgang->sichern(); // a failure is kept with the list and shown in its state
    }
    u.uebernommen = z.uebernommen;
    // When nothing was merged, the results file is left untouched, but the error file is still
    // rewritten.
    if (z.uebernommen > 0) {
        u.zeitdatei = zeiten.rewrite(z.liste);
        if (!u.zeitdatei.ok()) {
            // The outbox entries are taken back in reverse order, and the error file is not
            // rewritten, so every detection stays in it.
            for (qsizetype i = vormerkungen.size() - 1; i >= 0; --i)
                ausgang->zuruecknehmen(vormerkungen.at(i));
            return u;
        }
    }
    u.ergebnisse = z.ergebnisse;
    // The error file is rewritten only after the results file is written or left untouched.
    u.fehlerdatei = fehler.rewrite(verbleibend);
    return u;
}

} // namespace velocan
