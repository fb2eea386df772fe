#pragma once

#include "capture/result_outbox.h"
#include "capture/results_file.h"
#include "core/time_text.h"
#include "core/timing_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace velocan {

class EventDocument;

// The error list editor's work ("Fehlerliste bearbeiten"): error records of numbers that were not
// registered when they were detected, recognised again against the participants, turned into
// timing records and handed to the results file. It works on copies of the error records: nothing
// of the timing window changes until `uebernehmen`.
class FehlerlistenBearbeitung {
public:
    // One row of the grid.
    struct Zeile {
        QString lfdNr; // "%6.6d"
        QString startnr; // the number and two blanks
        QString zwischenzeiten; // the slots that count, joined by ", "
        QString leistung;
        QString name; // a blank, "Name, Vorname"
        QString strecke; // a blank, the competition
        QString status; // three blanks and the status, or "   Fehlmessung"
        quint32 farbe = 0; // 0xRRGGBB; 0 for the default colour
    };

    FehlerlistenBearbeitung(const EventDocument& document, QList<TZwischenZeiten> fehlerdatensaetze,
        Zeitaufloesung aufloesung = Zeitaufloesung::Zehntel);

    // `StringGridEinlesen`: recognises the records again and gives their rows.
    QList<Zeile> zeilen();
    const QList<TZwischenZeiten>& datensaetze() const { return m_liste; }
    qsizetype count() const { return m_liste.size(); }
    // Whether at least one record belongs to a participant ("&Speichern" enabled).
    bool umwandelbar() const;
    // Removes record `index` (a deletion; the changed flag is set).
    void entfernen(qsizetype index);
    bool geaendert() const { return m_geaendert; }

    // The records that belong to a participant as timing records (net times in their course's
    // slots), and the records that stay in the error file.
    struct Umwandlung {
        QList<TZwischenZeiten> umgewandelt;
        QList<TZwischenZeiten> verbleibend;
        // The error record each converted one came from, in the order of `umgewandelt`: it stays in
        // the error file when its runner's time is not taken over.
        QList<TZwischenZeiten> herkunft;
    };
    Umwandlung umwandeln() const;

private:
    struct Kurs {
        QString name;
        Laufzeit start = 0;
        int zwischenzeiten = 0;
        int maske = -1;
        bool netto = false;
        bool passt = true;
    };
    const Kurs* kurs(const QString& name) const;
    Laufzeit nettoZeit(Laufzeit brutto, const QString& wettbewerb) const;

    const EventDocument& m_document;
    QList<TZwischenZeiten> m_liste;
    QList<Kurs> m_kurse;
    Zeitaufloesung m_aufloesung;
    bool m_geaendert = false;
};

// The converted records merged into the results file: a runner with a record keeps it and gets the
// converted times in its empty slots; a runner without one gets the converted record. Only when
// the results file holds the records is the error file rewritten with the records that stay, so a
// failed write loses no detection. The runners finished by the merge are handed back: their times
// go to the server through the timing window's outbox, which waits for each confirmation.
struct FehlerlistenUebernahme {
    struct Ergebnis {
        qint32 startnummer = 0;
        QString zeit; // the result text ("0:40:00,0")
    };
    FileStatus zeitdatei;
    FileStatus fehlerdatei;
    int uebernommen = 0;
    QList<Ergebnis> ergebnisse; // the runners finished by the merge, for the server, in order
    // Runners whose time was answered "Nein" (or Escape): the server keeps its value, and their
    // records stay in the error file.
    QList<qint32> behalten;
    // What the server holds could not be read to compare with: nothing was written.
    QString abgleichFehler;
    bool ok() const { return abgleichFehler.isEmpty() && zeitdatei.ok() && fehlerdatei.ok(); }
};
// The question of the compare-ask-send step before runner `startnummer`'s time `zeit` from the
// error list replaces what the server holds for him; true: "Ja".
using FehlerlistenFrage
    = std::function<bool(qint32 startnummer, const QString& zeit, const ResultOutbox::Abgleichfrage& frage)>;
// The finished runners' results are put into the station's list of results (`ausgang`, when
// given) before the results file is rewritten, and taken back when the write fails; the list
// sends them. With `frage`, that is the one compare-ask-send step of the list (ResultOutbox::
// abgleichen): where the server holds for a runner what this station did not send (another station
// stored it, also while a question stands), his time is taken over only on "Ja"; on "Nein" his
// records stay in the error file and nothing of them is written.
FehlerlistenUebernahme fehlerlisteUebernehmen(ResultsFile& zeiten, ResultsFile& fehler,
    const FehlerlistenBearbeitung::Umwandlung& umwandlung, Zeitaufloesung aufloesung, ResultOutbox* ausgang = nullptr,
    const FehlerlistenFrage& frage = {});
// The question text of that step.
QString fehlerlistenFrage(qint32 startnummer, const QString& zeit, const ResultOutbox::Abgleichfrage& frage);

// One converted record merged into the runner's record `ziel`: the empty slots take its times; the
// current slot and the status follow the slots (finished when the finish slot holds a time).
TZwischenZeiten zeitenZusammenfuehren(TZwischenZeiten ziel, const TZwischenZeiten& dazu);

} // namespace velocan
