/*
 * Declares the import window, whose public methods are driven by its buttons in the order path,
 * convert, optional stopping choice, confirm and save. The widget pointers are public, and the
 * file dialog can be replaced through setFileDialog.
 */
#pragma once

#include "capture/timelists/time_export_converters.h"
#include "capture/ui/timelists/file_dialog_hook.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velocan {

class Session;

// "Zeiten importieren aus …": an export of a stopwatch or timing program converted into a time
// list and saved.
class TimeImportWindow : public QWidget {
    Q_OBJECT
public:
    TimeImportWindow(Session& session, timeexport::Quelle source, QWidget* parent = nullptr);

    void setFileDialog(TimeListFileDialog hook) { m_fileDialog = std::move(hook); }
    timeexport::Quelle source() const { return m_source; }
    // Holds the list of the last successful conversion; before one it is the default-constructed
    // list.
    const timelistfile::TimeList& timeList() const { return m_conversion.zeitliste; }

    void chooseFile();
    void leavePath();
    void convertTimes(); // "Zeit konvertieren"
    void importChosenStopping(); // "Weiter >>>"
    void confirmConversion(); // "OK" of the progress panel
    void saveTimeList(); // "Zeit speichern"

    QLabel* m_promptLabel = nullptr;
    QLineEdit* m_pathEdit = nullptr;
    QPushButton* m_browseButton = nullptr;
    QPushButton* m_convertButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QFrame* m_donePanel = nullptr;
    QLabel* m_doneLabel = nullptr;
    QPushButton* m_doneButton = nullptr;
    QFrame* m_stoppingPanel = nullptr;
    QListWidget* m_stoppingList = nullptr;
    QPushButton* m_stoppingNextButton = nullptr;

private:
    void convertStopping(int stopping);
    void refuse(const QString& message);

    Session& m_session;
    timeexport::Quelle m_source;
    // Fixed in the constructor from the time rounding setting.
    timeexport::Rundung m_rounding;
    TimeListFileDialog m_fileDialog;
    // The lines read by convertTimes, kept until convertStopping runs after the stopping choice.
    QStringList m_lines;
    // Replaced only by a successful convertStopping; saveTimeList writes its list.
    timeexport::Konvertierung m_conversion;
};

} // namespace velocan
