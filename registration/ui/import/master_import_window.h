#pragma once

#include "registration/import/master_import.h"
#include "registration/ui/file_chooser.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace velocan {

class Session;

// "Meldedatenimport aus Masterlauf": copies the registrations of one competition of a master
// event into one competition of the current event.
class MasterImportWindow : public QDialog {
    Q_OBJECT
public:
    explicit MasterImportWindow(Session& session, QWidget* parent = nullptr);

    void setFileDialogHandler(FileDialogHandler handler) { m_files.setHandler(std::move(handler)); }

    void chooseMasterFile(); // "Masterdatei öffnen"
    bool readMasterFile(const QString& path);
    void masterCompetitionChanged();
    void currentCompetitionChanged();
    void startImport(); // "Import starten"

    QToolButton* m_openMasterButton = nullptr;
    QLabel* m_masterNameLabel = nullptr;
    QLabel* m_masterCountLabel = nullptr;
    QComboBox* m_masterCompetitionBox = nullptr;
    QTableWidget* m_masterGrid = nullptr;
    QLabel* m_masterRunnersLabel = nullptr;
    QLabel* m_currentNameLabel = nullptr;
    QLabel* m_currentCountLabel = nullptr;
    QComboBox* m_currentCompetitionBox = nullptr;
    QTableWidget* m_currentGrid = nullptr;
    QLabel* m_currentRunnersLabel = nullptr;
    QPushButton* m_startButton = nullptr;

private:
    static void fillCompetitionChoice(const QStringList& lines, QComboBox* box);
    static void emptyGrid(QTableWidget* grid);
    static void showCompetitionRunners(const QStringList& lines, const QString& competition, QTableWidget* grid);
    static void addRow(QTableWidget* grid, const QStringList& cells);
    static int runnerRows(const QTableWidget* grid);
    // "Import starten" only with a competition chosen on both sides.
    void updateStartButton();
    void updateCounts();
    void setMasterEnabled(bool enabled);

    Session& m_session;
    FileChooser m_files;
    masterimport::MasterFile m_master;
};

} // namespace velocan
