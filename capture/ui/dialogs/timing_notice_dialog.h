#pragma once

#include "capture/timing_options.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace velocan {

class Session;

// "Hinweis": the settings the timing window starts with, shown once when it is activated.
class TimingNoticeDialog : public QDialog {
    Q_OBJECT
public:
    TimingNoticeDialog(Session& session, const TimingOptions& options, QWidget* parent = nullptr);

    // `FormActivate`: when `ZeitmessHinweis` is set, plays the acknowledgement sound, shows the
    // notice modal and clears the flag. True when it was shown.
    static bool zeigenWennFaellig(Session& session, const TimingOptions& options, QWidget* parent);

    QLabel* LabelIntervall = nullptr; // "500 msec"
    QLabel* LabelSperrintervallText = nullptr; // "Sperrintervall Zeitmessung:"
    QLabel* LabelSperrintervall = nullptr; // "60 sec"
    QLabel* LabelSperre = nullptr; // "Ja" / "Nein"
    QLabel* LabelEndsperre = nullptr;
    QLabel* LabelSystem = nullptr; // the timing system's display name
    QPushButton* BitBtn1 = nullptr; // "Schließen"
};

} // namespace velocan
