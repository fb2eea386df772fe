#pragma once

#include "registration/edit_result.h"

#include <QString>
#include <QStringList>

namespace velocan {

// The negative list of "[Negativliste]": the one line after the header holds the club names that
// never form a team, each followed by ';' ("Volkssport;ohne Verein; ;"). An entry may be a single
// blank; the windows show it as "**Leerzeichen**". A club is on the list only when an entry equals
// its whole name: "Verein" is not excluded by the entry "Laufverein" nor by "ohne Verein".
class NegativeList {
public:
    static constexpr int MaxEntryLength = 40;
    // How the windows show the entry of one blank.
    static QString blankEntry();

    NegativeList() = default;
    // The entries of a negative-list line in order; text after the last ';' counts as an entry.
    static NegativeList fromLine(const QString& line);
    // Every entry followed by ';'.
    QString line() const;

    const QStringList& entries() const { return m_entries; }
    // True when an entry equals `club` exactly (case and blanks count).
    bool contains(const QString& club) const;

    // The entries as the list shows them, and back.
    QStringList shownEntries() const;
    static QString shown(const QString& entry);
    static QString fromShown(const QString& shownEntry);

    // "Eintrag &hinzufügen": a text of exactly one blank adds the blank entry, any other text adds
    // itself (no duplicate check). Refuses an empty text, one longer than 40 characters and one
    // the ';'-terminated line cannot keep.
    EditResult add(const QString& typed);
    // Appends an entry without checks (e.g. a club that the server excludes).
    void append(const QString& entry) { m_entries.append(entry); }
    // "Eintrag &löschen": removes the entry at `index`; false when there is none.
    bool removeAt(int index);

    // Refusal of a club name typed for the list when it is longer than 40 characters, else empty.
    static QString lengthMessage(const QString& typed);

    // The line after "[Negativliste]"; empty when the section has no line or is missing.
    static QString read(const QStringList& lines);
    // Writes the line after "[Negativliste]" (inserts it when the section has none). Refused when
    // the section is damaged.
    static EditResult write(QStringList& lines, const QString& line);

    // Three-way merge of negative-list lines, entry by entry: `mine` and `theirs` both started from
    // `base`. The result is `mine` without the entries `theirs` removed and with the entries
    // `theirs` added (in their order, each once). When only one side changed, that side wins.
    static QString merge(const QString& base, const QString& mine, const QString& theirs);

private:
    QStringList m_entries;
};

} // namespace velocan
