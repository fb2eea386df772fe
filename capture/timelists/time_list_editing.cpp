/*
 * Keeps the editor's time list, its file name, a 1-based selected position and an unsaved-changes
 * flag in step. Every successful edit trims the text, moves the selection to the edited place and
 * sets the flag, while neu, oeffnen and speichern reset the flag. Texts are checked with the file
 * module's time-line rule, and the placeholder is refused as a typed time. A failed edit, read or
 * write leaves all four members as they were.
 */
#include "capture/timelists/time_list_editing.h"

#include <algorithm>

namespace velocan {

// Clamps into 1..anzahl(), and an empty list makes the upper bound 1, so the position is 1 even
// when no time exists. For example, 0 becomes 1, and 7 in a list of 3 becomes 3.
void TimeListEditing::setPosition(int position) { m_position = std::clamp(position, 1, std::max(1, anzahl())); }

QString TimeListEditing::zeit(int position) const
{
    return position >= 1 && position <= anzahl() ? m_liste.times.at(position - 1) : QString();
}

bool TimeListEditing::istLeer(const QString& text)
{
    // True when no character is a digit, so an empty text and a mask of separators and blanks both
    // count as empty.
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

bool TimeListEditing::istZeit(const QString& text)
{
    // Trimmed before the placeholder comparison, so the placeholder with blanks around it is
    // refused too.
    return timelistfile::isTimeLine(text) && text.trimmed() != timelistfile::kPlaceholder;
}

bool TimeListEditing::hinzufuegen(const QString& text)
{
    if (!istZeit(text))
        return false;
    m_liste.times.append(text.trimmed());
    m_position = anzahl();
    m_geaendert = true;
    return true;
}

bool TimeListEditing::einfuegen(int position, const QString& text)
{
    if (!istZeit(text) || position < 1 || position > anzahl() + 1)
        return false;
    m_liste.times.insert(position - 1, text.trimmed());
    m_position = position;
    m_geaendert = true;
    return true;
}

bool TimeListEditing::aendern(int position, const QString& text)
{
    if (!istZeit(text) || position < 1 || position > anzahl())
        return false;
    m_liste.times[position - 1] = text.trimmed();
    m_position = position;
    m_geaendert = true;
    return true;
}

bool TimeListEditing::loeschen(int position)
{
    if (position < 1 || position > anzahl())
        return false;
    m_liste.times.removeAt(position - 1);
    // Selects the time before the removed one; removing position 1 selects 1, which after removing
    // the only time points into an empty list.
    m_position = std::max(1, position - 1);
    m_geaendert = true;
    return true;
}

void TimeListEditing::neu()
{
    m_liste = {};
    m_dateiName.clear();
    m_position = 1;
    m_geaendert = false;
}

timelistfile::Status TimeListEditing::oeffnen(const QString& path)
{
    timelistfile::TimeList gelesen;
    const timelistfile::Status status = timelistfile::read(path, gelesen);
    if (!status)
        return status;
    // The members change only after a successful read, so a failed open keeps the old list, name,
    // position and flag.
    m_liste = std::move(gelesen);
    m_dateiName = path;
    m_position = 1;
    m_geaendert = false;
    return status;
}

timelistfile::Status TimeListEditing::speichern(const QString& path)
{
    const timelistfile::Status status = timelistfile::write(path, m_liste);
    if (!status)
        return status;
    m_dateiName = path;
    m_geaendert = false;
    return status;
}

} // namespace velocan
