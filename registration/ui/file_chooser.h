#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace velocan {

// A file dialog the editor asks for a path; tests answer it instead of a modal dialog.
struct FileDialogRequest {
    enum class Kind { Save, Open };
    Kind kind = Kind::Save;
    QString title;
    QString folder;
    QString proposedName; // file name proposed by a save dialog
    QString filter; // Qt filter text, e.g. "Velocan-Teilnehmerdatei (*.vca)"
    QString defaultSuffix;
};
using FileDialogHandler = std::function<QString(const FileDialogRequest&)>; // empty: cancelled

// Asks for a file path with the platform's file dialog over `parent`, or asks the handler a test
// put in its place.
class FileChooser {
public:
    explicit FileChooser(QWidget* parent)
        : m_parent(parent)
    {
    }

    void setHandler(FileDialogHandler handler) { m_handler = std::move(handler); }
    // The chosen path; empty when the user cancelled.
    QString choose(const FileDialogRequest& request) const;

private:
    QWidget* m_parent;
    FileDialogHandler m_handler;
};

} // namespace velocan
