#pragma once

#include "core/event_lines.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace velocan {

// One team-class line of a team scoring: "<team class>;<class>;<class>;...;". A participant's class
// belongs to the team class only when it equals one of the listed classes as a whole ("M 3" is not
// in "M 30;M 30;"); the team class's own name is no member.
struct TeamClass {
    QString name;
    QStringList classes;

    static TeamClass parse(QStringView line);
    QString line() const;
    bool admits(const QString& ageClass) const { return classes.contains(ageClass); }
};

// One block of "[Mannschaftswertung]":
//   line 1   the competition name;
//   line 2   the age-class mode "0" to "3";
//   line 3   the scoring mode "0" to "4";
//   line 4   "1";
//   line 5   the counts "<Minimal>;<Maximal>;<listed maximum>;<female minimum>;";
//   then     one team-class line per team class, up to "[-----]".
// A counts line with two or three fields reads the listed maximum as Maximal and the female
// minimum as 0; a missing or unreadable count reads as that default (0 for Minimal and Maximal).
// A Minimal of "-1" means "as many as Maximal" (`minimalIsMaximal`). A mode line that holds no
// valid mode reads as -1.
struct TeamScoringBlock {
    eventlines::Block block; // from the competition line to the terminator
    QString competition;
    int ageClassMode = -1;
    int scoringMode = -1;
    int minimal = 0;
    bool minimalIsMaximal = false;
    int maximal = 0;
    int listedMaximum = 0;
    int femaleMinimum = 0;
    QStringList teamClassLines;

    QList<TeamClass> teamClasses() const;
    // The team class that admits `ageClass` (the first one, in block order).
    std::optional<TeamClass> teamClassOf(const QString& ageClass) const;
};

// The age-class modes (radio group " Altersklassen ") and the number of scoring modes
// (" Wertungsmodus ", 0 to 4).
struct TeamAgeClassMode {
    static constexpr int IndividualClasses = 0; // each admitted class is its own team class
    static constexpr int TeamClasses = 1; // team classes edited by hand
    static constexpr int BySex = 2; // one team class per sex
    static constexpr int AllClasses = 3; // one team class for every admitted class
    static constexpr int Count = 4;
};
inline constexpr int TeamScoringModeCount = 5;

// Reading the team scorings and the negative list of an event's lines. The n-th block (from 1)
// whose first line is a competition's name is its n-th team scoring.
namespace teamscoringblocks {
    QList<TeamScoringBlock> all(const QStringList& lines);
    // The competition's team scorings in section order.
    QList<TeamScoringBlock> of(const QStringList& lines, const QString& competition);
    std::optional<TeamScoringBlock> find(const QStringList& lines, const QString& competition, int n);

    // The line after "[Negativliste]"; empty when the section has no line or is missing.
    QString negativeListLine(const QStringList& lines);
    // The club names of a negative-list line in order; text after the last ';' counts as an entry.
    QStringList negativeListEntries(const QString& line);
} // namespace teamscoringblocks

} // namespace velocan
