#pragma once

#include <QList>

namespace velocan {

// Years of birth as the event file and the starter table hold them: four digits, or two where an
// earlier version (or a user) left two, which read by the current year: in 2026 "61" is 1961,
// "26" 2026, "05" and "0" 2005 and 2000. One rule for the registration's year boxes, its readers
// of stored years and the look-up of a person in the starter table.
namespace birthyear {

    // One or two digits (0 to 99) as the year they stand for in `currentYear`: above the current
    // year's last two digits 19xx, else 20xx.
    int widened(int twoDigits, int currentYear);
    // A stored year as four digits: 0 to 99 widened, 1000 to 9999 as they stand; -1 for any other
    // value, which holds no year.
    int fromStored(int stored, int currentYear);
    // The stored values that read as `year4` in `currentYear`: the year itself and, where they
    // read as it, its two digits ({ 1961, 61 } in 2026; { 1925 } in 2026, since "25" is 2025).
    QList<int> storedForms(int year4, int currentYear);

} // namespace birthyear
} // namespace velocan
