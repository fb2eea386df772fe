#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace velocan {

// The sex an age class stands for in one competition. A class the event cannot place (not in
// the competition's mapping block, not a class of [Klassen], or a sex line that is neither "1"
// nor "0") is unknown: counting it as either sex would make the figures of that sex wrong.
enum class ClassSex { Male, Female, Unknown };

// Decides on the whole class name, compared exactly: the competition's [Altersklassenmapping]
// block decides before the class blocks of [Klassen] ("1" male, "0" female).
ClassSex classSex(const QStringList& wettkampfdatei, const QString& wettbewerb, const QString& altersklasse);

// The same rule read once for a whole event, for callers that ask it for every participant.
class ClassSexTable {
public:
    ClassSexTable() = default; // knows no class
    explicit ClassSexTable(const QStringList& wettkampfdatei);
    ClassSex sexOf(const QString& wettbewerb, const QString& altersklasse) const;
    // The classes a result list places by sex in the competition, with their sex: those of the
    // competition's mapping block when it has one (nothing from [Klassen] then), else [Klassen].
    QHash<QString, ClassSex> classesOf(const QString& wettbewerb) const;

private:
    QHash<QString, QHash<QString, ClassSex>> m_mapping; // competition -> class -> sex
    QHash<QString, ClassSex> m_classes;
};

} // namespace velocan
