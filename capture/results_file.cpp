/*
 * Keeps a file of fixed-size time records in step with an in-memory list and a start-number index,
 * refusing every write to a file whose size does not fit the record layout and keeping a copy of
 * damaged bytes before anything can overwrite them. load reads and checks the file and must
 * succeed before writes. append, update and takeBack then write single records in place, but only
 * after checking that the file's size still equals list size times record size. rewrite, removeAt
 * and clear replace the whole file, and sync flushes once a write has set the unsaved flag. Free
 * functions build a sorted record list from the event file, and TransponderMapping reads a
 * semicolon table whose entries keep their line positions.
 */
#include "capture/results_file.h"

#include "capture/record_file_io.h"
#include "core/competition_block.h"
#include "core/event_lines.h"
#include "core/file_writer.h"
#include "core/teilnehmerzeile.h"
#include "core/time_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace velocan {

using namespace recordfileio;

namespace {

    // Size of one record of the current layout: load refuses any file whose size is not a multiple
    // of it, and every offset below is a record index times this.
    constexpr qsizetype kRecordSize = TZwischenZeiten::RecordSize;

    // Rewrites a whole file through a temporary file renamed over the old one.
    FileStatus writeWhole(const QString& path, const QByteArray& bytes) { return textfile::writeBytes(path, bytes); }

    // A name beside `path` for a copy of a damaged file that keeps an earlier copy.
    QString damagedCopyName(const QString& path, const QByteArray& bytes)
    {
        // Tries "<path>_defekt", then "<path>_defekt2", "<path>_defekt3" and so on, and returns
        // the first name that is free or already holds exactly these bytes, so loading the same
        // damaged file twice writes no second copy.
        for (int number = 1;; ++number) {
            const QString candidate
                = path + QStringLiteral("_defekt") + (number > 1 ? QString::number(number) : QString());
            if (!QFileInfo::exists(candidate))
                return candidate;
            // An existing candidate that cannot be read, or that holds other bytes, is passed over
            // for the next number.
            QByteArray there;
            if (textfile::readBytes(candidate, there) && there == bytes)
                return candidate;
        }
    }

    // Whether every whole record of `bytes` in `layout` reads soundly; true when there is none.
    bool allRecordsReadSoundly(timingrecords::RecordLayout layout, QByteArrayView bytes)
    {
        const qsizetype size = timingrecords::recordSize(layout);
        // The division drops a trailing partial record: with a size of 168, a 340-byte file has 2
        // whole records checked and its last 4 bytes ignored.
        const qsizetype whole = bytes.size() / size;
        for (qsizetype i = 0; i < whole; ++i)
            if (!timingrecords::readsSoundly(layout, bytes.sliced(i * size, size)))
                return false;
        return true;
    }

    // The bytes of a partial record at the end of `bytes`, when the file is a results file whose
    // last write was cut off: every whole record a sound time record (a file torn in its first
    // record has none), and the bytes no whole number of sound records of another layout (an
    // older version's file or a lap file, which cutting would destroy). 0 when the file is
    // anything else.
    qsizetype tornEndOf(QByteArrayView bytes)
    {
        using timingrecords::RecordLayout;
        // A rest of 0 means the file ends on a record boundary, so nothing is torn; this also
        // avoids reading the other layouts at all for well-formed files.
        const qsizetype rest = bytes.size() % kRecordSize;
        if (rest == 0 || !allRecordsReadSoundly(RecordLayout::ZwischenZeiten, bytes))
            return 0;
        // If the same bytes split evenly into sound records of another layout, the file is taken
        // to be that kind and 0 is returned, so repairTornEnd never cuts it.
        for (RecordLayout other :
            { RecordLayout::OldZwischenZeiten, RecordLayout::RundenSatz, RecordLayout::OldRundenSatz }) {
            if (bytes.size() % timingrecords::recordSize(other) == 0 && allRecordsReadSoundly(other, bytes))
                return 0;
        }
        return rest;
    }

} // namespace

// --- ResultsFile ---------------------------------------------------------------------------------

ResultsFile::ResultsFile(QString path)
    : m_path(std::move(path))
{
}

// Clears the refusal, list and index of the previous file, so a refusal of that file does not
// block this one; the caller must call load before relying on the list.
void ResultsFile::setPath(const QString& path)
{
    m_path = path;
    m_refusal.clear();
    m_records.clear();
    m_index.clear();
}

ResultsFile::LoadResult ResultsFile::load()
{
    LoadResult result;
    QByteArray bytes;
    result.file = textfile::readBytes(m_path, bytes);
    // A missing file is taken as an empty list, yet result.file still carries NotFound and its
    // message for the caller.
    if (result.file.error == textfile::Error::NotFound) {
        m_records.clear();
        m_index.clear();
        result.message = result.file.message;
        return result;
    }
    // Any other read failure returns with the list and index of the last successful load
    // untouched.
    if (!result.file) {
        result.message = result.file.message;
        return result;
    }

    if (const qsizetype rest = bytes.size() % kRecordSize; rest != 0) {
        // A results file of an older version (164-byte records) or a lap file (104-byte records)
        // read as 168-byte records would be garbage, and cutting it would destroy it: it is
        // refused and left as it is, and no write goes to it until it reads as a time file. A
        // torn end after sound time records is refused as well, until the user has it repaired.
        result.tornBytes = tornEndOf(bytes);
        // A torn end found by tornEndOf gets the repair message; any other odd size gets the
        // wrong-size message, which offers no repair.
        const QString refusal = result.tornBytes > 0
            ? zeitdateiEndeUnvollstaendig(m_path, bytes.size() / kRecordSize, result.tornBytes)
            : zeitdateiGroesseFalsch(m_path, bytes.size());
        result.file = failure(textfile::Error::ReadFailed, refusal);
        result.message = result.file.message;
        // From here checkNotRefused makes append, update, rewrite (and so removeAt and clear),
        // takeBack and noteBefore for an existing index fail with this text, until a successful
        // load, repairTornEnd or setPath clears it.
        m_refusal = result.message;
        return result;
    }
    // Every record is kept in the list, unsound ones included; they are only counted, so the count
    // in the message matches the records in the file.
    QList<TZwischenZeiten> records = timingrecords::decodeZwischenZeitenList(bytes);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QByteArrayView record = QByteArrayView(bytes).sliced(i * kRecordSize, kRecordSize);
        if (!timingrecords::readsSoundly(timingrecords::RecordLayout::ZwischenZeiten, record))
            ++result.unsoundRecords;
    }

    if (result.unsoundRecords > 0) {
        // The original bytes are kept in a copy: any whole rewrite writes damaged records from
        // their fields.
        const QString kept = damagedCopyName(m_path, bytes);
        // When damagedCopyName returned a name that already holds these bytes, no copy is written
        // again.
        if (!QFileInfo::exists(kept)) {
            // If the copy cannot be written, load returns before taking the records: the list
            // keeps its previous state and nothing further from this file is read into it.
            if (FileStatus s = writeWhole(kept, bytes); !s) {
                result.file = s;
                result.message = QStringLiteral("Die Datei \"%1\" ist beschädigt und konnte nicht gesichert werden: %2")
                                     .arg(m_path, s.message);
                return result;
            }
        }
        // A damaged file is still loaded; keptAs and the message tell the caller where the
        // original bytes are.
        result.keptAs = kept;
        result.message
            = QStringLiteral("In der Datei \"%1\" sind %2 Datensätze beschädigt (unlesbare Texte oder "
                             "Zeiten); bitte prüfen Sie sie. Die ursprüngliche Datei ist als \"%3\" gesichert.")
                  .arg(m_path, QString::number(result.unsoundRecords), result.keptAs);
    }

    m_refusal.clear();
    m_records = std::move(records);
    result.records = static_cast<int>(m_records.size());
    // The index is built from the new list, so find and indexOf answer for this file only from
    // here on.
    rebuildIndex();
    return result;
}

// Reads the file again instead of trusting the earlier load, so a file changed since then is
// checked as it is now.
ResultsFile::RepairResult ResultsFile::repairTornEnd()
{
    RepairResult result;
    QByteArray bytes;
    result.file = textfile::readBytes(m_path, bytes);
    if (!result.file) {
        result.message = result.file.message;
        return result;
    }
    result.cutBytes = tornEndOf(bytes);
    // A file that no longer ends torn, or that fits another layout, is left unchanged and the
    // refusal stays in force.
    if (result.cutBytes == 0) {
        result.file = failure(textfile::Error::WriteFailed,
            QStringLiteral(
                "Die Datei \"%1\" endet nicht (mehr) mit einem unvollständigen Zeitdatensatz und wurde nicht "
                "verändert. Bitte lesen Sie sie neu ein.")
                .arg(m_path));
        result.message = result.file.message;
        return result;
    }
    // The whole file as it was stays beside it before a byte of it is cut.
    const QString kept = damagedCopyName(m_path, bytes);
    if (!QFileInfo::exists(kept)) {
        if (FileStatus s = writeWhole(kept, bytes); !s) {
            result.file = s;
            result.message = QStringLiteral("Die Datei \"%1\" wurde nicht repariert, da sie nicht gesichert werden "
                                            "konnte: %2")
                                 .arg(m_path, s.message);
            return result;
        }
    }
    // Keeps only the whole records: a 340-byte file with a cut of 4 is written back as 336 bytes.
    const QByteArray whole = bytes.first(bytes.size() - result.cutBytes);
    if (FileStatus s = writeWhole(m_path, whole); !s) {
        result.file = s;
        result.message = s.message;
        return result;
    }
    result.keptAs = kept;
    // After the cut the file reads as a time file, so writes to it are allowed again.
    m_refusal.clear();
    m_records = timingrecords::decodeZwischenZeitenList(whole);
    rebuildIndex();
    result.records = static_cast<int>(m_records.size());
    result.message = QStringLiteral("Die Datei \"%1\" wurde repariert: %2 Byte eines unvollständigen Datensatzes "
                                    "wurden abgeschnitten, %3 Datensätze sind erhalten. Die ursprüngliche Datei ist "
                                    "als \"%4\" gesichert.")
                         .arg(m_path, QString::number(result.cutBytes), QString::number(result.records), kept);
    return result;
}

// Appends the yes/no question to the load message with CRLF breaks; only meaningful for a load
// result whose tornBytes is above 0.
QString ResultsFile::repairQuestion(const LoadResult& result)
{
    return result.message
        + QStringLiteral("\r\n\r\nSoll die Datei repariert werden? Die ganze Datei wird vorher in einer Kopie mit der "
                         "Endung \"_defekt\" gesichert, dann wird der unvollständige Datensatz abgeschnitten, und die "
                         "Zeitmessung schreibt wieder in die Datei.\r\nBei \"Nein\" bleibt die Datei unverändert; "
                         "Zeiten werden dann nicht in sie geschrieben.");
}

QString zeitdateiEndeUnvollstaendig(const QString& path, qint64 wholeRecords, qint64 tornBytes)
{
    return QStringLiteral("Die Datei \"%1\" endet mit einem unvollständigen Datensatz (%2 Byte nach %3 vollständigen "
                          "Datensätzen), etwa nach einem Stromausfall während des Schreibens. Sie wurde nicht "
                          "eingelesen; in diese Datei wird nichts geschrieben, bis sie repariert ist.")
        .arg(path, QString::number(tornBytes), QString::number(wholeRecords));
}

QString zeitdateiGroesseFalsch(const QString& path, qint64 size)
{
    return QStringLiteral(
        "Die Datei \"%1\" ist keine Zeitdatei dieser Programmversion: Ihre Größe von %2 Byte ist "
        "kein Vielfaches von %3 Byte (eine Zeitdatei einer älteren Version oder eine Datei mit "
        "Rundendaten?). Sie wurde nicht eingelesen und bleibt unverändert; in diese Datei wird nichts "
        "geschrieben.")
        .arg(path, QString::number(size), QString::number(TZwischenZeiten::RecordSize));
}

// An empty m_refusal means writes are allowed and a default (successful) status is returned.
FileStatus ResultsFile::checkNotRefused() const
{
    if (m_refusal.isEmpty())
        return {};
    return failure(textfile::Error::WriteFailed, m_refusal);
}

// Returns -1 for an unknown start number; for a number held by several records it gives the first,
// as rebuildIndex and append keep it.
qsizetype ResultsFile::indexOf(qint32 startnr) const { return m_index.value(startnr, -1); }

const TZwischenZeiten* ResultsFile::find(qint32 startnr) const
{
    const qsizetype i = indexOf(startnr);
    return i >= 0 ? &m_records.at(i) : nullptr;
}

// With 3 records the file must be exactly 3 record sizes; any other size means the file was
// changed elsewhere, and writing at offsets taken from the list could land on the wrong record.
FileStatus ResultsFile::checkFileMatchesList(qint64 fileSize) const
{
    const qint64 expected = static_cast<qint64>(m_records.size()) * kRecordSize;
    if (fileSize == expected)
        return {};
    return failure(textfile::Error::WriteFailed,
        QStringLiteral("Die Datei \"%1\" wurde außerhalb dieses Fensters verändert (%2 statt %3 Byte). Die Änderung "
                       "wurde nicht gespeichert; bitte lesen Sie die Datei neu ein.")
            .arg(m_path, QString::number(fileSize), QString::number(expected)));
}

FileStatus ResultsFile::append(const TZwischenZeiten& record)
{
    if (FileStatus s = checkNotRefused(); !s)
        return s;
    const QByteArray bytes = timingrecords::encode(record);
    QFile f(m_path);
    // Without ExistingOnly a missing file is created here; it then has size 0 and passes the size
    // check only while the list is empty.
    if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return openFailure(m_path, f);
    // The current size is the write offset, so the record goes at the end, right after the last
    // whole record the list knows.
    const qint64 size = f.size();
    if (FileStatus s = checkFileMatchesList(size); !s)
        return s;
    if (const QString reason = writeAt(f, size, bytes); !reason.isEmpty()) {
        // Take back a partly written record, so the file ends where the list does.
        f.resize(size);
        return writeFailure(m_path, reason);
    }
    // Closing is checked too, so an error the device reports at close still fails the call, before
    // the list changes.
    f.close();
    if (f.error() != QFileDevice::NoError)
        return writeFailure(m_path, f.errorString());

    // The record is on disk but not yet synced; sync must be called to flush it.
    m_ungesichert = true;
    // The list holds what the file holds (a course name longer than the field is cut there).
    m_records.append(timingrecords::decodeZwischenZeiten(bytes));
    // The index finds the first record of a start number; another one does not replace it.
    if (!m_index.contains(record.Startnr))
        m_index.insert(record.Startnr, m_records.size() - 1);
    return {};
}

FileStatus ResultsFile::update(qsizetype index, const TZwischenZeiten& record)
{
    if (FileStatus s = checkNotRefused(); !s)
        return s;
    // The index is checked against the list before the file is opened, so a bad index never
    // touches the file.
    if (index < 0 || index >= m_records.size())
        return failure(textfile::Error::WriteFailed,
            QStringLiteral("Der Datensatz %1 der Datei \"%2\" existiert nicht (%3 Datensätze). Die Änderung wurde "
                           "nicht gespeichert.")
                .arg(QString::number(index + 1), m_path, QString::number(m_records.size())));
    const QByteArray bytes = timingrecords::encode(record);
    QFile f(m_path);
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return openFailure(m_path, f);
    if (FileStatus s = checkFileMatchesList(f.size()); !s)
        return s;
    // Records sit back to back: index 2 starts at byte 2 × record size.
    const qint64 offset = static_cast<qint64>(index) * kRecordSize;
    if (const QString reason = writeAt(f, offset, bytes); !reason.isEmpty()) {
        // Put the old record back, so a partly written record does not stay in the file.
        writeAt(f, offset, timingrecords::encode(m_records.at(index)));
        return writeFailure(m_path, reason);
    }
    f.close();
    if (f.error() != QFileDevice::NoError)
        return writeFailure(m_path, f.errorString());

    m_ungesichert = true;
    // Read before the list entry is replaced; the index is rebuilt only when the start number
    // changed, since otherwise every position it holds stays right.
    const qint32 oldStartnr = m_records.at(index).Startnr;
    m_records[index] = timingrecords::decodeZwischenZeiten(bytes);
    if (oldStartnr != record.Startnr)
        rebuildIndex();
    return {};
}

FileStatus ResultsFile::rewrite(const QList<TZwischenZeiten>& records)
{
    if (FileStatus s = checkNotRefused(); !s)
        return s;
    const QByteArray bytes = timingrecords::encodeList(records);
    if (FileStatus s = writeWhole(m_path, bytes); !s)
        return s;
    // A whole rewrite clears the unsaved flag, so a following sync does nothing for it.
    m_ungesichert = false;
    m_records = timingrecords::decodeZwischenZeitenList(bytes);
    rebuildIndex();
    return {};
}

FileStatus ResultsFile::removeAt(qsizetype index)
{
    if (index < 0 || index >= m_records.size())
        return failure(textfile::Error::WriteFailed,
            QStringLiteral("Der Datensatz %1 der Datei \"%2\" existiert nicht (%3 Datensätze).")
                .arg(QString::number(index + 1), m_path, QString::number(m_records.size())));
    // Works on a copy, so the list keeps the record if the rewrite fails or is refused.
    QList<TZwischenZeiten> records = m_records;
    records.removeAt(index);
    return rewrite(records);
}

FileStatus ResultsFile::clear() { return rewrite(QList<TZwischenZeiten>()); }

FileStatus ResultsFile::noteBefore(qsizetype index, Before& before) const
{
    // A negative index stands for an append still to come: only the current count is noted and no
    // bytes are read or checked.
    before = Before { m_records.size(), index, {} };
    if (index < 0)
        return {};
    if (FileStatus s = checkNotRefused(); !s)
        return s;
    if (index >= m_records.size())
        return failure(textfile::Error::ReadFailed,
            QStringLiteral("Der Datensatz %1 der Datei \"%2\" existiert nicht (%3 Datensätze).")
                .arg(QString::number(index + 1), m_path, QString::number(m_records.size())));
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return openFailure(m_path, f);
    if (FileStatus s = checkFileMatchesList(f.size()); !s)
        return s;
    if (!f.seek(static_cast<qint64>(index) * kRecordSize))
        return failure(textfile::Error::ReadFailed, f.errorString());
    // The bytes are taken from the file, not encoded from the list, so takeBack restores them byte
    // for byte, damaged fields included.
    before.bytes = f.read(kRecordSize);
    if (before.bytes.size() != kRecordSize)
        return failure(textfile::Error::ReadFailed,
            QStringLiteral("Der Datensatz %1 der Datei \"%2\" konnte nicht gelesen werden (%3).")
                .arg(QString::number(index + 1), m_path, f.errorString()));
    return {};
}

FileStatus ResultsFile::takeBack(const Before& before)
{
    if (FileStatus s = checkNotRefused(); !s)
        return s;
    // For an append the record written sits at the old count (5 records before means index 5); for
    // an in-place write it is the noted index.
    const qsizetype written = before.index < 0 ? before.count : before.index;
    // The record to take back must exist now (the append needs at least 6 records in that
    // example), and an in-place undo needs one whole record of bytes.
    if (written < 0 || written >= m_records.size() || (before.index >= 0 && before.bytes.size() != kRecordSize))
        return failure(textfile::Error::WriteFailed,
            QStringLiteral("Der Datensatz %1 der Datei \"%2\" existiert nicht (%3 Datensätze) und wurde nicht "
                           "zurückgenommen.")
                .arg(QString::number(written + 1), m_path, QString::number(m_records.size())));
    // If further records were appended after this one, the file cannot simply be cut; removeAt
    // rewrites it without this record instead.
    if (before.index < 0 && written != m_records.size() - 1)
        return removeAt(written);

    QFile f(m_path);
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return openFailure(m_path, f);
    if (FileStatus s = checkFileMatchesList(f.size()); !s)
        return s;
    const qint64 offset = static_cast<qint64>(written) * kRecordSize;
    if (before.index < 0) {
        // Taking back the last append cuts the file at that record's start, leaving exactly the
        // records before it.
        if (!f.resize(offset))
            return writeFailure(m_path, f.errorString());
    } else if (const QString reason = writeAt(f, offset, before.bytes); !reason.isEmpty()) {
        return writeFailure(m_path, reason);
    }
    f.close();
    if (f.error() != QFileDevice::NoError)
        return writeFailure(m_path, f.errorString());

    if (before.index < 0)
        m_records.removeLast();
    else
        m_records[written] = timingrecords::decodeZwischenZeiten(before.bytes);
    // Rebuilt in both cases, since a removed or restored record may change which position is first
    // for its start number.
    rebuildIndex();
    // Written in place or cut: synced with the batch, as a record written is.
    m_ungesichert = true;
    return {};
}

// Does nothing while no write since the last sync or rewrite set the flag; a failed sync keeps the
// flag, so a later call tries again.
FileStatus ResultsFile::sync()
{
    if (!m_ungesichert)
        return {};
    const FileStatus s = filewriter::syncFile(m_path);
    if (s.ok())
        m_ungesichert = false;
    return s;
}

// A record with only the start number, -1 in Charakter and MaxZwischenZeiten and the status
// "Fehler"; every other field keeps its default.
TZwischenZeiten ResultsFile::neuerFehlerDatensatz(qint32 startnr)
{
    TZwischenZeiten record;
    record.Startnr = startnr;
    record.Charakter = -1;
    record.MaxZwischenZeiten = -1;
    record.Status = QStringLiteral("Fehler");
    return record;
}

void ResultsFile::rebuildIndex()
{
    // Cleared first so that start numbers no longer in the list drop out of the index.
    m_index.clear();
    m_index.reserve(m_records.size());
    // Walked backwards, so the first record of a start number is the one that stays.
    for (qsizetype i = m_records.size() - 1; i >= 0; --i)
        m_index.insert(m_records.at(i).Startnr, i);
}

// --- Records built from the stored results ----------------------------------------------------

namespace {
    // The highest MaxZwischenZeiten a record can hold, one below its number of slots.
    constexpr int kMaxZwischenZeitenLimit = TZwischenZeiten::SlotCount - 1;

    int ungekappteMaxZwischenZeiten(const ZeitStrecke& strecke)
    {
        // Negative split counts count as 0, and net timing adds one for the start slot: 4 splits
        // with net timing give 5.
        return std::max(0, strecke.zwischenzeiten) + (strecke.netto() ? 1 : 0);
    }
} // namespace

int ZeitStrecke::maxZwischenZeiten() const
{
    // Capped at the record's limit; passtInDatensatz tells whether the cap was needed.
    return std::min(ungekappteMaxZwischenZeiten(*this), kMaxZwischenZeitenLimit);
}

bool ZeitStrecke::passtInDatensatz() const { return ungekappteMaxZwischenZeiten(*this) <= kMaxZwischenZeitenLimit; }

QList<ZeitStrecke> zeitStrecken(const QStringList& wettkampfdatei)
{
    QList<ZeitStrecke> strecken;
    for (const eventlines::Block& block : competitionblocks::list(wettkampfdatei)) {
        const CompetitionBlock competition = competitionblocks::read(wettkampfdatei, block);
        // Only competitions with a capture mask from 0 to 2 take times; a block without a mask or
        // with any other value is skipped.
        if (!competition.captureMask || *competition.captureMask < 0 || *competition.captureMask > 2)
            continue;
        ZeitStrecke strecke;
        strecke.name = competition.name;
        strecke.erfassungsmaske = *competition.captureMask;
        // A missing or negative split count becomes 0.
        strecke.zwischenzeiten = std::max(0, competition.splitCount.value_or(0));
        strecke.nettomodus = competition.netMode;
        strecken.append(strecke);
    }
    return strecken;
}

QStringList DisziplinlisteErstellen(const QStringList& wettkampfdatei)
{
    QStringList names;
    for (const ZeitStrecke& strecke : zeitStrecken(wettkampfdatei))
        names.append(strecke.name);
    // Sorted by name; a name given by several blocks appears as often as it is given.
    names.sort();
    return names;
}

ZeitenListeErgebnis ZeitenListeErstellen(const QStringList& wettkampfdatei, const QStringList& disziplinliste)
{
    ZeitenListeErgebnis ergebnis;
    QHash<QString, ZeitStrecke> strecken;
    for (const ZeitStrecke& strecke : zeitStrecken(wettkampfdatei)) {
        // A competition name given by several blocks keeps the settings of the first one.
        if (disziplinliste.contains(strecke.name) && !strecken.contains(strecke.name))
            strecken.insert(strecke.name, strecke);
    }
    QStringList gemeldeteStrecken;

    const eventlines::Section teilnehmer = eventlines::readingSection(wettkampfdatei, u"[Teilnehmer]");
    // Lines of the participant section are read in file order; an unreadable section yields no
    // records.
    for (int i = teilnehmer.begin; teilnehmer.valid() && i < teilnehmer.end; ++i) {
        const QString& line = wettkampfdatei.at(i);
        const std::optional<int> startnr = eventlines::startNumber(line);
        // Lines without a start number, participants without a result and participants of
        // competitions not in disziplinliste give no record.
        if (!startnr)
            continue;
        const Teilnehmerzeile tn = Teilnehmerzeile::parse(line);
        const QString leistung = tn.Leistung.trimmed();
        if (leistung == kNoResult)
            continue;
        const auto strecke = strecken.constFind(tn.Wettbewerb);
        if (strecke == strecken.cend())
            continue;

        // The overflow is reported once per competition, however many participants it has.
        if (!strecke->passtInDatensatz() && !gemeldeteStrecken.contains(strecke->name)) {
            gemeldeteStrecken.append(strecke->name);
            ergebnis.messages << QStringLiteral("Der Wettbewerb \"%1\" hat mehr Messpunkte, als ein Zeitdatensatz "
                                                "aufnehmen kann (höchstens 10 Zwischenzeiten, mit Nettozeitnahme 9). "
                                                "Seine Zeiten stehen im letzten Platz des Datensatzes.")
                                     .arg(strecke->name);
        }

        // Times are read by their separators; a text without any digit is no time either.
        std::optional<Laufzeit> zeit = StrToLaufzeit(leistung);
        // StrToLaufzeit alone could accept a text of separators only, so a digit is required as
        // well.
        const bool hatZiffer = std::any_of(leistung.cbegin(), leistung.cend(), [](QChar c) { return c.isDigit(); });
        if (!zeit || !hatZiffer) {
            ergebnis.messages << QStringLiteral("Fehler beim Lesen der Laufzeit")
                    + QStringLiteral(" \"%1\" der Startnummer %2.").arg(leistung, QString::number(*startnr));
            // An unreadable time still gives a record, with time 0 and a message naming the start
            // number.
            zeit = 0;
        }

        TZwischenZeiten record;
        record.Startnr = *startnr;
        record.Disziplin = tn.Wettbewerb;
        record.Charakter = strecke->erfassungsmaske;
        record.MaxZwischenZeiten = strecke->maxZwischenZeiten();
        // The stored performance is the finish time: it belongs in the finish slot, after the
        // split points and (with net timing) after the start slot, so that the detections to come and
        // the net-time computation find every slot where they expect it.
        const int slot = strecke->zielSlot();
        // Slots are numbered from 1, so slot s is stored at array position s - 1.
        record.LaufZeit[static_cast<std::size_t>(slot - 1)] = timingrecords::millisecondsToDays(*zeit);
        // ZwischenZeiten is set to the finish slot, so aktuelleZeit reads the stored time from
        // this record.
        record.ZwischenZeiten = slot;
        record.Uhrzeit = 0.0;
        record.Status = QStringLiteral("OK");
        ergebnis.records.append(record);
    }
    return ergebnis;
}

double aktuelleZeit(const TZwischenZeiten& record)
{
    // ZwischenZeiten is the 1-based slot of the current time; 0 or anything beyond the slots gives
    // 0.0, as does an empty slot.
    if (record.ZwischenZeiten < 1 || record.ZwischenZeiten > TZwischenZeiten::SlotCount)
        return 0.0;
    return record.LaufZeit[static_cast<std::size_t>(record.ZwischenZeiten - 1)];
}

QList<TZwischenZeiten> GesamtWertung(QList<TZwischenZeiten> records)
{
    // The stable sort keeps file order among equal times; records at 0.0, such as unreadable
    // results, come first.
    std::stable_sort(records.begin(), records.end(),
        [](const TZwischenZeiten& a, const TZwischenZeiten& b) { return aktuelleZeit(a) < aktuelleZeit(b); });
    return records;
}

QString keineZeitWettbewerbeMeldung()
{
    return QStringLiteral("In der von Ihnen ausgewählten Veranstaltung sind keine Wettbewerbe enthalten, bei denen "
                          "Laufzeiten zu messen sind. Bitte ändern Sie Ihre Auswahl.");
}

NeueVeranstaltungErgebnis NeueVeranstaltung(const QStringList& wettkampfdatei, ResultsFile& results)
{
    NeueVeranstaltungErgebnis ergebnis;
    const QStringList disziplinliste = DisziplinlisteErstellen(wettkampfdatei);
    QList<TZwischenZeiten> records;
    // Without competitions that take times the file is still rewritten, as an empty file, and the
    // flag tells the caller why.
    if (disziplinliste.isEmpty()) {
        ergebnis.keineZeitWettbewerbe = true;
    } else {
        ZeitenListeErgebnis liste = ZeitenListeErstellen(wettkampfdatei, disziplinliste);
        ergebnis.messages = liste.messages;
        records = GesamtWertung(std::move(liste.records));
    }
    ergebnis.file = results.rewrite(records);
    if (!ergebnis.file)
        ergebnis.messages << ergebnis.file.message;
    return ergebnis;
}

// --- TransponderMapping ---------------------------------------------------------------------------

QString TransponderMapping::dateiPfad(const QString& programmPfad)
{
    const QString name = QStringLiteral("mapping.csv");
    const QDir folder(programmPfad);
    // Matches the name without regard to case, so a file named with other capitals is used where
    // the file system tells them apart; otherwise the lower-case name in that folder is returned.
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return folder.filePath(name);
}

TransponderMapping::LoadResult TransponderMapping::load(const QString& path)
{
    LoadResult result;
    QStringList lines;
    result.file = textfile::readLines(path, lines);
    // On a read failure the entries of an earlier load stay as they were.
    if (!result.file)
        return result;
    // Only blank lines at the end are dropped; a blank line between entries keeps its place as an
    // invalid entry with a message.
    while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();

    // Start numbers travel in seven digits through the detection lines.
    constexpr qint32 kLargestStartnummer = 9'999'999;
    QList<std::optional<TMappingEintrag>> entries;
    entries.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(u';');
        bool transponderOk = false;
        bool startnummerOk = false;
        // A missing field reads as an empty string, whose toInt fails, so a line without a
        // semicolon is invalid.
        const qint32 transponder = fields.value(0).trimmed().toInt(&transponderOk);
        const qint32 startnummer = fields.value(1).trimmed().toInt(&startnummerOk);
        bool restLeer = true;
        // Fields after the second must be empty: "12;7;" is accepted, "12;7;x" is not.
        for (qsizetype k = 2; k < fields.size(); ++k)
            restLeer = restLeer && fields.at(k).trimmed().isEmpty();
        // Only the start number is range-checked; the transponder field must merely read as an
        // integer.
        if (transponderOk && startnummerOk && restLeer && startnummer >= 1 && startnummer <= kLargestStartnummer) {
            entries.append(TMappingEintrag { transponder, startnummer });
            continue;
        }
        // The line keeps its place, so the numbers of the lines after it stay right.
        entries.append(std::nullopt);
        result.messages << QStringLiteral("Zeile %1 der Zuordnungsdatei \"%2\" enthält keine gültige Zuordnung "
                                          "(Transpondernummer;Startnummer von 1 bis 9999999): \"%3\". Detektionen "
                                          "mit der Nummer %1 werden keinem Starter zugeordnet.")
                               .arg(i + 1)
                               .arg(path, lines.at(i));
    }
    // The new entries replace the old ones only after every line was read.
    m_entries = std::move(entries);
    return result;
}

std::optional<qint32> TransponderMapping::ReadMappingList(qint32 startnrBrindle) const
{
    // The number selects an entry by its line position: with 3 lines, 5 is outside and is returned
    // unchanged, as is any number below 1.
    if (startnrBrindle < 1 || startnrBrindle > m_entries.size())
        return startnrBrindle;
    const std::optional<TMappingEintrag>& entry = m_entries.at(startnrBrindle - 1);
    // A line that held no valid entry gives no start number, so that detection is assigned to
    // nobody.
    if (!entry)
        return std::nullopt;
    return entry->Startnummer;
}

} // namespace velocan
