/*
 * Reads an event file into the start numbers the recorder checks against. An empty path or no file
 * gives NoFile and nothing else. A read error gives ReadFailed with the reader's message. A
 * missing section line gives Damaged through damaged(), whose message names the file and what is
 * missing.
 */
#include "finishrecorder/valid_start_numbers.h"

#include "core/event_lines.h"
#include "core/text_file.h"

#include <QFileInfo>

namespace velocan {

namespace {

    ValidStartNumbers damaged(const QString& path, const QString& what)
    {
        ValidStartNumbers result;
        result.outcome = ValidStartNumbers::Outcome::Damaged;
        result.message = QStringLiteral("Die Datei \"%1\" ist keine gültige Veranstaltungsdatei: %2 "
                                        "Die Startnummern werden nicht geprüft.")
                             .arg(path, what);
        return result;
    }

} // namespace

ValidStartNumbers loadValidStartNumbers(const QString& path)
{
    ValidStartNumbers result;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return result;

    QStringList lines;
    const textfile::Status status = textfile::readLines(path, lines);
    if (!status) {
        result.outcome = ValidStartNumbers::Outcome::ReadFailed;
        result.message = status.message;
        return result;
    }

    // The header line is searched from the second line on, as the event file's first line is the
    // version line.
    const int header = eventlines::findLine(lines, eventlines::Veranstaltung, 1);
    // The name is the line after the header, so a header on the last line counts as missing too.
    if (header < 0 || header + 1 >= lines.size())
        return damaged(path, QStringLiteral("Die Zeile \"[Veranstaltung]\" fehlt."));
    const QString eventName = lines.at(header + 1);

    // The participants section is searched for from the name line on.
    const int participants = eventlines::findLine(lines, eventlines::Teilnehmer, header + 1);
    if (participants < 0)
        return damaged(path, QStringLiteral("Die Zeile \"[Teilnehmer]\" fehlt."));

    QStringList numbers;
    qsizetype line = participants + 1;
    for (; line < lines.size() && lines.at(line) != eventlines::Ende; ++line)
        numbers.append(eventlines::startNumberText(lines.at(line)));
    // Reaching the end of the file without "[Ende]" makes the file damaged, even when numbers were
    // collected.
    if (line >= lines.size())
        return damaged(path, QStringLiteral("Die Zeile \"[Ende]\" nach den Teilnehmern fehlt."));

    result.eventName = eventName;
    // An empty section still passes on the event name, with NoParticipants.
    if (numbers.isEmpty()) {
        result.outcome = ValidStartNumbers::Outcome::NoParticipants;
        return result;
    }
    result.outcome = ValidStartNumbers::Outcome::Loaded;
    result.numbers = std::move(numbers);
    return result;
}

} // namespace velocan
