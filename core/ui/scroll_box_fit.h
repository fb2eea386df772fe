#pragma once

class QScrollArea;

namespace velocan::look {

// Lets a scroll box of a few controls (the check boxes of the competitions) ask for the room of its
// whole content, so that its window shows it without scrolling; only content taller than half the
// screen scrolls. Call it after the content is set.
void fitScrollBoxToContents(QScrollArea* box);

} // namespace velocan::look
