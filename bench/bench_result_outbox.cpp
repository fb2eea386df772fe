// Opening an event whose station kept many results unconfirmed (a long race day cut by a power
// failure): the list of results takes over what its file keeps and compares each value with what
// the event holds, before anything else is done with the event. Reported: the time of the opening
// from the file, for 2,000 and 20,000 kept values over an event of as many participants; and the
// time from the opening until every value sent again is in the event, the server storing each
// request into the event and answering it on its own turn of the event loop.
#include "capture/capture_recovery.h"
#include "capture/result_link.h"
#include "capture/result_outbox.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/network/protocol_records.h"
#include "tests/support/event_generator.h"
#include "tests/support/test_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace velocan;

namespace {

// A generated event of `anzahl` participants in a folder of its own, which is the program folder too.
struct GeneratedEvent {
    explicit GeneratedEvent(int anzahl)
        : programmPfad(dir.path() + u'/')
        , path(dir.filePath(QStringLiteral("Lauf.vca")))
        , lines(test::generateEvent(anzahl, 2024))
        , teilnehmer(eventlines::section(lines, eventlines::Teilnehmer))
    {
        if (!teilnehmer.valid() || teilnehmer.size() != anzahl)
            std::abort();
    }
    QTemporaryDir dir;
    QString programmPfad;
    QString path;
    QStringList lines;
    eventlines::Section teilnehmer;

    // The event's list of results holds `journal` in its file, and a new station with its keeper
    // of the lists is about to open the event.
    std::unique_ptr<test::TestSession> stationWithKeptList(const QStringList& journal) const
    {
        const capturerecovery::Veranstaltung v = capturerecovery::Veranstaltung::aus(path, lines);
        if (!capturerecovery::write(capturerecovery::path(programmPfad, path, capturerecovery::kOutbox), v, journal)
                 .ok())
            std::abort();
        auto t = std::make_unique<test::TestSession>();
        t->state().ProgrammPfad = programmPfad;
        ResultOutbox::einrichten(t->session);
        return t;
    }
};

void BM_TakeOver(benchmark::State& state)
{
    const int anzahl = static_cast<int>(state.range(0));
    const GeneratedEvent event(anzahl);
    // Each participant's finish kept unconfirmed, and a correction of every tenth replacing it.
    QStringList journal;
    quint64 id = 1;
    for (int i = event.teilnehmer.begin; i < event.teilnehmer.end; ++i) {
        const QString nr = eventlines::field(event.lines.at(i), 1);
        journal << QStringLiteral("+%1;%2;chipErgebnis;0;99:99:99,99;45000;0:45:%3,0;")
                       .arg(id++)
                       .arg(nr)
                       .arg(i % 60, 2, 10, QLatin1Char('0'));
        if (i % 10 == 0)
            journal << QStringLiteral("+%1;%2;chipErgebnis;0;99:99:99,99;45001;0:44:00,0;").arg(id++).arg(nr);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto t = event.stationWithKeptList(journal);
        state.ResumeTiming();
        t->document().adopt(event.path, event.lines, {});
        const qsizetype kept = ResultOutbox::of(t->session).anzahl();
        state.PauseTiming();
        // (The generated event may give a number twice: that runner keeps one value.)
        if (kept < anzahl * 99 / 100)
            std::abort();
        t.reset();
        state.ResumeTiming();
    }
    state.counters["kept"] = anzahl;
}
BENCHMARK(BM_TakeOver)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The serving station as the list meets it: each result request is stored into the event (as the
// server writes a participant's result) and answered on the next turn of the event loop.
class StoringServer : public ResultLink {
public:
    explicit StoringServer(EventDocument& document)
        : m_document(document)
    {
        const eventlines::Section s = eventlines::section(document.Wettkampfdatei(), eventlines::Teilnehmer);
        for (int i = s.begin; s.valid() && i < s.end; ++i)
            if (const std::optional<int> nr = eventlines::startNumber(document.Wettkampfdatei().at(i)))
                m_zeile.insert(*nr, i);
    }
    bool isConnected() const override { return true; }
    void sendAndAwait(SentRequest request, int, const QObject*, OutcomeCallback done) override
    {
        QTimer::singleShot(0, &m_kontext, [this, request, done = std::move(done)] {
            const NetzAnfrage& a = request.anfrage;
            const int i = m_zeile.value(a.Startnummer, -1);
            QString line = i < 0 ? QString() : m_document.Wettkampfdatei().at(i);
            if (i < 0 || !eventlines::replaceField(line, 8, a.Name.section(u';', 0, 0))
                || !m_document.replaceParticipant(i, line))
                std::abort();
            NetzAntwort reply;
            reply.Antwort = replies::Einzelergebnis.toString();
            reply.Startnummer = a.Startnummer;
            done(ergebnisAusgang(request, reply));
        });
    }
    qint32 clientId() const override { return 0; }
    bool hasDisplayStations() const override { return false; }
    bool readyForDisplayStations() const override { return true; }
    void sendToDisplayStations(const NetzAntwort&) override { }

private:
    EventDocument& m_document;
    QHash<qint32, int> m_zeile; // start number -> its participant line
    QObject m_kontext;
};

void BM_ResendAfterTakeover(benchmark::State& state)
{
    const int anzahl = static_cast<int>(state.range(0));
    const GeneratedEvent event(anzahl);
    // Each participant's finish kept unconfirmed, taken while the event held what it holds now.
    QStringList journal;
    QHash<qint32, QString> erwartet;
    quint64 id = 1;
    for (int i = event.teilnehmer.begin; i < event.teilnehmer.end; ++i) {
        const QString nr = eventlines::field(event.lines.at(i), 1);
        const QString jetzt = eventlines::field(event.lines.at(i), 8).trimmed();
        const QString zeit = QStringLiteral("1:%1:%2,0")
                                 .arg((i / 60) % 60, 2, 10, QLatin1Char('0'))
                                 .arg(i % 60, 2, 10, QLatin1Char('0'));
        journal << QStringLiteral("+%1;%2;chipErgebnis;0;%3;45000;%4;")
                       .arg(QString::number(id++), nr, jetzt.isEmpty() ? QStringLiteral("99:99:99,99") : jetzt, zeit);
        erwartet.insert(nr.toInt(), zeit);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto t = event.stationWithKeptList(journal);
        QObject owner;
        state.ResumeTiming();
        t->document().adopt(event.path, event.lines, {});
        StoringServer server(t->document());
        ResultOutbox& outbox = ResultOutbox::of(t->session);
        outbox.setLink(&owner, &server);
        (void)outbox.uebernahmeNehmen(); // said by the opening command
        QElapsedTimer uhr;
        uhr.start();
        while (outbox.anzahl() > 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (uhr.elapsed() > 600'000)
                std::abort();
        }
        state.PauseTiming();
        // Every value is in the event now (a number the generated event gives twice holds one).
        const EventDocument& d = t->document();
        int angekommen = 0;
        for (auto it = erwartet.cbegin(); it != erwartet.cend(); ++it) {
            const int i = d.participantIndex(it.key());
            angekommen += i >= 0 && eventlines::field(d.Wettkampfdatei().at(i), 8) == it.value() ? 1 : 0;
        }
        if (angekommen < anzahl * 99 / 100)
            std::abort();
        t.reset();
        state.ResumeTiming();
    }
    state.counters["sent"] = anzahl;
}
BENCHMARK(BM_ResendAfterTakeover)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
