#pragma once

#include "platform/document_opener.h"

namespace velocan::platform {

// Opens files through the desktop's associations (QDesktopServices).
class DesktopDocumentOpener : public DocumentOpener {
public:
    bool open(const QString& path) override;
};

} // namespace velocan::platform
