/*
 * Turns stored birth years into four-digit years and back, widening two digits around the last two
 * digits of the current year.
 */
#include "core/birth_year.h"

namespace velocan::birthyear {

int widened(int twoDigits, int currentYear)
{
    // In 2026 the cut is 26: 27 to 99 give 1927 to 1999, and 0 to 26 give 2000 to 2026.
    return twoDigits > currentYear - 2000 ? 1900 + twoDigits : 2000 + twoDigits;
}

int fromStored(int stored, int currentYear)
{
    if (stored >= 0 && stored < 100)
        return widened(stored, currentYear);
    return stored >= 1000 && stored <= 9999 ? stored : -1;
}

QList<int> storedForms(int year4, int currentYear)
{
    QList<int> forms { year4 };
    const int twoDigits = year4 % 100;
    if (year4 >= 1000 && fromStored(twoDigits, currentYear) == year4)
        forms.append(twoDigits);
    return forms;
}

} // namespace velocan::birthyear
