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

// The number of a text that writes it the one way a number is written: one to nine digits without
// a leading zero ("12", not "012", " 12" or "+12"). Equal numbers are then equal texts, so a
// lookup by such a number finds exactly what a lookup by the text would; other texts have no
// value and are looked up by text. Nine digits never overflow an int.
inline std::optional<int> plainNumber(QStringView text)
{
    const qsizetype n = text.size();
    if (n == 0 || n > 9 || (n > 1 && text.front() == u'0'))
        return std::nullopt;
    unsigned value = 0;
    bool digits = true;
    for (const QChar c : text) {
        // Characters below '0' wrap to far above 9.
        const unsigned digit = unsigned(c.unicode()) - unsigned(u'0');
        digits &= digit <= 9;
        value = value * 10 + digit;
    }
    return digits ? std::optional<int>(int(value)) : std::nullopt;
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
