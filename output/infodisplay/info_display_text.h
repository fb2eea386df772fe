#pragma once

#include <QLocale>
#include <QString>

// Text helpers that the display's rules and the display itself share.
namespace velocan::infodisplay {

inline const QLocale& deutsch()
{
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

inline QString jubilaeumsTitel(int n) { return QStringLiteral("Anzeige jeder %1. Runde").arg(n); }

// The title while no course is chosen: what the display waits for, and where the choice is.
inline QString streckenauswahlTitel() { return QStringLiteral("Bitte Strecken wählen (rechte Maustaste oder Strg+A)"); }

inline int zahl(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace velocan::infodisplay
