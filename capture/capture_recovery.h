#pragma once

#include "core/status.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace velocan {

class EventDocument;
class Session;

// The files in the program folder that keep what a capture window took in for an event and could
// not yet store in the event's own files (a full data folder, results the server has not
// confirmed, the manual capture's error list). The program folder is writable by design, so what
// is kept there survives a kill, a shutdown or a closed window while the data folder is full. Each
// file is rewritten through the one writer whenever what it keeps changes and removed when nothing
// is left; the next window of the same event takes it over and names it to the user.
//
// A file belongs to one event, not to a path: its head names the event's path and, as the event
// file holds them, its name and date. A file is set aside only when it is provably another event's,
// and whatever is set aside comes back:
// - A file at the event's name that names another event (one created since at the same path, or this
//   one before its name or date was corrected while the program did not run) or no event (an earlier
//   version's file) is never taken over unasked; it is moved aside to a free name beside it, so that
//   this event's files do not replace it, and named to the user.
// - A file of this event's name and date at another path is "moved" only when that path can be read
//   and no longer holds this event (another event or none there); it stays where it is and is offered
//   whenever the event is open elsewhere, naming what lies at its path now. But what a workstation
//   kept for its server's event (its head names the server) waits for the server: opened as this
//   station's own (its own copy of the race), the event is never its new place, also after the
//   server's event was renamed or redated there; it is named, and the log-on to the server's event
//   asks about it, naming both names and dates. A path that cannot be reached (its folder missing,
//   not readable or empty: a share not mounted yet, a stick not inserted) has not moved: its files
//   stay and are named, and the next opening looks again. While the path still holds the event (a
//   copy, a backup, a workstation's own copy of the server's event) the file is that copy's and
//   nothing is said, unless this station saved the open event from the other path ("Speichern
//   unter"): then the files of the path it was saved from are offered at the new path.
// - A file a list of another station of this computer holds (running from the same program folder,
//   or stopped) is never moved or taken; the opening of its event says that its values wait there.
//   One that a list of another computer holds (a program folder two computers share, one of them
//   gone) is named at every opening of its event, with the computer and since when, and its values
//   are taken on the user's word. A lock whose program ended (an empty or damaged one too) is free,
//   and goes. A lock is this computer's only when both the computer's name and its id match.
// - Files are found by their names as text, never by a pattern made of a file name.
// - Files moved aside are found again at every opening: at their own event (exactly its path, name
//   and date) they are taken over; at their path they are offered again; at their event elsewhere
//   they count as moved.
// A file that keeps nothing (empty, its head alone: a write ended by a kill; or lines that cancel out)
// is the program's own leftover and goes without a word. A path opened through a linked folder is
// its real path.
namespace capturerecovery {

    // What a file keeps.
    inline const QString kTimingLog = QStringLiteral("Zeitmessprotokoll"); // log lines the data folder refused
    inline const QString kOutbox = QStringLiteral("Ergebnisausgang"); // results the server has not confirmed
    inline const QString kManualErrorList = QStringLiteral("Fehlerliste"); // the manual capture's error list
    // Not a kept file: the note that this station saved an event under another path ("Speichern
    // unter"), so that its openings at the new path offer what the program folder keeps for it at
    // the path it was saved from.
    inline const QString kKopie = QStringLiteral("Kopie");

    // What identifies an event: its path, and its name and date as the event file's header holds
    // them (the line after "[Veranstaltung]" and the date line).
    struct Veranstaltung {
        QString pfad; // absolute, clean and resolved (links followed); empty: no event
        QString name;
        QString datum;
        // Read from a file of an earlier version, which kept the path only as the code page holds
        // it: a letter the code page lacks reads back as '?', so two folders may read the same.
        bool pfadUngenau = false;
        // The server whose event it is, when this station works on it as a workstation logged on
        // to that server (its kept files say so: "Server=<name>"); empty: this station's own event.
        // What a workstation kept for a server's event waits for that server: a copy of the event
        // this station opens as its own is never its new place.
        QString server = {};
        static Veranstaltung aus(const QString& eventPath, const QStringList& wettkampfdatei);
        static Veranstaltung aus(const EventDocument& document);
        // The event open in the session, with its server while the station is logged on to one.
        static Veranstaltung aus(Session& session);
        bool leer() const { return pfad.isEmpty(); }
        // The same event by name and date (wherever it lies now).
        bool gleicheVeranstaltung(const Veranstaltung& andere) const;
        // "„Silvesterlauf“ vom 31.12.2024 (<path>)"
        QString benennung() const;
    };

    // What the event's path holds now.
    enum class Ort {
        Haelt, // the event (also a file there that cannot be read: only what is proven counts as moved)
        HaeltNicht, // its folder can be read and holds no event there any more: the event moved
        // An event of another name or date: another one made there since, or this one, its name or
        // date corrected there (a server's event corrected at the server while a workstation was down).
        HaeltAndere,
        Unerreichbar, // its folder is missing, cannot be read or is empty (a share not mounted, a stick not in)
    };
    Ort ort(const Veranstaltung& event);

    // "~<kind>_<event name>_<eight hex digits of the event path>.tmp" in `programmPfad` (which ends
    // with "/"): one file per kind and event, also for events of the same name in other folders. A
    // long name is cut (the hash tells the path), so that the file and its lock fit in a folder.
    QString path(const QString& programmPfad, const QString& eventPath, const QString& kind);

    // Whose a file is.
    enum class Herkunft {
        Fehlt, // there is no file
        Eigen, // this event's
        Fremd, // another event's (another name or date, or another path)
        OhneAngabe, // an earlier version's file, which names only a path
    };
    struct Inhalt {
        Herkunft herkunft = Herkunft::Fehlt; // also for a file that keeps nothing (leer)
        bool leer = false; // there is a file, but it keeps nothing
        QStringList lines; // what it keeps, after its head
        Veranstaltung von; // the event its head names (only the path for OhneAngabe)
        Status status; // a read failure (NotFound when there is no file)
    };
    // Reads the file at `path` and tells whose it is for the event `event`.
    Inhalt read(const QString& path, const Veranstaltung& event);

    // Keeps `lines` for the event (the whole file rewritten through the one writer); no lines
    // remove the file. On failure the file keeps what it held.
    Status write(const QString& path, const Veranstaltung& event, const QStringList& lines);
    // The event's name or date was corrected at this station (the same event at the same path): its
    // file of `kind` that keeps something for it as it was named follows, so that the next opening
    // takes it as this event's, also when no window of the event holds it. A file of another event,
    // or one another station's list holds, stays as it is. On failure the file keeps what it held.
    Status nachziehen(
        const QString& programmPfad, const Veranstaltung& alt, const Veranstaltung& neu, const QString& kind);
    // The head of a file of `event`, as write() puts it before the lines: "Veranstaltung=<path>",
    // "Name=", "Datum=" as the event file holds them, and "Pfad=<path>" with the letters the code
    // page lacks (and '%' and control characters) written as "%XX" of their UTF-8 bytes, so that
    // the path reads back exactly; then, for a server's event kept at a workstation, "Server=<name>".
    QStringList kopf(const Veranstaltung& event);

    // Who holds a file through its lock ("~Sperre_<kind>_<event>_<8 hex>.lck" beside it).
    struct Halter {
        enum class Art {
            Keiner, // no lock, or the lock of a program that ended (it is gone now)
            DiesesProgramm, // this program (one list per event holds it)
            AndereStation, // a program running or stopped on this computer (another station of the
                           // program folder), or a lock being made right now
            AndererRechner, // a program on another computer, which cannot be asked whether it still runs
        };
        Art art = Art::Keiner;
        QString rechner; // AndererRechner: the computer's name
        QDateTime seit; // AndererRechner: when it took the lock
    };
    Halter halter(const QString& path);
    // Whether a list of another station (on this computer or another) holds the file.
    bool gehalten(const QString& path);

    // A running list's hold on its file: a lock file beside it ("~Sperre_<kind>_<event>_<8
    // hex>.lck"), so that another station running from the same program folder never takes, moves
    // or writes the file. The lock is made whole before it is at its name (under its own file lock,
    // so that no station takes one being made for a killed run's), and another's is judged ended only
    // under its file lock: two stations never hold one list. The lock of a program of this computer
    // that ended (killed; also an empty or damaged lock, which a kill while it was made leaves) is
    // free again; the lock of a program that runs or is stopped is kept however old it is; the lock
    // of another computer (its name or its id another: computers set up from one disk image share
    // the id) is never judged here, whatever its file lock shows.
    class Sperre {
    public:
        // Holds the file at `path` or, while another station or computer holds that one, the first
        // free name beside it ("…_1.tmp", ...). While this program holds it already (one list per
        // event) it is `path`, without a lock of its own. Where no lock can be made (a folder that
        // takes no file, too many files open) it is a name of this run beside it ("…_<pid>.tmp"),
        // never the name another may hold, and fehler() says so.
        explicit Sperre(const QString& path);
        ~Sperre();
        Sperre(const Sperre&) = delete;
        Sperre& operator=(const Sperre&) = delete;
        // The file held.
        const QString& pfad() const { return m_pfad; }
        // Why no lock could be made (empty: held, or this program holds it).
        const QString& fehler() const { return m_fehler; }

    private:
        QString m_pfad;
        QString m_lock;
        QString m_fehler;
        int m_fd = -1; // the lock file, under its file lock
    };
    // For tests of a folder that takes no hard link: every lock is made at its name at once
    // (created, then locked and written), as it is where a link cannot be made.
    void sperrenOhneLink(bool ja);

    // What piles up goes: the locks of runs that ended (empty or damaged ones too) and what a kill
    // in the removal of one left ("….lck.rmlock"), and the notes of events saved under another
    // path whose former path keeps nothing any more. Locks of running programs and of other computers stay.
    void aufraeumen(const QString& programmPfad);

    // This station saved the event `quelle` under `kopie` ("Speichern unter"): the openings at
    // `kopie` offer what the program folder keeps for the event at its former path (until it keeps
    // nothing).
    Status gespeichertUnter(const QString& programmPfad, const Veranstaltung& quelle, const QString& kopie);

    // A file of the kind that the event does not take as its own file.
    struct Fund {
        enum class Art {
            Eigen, // this event's (its path, name and date) at another name: set aside before, or
                   // written by another station that held this event's name
            Verschoben, // this event's name and date at another path, which no longer holds it
            Fremd, // another event's, or an earlier version's (Herkunft::OhneAngabe), at this path
            Unerreichbar, // this event's name and date at another path, which cannot be reached now
            Gesperrt, // held by a list of another computer: this event's, or at this event's name
            Quelle, // this event's at the path it was saved from here ("Speichern unter")
            Unlesbar, // a file of this path that cannot be read
            // This event's, held by a list of another station of this computer (running, or stopped):
            // its values wait there, that station sends them.
            AndereStation,
            // This event's name and date, kept at a workstation for its server's event at another path
            // that no longer holds it (the event renamed or redated at the server, or moved there),
            // while the event is open here as this station's own: its values wait for the server's
            // event, whose opening (the log-on) asks about them.
            WartetDort,
        };
        QString pfad; // where it lies now (after it was moved aside)
        Art art = Art::Fremd;
        Herkunft herkunft = Herkunft::Fremd;
        Veranstaltung von;
        QStringList lines;
        bool beiseite = false; // moved aside now, to the name in `pfad`
        Halter halter {}; // Gesperrt: who holds it
        QString fehler {}; // Unlesbar: why
        Veranstaltung dort {}; // Verschoben, WartetDort: the event its path holds now (none: no event)
    };
    // The files of `kind` in the program folder besides `eigeneDatei` (the file the caller keeps
    // the event in) that concern the event: `eigeneDatei` itself when it names another event or
    // none (moved aside first, to a free name beside it), files of this event at other names, files
    // of this event's name and date at a path that no longer holds it, cannot be reached or now holds
    // an event of another name or date, held by another computer or by another station of this one,
    // or kept at the path this event was saved from, and files set aside earlier for another event at
    // this path. A file of this event at another name comes back to `eigeneDatei` while there is none
    // (and is not returned). Files another station of this computer holds are never moved or taken,
    // files of copies (their path still holds the event) are left alone; files that keep nothing are
    // removed on the way. Files are found by their names as text. Nothing is taken over: the caller
    // names them or asks.
    QList<Fund> sichten(
        const QString& programmPfad, const Veranstaltung& event, const QString& kind, const QString& eigeneDatei);

    // A kind of kept file, as the user hears of it.
    struct Sorte {
        QString kind;
        QString was; // what it keeps: "Ergebnisse, die der Server nicht bestätigt hatte"
        QString tun; // what "Ja" does with it: "gesendet", "übernommen"
        // Its lines in words, one per value it keeps ("Startnummer 123: 00:41:00,0"), lines that
        // cannot be read included; none: it keeps nothing (its lines cancel out).
        std::function<QStringList(const QStringList& lines)> inWorten;
    };
    // What the opening of an event says of the files of a kind it does not take as its own: the
    // one routine of every kind of kept file.
    struct Angebot {
        struct Frage {
            QString text; // names the file, both events or places, and what it keeps
            Fund fund; // "Ja": the caller takes its values, then genommen()
        };
        QString hinweis; // what is named only (empty: nothing)
        QList<Frage> fragen; // what the user decides on, at every opening until it is taken
        QList<Fund> eigene; // this event's at another name: the caller takes them in as its own
    };
    // sichten() for the kind, then: files that keep nothing go; this event's files at other names
    // are the caller's to take; a file of another event or date at this path (this event before its
    // name or date was corrected, or last season's), this event's from a place that no longer holds
    // it, one held by a list of another computer and one of the path it was saved from are asked
    // about; an earlier version's file, one of a place that cannot be reached, one that cannot be
    // read, one another station of this computer holds and one a workstation kept for its server's
    // event while this is its own copy (its values wait for the server) are named.
    Angebot anbieten(
        const QString& programmPfad, const Veranstaltung& event, const Sorte& sorte, const QString& eigeneDatei);
    // The caller has taken the values of `fund` into its own file: the file goes (and the lock of
    // another computer on it, first). On failure the file stays, and the next opening finds its
    // values again (a taker keeps each runner's newest value once).
    Status genommen(const Fund& fund);

} // namespace capturerecovery
} // namespace velocan
