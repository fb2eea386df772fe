#include "platform/desktop_document_opener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace velocan::platform {

bool DesktopDocumentOpener::open(const QString& path)
{
    // The desktop's opener starts detached and reports success even for a missing file; the
    // user must hear about a file that is not there.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace velocan::platform
