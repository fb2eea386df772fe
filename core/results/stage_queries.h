#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velocan::results {

// The stage-total grid of a stage race as rows of cells, as the stage-total window shows it:
// row 0 holds the captions; every further row starts with the participant's start number,
// followed by `anzEtappen` columns of stage times, `anzEtappen` columns of stage net times and,
// last, the total ("Gesamt"). Columns count from 0, the start number's column.
using StageGrid = QList<QStringList>;

// The cell of `spalte` in the (last) row of the start number; "0" when it holds the no-result
// time "99:99:99,99"; empty when no row has the start number or the row has no such column.
QString EtappenzeitLesen(const StageGrid& grid, const QString& startnummer, int spalte);

// The net time of stage `etappe` (from 1) of the start number, as its cell stands; for stage 0 the
// sum of the net times of all stages (each rounded up to the full second first when `zeitRunden`),
// written with all its hours, also beyond 24. Empty when the start number has no row, or, for the
// sum, when a stage's net time cannot be read: a missing stage must not shorten the total.
QString EtappenGesamtzeit(
    const StageGrid& grid, int anzEtappen, const QString& startnummer, int etappe, bool zeitRunden);

// The course of stage `n` (from 1) of the stage scoring `name` in the [Strecken] section of the
// stage-race lines: the n-th line below the scoring's name line. Empty when the scoring is not
// there or its block has fewer courses.
QString EtappenstreckeLesen(const QStringList& etapKonfigListe, int n, const QString& name);

// The name of the stage scoring whose block in [Strecken] holds `name` (a course, or the scoring
// name itself): the first line of that block. Empty when the name is not in the section.
QString StreckenblockName(const QStringList& etapKonfigListe, const QString& name);

} // namespace velocan::results
