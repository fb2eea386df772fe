#pragma once

#include "core/ini_file.h"

#include <QString>
#include <QStringView>

namespace velocan {

class Prompter;

// A key of the configuration file "Velocan.Ini": its section, its name and the value a reader
// gets when the key is missing. Each key is declared once, in `keys` below; readers and writers
// name the key, never its section, name or default.

// "1"/"0" in the file; any integer other than 0 reads as true, other text as the default.
struct FlagKey {
    QStringView section;
    QStringView name;
    bool fallback;

    // The same key for the one reader whose missing-key default differs from everyone else's.
    constexpr FlagKey withDefault(bool other) const { return { section, name, other }; }
};

// A decimal integer ("$" or "0x" hexadecimal is read too); other text reads as the default.
struct NumberKey {
    QStringView section;
    QStringView name;
    int fallback;

    constexpr NumberKey withDefault(int other) const { return { section, name, other }; }
};

struct TextKey {
    QStringView section;
    QStringView name;
    QStringView fallback;
};

// A folder whose default is the program folder (the folder of the configuration file).
struct FolderKey {
    QStringView section;
    QStringView name;
};

// Every key of the configuration file, by section. The first file written at a program start
// (defaultConfigurationLines) gives some keys other first values than their missing-key
// defaults ([Datenbank] Delete is 2 there and 3 when missing).
namespace keys {

    namespace General {
        inline constexpr QStringView section = u"General";
        inline constexpr TextKey Schrift { section, u"Schrift", u"Arial" }; // font of printed lists
        // HTML page background, six hex digits in the order blue, green, red
        inline constexpr TextKey Hintergrund { section, u"Hintergrund", u"FFFFFF" };
        inline constexpr FolderKey Datenordner { section, u"Datenordner" }; // start folder of event files
        inline constexpr FolderKey Urkundenordner { section, u"Urkundenordner" };
        inline constexpr FlagKey DLV_Startpass { section, u"DLV_Startpass", true };
        inline constexpr FlagKey LoadLastEvent { section, u"LoadLastEvent", false };
        inline constexpr TextKey LastEvent { section, u"LastEvent", u"" }; // event file loaded or saved last
        // Index into Nationalitaeten() (11: "GER"); see defaultNationIndex for values outside it.
        inline constexpr NumberKey Nationalitaet { section, u"Nationalitaet", 11 };
    }

    // The ports of the event network; a key that is missing leaves the program's port. 0 lets the
    // system choose a free one (several programs side by side, e.g. under test).
    namespace Netzwerk {
        inline constexpr QStringView section = u"Netzwerk";
        inline constexpr NumberKey Anfrageport { section, u"Anfrageport", 52997 };
        inline constexpr NumberKey Suchport { section, u"Suchport", 52998 };
        inline constexpr NumberKey Rundenport { section, u"Rundenport", 53243 };
        inline constexpr NumberKey Ergebnisport { section, u"Ergebnisport", 53245 };
        inline constexpr NumberKey Stoppuhrport { section, u"Stoppuhrport", 53242 };
    }

    namespace Datenbank {
        inline constexpr QStringView section = u"Datenbank";
        // Purge old starter-database entries at start. One default for start-up and the
        // configuration window, so that opening and saving the window never switches it on.
        inline constexpr FlagKey Check { section, u"Check", false };
        inline constexpr NumberKey Delete { section, u"Delete", 3 }; // years an entry is kept
        // The administrator login; the embedded engine does not check it, a database server does.
        inline constexpr TextKey Benutzer { section, u"Benutzer", u"SYSDBA" };
        inline constexpr TextKey Passwort { section, u"Passwort", u"masterkey" };
    }

    namespace Waehrung {
        inline constexpr QStringView section = u"Waehrung";
        inline constexpr TextKey Lang { section, u"Lang", u"Euro" };
        inline constexpr TextKey Kurz { section, u"Kurz", u"€" };
    }

    // The organising club on receipts.
    namespace Verein {
        inline constexpr QStringView section = u"Verein";
        inline constexpr TextKey Zeile1 { section, u"Zeile1", u"" };
        inline constexpr TextKey Zeile2 { section, u"Zeile2", u"" };
        inline constexpr TextKey Zeile3 { section, u"Zeile3", u"" };
        inline constexpr TextKey Strasse { section, u"Strasse", u"" };
        inline constexpr TextKey PLZ { section, u"PLZ", u"" };
        inline constexpr TextKey Ort { section, u"Ort", u"" };
    }

    // The outside FTP program's access data, read again before every transfer.
    namespace FTP {
        inline constexpr QStringView section = u"FTP";
        inline constexpr TextKey Server { section, u"Server", u"" };
        inline constexpr TextKey Benutzer { section, u"Benutzer", u"" };
        inline constexpr TextKey Passwort { section, u"Passwort", u"" };
        // Milliseconds between automatic transfers. The configuration window offers a minute where
        // the file has no value yet, while the transfers themselves wait two minutes then.
        inline constexpr NumberKey Intervall { section, u"Intervall", 120000 };
        inline constexpr NumberKey IntervallForConfiguration = Intervall.withDefault(60000);
    }

    namespace Zeit {
        inline constexpr QStringView section = u"Zeit";
        inline constexpr FlagKey Save { section, u"Save", true }; // written into the first file
        // Rounding of converted times: 0 none, 1 up to tenths, 2 up to whole seconds.
        inline constexpr NumberKey Round { section, u"Round", 1 };
        // The time edit of the time list picks its mask by the same key, with hundredths when
        // the key is missing.
        inline constexpr NumberKey RoundForTimeEdit = Round.withDefault(0);
        inline constexpr FlagKey OnlySec { section, u"OnlySec", false }; // manual entry in whole seconds
        // The timing family of this installation: "Zordex", "PMK", "QVX", or empty for none (then
        // results are taken with the stopwatch, the finish order or by hand); read with
        // timingFamilyFromText.
        inline constexpr TextKey Zeitmessfamilie { section, u"Zeitmessfamilie", u"" };
    }

    // Timing devices of the family Zordex.
    namespace Zordex {
        inline constexpr QStringView section = u"Zordex";
        inline constexpr NumberKey BrindleIntervall { section, u"BrindleIntervall", 500 }; // poll, ms
        inline constexpr NumberKey Lesemodus { section, u"Lesemodus", 0 }; // 0 continuous, 1 handheld, 2 file
        inline constexpr FlagKey Stoppuhr { section, u"Stoppuhr", false };
        inline constexpr FlagKey Sperre { section, u"Sperre", true }; // lock after a split time
        inline constexpr FlagKey Endsperre { section, u"Endsperre", true }; // lock after the finish
        inline constexpr NumberKey Sperrintervall { section, u"Sperrintervall", 60 }; // seconds
    }

    namespace ComPort1 {
        inline constexpr QStringView section = u"ComPort1";
        inline constexpr TextKey Port { section, u"Port", u"COM1" }; // serial port of the timing device
    }

    namespace IPTimeSystem {
        inline constexpr QStringView section = u"IPTimeSystem";
        inline constexpr TextKey Adress { section, u"Adress", u"192.168.1.2" }; // network reader or decoder
    }

    // The CSV result import.
    namespace ErgImport {
        inline constexpr QStringView section = u"ErgImport";
        inline constexpr NumberKey Delimiter { section, u"Delimiter", 0 }; // 0 ";", 1 tab
        inline constexpr NumberKey Laufzeit { section, u"Laufzeit", 2 }; // column positions
        inline constexpr NumberKey Startnummer { section, u"Startnummer", 3 };
        inline constexpr NumberKey LfdNr { section, u"LfdNr", 1 };
        inline constexpr NumberKey Strecke { section, u"Strecke", 4 };
        inline constexpr FlagKey Ueberschrift { section, u"Überschrift", false };
        inline constexpr FlagKey UseLfdNr { section, u"UseLfdNr", false };
        inline constexpr FlagKey UseStrecke { section, u"UseStrecke", false };
        // The open dialog's folder; empty or missing, the dialog starts in the data folder.
        inline constexpr TextKey Folder { section, u"Folder", u"" };
    }

    // Options of the result lists.
    namespace Ergebnisliste {
        inline constexpr QStringView section = u"Ergebnisliste";
        inline constexpr FlagKey Fortlaufend { section, u"Fortlaufend", true };
        inline constexpr FlagKey Komplettprotokoll { section, u"Komplettprotokoll", true };
        inline constexpr FlagKey Startnummern { section, u"Startnummern", true };
        inline constexpr FlagKey KopfSeite1 { section, u"KopfSeite1", false };
        inline constexpr FlagKey Kopfzeile { section, u"Kopfzeile", false };
        inline constexpr TextKey Kopftext { section, u"Kopftext", u"" };
        inline constexpr NumberKey Kopfausrichtung { section, u"Kopfausrichtung", 0 }; // 0 left, 1 centre, 2 right
        inline constexpr FlagKey Fusszeile { section, u"Fusszeile", false };
        inline constexpr TextKey Fusstext { section, u"Fusstext", u"" };
        inline constexpr NumberKey Fussausrichtung { section, u"Fussausrichtung", 0 };
        inline constexpr FlagKey Deckblatt { section, u"Deckblatt", false };
        inline constexpr NumberKey Medium { section, u"Medium", 1 }; // 0 screen, 1 printer, 2 HTML, 3 CSV
        inline constexpr FlagKey Gesamtplatz { section, u"Gesamtplatz", true };
        inline constexpr FlagKey PlatzGeschlecht { section, u"PlatzGeschlecht", true };
        inline constexpr FlagKey PlatzAK { section, u"PlatzAK", true };
        inline constexpr FlagKey Bundesland { section, u"Bundesland", true };
        inline constexpr FlagKey Nation { section, u"Nation", true };
        inline constexpr FlagKey Einzellaeufer { section, u"Einzelläufer", true };
        inline constexpr FlagKey SingleTime { section, u"SingleTime", true };
        inline constexpr FlagKey Kopflogo { section, u"Kopflogo", false };
        inline constexpr FlagKey ZeitRunden { section, u"ZeitRunden", false }; // run times up to whole seconds
        // The certificate windows round when the key is missing.
        inline constexpr FlagKey ZeitRundenCertificates = ZeitRunden.withDefault(true);
        inline constexpr FlagKey SpalteDLV { section, u"SpalteDLV", false };
        inline constexpr FlagKey AKDrucken { section, u"AKDrucken", true };
        inline constexpr FlagKey Rahmen { section, u"Rahmen", false };
        inline constexpr FlagKey PRModus { section, u"PRModus", false };
        inline constexpr FlagKey Zwischenstand { section, u"Zwischenstand", false };
        inline constexpr FlagKey Zwischenzeiten { section, u"Zwischenzeiten", false };
        inline constexpr FlagKey DNFDrucken { section, u"DNFDrucken", false };
        inline constexpr FlagKey DNSDrucken { section, u"DNSDrucken", false };
        inline constexpr NumberKey Spaltenbreite { section, u"Spaltenbreite", 23 }; // mm
        inline constexpr NumberKey MaxRank { section, u"MaxRank", 3 };
    }

    // Options of the start lists.
    namespace Startliste {
        inline constexpr QStringView section = u"Startliste";
        inline constexpr FlagKey Fortlaufend { section, u"Fortlaufend", true };
        inline constexpr FlagKey StartGeld { section, u"StartGeld", false };
        inline constexpr FlagKey KopfSeite1 { section, u"KopfSeite1", false };
        inline constexpr FlagKey Fusszeile { section, u"Fusszeile", false };
        inline constexpr FlagKey Kopfzeile { section, u"Kopfzeile", false };
        inline constexpr FlagKey DruckSonderwertungen { section, u"DruckSonderwertungen", false };
        inline constexpr FlagKey Alphabetisch { section, u"Alphabetisch", false };
        inline constexpr FlagKey SortierungAK { section, u"SortierungAK", false };
        inline constexpr NumberKey Medium { section, u"Medium", 1 }; // 0 screen, 1 printer, 2 HTML
        inline constexpr FlagKey Deckblatt { section, u"Deckblatt", false };
    }

    // Starter labels.
    namespace Etiketten {
        inline constexpr QStringView section = u"Etiketten";
        inline constexpr NumberKey Format { section, u"Format", 0 };
        inline constexpr NumberKey Spalten { section, u"Spalten", 3 };
        inline constexpr NumberKey Zeilen { section, u"Zeilen", 7 };
        inline constexpr NumberKey Randoben { section, u"Randoben", 0 };
        inline constexpr NumberKey Randunten { section, u"Randunten", 0 };
    }

    // Filters of the series certificate print.
    namespace Seriendruck {
        inline constexpr QStringView section = u"Seriendruck";
        inline constexpr NumberKey ShowAll { section, u"ShowAll", 0 };
        inline constexpr FlagKey HidePrinted { section, u"HidePrinted", true };
        inline constexpr FlagKey IgnoreWithoutResult { section, u"IgnoreWithoutResult", true };
        inline constexpr FlagKey PrintWithoutResult { section, u"PrintWithoutResult", false };
    }

    // The information display. Colours are colour names or "$00" and six hex digits (blue,
    // green, red).
    namespace Infosystem {
        inline constexpr QStringView section = u"Infosystem";
        inline constexpr NumberKey FontSize1 { section, u"FontSize1", 24 };
        inline constexpr NumberKey FontSize2 { section, u"FontSize2", 18 };
        inline constexpr TextKey clBackground { section, u"clBackground", u"clNavy" };
        inline constexpr TextKey clAlternate { section, u"clAlternate", u"$00FF9B9B" };
        inline constexpr TextKey clWindow { section, u"clWindow", u"$00FF9B9B" };
        inline constexpr TextKey clFont { section, u"clFont", u"clBlack" };
        inline constexpr TextKey Schriftart { section, u"Schriftart", u"Arial" };
        inline constexpr NumberKey AnzTopResult { section, u"AnzTopResult", 6 };
        inline constexpr NumberKey AnzJubiRunden { section, u"AnzJubiRunden", 100 };
        inline constexpr NumberKey RotationIntervall { section, u"RotationIntervall", 2000 }; // ms
    }

} // namespace keys

// The program's settings: typed reads and writes of the keys above in the configuration file.
// Nothing is cached: every read goes to the file and every write rewrites it at once, so a value
// written by one window is what the next reader gets, and a hand-edited file is seen at once.
class Settings {
public:
    // Without a file every read gives the key's default and every write fails. The start-up
    // points the program's settings at its file once the program folder is known.
    Settings() = default;
    explicit Settings(const QString& iniPath);

    // Uses `iniPath`, or the file of the same name in another case when one exists
    // ("velocan.ini" is "Velocan.Ini").
    void setFile(const QString& iniPath);
    bool hasFile() const { return !m_ini.path().isEmpty(); }
    const QString& fileName() const { return m_ini.path(); }
    // Why the file cannot be read (IniFile::unreadableReason); empty when it can or is missing.
    QString unreadableReason() const { return m_ini.unreadableReason(); }
    // The folder of the file, ending with "/"; the default of every FolderKey.
    QString programFolder() const;

    bool get(const FlagKey& key) const;
    int get(const NumberKey& key) const;
    QString get(const TextKey& key) const;
    QString get(const FolderKey& key) const;

    template <typename Key> bool contains(const Key& key) const
    {
        return m_ini.valueExists(key.section.toString(), key.name.toString());
    }

    // Writes the value. A failure (the file cannot be written, synced or put in place, no file is
    // set, or the value holds a line break) leaves the file as it was; the status says why, in
    // German, and so does lastError() until the next write. The caller shows it, or uses store().
    Status set(const FlagKey& key, bool value);
    Status set(const NumberKey& key, int value);
    Status set(const TextKey& key, const QString& value);
    Status set(const FolderKey& key, const QString& value);

    // Values for several keys, written together by setAll.
    class Changes {
    public:
        Changes& set(const FlagKey& key, bool value);
        Changes& set(const NumberKey& key, int value);
        Changes& set(const TextKey& key, const QString& value);
        Changes& set(const FolderKey& key, const QString& value);
        const QList<IniFile::Entry>& entries() const { return m_entries; }

    private:
        QList<IniFile::Entry> m_entries;
    };
    // Writes every value of `changes` in one write, or none: a value the file cannot take (a line
    // break, a letter its code page lacks) is refused before anything is written, and a write that
    // fails leaves the file as it was. The status (and lastError) says why, as set() does.
    Status setAll(const Changes& changes);

    // Writes the value like set(); when that fails, tells the user which setting was not stored
    // and why (the one place that tells a failed settings write for callers that have nothing to
    // add). False when the value was not written: the caller then shows what is really in force.
    // Shows a message box: never from a socket's read handler (call set() there and report the
    // status after the read has returned).
    bool store(const FlagKey& key, bool value);
    bool store(const NumberKey& key, int value);
    bool store(const TextKey& key, const QString& value);
    bool store(const FolderKey& key, const QString& value);

    // Where store() tells a failure: the session's prompter. Without one the failure is only
    // returned.
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }

    const QString& lastError() const { return m_lastError; }

private:
    Status write(QStringView section, QStringView name, const QString& value);
    bool tell(const Status& status, QStringView section, QStringView name);

    IniFile m_ini { QString() };
    QString m_lastError;
    Prompter* m_prompter = nullptr;
};

} // namespace velocan
