/*
 * Prints a fee receipt or a fee statement. printFeeDocumentOn names the job after the document,
 * sets A4, and hands a PrintEngine on the given printer to the matching feeprinting routine, so it
 * can run without any dialog. printFeeDocument shows the print dialog first and passes any failure
 * text to the session's prompter. feePrintHook wraps that call into the hook the fee
 * administration receives.
 */
#include "output/ui/receipts/fee_print.h"

#include "core/prompter.h"
#include "core/session.h"
#include "output/print_engine.h"
#include "output/receipts/fee_printing.h"

#include <QPrintDialog>
#include <QPrinter>

namespace velocan {

QString printFeeDocumentOn(QPrinter& printer, FeeDocument document, const FeePrintData& daten)
{
    printer.setDocName(
        document == FeeDocument::Quittung ? QStringLiteral("Quittungsdruck") : QStringLiteral("Abrechnung drucken"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    PrintEngine engine(printer);
    // A cancel requested through the engine aborts the printer's job itself, so nothing half-built
    // is kept.
    engine.setAbbruchFunktion([&printer] { printer.abort(); });
    const bool ok = document == FeeDocument::Quittung ? feeprinting::Quittung(engine, daten)
                                                      : feeprinting::Abrechnung(engine, daten);
    if (ok)
        return {};
    // Falls back to a general text when the engine gives no reason, so a failed print never
    // returns the empty "success" string.
    return engine.fehler().isEmpty() ? QStringLiteral("Der Druck ist fehlgeschlagen.") : engine.fehler();
}

void printFeeDocument(Session& session, FeeDocument document, const FeePrintData& daten, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString error = printFeeDocumentOn(printer, document, daten);
    if (!error.isEmpty())
        session.prompter().error(error);
}

FeePrintHook feePrintHook(Session& session)
{
    // The session is captured by reference and must outlive every copy of the hook.
    return [&session](FeeDocument document, const FeePrintData& daten, QWidget* parent) {
        printFeeDocument(session, document, daten, parent);
    };
}

} // namespace velocan
