#pragma once

#include <QList>
#include <QString>

namespace velocan {

// Every command of the main window: the items of the menu bar and the button column.
enum class Command {
    // "&Veranstaltung"
    Neu,
    Oeffnen,
    SpeichernUnter,
    Schliessen,
    // "&Zeitmessung"
    Stoppuhr,
    ZeitenImportieren,
    StoppuhrDigi110,
    StoppuhrDigi111,
    LaManagerZeitdatei,
    StopWatchZeitdatei,
    ZeitdateiBearbeiten,
    ZeitenKorrigieren,
    Einzelkorrektur,
    Serienkorrektur,
    Zeitenrechner,
    ZeitdateiAnzeigen,
    Rundenanalyse,
    Restmetererfassung,
    // "Etappenläufe"
    VerwaltungEtappenlauf,
    DatenimportMasterlauf,
    // "&Tools"
    Konfiguration,
    Urkundeneditor,
    Videoplayer,
    MeldedatenImportieren,
    MeldedatenExportieren,
    StarteretikettenDrucken,
    Startgeldverwaltung,
    Statistik,
    Backup,
    UmbenennungTeamnamen,
    // "&Datenbanken"
    Starterdatenbank,
    Vereinsdatenbank,
    // "Online"
    FtpClient,
    DatenUpload,
    DatenDownload,
    // "Inf&o"
    InfoZuVelocan,
    HandbuchAnzeigen,
    // The button column, from the top.
    EventEditor,
    Registration,
    SpeakerInformation,
    FinishOrder,
    CaptureChooser,
    ListOutput,
    CertificateChooser,
    NetworkLogOn,
};

// What the enabled state of the commands depends on.
struct CommandContext {
    enum class Event {
        None, // no event: at start and after closing
        New, // "&Neu ...": the editor creates a new event
        Loaded, // an event file is the current event
    };
    Event event = Event::None;
    bool competitions = false; // the loaded event has at least one competition
    bool lapEvent = false; // its first competition counts laps (capture mask 3 or more)
    bool newEventSaved = false; // the new event was written with "&Speichern unter ..."
    bool certificateChooserOpen = false; // the chooser panel offers the certificates
    // The event network.
    bool workstation = false; // logged on to another station's server
    bool workstationsLoggedOn = false; // workstations are logged on to this station's server
    bool connecting = false; // the client connection is being made
    // The timing window is open: the event stays as it is, and the chooser is not offered again.
    bool timingWindowOpen = false;
    // Manual result windows opened for result capture: while one is open the chooser is not
    // offered again, so that no second capture window works on the same results.
    int manualEntryWindowsOpen = 0;
    // A capture dialog (lap counts, remaining metres) waits for its input.
    bool captureDialogOpen = false;
    // "Daten-Download" is checked: the automatic download runs, and its item stays at hand to end
    // it.
    bool automaticDownload = false;
};

// When a command is enabled (once its window or program is part of the program).
enum class Enabling {
    Always,
    WithEvent, // an event is loaded
    WithCompetitions, // an event with competitions is loaded
    TimeCapture, // ... whose first competition takes times
    LapCapture, // ... whose first competition counts laps
    NewOrLoaded, // a new event is being made or an event is loaded
    SavedOrLoaded, // a new event was saved under a name, or an event is loaded
    Certificates, // an event with competitions is loaded and the chooser does not offer certificates
};

// One line of the command table.
struct CommandLine {
    Command id;
    const char* name; // the action's object name
    const char* caption; // menu caption, or the label of a button
    const char* menu; // objectName of the menu or submenu holding it; nullptr for a button
    Enabling enabling;
    const char* opens; // the window or program the command opens
    bool separatorBefore = false;
    bool checkable = false;
};

// The table, in the order of the menus and then of the button column.
const QList<CommandLine>& commandTable();
const CommandLine& commandLine(Command id);

// Whether a command of this kind is enabled in the given state.
bool commandEnabled(Enabling enabling, const CommandContext& context);
// Whether the station's role in the event network allows the command: a workstation cannot
// make, open, download or save events, edit the event, rename clubs or log on again; a server with
// workstations logged on cannot make, open or save events, switch on "Daten-Download" or log on
// elsewhere; while the client connection is being made the button column is off.
bool networkAllows(Command id, const CommandContext& context);
// While the timing window is open no event is made, opened or saved under another name, and
// "Ergebnisse erfassen" is off; it is off too while a manual result window is open. While any
// capture window is open no download is switched on.
bool openWindowsAllow(Command id, const CommandContext& context);

} // namespace velocan
