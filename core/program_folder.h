#pragma once

#include <QString>

namespace velocan {

// The program folder (`ProgrammPfad`) that holds the configuration, "Daten", "Sicherung" and the
// database. It must be writable: VELOCAN_HOME when set, else the executable's folder when
// writable, else the per-user data folder. Always ends with "/".
QString ProgrammPfad();

// The places the program folder is chosen from, in order.
struct ProgramFolderCandidates {
    QString environment; // VELOCAN_HOME, empty when not set; created when missing
    QString executableFolder; // taken when it is a writable folder
    QString perUserFolder; // created when missing
};

// The choice ProgrammPfad() makes, on given places: an absolute path ending with "/".
QString chooseProgramFolder(const ProgramFolderCandidates& candidates);

// Finds a file in a folder without regard to the case of its name ("velocan.ini" is
// "Velocan.Ini"); gives folder + name as written when no such file exists.
QString findFileIgnoringCase(const QString& folder, const QString& name);

// A file or folder as the file system resolves it: links followed, "a/../b" and "b" the same. A
// path that does not exist (yet) is resolved as far as its folder exists, else cleaned; so an
// event opened through a linked folder is the same event as through its real path.
QString resolvedPath(const QString& path);

// An outside program of the program folder: the file `name` or `name`.exe, without regard to
// case; empty when neither is a file there.
QString findOutsideProgram(const QString& folder, const QString& name);

} // namespace velocan
