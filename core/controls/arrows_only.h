#pragma once

class QSpinBox;

namespace velocan {

// Turns a spin box into the pair of arrows beside the edit that shows its number: the box's own
// text field is hidden and the box is as narrow as its arrows, so that the number is not shown
// twice. The arrows and the arrow keys still step the value.
void showArrowsOnly(QSpinBox* spin);

} // namespace velocan
