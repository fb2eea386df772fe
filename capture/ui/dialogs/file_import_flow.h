#pragma once

#include "capture/timing_file_import.h"

#include <QString>

class QWidget;

namespace velocan {

class Session;

// The timing window's two file imports as the user goes through them: the file dialog first, then
// the checks of the file, then the one question, then the import (which reports through the
// prompter and the import's signals). An empty `path` opens the file dialog; cancelling it ends
// the command. True when the import started.
namespace timingimportflow {
    // "aus Textdatei" (filter "Textdatei|*.txt").
    bool importTextFile(Session& session, TimingFileImport& import, const TimingFileImport::Einstellungen& e,
        QWidget* parent, const QString& path = {});
    // "Import Startzeiten aus Textdatei oder CSV" (filter "Velocan Startzeiten|*.txt|CSV-Import|*.csv").
    bool importStartTimes(Session& session, TimingFileImport& import, const TimingFileImport::Einstellungen& e,
        QWidget* parent, const QString& path = {});
}

} // namespace velocan
