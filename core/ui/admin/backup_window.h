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

    void cancel(); // "Ab&bruch"
    void startBackup(); // "&Start"
    void stopBackup(); // "Sto&p"
    void chooseSourceFolder(); // browse "Quellordner"
    void chooseTargetFolder(); // browse "Sicherungsordner"
    // Leaving the interval field: a value above 300 becomes 300.
    void leaveInterval();
    // The arrows of the interval field, held to 60 ... 300.
    void stepInterval(int step);

    QGroupBox* m_settingsGroup = nullptr;
    TEnhancedEdit* m_intervalEdit = nullptr;
    QToolButton* m_intervalUpButton = nullptr;
    QToolButton* m_intervalDownButton = nullptr;
    QLineEdit* m_sourceEdit = nullptr; // "Quellordner"
    QToolButton* m_sourceButton = nullptr;
    QLineEdit* m_targetEdit = nullptr; // "Sicherungsordner"
    QToolButton* m_targetButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_stopButton = nullptr;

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

    QLabel* m_lastCaptionLabel = nullptr; // "letztes Backup:"
    QLabel* m_nextCaptionLabel = nullptr; // "nächstes Backup:"
    QLabel* m_lastBackupLabel = nullptr; // time of the last complete backup
    QLabel* m_nextBackupLabel = nullptr; // time of the next backup
};

} // namespace velocan
