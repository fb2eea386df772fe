#pragma once

#include "capture/timelists/time_export_converters.h"

#include <functional>

class QWidget;

namespace velocan {

class Session;

// The main window's commands and chooser entries that open the windows of time lists, their
// converters, the merge and the CSV result import. Each window is new, not modal, and frees itself
// when it closes.

// "Zeitdatei bearbeiten".
QWidget* openTimeListEditor(Session& session, QWidget* parent);
// "Stoppuhr DIGI PC-110", "Stoppuhr DIGI PC-111", "LA-Manager Zeitdatei", "StopWatch-Zeitdatei".
QWidget* openTimeImport(Session& session, timeexport::Quelle source, QWidget* parent);
// "Z&usammenführung von Zeit- und Zieleinlaufdatei": refused on a workstation with its notice.
// `back` shows the capture chooser again ("< Zurück").
QWidget* openTimeListMerge(Session& session, QWidget* parent, std::function<void()> back);
// "Ergebnis&import aus Excel- oder Textdatei": refused on a workstation with its notice.
QWidget* openResultImport(Session& session, QWidget* parent);

} // namespace velocan
