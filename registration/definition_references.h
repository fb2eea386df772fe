#pragma once

#include <QString>
#include <QStringList>

namespace velocan {

// Keeps every section that refers to an age class or a competition by name consistent when the
// editor renames or deletes one. Each reference is found by the place it has in its block and
// compared as a whole field, so a club, a competition or a longer class name that merely
// contains the name is never touched.
namespace definitionreferences {

    // Mapping class lines (new class and standard classes), fee-rate class lines, the
    // admitted-class lines of the competitions, special-scoring class lines, team-class lines and
    // field 7 of participant lines. "[Klassen]" itself is the caller's.
    void renameAgeClass(QStringList& lines, const QString& oldName, const QString& newName);

    // Mapping blocks, fee-rate scope lines, the number-range line, special-scoring competition
    // lines, team-scoring blocks and field 6 of participant lines. "[Wettbewerbe]" is the caller's.
    void renameCompetition(QStringList& lines, const QString& oldName, const QString& newName);

    // Removes the competition's mapping blocks, its number-range line, its special scorings and
    // its team scorings. The special scorings behind a removed one move up, so their positional
    // ids and the marks in participant field 9 are renumbered to match. Fee-rate groups stay.
    void removeCompetition(QStringList& lines, const QString& name);

    // True when a participant line has the competition in field 6 (and, when given, the class in field 7).
    bool hasParticipant(const QStringList& lines, const QString& competition, const QString& ageClass = {});
    // True when a participant line has the class in field 7.
    bool hasParticipantInClass(const QStringList& lines, const QString& ageClass);

} // namespace definitionreferences
} // namespace velocan
