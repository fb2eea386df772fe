#pragma once

#include "core/network/protocol_records.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace velocan {

// Turns the "Zieleinlauf;" replies that a station receives into lines of its queue of finish
// messages (`Einlaufmeldungen`) for the information display. The timing window sends every
// message three times in a row; a repeat is recognised by the start number, the split and the
// time together, so that a runner's split followed by the same runner's finish both count.
class FinishMessages {
public:
    // The queue line for a reply whose `Antwort` begins with "Zieleinlauf;": the start number,
    // ";E;" and the text after the word when `Anzahl` is greater than `Nummer2` (a finish), else
    // the start number, ';', `Anzahl`, ';' and that text. Nothing for a repeat of the message taken
    // last or for a reply of another word.
    std::optional<QString> take(const NetzAntwort& reply);
    // Forgets the last message, so that the next one counts even when it repeats it (the
    // information display opens or closes).
    void reset() { m_last = {}; }
    // Start number of the last message taken, -1 when there is none (`LetzteEinlaufNr`).
    qint32 LetzteEinlaufNr() const { return m_last.startnummer; }

private:
    struct Key {
        qint32 startnummer = -1; // -1: no message taken yet
        qint32 split = 0;
        QString text;
        bool operator==(const Key&) const = default;
    };
    Key m_last;
};

} // namespace velocan
