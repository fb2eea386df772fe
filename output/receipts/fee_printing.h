#pragma once

#include "output/print_engine.h"
#include "registration/admin/fee_print_data.h"

#include <QString>

namespace velocan {

// The receipt ("Quittung", one page) and the fee statement ("Abrechnung", as many pages as the
// clubs need), laid out in millimetres on an A4 sheet through the print engine.
namespace feeprinting {

    // Draws the whole document on an engine whose job has not started yet and ends the job.
    // False when the device failed (the engine's `fehler()` says why).
    bool Quittung(PrintEngine& engine, const FeePrintData& daten);
    bool Abrechnung(PrintEngine& engine, const FeePrintData& daten);

    // An amount as the window's grids show it: two decimals with thousands separators, right-aligned
    // in six characters, a blank and the currency; empty for zero.
    QString betrag(qint64 cents, const QString& waehrung);

    // Rows of the statement's first page and of each further page.
    inline constexpr int kZeilenErsteSeite = 42;
    inline constexpr int kZeilenFolgeseite = 47;

} // namespace feeprinting
} // namespace velocan
