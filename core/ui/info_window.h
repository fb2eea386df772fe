#pragma once

#include "core/timing_family.h"
#include "platform/version_info.h"

#include <QDialog>
#include <QString>

class QLabel;

namespace velocan {

// The info window: the program's version and build from its version block and the timing
// family the program is set up for. Frees itself when closed.
class InfoWindow : public QDialog {
    Q_OBJECT

public:
    // `zeitmessfamilie`: the installation's timing family; none hides its line.
    explicit InfoWindow(TimingFamily zeitmessfamilie, QWidget* parent = nullptr);

    // The display text of a timing family ("Quadrel" for the family QVX); empty for none.
    static QString familyDisplayText(TimingFamily zeitmessfamilie);
    // The program picture, 76 x 76 pixels.
    static QPixmap programPicture();

    QLabel* m_pictureLabel = nullptr;
    QLabel* m_productLabel = nullptr;
    QLabel* m_versionLabel = nullptr; // "Version ..."
    QLabel* m_buildLabel = nullptr; // "Build ..."
    QLabel* m_timingFamilyLabel = nullptr; // "Für Zeitmesssystem ..." (hidden without a family)
    platform::TFileVersionInfo m_versionInfo;
};

} // namespace velocan
