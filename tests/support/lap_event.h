#pragma once

#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "tests/support/event_generator.h"

#include <QDir>
#include <QFileInfo>

namespace velocan::test {

// Writes a lap event to `path`: the generated event with its hour run moved to the front of the
// competitions, and in its results file twenty laps of 400 m for each of the first `runners`
// runners of the hour run, every third of them with a fifth lap a minute slower than the others
// (a lap the analysis lists for checking). False when a file could not be written.
inline bool writeLapEvent(const QString& path, int participants, quint32 seed, int runners)
{
    QStringList lines = generateEventWithRelays(participants, seed).eventLines;
    const qsizetype first = lines.indexOf(QStringLiteral("[Wettbewerbe]")) + 1;
    const qsizetype hourRun = lines.indexOf(QStringLiteral("Stundenlauf"), first);
    const qsizetype end = lines.indexOf(QStringLiteral("[----------]"), hourRun) + 1;
    if (first <= 0 || hourRun < first || end <= hourRun)
        return false;
    const QStringList block = lines.mid(hourRun, end - hourRun);
    lines.remove(hourRun, end - hourRun);
    for (qsizetype i = 0; i < block.size(); ++i)
        lines.insert(first + i, block.at(i));
    if (!QDir().mkpath(QFileInfo(path).path()) || !textfile::writeLines(path, lines).ok())
        return false;
    QList<TRundenSatz> laps;
    int counted = 0;
    for (const QString& line : std::as_const(lines)) {
        const Teilnehmerzeile z = Teilnehmerzeile::parse(line);
        if (z.Wettbewerb != u"Stundenlauf" || counted++ >= runners)
            continue;
        for (int lap = 1; lap <= 20; ++lap) {
            TRundenSatz r;
            r.Startnr = z.Startnummer.toInt();
            r.Disziplin = z.Wettbewerb;
            r.Charakter = 3;
            r.Rundenlaenge = 400.0F;
            r.Runden = lap;
            r.Gesamtstrecke = 400.0F * static_cast<float>(lap);
            const bool slowLap = counted % 3 == 0 && lap >= 5;
            r.Laufzeit = timingrecords::millisecondsToDays(lap * 150'000 + (slowLap ? 60'000 : 0));
            laps.append(r);
        }
    }
    return !laps.isEmpty() && timingrecords::writeFile(Zeitdateiname(path), laps).ok();
}

} // namespace velocan::test
