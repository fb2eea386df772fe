#pragma once

#include <QObject>

class QAction;
class QWidget;

namespace velocan {

class BackupPanel;
class EventBackup;
class FtpHandOff;
class Session;

// The main window's backup and FTP hand-off for the whole program run: the backup timer with the
// backup panel, and the FTP hand-off receiving the outside program's status texts. Made by the
// main window at start (installAdministration) as its child.
class AdminCommands : public QObject {
    Q_OBJECT
public:
    // `mainWindow` becomes the parent of the backup panel, which the main window places at its
    // bottom right.
    AdminCommands(Session& session, QWidget* mainWindow);
    ~AdminCommands() override;

    Session& session() { return m_session; }
    EventBackup& backup() { return *m_backup; }
    FtpHandOff& ftp() { return *m_ftp; }
    BackupPanel* backupPanel() const { return m_panel; }

    // The check items "Daten-Upload" and "Daten-Download": clicks switch the automatic transfer,
    // and both items show which one runs (a refused switch leaves both as they were).
    void bindTransferItems(QAction* uploadItem, QAction* downloadItem);

private:
    void syncTransferItems();

    Session& m_session;
    EventBackup* m_backup;
    FtpHandOff* m_ftp;
    BackupPanel* m_panel;
    QAction* m_upload = nullptr;
    QAction* m_download = nullptr;
};

// Made once at start by the main window: `mainWindow` owns the result. The status texts of the
// FTP hand-off arrive through ftp().statusChanged (for the status bar's third panel).
AdminCommands* installAdministration(Session& session, QWidget* mainWindow);

// "&Backup": the backup configuration, modal.
void openBackup(AdminCommands& admin, QWidget* parent);
// "FTP-Client": the outside FTP program for interactive use.
void openFtpClient(AdminCommands& admin);
// "Daten-Upload" and "Daten-Download" (for a caller that does not bind the items).
void toggleDataUpload(AdminCommands& admin);
void toggleDataDownload(AdminCommands& admin);

} // namespace velocan
