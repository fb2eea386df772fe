#pragma once

// What the files of detection processing share among themselves; nothing outside them uses it.

#include <QLoggingCategory>

namespace velocan {

Q_DECLARE_LOGGING_CATEGORY(lcDetections)

namespace detectionprocessing {

    // Panels of the timing window's status bar.
    inline constexpr int kPanelTeilnehmer = 1;
    inline constexpr int kPanelFehlerstatus = 2;
    inline constexpr int kPanelWarteschlange = 3;
    inline constexpr int kPanelSchritt = 4;

} // namespace detectionprocessing

} // namespace velocan
