#include "core/text_order.h"

#include <QCollator>
#include <QLocale>

namespace velocan::textorder {

namespace {

    // A collator per thread: its comparisons change no state, but it is not documented as
    // shareable between threads.
    const QCollator& germanCollator()
    {
        thread_local const QCollator collator = [] {
            QCollator c { QLocale(QLocale::German, QLocale::Germany) };
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }();
        return collator;
    }

} // namespace

int compare(const QString& a, const QString& b) { return germanCollator().compare(a, b); }

bool less(const QString& a, const QString& b)
{
    const int order = compare(a, b);
    return order != 0 ? order < 0 : a < b;
}

} // namespace velocan::textorder
