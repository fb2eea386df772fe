#pragma once

#include "core/binary_record.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace velocan {

// Packed records described by one table each: every field with its name, offset, storage type and
// capacity. The same table drives encoding and decoding, so reading and writing of a layout cannot
// drift apart. Bytes that no field covers (padding, the unused tail of a short string) are written
// as zero and ignored when read.
//
//     constexpr auto satzLayout = recordlayout::layout<Satz, 48>(
//         recordlayout::int32("Startnr", 0, &Satz::Startnr),
//         recordlayout::shortString("Name", 4, 40, &Satz::Name));
//     static_assert(satzLayout.fieldsFit() && satzLayout.fieldsDisjoint());
namespace recordlayout {

    // How a field's value is stored, little-endian.
    enum class FieldType {
        Int32, // signed, 4 bytes
        Float32, // IEEE single, 4 bytes
        Float64, // IEEE double, 8 bytes
        Byte, // unsigned, 1 byte
        ShortString, // a length byte, then `capacity` Windows-1252 characters
        Float64Array, // `capacity` doubles back to back
    };

    constexpr qsizetype storedSize(FieldType type, qsizetype capacity)
    {
        switch (type) {
        case FieldType::Int32:
        case FieldType::Float32:
            return 4;
        case FieldType::Float64:
            return 8;
        case FieldType::Byte:
            return 1;
        case FieldType::ShortString:
            return 1 + capacity;
        case FieldType::Float64Array:
            return 8 * capacity;
        }
        return 0;
    }

    template <typename Member> inline constexpr bool isFloat64Array = false;
    template <std::size_t Count> inline constexpr bool isFloat64Array<std::array<double, Count>> = true;

    // The C++ type of the member that holds a field of each storage type.
    template <FieldType Type, typename Member>
    inline constexpr bool holds = (Type == FieldType::Int32 && std::is_same_v<Member, qint32>)
        || (Type == FieldType::Float32 && std::is_same_v<Member, float>)
        || (Type == FieldType::Float64 && std::is_same_v<Member, double>)
        || (Type == FieldType::Byte && std::is_same_v<Member, quint8>)
        || (Type == FieldType::ShortString && std::is_same_v<Member, QString>)
        || (Type == FieldType::Float64Array && isFloat64Array<Member>);

    // One field: where its bytes lie, how they are stored and the member of `Record` that holds it.
    // The storage type is part of the C++ type, so the codec is chosen at compile time and a member
    // of the wrong type does not compile.
    template <FieldType Type, typename Record, typename Member> struct Field {
        static_assert(holds<Type, Member>, "the member's type does not hold this storage type");
        using RecordType = Record;
        static constexpr FieldType type = Type;

        std::string_view name;
        qsizetype offset = 0;
        qsizetype capacity = 1; // characters of a short string, elements of an array; 1 otherwise
        Member Record::*member = nullptr;

        constexpr qsizetype size() const { return storedSize(Type, capacity); }
        constexpr qsizetype end() const { return offset + size(); }
        // A short string's length must fit its length byte; an array has at least one element.
        constexpr bool capacityFits() const
        {
            if constexpr (Type == FieldType::ShortString)
                return capacity >= 1 && capacity <= 255;
            else if constexpr (Type == FieldType::Float64Array)
                return capacity >= 1;
            else
                return capacity == 1;
        }
    };

    template <typename Record>
    constexpr Field<FieldType::Int32, Record, qint32> int32(
        std::string_view name, qsizetype offset, qint32 Record::*member)
    {
        return { name, offset, 1, member };
    }

    template <typename Record>
    constexpr Field<FieldType::Float32, Record, float> float32(
        std::string_view name, qsizetype offset, float Record::*member)
    {
        return { name, offset, 1, member };
    }

    template <typename Record>
    constexpr Field<FieldType::Float64, Record, double> float64(
        std::string_view name, qsizetype offset, double Record::*member)
    {
        return { name, offset, 1, member };
    }

    template <typename Record>
    constexpr Field<FieldType::Byte, Record, quint8> byte(
        std::string_view name, qsizetype offset, quint8 Record::*member)
    {
        return { name, offset, 1, member };
    }

    template <typename Record>
    constexpr Field<FieldType::ShortString, Record, QString> shortString(
        std::string_view name, qsizetype offset, qsizetype capacity, QString Record::*member)
    {
        return { name, offset, capacity, member };
    }

    // The element count is the array's size.
    template <typename Record, std::size_t Count>
    constexpr Field<FieldType::Float64Array, Record, std::array<double, Count>> float64Array(
        std::string_view name, qsizetype offset, std::array<double, Count> Record::*member)
    {
        return { name, offset, static_cast<qsizetype>(Count), member };
    }

    // The table of one record of `Size` bytes. The checks are meant for static_assert next to
    // each table.
    template <typename Record, qsizetype Size, typename... Fields> struct Layout {
        static_assert(sizeof...(Fields) > 0, "a layout without fields");
        static_assert((std::is_same_v<typename Fields::RecordType, Record> && ...), "a field of another record");
        using RecordType = Record;
        static constexpr qsizetype size = Size;

        std::tuple<Fields...> fields;

        // Every field lies within the record and has a capacity its storage type allows.
        constexpr bool fieldsFit() const
        {
            return std::apply(
                [](const auto&... field) {
                    return ((field.offset >= 0 && field.capacityFits() && field.end() <= Size) && ...);
                },
                fields);
        }

        // No byte belongs to two fields, in whatever order the table lists them.
        constexpr bool fieldsDisjoint() const
        {
            auto extents = std::apply(
                [](const auto&... field) {
                    return std::array { std::pair { field.offset, field.end() }... };
                },
                fields);
            std::sort(extents.begin(), extents.end());
            for (std::size_t i = 1; i < extents.size(); ++i) {
                if (extents[i].first < extents[i - 1].second)
                    return false;
            }
            return true;
        }
    };

    template <typename Record, qsizetype Size, typename... Fields>
    constexpr Layout<Record, Size, Fields...> layout(Fields... fields)
    {
        return { { fields... } };
    }

    namespace detail {

        template <FieldType Type, typename Record, typename Member>
        void put(QByteArray& bytes, qsizetype base, const Field<Type, Record, Member>& field, const Record& record)
        {
            const Member& value = record.*field.member;
            const qsizetype at = base + field.offset;
            if constexpr (Type == FieldType::Int32)
                binaryrecord::putInt32(bytes, at, value);
            else if constexpr (Type == FieldType::Float32)
                binaryrecord::putFloat(bytes, at, value);
            else if constexpr (Type == FieldType::Float64)
                binaryrecord::putDouble(bytes, at, value);
            else if constexpr (Type == FieldType::Byte)
                binaryrecord::putByte(bytes, at, value);
            else if constexpr (Type == FieldType::ShortString)
                binaryrecord::putShortString(bytes, at, field.capacity, value);
            else if constexpr (Type == FieldType::Float64Array) {
                for (std::size_t i = 0; i < value.size(); ++i)
                    binaryrecord::putDouble(bytes, at + 8 * static_cast<qsizetype>(i), value[i]);
            }
        }

        template <FieldType Type, typename Record, typename Member>
        void get(QByteArrayView bytes, const Field<Type, Record, Member>& field, Record& record)
        {
            Member& value = record.*field.member;
            const qsizetype at = field.offset;
            if constexpr (Type == FieldType::Int32)
                value = binaryrecord::getInt32(bytes, at);
            else if constexpr (Type == FieldType::Float32)
                value = binaryrecord::getFloat(bytes, at);
            else if constexpr (Type == FieldType::Float64)
                value = binaryrecord::getDouble(bytes, at);
            else if constexpr (Type == FieldType::Byte)
                value = binaryrecord::getByte(bytes, at);
            else if constexpr (Type == FieldType::ShortString)
                value = binaryrecord::getShortString(bytes, at, field.capacity);
            else if constexpr (Type == FieldType::Float64Array) {
                for (std::size_t i = 0; i < value.size(); ++i)
                    value[i] = binaryrecord::getDouble(bytes, at + 8 * static_cast<qsizetype>(i));
            }
        }

        // Writes the record's fields into the zeroed `Size` bytes from `base` on.
        template <typename Record, qsizetype Size, typename... Fields>
        void encodeAt(
            const Layout<Record, Size, Fields...>& layout, const Record& record, QByteArray& bytes, qsizetype base)
        {
            std::apply([&](const auto&... field) { (put(bytes, base, field, record), ...); }, layout.fields);
        }

    } // namespace detail

    template <typename Record, qsizetype Size, typename... Fields>
    QByteArray encode(const Layout<Record, Size, Fields...>& layout, const Record& record)
    {
        QByteArray bytes(Size, '\0');
        detail::encodeAt(layout, record, bytes, 0);
        return bytes;
    }

    // `bytes` must hold at least one whole record; only its first record is read.
    template <typename Record, qsizetype Size, typename... Fields>
    Record decode(const Layout<Record, Size, Fields...>& layout, QByteArrayView bytes)
    {
        Q_ASSERT(bytes.size() >= Size);
        Record record {};
        std::apply([&](const auto&... field) { (detail::get(bytes, field, record), ...); }, layout.fields);
        return record;
    }

    // The records back to back, as a file of them holds them.
    template <typename Record, qsizetype Size, typename... Fields>
    QByteArray encodeList(const Layout<Record, Size, Fields...>& layout, const QList<Record>& records)
    {
        QByteArray bytes(records.size() * Size, '\0');
        for (qsizetype i = 0; i < records.size(); ++i)
            detail::encodeAt(layout, records.at(i), bytes, i * Size);
        return bytes;
    }

    // Decodes every whole record; the count of bytes after the last whole record goes to `rest`.
    template <typename Record, qsizetype Size, typename... Fields>
    QList<Record> decodeList(const Layout<Record, Size, Fields...>& layout, QByteArrayView bytes, qsizetype* rest)
    {
        const qsizetype count = bytes.size() / Size;
        QList<Record> records;
        records.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            records.append(decode(layout, bytes.sliced(i * Size, Size)));
        if (rest)
            *rest = bytes.size() - count * Size;
        return records;
    }

} // namespace recordlayout
} // namespace velocan
