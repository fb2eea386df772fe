#pragma once

#include <QString>

namespace velocan::textorder {

// Names and clubs as lists order them: German order without regard to case, umlauts with their
// base letters ("Ärzte LG", "ASV", "de Club", "Zug"). Independent of the machine's locale.
// Negative, zero or positive like QString::compare; texts that differ only in case compare 0.
int compare(const QString& a, const QString& b);

// A strict order for sorting: compare() first; texts it finds equal by their exact characters,
// so that spellings that differ only in case stay apart and in one order.
bool less(const QString& a, const QString& b);

} // namespace velocan::textorder
