/*
 * Reads another station's results file of 168-byte time records and copies the times of one
 * competition into this event's results file, slot by slot. `laden` must succeed first;
 * `wettbewerbe` and `belegteSlots` then help the user choose a competition and a slot mapping, and
 * `ziel` checks that competition here. `importieren` validates the mapping, then merges each
 * source record of the competition into the runner's record. A changed finish is reserved in the
 * outbox before its write. The first failed write stops the loop, and `abschliessen` then saves
 * the outbox, syncs the file and sends the finishes gathered so far.
 */
#include "capture/corrections/split_time_import.h"

#include "capture/corrections/corrections_common.h"
#include "capture/detection_processing.h"
#include "capture/result_outbox.h"
#include "capture/result_sending.h"
#include "core/competition_block.h"
#include "core/event_document.h"
#include "core/network/client_part.h"
#include "core/session.h"
#include "core/slot_count.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace velocan {

namespace {
    // Slots count from 1 and the arrays from 0, so slot 1 is index 0. Callers loop from 1 or check
    // the slot with `gueltigerSlot` first.
    std::size_t at(int slot) { return static_cast<std::size_t>(slot - 1); }
} // namespace

QString ZwischenzeitImport::laden(const QString& path)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("Die angegebene Zeitdatei konnte nicht gefunden werden.");
    QByteArray bytes;
    const textfile::Status s = textfile::readBytes(path, bytes);
    if (!s.ok())
        return s.message;
    if (bytes.size() % TZwischenZeiten::RecordSize != 0)
        return zeitdateiGroesseFalsch(path, bytes.size());
    // A file of another kind may happen to have a size divisible by 168 (21 lap records of 104
    // bytes): its records do not read as time records.
    int unlesbar = 0;
    // Every record is checked rather than stopping at the first bad one, so the message can give
    // the count, for example 3 of 10.
    for (qsizetype i = 0; i < bytes.size(); i += TZwischenZeiten::RecordSize) {
        const QByteArrayView record = QByteArrayView(bytes).sliced(i, TZwischenZeiten::RecordSize);
        if (!timingrecords::readsSoundly(timingrecords::RecordLayout::ZwischenZeiten, record))
            ++unlesbar;
    }
    if (unlesbar > 0)
        return QStringLiteral("Die Datei \"%1\" ist keine Zeitdatei dieser Programmversion: %2 ihrer %3 Datensätze "
                              "lesen sich nicht als Zeitdatensätze (eine Datei mit Rundendaten oder eine beschädigte "
                              "Datei?). Sie wird nicht eingelesen.")
            .arg(path, QString::number(unlesbar), QString::number(bytes.size() / TZwischenZeiten::RecordSize));
    // Replaced only on success; a refused file leaves the earlier source list as it was.
    m_quelle = timingrecords::decodeZwischenZeitenList(bytes);
    return {};
}

QStringList ZwischenzeitImport::wettbewerbe() const
{
    QStringList namen;
    for (const TZwischenZeiten& r : m_quelle)
        if (!namen.contains(r.Disziplin))
            namen.append(r.Disziplin);
    return namen;
}

std::optional<ZwischenzeitImport::Ziel> ZwischenzeitImport::ziel(
    const QStringList& wettkampfdatei, const QString& wettbewerb, QString* ablehnung)
{
    const std::optional<CompetitionBlock> c = competitionblocks::find(wettkampfdatei, wettbewerb);
    // Only capture masks 0 to 2 are time competitions here; a competition without a mask is
    // refused too.
    if (!c || !c->captureMask || *c->captureMask < 0 || *c->captureMask > 2) {
        if (ablehnung)
            *ablehnung = QStringLiteral("Der Wettbewerb \"%1\" ist in dieser Veranstaltung kein Wettbewerb mit "
                                        "Zeitmessung. Seine Zeiten können nicht übernommen werden.")
                             .arg(wettbewerb);
        return std::nullopt;
    }
    // A negative or missing split count is taken as 0.
    const int splits = std::max(0, c->splitCount.value_or(0));
    const bool netto = c->netMode > 0;
    if (!slotcount::passt(splits, netto)) {
        if (ablehnung)
            *ablehnung = slotcount::ablehnung(wettbewerb, splits, netto);
        return std::nullopt;
    }
    return Ziel { slotcount::maxZwischenZeiten(splits, netto), netto };
}

QList<int> ZwischenzeitImport::belegteSlots(const QString& wettbewerb) const
{
    QList<int> slotListe;
    int gesehen = 0;
    for (const TZwischenZeiten& r : m_quelle) {
        if (r.Disziplin != wettbewerb)
            continue;
        for (int s = 1; s <= slotcount::kSlots; ++s)
            if (r.LaufZeit[at(s)] > 0.0 && !slotListe.contains(s))
                slotListe.append(s);
        if (++gesehen == 5)
            break;
    }
    std::sort(slotListe.begin(), slotListe.end());
    return slotListe;
}

QString ZwischenzeitImport::personalDataLookup(const Session& session, qint32 startnr)
{
    const std::optional<TeilnehmerDaten> t = teilnehmerLesen(session.document(), startnr);
    return t ? t->anzeigeName() : QStringLiteral("Daten nicht gefunden");
}

ZwischenzeitImport::Ergebnis ZwischenzeitImport::importieren(Session& session, ResultOutbox& outbox,
    ResultsFile& zeiten, const QString& wettbewerb, const QMap<int, int>& zuordnung, Zeitaufloesung aufloesung) const
{
    Ergebnis e;
    QString ablehnung;
    const std::optional<Ziel> z = ziel(session.document().Wettkampfdatei(), wettbewerb, &ablehnung);
    if (!z) {
        e.meldung = ablehnung;
        return e;
    }
    // The finish slot: with m = 3 the slots are 1 to 4, and 4 holds the finish.
    const int zielSlot = z->m + 1;
    // Every pair is checked before anything is written, so one bad pair refuses the whole import.
    for (auto it = zuordnung.cbegin(); it != zuordnung.cend(); ++it)
        if (!slotcount::gueltigerSlot(it.key()) || it.value() < 1 || it.value() > zielSlot) {
            e.meldung = QStringLiteral("Die Zuordnung der Zeit %1 zu Zeit %2 passt nicht zum Wettbewerb \"%3\".")
                            .arg(it.key())
                            .arg(it.value())
                            .arg(wettbewerb);
            return e;
        }
    if (zuordnung.isEmpty()) {
        e.meldung = QStringLiteral("Sie haben keine Zeit zur Übernahme ausgewählt.");
        return e;
    }

    ClientPart& client = session.client();
    // The finishes go to the server once the records are written (and synced), also those
    // written before a write that stopped the import.
    QList<SentRequest> anfragen;
    const auto abschliessen = [&session, &anfragen, &e, &outbox, &zeiten]() -> Ergebnis {
        (void)outbox.sichern(); // a failure is kept with the list and shown in its state
        // A sync error is kept only when no write failed, so the error that stopped the import
        // stays in `datei`.
        if (const FileStatus s = zeiten.sync(); !s.ok() && e.datei.ok())
            e.datei = s;
        // Counts the gathered finishes only when the client is connected at the end.
        e.gesendet = session.client().isConnected() ? static_cast<int>(anfragen.size()) : 0;
        ergebnisseSendenUndMelden(outbox, session, anfragen,
            QStringLiteral("Die Zeitdatei dieser Station enthält die übernommenen Zeiten; die Station sendet die "
                           "Endzeiten, bis der Server sie bestätigt."));
        return e;
    };
    QSet<qint32> gesehen;
    for (const TZwischenZeiten& q : m_quelle) {
        if (q.Disziplin != wettbewerb)
            continue;
        // A number that is not registered here, or runs another competition here, is no runner of
        // this competition: its times would land in a wrong record.
        const std::optional<TeilnehmerDaten> teilnehmer = teilnehmerLesen(session.document(), q.Startnr);
        if (!teilnehmer || teilnehmer->wettbewerb != wettbewerb) {
            // Each skipped number is reported once, however many source records it has.
            if (!e.unbekannt.contains(q.Startnr))
                e.unbekannt.append(q.Startnr);
            continue;
        }
        // A source record without a time in the mapped slots has nothing to give.
        if (std::none_of(zuordnung.keyBegin(), zuordnung.keyEnd(), [&](int s) { return q.LaufZeit[at(s)] > 0.0; }))
            continue;
        // A later source record of a number is merged into the record the first one wrote, since
        // `indexOf` now finds it.
        if (gesehen.contains(q.Startnr))
            ++e.zusammengefasst;
        gesehen.insert(q.Startnr);

        const qsizetype index = zeiten.indexOf(q.Startnr);
        TZwischenZeiten r;
        double altesEnde = 0.0;
        if (index >= 0) {
            r = zeiten.at(index);
            // Only an "OK" record with a valid finish slot has an old finish, so a record without
            // one counts as 0 and any new finish is sent.
            altesEnde = r.Status == u"OK" && slotcount::gueltigerSlot(r.MaxZwischenZeiten + 1)
                ? r.LaufZeit[at(r.MaxZwischenZeiten + 1)]
                : 0.0;
        } else {
            r.Startnr = q.Startnr;
            r.Disziplin = q.Disziplin;
            r.Charakter = q.Charakter;
            r.Uhrzeit = q.Uhrzeit;
        }
        // An existing record takes this event's slot count, whatever it held before.
        r.MaxZwischenZeiten = z->m;
        // `QMap` iterates by ascending source slot, so when two source slots map to one target,
        // the higher source slot wins.
        for (auto it = zuordnung.cbegin(); it != zuordnung.cend(); ++it) {
            const double t = q.LaufZeit[at(it.key())];
            // An empty source slot leaves the target as it is.
            if (t > 0.0)
                r.LaufZeit[at(it.value())] = t;
        }
        r.ZwischenZeiten = 0;
        // The current slot is the highest filled slot up to the finish. Slots 1 and 3 filled give
        // 3, even with slot 2 empty.
        for (int s = 1; s <= zielSlot; ++s)
            if (r.LaufZeit[at(s)] > 0.0)
                r.ZwischenZeiten = s;
        const double ende = r.LaufZeit[at(zielSlot)];
        r.Status = ende > 0.0 ? QStringLiteral("OK") : QStringLiteral("Zwzeit");

        // A new finish is the runner's newest result: in the station's list before the results
        // file has it.
        const Laufzeit endeMs = slotMillisekunden(ende);
        std::optional<SentRequest> request;
        ResultOutbox::Vormerkung vormerkung;
        // Only a nonzero finish that differs from the old one is sent, so re-importing the same
        // finish sends nothing.
        if (endeMs > 0 && ende != altesEnde) {
            const QString zeit = LaufzeitFormatieren(endeMs, aufloesung);
            request = SentRequest(ergebnisAnfrage(client.ClientID(), commands::ChipErgebnis, r.Startnr, zeit));
            request->task = QStringLiteral("die übernommene Endzeit %1 der Startnummer %2").arg(zeit).arg(r.Startnr);
            vormerkung = outbox.vormerken(request->anfrage, 0.0, ResultOutbox::Sicherung::MitDemStapel);
        }
        e.datei = index >= 0 ? zeiten.update(index, r) : zeiten.append(r);
        if (!e.datei.ok()) {
            // The reservation is withdrawn because the file does not hold this finish; the loop
            // stops here.
            outbox.zuruecknehmen(vormerkung);
            return abschliessen();
        }
        ++e.importiert;
        e.zeilen.append({ r.Startnr, personalDataLookup(session, r.Startnr) });
        // The request is kept only after its record was written.
        if (request)
            anfragen.append(*request);
    }
    return abschliessen();
}

QString ZwischenzeitImport::abschlussMeldung(const Ergebnis& e)
{
    QString text = QStringLiteral("Datenimport abgeschlossen.");
    if (!e.datei.ok())
        text += QStringLiteral("\n\r\n\r") + e.datei.message;
    if (!e.unbekannt.isEmpty()) {
        QStringList nummern;
        for (qint32 n : e.unbekannt)
            nummern << QString::number(n);
        // Skipped numbers are listed in the order they were first met.
        text += QStringLiteral("\n\r\n\rFolgende Startnummern sind in diesem Wettbewerb nicht gemeldet und wurden "
                               "übersprungen: ")
            + nummern.join(QStringLiteral(", "));
    }
    return text;
}

} // namespace velocan
