#pragma once

#include <QString>

class QLabel;

namespace velocan {

// Shortens the caption of a label to about `width` pixels: characters are kept from the start
// while the label stays within width - 8 pixels, then "..." follows. A caption that fits already
// stays as it is.
void BeschriftungKuerzen(QLabel* label, int width);

// This computer's name as the network knows it.
QString RechnernameLesen();

} // namespace velocan
