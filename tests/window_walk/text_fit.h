#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace velocan::test {

// Finds the texts a window shows only in part: a label, check box, radio button, button, tool
// button, group-box title, status message or tab narrower than its text, and a grid column
// narrower than its widest cell where no scroll bar lets the user reach the rest. Each finding
// reads "window › control: what is cut". The window must be shown.
QStringList cutTexts(QWidget* window);

// Whether the look's sans font resolves to the font the windows were measured for. Without it
// (Liberation Sans, installed by scripts/install-deps.sh) every finding would be a font artefact.
bool lookFontIsMetricCompatible(QString* resolvedFamily = nullptr);

} // namespace velocan::test
