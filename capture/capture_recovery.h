#pragma once

#include "core/status.h"

#include <QString>
#include <QStringList>

namespace velocan {

// The files in the program folder that keep what a capture window took in for an event and could
// not yet store in the event's own files (a full data folder, results the server has not
// confirmed, the manual capture's error list). The program folder is writable by design, so what
// is kept there survives a kill, a shutdown or a closed window while the data folder is full. Each
// file is rewritten through the one writer whenever what it keeps changes and removed when nothing
// is left; the next window of the same event takes it over and names it to the user.
namespace capturerecovery {

    // What a file keeps.
    inline const QString kTimingLog = QStringLiteral("Zeitmessprotokoll"); // log lines the data folder refused
    inline const QString kOutbox = QStringLiteral("Ergebnisausgang"); // finishes the server has not confirmed
    inline const QString kManualErrorList = QStringLiteral("Fehlerliste"); // the manual capture's error list

    // "~<kind>_<event name>_<eight hex digits of the event path>.tmp" in `programmPfad` (which ends
    // with "/"): one file per kind and event, also for events of the same name in other folders.
    QString path(const QString& programmPfad, const QString& eventPath, const QString& kind);

    // Reads the kept lines of the event `eventPath` into `lines`. A missing file, or one written for
    // another event, gives Error::NotFound and no lines.
    Status read(const QString& path, const QString& eventPath, QStringList& lines);

    // Keeps `lines` for the event (the whole file rewritten through the one writer); no lines
    // remove the file. On failure the file keeps what it held.
    Status write(const QString& path, const QString& eventPath, const QStringList& lines);

} // namespace capturerecovery
} // namespace velocan
