#pragma once

#include "registration/admin/fee_administration.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace velocan {

// What the fee administration window hands to the printing of a receipt or the fee statement:
// the texts of its fields and the figures of its overview, taken when the print button is pressed.
struct FeePrintData {
    // The organiser, "[Verein]" of the configuration file.
    QString Zeile1, Zeile2, Zeile3, Strasse, PLZ, Ort;
    // The recipient as the window's club fields show it.
    QString empfaenger;
    QString empfaenger2;
    QString empfaengerStrasse;
    QString empfaengerPLZ;
    QString empfaengerOrt;
    // The event: first, third and fourth line after "[Veranstaltung]".
    QString veranstaltung, veranstaltungsort, veranstaltungsdatum;
    QString waehrung; // the currency text as the window uses it
    QDateTime druckZeit;

    // Receipt.
    bool vereinsansicht = true;
    QList<feeadmin::DetailRow> details; // club view: the selected club's fees
    int anzahl = 0; // the selected row's registrations
    QString gesamt; // "Gesamt" as typed
    QString bezahlt; // "Bezahlt" as typed
    qint64 differenzCents = 0; // paid − total, 0 when they agree
    bool sonderpreis = false; // the total differs from the details' sum
    QString wettbewerb; // individual view: the participant's competition

    // Statement: the overview rows and their sums.
    QList<feeadmin::ClubRow> vereine;
    feeadmin::Sums summen;
};

enum class FeeDocument { Quittung, Abrechnung };

// Set by the program to the printing of the list output; the window shows it when it is missing.
using FeePrintHook = std::function<void(FeeDocument, const FeePrintData&, QWidget* parent)>;

} // namespace velocan
