#include "registration/ui/import/import_entry_points.h"

#include "core/prompter.h"
#include "core/session.h"
#include "registration/import/master_import.h"
#include "registration/ui/import/master_import_window.h"
#include "registration/ui/import/registration_export_window.h"

namespace velocan {

void openRegistrationImport(Session& session, QWidget* parent, RegistrationImportHooks hooks)
{
    auto* window = new RegistrationImportWindow(session, std::move(hooks), parent);
    window->show();
}

void openRegistrationExport(Session& session, QWidget* parent)
{
    auto* window = new RegistrationExportWindow(session, parent);
    window->show();
}

void openMasterImport(Session& session, QWidget* parent)
{
    // The server keeps the event in memory and writes it over the file: a copy a workstation
    // saved beside it would be lost.
    if (session.state().Netzmodus == NetworkRole::Client) {
        session.prompter().information(masterimport::kNurServer);
        return;
    }
    MasterImportWindow window(session, parent);
    window.exec();
}

} // namespace velocan
