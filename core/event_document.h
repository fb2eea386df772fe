#pragma once

#include "core/text_file.h"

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

// The event file and its relay file in memory, with loading, saving, ordered insertion of
// participant lines and the relay-runner operations. Owned by the main window for the whole run.
class EventDocument {
public:
    // Waits the given number of milliseconds before a held file is tried again.
    using Pause = std::function<void(int milliseconds)>;

    static constexpr int kMaxVersuche = 20; // attempts on a held file before giving up
    static constexpr int kMaxNamenslaenge = 40; // FamName and Vorname of a runner

    inline static const QString kEmpfangen = QStringLiteral("Empfangen");
    inline static const QString kErrorCode2 = QStringLiteral("ErrorCode2");

    EventDocument();

    QStringList Wettkampfdatei;
    QStringList Staffelliste;
    QVector<TStaffelTN> StaffelTN; // the runners of the team read last (ReadStaffelTN)
    QString WettkampfDateiName;
    QString StaffelDateiPfad;
    QString SpeicherDateiName;

    // Makes `path` the current event: WettkampfDateiName, its relay file path and the save target.
    void setEvent(const QString& path);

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

private:
    textfile::Status speichern(const QString& eventPath, const QString& relayPath);
    void warten();

    Pause m_pause;
};

} // namespace velocan
