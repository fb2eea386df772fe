#pragma once

#include "output/ui/certificates/certificate_commands.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace velocan {

class Session;

// What the stage-race window hands over to windows the program's main window owns.
struct StageRaceHooks {
    // Opens the list output for stage scorings; without it the window opens a list window itself.
    std::function<void(QWidget* parent)> openResultLists;
    CertificateHooks certificateHooks;
};

// The file dialogs of the window: the chosen path, empty when cancelled. `speichern` asks for a
// file to write; `filter` is the dialog's filter; `vorgabe` the folder or file it starts with.
using StageFileChoice
    = std::function<QString(QWidget* parent, bool speichern, const QString& filter, const QString& vorgabe)>;

// "Verwaltung Etappenläufe": creates, edits, loads and saves a stage-race file and hands stage
// output to the list output and the certificate dialog.
class StageRaceWindow : public QDialog {
    Q_OBJECT
public:
    StageRaceWindow(Session& session, StageRaceHooks hooks = {}, QWidget* parent = nullptr);
    ~StageRaceWindow() override;

    void setFileChoice(StageFileChoice wahl) { m_fileChoice = std::move(wahl); }
    // Tests: the certificate dialog is given to this instead of being shown.
    void setCertificateDialogHandler(std::function<void(QDialog&)> zeigen)
    {
        m_certificateDialogHandler = std::move(zeigen);
    }

    void openStageRace();
    bool saveStageRace(); // false when not written
    void newStageRace();
    void showResultLists();
    void showCertificates();
    bool prepareStageOutput(const QString& dest);
    int stageCount() const;
    int addStageRow(const QString& fn);
    void showStageCourses();
    void showConfiguration();
    void clearStageRace();
    void enableControls();
    void addStage();
    // `stage` counts from 1, the first stage being the master event.
    void changeStage(int stage);
    void removeStage(int stage);
    void addScoring();
    void addCourse();
    void removeCourses();
    void scoringChanged();

    // The stage paths of the rows, in order (the placeholder of a missing master stage included).
    QStringList stagePaths() const;
    const QStringList& courseLines() const { return m_courseLines; }
    const QString& filePath() const { return m_path; }
    bool isChanged() const { return m_changed; }

    QToolButton* m_openButton = nullptr;
    QToolButton* m_saveButton = nullptr;
    QToolButton* m_newButton = nullptr;
    QToolButton* m_resultsButton = nullptr;
    QToolButton* m_certificatesButton = nullptr;
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_organiserEdit = nullptr;
    QLineEdit* m_placeEdit = nullptr;
    QDateEdit* m_fromDateEdit = nullptr;
    QDateEdit* m_toDateEdit = nullptr;
    QToolButton* m_addStageButton = nullptr;
    QScrollArea* m_stageArea = nullptr;
    QLineEdit* m_masterStageEdit = nullptr;
    QLabel* m_summaryLabel = nullptr;
    QLineEdit* m_newScoringEdit = nullptr;
    QPushButton* m_addScoringButton = nullptr;
    QListWidget* m_courseList = nullptr;
    QPushButton* m_addCourseButton = nullptr;
    QPushButton* m_removeCourseButton = nullptr;
    QComboBox* m_scoringBox = nullptr;
    QListWidget* m_scoringCourseList = nullptr;

protected:
    void done(int r) override;

private:
    // One stage row of the scroll box; row k holds stage k + 1.
    struct Row {
        QWidget* frame = nullptr;
        QLabel* label = nullptr;
        QLineEdit* edit = nullptr;
        QToolButton* changeButton = nullptr;
        QToolButton* removeButton = nullptr;
    };
    Row createRow(int nummer);
    void trimRows(int anzahl);
    void setRowPath(QLineEdit* edit, const QString& pfad);
    QString askFile(bool speichern, const QString& filter, const QString& vorgabe);
    void warnAboutStageChange(int k);
    void storeConfiguration(); // the stage race's lines built from the controls into EtapKonfigListe
    bool writeConfiguration(const QString& pfad);
    void markSaved();
    void enableBaseData(bool frei);
    void markChanged() { m_changed = true; }

    Session& m_session;
    StageRaceHooks m_hooks;
    StageFileChoice m_fileChoice;
    std::function<void(QDialog&)> m_certificateDialogHandler;
    QVBoxLayout* m_rowLayout = nullptr;
    QList<Row> m_rows;
    QStringList m_courseLines; // "[Strecken]" to "[Ende_Strecken]"
    QString m_path;
    bool m_loaded = false;
    bool m_changed = false;
    int m_stageCount = 0;
};

// The main window's "Verwaltung Etappenlauf" (menu "Etappenläufe"): empties `EtapDateiName` and
// shows the stage-race window modally.
void openStageRaceAdministration(Session& session, QWidget* parent, const StageRaceHooks& hooks = {});

} // namespace velocan
