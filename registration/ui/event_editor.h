#pragma once

#include "registration/competitions.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace velocan {

namespace platform {
    class Sound;
}

struct SharedState;
class EventDocument;
class Session;
class TBitCheckBox;
class TForm43;

// A file dialog the editor asks for a path; tests answer it instead of a modal dialog.
struct FileDialogRequest {
    enum class Kind { Save, Open };
    Kind kind = Kind::Save;
    QString title;
    QString folder;
    QString proposedName; // file name proposed by a save dialog
    QString filter; // Qt filter text, e.g. "Velocan-Teilnehmerdatei (*.vca)"
    QString defaultSuffix;
};
using FileDialogHandler = std::function<QString(const FileDialogRequest&)>; // empty: cancelled

// The event editor "Velocan - Veranstaltungsdaten eingeben": creates a new event or changes the
// definition of the current one on its own working copy `Veranstaltungsdaten`, and saves that
// copy as a whole when the user says so. The rules live in the registration library; this window
// reads its controls, calls them and shows the outcome.
class TForm6 : public QWidget {
    Q_OBJECT
public:
    static constexpr int NeueVeranstaltung = 0; // Bearbeitungsmodus: create a new event
    static constexpr int AktuelleVeranstaltung = 1; // Bearbeitungsmodus: edit WettkampfDateiName

    // The shared state's `Bearbeitungsmodus` is read when the editor opens and saves, and set to 1
    // after every save. The session outlives the window.
    explicit TForm6(Session& session, QWidget* parent = nullptr);
    ~TForm6() override;

    // Tests answer the file dialogs (new event, age-class export and import) with this.
    void setFileDialogHandler(FileDialogHandler handler) { m_fileDialog = std::move(handler); }

    // Editor state shared with the sub-dialogs.
    QStringList Veranstaltungsdaten;
    QString StammdatenDateiName;
    bool VeranstaltungGeaendert = false;
    QString BearbeiteterWettbewerb;
    bool StartgeldverwaltungEin = false;
    int SaetzeProGruppe = 1;
    CompetitionAttributes Wettbewerbsattribute; // the competition the page read last

    // Operations, named after their handlers.
    void FormShow();
    void FormActivate();
    void TabbedNotebook1Click();
    void Edit1Exit();
    void ComboBox2Change();
    void BitCheckBox1Click();
    void BitCheckBox2Click();
    void BitCheckBox3Click();
    void BitCheckBox4Click();
    void BitCheckBox5Click();
    void Edit8Change();
    void Edit7Exit();
    void UpDown1Click();
    void StringAlignGrid1Exit();
    void Button5Click();
    bool BitBtn1Click(); // "&Übernehmen"; true when the working copy was saved
    void BitBtn3Click(); // "&OK"
    void BitBtn2Click(); // "&Abbruch"
    bool StammdatenSpeichern();

    // Page "Altersklassen".
    void ListBox1Lesen();
    void ListBox1Click();
    void Button1Click();
    void Button3Click();
    void Button15Click();
    void Button8Click();
    void BitBtn8Click();
    void BitBtn9Click();

    // Page "Wettbewerbe".
    void ListBox2Click();
    void ListBox3Click();
    void Button2Click();
    void Button12Click();
    void Button10Click();
    void Button7Click();
    void Button9Click();
    void BitBtn6Click();
    void BitBtn7Click();

    // Marks the working copy changed (sub-dialogs call it after each change).
    void markChanged() { VeranstaltungGeaendert = true; }
    platform::Sound& sound() { return m_sound; }
    SharedState& sharedState() { return m_state; }
    // Called by the fee-rate window when it closes (Part of its closing steps).
    void feeRatesClosed();

    // Controls, named as their objectNames.
    QTabWidget* TabbedNotebook1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    // page 0
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    // page 1
    QListWidget* ListBox1 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* RadioWeiblich = nullptr;
    QRadioButton* RadioMaennlich = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button15 = nullptr;
    QPushButton* BitBtn8 = nullptr;
    QPushButton* BitBtn9 = nullptr;
    // page 2
    QPushButton* Button2 = nullptr;
    QListWidget* ListBox4 = nullptr;
    QPushButton* Button7 = nullptr;
    QListWidget* ListBox2 = nullptr;
    QListWidget* ListBox5 = nullptr;
    QListWidget* ListBox3 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* Button10 = nullptr;
    QPushButton* Button12 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button13 = nullptr;
    // page 4
    TBitCheckBox* BitCheckBox1 = nullptr;
    QTableWidget* StringAlignGrid1 = nullptr;
    TBitCheckBox* BitCheckBox2 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLabel* Label8 = nullptr; // "nächste zu vergebende Startnummer"
    TBitCheckBox* BitCheckBox5 = nullptr;
    TBitCheckBox* BitCheckBox4 = nullptr;
    TBitCheckBox* BitCheckBox3 = nullptr;
    QPushButton* Button5 = nullptr;
    QLabel* Label17 = nullptr; // "manuelle Teilnehmererfassung"
    QLabel* Label18 = nullptr; // "Satz :"
    QLineEdit* Edit7 = nullptr;
    QSpinBox* UpDown1 = nullptr;

signals:
    // After every successful save: the main window now has a current event and shows it.
    void gespeichert();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void buildWindow();
    QWidget* buildPage0();
    QWidget* buildPage1();
    QWidget* buildPage2();
    QWidget* buildPage4();
    void fillPage4();
    void fillCompetitionLists();
    void enterPage(int page);
    void setAgeFieldsEditable(bool editable);
    int selectedSex() const;
    void setSelectedSex(int sex);
    void setNextNumberEnabled(bool enabled);
    void setGridEnabled(bool enabled);
    void setPresetRateEnabled(bool enabled);
    bool hasFeeRates() const;
    void focusFor(int focus);
    void showRefusal(const QString& text);
    void showError(const QString& text);
    QString chooseFile(const FileDialogRequest& request);
    QString selectedCompetition() const;
    QString selectedClass(QListWidget* list) const;

    Session& m_session;
    SharedState& m_state;
    EventDocument& m_document;
    int& m_bearbeitungsmodus;
    platform::Sound& m_sound;
    FileDialogHandler m_fileDialog;
    QStringList m_geladen; // the event file as the editor read or last wrote it
    QPointer<TForm43> m_feeRates;
    bool m_inPageChange = false;
    bool m_filling = false; // controls are being filled from the working copy
    bool m_gridEdited = false;
    bool m_inGridExit = false;
    int m_lastPage = 0;
};

} // namespace velocan
