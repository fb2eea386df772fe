#pragma once

#include <QString>
#include <QStringList>

namespace velocan {

class Settings;
struct SharedState;
class StarterDatabase;

// The steps of the main window's creation that need no window, in the order the program runs
// them. Each step reports its problems as German messages; start-up goes on after them.
namespace startup {

    // What preparing the program folder has to tell: the messages in the order of the steps, and
    // whether a step failed. A configuration file that cannot be read is only a notice: the
    // program runs on the standard settings and leaves the file as it is.
    struct FolderReport {
        QStringList messages;
        bool failed = false;
    };

    // The program folder with "Daten" and "Sicherung", the computer's name and the year in the
    // shared state, the default configuration file when there is none; then points `settings`
    // at that file and copies the start-up keys into the shared state.
    FolderReport prepareProgramFolder(SharedState& state, Settings& settings, const QString& programmPfad);

    enum class DatabaseOutcome {
        Opened, // the file existed and is open
        Created, // the file was missing and was created ("Datenbank erzeugt")
        Failed, // neither: `error` says why; the program runs without the database
    };

    // Checks the starter and club database, creates it when missing, opens it and selects the
    // two lists.
    DatabaseOutcome openStarterDatabase(StarterDatabase& database, QString* error);

} // namespace startup
} // namespace velocan
