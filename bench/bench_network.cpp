// The event network under load: one server with an event of 20,000 participants, its own client
// and two workstations on loopback, each station sending its next registration as soon as the
// reply to its last one arrived. Every registration is applied, saved and answered to all three.
// Beside it, in the same run: a bare loopback round trip of the same record sizes plus one save
// of the same file, the floor that a registration cannot go below.
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/network/protocol_records.h"
#include "core/network/record_buffer.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "tests/support/event_generator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace velocan;

namespace {

// The generated event holds 20,000 participants, so every save in the run writes a file of that
// size or larger.
constexpr int kTeilnehmer = 20000;
// Each of the three stations sends 100 registrations per iteration, so one iteration answers 300
// in all.
constexpr int kPerStation = 100;

// Qt sockets deliver their signals only while events are processed, so this spins the event loop
// in slices of at most 10 ms until the condition holds, and returns false once the deadline (60 s
// by default) has passed.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 60000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

// The vector is taken by value so that sorting leaves the caller's samples alone; an empty set
// gives 0.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    // The rank is rounded to the nearest index: with 300 samples, p = 0.99 gives 0.99 × 299 + 0.5
    // = 296.51, so index 296; p = 0.5 gives 150.
    const auto i = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

// The generated event on disk, and a registration template taken from one of its runners.
struct Fixture {
    QTemporaryDir dir;
    QString path = dir.filePath("Grosslauf.vca");
    QStringList eventLines;
    QStringList relayLines;
    NetzAnfrage templ;
    int nextNumber = 0;

    Fixture()
    {
        const test::GeneratedEvent g = test::generateEventWithRelays(kTeilnehmer, 2024);
        eventLines = g.eventLines;
        relayLines = g.relayLines;
        // Start numbers are scanned between the "[Teilnehmer]" heading and "[Ende]"; a line
        // without a number counts as 0.
        const int ende = static_cast<int>(eventLines.indexOf("[Ende]"));
        int highest = 0;
        for (int i = static_cast<int>(eventLines.indexOf("[Teilnehmer]")) + 1; i < ende; ++i)
            highest = std::max(highest, eventlines::startNumber(eventLines.at(i)).value_or(0));
        // One above the highest number in the event, so every registration sent carries a number
        // the event does not hold yet; it is shared by all stations and keeps rising across
        // iterations.
        nextNumber = highest + 1;
        // Searching backward from the line before "[Ende]", the first line whose name does not
        // start with '@' supplies the registration fields.
        for (int i = ende - 1; i > 0; --i) {
            const Teilnehmerzeile z = Teilnehmerzeile::parse(eventLines.at(i));
            if (z.Name.startsWith('@'))
                continue; // a relay team
            templ.Befehl = commands::Hinzufuegen.toString();
            templ.Vorname = z.Vorname;
            templ.Name = z.Name;
            templ.Verein = z.Verein;
            templ.Geburtsjahr = z.Geburtsjahr;
            templ.Altersklasse = z.Altersklasse;
            templ.Wettbewerb = z.Wettbewerb;
            templ.Startgeld = z.Startgeld;
            templ.LKZ = z.LKZ;
            break;
        }
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// A station on the request port: sends a registration, waits for the reply that answers it,
// sends the next one.
struct Station {
    QTcpSocket socket;
    // Cuts the incoming byte stream into whole reply records of NetzAntwort::RecordSize.
    RecordBuffer buffer { NetzAntwort::RecordSize };
    // Stays -1 until the server's Anmeldung reply assigns this station its number.
    qint32 clientId = -1;
    int sent = 0;
    int answered = 0;
    int refused = 0;
    QElapsedTimer sentAt;
    // Owned by the benchmark and shared by all stations, so the percentiles cover every round
    // trip.
    std::vector<double>* roundTrips = nullptr;

    void sendNext()
    {
        NetzAnfrage a = fixture().templ;
        a.ClientID = clientId;
        // The post-increment hands each request its own number, even across stations.
        a.Startnummer = fixture().nextNumber++;
        ++sent;
        // Restarted on each send, so a round trip is measured from the latest request to its
        // reply.
        sentAt.start();
        socket.write(protocolrecords::encode(a));
    }
    void read()
    {
        buffer.append(socket.readAll());
        for (const QByteArray& r : buffer.takeRecords()) {
            const NetzAntwort reply = protocolrecords::decodeAntwort(r);
            // The first Anmeldung reply received while no number is set gives the station its
            // client number.
            if (clientId == -1 && reply.Antwort == replies::Anmeldung) {
                clientId = reply.ClientID;
                continue;
            }
            // Replies reach every station, so only those carrying this station's number count, and
            // only while a request is outstanding (sent > answered).
            if (reply.ClientID != clientId || sent == answered)
                continue; // another station's registration
            roundTrips->push_back(static_cast<double>(sentAt.nsecsElapsed()) / 1e6);
            ++answered;
            if (reply.Antwort != replies::Empfangen)
                ++refused;
            // The next request goes out only after the reply to the last one, so each station has
            // at most one request in flight; the chain stops after 100.
            if (sent < kPerStation)
                sendNext();
        }
    }
};

void BM_Registrations(benchmark::State& state)
{
    std::vector<double> roundTrips, bare;
    int registrations = 0;
    int refused = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        // A fresh document per iteration, saved once before the stations connect.
        EventDocument document;
        document.adopt(fixture().path, fixture().eventLines, fixture().relayLines);
        if (!document.TeilnehmerSpeichern())
            state.SkipWithError("save failed");
        RequestServer server(document);
        // The loopback port is chosen by the system and read back with serverPort.
        ServerSockets sockets(server, NetworkPorts::loopbackSystemChosen());
        if (!sockets.listen(ServerPort::Requests))
            state.SkipWithError("listen failed");
        const quint16 port = sockets.serverPort(ServerPort::Requests);

        std::vector<std::unique_ptr<Station>> stations;
        for (int i = 0; i < 3; ++i) {
            auto s = std::make_unique<Station>();
            s->roundTrips = &roundTrips;
            Station* raw = s.get();
            QObject::connect(&s->socket, &QTcpSocket::readyRead, [raw] { raw->read(); });
            s->socket.connectToHost(QHostAddress::LocalHost, port);
            // The own client connects first and gets number 0.
            if (!waitUntil([raw] { return raw->clientId != -1; }))
                state.SkipWithError("no number");
            stations.push_back(std::move(s));
        }

        // This clock covers only the registration phase, from the first sends to the last reply;
        // seconds and registrations add up over all iterations, so the rate is their average.
        QElapsedTimer clock;
        clock.start();
        for (auto& s : stations)
            s->sendNext();
        if (!waitUntil([&] {
                return std::all_of(
                    stations.begin(), stations.end(), [](const auto& s) { return s->answered == kPerStation; });
            }))
            state.SkipWithError("replies missing");
        seconds += static_cast<double>(clock.nsecsElapsed()) / 1e9;
        for (const auto& s : stations) {
            registrations += s->answered;
            refused += s->refused;
        }

        // The floor: a request over loopback answered at once by a bare listener, plus one save
        // of the same (now larger) file.
        QTcpServer echo;
        // A bare listener that answers each complete request-sized record with a zeroed
        // reply-sized record: the same bytes on the wire, with no server logic.
        echo.listen(QHostAddress::LocalHost);
        QTcpSocket* accepted = nullptr;
        RecordBuffer echoBuffer(NetzAnfrage::RecordSize);
        QObject::connect(&echo, &QTcpServer::newConnection, [&] {
            accepted = echo.nextPendingConnection();
            QObject::connect(accepted, &QTcpSocket::readyRead, [&] {
                echoBuffer.append(accepted->readAll());
                for (const QByteArray& r : echoBuffer.takeRecords()) {
                    (void)r;
                    accepted->write(QByteArray(NetzAntwort::RecordSize, '\0'));
                }
            });
        });
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, echo.serverPort());
        // Both ends must be connected before the requests start, or the first write could go
        // unanswered.
        waitUntil([&] { return client.state() == QAbstractSocket::ConnectedState && accepted; });
        const QByteArray request = protocolrecords::encode(fixture().templ);
        // Each of the 50 samples is one round trip plus one save of the document, which by now
        // holds the registrations added above.
        for (int i = 0; i < 50; ++i) {
            QElapsedTimer t;
            t.start();
            client.write(request);
            waitUntil([&] { return client.bytesAvailable() >= NetzAntwort::RecordSize; });
            // The whole reply is taken out, so the next round starts with an empty socket.
            client.read(NetzAntwort::RecordSize);
            if (!document.TeilnehmerSpeichern())
                state.SkipWithError("save failed");
            bare.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
    }
    // Guards against division by zero if no time was measured.
    state.counters["registrations_per_second"] = seconds > 0.0 ? registrations / seconds : 0.0;
    state.counters["median_ms"] = percentile(roundTrips, 0.5);
    state.counters["p99_ms"] = percentile(roundTrips, 0.99);
    state.counters["bare_round_trip_ms"] = percentile(bare, 0.5);
    state.counters["refused"] = refused;
}

} // namespace

// Three iterations; the counters take their figures from all of them together.
BENCHMARK(BM_Registrations)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // Created before any benchmark runs, because the sockets and waitUntil need a Qt application
    // for their event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
