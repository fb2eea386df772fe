#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace velocan {

// The timing system an event is timed with, as line 7 of the event file numbers it: which device
// the timing window reads and how it reaches it. The numbers are the ones the event file, the
// event editor's box (item number + 1) and the lap-counting program's argument use.
//
// A number outside -1 to 3 (a file edited by hand) names no system of this program; it is kept as
// it is, so that it reaches the lap-counting program as the file gives it.
enum class TimingSystem : int {
    Keines = -1, // the event has no timing system (opened without a timing family)
    BrindleSeriell = 0, // the Brindle reader on a serial port, shown as "System Zordex"
    CorvaneSeriell = 1, // the Corvane reader on a serial port
    CorvaneNetzwerk = 2, // the Corvane reader on the network
    PacemarkNetzwerk = 3, // the Pacemark decoder on the network
};

// The system with that number, any number kept as it is.
TimingSystem timingSystemFromNumber(int number);
// The system's number.
int timingSystemNumber(TimingSystem system);

// The system a text names by its number, as line 7 of the event file is read: a text that is no
// decimal number names the Brindle reader (0).
TimingSystem timingSystemFromText(QStringView text);
// The system's number as text, as line 7 and the lap-counting program's argument write it.
QString timingSystemText(TimingSystem system);

// True for the four systems 0 to 3; false for none and for a number outside them.
bool isKnownTimingSystem(TimingSystem system);
// True for the systems from 2 on, which reach their device over the network; none and the serial
// systems read no network. (A number above 3 counts with the network systems, a number below -1
// with the others.)
bool isNetworkTimingSystem(TimingSystem system);

// Display names of the timing systems by their number 0 to 3.
const QStringList& Zeitmesssysteme();
// The display name of a system; empty for none and for a number outside 0 to 3.
QString timingSystemName(TimingSystem system);

} // namespace velocan
