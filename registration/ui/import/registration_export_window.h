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

    void MoveDataField(int row, QListWidget* source, QListWidget* target);
    void saveExport(); // "&Speichern"
    void formatChosen(); // CSV or text: the separators only for text

    QListWidget* ListBox1 = nullptr; // fields not chosen
    QListWidget* ListBox2 = nullptr; // chosen fields
    QPushButton* Button1 = nullptr; // ">"
    QPushButton* Button2 = nullptr; // "<"
    QPushButton* Button3 = nullptr; // ">>"
    QPushButton* Button4 = nullptr; // "<<"
    QListWidget* CheckListBox1 = nullptr; // competitions
    TBitCheckBox* BitCheckBox3 = nullptr; // "alle wählen"
    QRadioButton* RadioCsv = nullptr;
    QRadioButton* RadioText = nullptr;
    QList<QRadioButton*> separatorButtons; // RadioGroup2
    TBitCheckBox* BitCheckBox1 = nullptr; // headings
    TBitCheckBox* BitCheckBox2 = nullptr; // skip runners without result
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    void SetBtnStatus();
    QStringList listEntries(const QListWidget* list) const;

    Session& m_session;
    FileChooser m_files;
    QString m_zwZeitDatei;
};

} // namespace velocan
