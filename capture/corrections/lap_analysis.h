#pragma once

#include "core/text_file.h"
#include "core/time_text.h"
#include "core/timing_records.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace velocan {

class EventDocument;

// "Rundenanalyse": the lap records of a lap or hour run listed for one runner or one team, with
// the time of every lap, the average lap time and the laps that deviate strongly from it; and the
// export of all lap times as a CSV file. It only reads the results file.
class RundenAnalyse {
public:
    static constexpr int kSpalten = 10;
    static QStringList spaltenKoepfe();

    // The runner list entry of a start number.
    struct Laeufer {
        QString name; // each with one leading blank
        QString vorname;
        QString verein;
        QString wettbewerb;
    };

    // One row of the table.
    struct Zeile {
        qint32 startnr = 0;
        QStringList zellen; // the ten cells
        Laufzeit laufzeit = 0; // the time of day of the passing, in milliseconds
        Laufzeit startzeit = 0;
        Laufzeit rundenzeit = 0;
        int markierung = 0; // 0 none, 1 yellow (more than 30 %), 2 red (more than 60 %)
    };

    // Reads the event's results file. Refused with a German message (nothing read) for an event
    // that is no lap event and for a file that is not a whole number of 104-byte records.
    QString laden(const EventDocument& document);

    const QList<TRundenSatz>& saetze() const { return m_saetze; }
    // The start numbers with a record, ascending.
    QList<qint32> startnummern() const;
    // "Name,  Vorname" with the leading blanks; empty for an unknown number.
    QString anzeigeName(qint32 startnr) const;
    QString wettbewerbVon(qint32 startnr) const;

    // Single mode: the rows of one start number (0: all records).
    QList<Zeile> einzel(qint32 startnr, bool mitRundenzeit) const;

    // Team mode: the team scorings' names, the clubs of one (sorted), the bib field "-12-17-" of a
    // club, and the rows of a club (empty club: every record of the team scoring's competition).
    QStringList teamWertungen() const;
    QStringList vereine(const QString& wertung) const;
    QString startnummernFeld(const QString& wertung, const QString& verein) const;
    QList<Zeile> team(const QString& wertung, const QString& verein, bool mitRundenzeit) const;

    // `RundenDurchschnitt`: none with fewer than two rows.
    static std::optional<Laufzeit> durchschnitt(const QList<Zeile>& zeilen, bool ersteIgnorieren);
    // `CheckRundenZeiten`: marks the laps; true when one was marked.
    static bool markieren(QList<Zeile>& zeilen, Laufzeit durchschnitt, bool ersteIgnorieren);

    // Told after each step of the export (a start number, or a team scoring in team mode): the
    // steps done and the steps in all.
    using Fortschritt = std::function<void(int schritt, int schritte)>;
    // The lines of the CSV export (single or team mode), header first.
    QStringList exportZeilen(bool teamModus, const Fortschritt& fortschritt = {}) const;
    // Writes them to `path`: Windows-1252, CR LF, atomically.
    textfile::Status exportieren(const QString& path, bool teamModus, const Fortschritt& fortschritt = {}) const;

    // A time of day as "h:mm:ss,t".
    static QString zeitText(Laufzeit ms);
    // The time of day part of a stored moment (days since 30.12.1899), in milliseconds.
    static Laufzeit tageszeit(double storedDays);
    // `ZeitErmitteln`: an "h:mm:ss,t" text as milliseconds of the day.
    static Laufzeit zeitErmitteln(const QString& text);

private:
    QList<Zeile> zeilen(const std::function<bool(const TRundenSatz&)>& auswahl, bool mitRundenzeit,
        const QString& vereinPraefix = {}) const;

    QList<TRundenSatz> m_saetze;
    QHash<qint32, Laeufer> m_laeufer;
    QStringList m_wertungen;
    QStringList m_teilnehmerzeilen;
};

} // namespace velocan
