/*
 * Builds, checks and stores a time correction for one runner of the timing window's results file.
 * korrekturLaeuferLesen gathers the runner, his course and his stored or new record, and zeitMaske
 * and slotBeschriftung shape the edits from it. serienKorrektur may shift a range of the typed
 * times. korrekturPruefen then turns the typed slot times into a record or a refusal.
 * korrekturSpeichern puts the record's request in the station's list, writes the record and sends
 * it to the server and the display stations. korrekturAnfrage, korrekturErsetzbar and
 * korrekturFrage build that request and the texts of the compare-ask step around it.
 */
#include "capture/corrections/time_correction.h"

#include "capture/result_outbox.h"
#include "capture/result_sending.h"
#include "core/competition_block.h"
#include "core/event_document.h"
#include "core/event_lookups.h"
#include "core/network/client_part.h"
#include "core/session.h"
#include "core/slot_count.h"
#include "core/teilnehmerzeile.h"

#include <algorithm>

namespace velocan {

namespace {
    // Slot numbers are 1-based and the LaufZeit array is 0-based: slot 1 is index 0, the finish
    // slot n+1 is index n.
    std::size_t at(int slot) { return static_cast<std::size_t>(slot - 1); }
    // An empty edit (0 ms) stays exactly 0.0 in the record, which marks an empty slot; any other
    // time is stored as a fraction of a day.
    double tage(Laufzeit ms) { return ms == 0 ? 0.0 : timingrecords::millisecondsToDays(ms); }
} // namespace

std::optional<KorrekturLaeufer> korrekturLaeuferLesen(
    const EventDocument& document, const ResultsFile& zeiten, const QList<TStreckenSatz>& strecken, qint32 startnr)
{
    // An unregistered start number yields no runner at all, while the later refusals still return
    // one with `ablehnung` set so that the window can say why nothing is editable.
    const std::optional<TeilnehmerDaten> teilnehmer = teilnehmerLesen(document, startnr);
    if (!teilnehmer)
        return std::nullopt;
    const QStringList& lines = document.Wettkampfdatei();
    KorrekturLaeufer l;
    l.teilnehmer = *teilnehmer;
    l.erfassungsmaske = ErfassungsmaskeLesen(lines, teilnehmer->wettbewerb).toInt();
    const std::optional<CompetitionBlock> block = competitionblocks::find(lines, teilnehmer->wettbewerb);
    // A missing competition block counts as no splits and gross timing, and a negative split count
    // is clamped to 0.
    const int splits = block ? std::max(0, block->splitCount.value_or(0)) : 0;
    l.netto = block && block->netMode > 0;
    // The first course with the competition's name supplies the staggered start; without a match
    // it stays 0.
    for (const TStreckenSatz& s : strecken)
        if (s.name == teilnehmer->wettbewerb) {
            l.kursStart = s.start;
            break;
        }
    // Only capture masks 0 to 2 are timed; the runner is returned with a refusal and
    // `zwischenzeiten` still 0.
    if (l.erfassungsmaske < 0 || l.erfassungsmaske > 2) {
        l.ablehnung = QStringLiteral("Der Wettbewerb \"%1\" ist kein Wettbewerb mit Zeitmessung. Seine Ergebnisse "
                                     "werden nicht als Zeiten erfasst.")
                          .arg(teilnehmer->wettbewerb);
        return l;
    }
    // The slot rule is checked before `zwischenzeiten` is set, so a refused runner never gets
    // edits.
    if (!slotcount::passt(splits, l.netto)) {
        l.ablehnung = slotcount::ablehnung(teilnehmer->wettbewerb, splits, l.netto);
        return l;
    }
    // With the field's rule, 3 splits under net timing give 4 split edits and finish slot 5; 3
    // splits gross give 3 and finish slot 4.
    l.zwischenzeiten = slotcount::maxZwischenZeiten(splits, l.netto);
    // A stored record is copied whole, so its status and clock time remain until korrekturPruefen
    // overwrites them. A new record only gets its number, competition, mask and zero filled slots.
    if (const TZwischenZeiten* r = zeiten.find(startnr)) {
        l.gespeichert = true;
        l.datensatz = *r;
    } else {
        l.datensatz.Startnr = startnr;
        l.datensatz.Disziplin = teilnehmer->wettbewerb;
        l.datensatz.Charakter = l.erfassungsmaske;
        l.datensatz.ZwischenZeiten = 0;
    }
    // The edits follow the course as it is defined now; the record says so too, so that its finish
    // slot is the one the edits write.
    l.datensatz.MaxZwischenZeiten = l.zwischenzeiten;
    return l;
}

// With net timing, slot 1 is the start and the splits are counted one lower. For example, 2 splits
// net give Startzeit, ZwZeit 1, ZwZeit 2 and Endzeit on slots 1 to 4; 2 splits gross give ZwZeit
// 1, ZwZeit 2 and Endzeit on slots 1 to 3.
QString slotBeschriftung(const KorrekturLaeufer& laeufer, int k)
{
    if (k == laeufer.zielSlot())
        return QStringLiteral("Endzeit");
    if (laeufer.netto)
        return k == 1 ? QStringLiteral("Startzeit") : QStringLiteral("ZwZeit %1").arg(k - 1);
    return QStringLiteral("ZwZeit %1").arg(k);
}

std::optional<ZeitMaske> zeitMaske(TimingFamily zeitmessfamilie, int erfassungsmaske)
{
    if (erfassungsmaske < 0 || erfassungsmaske > 2 || zeitmessfamilie == TimingFamily::Keine)
        return std::nullopt;
    ZeitMaske m;
    // Only capture mask 2 gets two hour digits; masks 0 and 1 get one.
    m.stundenBreite = erfassungsmaske == 2 ? 2 : 1;
    m.hundertstel = zeitmessfamilie == TimingFamily::QVX;
    return m;
}

QString kursStartFrage(Laufzeit kursStart, Zeitaufloesung aufloesung)
{
    return QStringLiteral("Möchten Sie für alle <b><u>geänderten</b></u> oder <b><u>neu erfassten</b></u> Zeiten den "
                          "zeitversetzten Start von<br /><br /><b>")
        + LaufzeitFormatieren(kursStart, aufloesung)
        + QStringLiteral("</b><br /><br />berücksichtigen?<br /><br />Die von Ihnen eingetragene Zeit wird dabei um "
                         "den Betrag des zeitversetzten Starts verkürzt.");
}

KorrekturPruefung korrekturPruefen(const KorrekturLaeufer& laeufer, const TZwischenZeiten& unveraendert,
    const QList<Laufzeit>& zeiten, bool kursStartAbziehen, double uhrzeit, Zeitaufloesung aufloesung)
{
    KorrekturPruefung p;
    const int ziel = laeufer.zielSlot();
    // Stops on a refused runner, on a list whose length is not the finish slot, or on a finish
    // slot outside the record's range, with the runner's own refusal when he has one.
    if (!laeufer.ablehnung.isEmpty() || zeiten.size() != ziel || !slotcount::gueltigerSlot(ziel)) {
        p.meldung = laeufer.ablehnung.isEmpty() ? QStringLiteral("Die Zeiten passen nicht zum Wettbewerb des Läufers.")
                                                : laeufer.ablehnung;
        return p;
    }
    // The copy keeps number, competition and mask. ZwischenZeiten is recomputed as the highest
    // filled slot: times 5000, 0, 12000 give 3, and 5000, 0, 0 give 1.
    TZwischenZeiten r = laeufer.datensatz;
    r.MaxZwischenZeiten = laeufer.zwischenzeiten;
    r.ZwischenZeiten = 0;
    for (int k = 1; k <= ziel; ++k) {
        r.LaufZeit[at(k)] = tage(zeiten.at(k - 1));
        if (zeiten.at(k - 1) > 0)
            r.ZwischenZeiten = k;
    }
    // Slots behind the course's finish (a course shortened since) hold nothing any more.
    for (int k = ziel + 1; k <= slotcount::kSlots; ++k)
        r.LaufZeit[at(k)] = 0.0;
    // "OK" only when the finish edit is filled; otherwise the record holds splits only.
    r.Status = zeiten.last() > 0 ? QStringLiteral("OK") : QStringLiteral("Zwzeit");
    r.Uhrzeit = uhrzeit;

    Laufzeit groesste = 0;
    bool eine = false;
    // A second pass checks the typed values in slot order and takes the staggered start off where
    // asked, writing the shifted value over the one set in the first pass.
    for (int k = 1; k <= ziel; ++k) {
        Laufzeit t = zeiten.at(k - 1);
        // The start is taken off only a filled slot whose text at this resolution differs from the
        // unchanged record's slot, so an untouched time is not shortened again. For example, with
        // a start of 60000 ms, a changed 180000 ms becomes 120000 ms.
        if (kursStartAbziehen && t > 0
            && LaufzeitFormatieren(t, aufloesung)
                != LaufzeitFormatieren(slotMillisekunden(unveraendert.LaufZeit[at(k)]), aufloesung)) {
            t -= laeufer.kursStart;
            // A time equal to the staggered start is no run time either.
            if (t <= 0) {
                p.meldung = QStringLiteral("Unter Berücksichtigung des zeitversetzten Starts ist mindestens eine der "
                                           "von Ihnen eingegebenen Laufzeiten kleiner als NULL.<br /><br /><b>Die "
                                           "Verarbeitung wird deshalb abgebrochen.</b>");
                return p;
            }
            r.LaufZeit[at(k)] = tage(t);
        }
        // A negative typed time is refused even when no start is taken off.
        if (t < 0) {
            p.meldung = QStringLiteral("Unter Berücksichtigung des zeitversetzten Starts ist mindestens eine der von "
                                       "Ihnen eingegebenen Laufzeiten kleiner als NULL.<br /><br /><b>Die "
                                       "Verarbeitung wird deshalb abgebrochen.</b>");
            return p;
        }
        if (t > 0) {
            // Filled slots must rise strictly, while empty slots are skipped: 10000, 0, 10000 is
            // refused at the 3rd time, and 10000, 0, 15000 passes.
            if (t <= groesste) {
                p.meldung = QStringLiteral("Es ist mindestens ein Fehler bei der Erfassung der Laufzeiten "
                                           "aufgetreten.<br /><br /><b>Die %1. Zeit muss größer als vorherige Zeit "
                                           "sein.</b>")
                                .arg(k);
                return p;
            }
            groesste = t;
            eine = true;
        }
    }
    // A list of only empty edits is refused rather than stored as an empty record.
    if (!eine) {
        p.meldung = QStringLiteral("Sie haben keine Laufzeiten zu diesem Läufer erfasst.<br /><br /><b>Die "
                                   "Verarbeitung wird deshalb abgebrochen.</b>");
        return p;
    }
    p.datensatz = r;
    return p;
}

SentRequest korrekturAnfrage(qint32 clientId, const TZwischenZeiten& datensatz, Zeitaufloesung aufloesung)
{
    // A finish is reported only for an "OK" record whose highest filled slot is in range; its time
    // is read from that slot.
    const bool fertig = datensatz.Status == u"OK" && slotcount::gueltigerSlot(datensatz.ZwischenZeiten);
    const Laufzeit ende = fertig ? slotMillisekunden(datensatz.LaufZeit[at(datensatz.ZwischenZeiten)]) : 0;
    SentRequest request;
    // A record that is not finished, or whose finish slot reads as 0 ms, yields the delete request
    // with the no-result text.
    if (ende > 0) {
        const QString zeit = LaufzeitFormatieren(ende, aufloesung);
        request.anfrage = ergebnisAnfrage(clientId, commands::ChipErgebnis, datensatz.Startnr, zeit);
        request.task = QStringLiteral("die korrigierte Endzeit %1 der Startnummer %2").arg(zeit).arg(datensatz.Startnr);
    } else {
        request.anfrage = ergebnisAnfrage(clientId, commands::LoeschErgebnis, datensatz.Startnr, kNoResult.toString());
        request.task = QStringLiteral("die Löschung der Endzeit der Startnummer %1").arg(datensatz.Startnr);
    }
    return request;
}

QStringList korrekturErsetzbar(
    const ResultOutbox& outbox, qint32 startnummer, const QList<TZwischenZeiten>& eigene, Zeitaufloesung aufloesung)
{
    // The station's own records are added as the result text korrekturAnfrage would send for them,
    // so a correction may replace them without a question. The client ID plays no part in that
    // text.
    QStringList ersetzbar = outbox.ohneFrageErsetzbar(startnummer);
    for (const TZwischenZeiten& r : eigene)
        ersetzbar.append(
            ResultOutbox::Eintrag::ergebnisText(korrekturAnfrage(0, r, aufloesung).anfrage.Name).chopped(1));
    return ersetzbar;
}

QString korrekturFrage(qint32 startnummer, const QString& korrektur, const ResultOutbox::Abgleichfrage& f)
{
    const QString beimServer = ResultOutbox::inWorten(f.beimServer);
    const QString text = ResultOutbox::abgleichLage(startnummer, f, QStringLiteral("Ihre Korrektur"));
    // The comparison uses gleicherWert rather than plain equality, so any text it counts as no
    // result asks for a deletion instead of an overwrite.
    const bool loeschen = ResultOutbox::gleicherWert(korrektur, kNoResult.toString());
    return text
        + (loeschen ? QStringLiteral("\r\n\r\nMöchten Sie %1 beim Server löschen?").arg(beimServer)
                    : QStringLiteral("\r\n\r\nMöchten Sie %1 mit Ihrer Korrektur %2 überschreiben?")
                          .arg(beimServer, korrektur))
        + QStringLiteral("\r\n\r\nBei \"Nein\" bleibt %1 beim Server, und nichts wird gespeichert: Ihre Zeiten "
                         "bleiben im Fenster.")
              .arg(beimServer);
}

KorrekturGespeichert korrekturSpeichern(Session& session, ResultOutbox& outbox, ResultsFile& zeiten,
    const TZwischenZeiten& datensatz, Zeitaufloesung aufloesung,
    const std::optional<ResultOutbox::Vormerkung>& abgeglichen)
{
    KorrekturGespeichert g;
    ClientPart& client = session.client();
    const SentRequest request = korrekturAnfrage(client.ClientID(), datensatz, aufloesung);
    // The correction is the runner's newest result: in the station's list before the results
    // file has it, so that an older finish still waiting there never follows it to the server.
    // Put by the compare-ask-send step already, over what the server held after the last answer.
    const ResultOutbox::Vormerkung vormerkung
        = abgeglichen ? *abgeglichen : outbox.vormerken(request.anfrage, datensatz.Uhrzeit);
    // The index is looked up now: the timing window may have added records while the window was open.
    g.index = zeiten.indexOf(datensatz.Startnr);
    // No record for the start number means the corrected record is appended.
    g.neu = g.index < 0;
    g.datei = g.neu ? zeiten.append(datensatz) : zeiten.update(g.index, datensatz);
    // A refused write takes the reservation back in both cases and sends nothing, so `gesendet`
    // stays false.
    if (!g.datei.ok()) {
        outbox.zuruecknehmen(vormerkung);
        return g;
    }
    // An appended record is the last one in the file.
    if (g.neu)
        g.index = zeiten.count() - 1;
    // The text passed here is what the notice says when the server has not confirmed yet.
    g.gesendet = ergebnisSendenUndMelden(outbox, session, request,
        QStringLiteral("Die Zeitdatei dieser Station enthält die Korrektur; die Station sendet sie erneut, bis der "
                       "Server sie bestätigt."));
    // On the disk before the window shows it as saved; the request is on its way all the same.
    g.datei = zeiten.sync();

    SessionResultLink link(session);
    if (link.hasDisplayStations()) {
        // Searching from the back finds the highest filled slot. Only that slot is shown, with
        // `Anzahl` set to it: slots 1 and 2 filled and 3 empty give Anzahl 2. A record without
        // times sends nothing.
        for (int k = slotcount::kSlots; k >= 1; --k) {
            const Laufzeit t = slotMillisekunden(datensatz.LaufZeit[at(k)]);
            if (t <= 0)
                continue;
            NetzAntwort a;
            a.Antwort = replies::Zieleinlauf.toString() + LaufzeitFormatieren(t, aufloesung);
            a.ClientID = 0;
            a.Startnummer = datensatz.Startnr;
            a.Nummer2 = datensatz.MaxZwischenZeiten;
            a.Anzahl = k;
            link.sendToDisplayStations(a);
            break;
        }
    }
    return g;
}

// Same numbering as slotBeschriftung, in the longer wording of the series messages: net slot 3 is
// the "2. Zwischenzeit".
QString slotName(const KorrekturLaeufer& laeufer, int slot)
{
    if (slot == laeufer.zielSlot())
        return QStringLiteral("Endzeit");
    if (laeufer.netto && slot == 1)
        return QStringLiteral("Startzeit");
    return QStringLiteral("%1. Zwischenzeit").arg(laeufer.netto ? slot - 1 : slot);
}

SerienKorrektur serienKorrektur(const KorrekturLaeufer& laeufer, const QList<Laufzeit>& zeiten, int von, int bis,
    Laufzeit differenz, bool subtrahieren, Zeitaufloesung aufloesung)
{
    SerienKorrektur s;
    s.zeiten = zeiten;
    // The finish slot is taken from the list's length, not from the runner.
    const int ziel = static_cast<int>(zeiten.size());
    // Every refusal returns the times unchanged in `zeiten`.
    if (von < 1 || von > ziel) {
        s.meldung = QStringLiteral("Sie haben nicht angegeben, <b>ab welcher Laufzeit</b> eine Serienkorrektur der "
                                   "Laufzeiten vorgenommen werden soll.");
        return s;
    }
    if (bis < 1 || bis > ziel) {
        s.meldung = QStringLiteral("Sie haben nicht angegeben, <b>bis zu welcher Laufzeit</b> eine Serienkorrektur "
                                   "der Laufzeiten vorgenommen werden soll.");
        return s;
    }
    if (bis < von) {
        s.meldung = QStringLiteral("Die ausgewählte Zwischenzeit, <b>ab der</b> die Laufzeiten korrigiert werden "
                                   "sollen, ist kleiner, als die gewählte Zwischenzeit, <b> bis zu der</b> die "
                                   "Korrekturen vorgenommen werden sollen.");
        return s;
    }
    if (differenz <= 0) {
        s.meldung = QStringLiteral("Sie haben keine gültige Korrekturzeit angegeben.");
        return s;
    }
    QList<Laufzeit> t = zeiten;
    // A negative shifted value is shown with a leading " -" so the message can show a time that
    // fell below zero.
    const auto zeit = [&](int i) {
        const Laufzeit w = t.at(i - 1);
        return (w < 0 ? QStringLiteral(" -") : QString()) + LaufzeitFormatieren(w, aufloesung);
    };
    const auto paar = [&](int a, int b, const QString& mitte) {
        return QStringLiteral("Die <b>") + slotName(laeufer, a) + QStringLiteral("</b> wäre nach ") + mitte
            + slotName(laeufer, b) + QStringLiteral("</b><br /><ul><li><b>") + slotName(laeufer, std::min(a, b))
            + QStringLiteral(": ") + zeit(std::min(a, b)) + QStringLiteral("</b></li><li><b>")
            + slotName(laeufer, std::max(a, b)) + QStringLiteral(": ") + zeit(std::max(a, b))
            + QStringLiteral("</b></li></ul>");
    };
    // Empty edits are not shifted: 60000, 0, 180000 with +30000 over slots 1 to 3 gives 90000, 0,
    // 210000.
    for (int i = von; i <= bis; ++i)
        if (t.at(i - 1) > 0)
            t[i - 1] += subtrahieren ? -differenz : differenz;
    QString meldung;
    // On subtraction, a filled slot that drops to zero or below is named first, unless its value
    // equals what the record stores for that slot. Otherwise the order of neighbours is checked,
    // and any filled pair that is no longer rising is named.
    if (subtrahieren) {
        for (int i = von; i <= bis && meldung.isEmpty(); ++i) {
            const Laufzeit gespeichert = slotMillisekunden(laeufer.datensatz.LaufZeit[at(i)]);
            // Only slots that were filled before the shift are checked here, because empty ones
            // were never moved.
            if (zeiten.at(i - 1) > 0 && t.at(i - 1) <= 0 && t.at(i - 1) != gespeichert)
                meldung = QStringLiteral("Die <b>") + slotName(laeufer, i)
                    + QStringLiteral(
                        "</b> wäre nach der Zeitkorrektur kleiner oder gleich Null.<br /><br /><ul><li><b>")
                    + zeit(i) + QStringLiteral("</b></li></ul>");
        }
        // The last pair out of order is the one named.
        const bool nullZeit = !meldung.isEmpty();
        // Checks pairs up to `bis` only when no slot dropped below zero; a later pair overwrites
        // an earlier message.
        for (int i = 2; i <= bis && !nullZeit; ++i)
            if (t.at(i - 2) > 0 && t.at(i - 1) > 0 && t.at(i - 1) <= t.at(i - 2))
                meldung
                    = paar(i, i - 1, QStringLiteral("der Zeitkorrektur kleiner oder gleich der vorangegangenen <b>"));
    } else {
        // The last shifted slot is compared with the unshifted one after it, too: that is the pair
        // an addition can put out of order. Equal neighbours pass.
        for (int i = 1; i <= bis && i < ziel; ++i)
            if (t.at(i) > 0 && t.at(i - 1) > t.at(i))
                meldung = paar(i, i + 1, QStringLiteral("der Zeitkorrektur größer oder gleich der nachfolgenden <b>"));
    }
    // Any message keeps the original times, so nothing is shifted partly.
    if (!meldung.isEmpty()) {
        s.meldung = meldung;
        return s;
    }
    s.zeiten = t;
    return s;
}

} // namespace velocan
