#pragma once

#include <QList>
#include <QPointer>

class QWidget;

namespace velocan {

class EventDocument;

// The windows of the open event: every window the main window holds works on the event that was
// open when it was first shown (its EventBinding) and goes before another event becomes the open
// one, asked as closing the event asks it, unless the window itself says that it works on no
// event. That rule is the one list; a window added to the program is in it without being named
// anywhere.

// Marks `window` as one that works on no event (the main window, the configuration, the starter
// and club databases, the information window, the choice of a server): another event opened
// leaves it open. Before the window is first shown.
void markIndependentOfEvent(QWidget* window);
bool isIndependentOfEvent(const QWidget* window);

// The windows of the open event that `holder` holds and that are shown, the innermost first (each
// before a window that holds it): every window it holds but those marked independent of the
// event, and what those hold.
QList<QPointer<QWidget>> openWindowsOfEvent(const QWidget* holder);

// From now on every window but those marked independent of the event is bound, when it is first
// shown, to the event open in `document` then (EventBinding::bind), so that what it sends or saves
// after another event was opened is refused. Once per document; the binding lives as long as the
// document.
void bindWindowsToTheirEvent(EventDocument& document);

} // namespace velocan
