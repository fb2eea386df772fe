#pragma once

#include <QString>
#include <QStringView>

namespace velocan {

// The timing family an installation is set up for: it decides which timing devices, windows and
// time resolution the program offers. Without one (`Keine`) results are taken with the
// stopwatch, the finish order or by hand.
enum class TimingFamily { Keine, Zordex, PMK, QVX };

// The family named by a text as the configuration file writes it ("Zordex", "PMK", "QVX");
// blanks around it do not count, any other text (other case included) is no family.
TimingFamily timingFamilyFromText(QStringView text);
// The family's name as the configuration file writes it; empty for none.
QString timingFamilyText(TimingFamily family);

} // namespace velocan
