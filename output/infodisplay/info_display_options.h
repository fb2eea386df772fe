#pragma once

#include "core/settings.h"

#include <QColor>
#include <QString>

namespace velocan {

class Settings;

namespace infodisplay {

    // The [Infosystem] settings, read with their bounds: a jubilee interval below 1 would divide by
    // zero, a leaderboard is 0 to 10 long, a page stays at least two seconds, fonts stay readable.
    struct Anzeigeoptionen {
        int FontSize1 = 24;
        int FontSize2 = 18;
        QString clBackground = QStringLiteral("clNavy");
        QString clAlternate = QStringLiteral("$00FF9B9B");
        QString clWindow = QStringLiteral("$00FF9B9B");
        QString clFont = QStringLiteral("clBlack");
        QString Schriftart = QStringLiteral("Arial");
        int AnzTopResult = 6;
        int AnzJubiRunden = 100;
        int RotationIntervall = 2000; // ms

        static constexpr int MinFontSize = 6;
        static constexpr int MaxFontSize = 200;
        static constexpr int MaxTopResult = 10;
        static constexpr int MinRotationIntervall = 2000;

        static Anzeigeoptionen lesen(const Settings& settings);
        // Refuses values out of range with a German message and writes nothing then; returns
        // the message (empty when everything was written).
        [[nodiscard]] QString speichern(Settings& settings) const;
        // The first value out of range, as a German message; empty when all are sound.
        QString pruefen() const;
    };

    // Colours of the settings: a colour name ("clNavy") or "$00" and six hex digits in the order
    // blue, green, red. An unknown text gives `ersatz`.
    QColor farbeAusText(const QString& text, const QColor& ersatz = Qt::black);
    QString farbeAlsText(const QColor& farbe);

} // namespace infodisplay
} // namespace velocan
