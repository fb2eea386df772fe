#include "core/configuration.h"

#include "core/ini_file.h"
#include "core/program_folder.h"
#include "core/shared_state.h"
#include "core/text_file.h"

#include <QFileInfo>

namespace velocan {

QStringList defaultConfigurationLines()
{
    return {
        QStringLiteral("[General]"),
        QStringLiteral("Schrift=Arial"),
        QStringLiteral("Hintergrund=FFFFFF"),
        QStringLiteral("[Zeit]"),
        QStringLiteral("Save=1"),
        QStringLiteral("[Datenbank]"),
        QStringLiteral("Check=0"),
        QStringLiteral("Delete=2"),
        QStringLiteral("[Ergebnisliste]"),
        QStringLiteral("Fortlaufend=1"),
        QStringLiteral("Komplettprotokoll=0"),
        QStringLiteral("Startnummern=1"),
        QStringLiteral("KopfSeite1=1"),
        QStringLiteral("Kopfzeile=0"),
        QStringLiteral("Kopftext="),
        QStringLiteral("Kopfausrichtung=0"),
        QStringLiteral("Fusszeile=0"),
        QStringLiteral("Fusstext="),
        QStringLiteral("Fussausrichtung=0"),
        QStringLiteral("Deckblatt=1"),
        QStringLiteral("Medium=1"),
        QStringLiteral("[Startliste]"),
        QStringLiteral("Fortlaufend=1"),
        QStringLiteral("KopfSeite1=0"),
        QStringLiteral("Kopfzeile=0"),
        QStringLiteral("Fusszeile=0"),
        QStringLiteral("Deckblatt=0"),
        QStringLiteral("Medium=2"),
        QStringLiteral("Alphabetisch=0"),
        QStringLiteral("[Etiketten]"),
        QStringLiteral("Format=0"),
        QStringLiteral("Spalten=3"),
        QStringLiteral("Zeilen=7"),
        QStringLiteral("Randoben=10"),
        QStringLiteral("Randunten=7"),
        QStringLiteral("[Verein]"),
        QStringLiteral("Zeile1="),
        QStringLiteral("Zeile2="),
        QStringLiteral("Zeile3="),
        QStringLiteral("Strasse="),
        QStringLiteral("PLZ="),
        QStringLiteral("Ort="),
        QStringLiteral("[Waehrung]"),
        QStringLiteral("Lang=Euro"),
        QStringLiteral("Kurz=€"),
    };
}

bool writeDefaultConfigurationIfMissing(const QString& iniPath, QString* error)
{
    const QFileInfo info(iniPath);
    // "velocan.ini" written by another window is the same file.
    if (QFileInfo::exists(findFileIgnoringCase(info.absolutePath(), info.fileName())))
        return true;
    const textfile::Status s = textfile::writeLines(iniPath, defaultConfigurationLines());
    if (!s && error)
        *error = s.message;
    return s.ok();
}

const QStringList& Nationalitaeten()
{
    static const QStringList codes = {
        QStringLiteral("AUT"),
        QStringLiteral("BEL"),
        QStringLiteral("BLR"),
        QStringLiteral("BUL"),
        QStringLiteral("CZE"),
        QStringLiteral("DEN"),
        QStringLiteral("ESP"),
        QStringLiteral("EST"),
        QStringLiteral("FIN"),
        QStringLiteral("FRA"),
        QStringLiteral("GBR"),
        QStringLiteral("GER"),
        QStringLiteral("HUN"),
        QStringLiteral("IRL"),
        QStringLiteral("ITA"),
        QStringLiteral("LAT"),
        QStringLiteral("LIT"),
        QStringLiteral("LUX"),
        QStringLiteral("MDA"),
        QStringLiteral("NED"),
        QStringLiteral("NOR"),
        QStringLiteral("POL"),
        QStringLiteral("POR"),
        QStringLiteral("ROM"),
        QStringLiteral("RUS"),
        QStringLiteral("SCO"),
        QStringLiteral("SUI"),
        QStringLiteral("SVK"),
        QStringLiteral("SWE"),
        QStringLiteral("TUR"),
        QStringLiteral("UKR"),
    };
    return codes;
}

void readStartupConfiguration(const IniFile& ini, SharedState& state)
{
    const QString general = QStringLiteral("General");
    state.DBPruefen = ini.readBool(QStringLiteral("Datenbank"), QStringLiteral("Check"), false);
    state.DBLoeschJahre = ini.readInteger(QStringLiteral("Datenbank"), QStringLiteral("Delete"), 3);
    state.Waehrungskurz = ini.readString(QStringLiteral("Waehrung"), QStringLiteral("Kurz"), QStringLiteral("€"));
    state.Datenordner = ini.readString(general, QStringLiteral("Datenordner"), state.ProgrammPfad);
    state.Urkundenordner = ini.readString(general, QStringLiteral("Urkundenordner"), state.ProgrammPfad);
    state.DLVStartpass = ini.readBool(general, QStringLiteral("DLV_Startpass"), true);
    state.LetzteVeranstaltungLaden = ini.readBool(general, QStringLiteral("LoadLastEvent"), false);
    state.LetzteVeranstaltung = ini.readString(general, QStringLiteral("LastEvent"));
    const int nation = ini.readInteger(general, QStringLiteral("Nationalitaet"), kStandardNationalitaet);
    // The index selects from a fixed list: a hand-edited value outside it falls back to the default.
    state.Nationalitaet = (nation >= 0 && nation < Nationalitaeten().size()) ? nation : kStandardNationalitaet;
    state.Zeitgenauigkeit = 1; // tenths, set together with the start-up keys
}

bool SaveLastEventFileName(IniFile& ini, const QString& eventFileName)
{
    return ini.writeString(QStringLiteral("General"), QStringLiteral("LastEvent"), eventFileName);
}

} // namespace velocan
