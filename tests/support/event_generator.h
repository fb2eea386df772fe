#pragma once

#include <QStringList>
#include <QtGlobal>

namespace velocan::test {

// A generated event: the event file's lines and the matching relay file's lines.
struct GeneratedEvent {
    QStringList eventLines;
    QStringList relayLines;
};

// A valid event of realistic shape, the same for the same seed: the eleven header lines, every
// section in order (fee groups, number ranges, the federation's age classes, seven competitions
// among them a relay of four, an hour run and a walking event), and `participants` participant
// lines ascending by start number with German names (umlauts), clubs, addresses, fees, and
// results of every status 0 to 5, some still "99:99:99,99". Relay teams count as one line each.
GeneratedEvent generateEventWithRelays(int participants, quint32 seed);

QStringList generateEvent(int participants, quint32 seed);
QStringList generateRelayLines(int participants, quint32 seed);

} // namespace velocan::test
