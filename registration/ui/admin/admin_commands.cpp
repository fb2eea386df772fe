/*
 * Opens the starter-database, club-database and fee-administration windows beside their parent,
 * not modal, and each window deletes itself when closed. Both database windows open only after the
 * session's database is open or can be opened; the fee window opens without that check.
 */
#include "registration/ui/admin/admin_commands.h"

#include "core/prompter.h"
#include "core/session.h"
#include "core/starter_database.h"
#include "registration/ui/admin/database_windows.h"
#include "registration/ui/admin/fee_administration_window.h"

namespace velocan {

namespace {

    bool databaseReady(Session& session)
    {
        // Opens the database only when it is present and not yet open; otherwise the error goes
        // through the session's prompter and no window opens.
        if (session.hasDatabase() && (session.database().isOpen() || session.database().open()))
            return true;
        session.prompter().error(QStringLiteral("Die Starter- und Vereinsdatenbank ist nicht geöffnet."));
        return false;
    }

    void showBeside(QDialog* window)
    {
        // Delete-on-close frees the window with no owner code needed, so callers keep no pointer.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setModal(false);
        window->show();
    }

} // namespace

void openStarterDatabase(Session& session, QWidget* parent)
{
    if (databaseReady(session))
        showBeside(new StarterDatabaseWindow(session, parent));
}

void openClubDatabase(Session& session, QWidget* parent)
{
    if (databaseReady(session))
        showBeside(new ClubDatabaseWindow(session, parent));
}

void openFeeAdministration(Session& session, QWidget* parent, FeePrintHook print)
{
    // The print hook is moved into the window, which keeps it for its own printing.
    showBeside(new FeeAdministrationWindow(session, std::move(print), parent));
}

} // namespace velocan
