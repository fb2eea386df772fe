#pragma once

#include "registration/special_scorings.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class QListWidget;

// What the result-list dialog reads for its lists of choice, and the selections of those lists.
namespace velocan::resultlistchoice {

// Selects every entry of the list.
void selectAll(QListWidget* liste);
// The texts of the selected entries, in list order.
QStringList selectedTexts(const QListWidget* liste);
// An entry of the team list: "Lauf [2]" is the second team scoring of "Lauf".
std::pair<QString, int> teamEntry(const QString& text);
// The names of the age classes in [Klassen], in file order.
QStringList classNames(const QStringList& lines);
// The special scoring of that name; none when the event has none such.
std::optional<SpecialScoringBlock> specialScoring(const QStringList& lines, const QString& name);

} // namespace velocan::resultlistchoice
