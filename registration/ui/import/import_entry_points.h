#pragma once

#include "registration/ui/import/registration_import_window.h"

class QWidget;

namespace velocan {

class Session;

// Main-window commands of registration data in and out.
// "&Meldedaten importieren": opens the import window without blocking.
void openRegistrationImport(Session& session, QWidget* parent, RegistrationImportHooks hooks = {});
// "Meldedaten e&xportieren": opens the export window without blocking.
void openRegistrationExport(Session& session, QWidget* parent);
// "Datenimport aus Masterlauf": shows the master-event import modally (refused on a workstation).
void openMasterImport(Session& session, QWidget* parent);

} // namespace velocan
