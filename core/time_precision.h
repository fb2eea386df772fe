#pragma once

namespace velocan {

// How precisely a run time is written: hundredths, tenths or whole seconds (added team times,
// the stopwatch's reading, the time list's edit mask).
enum class Zeitgenauigkeit { Hundertstel = 0, Zehntel = 1, Sekunden = 2 };

} // namespace velocan
