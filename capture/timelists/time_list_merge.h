#pragma once

#include "capture/timelists/participant_results.h"
#include "capture/timelists/time_list_file.h"
#include "finishrecorder/finish_order_file.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace velocan {

// The merge of a time list with a finish order: the n-th time belongs to the n-th finisher. It
// shows the pairs row by row, tells when the two lists differ in length, lets single times be
// changed, and gives the results to write and the time list to save.
class TimeListMerge {
public:
    enum class Zeilenart {
        Teilnehmer, // a finisher with a participant line
        NichtGefunden, // a finisher whose start number no participant carries
        Ueberzaehlig, // a time without finisher
    };

    // One row of the merge grid (row numbers count from 1).
    struct Zeile {
        Zeilenart art = Zeilenart::Teilnehmer;
        int startnummer = 0; // 0 for a surplus time
        QString zeit; // the time as in the time list, or the placeholder
        QString status; // column 3 as shown, with its four leading blanks
        // Fields 2, 3 and 4 of the participant line.
        QString vorname;
        QString name;
        QString verein;
    };

    // Pairs the lists; `wettkampfdatei` gives the participants' names (nothing in it is changed).
    TimeListMerge(
        finishorderfile::FinishOrder zieleinlauf, timelistfile::TimeList zeitliste, const QStringList& wettkampfdatei);

    // Reads both files; on failure the German message of the file that failed.
    static QString laden(const QString& zeitdatei, const QString& zieleinlaufdatei,
        finishorderfile::FinishOrder& zieleinlauf, timelistfile::TimeList& zeitliste);

    const QList<Zeile>& zeilen() const { return m_zeilen; }
    const timelistfile::TimeList& zeitliste() const { return m_zeitliste; }
    // T and F: the times of the time list as it is now, and the finishers.
    int zeitAnzahl() const { return static_cast<int>(m_zeitliste.times.size()); }
    int einlaufAnzahl() const { return static_cast<int>(m_zieleinlauf.size()); }

    // The information on a difference in length, empty when both lists are alike long.
    QString abweichungsMeldung() const;
    // The row selected after the merge: the first surplus time or the first finisher without a
    // time; 1 when the lists are alike long (0 when there is no row).
    int ersteAuffaelligeZeile() const;

    // The status line of a row (1-based).
    QString statuszeile(int zeile) const;

    // Sets the time of row `zeile` (1-based), as the dialog "Zeit ändern" does for the row it was
    // opened for: the time list gets the time at that position, with placeholders before it when
    // the list was shorter, so that every time keeps the position of its finisher. False, changing
    // nothing, for a row that does not exist or a text that is no time.
    bool zeitAendern(int zeile, const QString& zeit);

    // The results the merge writes: each finisher with a participant gets the time of its row
    // (the last row wins when a number finished twice).
    QList<participantresults::Ergebnis> ergebnisse() const;

    // The rows (1-based) of finishers with a participant whose time cannot be written as a
    // performance of the given resolution (e.g. a run of 100 hours or more); their participants
    // would keep their old result.
    QList<int> nichtSchreibbar(Zeitaufloesung aufloesung) const;
    // The question put before saving when such rows exist: it names their start numbers and times;
    // empty when every time can be written.
    QString nichtSchreibbarFrage(Zeitaufloesung aufloesung) const;

    static inline const QString kKeineLaufzeit = QStringLiteral("    Keine Laufzeit vorhanden");
    static inline const QString kNichtGefunden = QStringLiteral("    Teilnehmer nicht gefunden");
    static inline const QString kKeinZieleinlauf = QStringLiteral("    Kein Zieleinlauf registriert");

private:
    void statusSetzen(Zeile& z) const;

    finishorderfile::FinishOrder m_zieleinlauf;
    timelistfile::TimeList m_zeitliste;
    int m_zeitenBeimZusammenfuehren = 0;
    QList<Zeile> m_zeilen;
};

} // namespace velocan
