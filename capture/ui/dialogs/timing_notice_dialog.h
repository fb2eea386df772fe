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

    // On the timing window's activation: when `ZeitmessHinweis` is set, plays the acknowledgement sound, shows the
    // notice modal and clears the flag. True when it was shown.
    static bool showIfDue(Session& session, const TimingOptions& options, QWidget* parent);

    QLabel* m_intervalLabel = nullptr; // "500 msec"
    QLabel* m_lockIntervalCaption = nullptr; // "Sperrintervall Zeitmessung:"
    QLabel* m_lockIntervalLabel = nullptr; // "60 sec"
    QLabel* m_splitLockLabel = nullptr; // "Ja" / "Nein"
    QLabel* m_finishLockLabel = nullptr;
    QLabel* m_systemLabel = nullptr; // the timing system's display name
    QPushButton* m_closeButton = nullptr; // "Schließen"
};

} // namespace velocan
