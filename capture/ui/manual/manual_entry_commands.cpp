#include "capture/ui/manual/manual_entry_commands.h"

#include "capture/ui/manual/manual_entry_window.h"
#include "capture/ui/manual/result_tools_windows.h"

namespace velocan {

namespace {
    TForm14* open(Session& session, QWidget* parent, TForm14::Modus modus)
    {
        auto* w = new TForm14(session, modus, parent);
        w->show();
        return w;
    }
}

TForm14* openManualResultEntry(Session& session, QWidget* parent)
{
    return open(session, parent, TForm14::Modus::Manuell);
}

TForm14* openTechnicalStopwatchCapture(Session& session, QWidget* parent)
{
    return open(session, parent, TForm14::Modus::TechnischeStoppuhr);
}

TForm14* openManualStopwatchCapture(Session& session, QWidget* parent)
{
    return open(session, parent, TForm14::Modus::ManuelleStoppuhr);
}

TForm14* openSpeakerInformation(Session& session, QWidget* parent)
{
    return open(session, parent, TForm14::Modus::Sprecher);
}

QWidget* openSeriesCorrection(Session& session, QWidget* parent)
{
    auto* w = new TForm17(session, parent);
    w->show();
    return w;
}

QWidget* openTimeCalculator(Session& session, QWidget* parent)
{
    auto* w = new TForm61(session, parent);
    w->show();
    return w;
}

} // namespace velocan
