#pragma once

// What the files of the timing window share among themselves; nothing outside the window uses it.

#include "capture/ui/time_reader_window.h"

#include <QListWidgetItem>
#include <QLoggingCategory>
#include <QString>

namespace velocan {

Q_DECLARE_LOGGING_CATEGORY(lcTimeReader)

namespace timereader {

    // Panels of the status bar.
    inline constexpr int kPanelUebernahme = 0;
    inline constexpr int kPanelTeilnehmer = 1;
    inline constexpr int kPanelFehler = 2;
    inline constexpr int kPanelWarteschlange = 3;
    inline constexpr int kPanelSchritt = 4;
    inline constexpr int kPanelPassage = 5;

    inline bool istSeriell(LinkArt art) { return art == LinkArt::BrindleSeriell || art == LinkArt::CorvaneSeriell; }
    inline bool istNetzwerk(LinkArt art) { return art == LinkArt::CorvaneNetzwerk || art == LinkArt::PacemarkNetzwerk; }

    // A timing point that cannot be chosen stays in the list, greyed.
    inline void punktFreigeben(QListWidgetItem* item, bool on)
    {
        item->setFlags(on ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
    }

    template <typename W> W* benannt(W* w, const QString& name)
    {
        w->setObjectName(name);
        return w;
    }

} // namespace timereader

} // namespace velocan
