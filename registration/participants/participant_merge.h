#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace velocan {

class Session;

// Merges the participants of an event file written by another single station into the current
// event, keeping the participant section in start-number order.
namespace participantmerge {

    // What the merge did; the caller shows `message`: Merged as information, SameFile as a warning
    // after a beep, OtherEvent as a warning box captioned "ACHTUNG", the errors as errors.
    struct MergeResult {
        enum class Outcome {
            Merged, // merged and saved, duplicates logged; also a chosen file without participants
            SameFile, // the chosen file is the current event file: nothing changed
            OtherEvent, // name or date of the event differ: nothing changed
            ReadError, // a file could not be read or its participant section is damaged: nothing changed
            SaveError, // writing failed; the document was put back as it was before
        } outcome
            = Outcome::Merged;
        int merged = 0; // participant lines taken over
        int duplicates = 0; // lines whose start number the event already had
        QString message; // the German text to show
        QString fehllogPath; // "Fehllog.vca" in the program folder when duplicates were written
    };

    // Reports how far the merge is: `done` of `total` participant lines of the chosen file.
    using Progress = std::function<void(int done, int total)>;

    // The merge itself, on lists: the current event and relay lines with the chosen file's
    // participant lines and relay lines taken in, as if each line had been inserted on its own in
    // file order, but in one pass: the new lines are sorted once and woven into the ordered
    // section. A line whose start number is taken (by the event or by an earlier line of the file)
    // goes to `duplicates` with its runners.
    struct MergedLines {
        QStringList event;
        QStringList relay;
        QStringList duplicates; // participant lines, in file order
        QStringList duplicateRunners;
        int merged = 0;
    };
    // `imported`: the chosen file's participant lines with their start numbers, in file order.
    // Empty `event` when the current event has no participant section.
    MergedLines mergeLines(const QStringList& event, const QStringList& relay,
        const QList<std::pair<QString, int>>& imported, const QStringList& importedRelay,
        const Progress& progress = {});

    // The duplicate log's file name in the program folder.
    inline const QString kFehllogName = QStringLiteral("Fehllog.vca");

    // Merges the participant lines of `otherEventPath` and the runners of its relay teams into
    // the session's event document and saves it (event and relay file). A line whose start number
    // the event already holds goes, with its runners, to "Fehllog.vca" in ProgrammPfad(), which
    // starts with the current event's lines up to "[Teilnehmer]" and ends with "[Ende]".
    // One save of both files at the end; `progress` hears of the work on the lines.
    MergeResult merge(Session& session, const QString& otherEventPath, const Progress& progress = {});

} // namespace participantmerge
} // namespace velocan
