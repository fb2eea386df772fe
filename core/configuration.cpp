/*
 * Builds the first configuration file and copies the settings that start-up needs into the shared
 * state. defaultConfigurationLines turns a table of keys and first values into INI lines.
 * writeDefaultConfigurationIfMissing writes those lines only when no file of that name exists in
 * any letter case. The nation list and a bounds-checked index into it, read from the settings,
 * serve registration. readStartupConfiguration copies the start-up settings into SharedState.
 */
#include "core/configuration.h"

#include "core/program_folder.h"
#include "core/settings.h"
#include "core/shared_state.h"
#include "core/text_file.h"

#include <QFileInfo>

namespace velocan {

namespace {

    // One line of the first file: a key and the value it starts with.
    struct FirstValue {
        QStringView section;
        QStringView name;
        QString value;
    };

    // Flags are written as "1" or "0", numbers in decimal, and texts as they stand.
    FirstValue first(const FlagKey& key, bool value)
    {
        return { key.section, key.name, value ? QStringLiteral("1") : QStringLiteral("0") };
    }
    FirstValue first(const NumberKey& key, int value) { return { key.section, key.name, QString::number(value) }; }
    FirstValue first(const TextKey& key, QStringView value) { return { key.section, key.name, value.toString() }; }

} // namespace

QStringList defaultConfigurationLines()
{
    using namespace keys;
    // The table's order is the file's order. Keys of one section must stand together, because a
    // header is written whenever a key's section differs from the one before. For example,
    // General, General, Zeit gives "[General]" with two lines, then "[Zeit]" with one line; a
    // General key placed after Zeit would open a second [General].
    const FirstValue values[] = {
        first(General::Schrift, u"Arial"),
        first(General::Hintergrund, u"FFFFFF"),
        first(Zeit::Save, true),
        first(Datenbank::Check, false),
        first(Datenbank::Delete, 2),
        first(Ergebnisliste::Fortlaufend, true),
        first(Ergebnisliste::Komplettprotokoll, false),
        first(Ergebnisliste::Startnummern, true),
        first(Ergebnisliste::KopfSeite1, true),
        first(Ergebnisliste::Kopfzeile, false),
        first(Ergebnisliste::Kopftext, u""),
        first(Ergebnisliste::Kopfausrichtung, 0),
        first(Ergebnisliste::Fusszeile, false),
        first(Ergebnisliste::Fusstext, u""),
        first(Ergebnisliste::Fussausrichtung, 0),
        first(Ergebnisliste::Deckblatt, true),
        first(Ergebnisliste::Medium, 1),
        first(Startliste::Fortlaufend, true),
        first(Startliste::KopfSeite1, false),
        first(Startliste::Kopfzeile, false),
        first(Startliste::Fusszeile, false),
        first(Startliste::Deckblatt, false),
        first(Startliste::Medium, 2),
        first(Startliste::Alphabetisch, false),
        first(Etiketten::Format, 0),
        first(Etiketten::Spalten, 3),
        first(Etiketten::Zeilen, 7),
        first(Etiketten::Randoben, 10),
        first(Etiketten::Randunten, 7),
        first(Verein::Zeile1, u""),
        first(Verein::Zeile2, u""),
        first(Verein::Zeile3, u""),
        first(Verein::Strasse, u""),
        first(Verein::PLZ, u""),
        first(Verein::Ort, u""),
        first(Waehrung::Lang, u"Euro"),
        first(Waehrung::Kurz, u"€"),
    };
    QStringList lines;
    // Starts null, so the first key with a non-empty section writes its header.
    QStringView section;
    for (const FirstValue& v : values) {
        if (v.section != section) {
            section = v.section;
            lines << u'[' + section.toString() + u']';
        }
        // Each key becomes one "name=value" line under its section; a text key whose first value
        // is empty gives "name=".
        lines << v.name.toString() + u'=' + v.value;
    }
    return lines;
}

bool writeDefaultConfigurationIfMissing(const QString& iniPath, QString* error)
{
    const QFileInfo info(iniPath);
    // "velocan.ini" written by another window is the same file.
    if (QFileInfo::exists(findFileIgnoringCase(info.absolutePath(), info.fileName())))
        return true;
    const textfile::Status s = textfile::writeLines(iniPath, defaultConfigurationLines());
    // `error` may be null; the message is stored only when the caller asked for it.
    if (!s && error)
        *error = s.message;
    return s.ok();
}

const QStringList& Nationalitaeten()
{
    // Built once, on the first call. Settings store a position in this list, so the order is part
    // of the file format: index 11 is "GER", and inserting or reordering codes would change which
    // nation every stored index means.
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

int defaultNationIndex(const Settings& settings)
{
    const int nation = settings.get(keys::General::Nationalitaet);
    // Only 0 to 30 are valid indices; for example, a hand-edited 31 or -1 gives the key's fallback
    // instead.
    return (nation >= 0 && nation < Nationalitaeten().size()) ? nation : keys::General::Nationalitaet.fallback;
}

void readStartupConfiguration(const Settings& settings, SharedState& state)
{
    state.DBPruefen = settings.get(keys::Datenbank::Check);
    state.DBLoeschJahre = settings.get(keys::Datenbank::Delete);
    state.Waehrungskurz = settings.get(keys::Waehrung::Kurz);
    state.Datenordner = settings.get(keys::General::Datenordner);
    state.LetzteVeranstaltungLaden = settings.get(keys::General::LoadLastEvent);
    state.LetzteVeranstaltung = settings.get(keys::General::LastEvent);
    // Read once at start: the family decides what the main window offers for the whole run.
    state.Zeitmessfamilie = timingFamilyFromText(settings.get(keys::Zeit::Zeitmessfamilie));
}

} // namespace velocan
