#pragma once

#include "core/event_lines.h"
#include "registration/edit_result.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace velocan {

// Where a special scoring ranks: inside the individual scoring ("Einzel") or inside a team
// scoring ("Mannschaft").
enum class ScoringKind { Individual, Team };

// One block of "[Sonderwertung]" as it stands in the file:
//   line 1  the id line "[<id>]";
//   line 2  the name, unique within the event;
//   line 3  the competition line "<competition>;" (the editor writes exactly one competition);
//   line 4  the class line, each class followed by ';' (age classes admitted to the competition
//           for an individual scoring, team classes of its team scoring for a team scoring);
//   line 5  "[-------]".
// Ids are positional: the block at position n (from 1) has the id n when it is an individual
// scoring and 1000 + n when it is a team scoring.
struct SpecialScoringBlock {
    eventlines::Block block;
    QString idLine;
    std::optional<int> id; // empty when the id line holds no number
    QString Bezeichnung;
    QStringList competitions; // the fields of the competition line
    QStringList classes; // the fields of the class line
    // Read from the id: below 1000 individual, above 1000 team; 1000 or no number is neither.
    std::optional<ScoringKind> kind() const;
    // A block the editor may rewrite in place: five lines, the terminator last.
    bool complete() const { return block.size() == 5; }
};

// Participant field 9 (`Sonderwertungen`): one mark "[<id>]$" per special scoring the participant
// takes part in, back to back, no other separator. Marks are always compared whole, so the mark
// of scoring 1 is never found inside "[11]$" or "[1001]$".
namespace scoringmarks {

    QString mark(int id);
    // The ids of the marks in the field, in their order; text that is no mark is passed over.
    QList<int> ids(QStringView field);
    bool contains(QStringView field, int id);
    // The field without any mark of `id`; everything else stays in place.
    QString remove(const QString& field, int id);
    // Each mark whose id is a key of `ids` gets the mapped id in its place, or is dropped when the
    // id maps to a negative number; other marks and other text stay as they are.
    QString renumber(const QString& field, const QHash<int, int>& ids);

} // namespace scoringmarks

// What the store button takes from the page.
struct SpecialScoringInput {
    QString name;
    std::optional<ScoringKind> kind; // empty while no kind is chosen
    QString competition; // the checked competition; empty when none is checked
    QStringList classes; // the checked classes, in list order
};

// The classes a special scoring of one competition and kind may choose from, or the information
// that there are none.
struct ClassChoices {
    QStringList classes;
    QString refusal;
    bool ok() const { return refusal.isEmpty(); }
};

// The special scorings of the editor's working copy: reading the blocks, the classes a scoring may
// choose, creating, changing and deleting scorings with the positional ids kept, and the
// participants' marks kept in step with every id that changes.
class SpecialScorings {
public:
    static constexpr int TeamIdOffset = 1000;
    // Individual ids must stay below 1000, so there is room for 999 scorings.
    static constexpr int MaxScorings = 999;

    explicit SpecialScorings(QStringList& veranstaltungsdaten);

    // The id of the scoring at `position` (from 1) of the given kind.
    static int idFor(int position, ScoringKind kind);
    static std::optional<ScoringKind> kindOf(int id);

    // The blocks of a file's section, in section order; none when the section header is missing.
    static QList<SpecialScoringBlock> read(const QStringList& lines);
    QList<SpecialScoringBlock> blocks() const { return read(m_lines); }
    QStringList names() const;
    // The block in list row `row` (from 0).
    std::optional<SpecialScoringBlock> at(int row) const;

    // The choices for a scoring of `kind` in `competition`: the classes admitted to the competition,
    // or the team classes of the competition's team scorings.
    ClassChoices classChoices(const QString& competition, ScoringKind kind) const;

    // The checks of the store button in their order, then the choices of classChoices(); `row` is
    // the scoring being changed (-1 for a new one), whose own name is no duplicate.
    EditResult check(const SpecialScoringInput& input, int row = -1) const;
    // Appends a block with the next position's id; `index` of a success is its row.
    EditResult create(const SpecialScoringInput& input);
    // Rewrites the block of `row` with the id of its position and the chosen kind. Participants who
    // carried its former id carry the new one, and participants of any other competition lose it.
    EditResult change(int row, const SpecialScoringInput& input);

    static QString removeQuestion();
    // Deletes the block of `row`, renumbers the blocks behind it and every participant's marks, and
    // removes the deleted scoring's mark; `index` of a success is the row to select (-1 for none).
    EditResult remove(int row);
    // Deletes every scoring of a competition that is being deleted, renumbering as remove() does.
    void removeCompetition(const QString& competition);

private:
    // Removes the blocks of `rows` and gives the remaining ones the ids of their new positions;
    // the marks of every participant follow.
    void removeRows(const QList<int>& rows);
    // Applies `rewrite` to field 9 of every participant line; the rewrite sees the line too.
    template <typename Rewrite> void rewriteMarks(Rewrite rewrite);

    QStringList& m_lines;
};

// Translates the marks of a participant line written against one version of the section
// (`before`, as the editor loaded the file) into another (`after`, the editor's copy): a scoring
// that kept its name and competition keeps its participants whatever id it has now.
class SpecialScoringIdMap {
public:
    SpecialScoringIdMap(const QStringList& before, const QStringList& after);
    // The field with every mark translated; empty when a mark names a scoring that `after` no
    // longer holds as it was (deleted, renamed, moved to another competition), or an id that
    // `before` did not know but `after` gives to a scoring.
    std::optional<QString> translate(const QString& marks) const;

private:
    QHash<int, std::optional<int>> m_ids; // id before -> id after, empty when there is none
    QSet<int> m_afterIds;
};

} // namespace velocan
