#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace velocan {

// Bringing the results file and the error file of an older event to the current record layouts
// (164-byte time records to 168 bytes, 96-byte lap records to 104 bytes), keeping the old file.
namespace resultsconversion {

    enum class RecordKind { Time, Lap };

    // Which kind of record a course has. A results file holds the records of every competition
    // that was timed, so the kind is chosen for each record: by the capture mask of the
    // competition the record names (3 or more: lap records); for a course the event does not know,
    // by the capture mask the record holds itself; when that is no capture mask either, by the
    // first competition of the event.
    class RecordKinds {
    public:
        // The kinds of the competitions of an event's lines.
        static RecordKinds fromEvent(const QStringList& lines);
        // Every record a time record: the error file.
        static RecordKinds timeOnly();

        RecordKind kindOf(const QString& course, qint32 captureMask) const;
        // The kind of the record that begins `bytes`; its course and capture mask lie at the same
        // offsets in all four layouts. `bytes` must hold at least CourseAndMaskSize bytes.
        RecordKind kindAt(QByteArrayView bytes) const;
        static constexpr qsizetype CourseAndMaskSize = 52;

    private:
        QHash<QString, RecordKind> m_byCourse;
        RecordKind m_fallback = RecordKind::Time;
        bool m_timeOnly = false;
    };

    enum class Generation { Old, Current };

    // How the bytes of a results file read as records of one generation.
    struct Reading {
        int records = 0;
        int unsound = 0; // records that do not read soundly (timingrecords::readsSoundly)
        qsizetype rest = 0; // bytes after the last whole record
        // Lower is better: every unsound record and a torn end count one.
        int defects() const { return unsound + (rest > 0 ? 1 : 0); }
    };
    // Walks the bytes record by record, each record as long as its kind is in that generation.
    Reading read(QByteArrayView bytes, const RecordKinds& kinds, Generation generation);

    // Which generation the bytes hold. The two generations have different record sizes, so a file
    // of one read as the other goes out of step after the first record: its records then begin in
    // the middle of others and do not read soundly, and the file ends with a torn record. The
    // generation whose reading has fewer defects is taken. Old only when the old reading is the
    // better one: a file that reads equally well both ways (an empty one among them) is left as it
    // is, since converting it would destroy a current file and leaving it destroys nothing.
    Generation generationOf(QByteArrayView bytes, const RecordKinds& kinds);

    // Every whole old record in the current layout, each by its kind; the bytes after the last
    // whole record are left out and their count goes to `rest`.
    QByteArray convert(QByteArrayView oldBytes, const RecordKinds& kinds, qsizetype* rest = nullptr);

    // The name under which the old bytes of `path` are kept: `path` + "_old" when that is free or
    // already holds exactly these bytes; otherwise the first of "_old2", "_old3", ... that is.
    // An "_old" file of an earlier conversion is never overwritten.
    QString keptName(const QString& path, const QByteArray& oldBytes);

    struct FileOutcome {
        enum class What {
            Missing, // there is no such file
            Current, // the file holds current records (or none): nothing was changed
            Converted,
            Failed, // the file could not be read, kept or written; it is unchanged
        };
        What what = What::Missing;
        QString keptAs; // Converted: the file that keeps the old bytes
        int records = 0; // Converted: records converted
        qsizetype ignoredBytes = 0; // Converted: a torn last record, kept only in the old file
        QString message; // German: the failure, or the torn record; empty otherwise
        bool ok() const { return what != What::Failed; }
    };

    // Converts the file in place when it holds old records. The old bytes are first written
    // (atomically) to keptName, then the converted records replace the file atomically: whenever
    // the program ends, the file holds either all old or all current records, and the old ones
    // are on disk.
    FileOutcome convertFile(const QString& path, const RecordKinds& kinds);

} // namespace resultsconversion
} // namespace velocan
