#include "capture/ui/timelists/file_dialog_hook.h"

#include <QFileDialog>
#include <QFileInfo>

namespace velocan {

QString chooseTimeListFile(const TimeListFileDialog& hook, QWidget* parent, const TimeListFileRequest& request)
{
    if (hook)
        return hook(request);
    QFileDialog dialog(parent, request.titel, request.ordner, request.filter);
    dialog.setAcceptMode(request.speichern ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.speichern ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.endung);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace velocan
