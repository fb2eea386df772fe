#include "capture/ui/manual/manual_entry_commands.h"

#include "capture/ui/manual/manual_entry_window.h"
#include "capture/ui/manual/result_tools_windows.h"

namespace velocan {

namespace {
    ManualEntryWindow* open(Session& session, QWidget* parent, ManualEntryWindow::Modus modus)
    {
        auto* w = new ManualEntryWindow(session, modus, parent);
        w->show();
        // Opened to be typed into: it has the keys at once, in its number field, also where no
        // window manager hands them to a new window.
        w->raise();
        w->activateWindow();
        return w;
    }
}

ManualEntryWindow* openManualResultEntry(Session& session, QWidget* parent)
{
    return open(session, parent, ManualEntryWindow::Modus::Manuell);
}

ManualEntryWindow* openTechnicalStopwatchCapture(Session& session, QWidget* parent)
{
    return open(session, parent, ManualEntryWindow::Modus::TechnischeStoppuhr);
}

ManualEntryWindow* openManualStopwatchCapture(Session& session, QWidget* parent)
{
    return open(session, parent, ManualEntryWindow::Modus::ManuelleStoppuhr);
}

ManualEntryWindow* openSpeakerInformation(Session& session, QWidget* parent)
{
    return open(session, parent, ManualEntryWindow::Modus::Sprecher);
}

QWidget* openSeriesCorrection(Session& session, QWidget* parent)
{
    auto* w = new SeriesCorrectionWindow(session, parent);
    w->show();
    return w;
}

QWidget* openTimeCalculator(Session& session, QWidget* parent)
{
    auto* w = new TimeCalculatorWindow(session, parent);
    w->show();
    return w;
}

} // namespace velocan
