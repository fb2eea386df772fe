/*
 * Reads, checks and writes the [Infosystem] display options, and converts colours between their
 * stored text and QColor. `lesen` clamps each numeric value into the same bounds that `pruefen`
 * enforces, so options just read always pass the check. `speichern` runs the check first and
 * writes nothing when it fails.
 */
#include "output/infodisplay/info_display_options.h"

#include <algorithm>

namespace velocan::infodisplay {

// --- Anzeigeoptionen ---------------------------------------------------------------------------

Anzeigeoptionen Anzeigeoptionen::lesen(const Settings& s)
{
    namespace k = keys::Infosystem;
    Anzeigeoptionen o;
    o.FontSize1 = std::clamp(s.get(k::FontSize1), MinFontSize, MaxFontSize);
    o.FontSize2 = std::clamp(s.get(k::FontSize2), MinFontSize, MaxFontSize);
    o.clBackground = s.get(k::clBackground);
    o.clAlternate = s.get(k::clAlternate);
    o.clWindow = s.get(k::clWindow);
    o.clFont = s.get(k::clFont);
    o.Schriftart = s.get(k::Schriftart);
    // A blank or whitespace-only font name falls back to the key's default.
    if (o.Schriftart.trimmed().isEmpty())
        o.Schriftart = k::Schriftart.fallback.toString();
    // A negative count becomes 0, which shows no leaderboard rows, and a count above 10 becomes
    // 10.
    o.AnzTopResult = std::clamp(s.get(k::AnzTopResult), 0, MaxTopResult);
    // A hand-edited 0 or a negative interval would divide by zero on every lap.
    o.AnzJubiRunden = std::max(1, s.get(k::AnzJubiRunden));
    // Intervals below 2000 ms are raised to 2000 ms.
    o.RotationIntervall = std::max(MinRotationIntervall, s.get(k::RotationIntervall));
    return o;
}

QString Anzeigeoptionen::pruefen() const
{
    // The checks run in a fixed order, and only the first failure is reported.
    if (AnzJubiRunden < 1)
        return QStringLiteral("Der Filtermodus muss mindestens jede 1. Runde anzeigen.");
    if (AnzTopResult < 0 || AnzTopResult > MaxTopResult)
        return QStringLiteral("Im Leaderboard können 0 bis %1 Läufer angezeigt werden.").arg(MaxTopResult);
    if (RotationIntervall < MinRotationIntervall)
        return QStringLiteral("Das Rotationsintervall muss mindestens %1 Sekunden betragen.")
            .arg(MinRotationIntervall / 1000);
    if (FontSize1 < MinFontSize || FontSize1 > MaxFontSize || FontSize2 < MinFontSize || FontSize2 > MaxFontSize)
        return QStringLiteral("Die Schriftgröße muss zwischen %1 und %2 liegen.").arg(MinFontSize).arg(MaxFontSize);
    return {};
}

QString Anzeigeoptionen::speichern(Settings& s) const
{
    if (QString fehler = pruefen(); !fehler.isEmpty())
        return fehler;
    namespace k = keys::Infosystem;
    // The && chain stops at the first write that fails, and the settings' error text is returned.
    // Later keys then keep their old values, and the earlier writes stay in place.
    const bool ok = s.set(k::FontSize1, FontSize1) && s.set(k::FontSize2, FontSize2)
        && s.set(k::clBackground, clBackground) && s.set(k::clAlternate, clAlternate) && s.set(k::clWindow, clWindow)
        && s.set(k::clFont, clFont) && s.set(k::Schriftart, Schriftart) && s.set(k::AnzTopResult, AnzTopResult)
        && s.set(k::AnzJubiRunden, AnzJubiRunden) && s.set(k::RotationIntervall, RotationIntervall);
    return ok ? QString() : s.lastError();
}

// --- colours -------------------------------------------------------------------------------------

namespace {
    struct Farbname {
        QStringView name;
        QRgb rgb;
    };
    constexpr Farbname kFarbnamen[]
        = { { u"clBlack", 0x000000 }, { u"clMaroon", 0x800000 }, { u"clGreen", 0x008000 }, { u"clOlive", 0x808000 },
              { u"clNavy", 0x000080 }, { u"clPurple", 0x800080 }, { u"clTeal", 0x008080 }, { u"clGray", 0x808080 },
              { u"clSilver", 0xC0C0C0 }, { u"clRed", 0xFF0000 }, { u"clLime", 0x00FF00 }, { u"clYellow", 0xFFFF00 },
              { u"clBlue", 0x0000FF }, { u"clFuchsia", 0xFF00FF }, { u"clAqua", 0x00FFFF }, { u"clWhite", 0xFFFFFF } };
}

QColor farbeAusText(const QString& text, const QColor& ersatz)
{
    const QString t = text.trimmed();
    // Names match regardless of case. Surrounding blanks were trimmed away above.
    for (const Farbname& f : kFarbnamen)
        if (t.compare(f.name, Qt::CaseInsensitive) == 0)
            return QColor(f.rgb);
    if (t.startsWith(u'$')) {
        bool ok = false;
        // The digits after '$' are read as one hex number whose lowest byte is red, the next byte
        // green and the third byte blue, and any higher byte is dropped. Example: "$000000FF"
        // gives red 255, green 0, blue 0.
        const uint bgr = t.mid(1).toUInt(&ok, 16);
        if (ok)
            return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    }
    return ersatz;
}

QString farbeAlsText(const QColor& farbe)
{
    // Alpha is masked off, so a translucent colour still matches a name.
    const QRgb rgb = farbe.rgb() & 0xFFFFFF;
    for (const Farbname& f : kFarbnamen)
        if (f.rgb == rgb)
            return f.name.toString();
    // Otherwise the text is "$00" followed by blue, green and red as two upper-case hex digits
    // each. This is the byte order that farbeAusText reads, so writing a colour and reading it
    // back gives the same colour.
    return QStringLiteral("$00%1%2%3")
        .arg(farbe.blue(), 2, 16, QLatin1Char('0'))
        .arg(farbe.green(), 2, 16, QLatin1Char('0'))
        .arg(farbe.red(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace velocan::infodisplay
