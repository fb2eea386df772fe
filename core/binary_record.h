#pragma once

#include "core/windows1252.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <bit>

namespace velocan {

// Field access for the packed little-endian records of the program's binary files.
// Records are always read and written field by field at their offsets, never by copying a
// struct, so the layout does not depend on this compiler's padding or byte order.
namespace binaryrecord {

    inline uchar* at(QByteArray& bytes, qsizetype offset) { return reinterpret_cast<uchar*>(bytes.data() + offset); }
    inline const uchar* at(QByteArrayView bytes, qsizetype offset)
    {
        return reinterpret_cast<const uchar*>(bytes.data() + offset);
    }

    inline void putInt32(QByteArray& b, qsizetype offset, qint32 v) { qToLittleEndian<qint32>(v, at(b, offset)); }
    inline void putFloat(QByteArray& b, qsizetype offset, float v)
    {
        qToLittleEndian<quint32>(std::bit_cast<quint32>(v), at(b, offset));
    }
    inline void putDouble(QByteArray& b, qsizetype offset, double v)
    {
        qToLittleEndian<quint64>(std::bit_cast<quint64>(v), at(b, offset));
    }

    inline void putByte(QByteArray& b, qsizetype offset, quint8 v) { b[offset] = static_cast<char>(v); }

    inline qint32 getInt32(QByteArrayView b, qsizetype offset) { return qFromLittleEndian<qint32>(at(b, offset)); }
    inline float getFloat(QByteArrayView b, qsizetype offset)
    {
        return std::bit_cast<float>(qFromLittleEndian<quint32>(at(b, offset)));
    }
    inline double getDouble(QByteArrayView b, qsizetype offset)
    {
        return std::bit_cast<double>(qFromLittleEndian<quint64>(at(b, offset)));
    }
    inline quint8 getByte(QByteArrayView b, qsizetype offset) { return static_cast<quint8>(b[offset]); }

    // A short string: one length byte, then up to `capacity` Windows-1252 characters.
    inline void putShortString(QByteArray& b, qsizetype offset, qsizetype capacity, const QString& text)
    {
        const QByteArray encoded = windows1252::encode(text).left(capacity);
        b[offset] = static_cast<char>(encoded.size());
        std::copy(encoded.cbegin(), encoded.cend(), b.begin() + offset + 1);
    }

    // The length byte is clamped, so a damaged byte never reads into the next field.
    inline QString getShortString(QByteArrayView b, qsizetype offset, qsizetype capacity)
    {
        const qsizetype length = std::min<qsizetype>(static_cast<uchar>(b[offset]), capacity);
        return windows1252::decode(b.sliced(offset + 1, length));
    }

} // namespace binaryrecord
} // namespace velocan
