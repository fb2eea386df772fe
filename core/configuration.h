#pragma once

#include <QString>
#include <QStringList>

namespace velocan {

class IniFile;
struct SharedState;

// The lines of the configuration file "Velocan.Ini" that the first start writes.
QStringList defaultConfigurationLines();

// Writes the default configuration file when no file of that name (in any case) exists.
// Returns false with a German message in *error when it cannot be written.
bool writeDefaultConfigurationIfMissing(const QString& iniPath, QString* error);

// The 31 nation codes offered at registration; [General] Nationalitaet is an index into them.
const QStringList& Nationalitaeten();
inline constexpr int kStandardNationalitaet = 11; // "GER"

// Reads the settings the main program takes at start into the shared state, each with its
// default when the key is missing. Datenordner and Urkundenordner default to state.ProgrammPfad,
// which must be set before.
void readStartupConfiguration(const IniFile& ini, SharedState& state);

// Records the event file loaded or saved last ([General] LastEvent). False when the file
// cannot be written (the message is ini.lastError()).
bool SaveLastEventFileName(IniFile& ini, const QString& eventFileName);

} // namespace velocan
