#pragma once

#include "core/time_text.h"
#include "output/list_rows.h"

#include <QString>
#include <QStringList>

namespace velocan::stages {

// The stage race's name, organiser, place and date as the heads of its lists show them: the
// dates joined with " - " when the race lasts more than one day.
QStringList EtappenlaufKopf(const QStringList& etapKonfigListe);

struct EtappenlisteDaten {
    output::Etappenwertung wertung;
    QStringList fehler; // German messages of stage files that could not be read
};

// The stage scoring `wertung` with its totals over every stage of `etapDateiListe` (the master
// stage is the open event `wettkampfdatei`), ready for its result list. When a stage file cannot
// be read, `fehler` says so and nobody has a total: a missing stage must never rank anybody.
// `zeitRunden` rounds every stage's net time up to the full second before they are summed.
EtappenlisteDaten EtappenwertungErstellen(const QStringList& wettkampfdatei, const QStringList& etapDateiListe,
    const QStringList& etapKonfigListe, const QString& wertung, Zeitaufloesung aufloesung, bool zeitRunden);

} // namespace velocan::stages
