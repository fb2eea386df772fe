#pragma once

#include <QString>

namespace velocan {

// Runs the Firebird engine inside our own process so that the main program and the data
// maintenance program can open the same database file at the same time.
//
// Firebird's embedded engine normally locks a database file to one process. The engine reads its
// configuration from the folder named by the environment variable FIREBIRD the first time the
// client library is used, so prepare() builds a folder of our own (in the per-user runtime
// folder) whose firebird.conf sets "ServerMode = SuperClassic", links the rest of the system's
// Firebird folder, and points FIREBIRD, FIREBIRD_LOCK and FIREBIRD_TMP at it. Every process that
// opens the file must use the same lock folder, which is why it is fixed per user.
class FirebirdEmbedded {
public:
    // Prepares the engine folder and the environment; runs once per process, later calls give
    // the first outcome. Must run before the client library is used for the first time.
    // On failure `error` gets a German message.
    static bool prepare(QString* error = nullptr);

    // The engine folder prepare() builds.
    static QString rootFolder();

    // Creates a new, empty database file (dialect 3, connection and default character set
    // ISO8859_1). Refuses a path where a file already exists. On failure `error` gets a German
    // message with the engine's own text.
    static bool createDatabase(
        const QString& path, const QString& user, const QString& password, QString* error = nullptr);
};

} // namespace velocan
