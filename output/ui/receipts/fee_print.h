#pragma once

#include "registration/admin/fee_print_data.h"

#include <QString>

class QPrinter;
class QWidget;

namespace velocan {

class Session;

// Receipts and the fee statement of the fee administration on a printer.
//
// The print dialog, then the document ("Quittungsdruck" or "Abrechnung drucken" as the job's
// name); cancelling prints nothing. This is the print hook the program hands to the fee
// administration window: openFeeAdministration(session, parent, feePrintHook(session)).
void printFeeDocument(Session& session, FeeDocument document, const FeePrintData& daten, QWidget* parent);
FeePrintHook feePrintHook(Session& session);
// Onto a printer that is set up (also a PDF file). Empty, or the German reason of a failure.
QString printFeeDocumentOn(QPrinter& printer, FeeDocument document, const FeePrintData& daten);

} // namespace velocan
