#pragma once

#include "core/timing_records.h"

#include <QList>
#include <QString>

#include <functional>

#include <optional>

class QWidget;

namespace velocan {

class Session;
class TimeReaderWindow;
enum class TimeCorrectionTask;
struct TimingWindowHooks;

// What the main window and the timing window open of time corrections, error lists, split-time
// import, lap capture and lap analysis.

// The timing window's "Läufer hinzufügen" and "Läufer ändern" (see TimeCorrectionTask): the
// time-correction window, non-modal, owned by the timing window. `participantSearch`
// serves its search button (disabled without it).
void openTimeCorrection(Session& session, TimeReaderWindow& timing, QWidget* parent, TimeCorrectionTask task,
    int startnummer, std::function<QString(QWidget*)> participantSearch = {});

// The timing window's error-list editor. On "&Speichern" it has stored the converted records in the
// timing window's results file, sent the finished ones and only then rewritten the error file; it
// hands back an empty list (the timing window then reads the error file again and refreshes its
// grid). Nothing when cancelled: then nothing changed.
std::optional<QList<TZwischenZeiten>> openErrorListEditor(Session& session, TimeReaderWindow& timing, QWidget* parent);

// The timing window's "Import Zwischenzeiten (separate Zeitmessanlage)", modal.
void openSplitTimeImport(Session& session, TimeReaderWindow& timing, QWidget* parent);

// Sets the three hooks above in `hooks` for the timing window `timing`. Call it after
// `participantSearch` is set: the correction window's search uses it.
void setCorrectionHooks(TimingWindowHooks& hooks, Session& session, TimeReaderWindow& timing);

// Main-window command "Restmetererfassung": remaining-metre capture (changes existing lap records).
// `participantSearch` serves the lap windows' "Teilnehmer suchen".
void openRemainingMetreCapture(
    Session& session, QWidget* parent, std::function<QString(QWidget*)> participantSearch = {});
// Capture chooser "&Runden- und Restmetererfassung": refused on a workstation; result capture of
// hour runs (creates lap records).
void openLapAndRemainingMetreCapture(
    Session& session, QWidget* parent, std::function<QString(QWidget*)> participantSearch = {});
// Main-window command "Rundenanalyse": non-modal, frees itself when closed.
void openLapAnalysis(Session& session, QWidget* parent, std::function<QString(QWidget*)> participantSearch = {});

} // namespace velocan
