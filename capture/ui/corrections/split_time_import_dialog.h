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

    void ToolButton1Click(); // open with the file dialog
    bool dateiOeffnen(const QString& path);
    void ComboBox99Change();
    void BitCheckBox1Click();
    void Button1Click(); // "Import starten"

    QToolButton* ToolButton1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* ComboBox99 = nullptr;
    QCheckBox* BitCheckBox[11] = {};
    QComboBox* ComboBox[11] = {};
    QPushButton* Button1 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QLabel* StatusBar1 = nullptr;

private:
    void DisableControl(int k);
    void EnableControl(int k, int anzZeit);

    Session& m_session;
    QPointer<TimeReaderWindow> m_timing;
    ZwischenzeitImport m_import;
    int m_m = 0;
};

} // namespace velocan
