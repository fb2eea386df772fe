#pragma once

#include <QString>
#include <QStringList>

namespace velocan {

// The start numbers of an event's participants as the finish-order recorder checks typed numbers
// against them: the text before the first ';' of every participant line, in file order.
struct ValidStartNumbers {
    enum class Outcome {
        Loaded, // the event has participants; `numbers` holds their start numbers
        NoFile, // no file of that name exists
        NoParticipants, // the participant section is empty
        ReadFailed, // the file exists but could not be read; `message` says why
        Damaged, // "[Veranstaltung]", "[Teilnehmer]" or the closing "[Ende]" is missing; `message`
    };
    Outcome outcome = Outcome::NoFile;
    // The line after "[Veranstaltung]" (also for an event without participants).
    QString eventName;
    QStringList numbers;
    QString message;
};

// Reads the event file at `path`. Every scan ends at the end of the file.
ValidStartNumbers loadValidStartNumbers(const QString& path);

} // namespace velocan
