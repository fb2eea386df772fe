#pragma once

#include <functional>

class QAbstractButton;
class QWidget;

namespace velocan {

// Lets Escape act as `cancelButton` in its window: while the button is shown and enabled and its
// window is active, Escape clicks it. Windows that are no dialog (a plain widget or main window)
// have no key of their own for it; in a dialog the button's own reaction replaces the plain
// reject, so a cancel that asks first asks on Escape too.
void bindEscapeTo(QAbstractButton* cancelButton);

// Lets Escape close `panel`, a pop-up panel shown over its window's controls: while the panel is
// shown and its window active, Escape pressed anywhere in that window runs `close` instead of
// what Escape does in the window (its cancel button, a dialog's reject), so the window stays open
// with what was typed in it. `close` hides the panel; where the panel holds the window's data (an
// address), it keeps what was typed there too.
void closePanelOnEscape(QWidget* panel, std::function<void()> close);

} // namespace velocan
