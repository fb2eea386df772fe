#pragma once

#include "capture/capture_recovery.h"
#include "core/text_file.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <set>

namespace velocan {

// The outcome of a write to the timing log (see results_file.h).
using FileStatus = textfile::Status;

// The timing log beside the event file ("Lauf.log"): raw detection lines, oldest first, CR LF.
// Every new line is appended to the file and flushed at once, so a crash loses no detection; the
// whole file is rewritten (atomically) only when lines are deleted. A line the file does not take
// (a full disk) stays in the list as unwritten and goes to the file, in its order, with the next
// write that succeeds.
//
// The log is written before a line is processed, so it also tells what the program took in and
// never processed: a line appended `Offen` stays open until erledigt() is called for it. The file
// beside the log ("Lauf_Protokollstand.txt", a line "<count>;<last line>" appended whenever it
// changes, "+<index>;<line>" for a line done behind an open one, and "!<text>" for what the
// processing of the lines depends on, setKontext) keeps which lines are done; load() finds the
// open lines again after the program ended before it processed them. Marks that cannot be read,
// or that belong to another log, count as "nothing done": processing a line again stores nothing
// twice, losing it would. A new log gets its marks before its first line, so a log without marks
// is one of an earlier version, whose lines were all processed. With a recovery file set, the
// lines the log file did not take are also kept in the program folder and come back at load().
//
// Appends are checked at once and put on the disk with sync(), which the processing calls once
// for a batch of lines.
class TimingLog {
public:
    // Whether an appended line still waits for its processing.
    enum class Verarbeitung { Erledigt, Offen };

    explicit TimingLog(QString path = {});

    const QString& path() const { return m_path; }
    void setPath(const QString& path); // empties the list
    // The file beside the log that keeps how many of its lines are done.
    static QString standPfad(const QString& logPath);
    // Keeps the lines the log file does not take in `recoveryPath` (capturerecovery, the program
    // folder) for the event `event`, rewritten whenever they change; load() takes them back when
    // they are this event's, also those set aside at another name (recoveryNotice() names what it
    // does not take, recoveryQuestions() asks about files of the event under its former name or
    // date, from another place, or of the path it was saved from).
    void setRecoveryFile(const QString& recoveryPath, const capturerecovery::Veranstaltung& event);
    // The event's name or date was corrected while the log is open (the same event, the same
    // path): the recovery file names it as it is now, so that the next opening takes it back.
    void veranstaltungGeaendert(const capturerecovery::Veranstaltung& event);
    // What load() found in the program folder and did not take over; empty when nothing.
    const QString& recoveryNotice() const { return m_recoveryNotice; }
    // The files load() found that the user decides on: "Ja" takes their lines (keptLines) into the
    // log as lines taken in and not processed, then capturerecovery::genommen.
    const QList<capturerecovery::Angebot::Frage>& recoveryQuestions() const { return m_recoveryQuestions; }
    // The lines a recovery file keeps (without the count of log lines it starts with).
    static QStringList keptLines(const QStringList& lines);
    // How the program folder's files of the timing log are named to the user.
    static const capturerecovery::Sorte& recoverySorte();

    // `OpenLogFile`: replaces the list with the file's lines; a missing file gives an empty list
    // and success. Refused while lines are unwritten, which the file does not have. Lines kept in
    // the recovery file follow the file's lines (and are written to it), and every line after the
    // last one done is open again.
    FileStatus load();

    // The lines, oldest first (the window shows them newest on top).
    const QStringList& lines() const { return m_lines; }
    qsizetype count() const { return m_lines.size(); }
    bool isEmpty() const { return m_lines.isEmpty(); }

    // Appends one line to the list and to the file (flushed), after the lines still unwritten. CR
    // and LF inside the line are replaced by blanks, so one entry stays one line. On failure the
    // line stays in the list, unwritten (and goes to the recovery file).
    FileStatus append(const QString& line, Verarbeitung verarbeitung = Verarbeitung::Erledigt);
    // The number of the line appended last, for erledigt().
    quint64 lastId() const { return m_ids.isEmpty() ? 0 : m_ids.constLast(); }
    // The line with this number has been processed (or dropped on purpose). A number that is not
    // open (a line deleted meanwhile) changes nothing.
    void erledigt(quint64 id);
    // The same for the lines of a batch: one append to the marks.
    void erledigt(const QList<quint64>& ids);

    // What processing the lines depends on (the courses released, the start reference; opaque
    // here): kept with the marks, so that a line processed after the program's end is processed as
    // it was to be then. The last text set, or read by load().
    FileStatus setKontext(const QString& kontext);
    const QString& kontext() const { return m_kontext; }

    // Puts the lines appended since the last sync on the disk.
    FileStatus sync();

    // The lines taken in and not processed yet, oldest first.
    struct OffeneZeile {
        quint64 id = 0;
        QString text;
    };
    QList<OffeneZeile> offeneZeilen() const;
    // How many lines from the top are done: all of them but those from the first open line on.
    qsizetype erledigteZeilen() const;

    // The lines at the end of the list that the file does not have yet.
    qsizetype unwrittenCount() const { return m_unwritten; }
    // Appends the unwritten lines (and a count of done lines the disk did not take) to the files;
    // success when there are none.
    FileStatus writeUnwritten();
    // Whether the unwritten lines are kept in the recovery file; false without one, or when it
    // could not be written either (recoveryError() says why).
    bool unwrittenKept() const { return m_unwritten > 0 && m_recoveryKept && m_recoveryError.isEmpty(); }
    const QString& recoveryPath() const { return m_recoveryPath; }
    const QString& recoveryError() const { return m_recoveryError; }

    // Removes line `index` (oldest first) and rewrites the file atomically.
    FileStatus removeAt(qsizetype index);
    // Empties the list and the file.
    FileStatus clear();
    // `SaveLogFile`: rewrites the whole file atomically from the list.
    FileStatus save();

    // For the network decoder: the passing number of the newest line that is one of the decoder's
    // own passings, plus 1; 1 when there is none. Forced, lap and imported lines are passed over,
    // so the decoder is not asked again for passings it has sent.
    qint64 naechsteDurchgangsnummer() const;

private:
    qsizetype indexOf(quint64 id) const;
    // Appends the count of done lines to the file beside the log when it changed.
    void standSchreiben();
    // Appends that line `index`, behind an open one, is done.
    void einzelnErledigt(qsizetype index);
    // Rewrites the file beside the log whole and short: the count and the lines done on their own.
    void standKompakt();
    // Reads the count of done lines, and into `einzeln` the lines after it done on their own; none
    // when the file is missing; 0 when it cannot be read or does not fit the log.
    std::optional<qsizetype> standLesen(QSet<qsizetype>& einzeln);
    // Before the first line of a log without marks: marks that say so.
    void standAnlegen();
    // Keeps the unwritten lines in the recovery file, or removes it when there are none.
    void unwrittenBewahren();
    void takeBackRecovered();
    // Appends what a recovery file keeps ("<log lines then>", the lines) as unwritten lines.
    void zurueckholen(const QStringList& kept);
    void assignIds();

    QString m_path;
    QStringList m_lines;
    QList<quint64> m_ids; // one per line, ascending
    quint64 m_nextId = 1;
    std::set<quint64> m_offen;
    qsizetype m_unwritten = 0;
    // The count of done lines the file beside the log holds; -1 when it holds none.
    qsizetype m_standAufPlatte = -1;
    bool m_standUngeschrieben = false;

    QString m_recoveryPath;
    capturerecovery::Veranstaltung m_event;
    bool m_recoveryKept = false; // the recovery file holds lines
    QString m_recoveryError; // why the recovery file could not be written; empty when it could
    QString m_recoveryNotice;
    QList<capturerecovery::Angebot::Frage> m_recoveryQuestions;
    QList<capturerecovery::Fund> m_recoveryAufgenommen; // this event's files at other names, taken by load()

    QString m_kontext;
    bool m_standGeprueft = false; // the marks exist (or the log has lines of an earlier version)
    bool m_ungesichert = false; // lines appended since the last sync
    bool m_kontextUngesichert = false; // a replay context appended to the marks since their last sync
};

} // namespace velocan
