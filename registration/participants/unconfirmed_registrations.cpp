/*
 * Keeps, oldest first, the registrations an entry window sent without a confirmation in time, each
 * under the window's id. take removes one when its late outcome arrives. ofPerson finds one of the
 * same person before another is sent, and sendAgainQuestion words the question shown then.
 */
#include "registration/participants/unconfirmed_registrations.h"

namespace velocan {

void UnconfirmedRegistrations::add(quint64 id, const EntryForm& form) { m_open.append({ id, form }); }

std::optional<EntryForm> UnconfirmedRegistrations::take(quint64 id)
{
    for (qsizetype i = 0; i < m_open.size(); ++i)
        if (m_open.at(i).id == id)
            return m_open.takeAt(i).form;
    return std::nullopt;
}

const EntryForm* UnconfirmedRegistrations::ofPerson(const EntryForm& form) const
{
    // Searched from the back, so the newest open registration of the person is returned.
    for (qsizetype i = m_open.size() - 1; i >= 0; --i)
        if (samePerson(m_open.at(i).form, form))
            return &m_open.at(i).form;
    return nullptr;
}

bool UnconfirmedRegistrations::samePerson(const EntryForm& a, const EntryForm& b)
{
    const auto same
        = [](const QString& x, const QString& y) { return x.trimmed().compare(y.trimmed(), Qt::CaseInsensitive) == 0; };
    if (!same(a.name, b.name) || !same(a.vorname, b.vorname))
        return false;
    const QString yearA = a.jahr.trimmed();
    const QString yearB = b.jahr.trimmed();
    // An empty year on either side still matches: "1990" and "" are one person, "1990" and "1991"
    // are two.
    return yearA.isEmpty() || yearB.isEmpty() || yearA == yearB;
}

QString UnconfirmedRegistrations::sendAgainQuestion(const EntryForm& open, const EntryForm& form)
{
    const QString person = (open.vorname.trimmed() + u' ' + open.name.trimmed()).trimmed();
    // An unchanged form gets the shared question of ParticipantEntry, a changed one the longer
    // text about what happens to the edits.
    if (form == open)
        return ParticipantEntry::sendAgainQuestion(person);
    return QStringLiteral("Eine Meldung von %1 wurde schon gesendet; der Server hat sie noch nicht bestätigt und kann "
                          "sie noch speichern. Kommt seine Antwort, wird gemeldet, was er getan hat; was Sie seither "
                          "geändert haben, bleibt in den Feldern stehen.\n\rSoll %1 trotzdem noch einmal gemeldet "
                          "werden? Der Teilnehmer kann dann doppelt gemeldet sein.")
        .arg(person);
}

} // namespace velocan
