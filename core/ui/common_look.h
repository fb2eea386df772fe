#pragma once

#include <QColor>
#include <QIcon>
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
    // The contrast ratio of two colours (1 to 21), by their relative luminance.
    double contrastRatio(const QColor& a, const QColor& b);
    // `text` when it is readable on `background` (contrast at least 4.5:1), else white or black,
    // whichever stands out more.
    QColor readableTextOn(const QColor& text, const QColor& background);
    // Texts of disabled controls: readable on all three colours above (contrast at least 4.5:1).
    QColor disabledTextColour();
    constexpr int panelFontPointSize = 8;
    // The size of the program's font where a window sets none of its own.
    constexpr int programFontPointSize = 8;

    // `icon` drawn at `size` × `size` pixels: where it has no picture that large, its largest one
    // is scaled up, so that every picture of a row of buttons has the same size.
    QIcon iconOfSize(const QIcon& icon, int size);

    // Lets the fonts the windows name ("Microsoft Sans Serif", "Verdana") fall back to fonts a
    // Linux desktop has, so text renders while the family name stays as the windows set it.
    void installFontSubstitutions();

    // What every program of the system sets up once its QApplication exists: its name under the
    // organisation "Velocan", Qt's own dialogs (print, file, colour, font) in German like the rest
    // of the program, the font substitutions above, and the look's font as the program's font.
    void setUpProgram(const QString& programName);
} // namespace look

} // namespace velocan
