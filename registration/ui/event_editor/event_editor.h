#pragma once

#include "registration/event_editor_model.h"
#include "registration/ui/file_chooser.h"

#include <QWidget>

class QPushButton;
class QTabWidget;

namespace velocan {

class AgeClassesPage;
class CompetitionsPage;
class EventHeaderPage;
class OptionsPage;
class Session;
class SpecialScoringsPage;

// The event editor "Velocan - Veranstaltungsdaten eingeben": creates a new event or changes the
// definition of the current one on the working copy of its model, and saves that copy as a whole
// when the user says so. The frame holds the five pages and the buttons below them; the pages read
// their controls and call the model.
class EventEditor : public QWidget {
    Q_OBJECT
public:
    // The shared state's `Bearbeitungsmodus` is read when the editor opens and saves, and set to
    // AktuelleVeranstaltung after every save. The session outlives the window.
    explicit EventEditor(Session& session, QWidget* parent = nullptr);
    ~EventEditor() override;

    // Tests answer the file dialogs (new event, age-class export and import) with this.
    void setFileDialogHandler(FileDialogHandler handler) { m_files.setHandler(std::move(handler)); }

    // The working copy, its changed flag and the state the pages share.
    const EventEditorModel& model() const { return m_model; }

    EventHeaderPage& headerPage() const { return *m_header; }
    AgeClassesPage& ageClassesPage() const { return *m_ageClasses; }
    CompetitionsPage& competitionsPage() const { return *m_competitions; }
    SpecialScoringsPage& specialScoringsPage() const { return *m_specialScorings; }
    OptionsPage& optionsPage() const { return *m_options; }

    // Operations of the window.
    void prepareShow();
    void windowActivated();
    void pageChanged();
    bool applyChanges() { return save() == SaveOutcome::Saved; } // "&Übernehmen"; true when saved
    void saveAndClose(); // "&OK"
    void cancel(); // "&Abbruch"
    bool StammdatenSpeichern(); // writes to the model's file name; shows a failure

    QTabWidget* m_pageTabs = nullptr;
    QPushButton* m_applyButton = nullptr; // "&Übernehmen"
    QPushButton* m_cancelButton = nullptr; // "&Abbruch"
    QPushButton* m_okButton = nullptr; // "&OK"

signals:
    // After every successful save: the main window now has a current event and shows it.
    void saved();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    // What a save came to: saved, the file dialog of a new event cancelled, or refused (a check or
    // the writing) with the refusal told.
    enum class SaveOutcome { Saved, Cancelled, Refused };
    SaveOutcome save();
    void setUp();
    void enterPage(int page);
    void refuseMissingTimingSystem(bool asNotice);
    // Unsaved changes: saved ("Ja"), let go ("Nein") or kept with the window ("Abbrechen", or a
    // save that failed); true when the window may close.
    bool askBeforeClosing();

    Session& m_session;
    EventEditorModel m_model;
    FileChooser m_files;
    EventHeaderPage* m_header = nullptr;
    AgeClassesPage* m_ageClasses = nullptr;
    CompetitionsPage* m_competitions = nullptr;
    SpecialScoringsPage* m_specialScorings = nullptr;
    OptionsPage* m_options = nullptr;
    bool m_inPageChange = false;
};

} // namespace velocan
