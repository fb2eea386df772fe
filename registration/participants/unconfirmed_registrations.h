#pragma once

#include "registration/participants/participant_entry.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace velocan {

// The registrations of an entry window that the server did not confirm within the waiting time:
// it may still store them, and tells so late. Until it has, a registration of the same person asks
// first, whatever was changed since: with an automatic number the server would register the runner
// a second time under the next number.
//
// The same person: the same family name and first name (compared without regard to case, blanks
// around them ignored; a relay team by its name) and the same year of birth where both give one. A
// year given in only one of them does not make another person (it was typed afterwards); two
// different years do (a father and his son of the same name).
class UnconfirmedRegistrations {
public:
    // The registration numbered `id` (the window counts its registrations), sent with `form`, was
    // not confirmed within the waiting time.
    void add(quint64 id, const EntryForm& form);
    // Its late outcome has come: it leaves. Returns what was sent; nothing when it was not open.
    std::optional<EntryForm> take(quint64 id);
    // The newest open registration of the person that `form` names; nullptr when there is none.
    const EntryForm* ofPerson(const EntryForm& form) const;
    bool isEmpty() const { return m_open.isEmpty(); }

    static bool samePerson(const EntryForm& a, const EntryForm& b);
    // The question before `form` is sent while `open` (of the same person) is unconfirmed.
    static QString sendAgainQuestion(const EntryForm& open, const EntryForm& form);

private:
    struct Open {
        quint64 id = 0;
        EntryForm form;
    };
    QList<Open> m_open; // oldest first
};

} // namespace velocan
