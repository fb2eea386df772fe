/*
 * Converts the background colour between its stored six-digit blue-green-red text, a QColor and an
 * HTML colour, and moves the list options between Settings and Listenoptionen. laden fills the
 * ini-backed fields and clears the per-run ones. The save methods write selected keys back and
 * stop at the first write that fails. grauMerken records the grey ticks that haken and the
 * start-list save turn back on.
 */
#include "output/list_options.h"

#include <QRegularExpression>

#include <algorithm>

namespace velocan {

namespace {

    // Any alignment other than 0, 1 or 2, negative ones included, reads as 0.
    int ausrichtung(int value) { return value >= 0 && value <= 2 ? value : 0; }

} // namespace

bool istHintergrundText(const QString& text)
{
    // Anchored at both ends, so a "$" prefix or a seventh digit fails; the expression is built
    // once and reused for every call.
    static const QRegularExpression sixHexDigits(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    return sixHexDigits.match(text).hasMatch();
}

QColor hintergrundFarbe(const QString& text)
{
    if (!istHintergrundText(text))
        return QColor(Qt::white);
    // The check above leaves only six hex digits, so the conversion cannot fail. The low byte is
    // red: "0000FF" gives 0x0000FF, and so red 255, green 0, blue 0.
    const uint bgr = text.toUInt(nullptr, 16);
    return QColor(
        static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu), static_cast<int>((bgr >> 16) & 0xFFu));
}

QString hintergrundText(const QColor& colour)
{
    // The inverse of hintergrundFarbe: red 255, green 128, blue 0 gives 0x0080FF, written as
    // "0080FF". The zero padding keeps a colour without blue at six digits, so istHintergrundText
    // still accepts it.
    const uint bgr = static_cast<uint>(colour.blue()) << 16 | static_cast<uint>(colour.green()) << 8
        | static_cast<uint>(colour.red());
    return QStringLiteral("%1").arg(bgr, 6, 16, QLatin1Char('0')).toUpper();
}

// Goes through hintergrundFarbe, so "0080FF" becomes "#FF8000", and any text that is not six hex
// digits becomes "#FFFFFF".
QString hintergrundHtml(const QString& text) { return hintergrundFarbe(text).name(QColor::HexRgb).toUpper(); }

void Listenoptionen::laden(const Settings& settings)
{
    namespace E = keys::Ergebnisliste;
    namespace S = keys::Startliste;

    General.Schrift = settings.get(keys::General::Schrift);
    // Every writer of the colour (HTML pages, the colour dialog) gets six valid digits.
    General.Hintergrund = settings.get(keys::General::Hintergrund);
    // An invalid stored colour is replaced by the key's fallback rather than kept.
    if (!istHintergrundText(General.Hintergrund))
        General.Hintergrund = keys::General::Hintergrund.fallback.toString();

    auto& e = Ergebnisliste;
    // Texts longer than the limits are cut: a 75-character header keeps its first 60 characters.
    e.Kopftext = settings.get(E::Kopftext).left(ErgebnislisteWerte::KopftextLaenge);
    e.Fusstext = settings.get(E::Fusstext).left(ErgebnislisteWerte::FusstextLaenge);
    e.Kopfausrichtung = ausrichtung(settings.get(E::Kopfausrichtung));
    e.Fussausrichtung = ausrichtung(settings.get(E::Fussausrichtung));
    e.Fortlaufend = settings.get(E::Fortlaufend);
    e.Komplettprotokoll = settings.get(E::Komplettprotokoll);
    e.Startnummern = settings.get(E::Startnummern);
    e.Fusszeile = settings.get(E::Fusszeile);
    e.Kopfzeile = settings.get(E::Kopfzeile);
    e.Gesamtplatz = settings.get(E::Gesamtplatz);
    e.PlatzGeschlecht = settings.get(E::PlatzGeschlecht);
    e.PlatzAK = settings.get(E::PlatzAK);
    e.Bundesland = settings.get(E::Bundesland);
    e.Nation = settings.get(E::Nation);
    e.Deckblatt = settings.get(E::Deckblatt);
    e.KopfSeite1 = settings.get(E::KopfSeite1);
    e.Einzellaeufer = settings.get(E::Einzellaeufer);
    e.SingleTime = settings.get(E::SingleTime);
    e.Kopflogo = settings.get(E::Kopflogo);
    e.ZeitRunden = settings.get(E::ZeitRunden);
    e.SpalteDLV = settings.get(E::SpalteDLV);
    e.AKDrucken = settings.get(E::AKDrucken);
    e.Rahmen = settings.get(E::Rahmen);
    e.PRModus = settings.get(E::PRModus);
    e.Zwischenstand = settings.get(E::Zwischenstand);
    e.Zwischenzeiten = settings.get(E::Zwischenzeiten);
    e.DNFDrucken = settings.get(E::DNFDrucken);
    e.DNSDrucken = settings.get(E::DNSDrucken);
    // A narrower column than the input dialog allows would squeeze the split times into each
    // other (and 0 or less into nothing at all).
    e.Spaltenbreite = std::max(settings.get(E::Spaltenbreite), int { ErgebnislisteWerte::MinSpaltenbreite });
    e.MaxRank = settings.get(E::MaxRank);
    // Stored indices 0 to 3 give Screen, Printer, HTML and CSV. Unlike startlisteMediumText, this
    // switch accepts index 3.
    switch (settings.get(E::Medium)) {
    case 0:
        AusgabeMedium = medium::Screen;
        break;
    case 1:
        AusgabeMedium = medium::Printer;
        break;
    case 2:
        AusgabeMedium = medium::HTML;
        break;
    case 3:
        AusgabeMedium = medium::CSV;
        break;
    default:
        break; // leaves the medium of the last run
    }

    auto& s = Startliste;
    s.Fortlaufend = settings.get(S::Fortlaufend);
    s.StartGeld = settings.get(S::StartGeld);
    s.KopfSeite1 = settings.get(S::KopfSeite1);
    s.Fusszeile = settings.get(S::Fusszeile);
    s.Kopfzeile = settings.get(S::Kopfzeile);
    s.DruckSonderwertungen = settings.get(S::DruckSonderwertungen);
    s.Alphabetisch = settings.get(S::Alphabetisch);
    s.SortierungAK = settings.get(S::SortierungAK);
    // An index outside 0 to 2, CSV's 3 included, gives an empty text and leaves Startliste.Medium
    // as it was.
    const QString startMedium = startlisteMediumText(settings.get(S::Medium));
    if (!startMedium.isEmpty())
        s.Medium = startMedium;

    // Only these per-run values are reset. Teamliste, Sonderliste, StartlistenModus,
    // SonderauswertungTitel, the print range and MeldelisteFortlaufend keep whatever the last run
    // left in them.
    AlleMeldungen = true;
    NurBezahlte = true;
    Siegerehrungsliste = false;
    Sonderauswertung = false;
    Zwischenzeitindex = -1;
    Ausgabedatei.clear();
    GraueHaken.clear();
}

void Listenoptionen::grauMerken(QStringView name, bool grau)
{
    // GraueHaken is a set: marking a name grey twice stores it once, and clearing a name that is
    // not there changes nothing.
    if (grau)
        GraueHaken.insert(name.toString());
    else
        GraueHaken.remove(name.toString());
}

bool Listenoptionen::startlisteSpeichern(Settings& settings, int mediumIndex) const
{
    namespace S = keys::Startliste;
    const auto& s = Startliste;
    // The user's ticks, grey ones included.
    const auto tick = [&](const FlagKey& key, bool option) { return settings.set(key, haken(option, key)); };
    // The && chain stops at the first write that fails. Every key after it, Medium included, keeps
    // its old stored value.
    return tick(S::Alphabetisch, s.Alphabetisch) && tick(S::SortierungAK, s.SortierungAK)
        && tick(S::Fortlaufend, s.Fortlaufend) && tick(S::Kopfzeile, s.Kopfzeile) && tick(S::Fusszeile, s.Fusszeile)
        && tick(S::StartGeld, s.StartGeld) && tick(S::KopfSeite1, s.KopfSeite1)
        && tick(keys::Ergebnisliste::Kopflogo, Ergebnisliste.Kopflogo)
        && tick(S::DruckSonderwertungen, s.DruckSonderwertungen)
        && settings.set(keys::General::Schrift, General.Schrift)
        && settings.set(keys::General::Hintergrund, General.Hintergrund) && settings.set(S::Medium, mediumIndex);
}

bool Listenoptionen::kopftextSpeichern(Settings& settings) const
{
    // The alignment is written only once the text itself was written successfully.
    return settings.set(keys::Ergebnisliste::Kopftext, Ergebnisliste.Kopftext)
        && settings.set(keys::Ergebnisliste::Kopfausrichtung, Ergebnisliste.Kopfausrichtung);
}

bool Listenoptionen::fusstextSpeichern(Settings& settings) const
{
    // As with the header, a failed text write leaves the stored alignment untouched.
    return settings.set(keys::Ergebnisliste::Fusstext, Ergebnisliste.Fusstext)
        && settings.set(keys::Ergebnisliste::Fussausrichtung, Ergebnisliste.Fussausrichtung);
}

int Listenoptionen::startlisteMediumIndex() const
{
    // Any text other than Screen or HTML, including Printer, CSV or a damaged value, gives 1.
    if (Startliste.Medium == medium::Screen)
        return 0;
    if (Startliste.Medium == medium::HTML)
        return 2;
    return 1;
}

QString Listenoptionen::startlisteMediumText(int index)
{
    switch (index) {
    case 0:
        return medium::Screen;
    case 1:
        return medium::Printer;
    case 2:
        return medium::HTML;
    default:
        return {};
    }
}

} // namespace velocan
