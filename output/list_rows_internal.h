#pragma once

// What the files of the list rows (list_rows, start_list_rows, result_list_columns) share among
// themselves; nothing outside them uses it.

#include "core/time_text.h"
#include "core/timing_records.h"
#include "output/list_options.h"
#include "output/list_rows.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velocan::output::listrows {

inline const QString TeamPrefix = QStringLiteral("&Mannschaft&");
inline const QString KeinErgebnis = QStringLiteral("99:99:99,99");

// The participant lines of [Teilnehmer] up to "[Ende]".
QStringList teilnehmerZeilen(const QStringList& lines);

std::optional<int> zahl(const QString& text);

// The record with a split count inside its eleven slots (see GetDSZwischenZeitListe).
TZwischenZeiten mitGueltigerAnzahl(const QStringList& wettkampfdatei, const TZwischenZeiten& record);

// ErgebnislisteAufbereiten with the stage times of a stage list (`etappen`; null for other lists).
ErgebnisListe aufbereiten(const QStringList& wettkampfdatei, const QStringList& staffelliste,
    const Wettbewerbsdaten& wettbewerb, const QStringList& ergebnisZeilen, const QStringList& akAuswahl,
    const ZeitListe& zeitliste, const Listenoptionen& optionen, Zeitaufloesung aufloesung,
    const Etappenwertung* etappen);

} // namespace velocan::output::listrows
