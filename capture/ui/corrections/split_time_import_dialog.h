#pragma once

#include "capture/corrections/split_time_import.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace velocan {

class Session;
class TimeReaderWindow;

// "Import Zwischenzeiten": the times of one competition of another station's results file, slot by
// slot into the timing window's results file. Modal over the timing window.
class SplitTimeImportDialog : public QDialog {
    Q_OBJECT
public:
    SplitTimeImportDialog(Session& session, TimeReaderWindow& timing, QWidget* parent = nullptr);

    void chooseFile();
    bool openFile(const QString& path);
    void competitionChanged();
    void slotChoiceChanged();
    void startImport(); // "Import starten"

    QToolButton* m_openButton = nullptr;
    QLabel* m_fileLabel = nullptr;
    QComboBox* m_competitionBox = nullptr;
    QCheckBox* m_sourceSlotChecks[11] = {};
    QComboBox* m_targetSlotBoxes[11] = {};
    QPushButton* m_importButton = nullptr;
    QTableWidget* m_importedGrid = nullptr;
    QLabel* m_statusLabel = nullptr;

private:
    void disableSlot(int k);
    void enableSlot(int k, int targetSlotCount);

    Session& m_session;
    QPointer<TimeReaderWindow> m_timing;
    ZwischenzeitImport m_import;
    int m_targetSlotCount = 0;
};

} // namespace velocan
