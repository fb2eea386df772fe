#pragma once

#include "core/text_file.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace velocan {

// One runner of a relay team, as read from the relay file.
struct TStaffelTN {
    qint32 Startnr = 0;
    qint32 ID = -1; // -1 when the file's text is not a number
    QString FamName; // at most 40 characters
    QString Vorname; // at most 40 characters
};

// The relay file beside an event file: the path with its last three characters (the
// extension) replaced by "vsf" ("Lauf.vca" -> "Lauf.vsf").
QString StaffeldateiName(const QString& eventPath);

// The outcome of inserting a participant line: NetzStatus "Empfangen" or "ErrorCode2".
struct EinfuegenErgebnis {
    QString NetzStatus;
    int TeilnehmerAnzahl = 0; // participant lines of the section, the new line included
};

// What changed in the event held in memory.
enum class DocumentChange {
    Whole, // a file was loaded or the event was emptied
    Definition, // header or definition sections
    Participant, // one participant line, by start number
    RelayRunners, // the runner lines of one relay team, by start number
};

// The event file and its relay file in memory, with loading, saving, ordered insertion of
// participant lines and the relay-runner operations. The session owns it for the whole run;
// every change goes through its methods, and `changed` tells open windows what changed.
class EventDocument : public QObject {
    Q_OBJECT
public:
    // Waits the given number of milliseconds before a held file is tried again.
    using Pause = std::function<void(int milliseconds)>;

    static constexpr int kMaxVersuche = 20; // attempts on a held file before giving up
    static constexpr int kMaxNamenslaenge = 40; // FamName and Vorname of a runner

    inline static const QString kEmpfangen = QStringLiteral("Empfangen");
    inline static const QString kErrorCode2 = QStringLiteral("ErrorCode2");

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
    void setEvent(const QString& path);
    // Saves go to `path` from now on; the event that is read stays the same.
    void setSpeicherDateiName(const QString& path) { m_speicherDateiName = path; }

    // Reads an event file and its relay file (when it exists) into the given lists, without
    // touching the document: callers check a file before it becomes the current event.
    static textfile::Status readFiles(const QString& eventPath, QStringList& event, QStringList& relay);
    // Makes the lines read from `path` the current event (signals Whole).
    void adopt(const QString& path, QStringList event, QStringList relay);
    // Empties both lists; the file names stay (signals Whole).
    void clear();

    // Reads the event file and, when it exists, the relay file. A held file is retried after a
    // random pause; a missing event file fails at once. On failure both lists stay as they were.
    textfile::Status TeilnehmerLaden();

    // Writes Wettkampfdatei to SpeicherDateiName (atomically) and the relay list to the relay file
    // belonging to that path. An empty relay list removes a relay file left there, so that teams
    // deleted in memory do not come back at the next load. Held files are retried as in loading.
    textfile::Status TeilnehmerSpeichern();

    // Writes a copy of the event and its relay file under `path` ("Speichern unter"). The current
    // event (WettkampfDateiName, StaffelDateiPfad, SpeicherDateiName) stays the one that was open.
    textfile::Status SpeichernUnter(const QString& path);

    // Inserts `netzZeile` into "[Teilnehmer]" in start-number order. A taken start number
    // changes nothing and reports "ErrorCode2". A relay entry brings its runner lines into
    // Staffelliste only when it was inserted. Does not save.
    EinfuegenErgebnis Einfuegen(const QString& netzZeile, int netzStartnummer, const QStringList& recStaffelListe);

    // True when a participant has a result. Reloads the event file unless `ergebnisseVorhanden`.
    bool CheckErgebnisse(bool ergebnisseVorhanden);

    // Removes the runner lines of one team (lines beginning with the number and ';').
    void StaffelTNLoeschen(int startnummer);
    // Replaces the runner lines of one team, keeping the file ascending by start number.
    // An empty list leaves the team's old lines.
    void StaffelTNEinfuegen(int startnummer, const QStringList& recStaffelListe);
    // Fills StaffelTN with the runners of the team whose start number is the text `stnr`.
    void ReadStaffelTN(const QString& stnr);

    // Relay files of older versions lack the final ';' of a line: after opening an event, every
    // such line gets one and a non-empty relay list is written back at once.
    textfile::Status normalizeRelayLines();

    // Tests replace the random wait so that they never sleep.
    void setPause(Pause pause) { m_pause = std::move(pause); }

signals:
    // `startnummer` names the participant or relay team for Participant and RelayRunners, else 0.
    void changed(velocan::DocumentChange what, int startnummer);

private:
    textfile::Status speichern(const QString& eventPath, const QString& relayPath);
    void warten();
    void staffelTNLoeschen(int startnummer);

    QStringList m_wettkampfdatei;
    QStringList m_staffelliste;
    QVector<TStaffelTN> m_staffelTN;
    QString m_wettkampfDateiName;
    QString m_staffelDateiPfad;
    QString m_speicherDateiName;
    Pause m_pause;
};

} // namespace velocan
