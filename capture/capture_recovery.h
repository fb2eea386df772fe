#pragma once

#include "core/status.h"

#include <QList>
#include <QString>
#include <QStringList>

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
// file holds them, its name and date. A file at the event's path that names another event (one
// created since at the same path) or no event (an earlier version's file) is never taken over
// unasked; it is moved aside, so that this event's files do not replace it, and named to the user.
// A file of this event at another name (the event's folder moved) is named once and moved aside
// too. A file that keeps nothing (empty, or its head alone: a write ended by a kill) is the
// program's own leftover and goes without a word.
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
        static Veranstaltung aus(const QString& eventPath, const QStringList& wettkampfdatei);
        static Veranstaltung aus(const EventDocument& document);
        bool leer() const { return pfad.isEmpty(); }
        // The same event by name and date (wherever it lies now).
        bool gleicheVeranstaltung(const Veranstaltung& andere) const;
        // "„Silvesterlauf“ vom 31.12.2024"
        QString benennung() const;
    };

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
    // The head of a file of `event`, as write() puts it before the lines.
    QStringList kopf(const Veranstaltung& event);

    // A file the event does not take over.
    struct Fund {
        QString pfad; // where it lies now (after it was moved aside)
        Herkunft herkunft = Herkunft::Fremd;
        Veranstaltung von;
        QStringList lines;
        bool beiseite = false; // moved aside to the name in `pfad`
        bool verschoben = false; // this event's, written at the path it had before it moved
    };
    // The files of `kind` in the program folder that belong to another event or to this one
    // elsewhere: the one at this event's name when it names another event or none, and those at
    // other names whose head names this event's name and date but another path. Each is moved
    // aside to a free name first ("…_1.tmp"), where no later opening finds it again; never taken
    // over unasked: the caller names them. Files that keep nothing are removed on the way.
    QList<Fund> nichtUebernommen(const QString& programmPfad, const Veranstaltung& event, const QString& kind);
    // The German notice about such files; `was` says what they keep ("unbestätigte Ergebnisse").
    // Empty when there are none.
    QString meldung(const QList<Fund>& funde, const QString& was);

} // namespace capturerecovery
} // namespace velocan
