#pragma once

#include <QDialog>
#include <QFrame>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace velocan {

class EventBackup;
class Session;
class TEnhancedEdit;

// "Konfiguration Backup": the interval and the two folders of the periodic backup; starts or
// stops it.
class BackupWindow : public QDialog {
    Q_OBJECT
public:
    BackupWindow(Session& session, EventBackup& backup, QWidget* parent = nullptr);

    void BitBtn1Click(); // "Ab&bruch"
    void BitBtn2Click(); // "&Start"
    void BitBtn3Click(); // "Sto&p"
    void SpeedButton1Click(); // browse "Quellordner"
    void SpeedButton2Click(); // browse "Sicherungsordner"
    // Leaving the interval field: a value above 300 becomes 300.
    void EnhancedEdit1Exit();
    // The arrows of the interval field, held to 60 ... 300.
    void stepInterval(int step);

    QGroupBox* GroupBox1 = nullptr;
    TEnhancedEdit* EnhancedEdit1 = nullptr;
    QToolButton* UpDown1Up = nullptr;
    QToolButton* UpDown1Down = nullptr;
    QLineEdit* Edit1 = nullptr; // "Quellordner"
    QToolButton* SpeedButton1 = nullptr;
    QLineEdit* Edit2 = nullptr; // "Sicherungsordner"
    QToolButton* SpeedButton2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& m_session;
    EventBackup& m_backup;
};

// The main window's backup panel (bottom right, hidden while no backup runs): the times of the
// last and of the next backup.
class BackupPanel : public QFrame {
    Q_OBJECT
public:
    BackupPanel(EventBackup& backup, QWidget* parent = nullptr);

    QLabel* Label12 = nullptr; // "letztes Backup:"
    QLabel* Label13 = nullptr; // "nächstes Backup:"
    QLabel* Label14 = nullptr; // time of the last complete backup
    QLabel* Label15 = nullptr; // time of the next backup
};

} // namespace velocan
