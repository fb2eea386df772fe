#pragma once

#include "capture/timelists/csv_result_import.h"
#include "capture/timelists/participant_results.h"
#include "capture/ui/timelists/file_dialog_hook.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace velocan {

class Session;
class TimeTextEdit;

// "Ergebnisdatenimport": results of a CSV or text file, matched to the participants by start
// number and written into the event on request; records without participant go to the error file.
class CsvImportWindow : public QWidget {
    Q_OBJECT
public:
    explicit CsvImportWindow(Session& session, QWidget* parent = nullptr);

    void setFileDialog(TimeListFileDialog hook) { m_fileDialog = std::move(hook); }
    CsvResultImport& import() { return m_import; }

    void ToolButton1Click(); // "Importdatei öffnen"
    void ToolButton2Click(); // save into the event
    void ToolButton4Click(); // the error file
    void Button1Click(); // "Datenimport starten"
    void Button2Click(); // "Markierte Zeit löschen"
    void Button3Click(); // "Markierte Zeit bearbeiten"
    void Button4Click(); // "Markierten Eintrag löschen"
    void BitBtn2Click(); // "Übernehmen" of the edit panel
    void BitBtn1Click(); // "Abbruch" of the edit panel

    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* ToolButton4 = nullptr;
    QToolButton* ToolButton6 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // the first line is a heading
    QCheckBox* LfdNrBox = nullptr; // the file has a running number
    QCheckBox* StreckeBox = nullptr; // the file has a course
    QTableWidget* StringAlignGrid1 = nullptr;
    QLabel* Label4 = nullptr; // records of the import table
    QPushButton* Button4 = nullptr;
    QPushButton* Button1 = nullptr;
    QList<QCheckBox*> Strecken; // "MyBitCheckBox1" …
    QTableWidget* StringAlignGrid2 = nullptr;
    QLabel* Label5 = nullptr; // rows of the results table
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QFrame* Panel1 = nullptr; // the edit panel
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    TimeTextEdit* MaskEdit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLabel* StatusPfad = nullptr;
    QLabel* StatusFehler = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void dateiLesen(const QString& path);
    void spaltenAusKopf();
    void kopfSetzen();
    void importTabelleZeigen();
    void ergebnisseZeigen();
    void fehlerAnzeigen();
    // Asks to save unsaved results; false when the operation must not go on.
    bool ungespeichertKlaeren(const QString& frage);
    void speichern(bool schliessen);
    // Before the window closes: writes error records the error file does not hold yet; when that
    // fails, asks whether to close all the same. True when the window may close.
    bool fehlerdateiVorDemSchliessen();

    Session& m_session;
    CsvResultImport m_import;
    ParticipantResults m_results;
    TimeListFileDialog m_fileDialog;
    bool m_verschoben = false;
    bool m_schliessen = false;
    int m_bearbeitet = -1;
};

} // namespace velocan
