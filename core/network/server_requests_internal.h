#pragma once

// What the files of the request server share among themselves; nothing outside the server uses it.

#include "core/event_lines.h"
#include "core/network/server_requests.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace velocan {

namespace el = eventlines;

namespace serverrequests {

    // Fields of the event file have no escaping: ';', CR and LF from the network never reach them.
    inline QString withoutSeparators(const QString& text)
    {
        QString out = text;
        out.remove(u';');
        out.remove(u'\r');
        out.remove(u'\n');
        return out;
    }

    inline QString withoutLineBreaks(const QString& text)
    {
        QString out = text;
        out.remove(u'\r');
        out.remove(u'\n');
        return out;
    }

    // The result text of a result request, which closes it with its own ';': the text before
    // that ';', so that nothing after it can become a further field.
    inline QString resultText(const QString& name)
    {
        const qsizetype semi = name.indexOf(u';');
        return withoutLineBreaks(semi < 0 ? name : name.left(semi));
    }

    // The participant section as [first, end), end the index of "[Ende]"; empty when damaged.
    inline std::pair<int, int> participantRange(const QStringList& lines)
    {
        const int header = el::findLine(lines, el::Teilnehmer, 1);
        const int end = header < 0 ? -1 : el::findLine(lines, el::Ende, header + 1);
        if (end < 0)
            return { -1, -1 };
        return { header + 1, end };
    }

    // A reply: its word, the client number of the station asked, and the numbers it reports (a
    // result reply has -1 as its second number).
    inline NetzAntwort antwort(QStringView word, qint32 clientId, qint32 startnummer = 0, qint32 nummer2 = 0)
    {
        NetzAntwort x;
        x.Antwort = word.toString();
        x.ClientID = clientId;
        x.Startnummer = startnummer;
        x.Nummer2 = nummer2;
        return x;
    }

    inline const QList<ServerPort> kRequestPort { ServerPort::Requests };
    inline const QList<ServerPort> kRequestThenLapPorts { ServerPort::Requests, ServerPort::LapCounting };
    inline const QList<ServerPort> kResultPorts { ServerPort::Requests, ServerPort::LapCounting,
        ServerPort::ResultCopies };
    inline const QList<ServerPort> kLapThenRequestPorts { ServerPort::LapCounting, ServerPort::Requests };
    inline const QList<ServerPort> kLapPort { ServerPort::LapCounting };

} // namespace serverrequests

// The requests of one batch and what they leave to do until the save decides.
struct RequestServer::Batch {
    struct Pending {
        OutgoingReply reply;
        bool reportsChange = false;
        int request = 0;
        qint32 clientId = 0;
        qint32 startnummer = 0;
    };
    QList<Pending> replies;
    QStringList queueLines;
    QList<RequestOutcome> outcomes;
    bool needsSave = false;
    bool closeLapCountingPort = false;
    bool forcedFinishes = false; // the timing window stored a finish for a request of the batch
};

// One request being applied.
struct RequestServer::Request {
    const IncomingRequest& in;
    int index;
    Batch& batch;
    NetzAnfrage a;

    RequestOutcome& outcome() { return batch.outcomes[index]; }
};

} // namespace velocan
