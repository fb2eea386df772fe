#pragma once

#include <QRect>
#include <QStringList>

class QAbstractButton;
class QWidget;

namespace velocan::test {

// The laptop screen every window must fit: organisers run the programs on 1366×768.
inline const QRect kLaptopScreen(0, 0, 1366, 768);

// Finds what of a shown window lies beyond `screen`: the window itself, an open panel or group
// box on it, grids the window could show whole but that leave columns to a sideways scroll or
// show their few rows only by scrolling, and small scroll boxes that scroll for the same reason. Each finding reads
// "window › control: what is wrong".
QStringList beyondScreen(QWidget* window, const QRect& screen);

// The window's cancel button: a shown, enabled button captioned "Abbrechen", "Abbruch",
// "Schließen", "< Zurück" or "Beenden" (mnemonics aside); null when it has none.
QAbstractButton* cancelButtonOf(QWidget* window);

} // namespace velocan::test
