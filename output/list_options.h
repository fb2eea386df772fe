#pragma once

#include "core/settings.h"

#include <QColor>
#include <QSet>
#include <QString>

namespace velocan {

// The output media of a result list, as `Listenoptionen::AusgabeMedium` names them.
namespace medium {
    inline const QString Screen = QStringLiteral("Screen");
    inline const QString Printer = QStringLiteral("Printer");
    inline const QString HTML = QStringLiteral("HTML");
    inline const QString CSV = QStringLiteral("CSV");
    inline const QString Urkunde = QStringLiteral("Urkunde");
}

// `General.Hintergrund`: six hexadecimal digits in the order blue, green, red. Anything else
// (a hand-edited file, a stray "$00" prefix, seven digits) is white, so an HTML page never gets
// a colour made of whatever digits happened to be there.
bool istHintergrundText(const QString& text);
QColor hintergrundFarbe(const QString& text);
QString hintergrundText(const QColor& colour); // the colour back in blue, green, red order
QString hintergrundHtml(const QString& text); // "#RRGGBB" for an HTML page

// The list-output settings (`Listenoptionen`): every list window and the print code read them.
// One object lives for the whole program run; each creation of the list output window reloads the
// ini-backed values (`laden`) and resets the values marked so; everything else keeps the value of
// the last run.
struct Listenoptionen {
    struct GeneralWerte {
        QString Schrift = keys::General::Schrift.fallback.toString(); // font of all printed lists
        QString Hintergrund = keys::General::Hintergrund.fallback.toString(); // see hintergrundFarbe
    };

    struct ErgebnislisteWerte {
        static constexpr int KopftextLaenge = 60;
        static constexpr int FusstextLaenge = 90;
        static constexpr int MinSpaltenbreite = 18; // mm

        QString Kopftext;
        QString Fusstext;
        int Kopfausrichtung = 0; // 0 left, 1 centred, 2 right (Textausrichtung of the print engine)
        int Fussausrichtung = 0;
        bool Fortlaufend = true;
        bool Komplettprotokoll = true;
        bool Startnummern = true;
        bool Fusszeile = false; // page bottom limit 19 mm instead of 14 mm
        bool Kopfzeile = false;
        bool Gesamtplatz = true;
        bool PlatzGeschlecht = true;
        bool PlatzAK = true;
        bool Bundesland = true;
        bool Nation = true;
        bool Deckblatt = false;
        bool KopfSeite1 = false;
        bool Einzellaeufer = true; // ini key "Einzelläufer"
        bool SingleTime = true;
        bool Kopflogo = false; // cleared for the run when the logo file cannot be loaded
        bool ZeitRunden = false;
        bool SpalteDLV = false;
        bool AKDrucken = true;
        bool Rahmen = false;
        bool PRModus = false;
        bool Zwischenstand = false;
        bool Zwischenzeiten = false;
        bool DNFDrucken = false;
        bool DNSDrucken = false;
        int Spaltenbreite = 23; // mm, never below MinSpaltenbreite
        int MaxRank = 3;
    };

    struct StartlisteWerte {
        bool Fortlaufend = true;
        bool StartGeld = false;
        bool KopfSeite1 = false;
        bool Fusszeile = false; // prints Ergebnisliste.Fusstext
        bool Kopfzeile = false; // prints Ergebnisliste.Kopftext
        bool DruckSonderwertungen = false;
        bool Alphabetisch = false;
        bool SortierungAK = false;
        QString Medium = medium::Printer; // "Screen", "Printer" or "HTML"
    };

    GeneralWerte General;
    ErgebnislisteWerte Ergebnisliste;
    StartlisteWerte Startliste;

    // Never stored in the configuration file.
    QString AusgabeMedium = medium::Printer; // result-list medium, see `medium`
    bool AlleMeldungen = true;
    bool NurBezahlte = true;
    bool Siegerehrungsliste = false;
    bool Sonderauswertung = false;
    QString SonderauswertungTitel;
    int Zwischenzeitindex = -1; // recorded time 1 to 11 of the special evaluation, -1 none
    bool Teamliste = false;
    bool Sonderliste = false;
    bool StartlistenModus = false;
    int DruckbereichVon = 1; // first and last page to print
    int DruckbereichBis = 1;
    bool MeldelisteFortlaufend = false;
    QString Ausgabedatei;
    // The list dialogs' ticks that stood grey when a dialog was confirmed: their box did not
    // apply to the medium or the list chosen, so the run took the option as off (it is off in
    // `Ergebnisliste`, `Startliste` or `Siegerehrungsliste`), but the tick stays the user's: each
    // dialog shows it ticked again and "Optionen speichern" writes it as on. Each is named by its
    // section and key in the configuration file (hakenName: "Startliste/Kopfzeile"); the award
    // list, which has none, by "Siegerehrungsliste".
    QSet<QString> GraueHaken;

    // The list output window's creation: reads every ini-backed value (missing or unreadable
    // keys give their defaults; texts are cut to their lengths, alignments outside 0 to 2 read
    // as left, column widths below 18 mm are 18 mm, a colour that is not six hexadecimal digits
    // is white) and resets AlleMeldungen, NurBezahlte,
    // Siegerehrungsliste, Sonderauswertung, Zwischenzeitindex, Ausgabedatei and GraueHaken. A Medium key
    // outside its range leaves AusgabeMedium / Startliste.Medium as they were.
    void laden(const Settings& settings);

    // The start-list dialog's "Optionen speichern": the [Startliste] flags, [Ergebnisliste]
    // Kopflogo (each flag as the user's tick, grey ones as on), [General] Schrift and Hintergrund
    // and [Startliste] Medium := `mediumIndex`. False with settings.lastError() when the file could
    // not be written.
    [[nodiscard]] bool startlisteSpeichern(Settings& settings, int mediumIndex) const;
    // The text dialog's "Text für spätere Ausdrucke speichern": text and alignment.
    [[nodiscard]] bool kopftextSpeichern(Settings& settings) const;
    [[nodiscard]] bool fusstextSpeichern(Settings& settings) const;

    // The name of a key's tick among GraueHaken: its section and its name.
    static QString hakenName(const FlagKey& key) { return key.section.toString() + u'/' + key.name.toString(); }
    // The user's tick of an option named as in GraueHaken: on for the last run, or kept grey.
    bool haken(bool option, QStringView name) const { return option || GraueHaken.contains(name.toString()); }
    bool haken(bool option, const FlagKey& key) const { return haken(option, hakenName(key)); }
    // Whether the box of the option named as in GraueHaken stood grey when its dialog was confirmed.
    void grauMerken(QStringView name, bool grau);

    // Startliste.Medium as the index 0 screen, 1 printer, 2 HTML (1 for an unknown text).
    int startlisteMediumIndex() const;
    static QString startlisteMediumText(int index); // empty for an index outside 0 to 2
};

} // namespace velocan
