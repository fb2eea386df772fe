#pragma once

#include "core/time_text.h"
#include "core/timing_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velocan {

// Small queries that many windows put to the event file in memory (`wettkampfdatei`, one entry
// per line) and to the time records of the results file. They never read past the list: an
// unknown competition, a missing section or a short line gives the default named at each query.

// Field n (from 0) of a ";"-terminated line; empty when the line has fewer fields.
QString FeldLesen(const QString& zeile, int n);

// Capture mask text of a competition (its second block line up to the first ";"); empty when
// the competition is unknown.
QString ErfassungsmaskeLesen(const QStringList& wettkampfdatei, const QString& wettbewerb);

// Capture mask of the first competition; -1 when there is none; no value when it is not an integer.
std::optional<int> ErsteErfassungsmaske(const QStringList& wettkampfdatei);

// Start time "hh:mm" of a competition; "00:00" when the line holds none.
QString StartzeitLesen(const QStringList& wettkampfdatei, const QString& wettbewerb);

// Relay size of a competition; 0 for single runners and when unreadable.
int StaffelgroesseLesen(const QStringList& wettkampfdatei, const QString& wettbewerb);

// Number of split times of a competition; 0 when it is unknown; no value when the field is not
// an integer.
std::optional<int> ZwischenzeitenAnzahl(const QStringList& wettkampfdatei, const QString& wettbewerb);

// Net mode of a competition: 0 none, 1 gross and net, 2 net only; 0 when unreadable.
int NettomodusLesen(const QStringList& wettkampfdatei, const QString& wettbewerb);

// 1 when the age class counts as male in the competition (`classSex` of core/class_sex.h), 0 when
// female or unknown: lists that must put every participant on one side count unknown as female.
int KlasseMaennlich(const QStringList& wettkampfdatei, const QString& wettbewerb, const QString& altersklasse);

// Whether the participant with this start number text counts as male; false when unknown.
bool TeilnehmerMaennlich(const QStringList& wettkampfdatei, const QString& startnummer);

// The run time minus the start time that net timing stored in slot 1 of the participant's record
// (minus 0 without a record); no value when the run time cannot be read.
std::optional<QString> NettozeitErmitteln(int startnummer, const QString& laufzeit,
    const QList<TZwischenZeiten>& zeitliste, Zeitaufloesung aufloesung = Zeitaufloesung::Zehntel);

bool InZeitlisteEnthalten(int startnummer, const QList<TZwischenZeiten>& zeitliste);
bool InRundenlisteEnthalten(int startnummer, const QList<TRundenSatz>& rundenliste);

// A copy of the first record of the start number; an all-zero record when there is none. A record
// whose MaxZwischenZeiten exceeds the eleven slots is first repaired in the list itself from its
// competition's split count.
TZwischenZeiten ZeitDatensatzHolen(
    const QStringList& wettkampfdatei, const QString& startnummer, QList<TZwischenZeiten>& zeitliste);

} // namespace velocan
