#pragma once

#include "core/text_file.h"

#include <QString>
#include <QStringList>

namespace velocan {

class Session;

// Copying the registrations of one competition of another event file (the master event) into one
// competition of the current event. The lines go into the event document that the serving station
// holds and saves; a workstation is refused, since the server would write its own copy over the file.
namespace masterimport {

    // A master file as read: its event lines and its relay lines.
    struct MasterFile {
        QString path;
        QStringList lines;
        QStringList relay;
    };
    // Reads a master file; an error text when it cannot be read or is not of the current version.
    QString readMaster(const QString& path, MasterFile& master);

    // The lines between "[Teilnehmer]" and "[Ende]" (a relay team counts as one line).
    int countParticipants(const QStringList& lines);
    // The competition names of "[Wettbewerbe]".
    QStringList competitions(const QStringList& lines);
    // The participant lines whose competition field (field 6) is `competition`, in file order.
    QStringList participantsOf(const QStringList& lines, const QString& competition);
    // The start number, " " + "<name>, <first name>" and " " + competition of a grid row.
    QStringList gridRow(const QString& participantLine);

    // The copy of a master line into `targetCompetition`: fields 1 to 5 and 7, the target
    // competition, no result, fields 9 onwards as they stand.
    QString copiedLine(const QString& masterLine, const QString& targetCompetition);

    struct Result {
        QString error; // empty when the copy was saved
        int inserted = 0;
        int skipped = 0; // start numbers that the current event already has
        QStringList insertedLines;
    };
    // Copies every participant of `masterCompetition` whose start number the current event does
    // not have anywhere, with its relay runners, and saves the event. Refused on a workstation.
    Result run(
        Session& session, const MasterFile& master, const QString& masterCompetition, const QString& targetCompetition);

    inline const QString kNurServer
        = QStringLiteral("Der Datenimport aus einem Masterlauf kann nur am Server des Netzwerkes erfolgen.");
    inline const QString kAndereVersion = QStringLiteral(
        "Die Masterdatei hat nicht das Format dieser Programmversion.\n\rBitte öffnen Sie sie zuerst als "
        "Veranstaltung, damit sie umgestellt wird, und wählen Sie sie dann erneut.");

} // namespace masterimport
} // namespace velocan
