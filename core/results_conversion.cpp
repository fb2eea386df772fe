/*
 * Converts results and error files from the old record layouts to the current ones and keeps the
 * old bytes beside them. RecordKinds decides for each record whether it is a time or a lap record:
 * from the event's competitions, else from the capture mask the record holds, else from a
 * fallback. walk steps through the bytes using the size that kind has in one generation, and read,
 * convert and generationOf are all built on it. convertFile reads the file, asks generationOf
 * whether it is old, converts in memory, writes the old bytes under keptName, and only then
 * overwrites the file.
 */
#include "core/results_conversion.h"

#include "core/binary_record.h"
#include "core/competition_block.h"
#include "core/file_writer.h"
#include "core/text_file.h"
#include "core/timing_records.h"

#include <QDir>
#include <QFileInfo>

namespace velocan::resultsconversion {

namespace {

    // Offsets of the course name and the capture mask inside every record; the 4-byte mask at
    // offset 48 is why CourseAndMaskSize is 52.
    constexpr qsizetype CourseOffset = 4;
    constexpr qsizetype MaskOffset = 48;

    // Masks 3 and above mean lap records: 3 or 4 give Lap, while 0, 1, 2 or a negative mask give
    // Time.
    RecordKind kindOfMask(int captureMask) { return captureMask >= 3 ? RecordKind::Lap : RecordKind::Time; }

    // Picks one of four layouts; its recordSize is the step walk takes, so a wrong kind or
    // generation shifts every later record.
    timingrecords::RecordLayout layoutOf(RecordKind kind, Generation generation)
    {
        using L = timingrecords::RecordLayout;
        if (kind == RecordKind::Lap)
            return generation == Generation::Old ? L::OldRundenSatz : L::RundenSatz;
        return generation == Generation::Old ? L::OldZwischenZeiten : L::ZwischenZeiten;
    }

} // namespace

RecordKinds RecordKinds::fromEvent(const QStringList& lines)
{
    RecordKinds kinds;
    for (const eventlines::Block& block : competitionblocks::list(lines)) {
        const CompetitionBlock competition = competitionblocks::read(lines, block);
        // Competitions without a capture mask stay out of the map, so records naming them fall
        // through to the record's own mask or to the fallback.
        if (!competition.captureMask)
            continue;
        // A record holds at most 40 characters of the name.
        const QString course = competition.name.left(TZwischenZeiten::DisziplinCapacity);
        // Only the first competition with a given 40-character prefix decides the kind; a later
        // block with the same prefix is ignored.
        if (!kinds.m_byCourse.contains(course))
            kinds.m_byCourse.insert(course, kindOfMask(*competition.captureMask));
    }
    // A first competition without a mask counts as mask 0, which gives Time; with no competition
    // at all the default Time stays.
    if (const std::optional<CompetitionBlock> first = competitionblocks::first(lines))
        kinds.m_fallback = kindOfMask(first->captureMask.value_or(0));
    return kinds;
}

RecordKinds RecordKinds::timeOnly()
{
    RecordKinds kinds;
    kinds.m_timeOnly = true;
    return kinds;
}

RecordKind RecordKinds::kindOf(const QString& course, qint32 captureMask) const
{
    if (m_timeOnly)
        return RecordKind::Time;
    if (const auto it = m_byCourse.constFind(course); it != m_byCourse.cend())
        return it.value();
    // A mask outside 0..4 in the record is not taken as a capture mask, and the event's fallback
    // decides instead.
    if (captureMask >= 0 && captureMask <= 4)
        return kindOfMask(captureMask);
    return m_fallback;
}

RecordKind RecordKinds::kindAt(QByteArrayView bytes) const
{
    Q_ASSERT(bytes.size() >= CourseAndMaskSize);
    if (m_timeOnly)
        return RecordKind::Time;
    return kindOf(binaryrecord::getShortString(bytes, CourseOffset, TZwischenZeiten::DisziplinCapacity),
        binaryrecord::getInt32(bytes, MaskOffset));
}

namespace {

    // Calls `visit(kind, recordBytes)` for every whole record of the generation; returns the count
    // of bytes after the last one.
    template <typename Visit>
    qsizetype walk(QByteArrayView bytes, const RecordKinds& kinds, Generation generation, Visit&& visit)
    {
        // The kind is read from the record's own first 52 bytes before its size is known. The loop
        // returns the length of a torn tail, or 0 when the bytes end exactly on a record boundary.
        qsizetype at = 0;
        while (at < bytes.size()) {
            const QByteArrayView rest = bytes.sliced(at);
            if (rest.size() < RecordKinds::CourseAndMaskSize)
                return rest.size();
            const RecordKind kind = kinds.kindAt(rest);
            const qsizetype size = timingrecords::recordSize(layoutOf(kind, generation));
            if (rest.size() < size)
                return rest.size();
            visit(kind, rest.first(size));
            at += size;
        }
        return 0;
    }

} // namespace

Reading read(QByteArrayView bytes, const RecordKinds& kinds, Generation generation)
{
    Reading reading;
    // Counts every whole record and separately those that do not read soundly; rest is whatever
    // walk returns.
    reading.rest = walk(bytes, kinds, generation, [&](RecordKind kind, QByteArrayView record) {
        ++reading.records;
        if (!timingrecords::readsSoundly(layoutOf(kind, generation), record))
            ++reading.unsound;
    });
    return reading;
}

Generation generationOf(QByteArrayView bytes, const RecordKinds& kinds)
{
    // Both generations are read in full. For example, 0 old defects against 3 current gives Old,
    // while 2 against 2 gives Current.
    const int oldDefects = read(bytes, kinds, Generation::Old).defects();
    const int currentDefects = read(bytes, kinds, Generation::Current).defects();
    return oldDefects < currentDefects ? Generation::Old : Generation::Current;
}

QByteArray convert(QByteArrayView oldBytes, const RecordKinds& kinds, qsizetype* rest)
{
    QByteArray converted;
    // Only a capacity hint: the old byte count divided by the old lap record size, times the
    // current one. append grows the array if more is needed.
    converted.reserve(oldBytes.size() / timingrecords::OldRundenSatzSize * TRundenSatz::RecordSize);
    const qsizetype left = walk(oldBytes, kinds, Generation::Old, [&](RecordKind kind, QByteArrayView record) {
        converted.append(
            kind == RecordKind::Lap ? timingrecords::RundenTransform(record) : timingrecords::TimeTransform(record));
    });
    if (rest)
        *rest = left;
    return converted;
}

QString keptName(const QString& path, const QByteArray& oldBytes)
{
    // Tries "_old", "_old2", "_old3" and so on. A candidate that exists but cannot be read, or
    // that holds other bytes, is passed over; the loop ends only at a free name or an identical
    // copy.
    for (int number = 1;; ++number) {
        const QString candidate = path + QStringLiteral("_old") + (number > 1 ? QString::number(number) : QString());
        if (!QFileInfo::exists(candidate))
            return candidate;
        QByteArray there;
        if (textfile::readBytes(candidate, there) && there == oldBytes)
            return candidate;
    }
}

FileOutcome convertFile(const QString& path, const RecordKinds& kinds)
{
    FileOutcome outcome;
    if (!QFileInfo::exists(path))
        return outcome;
    (void)filewriter::removeLeftovers(path);
    QByteArray bytes;
    // A read failure returns Failed with the read's message, before anything is written.
    if (const textfile::Status s = textfile::readBytes(path, bytes); !s) {
        outcome.what = FileOutcome::What::Failed;
        outcome.message = s.message;
        return outcome;
    }
    // Current files, ties included, return without any write.
    if (generationOf(bytes, kinds) == Generation::Current) {
        outcome.what = FileOutcome::What::Current;
        return outcome;
    }

    // The whole conversion happens in memory, so a failure up to here changes nothing on disk.
    const QByteArray converted = convert(bytes, kinds, &outcome.ignoredBytes);
    // The old bytes are on disk before the file changes; a copy that is already there is kept.
    outcome.keptAs = keptName(path, bytes);
    // An existing keptAs already holds exactly these bytes, so it is not written again.
    if (!QFileInfo::exists(outcome.keptAs)) {
        if (const textfile::Status s = textfile::writeBytes(outcome.keptAs, bytes); !s) {
            outcome.what = FileOutcome::What::Failed;
            outcome.message = s.message;
            return outcome;
        }
    }
    // The file is overwritten only after its old bytes are on disk; if writing the copy failed,
    // the return above left the file unchanged.
    if (const textfile::Status s = textfile::writeBytes(path, converted); !s) {
        outcome.what = FileOutcome::What::Failed;
        outcome.message = s.message;
        return outcome;
    }
    outcome.what = FileOutcome::What::Converted;
    // The count repeats the old-generation walk that convert used, so it equals the number of
    // records appended.
    outcome.records = read(bytes, kinds, Generation::Old).records;
    // A torn tail still yields Converted; the message only reports the bytes that were dropped.
    if (outcome.ignoredBytes > 0)
        outcome.message = QStringLiteral("Die Datei \"%1\" endete mit einem unvollständigen Datensatz (%2 Byte). Er "
                                         "wurde nicht übernommen und ist nur in \"%3\" erhalten.")
                              .arg(QDir::toNativeSeparators(path), QString::number(outcome.ignoredBytes),
                                  QDir::toNativeSeparators(outcome.keptAs));
    return outcome;
}

} // namespace velocan::resultsconversion
