#pragma once

#include "capture/timelists/time_list_file.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velocan {

// Exports of handheld stopwatches and outside timing programs turned into time lists: each source
// is recognised by its fixed marker lines, each stopped time is normalised to the system's time
// text and optionally rounded up.
namespace timeexport {

    // In the order of the menu "Zeiten importieren", numbered from 0.
    enum class Quelle { DigiPc110 = 0, DigiPc111 = 1, LaManager = 2, StopWatch = 3 };

    // "DIGI PC-110", "DIGI PC-111", "LA-Manager", "StopWatch".
    QString quellenName(Quelle quelle);
    // The open dialog's filter in Qt form.
    QString dateiFilter(Quelle quelle);
    // The refusal of a file that does not look like an export of the source.
    QString ablehnungsText(Quelle quelle);

    // The rounding setting [Zeit] Round: 0 none, 1 up to tenths, 2 up to whole seconds; any other
    // value rounds nothing.
    enum class Rundung { Keine, Zehntel, Sekunde };
    Rundung rundungAusEinstellung(int wert);

    // Round "H:MM:SS,XY" up to tenths ("H:MM:SS,t") or whole seconds ("H:MM:SS"), carrying into
    // seconds, minutes and hours; the hours without leading zero. A fraction of one digit counts
    // as tenths, a missing fraction as zero; a third digit rounds up as well. No value when the
    // text is no such time.
    std::optional<QString> RundenZehntel(const QString& zeit);
    std::optional<QString> RundenSekunde(const QString& zeit);
    std::optional<QString> runden(const QString& zeit, Rundung rundung);

    // The stoppings of a DIGI PC-111 export: every line that contains "MCH", in file order.
    QStringList digi111Stoppungen(const QStringList& zeilen);

    // The outcome of a conversion: the times of the new time list, or the refusal.
    struct Konvertierung {
        bool ok = false;
        QString meldung; // German refusal text; empty on success
        int zeile = 0; // the export's 1-based line that was refused, 0 when the file as a whole was
        timelistfile::TimeList zeitliste;
        // A LA-Manager file of the version "Antwerpen": its start numbers were dropped.
        bool antwerpen = false;
    };

    // The message shown when a LA-Manager file of the version "Antwerpen" was converted.
    QString antwerpenHinweis();

    // Converts the lines of an export. For a DIGI PC-111 export with several stoppings
    // `stoppung` is the index of the chosen one in digi111Stoppungen(); -1 takes the whole file.
    Konvertierung konvertieren(Quelle quelle, const QStringList& zeilen, Rundung rundung, int stoppung = -1);

} // namespace timeexport
} // namespace velocan
