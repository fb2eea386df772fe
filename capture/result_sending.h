#pragma once

#include "core/network/protocol_records.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

class QObject;

namespace velocan {

class ClientPart;

// What became of requests sent one after the other.
struct Sendebericht {
    int beantwortet = 0;
    // The start numbers (those above 0) of the requests that got no reply, in the order sent.
    QList<qint32> ohneAntwort;
};

// Sends requests in order, several in flight at once, each matched to its own reply (or its
// time-out); then `fertig` with what was answered. Both belong to `context`: once it is
// destroyed, nothing more is sent and `fertig` is not called. Never waits in a loop.
void nacheinanderSenden(ClientPart& client, const QObject* context, QList<NetzAnfrage> anfragen, int timeoutMs,
    std::function<void(const Sendebericht&)> fertig);

// The message for results that did not reach the server, naming their start numbers.
QString nichtGesendetMeldung(const QList<qint32>& startnummern);

} // namespace velocan
