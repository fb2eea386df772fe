#pragma once

#include "core/ui/common_look.h"

#include <QLineEdit>
#include <QString>
#include <QWidget>

// The looks the participant entry window's parts share: the main button's captions and the
// grey of a locked box.
namespace velocan::entrylook {

// The captions of the registration window's main button: it starts an entry, then adds it.
inline const QString kNeu = QStringLiteral("&Neu");
inline const QString kHinzufuegen = QStringLiteral("&Hinzufügen");

inline void setBackground(QWidget* w, bool white)
{
    // A style sheet replaces the palette's disabled text colour with the style's pale grey: the
    // look's readable grey is named here again.
    w->setStyleSheet(white
            ? QString()
            : QStringLiteral("background-color: #d4d0c8; color: %1;").arg(look::disabledTextColour().name()));
}

inline void enableWhite(QWidget* w, bool on)
{
    w->setEnabled(on);
    setBackground(w, on);
}

inline void setBibColour(QLineEdit* edit, bool active)
{
    edit->setStyleSheet(active
            ? QStringLiteral("background-color: #BD0000; color: white;")
            : QStringLiteral("background-color: #d4d0c8; color: %1;").arg(look::disabledTextColour().name()));
}

} // namespace velocan::entrylook
