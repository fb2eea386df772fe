#pragma once

#include "capture/corrections/corrections_common.h"
#include "capture/detection_processing.h"
#include "capture/result_outbox.h"
#include "capture/results_file.h"
#include "core/time_text.h"
#include "core/timing_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velocan {

class Session;

// One runner as the time-correction window edits him: his participant data, his course and the
// record of the timing window's results file (or a new one).
struct KorrekturLaeufer {
    TeilnehmerDaten teilnehmer;
    int erfassungsmaske = -1;
    Laufzeit kursStart = 0; // the course's staggered start
    bool netto = false;
    int zwischenzeiten = 0; // split edits n: the split count, plus 1 with net timing
    bool gespeichert = false; // the record comes from the results file
    TZwischenZeiten datensatz; // the edited record
    QString ablehnung; // the course does not fit into a record (slot rule); nothing can be edited

    int zielSlot() const { return zwischenzeiten + 1; }
};

// Leaving the start-number field: looks the runner up. None when the start number is not registered.
std::optional<KorrekturLaeufer> korrekturLaeuferLesen(
    const EventDocument& document, const ResultsFile& zeiten, const QList<TStreckenSatz>& strecken, qint32 startnr);

// The label of slot edit k (1 to n+1).
QString slotBeschriftung(const KorrekturLaeufer& laeufer, int k);

// The time edits' form: hour digits (1 or 2) and fraction (tenths, hundredths for QVX); none for
// capture masks above 2 and without a timing family.
struct ZeitMaske {
    int stundenBreite = 1;
    bool hundertstel = false;
};
std::optional<ZeitMaske> zeitMaske(TimingFamily zeitmessfamilie, int erfassungsmaske);

// Saving a correction, steps 2 to 6: the record built from the typed slot times (`zeiten`, n+1 values in
// slot order, 0 for an empty edit), checked. `kursStartAbziehen`: the staggered start is taken off
// every slot that differs from `unveraendert`.
struct KorrekturPruefung {
    std::optional<TZwischenZeiten> datensatz; // the record to store; none with `meldung`
    QString meldung; // the German notice that stops the save
};
KorrekturPruefung korrekturPruefen(const KorrekturLaeufer& laeufer, const TZwischenZeiten& unveraendert,
    const QList<Laufzeit>& zeiten, bool kursStartAbziehen, double uhrzeit, Zeitaufloesung aufloesung);

// The question whether the staggered start is to be taken off.
QString kursStartFrage(Laufzeit kursStart, Zeitaufloesung aufloesung);

// Steps 7 to 9: stores the record in the results file (in place of the runner's record, or
// appended), then tells the server ("chipErgebnis" with the finish time, or "LoeschErgebnis") and
// the display stations ("Zieleinlauf;" with the last time). Nothing is sent when the write failed.
struct KorrekturGespeichert {
    FileStatus datei;
    bool neu = false; // appended
    bool gesendet = false; // the request went to the server
    qsizetype index = -1; // the record's place in the results file
};
// `outbox`: the list of the event whose results file `zeiten` is (the timing window's).
// `abgeglichen`: what the compare-ask-send step (ResultOutbox::abgleichen) put for the record's
// request, when the window ran it; taken back when the results file refuses the record.
KorrekturGespeichert korrekturSpeichern(Session& session, ResultOutbox& outbox, ResultsFile& zeiten,
    const TZwischenZeiten& datensatz, Zeitaufloesung aufloesung,
    const std::optional<ResultOutbox::Vormerkung>& abgeglichen = std::nullopt);

// The request that tells the server a record: "chipErgebnis" with its finish time, or
// "LoeschErgebnis" when it holds none.
SentRequest korrekturAnfrage(qint32 clientId, const TZwischenZeiten& datensatz, Zeitaufloesung aufloesung);
// What the server may hold for the runner that a correction replaces without a question: no
// result, and what this station sent for him (the records `eigene`: as the window showed it and as
// the results file holds it now; the value its list of results still holds for him and what that
// goes over).
QStringList korrekturErsetzbar(
    const ResultOutbox& outbox, qint32 startnummer, const QList<TZwischenZeiten>& eigene, Zeitaufloesung aufloesung);
// The question of the compare-ask-send step before the correction `korrektur` (a result text
// without ';') replaces what the server holds for the runner.
QString korrekturFrage(qint32 startnummer, const QString& korrektur, const ResultOutbox::Abgleichfrage& frage);

// --- Series correction ----------------------------------------------------------------------------

// `NrZwZeitToText`: "Startzeit", "Endzeit" or "k. Zwischenzeit" for slot `slot`.
QString slotName(const KorrekturLaeufer& laeufer, int slot);

// The series correction (adding or subtracting the difference): shifts slots `von` to `bis` (1 to n+1) of `zeiten` by
// `differenz`. The shifted times, or the German notice that refuses the shift (the times stay as they were).
struct SerienKorrektur {
    QList<Laufzeit> zeiten;
    QString meldung;
};
SerienKorrektur serienKorrektur(const KorrekturLaeufer& laeufer, const QList<Laufzeit>& zeiten, int von, int bis,
    Laufzeit differenz, bool subtrahieren, Zeitaufloesung aufloesung);

} // namespace velocan
