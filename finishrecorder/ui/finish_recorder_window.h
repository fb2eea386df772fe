#pragma once

#include "finishrecorder/finish_order_recorder.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace velocan {

class NoticeList;
class Session;
class StartNumberEdit;
class ChangeNumberDialog;
class InsertNumberDialog;

// The recorder's window: the operator types start numbers in finish order and corrects the list.
// The list, its file and its rules live in FinishOrderRecorder; the window shows them in its grid.
// What the recorder says while numbers are typed (a number refused, an unknown number kept) stands
// in the window's notices and questions beside the list, never in a box, so that every number
// typed after it is recorded.
class FinishRecorderWindow : public QMainWindow {
    Q_OBJECT

public:
    // `eventPath`: the event whose start numbers are checked (empty: no check). File dialogs that
    // `dialogs` leaves empty are the standard ones.
    FinishRecorderWindow(Session& session, const QString& eventPath, FinishOrderRecorder::FileDialogs dialogs = {},
        QWidget* parent = nullptr);
    ~FinishRecorderWindow() override;

    FinishOrderRecorder& recorder() { return m_recorder; }
    ChangeNumberDialog* changeDialog() const { return m_changeDialog; }
    InsertNumberDialog* insertDialog() const { return m_insertDialog; }

    // The selected place (the input row when nothing is selected).
    int selectedPlace() const;

    // Ended from outside (a termination signal): the recovery copy is written, nothing is asked,
    // and the window and its dialogs close.
    void endWithoutAsking();

    void addEntry();
    void deleteEntry();
    void changeEntry();
    void insertEntry();
    void searchEntry();

    // The controls; each keeps its fixed object name ("Neu1", "BitBtn1", ...).
    QAction* m_newAction = nullptr;
    QAction* m_openAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_saveAsAction = nullptr;
    QAction* m_quitAction = nullptr;
    QToolButton* m_newButton = nullptr;
    QToolButton* m_openButton = nullptr;
    QToolButton* m_saveButton = nullptr;
    QLabel* m_upperLabel = nullptr; // red
    QLabel* m_lowerLabel = nullptr; // red
    QCheckBox* m_validNumbersCheck = nullptr;
    QGroupBox* m_startNumberGroup = nullptr;
    StartNumberEdit* m_startNumberEdit = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_changeButton = nullptr;
    QPushButton* m_insertButton = nullptr;
    QPushButton* m_searchButton = nullptr;
    QTableWidget* m_finishGrid = nullptr;
    // The column beside the list: the questions about unknown numbers above what the recorder told.
    NoticeList* m_questions = nullptr;
    NoticeList* m_notices = nullptr;

    static constexpr int kRowHeight = 24;
    // The width of the list with its controls.
    static constexpr int kListWidth = 376;
    static constexpr int kRemarkWidth = 195;
    static constexpr int kRemarkWidthWithScrollBar = 178;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FinishOrderRecorder::FileDialogs withStandardDialogs(FinishOrderRecorder::FileDialogs dialogs);
    void buildMenuAndToolBar();
    void buildControls();
    void fillRow(int row);
    void fillRowsFrom(int place);
    void rebuildGrid();
    void appendRow(int place);
    void showState();
    void focusEntry();

    Session& m_session;
    FinishOrderRecorder m_recorder;
    ChangeNumberDialog* m_changeDialog = nullptr;
    InsertNumberDialog* m_insertDialog = nullptr;
    // The notice of each question about an unknown number, by the entry it was asked for.
    QHash<quint64, int> m_keepUnknownQuestions;
    bool m_shown = false;
    bool m_ending = false;
};

} // namespace velocan
