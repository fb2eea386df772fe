#pragma once

class QAbstractButton;

namespace velocan {

// Lets Escape act as `cancelButton` in its window: while the button is shown and enabled and its
// window is active, Escape clicks it. Windows that are no dialog (a plain widget or main window)
// have no key of their own for it; in a dialog the button's own reaction replaces the plain
// reject, so a cancel that asks first asks on Escape too.
void bindEscapeTo(QAbstractButton* cancelButton);

} // namespace velocan
