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

    // Handlers named after their controls.
    void FormShow();
    void BitBtn1Click(); // "&Speichern"
    void BitBtn2Click(); // "&Abbruch"
    void Button1Click(); // "Verbindungstest"
    void BitCheckBox1Click();
    void ComboBox2Change();
    void Edit1Exit();

    // The controls, named as their objectNames.
    QTabWidget* PageControl1 = nullptr;
    TBitCheckBox* BitCheckBox1 = nullptr; // "Ü&berprüfung beim Programmstart"
    QLabel* Label1 = nullptr; // "Einträge löschen, die älter als "
    QLineEdit* Edit1 = nullptr; // years
    QLabel* Label2 = nullptr; // "Jahre sind."
    QComboBox* ComboBox1 = nullptr; // nation codes
    TBitCheckBox* BitCheckBox2 = nullptr; // DLV start-pass holder box
    QLineEdit* DirectoryEdit1 = nullptr; // data folder
    QLineEdit* DirectoryEdit2 = nullptr; // certificate folder
    TBitCheckBox* BitCheckBox3 = nullptr; // load the last event
    QLineEdit* Edit2 = nullptr; // FTP server
    QLineEdit* Edit3 = nullptr; // FTP user
    QLineEdit* Edit4 = nullptr; // FTP password
    QSpinBox* SpinEdit1 = nullptr; // interval in seconds
    QPushButton* Button1 = nullptr; // "Verbindungstest"
    QLineEdit* Edit5 = nullptr; // club, line 1
    QLineEdit* Edit6 = nullptr; // club, line 2
    QLineEdit* Edit7 = nullptr; // club, line 3
    QLineEdit* Edit8 = nullptr; // street or post-office box
    QLineEdit* Edit9 = nullptr; // postcode
    QLineEdit* Edit10 = nullptr; // town
    QComboBox* ComboBox2 = nullptr; // currency
    QLabel* Label16 = nullptr; // currency symbol
    QPushButton* BitBtn1 = nullptr; // "&Speichern"
    QPushButton* BitBtn2 = nullptr; // "&Abbruch"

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
