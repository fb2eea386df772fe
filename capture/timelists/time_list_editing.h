#pragma once

#include "capture/timelists/time_list_file.h"

#include <QString>

namespace velocan {

// The state of the time-list editor: the list, the file it belongs to, the selected position and
// whether it has unsaved changes. Positions count from 1 (the first time).
class TimeListEditing {
public:
    const timelistfile::TimeList& liste() const { return m_liste; }
    int anzahl() const { return static_cast<int>(m_liste.times.size()); }
    const QString& dateiName() const { return m_dateiName; }
    bool geaendert() const { return m_geaendert; }
    int position() const { return m_position; }
    void setPosition(int position);

    // The time at a position; empty when there is none.
    QString zeit(int position) const;

    // A typed time may be taken when it has the form of a time; an edit showing only its mask
    // (no digit typed) counts as empty.
    static bool istLeer(const QString& text);
    static bool istZeit(const QString& text);

    // Appends a time as the new last one and selects it. False, changing nothing, for an empty
    // text or one that is no time.
    bool hinzufuegen(const QString& text);
    // Inserts a time before the time at `position` (at the end when it is one past the last).
    bool einfuegen(int position, const QString& text);
    // Replaces the time at `position`.
    bool aendern(int position, const QString& text);
    // Removes the time at `position`; the time before it becomes the selection (the first when it
    // was the first).
    bool loeschen(int position);

    // A new empty list without file name.
    void neu();
    // Reads a file; the list is replaced only when the whole file was read and accepted.
    timelistfile::Status oeffnen(const QString& path);
    // Writes the list to `path`; on success that path becomes the file name and the changes count
    // as saved. On failure everything stays as it was.
    timelistfile::Status speichern(const QString& path);

private:
    timelistfile::TimeList m_liste;
    QString m_dateiName;
    bool m_geaendert = false;
    int m_position = 1;
};

} // namespace velocan
