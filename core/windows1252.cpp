#include "core/windows1252.h"

#include <QStringList>

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velocan::windows1252 {

namespace {

    // Unicode of bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined,
    // which decode to the C1 control of the same value (as Windows' MultiByteToWideChar does).
    constexpr std::array<char16_t, 32> kHigh = {
        0x20AC,
        0,
        0x201A,
        0x0192,
        0x201E,
        0x2026,
        0x2020,
        0x2021,
        0x02C6,
        0x2030,
        0x0160,
        0x2039,
        0x0152,
        0,
        0x017D,
        0,
        0,
        0x2018,
        0x2019,
        0x201C,
        0x201D,
        0x2022,
        0x2013,
        0x2014,
        0x02DC,
        0x2122,
        0x0161,
        0x203A,
        0x0153,
        0,
        0x017E,
        0x0178,
    };

    char16_t decodeByte(unsigned char b)
    {
        if (b >= 0x80 && b <= 0x9F) {
            const char16_t u = kHigh[static_cast<std::size_t>(b - 0x80)];
            return u != 0 ? u : static_cast<char16_t>(b);
        }
        return static_cast<char16_t>(b);
    }

    // Returns -1 when the character has no byte.
    int encodeChar(char16_t c)
    {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            return c;
        for (std::size_t i = 0; i < kHigh.size(); ++i) {
            if (kHigh[i] == c)
                return static_cast<int>(0x80 + i);
        }
        if (c >= 0x80 && c <= 0x9F && kHigh[static_cast<std::size_t>(c - 0x80)] == 0)
            return c;
        return -1;
    }

    // True when a byte lies in 0x80..0x9F; eight bytes at a time, since most text has none.
    bool hasHighControlByte(const unsigned char* b, qsizetype n)
    {
        constexpr quint64 kOnes = 0x0101010101010101ULL;
        constexpr quint64 kHighBits = 0x8080808080808080ULL;
        qsizetype i = 0;
        for (; i + 8 <= n; i += 8) {
            quint64 w;
            std::memcpy(&w, b + i, 8);
            const quint64 x = (w & 0xE0E0E0E0E0E0E0E0ULL) ^ kHighBits; // zero byte where b is 0x80..0x9F
            if ((x - kOnes) & ~x & kHighBits)
                return true;
        }
        for (; i < n; ++i) {
            if ((b[i] & 0xE0) == 0x80)
                return true;
        }
        return false;
    }

} // namespace

QString decode(QByteArrayView bytes)
{
    // Latin-1 differs from the code page only in 0x80..0x9F: convert with Qt's vectorised
    // Latin-1 routine and mend those few bytes afterwards.
    QString out = QString::fromLatin1(bytes);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    if (hasHighControlByte(b, n)) {
        QChar* d = out.data();
        for (qsizetype i = 0; i < n; ++i) {
            if ((b[i] & 0xE0) == 0x80)
                d[i] = QChar(decodeByte(b[i]));
        }
    }
    return out;
}

qsizetype encodeInto(QStringView text, char* out)
{
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    // Returns false at a character without a byte, whose index is then in `i`.
    const auto encodeUpTo = [s, out](qsizetype& i, qsizetype end) {
        for (; i < end; ++i) {
            const int b = s[i] < 0x80 ? s[i] : encodeChar(s[i]);
            if (b < 0)
                return false;
            out[i] = static_cast<char>(b);
        }
        return true;
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    // Nearly every character of a list is ASCII, which stays as it is: sixteen or eight at a time.
    const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    const auto ascii = [nonAscii](__m128i chars) {
        return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(chars, nonAscii), _mm_setzero_si128())) == 0xFFFF;
    };
    while (i + 8 <= n) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (i + 16 <= n) {
            const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 8));
            if (ascii(_mm_or_si128(lo, hi))) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
                i += 16;
                continue;
            }
        }
        if (ascii(lo)) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, lo));
            i += 8;
        } else if (!encodeUpTo(i, i + 8)) {
            return i;
        }
    }
#endif
    encodeUpTo(i, n);
    return i;
}

void encode(QStringView text, char* out)
{
    for (qsizetype i = encodeInto(text, out); i < text.size(); i += encodeInto(text.sliced(i), out + i))
        out[i++] = '?';
}

void appendEncoded(QByteArray& out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    encode(text, out.data() + start);
}

QByteArray encode(QStringView text)
{
    QByteArray out;
    appendEncoded(out, text);
    return out;
}

bool canEncode(QStringView text)
{
    for (const QChar c : text) {
        if (encodeChar(c.unicode()) < 0)
            return false;
    }
    return true;
}

QString missingCharacters(QStringView text)
{
    QStringList characters;
    for (const char32_t c : text.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (!canEncode(character) && !characters.contains(character))
            characters << character;
    }
    return characters.join(QLatin1Char(' '));
}

} // namespace velocan::windows1252
