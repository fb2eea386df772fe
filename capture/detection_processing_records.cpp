#include "capture/detection_processing.h"

#include "capture/detection_processing_internal.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/session.h"
#include "core/slot_count.h"
#include "core/teilnehmerzeile.h"

#include <QDate>
#include <QLoggingCategory>

namespace velocan {

namespace el = eventlines;

using namespace detectionprocessing;

namespace {

    const QString kStatusOK = QStringLiteral("OK");
    const QString kStatusZwzeit = QStringLiteral("Zwzeit");
    const QString kStatusFehler = QStringLiteral("Fehler");

    double tageVon(Laufzeit ms) { return timingrecords::millisecondsToDays(ms); }

    Laufzeit msVon(double tage) { return timingrecords::daysToMilliseconds(tage).value_or(0); }

    double& slotWert(TZwischenZeiten& r, int slot) { return r.LaufZeit[static_cast<std::size_t>(slot - 1)]; }

} // namespace

// --- Finding the participant and his course -----------------------------------------------------------

int DetectionProcessing::teilnehmerIndex(qint32 startnummer)
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    for (int versuch = 0; versuch < 2; ++versuch) {
        if (m_teilnehmerVeraltet || lines.size() != m_indexierteZeilen) {
            m_teilnehmer.clear();
            const el::Section s = el::readingSection(lines, el::Teilnehmer);
            if (s.valid()) {
                for (int i = s.begin; i < s.end; ++i) {
                    if (lines.at(i) == el::Ende)
                        break;
                    if (const std::optional<int> nr = el::startNumber(lines.at(i)); nr && !m_teilnehmer.contains(*nr))
                        m_teilnehmer.insert(*nr, i);
                }
            }
            m_teilnehmerVeraltet = false;
            m_indexierteZeilen = lines.size();
            versuch = 1; // a fresh index is not checked twice
        }
        const auto it = m_teilnehmer.constFind(startnummer);
        if (it == m_teilnehmer.cend())
            return -1;
        if (it.value() < lines.size() && el::startNumber(lines.at(it.value())) == startnummer)
            return it.value();
        m_teilnehmerVeraltet = true;
    }
    return -1;
}

const TStreckenSatz* DetectionProcessing::strecke(const QString& name) const
{
    for (const TStreckenSatz& s : m_strecken)
        if (s.name == name)
            return &s;
    return nullptr;
}

bool DetectionProcessing::istNetto(const QString& name) const
{
    const TStreckenSatz* s = strecke(name);
    return s && s->netto();
}

// --- The slot and lock rules, the record and the error file -------------------------------------------

double DetectionProcessing::jetzt() const
{
    return timingrecords::dateTimeToDays(m_verarbeitungszeit.value_or(m_clock()));
}

const QStringList& DetectionProcessing::freigegebeneStrecken() const
{
    return m_kontext ? m_kontext->strecken : m_session.state().ZeitmessStrecken;
}

const QStringList& DetectionProcessing::freigegebenePunkte() const
{
    return m_kontext ? m_kontext->punkte : m_session.state().ZeitmessPunkte;
}

QList<int> DetectionProcessing::freigegebeneSlots(bool netto) const
{
    QList<int> kandidaten;
    for (const QString& punkt : freigegebenePunkte()) {
        bool ok = false;
        const int k = punkt.toInt(&ok);
        if (!ok || k <= 0)
            continue;
        const int slot = k + (netto ? 1 : 0);
        if (slotcount::gueltigerSlot(slot))
            kandidaten.append(slot);
    }
    return kandidaten;
}

void DetectionProcessing::meldeSchreibfehler(const QString& fehler, const QString& text)
{
    // A file that refuses one write refuses the next too: one box says so, not one per detection.
    if (m_gemeldeteSchreibfehler.contains(fehler))
        return;
    m_gemeldeteSchreibfehler.append(fehler);
    m_fehlermeldungen.append(text);
}

DetectionProcessing::Ergebnis DetectionProcessing::reject(const QString& line, const QString& reason, QString* grund)
{
    qCWarning(lcDetections).noquote() << reason << "Datensatz:" << line;
    m_view.lineRejected(line, reason);
    if (grund)
        *grund = reason;
    return Ergebnis::Abgewiesen;
}

DetectionProcessing::Ergebnis DetectionProcessing::ohneFreigabe(
    const QString& line, const QString& reason, QString* grund)
{
    reject(line, reason, grund);
    meldeSchreibfehler(reason,
        QStringLiteral("Die Detektion „%1“ wurde nicht gespeichert: %2\r\nSie bleibt im Zeitmessprotokoll offen und "
                       "wird beim nächsten Öffnen der Zeitmessung noch einmal verarbeitet, ebenso jede weitere "
                       "Detektion, für die nichts freigegeben ist.")
            .arg(line, reason));
    return Ergebnis::OhneFreigabe;
}

int DetectionProcessing::freierSlot(const TZwischenZeiten& record, const QList<int>& kandidaten)
{
    if (kandidaten.isEmpty())
        return 0;
    // A runner who has passed the last released point cannot pass an earlier one afterwards: a time
    // there would turn a finish back into a split.
    if (record.LaufZeit[static_cast<std::size_t>(kandidaten.constLast() - 1)] != 0.0)
        return -1;
    for (int k : kandidaten)
        if (record.LaufZeit[static_cast<std::size_t>(k - 1)] == 0.0)
            return k;
    return -1;
}

QString DetectionProcessing::slotZeitText(Laufzeit zeit, Zeitaufloesung aufloesung)
{
    QString text = LaufzeitFormatieren(zeit, aufloesung);
    if (text.size() > 1 && text.at(0) == u'0' && text.at(1) != u':')
        text.remove(0, 1);
    return text;
}

QString DetectionProcessing::anzeigeZeit(Laufzeit zeit, Zeitaufloesung aufloesung)
{
    const QString text = slotZeitText(zeit, aufloesung);
    if (zeit >= 3'600'000)
        return text + QStringLiteral(" h");
    const qint64 minuten = zeit / 60'000;
    // Minutes right-aligned in two places, as "%2.1d" writes them.
    return QStringLiteral("%1").arg(minuten, 2) + text.mid(text.indexOf(u':') + 3) + QStringLiteral(" min");
}
DetectionProcessing::Ergebnis DetectionProcessing::verarbeiten(qint32 nr, Laufzeit bruttoZeit, int NrZwischenZeit,
    bool ErzwungenesEnde, bool senden, const QString& zeile, const QString& geraeteText, QString& Zeit, QString* grund)
{
    m_schreibfehler.clear();
    const std::optional<Laufzeit> brutto = bruttoZeit;
    const int index = teilnehmerIndex(nr);
    if (index < 0) {
        LaeuferAnzeige a;
        a.startnummer = nr;
        if (nr >= kFehldetektionAb) {
            a.name = QStringLiteral("Fehldetektion");
            m_view.showRunner(a);
            return Ergebnis::Fehldetektion;
        }
        const Ergebnis e = ErrorList(*brutto, nr, NrZwischenZeit, false);
        a.name = QStringLiteral("Startnummer nicht gefunden");
        m_view.showRunner(a);
        m_view.setStatusText(kPanelTeilnehmer, QStringLiteral("  %1 Teilnehmer eingelesen").arg(m_zeiten.count()));
        return e;
    }

    const QString& teilnehmerzeile = m_session.document().Wettkampfdatei().at(index);
    const Teilnehmerzeile t = Teilnehmerzeile::parse(teilnehmerzeile);
    // A course the user did not release is ignored; with no course or no point released at all
    // while a line is read live, nothing the user chose ignores it: it is told and stays open.
    const bool live = !m_kontext && !ErzwungenesEnde;
    if (!freigegebeneStrecken().contains(t.Wettbewerb))
        return live && freigegebeneStrecken().isEmpty()
            ? ohneFreigabe(zeile, QStringLiteral("Für die Zeitmessung ist keine Laufstrecke freigegeben."), grund)
            : Ergebnis::NichtFreigegeben;
    const TStreckenSatz* kurs = strecke(t.Wettbewerb);
    if (!kurs || kurs->erfassungsmaske < 0 || kurs->erfassungsmaske > 2)
        return reject(zeile, QStringLiteral("Der Wettbewerb „%1“ hat keine Zeitmessung.").arg(t.Wettbewerb), grund);

    const bool startErfassung = NrZwischenZeit == -2 && !ErzwungenesEnde;
    // A start line reads every runner; only net-timing courses keep a start time.
    if (startErfassung && !kurs->netto())
        return Ergebnis::NichtFreigegeben;
    if (live && !startErfassung && freigegebenePunkte().isEmpty())
        return ohneFreigabe(zeile, QStringLiteral("Für die Zeitmessung ist kein Zeitmesspunkt freigegeben."), grund);

    Laufzeit slotzeit = 0;
    if (startErfassung) {
        // A replayed line is measured from the reference it was measured from then.
        std::optional<Laufzeit> referenz = m_kontext && m_kontext->nettostart ? m_kontext->nettostart : m_nettostart;
        if (!referenz) {
            // The first start: on the disk before a start time is stored from it.
            referenz = *brutto;
            m_nettostart = referenz;
            kontextBewahren();
        }
        slotzeit = *brutto - *referenz;
        if (slotzeit < 0)
            return reject(zeile,
                QStringLiteral("Die Zeit %1 liegt vor der ersten Startzeit der Nettozeitnahme.").arg(geraeteText));
    } else if (ErzwungenesEnde) {
        // A forced finish carries the run time the user entered.
        slotzeit = *brutto;
    } else {
        slotzeit = *brutto - kurs->start;
        if (slotzeit < 0)
            return reject(zeile,
                QStringLiteral("Die Zeit %1 liegt vor dem Start des Wettbewerbs „%2“.").arg(geraeteText, t.Wettbewerb),
                grund);
    }
    const Zeitaufloesung aufl = aufloesung();
    const qsizetype vorhanden = m_zeiten.indexOf(nr);
    const bool neu = vorhanden < 0;
    TZwischenZeiten rec;
    int slot = 0;

    if (!neu) {
        rec = m_zeiten.at(vorhanden);
        // A line taken over from before the program's end: the program may have ended after its
        // record was written, or the line came inside the lock interval and was to be dropped. The
        // processing time of then is not known; the device times tell.
        if (m_aktuell.nachgeholt) {
            if (schonGespeichert(rec, slotzeit)) {
                nachgeholtesZielSicherstellen(rec);
                return Ergebnis::BereitsGespeichert;
            }
            if (!ErzwungenesEnde && rec.Status == kStatusZwzeit && m_sperre
                && innerhalbSperreNachGeraetezeit(rec, slotzeit, istNetto(rec.Disziplin)))
                return Ergebnis::Gesperrt;
        }
        if (!ErzwungenesEnde) {
            const qint64 jetztMs = msVon(jetzt());
            if (rec.Status == kStatusZwzeit && m_sperre && jetztMs < msVon(rec.Uhrzeit) + m_sperrintervallMs)
                return Ergebnis::Gesperrt;
            if (rec.Status == kStatusOK && m_endsperre)
                return Ergebnis::Gesperrt;
        }
        if (ErzwungenesEnde) {
            slot = rec.MaxZwischenZeiten + 1;
        } else if (startErfassung) {
            // The runner has a start or a later time already.
            return Ergebnis::KeinFreierSlot;
        } else {
            // A finished runner is not turned back into one with a split: the server has his result.
            if (rec.ZwischenZeiten > rec.MaxZwischenZeiten)
                return Ergebnis::KeinFreierSlot;
            slot = freierSlot(rec, freigegebeneSlots(istNetto(rec.Disziplin)));
            if (slot < 0)
                return Ergebnis::KeinFreierSlot;
        }
    } else {
        rec.Startnr = nr;
        rec.Disziplin = t.Wettbewerb;
        rec.MaxZwischenZeiten = kurs->zwischenzeiten;
        rec.Charakter = kurs->erfassungsmaske;
        if (ErzwungenesEnde)
            slot = rec.MaxZwischenZeiten + 1;
        else if (startErfassung)
            slot = 1;
        else if (!kurs->netto() && m_nurEndzeitStaffeln && m_staffelstrecken.contains(t.Wettbewerb))
            slot = 2;
        else
            slot = freigegebeneSlots(kurs->netto()).value(0, 0);
    }
    if (slot != 0 && !slotcount::gueltigerSlot(slot))
        return reject(zeile,
            QStringLiteral("Die Zeit für Startnummer %1 passt nicht in den Zeitdatensatz (Platz %2).")
                .arg(nr)
                .arg(slot),
            grund);

    if (slot > 0) {
        slotWert(rec, slot) = tageVon(slotzeit);
        rec.ZwischenZeiten = slot;
        rec.Status = slot > rec.MaxZwischenZeiten ? kStatusOK : kStatusZwzeit;
    } else if (neu) {
        rec.Status = kStatusZwzeit;
    }
    rec.Uhrzeit = jetzt();
    const bool beendet = slot > 0 && slot > rec.MaxZwischenZeiten;

    // The finish is the runner's newest result: in the station's list before the results file
    // has it, so that a kill between the two never leaves a finish the server does not get. The
    // server holds a forced finish itself: an older value of the list must not follow it.
    ResultOutbox::Vormerkung vormerkung;
    if (beendet && senden)
        vormerkung = m_outbox.vormerken(chipErgebnis(nr, LaufzeitFormatieren(slotzeit, aufl)), rec.Uhrzeit,
            ResultOutbox::Sicherung::MitDemStapel, t.Leistung);
    else if (beendet && ErzwungenesEnde)
        m_outbox.vomServerGehalten(nr);
    const FileStatus geschrieben = neu ? m_zeiten.append(rec) : m_zeiten.update(vorhanden, rec);
    if (!geschrieben.ok())
        m_outbox.zuruecknehmen(vormerkung);
    if (!geschrieben.ok()) {
        const QString meldung
            = QStringLiteral("Beim Einlesen der Laufzeiten ist ein Fehler aufgetreten. \r\nDatensatz: ") + zeile
            + QStringLiteral("\r\n") + geschrieben.message;
        if (ErzwungenesEnde || !senden) {
            meldeSchreibfehler(geschrieben.message, meldung);
            return reject(zeile, geschrieben.message, grund);
        }
        // The detection is kept where the user sees it and can take it over later: in the error
        // list, or, when that takes no write either, in memory until the files take writes again.
        m_schreibfehler = geschrieben.message;
        if (ErrorList(*brutto, nr, NrZwischenZeit == -2 ? -1 : NrZwischenZeit, false) == Ergebnis::NichtGeschrieben) {
            reject(zeile, m_schreibfehler, grund);
            return Ergebnis::NichtGeschrieben;
        }
        meldeSchreibfehler(geschrieben.message,
            meldung
                + QStringLiteral("\r\nWeitere Detektionen werden ohne eine weitere Meldung in die Fehlerliste "
                                 "geschrieben, solange die Zeitdatei nicht beschrieben werden kann."));
        return reject(zeile, geschrieben.message, grund);
    }
    m_gemeldeteSchreibfehler.clear();
    if (slot > 0)
        Zeit = slotZeitText(slotzeit, aufl);

    // The column "Zw.-zeiten" and the status label.
    QString spalte;
    QString statusText;
    const bool netto = istNetto(rec.Disziplin);
    if (beendet) {
        spalte = QStringLiteral("Endzeit");
        statusText = QStringLiteral("E");
    } else if (slot > 0 && netto && slot == 1) {
        spalte = QStringLiteral("Startzeit");
        statusText = QStringLiteral("S");
    } else if (slot > 0) {
        spalte = QString::number(netto ? slot - 1 : slot);
        statusText = spalte;
    }
    if (slot > 0)
        queueDisplayMessage(rec, slotzeit);

    LaeuferAnzeige a;
    a.startnummer = nr;
    a.zeit = slot > 0 ? anzeigeZeit(slotzeit, aufl) : QString();
    a.name = t.Name + QStringLiteral(", ") + t.Vorname;
    a.klasse = t.Altersklasse;
    a.status = statusText;
    // Shown once the batch is on the disk.
    zeigen([this, rec, teilnehmerzeile, spalte, neu, a, anzahl = m_zeiten.count()] {
        m_view.recordWritten(rec, teilnehmerzeile, spalte, neu);
        m_view.showRunner(a);
        m_view.setStatusText(kPanelTeilnehmer, QStringLiteral("  %1 Teilnehmer eingelesen").arg(anzahl));
    });
    return slot > 0 ? Ergebnis::Gespeichert : Ergebnis::KeinSlot;
}

void DetectionProcessing::nachgeholtesZielSicherstellen(const TZwischenZeiten& record)
{
    if (record.Status != kStatusOK || !slotcount::gueltigerSlot(record.ZwischenZeiten)
        || m_outbox.eintrag(record.Startnr))
        return;
    const int index = teilnehmerIndex(record.Startnr);
    if (index < 0 || Teilnehmerzeile::parse(m_session.document().Wettkampfdatei().at(index)).Leistung != kNoResult)
        return;
    const Laufzeit ende = msVon(record.LaufZeit[static_cast<std::size_t>(record.ZwischenZeiten - 1)]);
    (void)m_outbox.vormerken(chipErgebnis(record.Startnr, LaufzeitFormatieren(ende, aufloesung())), record.Uhrzeit,
        ResultOutbox::Sicherung::MitDemStapel);
}

bool DetectionProcessing::veraltet(const ResultOutbox::Eintrag& e) const
{
    // Written for the runner after the value was taken, and holding another result: the list's
    // value is older than what this station's results file holds now.
    const TZwischenZeiten* r = m_zeiten.find(e.startnummer);
    if (!r || r->Uhrzeit <= e.erfasst)
        return false;
    if (r->Status != kStatusOK || !slotcount::gueltigerSlot(r->ZwischenZeiten))
        return e.befehl != commands::LoeschErgebnis;
    const Laufzeit ende = msVon(r->LaufZeit[static_cast<std::size_t>(r->ZwischenZeiten - 1)]);
    const std::optional<Laufzeit> wert = StrToLaufzeit(e.wert());
    return !wert || *wert != ende;
}

bool DetectionProcessing::schonGespeichert(const TZwischenZeiten& record, Laufzeit zeit) const
{
    if (zeit == 0)
        return false;
    for (double tage : record.LaufZeit)
        if (tage != 0.0 && msVon(tage) == zeit)
            return true;
    return false;
}

bool DetectionProcessing::innerhalbSperreNachGeraetezeit(const TZwischenZeiten& record, Laufzeit zeit, bool netto) const
{
    const int letzter = record.ZwischenZeiten;
    // A net-timing start counts from the start line's reference, not from the course start.
    if (!slotcount::gueltigerSlot(letzter) || (netto && letzter == 1))
        return false;
    const Laufzeit vorher = msVon(record.LaufZeit[static_cast<std::size_t>(letzter - 1)]);
    return vorher != 0 && zeit >= vorher && zeit - vorher < m_sperrintervallMs;
}

DetectionProcessing::Ergebnis DetectionProcessing::ErrorList(
    Laufzeit BruttoZeit, qint32 StartnrBrindle, int NrZwischenZeit, bool Manuell)
{
    const Frage f { BruttoZeit, StartnrBrindle, NrZwischenZeit, Manuell, m_aktuell };
    const qsizetype index = m_fehler.indexOf(StartnrBrindle);
    if (index >= 0 && m_aktuell.nachgeholt && !Manuell) {
        // Taken over from before the program's end: stored already, or within the lock interval
        // after the number's last time by the device times (then the user is asked, as then).
        const TZwischenZeiten& vorhanden = m_fehler.at(index);
        if (schonGespeichert(vorhanden, BruttoZeit))
            return Ergebnis::BereitsGespeichert;
        if (m_sperre && innerhalbSperreNachGeraetezeit(vorhanden, BruttoZeit, false)) {
            m_frage = f;
            return Ergebnis::FrageOffen;
        }
    }
    if (index >= 0 && m_sperre && msVon(jetzt()) < msVon(m_fehler.at(index).Uhrzeit) + m_sperrintervallMs) {
        // Asked before the next batch, not in the middle of this one.
        m_frage = f;
        return Ergebnis::FrageOffen;
    }
    return storeError(f);
}

DetectionProcessing::Ergebnis DetectionProcessing::storeError(const Frage& f)
{
    const qsizetype index = m_fehler.indexOf(f.startnummer);
    TZwischenZeiten rec = index >= 0 ? m_fehler.at(index) : ResultsFile::neuerFehlerDatensatz(f.startnummer);
    int slot = 0;
    if (f.manuell) {
        slot = f.nrZwischenZeit;
        if (!slotcount::gueltigerSlot(slot))
            return reject(QStringLiteral("S%1").arg(f.startnummer),
                QStringLiteral("Der Platz %1 liegt außerhalb des Zeitdatensatzes.").arg(slot));
    } else {
        slot = freierSlot(rec, freigegebeneSlots(false));
        if (slot < 0)
            return Ergebnis::KeinFreierSlot;
    }
    if (slot > 0) {
        slotWert(rec, slot) = tageVon(f.brutto);
        rec.ZwischenZeiten = slot;
    }
    rec.Uhrzeit = jetzt();
    rec.Status = kStatusFehler;
    const FileStatus s = index >= 0 ? m_fehler.update(index, rec) : m_fehler.append(rec);
    if (!s.ok()) {
        // The caller keeps the detection (the queue until the files take writes again) or reports it.
        m_schreibfehler = m_schreibfehler.isEmpty() || m_schreibfehler == s.message
            ? s.message
            : m_schreibfehler + QStringLiteral("\r\n") + s.message;
        reject(QStringLiteral("S%1").arg(f.startnummer), s.message);
        return Ergebnis::NichtGeschrieben;
    }
    zeigen([this, anzahl = m_fehler.count()] {
        m_view.errorListChanged(anzahl);
        m_view.setStatusText(
            kPanelFehlerstatus, QStringLiteral("  Fehlerstatus: %1 Starter nicht gefunden").arg(anzahl));
    });
    return Ergebnis::Fehlerdatei;
}

} // namespace velocan
