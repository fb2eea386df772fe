#pragma once

#include "core/status.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

namespace velocan {

class EventDocument;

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
// - A file of this event's name and date at another path is "moved" only when that path no longer
//   holds this event (its folder moved, a stick under another drive name); it stays where it is and
//   is named (or offered) whenever the event is open elsewhere. While that path still holds the event
//   (a copy made by "Speichern unter", a backup, a workstation's own copy of the server's event) it is
//   that copy's, and nothing is said or touched.
// - A file a running list holds (another station running from the same program folder) is never
//   looked at, moved or taken.
// - Files moved aside are found again at every opening: at their own event (exactly its path, name
//   and date) they are taken over; at their path they are named (asked about) again; at their event
//   elsewhere they count as moved.
// A file that keeps nothing (empty, or its head alone: a write ended by a kill) is the program's own
// leftover and goes without a word.
namespace capturerecovery {

    // What a file keeps.
    inline const QString kTimingLog = QStringLiteral("Zeitmessprotokoll"); // log lines the data folder refused
    inline const QString kOutbox = QStringLiteral("Ergebnisausgang"); // results the server has not confirmed
    inline const QString kManualErrorList = QStringLiteral("Fehlerliste"); // the manual capture's error list

    // What identifies an event: its path, and its name and date as the event file's header holds
    // them (the line after "[Veranstaltung]" and the date line).
    struct Veranstaltung {
        QString pfad; // absolute and clean; empty: no event
        QString name;
        QString datum;
        // Read from a file of an earlier version, which kept the path only as the code page holds
        // it: a letter the code page lacks reads back as '?', so two folders may read the same.
        bool pfadUngenau = false;
        static Veranstaltung aus(const QString& eventPath, const QStringList& wettkampfdatei);
        static Veranstaltung aus(const EventDocument& document);
        bool leer() const { return pfad.isEmpty(); }
        // The same event by name and date (wherever it lies now).
        bool gleicheVeranstaltung(const Veranstaltung& andere) const;
        // "„Silvesterlauf“ vom 31.12.2024 (<path>)"
        QString benennung() const;
    };

    // Whether the event file at `event.pfad` still holds that event (its name and date). A file
    // that is there but cannot be read counts as holding it: only what is proven counts as moved.
    bool haeltVeranstaltung(const Veranstaltung& event);

    // "~<kind>_<event name>_<eight hex digits of the event path>.tmp" in `programmPfad` (which ends
    // with "/"): one file per kind and event, also for events of the same name in other folders.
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
    // page lacks (and '%') written as "%XX" of their UTF-8 bytes, so that the path reads back exactly.
    QStringList kopf(const Veranstaltung& event);

    // A running list's hold on its file: a lock file beside it ("~Sperre_<kind>_<event>_<8
    // hex>.lck"), so that another station running from the same program folder never takes, moves
    // or writes the file. The lock of a program that ended (killed) is free again; the lock of a
    // program that runs is kept however old it is.
    class Sperre {
    public:
        // Holds the file at `path` or, while another running station holds that one, the first free
        // name beside it ("…_1.tmp", ...). Without a lock of its own (a folder that takes none, or
        // this program holds it already) it is `path`, as before there were locks.
        explicit Sperre(const QString& path);
        ~Sperre();
        Sperre(const Sperre&) = delete;
        Sperre& operator=(const Sperre&) = delete;
        // The file held.
        const QString& pfad() const { return m_pfad; }

    private:
        QString m_pfad;
        std::unique_ptr<QLockFile> m_lock;
    };
    // Whether the list of another running station holds the file (one program is one station: its
    // own lists are one per event).
    bool gehalten(const QString& path);

    // A file of the kind that the event does not take as its own file.
    struct Fund {
        enum class Art {
            Eigen, // this event's (its path, name and date) at another name: set aside before, or
                   // written by another station that held this event's name
            Verschoben, // this event's name and date at another path, which no longer holds it
            Fremd, // another event's, or an earlier version's (Herkunft::OhneAngabe), at this path
        };
        QString pfad; // where it lies now (after it was moved aside)
        Art art = Art::Fremd;
        Herkunft herkunft = Herkunft::Fremd;
        Veranstaltung von;
        QStringList lines;
        bool beiseite = false; // moved aside now, to the name in `pfad`
    };
    // The files of `kind` in the program folder besides `eigeneDatei` (the file the caller keeps
    // the event in) that concern the event: `eigeneDatei` itself when it names another event or
    // none (moved aside first, to a free name beside it), files of this event at other names, files
    // of this event's name and date at a path that no longer holds it, and files set aside earlier
    // for another event at this path. A file of this event at another name comes back to
    // `eigeneDatei` while there is none (and is not returned). Files a running list holds and
    // files of copies (their path still holds the event) are left alone; files that keep nothing
    // are removed on the way. Nothing is taken over: the caller names them or asks.
    QList<Fund> sichten(
        const QString& programmPfad, const Veranstaltung& event, const QString& kind, const QString& eigeneDatei);
    // The German notice about such files, naming the event open now (`event`) too; `was` says what
    // they keep ("unbestätigte Ergebnisse"). Empty when there are none.
    QString meldung(const QList<Fund>& funde, const QString& was, const Veranstaltung& event);

} // namespace capturerecovery
} // namespace velocan
