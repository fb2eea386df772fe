#pragma once

#include "finishrecorder/finish_order_recorder.h"

#include <QMainWindow>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace velocan {

class Session;
class StartNumberEdit;
class ChangeNumberDialog;
class InsertNumberDialog;

// The recorder's window: the operator types start numbers in finish order and corrects the list.
// The list, its file and its rules live in FinishOrderRecorder; the window shows them in its grid.
class FinishRecorderWindow : public QMainWindow {
    Q_OBJECT

public:
    // `eventPath`: the event whose start numbers are checked (empty: no check). File dialogs that
    // `dialogs` leaves empty are the standard ones.
    FinishRecorderWindow(Session& session, const QString& eventPath, FinishOrderRecorder::FileDialogs dialogs = {},
        QWidget* parent = nullptr);
    ~FinishRecorderWindow() override;

    FinishOrderRecorder& recorder() { return m_recorder; }
    ChangeNumberDialog* Form2() const { return m_form2; }
    InsertNumberDialog* Form3() const { return m_form3; }

    // The selected place (the input row when nothing is selected).
    int selectedPlace() const;

    // Ended from outside (a termination signal): the recovery copy is written, nothing is asked,
    // and the window and its dialogs close.
    void endWithoutAsking();

    void BitBtn1Click(); // add
    void BitBtn2Click(); // delete
    void BitBtn3Click(); // change
    void BitBtn4Click(); // insert
    void BitBtn5Click(); // search

    QAction* Neu1 = nullptr;
    QAction* ffnen1 = nullptr;
    QAction* Speichern1 = nullptr;
    QAction* Speichernunter1 = nullptr;
    QAction* Beenden1 = nullptr;
    QToolButton* ToolButton1 = nullptr; // new
    QToolButton* ToolButton2 = nullptr; // open
    QToolButton* ToolButton3 = nullptr; // save
    QLabel* Label1 = nullptr; // upper red label
    QLabel* Label2 = nullptr; // lower red label
    QCheckBox* CheckBox1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    StartNumberEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QTableWidget* StringGrid1 = nullptr;

    static constexpr int kRowHeight = 24;
    static constexpr int kRemarkWidth = 195;
    static constexpr int kRemarkWidthWithScrollBar = 178;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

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
    ChangeNumberDialog* m_form2 = nullptr;
    InsertNumberDialog* m_form3 = nullptr;
    bool m_shown = false;
    bool m_ending = false;
};

} // namespace velocan
