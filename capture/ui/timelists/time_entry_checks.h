#pragma once

#include <QString>

class QWidget;

namespace velocan {

class Prompter;
class TimeTextEdit;

// Shows the message of a time field left with a tens digit 6 to 9 in its minutes or seconds and
// gives the field the focus back.
void connectTimeFieldChecks(TimeTextEdit* edit, Prompter& prompter);

// The text of a time field when it holds a complete, valid time; otherwise the message is shown,
// the field gets the focus and the text is empty.
QString takeTimeText(TimeTextEdit* edit, Prompter& prompter);

} // namespace velocan
