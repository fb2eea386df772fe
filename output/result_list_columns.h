#pragma once

#include "core/time_text.h"
#include "output/list_options.h"
#include "output/list_rows.h"

#include <QStringList>

namespace velocan::output {

// The column texts of a result list: the ranked rows of a competition, sorted into its class
// blocks and spelt out for every medium (names, places, performances, splits, relay runners and
// team members).

// Selects and lays out the rows of `ergebnisZeilen` for every entry of `akAuswahl`.
ErgebnisListe ErgebnislisteAufbereiten(const QStringList& wettkampfdatei, const QStringList& staffelliste,
    const Wettbewerbsdaten& wettbewerb, const QStringList& ergebnisZeilen, const QStringList& akAuswahl,
    const ZeitListe& zeitliste, const Listenoptionen& optionen, Zeitaufloesung aufloesung);

} // namespace velocan::output
