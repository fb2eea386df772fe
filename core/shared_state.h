#pragma once

#include <QString>
#include <QStringList>

namespace velocan {

// The state that the main window shares with every window for the whole run: paths, the network
// role, flags and lists, with the values the main window starts with. The event file and relay
// file in memory live in EventDocument, owned beside this object by the main window.
struct SharedState {
    // Paths and configuration read at start
    QString ProgrammPfad; // ends with "/"
    QString IniDateiName;
    QString Datenordner;
    QString Urkundenordner;
    QString LetzteVeranstaltung;
    bool LetzteVeranstaltungLaden = false;
    int Nationalitaet = 11; // "GER"
    bool DLVStartpass = true;
    bool DBPruefen = false;
    int DBLoeschJahre = 3;
    QString Waehrungskurz = QStringLiteral("€");

    QString Computername;
    QString AktuellesJahr;

    // Network role and protocol state
    QString Netzmodus = QStringLiteral("Einzelplatz");
    QString ServerName = QStringLiteral("localhost");
    QString StoppuhrServer = QStringLiteral("localhost");
    int ClientID = -1;
    int AngemeldeteClients = -1;
    int LetzteEinlaufNr = -1;
    int Verbindungsversuche = 0;
    bool AnmeldungLaeuft = false;
    bool VerbindungVerloren = false;
    bool AntwortErhalten = true;
    bool ServerSuche = false;

    // The request the server part is applying
    QString NetzZeile;
    QString NetzStatus;
    int NetzStartnummer = 0;
    int TeilnehmerAnzahl = 0;

    // 1: the event editor works on the loaded event, 0: it creates a new one.
    int Bearbeitungsmodus = 0;

    // Event header values and flags
    int Zeitmesssystem = 0;
    bool MappingAktiv = false;
    bool NummernkreiseAktiv = false;
    bool ErgebnisseVorhanden = false;
    bool TeilnehmerGeaendert = false;
    bool ZeitmessungOffen = false;
    bool LeerlaufZeitmessung = false;
    bool ZeitmessHinweis = true;
    bool ErfassungOffen = false;
    bool Etappenmodus = false;
    bool EtapGridAktiv = false;
    bool Mannschaftsmodus = false;
    QString EtapDateiName;
    QString AktEtappenwertung;
    int AnzEtappen = 0;
    QString Zeitmessfamilie; // "Zordex", "PMK", "QVX" or empty
    int Zeitgenauigkeit = 1; // 0 hundredths, 1 tenths, 2 seconds

    // Hand-offs
    QString FTPServer;
    QString FTPBenutzer;
    QString FTPPasswort;
    QString FTPLogDatei;
    QString BackupQuelle;
    QString BackupZiel;
    double BackupIntervall = 0.0; // time of day as a fraction of a day
    QString Trennzeichen;
    QString GefundeneStartnummer;

    // Shared lists (the event file and relay file are in EventDocument)
    QStringList Einlaufmeldungen;
    QStringList ZeitmessStrecken;
    QStringList ZeitmessPunkte;
    QStringList KampfrichterListe;
    QStringList Mannschaftsliste;
    QStringList EtapKonfigListe;
    QStringList EtapDateiListe;
    QStringList Empfangsliste; // the timing window's receive queue, alive as long as the program
};

// Display names of the timing systems by `Zeitmesssystem` 0 to 3.
inline const QStringList& Zeitmesssysteme()
{
    static const QStringList names = { QStringLiteral("System Zordex"), QStringLiteral("System Corvane (seriell)"),
        QStringLiteral("System Corvane (Netzwerk)"), QStringLiteral("System Pacemark (Netzwerk)") };
    return names;
}

} // namespace velocan
