#pragma once

#include "core/event_lines.h"
#include "core/team_scoring_blocks.h"
#include "registration/edit_result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace velocan {

// TeamClass, TeamScoringBlock and the mode constants are read in core (core/team_scoring_blocks.h).

// What the team-scoring window holds when it stores: the modes chosen (-1: none), the four count
// fields as typed and, for age-class mode 1, the team-class lines edited by hand.
struct TeamScoringInput {
    int ageClassMode = -1;
    int scoringMode = -1;
    QString minimal;
    QString maximal;
    QString listedMaximum;
    QString femaleMinimum;
    QStringList teamClassLines;

    // An age-class mode chosen and "Minimal" and "Maximal" filled: what the questions before a new
    // team scoring and before closing ask about.
    bool complete() const { return ageClassMode >= 0 && !minimal.isEmpty() && !maximal.isEmpty(); }
};

// The control a refused store puts the focus on; carried in `EditResult::index`.
enum class TeamScoringField {
    None,
    AgeClassMode,
    ScoringMode,
    Minimal,
    Maximal,
    ListedMaximum,
    FemaleMinimum,
    Classes
};

// The negative list as the team-scoring window edits it: the line it read from the working copy
// (`base`) and the line it holds now. A store writes the user's changes onto the copy's current
// line, so that clubs the copy gained meanwhile (a save merges the server's) are not lost.
struct NegativeListEdit {
    QString base;
    QString edited;
};

// The team scorings of the editor's working copy: the blocks of "[Mannschaftswertung]" read,
// created, changed and deleted per competition, the team-class lines of the four age-class modes,
// and the negative list written with a store. The n-th block (from 1) whose first line is a
// competition's name is its n-th team scoring.
class TeamScorings {
public:
    explicit TeamScorings(QStringList& veranstaltungsdaten);

    QList<TeamScoringBlock> all() const;
    // The competition's team scorings in section order.
    QList<TeamScoringBlock> of(const QString& competition) const;
    int count(const QString& competition) const;
    bool hasTeamScoring(const QString& competition) const { return count(competition) > 0; }
    std::optional<TeamScoringBlock> find(const QString& competition, int n) const;

    // How the window lists the n-th team scoring: the name for the first, "<name> [<n>]" after it.
    static QString entryName(const QString& competition, int n);
    // The entries of the competition's team scorings in order.
    QStringList entries(const QString& competition) const;

    // The team-class lines the age-class modes 0, 2 and 3 generate from the competition's admitted
    // classes in their order; empty for mode 1 (edited by hand). The sex of a class is line 4 of its
    // "[Klassen]" block, or for a merged class field 2 of the competition's mapping line; a class
    // of neither sex is in neither line of mode 2.
    QStringList generatedTeamClasses(const QString& competition, int ageClassMode) const;

    // The checks of "&Übernehmen" in their order; the refusal names its field (TeamScoringField in
    // `index`).
    static EditResult checkInput(const TeamScoringInput& input);
    static TeamScoringField field(const EditResult& result) { return static_cast<TeamScoringField>(result.index); }

    // Stores the competition's n-th team scoring: replaces the lines of the n-th block after its
    // first line, or appends a new block at the end of the section when there is no n-th one.
    // Modes 0, 2 and 3 take the generated team classes, mode 1 those of the input. Then writes the
    // negative list (`NegativeListEdit`). `index` of a success is the stored block's n.
    EditResult store(
        const QString& competition, int n, const TeamScoringInput& input, const NegativeListEdit& negative);
    // Removes the n-th block of the competition, from its first line through its terminator.
    EditResult remove(const QString& competition, int n);

    static QString deletedMessage();

private:
    QString sexOf(const QString& competition, const QString& ageClass) const;

    QStringList& m_lines;
};

// The team classes of one team scoring as the team-class window edits them: a draft of the lines
// that becomes the team scoring's only on "&OK".
class TeamClassDraft {
public:
    explicit TeamClassDraft(QStringList lines);

    const QStringList& lines() const { return m_lines; }
    // The team class of every line, in order.
    QStringList names() const;
    // The classes of the first line whose team class is `teamClass`.
    QStringList classesOf(const QString& teamClass) const;

    // "Auswahl &hinzufügen  >>" for a new team class: appends the line "<name>;" and the selected
    // classes. Refuses a name that is taken or cannot be stored.
    EditResult addNew(const QString& name, const QStringList& selected);
    // The same for the existing team class: appends the selected classes; refuses a class it
    // already lists (and adds none).
    EditResult addClasses(const QString& teamClass, const QStringList& selected);
    // "Altersklasse &entfernen": the first occurrence of the class in the team class's line.
    EditResult removeClass(const QString& teamClass, const QString& ageClass);
    // "&Löschen": the team class's line.
    EditResult remove(const QString& teamClass);
    // "O&K" of the rename panel: refuses an empty name and one equal to any team class (the renamed
    // one included).
    EditResult rename(const QString& oldName, const QString& newName);

    static QString duplicateMessage();

private:
    int indexOf(const QString& teamClass) const;

    QStringList m_lines;
};

} // namespace velocan
