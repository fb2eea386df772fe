#pragma once

// What the parts of capturerecovery share (capture_recovery*.cpp only).

#include "capture/capture_recovery.h"

#include <optional>

namespace velocan::capturerecovery::detail {

// The lock file of the kept file at `path`: "~Sperre_<kind>_<event>_<8 hex>.lck" beside it.
QString lockPath(const QString& path);
// "<name>_<n>.tmp" beside `path`.
QString besideName(const QString& path, int n);
// The path as a head's "Pfad=" line keeps it, and back.
QString pfadKodiert(const QString& pfad);
QString pfadGelesen(const QString& text);
// Whether the file `von` names lies at the event's place (the head compared as the file stores it;
// a path written through a linked folder is its real path).
bool amOrt(const Veranstaltung& von, const Veranstaltung& event);
// Renames a kept file in one step, or not at all (never a copy and a removal, which a failing
// disk would leave without either).
bool umbenennen(const QString& von, const QString& nach);
// The names of the files in the folder `programmPfad` (hidden ones too), read once.
QStringList dateien(const QString& programmPfad);
// Of `namen`, those of the kept file `keptPath` and of the files beside it ("<name>.tmp",
// "<name>_<n>.tmp"): compared as text, so that a name with any letter a folder allows ("[", "*",
// "?") finds the same files as a plain one.
QStringList dateienDerVeranstaltung(const QStringList& namen, const QString& keptPath);
// What the event's path holds now; at Ort::HaeltAndere, `dort` (when given) is the event there.
Ort ort(const Veranstaltung& event, Veranstaltung* dort);
// The event this copy was saved from at this station ("Speichern unter"), while the note says so.
std::optional<Veranstaltung> quelleDerKopie(const QString& programmPfad, const Veranstaltung& kopie);

} // namespace velocan::capturerecovery::detail
