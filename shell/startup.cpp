#include "shell/startup.h"

#include "core/configuration.h"
#include "core/settings.h"
#include "core/shared_state.h"
#include "core/starter_database.h"
#include "platform/computer_name.h"

#include <QDate>
#include <QDir>

namespace velocan::startup {

FolderReport prepareProgramFolder(SharedState& state, Settings& settings, const QString& programmPfad)
{
    FolderReport report;
    const auto failure = [&report](const QString& text) {
        report.messages << text;
        report.failed = true;
    };

    // Every other start value is the shared state's own initial value.
    state.Computername = platform::computerName();
    // German date form fixed in code: "dd.MM.yyyy", the year is characters 7 to 10.
    state.AktuellesJahr = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).mid(6, 4);

    state.ProgrammPfad = programmPfad.endsWith(u'/') ? programmPfad : programmPfad + u'/';
    for (const QString& folder : { QStringLiteral("Daten"), QStringLiteral("Sicherung") }) {
        if (!QDir().mkpath(state.ProgrammPfad + folder))
            failure(QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden.")
                        .arg(QDir::toNativeSeparators(state.ProgrammPfad + folder)));
    }

    const QString iniPath = state.ProgrammPfad + QStringLiteral("Velocan.Ini");
    QString error;
    if (!writeDefaultConfigurationIfMissing(iniPath, &error))
        failure(QStringLiteral("Die Konfigurationsdatei \"%1\" konnte nicht angelegt werden.<br />%2")
                    .arg(QDir::toNativeSeparators(iniPath), error));
    // A missing file reads as all defaults, so start-up goes on even then.
    settings.setFile(iniPath);
    // A file that cannot be read gives the defaults; the user hears it once, and the file stays
    // as it is (Settings never writes over it). The start itself succeeds: this is a notice.
    if (const QString reason = settings.unreadableReason(); !reason.isEmpty())
        report.messages << QStringLiteral(
            "Die Konfigurationsdatei \"%1\" kann nicht gelesen werden.<br />%2<br />Velocan "
            "startet mit den Standardeinstellungen; die Datei bleibt unverändert.")
                               .arg(QDir::toNativeSeparators(settings.fileName()), reason.toHtmlEscaped());
    readStartupConfiguration(settings, state);
    return report;
}

DatabaseOutcome openStarterDatabase(StarterDatabase& database, QString* error)
{
    DatabaseOutcome outcome = DatabaseOutcome::Opened;
    if (!database.CheckDataBase()) {
        // A file that exists but cannot be opened is never replaced: its persons stay on disk.
        if (!database.CreateDataBase()) {
            if (error)
                *error = database.lastError();
            return DatabaseOutcome::Failed;
        }
        outcome = DatabaseOutcome::Created;
    }
    if (!database.isOpen() && !database.open()) {
        if (error)
            *error = database.lastError();
        return DatabaseOutcome::Failed;
    }
    if (!database.SelectStarter() || !database.SelectVerein()) {
        if (error)
            *error = database.lastError();
        return DatabaseOutcome::Failed;
    }
    return outcome;
}

} // namespace velocan::startup
