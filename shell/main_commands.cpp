/*
 * Holds the main window's command table and three independent tests of whether a command may be
 * used. The table is built once, on first use, and handed out by reference; commandLine finds a
 * line in it by id. commandEnabled judges an Enabling kind against the event state, while
 * networkAllows and openWindowsAllow turn single commands off by the station's network role and by
 * the capture windows open. None of the three tests calls another.
 */
#include "shell/main_commands.h"

#include <QtGlobal>

namespace velocan {

namespace {

    using E = Enabling;
    using C = Command;

    // The lines are a function-local static, so they are built on the first call, and every later
    // call gets the same list.
    const QList<CommandLine>& table()
    {
        // Each entry fills CommandLine's fields in order: id, name, caption, menu, enabling,
        // opens, then separatorBefore and checkable, which stay false when left out. So only
        // "Sch&liessen", "&Meldedaten importieren" and "&Backup" get a separator before them, and
        // only "Daten-Upload" and "Daten-Download" are checkable. Button lines carry nullptr as
        // their menu. A menu name such as "Zeitenimportieren1" names the submenu that holds the
        // item, not a top-level menu.
        static const QList<CommandLine> lines = {
            { C::Neu, "Neu1", "&Neu ...", "Veranstaltung1", E::Always, "EventEditor" },
            { C::Oeffnen, "ffnen1", "Ö&ffnen", "Veranstaltung1", E::Always, "file dialog" },
            { C::SpeichernUnter, "Speichernunter1", "&Speichern unter ...", "Veranstaltung1", E::NewOrLoaded,
                "file dialog" },
            { C::Schliessen, "Schliessen1", "Sch&liessen", "Veranstaltung1", E::Always, "", true },

            { C::Stoppuhr, "Stoppuhr1", "Stoppuhr", "Zeitmessung1", E::Always, "Chronix" },
            { C::ZeitenImportieren, "Zeitenimportieren1", "Zeiten importieren", "Zeitmessung1", E::Always, "" },
            { C::StoppuhrDigi110, "StoppuhrDIGIPC1101", "Stoppuhr DIGI PC-110", "Zeitenimportieren1", E::Always,
                "time import" },
            { C::StoppuhrDigi111, "StoppuhrDIGIPC1111", "Stoppuhr DIGI PC-111", "Zeitenimportieren1", E::Always,
                "time import" },
            { C::LaManagerZeitdatei, "LAManagerZeitdatei1", "LA-Manager Zeitdatei", "Zeitenimportieren1", E::Always,
                "time import" },
            { C::StopWatchZeitdatei, "StopWatchZeitdatei1", "StopWatch-Zeitdatei", "Zeitenimportieren1", E::Always,
                "time import" },
            { C::ZeitdateiBearbeiten, "Zeitdateibearbeiten1", "Zeitdatei bearbeiten", "Zeitmessung1", E::Always,
                "time-list editor" },
            { C::ZeitenKorrigieren, "Zeitenkorrigieren1", "Zeiten korri&gieren", "Zeitmessung1", E::WithEvent, "" },
            { C::Einzelkorrektur, "Einzelkorrektur1", "&Einzelkorrektur", "Zeitenkorrigieren1", E::Always,
                "manual result entry" },
            { C::Serienkorrektur, "Serienkorrektur1", "Se&rienkorrektur", "Zeitenkorrigieren1", E::Always,
                "series correction" },
            { C::Zeitenrechner, "Zeitenrechner1", "Zeitenrechner", "Zeitmessung1", E::Always, "time calculator" },
            { C::ZeitdateiAnzeigen, "Zeitdateianzeigen1", "Zeitdatei anzeigen", "Zeitmessung1", E::TimeCapture,
                "Zeitblick" },
            { C::Rundenanalyse, "Rundenanalyse1", "Rundenanalyse", "Zeitmessung1", E::LapCapture, "lap analysis" },
            { C::Restmetererfassung, "Restmetererfassung1", "Restmetererfassung", "Zeitmessung1", E::LapCapture,
                "remaining-metre entry" },

            { C::VerwaltungEtappenlauf, "VerwaltungEtappenlauf1", "Verwaltung Etappenlauf", "Etappenlufe1",
                E::SavedOrLoaded, "stage races" },
            { C::DatenimportMasterlauf, "DatenimportausMasterlauf1", "Datenimport aus Masterlauf", "Etappenlufe1",
                E::SavedOrLoaded, "master-event import" },

            { C::Konfiguration, "Konfiguration1", "&Konfiguration", "Tools1", E::Always, "ConfigurationWindow" },
            { C::Urkundeneditor, "Urkundeneditor1", "&Urkundeneditor", "Tools1", E::Always, "Urkundix" },
            { C::Videoplayer, "Videoplayer1", "Videoplayer", "Tools1", E::WithEvent, "rizevirivade" },
            { C::MeldedatenImportieren, "Meldedatenimportieren1", "&Meldedaten importieren", "Tools1", E::WithEvent,
                "registration import", true },
            { C::MeldedatenExportieren, "Meldedatenexportieren1", "Meldedaten e&xportieren", "Tools1", E::WithEvent,
                "registration export" },
            { C::StarteretikettenDrucken, "Starteretikettendrucken1", "Starteretiketten &drucken", "Tools1",
                E::WithEvent, "labels" },
            { C::Startgeldverwaltung, "Startgeldverwaltung1", "St&artgeldverwaltung", "Tools1", E::WithEvent,
                "fee administration" },
            { C::Statistik, "Statistik1", "&Statistik", "Tools1", E::SavedOrLoaded, "statistics" },
            { C::Backup, "Backup1", "&Backup", "Tools1", E::Always, "backup", true },
            { C::UmbenennungTeamnamen, "UmbenennungTeamnamen1", "Umbenennung Teamnamen", "Tools1", E::WithEvent,
                "club renaming" },

            { C::Starterdatenbank, "Starterdatenbank1", "&Starterdatenbank", "Datenbanken1", E::Always,
                "starter database" },
            { C::Vereinsdatenbank, "Vereinsdatenbank1", "&Vereinsdatenbank", "Datenbanken1", E::Always,
                "club database" },

            { C::FtpClient, "FTPClient1", "FTP-Client", "Online1", E::WithEvent, "Transfix" },
            { C::DatenUpload, "DatenUpload1", "Daten-Upload", "Online1", E::WithEvent, "Transfix", false, true },
            { C::DatenDownload, "DatenDownload1", "Daten-Download", "Online1", E::WithEvent, "Transfix", false, true },

            { C::InfoZuVelocan, "InfozuVelocan1", "Info zu &Velocan", "Info1", E::Always, "InfoWindow" },
            { C::HandbuchAnzeigen, "Handbuchanzeigen1", "&Handbuch anzeigen", "Info1", E::Always, "Anleitix.PDF" },

            { C::EventEditor, "SpeedButton1", "Neue Veranstaltung anlegen", nullptr, E::Always, "EventEditor" },
            { C::Registration, "SpeedButton2", "Teilnehmer erfassen", nullptr, E::WithCompetitions, "registration" },
            { C::SpeakerInformation, "SpeedButton8", "Sprecherinformation", nullptr, E::WithCompetitions,
                "speaker information" },
            { C::FinishOrder, "SpeedButton6", "Zieleinlauf erfassen", nullptr, E::Always, "Zadazaz" },
            { C::CaptureChooser, "SpeedButton3", "Ergebnisse erfassen", nullptr, E::WithCompetitions,
                "capture chooser" },
            { C::ListOutput, "SpeedButton4", "Listenausgabe", nullptr, E::WithCompetitions, "list output" },
            { C::CertificateChooser, "SpeedButton5", "Urkunden drucken", nullptr, E::Certificates,
                "certificate chooser" },
            { C::NetworkLogOn, "SpeedButton7", "Netzwerkanmeldung am Server", nullptr, E::Always, "log-on" },
        };
        // The reference stays valid for the rest of the program, since it refers to the static.
        return lines;
    }

} // namespace

const QList<CommandLine>& commandTable() { return table(); }

// A linear search in table order: if an id had two lines, only the first would ever be found.
const CommandLine& commandLine(Command id)
{
    for (const CommandLine& line : table()) {
        if (line.id == id)
            return line;
    }
    // qFatal ends the program, so the function never returns without a line; it is reached only by
    // an id that has no line in the table.
    qFatal("command without a line in the command table");
}

bool commandEnabled(Enabling enabling, const CommandContext& c)
{
    // A new event being made is not "loaded", so for a new unsaved event WithEvent gives false,
    // NewOrLoaded true, and SavedOrLoaded false until newEventSaved is set.
    const bool loaded = c.event == CommandContext::Event::Loaded;
    switch (enabling) {
    case Enabling::Always:
        return true;
    case Enabling::WithEvent:
        return loaded;
    case Enabling::WithCompetitions:
        return loaded && c.competitions;
    case Enabling::TimeCapture:
        // TimeCapture and LapCapture split on lapEvent, so with competitions loaded exactly one of
        // the two is true.
        return loaded && c.competitions && !c.lapEvent;
    case Enabling::LapCapture:
        return loaded && c.competitions && c.lapEvent;
    case Enabling::NewOrLoaded:
        return c.event != CommandContext::Event::None;
    case Enabling::SavedOrLoaded:
        return loaded || (c.event == CommandContext::Event::New && c.newEventSaved);
    case Enabling::Certificates:
        // Off while the chooser already offers the certificates, so the button does not reopen
        // what is showing.
        return loaded && c.competitions && !c.certificateChooserOpen;
    }
    // Every enumerator returns inside the switch; this line is reached only by a value outside
    // them, such as one made by a cast.
    return false;
}

// The checks run in order and any match turns the command off; a command no check names passes.
bool networkAllows(Command id, const CommandContext& c)
{
    using C = Command;
    const bool eventFiles = id == C::Neu || id == C::Oeffnen || id == C::SpeichernUnter;
    // While connecting, every button of the column is off except "Zieleinlauf erfassen"
    // (FinishOrder), which this list leaves out.
    if (c.connecting
        && (id == C::EventEditor || id == C::Registration || id == C::CaptureChooser || id == C::ListOutput
            || id == C::CertificateChooser || id == C::NetworkLogOn || id == C::SpeakerInformation))
        return false;
    if (c.workstation
        && (eventFiles || id == C::EventEditor || id == C::NetworkLogOn || id == C::FtpClient
            || id == C::UmbenennungTeamnamen))
        return false;
    // A server with workstations keeps its event, but unlike a workstation it may still edit the
    // event and use the FTP client.
    if (c.workstationsLoggedOn && (eventFiles || id == C::NetworkLogOn))
        return false;
    // A download would replace the server's event under the workstations, which go on sending
    // into whatever event the server holds: switched on only without them, as "FTP-Client"; a
    // workstation's event file is the server's.
    if ((c.workstationsLoggedOn || c.workstation) && id == C::DatenDownload && !c.automaticDownload)
        return false;
    // Example: a workstation with "Daten-Download" checked passes the download check, so the item
    // stays at hand to end the running download.
    return true;
}

bool openWindowsAllow(Command id, const CommandContext& c)
{
    using C = Command;
    // Any count above zero is enough: one open manual result window already turns the chooser off.
    if (id == C::CaptureChooser && c.manualEntryWindowsOpen > 0)
        return false;
    // While a capture window is open (the timing window, a manual result window), no other event
    // is opened under it: not by a file, nor by a log-on to a server, nor by a download that
    // replaces its file (one switched on before is switched off as the window opens; it could be
    // switched off at any time).
    if ((c.timingWindowOpen || c.manualEntryWindowsOpen > 0 || c.captureDialogOpen) && id == C::DatenDownload)
        return c.automaticDownload;
    // The remaining limits hold only while the timing window is open: the three event-file
    // commands, the chooser and the log-on are off, and everything else passes.
    return !(c.timingWindowOpen
        && (id == C::Neu || id == C::Oeffnen || id == C::SpeichernUnter || id == C::CaptureChooser
            || id == C::NetworkLogOn));
}

} // namespace velocan
