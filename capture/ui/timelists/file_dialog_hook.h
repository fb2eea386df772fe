#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace velocan {

// A file dialog a window of the time lists asks for a path; tests answer it instead of a dialog.
struct TimeListFileRequest {
    bool save = false; // a save dialog (asks before overwriting) or an open dialog
    QString title;
    QString folder;
    QString filter; // Qt form: "Velocan-Zeitdatei (*.VCZ *.vcz)"
    QString extension; // the default extension without "."
};
// The chosen path; empty when cancelled.
using TimeListFileDialog = std::function<QString(const TimeListFileRequest&)>;

// The platform's file dialog over `parent`, or the hook when one is set.
QString chooseTimeListFile(const TimeListFileDialog& hook, QWidget* parent, const TimeListFileRequest& request);

} // namespace velocan
