#pragma once

#include <QStringView>

namespace velocan {

// True when `text` is a non-empty run of the decimal digits '0' to '9'. The empty text is no
// number: every field that must hold one (a start number, a fraction of a time) is refused empty.
// Signs, blanks and other Unicode digits are refused too, unlike QString::toInt.
inline bool isDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace velocan
