#pragma once

#include "core/timing_records.h"
#include "registration/ui/file_chooser.h"

#include <QList>
#include <QWidget>

class QListWidget;
class QPushButton;
class QRadioButton;

namespace velocan {

class Session;
class TBitCheckBox;

// "Meldedaten exportieren": writes the registrations of chosen competitions with chosen fields
// to a CSV file or a text file with a chosen separator.
class RegistrationExportWindow : public QWidget {
    Q_OBJECT
public:
    explicit RegistrationExportWindow(Session& session, QWidget* parent = nullptr);

    void setFileDialogHandler(FileDialogHandler handler) { m_files.setHandler(std::move(handler)); }

    void moveDataField(int row, QListWidget* source, QListWidget* target);
    void saveExport(); // "&Speichern"
    void formatChosen(); // CSV or text: the separators only for text

    QListWidget* m_availableFieldsList = nullptr;
    QListWidget* m_chosenFieldsList = nullptr;
    QPushButton* m_addFieldButton = nullptr; // ">"
    QPushButton* m_removeFieldButton = nullptr; // "<"
    QPushButton* m_addAllFieldsButton = nullptr; // ">>"
    QPushButton* m_removeAllFieldsButton = nullptr; // "<<"
    QListWidget* m_competitionList = nullptr; // ticked: exported
    TBitCheckBox* m_allCompetitionsCheck = nullptr; // "alle wählen"
    QRadioButton* m_csvRadio = nullptr;
    QRadioButton* m_textRadio = nullptr;
    QList<QRadioButton*> m_separatorRadios; // " Trennzeichen ", in the order of the separators
    TBitCheckBox* m_headingsCheck = nullptr; // "&Datenfeldnamen mit exportieren"
    TBitCheckBox* m_skipWithoutResultCheck = nullptr; // "&Läufer ohne Ergebnis ignorieren"
    QPushButton* m_saveButton = nullptr; // "&Speichern"
    QPushButton* m_cancelButton = nullptr; // "&Abbruch"

private:
    void updateFieldButtons();
    QStringList listEntries(const QListWidget* list) const;

    Session& m_session;
    FileChooser m_files;
    QString m_resultsFilePath;
};

} // namespace velocan
