/*
 * Owns, for the main window's lifetime, the event backup, the FTP hand-off and the backup panel.
 * It keeps the upload and download menu items in step with the hand-off's automatic transfer. The
 * constructor builds the backup before the panel that observes it. The free functions open the
 * backup dialog or pass menu commands on to the hand-off.
 */
#include "core/ui/admin/admin_commands.h"

#include "core/admin/event_backup.h"
#include "core/admin/ftp_hand_off.h"
#include "core/session.h"
#include "core/ui/admin/backup_window.h"

#include <QAction>
#include <QWidget>

namespace velocan {

// Members are initialised in declaration order, so m_backup exists before m_panel dereferences it;
// reordering the fields would break this.
AdminCommands::AdminCommands(Session& session, QWidget* mainWindow)
    : QObject(mainWindow)
    , m_session(session)
    , m_backup(new EventBackup(session, this))
    , m_ftp(new FtpHandOff(session, FtpHandOff::kMainWindowClass, this))
    , m_panel(new BackupPanel(*m_backup, mainWindow))
{
    setObjectName(QStringLiteral("AdminCommands"));
    // Another program of this user may receive them already; its status texts then go there.
    m_ftp->listen();
    connect(m_ftp, &FtpHandOff::automaticChanged, this, &AdminCommands::syncTransferItems);
}

AdminCommands::~AdminCommands() = default;

// Either item may be null. A bound item is made checkable, toggles its transfer on a click and is
// then re-synced.
void AdminCommands::bindTransferItems(QAction* uploadItem, QAction* downloadItem)
{
    m_upload = uploadItem;
    m_download = downloadItem;
    for (QAction* item : { m_upload, m_download }) {
        if (item)
            item->setCheckable(true);
    }
    if (m_upload)
        connect(m_upload, &QAction::triggered, this, [this] {
            m_ftp->toggleUpload();
            syncTransferItems();
        });
    if (m_download)
        connect(m_download, &QAction::triggered, this, [this] {
            m_ftp->toggleDownload();
            syncTransferItems();
        });
    syncTransferItems();
}

void AdminCommands::syncTransferItems()
{
    // A checkable action checks itself on a click, also when the switch was refused.
    if (m_upload)
        m_upload->setChecked(m_ftp->automatic() == FtpHandOff::Transfer::Upload);
    if (m_download)
        m_download->setChecked(m_ftp->automatic() == FtpHandOff::Transfer::Download);
}

AdminCommands* installAdministration(Session& session, QWidget* mainWindow)
{
    return new AdminCommands(session, mainWindow);
}

void openBackup(AdminCommands& admin, QWidget* parent)
{
    BackupWindow form(admin.session(), admin.backup(), parent);
    // Runs modally; the window lives on the stack and is gone when exec returns.
    form.exec();
}

void openFtpClient(AdminCommands& admin) { admin.ftp().startFtpClient(); }

void toggleDataUpload(AdminCommands& admin) { admin.ftp().toggleUpload(); }

void toggleDataDownload(AdminCommands& admin) { admin.ftp().toggleDownload(); }

} // namespace velocan
