#pragma once

#include <QString>
#include <QStringList>

namespace velocan {

class Settings;
struct SharedState;

// The lines of the configuration file "Velocan.Ini" that the first start writes.
QStringList defaultConfigurationLines();

// Writes the default configuration file when no file of that name (in any case) exists.
// Returns false with a German message in *error when it cannot be written.
[[nodiscard]] bool writeDefaultConfigurationIfMissing(const QString& iniPath, QString* error);

// The 31 nation codes offered at registration; [General] Nationalitaet is an index into them.
const QStringList& Nationalitaeten();

// [General] Nationalitaet as an index into Nationalitaeten(). The index selects from a fixed
// list: a hand-edited value outside it gives the key's default.
int defaultNationIndex(const Settings& settings);

// Copies the settings that windows still take from the shared state at start into it.
void readStartupConfiguration(const Settings& settings, SharedState& state);

} // namespace velocan
