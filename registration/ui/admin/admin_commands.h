#pragma once

#include "registration/admin/fee_print_data.h"

class QWidget;

namespace velocan {

class Session;

// Main-window commands of the office work. Each opens its window beside the main window, not
// modal; the window frees itself when closed. Without an open starter database the database
// windows say so and stay closed.
void openStarterDatabase(Session& session, QWidget* parent); // "&Starterdatenbank"
void openClubDatabase(Session& session, QWidget* parent); // "&Vereinsdatenbank"
// "St&artgeldverwaltung": `print` prints receipts and the fee statement (the program passes
// printFeeDocument of the list output).
void openFeeAdministration(Session& session, QWidget* parent, FeePrintHook print);

} // namespace velocan
