#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velocan {

// The one reader of "[Nummernkreise]": the flag line "True"/"False", then one row per competition,
// "competition;from;to;next;". Every window and the server ask it, so that they agree on what a row
// holds.
namespace nummernkreise {

    struct Nummernkreiszeile {
        int index = -1; // the row's line in the event
        qint32 von = 0;
        qint32 bis = 0;
        // The next number to give. A row without one (as older files and hand-made rows have it)
        // has given none yet: its next number is `von`.
        qint32 naechste = 0;
        bool naechsteGespeichert = false; // the row holds a readable next number

        bool enthaelt(qint64 n) const { return von <= n && n <= bis; }
    };

    // The competition's row: the first row after the flag line whose first field is `wettbewerb`.
    // None when there is no such row or its from or to is no number; blanks around the numbers do
    // not count. A damaged section is read as far as it goes.
    std::optional<Nummernkreiszeile> zeile(const QStringList& lines, const QString& wettbewerb);

    // The row line `line` with its next number set to `naechste`; a row that had no next field
    // gets one, and the rest of the line stays as it was.
    QString mitNaechster(const QString& line, qint32 naechste);

} // namespace nummernkreise
} // namespace velocan
