#pragma once

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace velocan {

class Session;
class TBitCheckBox;

// The configuration window "Velocan Konfiguration": general, FTP and fee settings of the
// configuration file, read when it opens and written only on "&Speichern".
class ConfigurationWindow : public QDialog {
    Q_OBJECT
public:
    // Reads and writes the session's settings; its launcher starts the outside FTP program for the
    // connection test, its sound gives the warning beep of the years edit.
    explicit ConfigurationWindow(Session& session, QWidget* parent = nullptr);

    // The outside FTP program in the program folder, empty when it is missing.
    static QString ftpProgramPath(const QString& programFolder);

    // Handlers: loading the settings into the controls, the buttons, and the controls that
    // change others.
    void showSettings();
    void saveAndClose(); // "&Speichern"
    void cancel(); // "&Abbruch"
    void testConnection(); // "Verbindungstest"
    void databaseCheckToggled();
    void currencyChanged();
    void leaveYears();

    // The controls; each keeps its fixed object name ("Edit1", "BitBtn1", ...).
    QTabWidget* m_pages = nullptr;
    TBitCheckBox* m_databaseCheck = nullptr; // "Ü&berprüfung beim Programmstart"
    QLabel* m_purgeBeforeLabel = nullptr; // "Einträge löschen, die älter als "
    QLineEdit* m_yearsEdit = nullptr;
    QLabel* m_yearsLabel = nullptr; // "Jahre sind."
    QComboBox* m_nationBox = nullptr;
    TBitCheckBox* m_startPassCheck = nullptr; // "aktiviere \"DLV-Startpassinhaber\""
    QLineEdit* m_dataFolderEdit = nullptr;
    QLineEdit* m_certificateFolderEdit = nullptr;
    TBitCheckBox* m_loadLastEventCheck = nullptr;
    QLineEdit* m_ftpServerEdit = nullptr;
    QLineEdit* m_ftpUserEdit = nullptr;
    QLineEdit* m_ftpPasswordEdit = nullptr;
    QSpinBox* m_intervalSpin = nullptr; // interval in seconds
    QPushButton* m_connectionTestButton = nullptr; // "Verbindungstest"
    QLineEdit* m_clubLine1Edit = nullptr; // club, line 1
    QLineEdit* m_clubLine2Edit = nullptr; // club, line 2
    QLineEdit* m_clubLine3Edit = nullptr; // club, line 3
    QLineEdit* m_streetEdit = nullptr; // street or post-office box
    QLineEdit* m_postcodeEdit = nullptr;
    QLineEdit* m_townEdit = nullptr;
    QComboBox* m_currencyBox = nullptr;
    QLabel* m_currencySymbolLabel = nullptr;
    QPushButton* m_saveButton = nullptr; // "&Speichern"
    QPushButton* m_cancelButton = nullptr; // "&Abbruch"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGeneralPage();
    QWidget* buildFtpPage();
    QWidget* buildFeePage();
    QLineEdit* folderEdit(const QString& name, QWidget* parent);
    // Writes every control's key; the German reason when something was not written.
    std::optional<QString> save();

    Session& m_session;
};

} // namespace velocan
