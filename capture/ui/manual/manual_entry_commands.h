#pragma once

class QWidget;

namespace velocan {

class Session;
class ManualEntryWindow;

// The main window's commands and chooser entries of manual entry, the stopwatch, the speaker
// information and the result tools. Each opens its window non-modal and returns it.

// "&manuelle Ergebniseingabe" (chooser) and "&Einzelkorrektur" (menu): manual result entry.
ManualEntryWindow* openManualResultEntry(Session& session, QWidget* parent);
// "t&echnische Zeiterfassung mit Velocan-Stoppuhr": the time is taken when the number is entered.
ManualEntryWindow* openTechnicalStopwatchCapture(Session& session, QWidget* parent);
// "m&anuelle Zeiterfassung mit Velocan-Stoppuhr": the number first, then "&Zeit einstoppen".
ManualEntryWindow* openManualStopwatchCapture(Session& session, QWidget* parent);
// The main window's "Sprecherinformation" when no timing family is set.
ManualEntryWindow* openSpeakerInformation(Session& session, QWidget* parent);
// "Se&rienkorrektur".
QWidget* openSeriesCorrection(Session& session, QWidget* parent);
// "Zeitenrechner", and the timing window's hook TimingWindowHooks::timeCalculator.
QWidget* openTimeCalculator(Session& session, QWidget* parent);

} // namespace velocan
