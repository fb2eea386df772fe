#pragma once

#include "registration/import/import_grid.h"
#include "registration/import/import_run.h"
#include "registration/ui/file_chooser.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

namespace velocan {

class FaultyRowsFilter;
class ImportGridModel;
class Session;
class TBitCheckBox;

// What the import window needs from windows of higher layers.
struct RegistrationImportHooks {
    // Opens the label printing window with `owner` as its owner (after a fully successful run
    // with "&Etiketten drucken" ticked).
    std::function<void(QWidget* owner)> openLabelPrinting;
};

// "Meldedaten importieren ...": reads a registration file into the grid, checks and marks its
// rows, lets the user correct them and registers them through the server in one run.
class RegistrationImportWindow : public QWidget {
    Q_OBJECT
public:
    RegistrationImportWindow(Session& session, RegistrationImportHooks hooks = {}, QWidget* parent = nullptr);
    ~RegistrationImportWindow() override;

    // Tests answer the file dialogs and the separator question instead of the user.
    void setFileDialogHandler(FileDialogHandler handler) { m_files.setHandler(std::move(handler)); }
    void setSeparatorQuestion(std::function<std::optional<QString>()> ask) { m_askSeparator = std::move(ask); }
    // How long each row waits for the server's reply.
    void setReplyTimeoutMs(int ms) { m_replyTimeoutMs = ms; }

    void chooseImportFile(); // "Öffnen": asks for the registration file, then opens it
    // Reads, checks and shows `path` (what the open button does after the dialog).
    bool openFile(const QString& path);
    void deleteEntry(); // "Eintrag löschen"
    void changeEntry(); // "Eintrag ändern"
    void showFaultyEntries(); // "Nur fehlerhafte Einträge"
    void showAllEntries(); // "Alle Einträge"
    void chooseNumberFile(); // "...": asks for the list of start numbers, then loads it
    bool loadNumberFile(const QString& path);
    void importData(); // "&Daten importieren"
    void leaveFirstNumber(); // checks the first start number typed

    const registrationimport::ImportGrid& grid() const { return m_grid; }
    const registrationimport::NumberList& numberList() const { return m_numbers; }
    bool running() const { return runGoing(); }
    // The grid row of the view's current cell; -1 when none.
    int currentRow() const;

    QToolButton* m_openButton = nullptr;
    QTableView* m_entryGrid = nullptr;
    QList<TBitCheckBox*> m_optionalColumnBoxes; // in the order of the optional columns
    QList<TBitCheckBox*> m_scoringColumnBoxes; // the special scorings, in their order
    TBitCheckBox* m_numberRangesCheck = nullptr; // "&Nummernkreise verwenden"
    TBitCheckBox* m_printLabelsCheck = nullptr; // "&Etiketten drucken"
    TBitCheckBox* m_skipDatabaseCheck = nullptr; // "Meldedaten NICHT in Datenbank übernehmen"
    QLineEdit* m_firstNumberEdit = nullptr; // "erste zu vergebende  Startnummer"
    QRadioButton* m_consecutiveRadio = nullptr; // "fortlaufend Nummerieren"
    QRadioButton* m_numberListRadio = nullptr; // "Startnummern aus Liste verwenden"
    QLineEdit* m_numberFileEdit = nullptr; // the path of the number list
    QPushButton* m_numberFileButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_changeButton = nullptr;
    QPushButton* m_faultyOnlyButton = nullptr;
    QPushButton* m_allEntriesButton = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_cancelButton = nullptr; // "A&bbrechen"
    QLabel* m_readCountLabel = nullptr; // records handled by the run
    QLabel* m_numberCountLabel = nullptr; // the numbers the list holds
    QLabel* m_participantCountLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    // The grid's right-click menu and its items.
    QMenu* m_gridMenu = nullptr;
    QAction* m_deleteItem = nullptr; // "Eintrag löschen"
    QAction* m_changeItem = nullptr; // "Eintrag ändern"
    QAction* m_faultyItems = nullptr; // "Nur Fehlereinträge"
    QAction* m_allItems = nullptr; // "Alle Einträge"

protected:
    // The Del key in the grid deletes the marked entry.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing while a run goes on asks first (its close question, which closing the event and
    // opening another ask too); "Ja" cancels the run: the rows on their way still get their
    // replies from the run's event, and the run, no longer the window's, tells the outcome when
    // the last one is in.
    void closeEvent(QCloseEvent* event) override;

private:
    // A right click: the cell under the pointer, or in the number column its whole row, is
    // marked; then the menu opens.
    void gridMenuRequested(const QPoint& position);
    // A click on a row's number marks the whole row.
    void selectWholeRow(int viewRow);
    void columnsChanged();
    void checkAll();
    void rowEdited(int row);
    void setButtons();
    void numberOptionsChanged();
    void runFinished(const registrationimport::RunSummary& summary);
    // A row that came back unconfirmed got its late reply: stored, it leaves the grid.
    void rowSettledLate(quint64 key, bool stored);
    // The close question: true when no run goes on or the user lets it stop.
    bool mayStopRun();
    void letRunFinishAlone();
    bool runGoing() const { return m_run && m_run->running(); }
    void updateCount();

    Session& m_session;
    RegistrationImportHooks m_hooks;
    FileChooser m_files;
    std::function<std::optional<QString>()> m_askSeparator;
    registrationimport::ImportGrid m_grid;
    ImportGridModel* m_model = nullptr;
    FaultyRowsFilter* m_filter = nullptr;
    registrationimport::NumberList m_numbers;
    registrationimport::ImportRun* m_run = nullptr;
    QString m_separator;
    int m_replyTimeoutMs = registrationimport::RunOptions {}.replyTimeoutMs;
};

} // namespace velocan
