#pragma once

// What the files of the timing window share among themselves; nothing outside the window uses it.

#include "capture/ui/time_reader_window.h"
#include "core/controls/named.h"

#include <QListWidgetItem>
#include <QLoggingCategory>
#include <QString>

namespace velocan {

Q_DECLARE_LOGGING_CATEGORY(lcTimeReader)

namespace timereader {

    // Panels of the status bar.
    inline constexpr int kPanelTransferStatus = 0;
    inline constexpr int kPanelParticipants = 1;
    inline constexpr int kPanelErrors = 2;
    inline constexpr int kPanelQueue = 3;
    inline constexpr int kPanelStep = 4;
    inline constexpr int kPanelPassing = 5;

    inline bool isSerial(LinkKind kind) { return kind == LinkKind::BrindleSerial || kind == LinkKind::CorvaneSerial; }
    inline bool isNetwork(LinkKind kind)
    {
        return kind == LinkKind::CorvaneNetwork || kind == LinkKind::PacemarkNetwork;
    }

    // A timing point that cannot be chosen stays in the list, greyed.
    inline void setPointSelectable(QListWidgetItem* item, bool on)
    {
        item->setFlags(on ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
    }

} // namespace timereader

} // namespace velocan
