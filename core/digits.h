#pragma once

#include <QString>
#include <QStringView>

#include <optional>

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

// The number a field holds when it is digits only and fits an int; no value otherwise.
inline std::optional<int> digitsToInt(QStringView text)
{
    if (!isDigits(text))
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The number a field holds as QString::toInt reads it (a sign and surrounding blanks allowed), no
// value when it holds none: for fields of the definition sections, where "-1" has a meaning.
inline std::optional<int> toIntOrNone(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace velocan
