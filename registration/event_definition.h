#pragma once

#include "core/timing_family.h"
#include "core/timing_system.h"
#include "registration/edit_result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace velocan {

// One row of the number-range grid: the competition and the start numbers as typed.
struct NumberRangeRow {
    QString Laufstrecke;
    QString von;
    QString bis;
    QString naechste;
    bool operator==(const NumberRangeRow&) const = default;
};

// The event header (lines 2 to 10), the options page and "[Nummernkreise]" of the editor's
// working copy `Veranstaltungsdaten`. Every write goes into the copy only; the caller marks the
// event changed.
class EventDefinition {
public:
    explicit EventDefinition(QStringList& veranstaltungsdaten);

    // The 24 lines of a new event; line 7 is "2" for the timing family PMK, else "0".
    static QStringList newEvent(const QString& name, const QString& organiser, const QString& place, const QDate& date,
        TimingFamily zeitmessfamilie);
    static QString formatDate(const QDate& date); // "dd.MM.yyyy"
    static QDate parseDate(const QString& text); // invalid when the text is no such date
    // The items of the timing-system box; item i > 0 is the system numbered i - 1.
    static const QStringList& timingSystemItems();

    // Lines 2 to 5, found relative to "[Veranstaltung]".
    QString Veranstaltungsname() const;
    QString Veranstalter() const;
    QString Veranstaltungsort() const;
    QDate Veranstaltungsdatum() const;
    EditResult setHeader(const QString& name, const QString& organiser, const QString& place, const QDate& date);

    // Line 6.
    bool MappingAktiv() const;
    EditResult setMappingAktiv(bool on);
    // Line 7 (timingSystemFromText). The setter refuses anything but the four systems.
    TimingSystem Zeitmesssystem() const;
    EditResult setZeitmesssystem(TimingSystem system);
    // Line 8, "True;"/"False;" followed by the next number (digits, or empty).
    bool Startnummernautomatik() const;
    QString naechsteStartnummer() const;
    EditResult setStartnummernautomatik(bool on, const QString& naechste);
    // Line 9.
    bool Urkundenoption() const;
    EditResult setUrkundenoption(bool on);
    // Line 10.
    bool StartgeldverwaltungAktiv() const;
    EditResult setStartgeldverwaltungAktiv(bool on);

    // Page guards of the editor: `index` of a refusal is the page to show instead.
    bool hasAgeClasses() const;
    bool hasCompetitions() const;
    EditResult checkPage(int page) const;

    // "[Nummernkreise]": the flag line and one row per competition (missing fields empty).
    bool NummernkreiseAktiv() const;
    EditResult setNummernkreiseAktiv(bool on);
    QList<NumberRangeRow> numberRanges() const;
    // Checks and writes the grid rows from the first down; the first refusal ends the pass with
    // `index` = its row, the rows above it written, that row and the rest not.
    EditResult writeNumberRanges(const QList<NumberRangeRow>& rows);

    // Index of header line 2..10 in the copy, -1 when the header is damaged (eventheader::lineIndex).
    int headerLine(int number) const;

    static QString readErrorMessage();

private:
    QString headerText(int number) const;
    EditResult setHeaderText(int number, const QString& text);

    QStringList& m_lines;
};

} // namespace velocan
