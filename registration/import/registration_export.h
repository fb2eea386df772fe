#pragma once

#include "core/text_file.h"
#include "core/timing_records.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velocan::registrationexport {

// The standard data fields in their fixed order; each name is also its column heading.
const QStringList& standardFields();
inline const QString kStartgeldsatz = QStringLiteral("Startgeldsatz");
inline const QString kStartgeld = QStringLiteral("Startgeld");
// One field per block of "[Sonderwertung]": "[<id>] <name>".
QStringList specialScoringFields(const QStringList& eventLines);

// Moves `field` (taken by value: it may be an entry of `source`) from `source` to `target`: a standard field goes
// before the first entry with a greater place in the field list (other fields count as greater), any other field at the
// end.
void moveField(QString field, QStringList& source, QStringList& target);

// The separators of the text format in the order of their radio buttons.
const QStringList& separators();

// The fee amount of a fee text: the due amount when nothing is open, else the open part
// (negative while money is owed); a plain text its number. Two decimals with the decimal comma,
// no leading zero ("-5,00").
QString feeAmount(const QString& feeText);
// "m" or "w" for a participant's class in a competition; empty when nothing decides.
QString sexLetter(const QStringList& eventLines, const QString& competition, const QString& ageClass);

struct ExportOptions {
    QStringList fields; // the chosen fields in the order of the chosen list
    QStringList competitions; // the checked competitions in list order
    QString separator = QStringLiteral(";");
    bool withHeadings = true;
    bool skipWithoutResult = true;
};

// The lines of the export file. `results` are the records of the event's results file (read only
// for a first competition with a capture mask below 3).
QStringList exportLines(
    const QStringList& eventLines, const QList<TZwischenZeiten>& results, const ExportOptions& options);
// Whether the results file is needed: the capture mask of the first checked competition is below 3.
bool needsResults(const QStringList& eventLines, const ExportOptions& options);
// The records of the results file `path` that the export needs, into `results`: none when the
// file is not needed or the event has none yet. A file that is there but cannot be read is a
// failure with its German reason, never an empty list: its runners who gave up would be "DNS".
textfile::Status loadResults(
    const QStringList& eventLines, const ExportOptions& options, const QString& path, QList<TZwischenZeiten>& results);
// Writes the lines as Windows-1252 with CR LF, atomically.
textfile::Status writeExport(const QString& path, const QStringList& lines);

namespace exportmessages {
    inline const QString KeineFelder = QStringLiteral("Sie haben keine Datenfelder zum Export ausgewählt.");
    inline const QString KeineDisziplinen
        = QStringLiteral("Sie haben keine Disziplinen ausgewählt, deren Teilnehmerdaten exportiert werden sollen.");
    inline const QString Erfolg = QStringLiteral(
        "Die Daten wurden erfolgreich in die angegebene Datei exportiert.<br /><br />Möchten Sie die Datei anzeigen?");
} // namespace exportmessages

} // namespace velocan::registrationexport
