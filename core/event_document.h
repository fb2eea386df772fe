#pragma once

#include "core/text_file.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>

namespace velocan {

struct EventIdentity;

// One runner of a relay team, as read from the relay file.
struct TStaffelTN {
    qint32 Startnr = 0;
    qint32 ID = -1; // -1 when the file's text is not a number
    QString FamName; // at most 40 characters
    QString Vorname; // at most 40 characters
    bool operator==(const TStaffelTN&) const = default;
};

// The relay file beside an event file: the path with its last three characters (the
// extension) replaced by "vsf" ("Lauf.vca" -> "Lauf.vsf").
QString StaffeldateiName(const QString& eventPath);

// The outcome of inserting a participant line: NetzStatus "Empfangen" or "ErrorCode2".
struct InsertResult {
    QString NetzStatus;
    int TeilnehmerAnzahl = 0; // participant lines of the section, the new line included
};

// What changed in the event held in memory.
enum class DocumentChange {
    Whole, // a file was loaded or the event was emptied
    Definition, // header or definition sections (with the participant lines they renamed)
    Participant, // one participant line, by start number
    RelayRunners, // the runner lines of one relay team, by start number
};

// The event file and its relay file in memory, with loading, saving, ordered insertion of
// participant lines and the relay-runner operations. The session owns it for the whole run;
// every change goes through its methods, and `changed` tells open windows what changed.
class EventDocument : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 40; // FamName and Vorname of a runner

    // The values of NetzStatus.
    inline static const QString kReceived = QStringLiteral("Empfangen");
    inline static const QString kNumberTaken = QStringLiteral("ErrorCode2");

    explicit EventDocument(QObject* parent = nullptr);

    // The lines of the event file and of the relay file, one entry per line.
    const QStringList& Wettkampfdatei() const { return m_wettkampfdatei; }
    const QStringList& Staffelliste() const { return m_staffelliste; }
    // The runners of the team read last (ReadStaffelTN).
    const QVector<TStaffelTN>& StaffelTN() const { return m_staffelTN; }
    const QString& WettkampfDateiName() const { return m_wettkampfDateiName; }
    const QString& StaffelDateiPfad() const { return m_staffelDateiPfad; }
    const QString& SpeicherDateiName() const { return m_speicherDateiName; }

    // Makes `path` the current event: WettkampfDateiName, its relay file path and the save target.
    // A path other than the one the lines were read from closes the open event (eventClosed); the
    // path they were read from opens it again (eventOpened), as when a log-on to another server
    // fails and the station goes back to its own event.
    void setEvent(const QString& path);
    // Whether an event is open: lines are held, read from the current event path. Opening and
    // closing are signalled (eventOpened, eventClosed); reading the same event again, or taking
    // an edit of its definition, neither closes nor opens it.
    bool eventOpen() const { return !m_linesFrom.isEmpty() && m_linesFrom == m_wettkampfDateiName; }
    // Saves go to `path` from now on; the event that is read stays the same.
    void setSpeicherDateiName(const QString& path) { m_speicherDateiName = path; }

    // Reads an event file and its relay file (when it exists) into the given lists, without
    // touching the document: callers check a file before it becomes the current event.
    static textfile::Status readFiles(const QString& eventPath, QStringList& event, QStringList& relay);
    // The same for a copy of the event `of` that a window or a list keeps for itself: a file at the
    // path that holds another event, or no whole event, is not taken as that event's (a download, a
    // copy put there): the lists stay untouched and the status says so (Error::OtherEvent); the
    // program hears of that file from its own reading or save.
    static textfile::Status readFilesOf(
        const EventIdentity& of, const QString& eventPath, QStringList& event, QStringList& relay);
    // Makes the lines read from `path` the current event (signals Whole): an opening, also of the
    // event that was open (eventClosed first when one was open, then eventOpened).
    void adopt(const QString& path, QStringList event, QStringList relay);
    // Empties both lists; the file names stay (signals Whole, and eventClosed when one was open).
    void clear();
    // Takes the event lines that the event editor has just written into the current event file:
    // its definition sections, and the participant lines it renamed. The relay list stays
    // (signals Definition).
    void replaceDefinition(QStringList event);

    // Reads the event file and, when it exists, the relay file: the event read again when it is
    // the open one, else an opening (eventOpened). Every failure is reported at once
    // with its German message (a missing file or folder, no permission): on this system another
    // program never holds a file the way a share mode does, so a retry would only wait. On failure
    // both lists stay as they were. Temporary files that an interrupted save left are removed.
    // A file at the open event's path that now names another event (sameEvent: a download, a copy
    // put there, another station's save), or holds no whole event (empty, an error page, cut), is
    // no reading again: its lines are not taken, the status says so (Error::OtherEvent) and
    // otherEventAtPath is signalled, so that the program opens it as any other event is opened,
    // after every window of the open one was asked, or keeps it beside.
    textfile::Status TeilnehmerLaden();
    // Reads the event file again after this station's event editor wrote it: the one change of the
    // open event's name or date that is an edit of it (signals edited), not another event. For a
    // new event written by the editor (no lines held from its path) an opening, as TeilnehmerLaden.
    textfile::Status eigeneBearbeitungLaden();

    // The number of the event's opening: it changes whenever an event is opened or the open one
    // closed, and stays while the open event is read again or edited (EventBinding).
    quint64 opening() const { return m_opening; }

    // Writes Wettkampfdatei to SpeicherDateiName and the relay list to the relay file belonging to
    // that path, each atomically, in an order that leaves a matching pair of files when the
    // program ends between the two writes (see the comment of the implementation). An empty
    // relay list removes a relay file left there, so that teams deleted in memory do not come
    // back at the next load. Nothing writes over a file that holds another event: where the event
    // file at the path holds another event or no event (eventfiles::mayWrite), nothing is written,
    // the status says so (Error::OtherEvent) and, at the open event's path, otherEventAtPath is
    // signalled.
    textfile::Status TeilnehmerSpeichern();

    // Writes a copy of the event and its relay file under `path` ("Speichern unter"), where no
    // other event's file lies (as TeilnehmerSpeichern). The current event (WettkampfDateiName,
    // StaffelDateiPfad, SpeicherDateiName) stays the one that was open.
    textfile::Status SpeichernUnter(const QString& path);

    // Inserts `netzZeile` into "[Teilnehmer]" in start-number order. A taken start number
    // changes nothing and reports "ErrorCode2". A relay entry brings its runner lines into
    // Staffelliste only when it was inserted (cleaned as in StaffelTNEinfuegen). Does not save.
    // Signals Participant, and RelayRunners when runner lines came along.
    InsertResult Einfuegen(const QString& netzZeile, int netzStartnummer, const QStringList& recStaffelListe);

    // Index of the participant line of `startnummer`: the first line after "[Teilnehmer]" whose
    // text before its first ';' is the number in plain decimal form; the search ends at "[Ende]".
    // -1 when there is none.
    int participantIndex(int startnummer) const;
    // Replaces the participant line at `index` (CR and LF removed). False, changing nothing, when
    // `index` is not a participant line. Does not save. Signals Participant with the number of the
    // new line.
    bool replaceParticipant(int index, const QString& line);
    // Removes the participant line at `index`; its relay runners stay (StaffelTNLoeschen). False,
    // changing nothing, when `index` is not a participant line. Does not save. Signals Participant.
    bool removeParticipant(int index);
    // Replaces one line of the header or of a definition section, before "[Teilnehmer]": the
    // number counters, the flag lines and the negative list that requests change. False, changing
    // nothing, for any other index. Does not save. Signals Definition.
    bool replaceDefinitionLine(int index, const QString& line);
    // Takes both lists at once, built aside by a change of many lines (the merge of another
    // station's participants), instead of line by line. Does not save (signals Whole).
    void replaceLines(QStringList event, QStringList relay);
    // Puts back both lists as they were taken before changes that could not be saved, so that
    // memory and file agree again. The file names stay (signals Whole).
    void restoreLines(QStringList event, QStringList relay);

    // True when a participant has a result. Reloads the event file unless `ergebnisseVorhanden`;
    // a failed load is put into `load` for the caller to show, and the lines in memory are asked.
    bool CheckErgebnisse(bool ergebnisseVorhanden, Status& load);

    // Removes the runner lines of one team (lines beginning with the number and ';').
    void StaffelTNLoeschen(int startnummer);
    // Replaces the runner lines of one team, keeping the file ascending by start number.
    // An empty list leaves the team's old lines. Each line is stored as
    // "startnummer;ID;FamName;Vorname;" (see runnerLine).
    void StaffelTNEinfuegen(int startnummer, const QStringList& recStaffelListe);
    // A runner line as the relay file keeps it. Fields have no escaping, so the line is built again
    // from its fields: CR and LF go; the team's own number is the first field, whatever the line
    // said; a ';' that arrived inside a name can only be told by a surplus of fields, and the
    // surplus is joined into the last name field without it, so that the start number and the
    // runner number stay in place and no letter is lost. Empty when the line holds nothing.
    static QString runnerLine(int startnummer, const QString& line);
    // Fills StaffelTN with the runners of the team whose start number is the text `stnr`.
    void ReadStaffelTN(const QString& stnr);

    // Relay files of older versions lack the final ';' of a line: after opening an event, every
    // such line gets one and a non-empty relay list is written back at once.
    textfile::Status normalizeRelayLines();

signals:
    // `startnummer` names the participant or relay team for Participant and RelayRunners, else 0.
    void changed(velocan::DocumentChange what, int startnummer);
    // An event was opened (after its lines' `changed`), or the open one closed (before anything
    // of it goes): what belongs to one event follows these, not a reload of the same event.
    void eventOpened();
    void eventClosed();
    // This station's editor saved the open event (eigeneBearbeitungLaden), perhaps with another
    // name or date: what belongs to the event (its list of results, its kept files) follows this
    // and nothing else.
    void edited();
    // TeilnehmerLaden found another event (or no whole event) in the open event's file, or a save
    // found one where it was to write: the program opens it after asking every window of the open
    // event, or keeps it beside.
    void otherEventAtPath();
    // The files of an event (`head`: lines of its event file, its header at least) were moved by
    // the program from the event file path `from` to `to` (eventfiles: set beside when another
    // event came to its path, or put back): what the program folder keeps for that event follows.
    void filesMoved(const QString& from, const QString& to, const QStringList& head);

private:
    // The lines of "[Teilnehmer]" are [first, end); end is the index of "[Ende]". Empty when the
    // section is damaged.
    std::pair<int, int> participantRange() const;
    textfile::Status save(const QString& eventPath, const QString& relayPath);
    enum class Reading { Again, OwnEdit };
    textfile::Status read(Reading reading);
    void signalOpened();
    void signalClosed();
    bool removeRunners(int startnummer);
    // Cleans the lines (runnerLine) and puts them in place of the team's old ones; false, changing
    // nothing, when no runner line is left.
    bool insertRunners(int startnummer, const QStringList& recStaffelListe);

    QStringList m_wettkampfdatei;
    QStringList m_staffelliste;
    QVector<TStaffelTN> m_staffelTN;
    QString m_wettkampfDateiName;
    QString m_staffelDateiPfad;
    QString m_speicherDateiName;
    QString m_linesFrom; // the event path the lines were read from; empty when none are held
    quint64 m_opening = 0;
};

} // namespace velocan
