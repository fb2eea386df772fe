#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace velocan {

// The look every window of the main program shares: colours by kind of window, the chooser
// panels, and one font name. Windows apply it to themselves when they are created.
//
// In the window's terms: a "panel" is a QFrame used as a container (not a label, scroll area,
// splitter, stacked widget, tool box or LCD, which derive from QFrame in Qt); a "group box" is a
// QGroupBox; a "chooser panel" is a panel whose objectName contains "PopUp". Dialogs and tool
// windows (Qt::Dialog, Qt::Sheet, Qt::Tool without Qt::FramelessWindowHint) get the dialog colour,
// every other window the window colour.
void SetFormDesign(QWidget* Fo);
// The part of the look that reaches the children of a panel or group box.
void SetSubCtrlDesign(QWidget* SubCtrl);

namespace look {
    QString fontName(); // "Microsoft Sans Serif"
    QColor windowColour(); // windows with border none, single or sizeable
    QColor dialogColour(); // dialogs and tool windows
    QColor chooserPanelColour(); // panels named "...PopUp..."
    constexpr int panelFontPointSize = 8;

    // Lets the fonts the windows name ("Microsoft Sans Serif", "Verdana") fall back to fonts a
    // Linux desktop has, so text renders while the family name stays as the windows set it.
    void installFontSubstitutions();

    // What every program of the system sets up once its QApplication exists: its name under the
    // organisation "Velocan", Qt's own dialogs (print, file, colour, font) in German like the rest
    // of the program, and the font substitutions above.
    void programmEinrichten(const QString& programmname);
} // namespace look

} // namespace velocan
