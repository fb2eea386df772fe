#pragma once

#include "core/settings.h"
#include "core/time_precision.h"
#include "core/timing_family.h"
#include "core/timing_system.h"

#include <QString>
#include <QStringList>

namespace velocan {

// The station's role in the event network: a single station, the server the other stations log
// on to, or a station logged on to a server.
enum class NetworkRole { Einzelplatz, Server, Client };

// What the event editor works on: a new event it creates, or the event that is loaded.
enum class EventEditorMode { NeueVeranstaltung, AktuelleVeranstaltung };

// The state that windows share for the whole run, with the values the program starts with (set
// here and nowhere else; start-up adds only what it has to find out: the program folder, the
// computer's name and the year). The event file and relay file in memory live in EventDocument,
// the configuration file's values in Settings; both are owned beside this object by the session.
struct SharedState {
    QString ProgrammPfad; // the program folder, ends with "/"
    QString Computername;
    QString AktuellesJahr; // four digits

    // Copies of settings taken at start, for the windows that still read them here: the main
    // window (Datenordner, LetzteVeranstaltung, LetzteVeranstaltungLaden, DBPruefen, DBLoeschJahre),
    // the event editor (Datenordner) and the fee-rate window (Waehrungskurz). Settings owns the
    // values; each copy goes once its readers take it from Session::settings(). The configuration
    // window keeps Datenordner up to date, as the data folder changes at once.
    QString Datenordner;
    QString LetzteVeranstaltung;
    bool LetzteVeranstaltungLaden = keys::General::LoadLastEvent.fallback;
    bool DBPruefen = keys::Datenbank::Check.fallback;
    int DBLoeschJahre = keys::Datenbank::Delete.fallback;
    QString Waehrungskurz = keys::Waehrung::Kurz.fallback.toString();

    // The station's role in the event network, read by many windows.
    NetworkRole Netzmodus = NetworkRole::Einzelplatz;

    // The protocol state of the event network belongs to the server part (RequestServer: the
    // logged-on stations, the display stations) and the client part (ClientPart: ClientID, the
    // log-on flags, the finish messages), both reached through the session.

    // State of the timing window that outlives the window. (The receive queue `Empfangsliste`
    // belongs to DetectionProcessing.)
    bool ZeitmessungOffen = false;
    bool LeerlaufZeitmessung = false;
    bool ZeitmessHinweis = true;
    QStringList ZeitmessStrecken;
    QStringList ZeitmessPunkte;
    QString StoppuhrServer = QStringLiteral("localhost"); // host of the stopwatch synchronisation

    // State of the stage-race window, which fills it for list output and certificates.
    bool Etappenmodus = false;
    bool EtapGridAktiv = false;
    QString EtapDateiName;
    QString AktEtappenwertung;
    int AnzEtappen = 0;
    QStringList EtapKonfigListe;
    QStringList EtapDateiListe;

    // A running backup (not stored in the configuration file).
    QString BackupQuelle;
    QString BackupZiel;
    double BackupIntervall = 0.0; // time of day as a fraction of a day

    // The FTP hand-off's log file.
    QString FTPLogDatei;

    // The field separator of the registration import.
    QString Trennzeichen;

    // Shared between windows.
    int TeilnehmerAnzahl = 0;
    EventEditorMode Bearbeitungsmodus = EventEditorMode::NeueVeranstaltung;
    bool ErgebnisseVorhanden = false;
    bool TeilnehmerGeaendert = false;
    bool ErfassungOffen = false;
    // How the stopwatch's reading and the time list's times are written. (Qualified: the field
    // has the type's name.)
    velocan::Zeitgenauigkeit Zeitgenauigkeit = velocan::Zeitgenauigkeit::Zehntel;
    QStringList Mannschaftsliste;

    // Event header values and flags
    TimingSystem Zeitmesssystem = TimingSystem::BrindleSeriell;
    bool MappingAktiv = false;
    bool NummernkreiseAktiv = false;
    bool AutoStartnummer = false; // start numbers are given automatically
    TimingFamily Zeitmessfamilie = TimingFamily::Keine; // read from the configuration file at start
};

} // namespace velocan
