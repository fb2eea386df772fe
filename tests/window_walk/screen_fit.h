#pragma once

#include <QRect>
#include <QStringList>

class QAbstractButton;
class QWidget;

namespace velocan::test {

// The screens every window must fit: organisers run the programs on laptops of 1366×768, and many
// race-day laptops have 1024×768.
inline const QRect kLaptopScreen(0, 0, 1366, 768);
inline const QRect kSmallScreen(0, 0, 1024, 768);

// The screen the walk runs on: the primary screen, which its ctest entry sets to one of the above.
QRect walkScreen();

// Finds what of a shown window lies beyond `screen` or does not fit in the window: the window
// itself, an open panel or group box on it; a grid that lies partly outside its window, leaves
// columns to a sideways scroll that a wider window could show, has room for fewer than three rows,
// or scrolls sideways for a few pixels; small scroll boxes that scroll though the window could
// show them whole; and controls drawn over one another (overlappingControls, fits_screen.h).
// Each finding reads "window › control: what is wrong".
QStringList beyondScreen(QWidget* window, const QRect& screen);

// Whether `panel` is one of the pop-up panels a window opens over its controls: its object name
// says "PopUp", as the look recognises them.
bool isPopUpPanel(const QWidget* panel);

// The window's cancel button: a shown, enabled button captioned "Abbrechen", "Abbruch",
// "Schließen", "< Zurück" or "Beenden" (mnemonics aside); null when it has none.
QAbstractButton* cancelButtonOf(QWidget* window);

} // namespace velocan::test
