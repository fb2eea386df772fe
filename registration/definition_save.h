#pragma once

#include "registration/edit_result.h"

#include <QString>
#include <QStringList>

namespace velocan {

// Saves the editor's working copy into the event file without throwing away what the server
// applied to the file while the editor was open.
//
// `veranstaltungsdaten` is the working copy, `loaded` the copy exactly as the editor read it from
// `path` (empty for a new event). When `loaded` is empty or the file does not exist, the working
// copy is written as it stands (for a new event the save dialog has asked before overwriting).
// Otherwise the file is read as it is now and the result is the working copy, except for what the
// server writes and the editor did not change since loading:
//   - header line 8: the on/off part and the next number are each taken from the disk unless the
//     user changed that part in the editor (the server advances the number and may switch
//     automatic numbering off);
//   - "[Nummernkreise]": the flag line and every range line the user did not change come from
//     the disk (the server advances "nächste");
//   - "[Startgeldkorrektur]" comes from the disk unless changed in the editor;
//   - "[Negativliste]" comes from the disk unless changed in the editor; when both changed it, the
//     lists are merged entry by entry (NegativeList::merge): the clubs the server added stay;
//   - the other definition sections, "[Mannschaftswertung]" among them, are the editor's: only
//     the editor writes them;
//   - "[Teilnehmer]" follows the disk: a participant the server did not touch since loading gets
//     the editor's version of the line (renames, reassigned classes) or is dropped when the editor
//     removed it; a participant the server added or changed keeps the disk's line, and its
//     special-scoring marks follow a scoring that the editor renumbered or gave another kind
//     (SpecialScoringIdMap), since the server wrote them against the ids as loaded; a participant
//     of a competition whose age-class mapping the editor changed gets the class of the new
//     mapping as the editor's apply step gives it (AgeClassMappings::remapParticipant), since the
//     server placed it in the classes as loaded; one that cannot be placed anew (no birth year)
//     keeps a class the competition still admits and refuses the save otherwise.
// A participant kept from the disk that refers to a competition, age class or special scoring
// that the editor deleted, renamed or moved to another competition refuses the save with a German
// message, and the file stays as it is. The write is atomic. `written` receives the lines written.
EditResult saveDefinition(const QStringList& veranstaltungsdaten, const QStringList& loaded, const QString& path,
    QStringList* written = nullptr);

} // namespace velocan
