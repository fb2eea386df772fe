#pragma once

#include "capture/timing_log.h"
#include "core/text_file.h"
#include "core/timing_records.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace velocan {

// The outcome of one write to a record file, the timing log or of a load. `message` is the German
// text for the user (empty on success); a failed write has changed neither the list nor the file.
using FileStatus = textfile::Status;

// A file of 168-byte `TZwischenZeiten` records and the list that mirrors it: the results file
// (the timing window's `Zeitenliste`) or the error file (`Fehlerliste`). Record i of the file is
// always item i of the list. Every change writes the file first and changes the list only when
// the write succeeded; each write opens the file, writes and closes it, so other windows and
// programs see every change at once.
class ResultsFile {
public:
    explicit ResultsFile(QString path = {});

    const QString& path() const { return m_path; }
    // Names another file; the list is emptied (call load() or a write to fill it).
    void setPath(const QString& path);

    // --- Reading --------------------------------------------------------------------------------

    struct LoadResult {
        FileStatus file; // the file could not be read; the list is unchanged
        int records = 0; // records read into the list
        // A file whose size is no whole number of records (an older version's file, a lap file) is
        // refused: `file` fails, the list and the file stay as they are, and every write to the
        // file is refused until a load succeeds. Records whose fields do not read as a time record
        // are kept and reported; the original file is kept in a copy (`keptAs`, "<name>_defekt").
        // A file whose whole records all read as time records (none when it was torn in its first
        // record) and whose end is a partial record (a write cut off by a power failure) is refused
        // the same way, but can be repaired:
        // `tornBytes` counts the bytes of that partial record, and repairTornEnd() cuts them when
        // the user agrees. The load itself never changes the file.
        qsizetype tornBytes = 0;
        int unsoundRecords = 0; // kept in the list and the file, but reported
        QString keptAs; // the copy of the damaged original; empty when none was needed
        QString message; // German report of a failure or of the damage; empty when all is well
        bool ok() const { return file.ok(); }
        bool damaged() const { return tornBytes > 0 || unsoundRecords > 0; }
        bool repairable() const { return tornBytes > 0; }
    };

    // `TimeReaderWindow.ReadData` / `FehlerdateiLesen`: replaces the list with the file's records.
    // A missing file gives an empty list and Error::NotFound (callers create it with clear()).
    // The list is replaced only when the file was read.
    LoadResult load();

    // The question put to the user for a file refused for its torn end (`result` of its load).
    static QString repairQuestion(const LoadResult& result);

    struct RepairResult {
        FileStatus file; // the repair could not be done; file and list are unchanged
        int records = 0; // the whole records the file keeps, now the list
        qsizetype cutBytes = 0; // the partial record cut from the end
        QString keptAs; // the copy of the whole file as it was ("<name>_defekt")
        QString message; // German report of the repair or of why it failed
        bool ok() const { return file.ok(); }
    };

    // Repairs a file refused for its torn end, on the user's explicit wish only: keeps the whole
    // file in a copy ("<name>_defekt"), then cuts the partial record at its end (an atomic rewrite)
    // and makes the whole records the list; writes are allowed again. The file is read anew first:
    // one that no longer ends in a partial record after sound time records is not touched.
    RepairResult repairTornEnd();

    // --- The list (read-only; change it only through the writes below) ----------------------

    const QList<TZwischenZeiten>& records() const { return m_records; }
    qsizetype count() const { return m_records.size(); }
    bool isEmpty() const { return m_records.isEmpty(); }
    const TZwischenZeiten& at(qsizetype index) const { return m_records.at(index); }

    // Index of the first record with this start number, -1 when there is none. Constant time.
    qsizetype indexOf(qint32 startnr) const;
    bool contains(qint32 startnr) const { return indexOf(startnr) >= 0; }
    // The first record with this start number; nullptr when there is none. Valid until the next write.
    const TZwischenZeiten* find(qint32 startnr) const;

    // --- Writes: file first, then the list ------------------------------------------------------

    // Appends one record at the end of the file and the list.
    FileStatus append(const TZwischenZeiten& record);
    // Writes `record` over record `index` of the file (only those 168 bytes), then into the list.
    // An index outside the list is refused with a message.
    FileStatus update(qsizetype index, const TZwischenZeiten& record);
    // Rewrites the whole file with `records` (a temporary file renamed over the old one), then
    // makes them the list.
    FileStatus rewrite(const QList<TZwischenZeiten>& records);
    // Rewrites the whole file from the current list (after an outside change of the file).
    FileStatus rewrite() { return rewrite(m_records); }
    // Removes record `index` from file and list (a whole rewrite).
    FileStatus removeAt(qsizetype index);
    // Empties file and list; creates the file when it is missing.
    FileStatus clear();
    // Puts the records appended or written in place since the last sync on the disk (a whole
    // rewrite is synced by itself). Called once for a batch of writes.
    FileStatus sync();

    // --- Taking a write back byte for byte --------------------------------------------------------

    // What the file held before a write that may have to be taken back: its number of records
    // and, for a record written over, that record's bytes as they were on disk.
    struct Before {
        qsizetype count = 0;
        qsizetype index = -1; // the record written over; -1 for an append
        QByteArray bytes;
    };
    // Notes what the file holds before a write over record `index`, or before an append (-1).
    // Fails when the record cannot be read from the file.
    FileStatus noteBefore(qsizetype index, Before& before) const;
    // Takes back the write noted in `before`: the record written over gets its old bytes again,
    // an appended record is cut off the end of the file (when records were appended after it,
    // it is removed by a whole rewrite instead). File first, then the list.
    FileStatus takeBack(const Before& before);

    // --- Records ------------------------------------------------------------------------------

    // A new error-file record for a detected number that is not registered: `Disziplin` empty,
    // `Charakter` and `MaxZwischenZeiten` -1, all slots empty, `ZwischenZeiten` 0, `Status`
    // "Fehler". The caller fills the slot, `ZwischenZeiten` and `Uhrzeit`.
    static TZwischenZeiten neuerFehlerDatensatz(qint32 startnr);

private:
    FileStatus checkNotRefused() const;
    FileStatus checkFileMatchesList(qint64 fileSize) const;
    void rebuildIndex();

    QString m_path;
    QList<TZwischenZeiten> m_records;
    QHash<qint32, qsizetype> m_index; // start number -> index of its first record
    QString m_refusal; // why the file was refused at its load; writes are refused while set
    bool m_ungesichert = false; // written in place or appended since the last sync
};

// The refusal of a file whose size (`size` bytes) is no whole number of 168-byte records.
QString zeitdateiGroesseFalsch(const QString& path, qint64 size);
// The refusal of a file whose `wholeRecords` read as time records and whose end is a partial
// record of `tornBytes` bytes.
QString zeitdateiEndeUnvollstaendig(const QString& path, qint64 wholeRecords, qint64 tornBytes);

// --- Records built from the stored results (`TimeReaderWindow.NeueVeranstaltung`) --------------------

// The course data a results record needs: name, capture mask, split count, net timing.
struct ZeitStrecke {
    QString name;
    int erfassungsmaske = -1;
    int zwischenzeiten = 0; // split points of the competition (third line, second field)
    int nettomodus = 0; // above 0: net timing, the start time takes slot 1
    bool netto() const { return nettomodus > 0; }
    // `MaxZwischenZeiten` of the course's records: the split count, plus 1 with net timing,
    // at most 10 so that the finish slot stays within the record's eleven.
    int maxZwischenZeiten() const;
    // Number (1 to 11) of the finish slot: maxZwischenZeiten() + 1.
    int zielSlot() const { return maxZwischenZeiten() + 1; }
    // Whether the course's slots fit into a record (the finish slot was not cut to 11).
    bool passtInDatensatz() const;
};

// The time competitions of the event: capture mask 0 to 2, in the event's order. A competition
// whose capture mask cannot be read is no time competition.
QList<ZeitStrecke> zeitStrecken(const QStringList& wettkampfdatei);

// `DisziplinlisteErstellen`: the names of the time competitions (capture mask below 3), sorted.
QStringList DisziplinlisteErstellen(const QStringList& wettkampfdatei);

struct ZeitenListeErgebnis {
    QList<TZwischenZeiten> records; // in the order of the participant lines
    QStringList messages; // German notices: unreadable performances, courses with too many splits
};

// `ZeitenListeErstellen`: one record per participant with a stored performance (not
// "99:99:99,99") of a competition in `disziplinliste`. The performance goes into the finish slot
// of the course (after the start slot with net timing); `ZwischenZeiten` is that slot,
// `MaxZwischenZeiten` that of the course, `Uhrzeit` 0, `Status` "OK". A performance that cannot
// be read gives the message "Fehler beim Lesen der Laufzeit" and the time 0; the record is kept.
ZeitenListeErgebnis ZeitenListeErstellen(const QStringList& wettkampfdatei, const QStringList& disziplinliste);

// The time a record shows and is ranked by: the slot numbered by `ZwischenZeiten` (0 when that
// is no slot 1 to 11).
double aktuelleZeit(const TZwischenZeiten& record);

// `GesamtWertung`: the records ordered by their current time ascending; equal times keep their
// order.
QList<TZwischenZeiten> GesamtWertung(QList<TZwischenZeiten> records);

struct NeueVeranstaltungErgebnis {
    FileStatus file; // the write of the results file
    bool keineZeitWettbewerbe = false; // the event has no time competition (notice shown by the caller)
    QStringList messages; // German notices of ZeitenListeErstellen, and the write failure
};

// The notice for an event without time competitions.
QString keineZeitWettbewerbeMeldung();

// `TimeReaderWindow.NeueVeranstaltung`: builds the records from the stored results, orders them by
// `GesamtWertung` and writes them as the whole results file (then they are its list).
NeueVeranstaltungErgebnis NeueVeranstaltung(const QStringList& wettkampfdatei, ResultsFile& results);

// --- The transponder mapping "mapping.csv" -------------------------------------------------------

// One line of "mapping.csv".
struct TMappingEintrag {
    qint32 Transpondernummer = 0;
    qint32 Startnummer = 0;
};

// The positional transponder mapping: a detected number n becomes the start number of line n
// (from 1). A line that does not hold two numbers keeps its place, so the lines after it keep
// their numbers, but maps to nothing.
class TransponderMapping {
public:
    // The name of the mapping file in the program folder ("mapping.csv", found without regard to
    // case; `programmPfad` ends with "/").
    static QString dateiPfad(const QString& programmPfad);

    struct LoadResult {
        FileStatus file; // the file could not be read (NotFound when it is missing)
        QStringList messages; // one German message per bad line
        bool ok() const { return file.ok() && messages.isEmpty(); }
    };

    // Reads the file; the entries are replaced only when the file was read. Blank lines at the end
    // of the file are no lines.
    LoadResult load(const QString& path);

    // The lines in file order; std::nullopt for a bad line.
    const QList<std::optional<TMappingEintrag>>& entries() const { return m_entries; }
    qsizetype count() const { return m_entries.size(); }

    // `ReadMappingList(StartnrBrindle)`: the start number of line n; n itself when it is outside 1
    // to the number of lines; std::nullopt when line n is bad (the detection cannot be assigned).
    std::optional<qint32> ReadMappingList(qint32 startnrBrindle) const;

private:
    QList<std::optional<TMappingEintrag>> m_entries;
};

} // namespace velocan
