/*
 * Opens a modal file dialog over the parent for a save or open request and returns the chosen
 * path, or an empty string on cancel. When a test has set a handler, the handler answers and no
 * dialog is shown.
 */
#include "registration/ui/file_chooser.h"

#include <QFileDialog>

namespace velocan {

QString FileChooser::choose(const FileDialogRequest& request) const
{
    if (m_handler)
        return m_handler(request);
    QFileDialog dialog(m_parent, request.title, request.folder, request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (request.kind == FileDialogRequest::Kind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectFile(request.proposedName);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace velocan
