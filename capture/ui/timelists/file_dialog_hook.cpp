/*
 * Returns the path for a time-list file request, either from the hook when one is set (as tests
 * do) or from a modal Qt file dialog built from the request.
 */
#include "capture/ui/timelists/file_dialog_hook.h"

#include <QFileDialog>
#include <QFileInfo>

namespace velocan {

QString chooseTimeListFile(const TimeListFileDialog& hook, QWidget* parent, const TimeListFileRequest& request)
{
    if (hook)
        return hook(request);
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.extension);
    // A rejected dialog or an empty selection gives an empty path, which callers take as cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace velocan
