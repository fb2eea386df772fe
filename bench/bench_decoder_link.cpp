// The network decoder link under load: the decoder simulator holds the passings of 20,000
// participants on a net-timing course with two split points (start, two splits, finish: 80,000
// passings) and answers each request of the link with the next ones. The link asks again as soon
// as an answer brought passings; every passing goes through the receive queue and detection
// processing into the results file and the timing log on disk. The simulator runs on a thread of
// its own, so that the figures of this thread are the link's and the timing core's.
// Reported: passings per second from the socket to the results file (wall time), the timing
// core's own passings per second (time inside the queue and processing), the link's cost per
// passing (this thread's CPU time outside the core) and the link's share of the total.
#include "capture/detection_processing.h"
#include "capture/links/device_clock.h"
#include "capture/links/network_decoder_link.h"
#include "capture/results_file.h"
#include "core/event_lines.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "tests/capture/simulators/timing_simulators.h"
#include "tests/support/event_generator.h"
#include "tests/support/test_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

using namespace velocan;

namespace {

const QString kWettbewerb = QStringLiteral("Halbmarathon"); // two split points, net timing
constexpr int kWellen = 4; // start, two splits, finish
constexpr int kStapel = 200; // lines per tick of the queue
constexpr int kDecoderStapel = 100; // passings per answer of the decoder

class AnsweringLink : public ResultLink {
public:
    int sent = 0;
    bool isConnected() const override { return true; }
    void sendAndAwait(SentRequest request, int, const QObject*, OutcomeCallback done) override
    {
        ++sent;
        NetzAntwort a;
        a.Antwort = QStringLiteral("Einzelergebnis");
        a.Startnummer = request.anfrage.Startnummer;
        done(ergebnisAusgang(request, a));
    }
    qint32 clientId() const override { return 0; }
    bool hasDisplayStations() const override { return false; }
    bool readyForDisplayStations() const override { return true; }
    void sendToDisplayStations(const NetzAntwort&) override { }
};

qint64 threadCpuNanos()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void BM_DecoderLink(benchmark::State& state)
{
    const int teilnehmer = static_cast<int>(state.range(0));
    const qint64 passagen = static_cast<qint64>(kWellen) * teilnehmer;
    for (auto _ : state) {
        test::TestSession t;
        QTemporaryDir dir;
        QStringList lines = test::generateEvent(teilnehmer, 2024);
        const eventlines::Section s = eventlines::section(lines, eventlines::Teilnehmer);
        if (!s.valid() || s.size() != teilnehmer)
            std::abort();
        QList<int> nummern;
        for (int i = s.begin; i < s.end; ++i) {
            QStringList f = eventlines::fields(lines[i]);
            f[eventlines::FeldWettbewerb - 1] = kWettbewerb;
            lines[i] = eventlines::joinFields(f);
            nummern.append(f[0].toInt());
        }
        const QString path = dir.filePath(QStringLiteral("Lauf.vca"));
        if (!textfile::writeLines(path, lines))
            std::abort();
        t.document().adopt(path, lines, {});
        t.state().ZeitmessStrecken = QStringList { kWettbewerb };
        t.state().ZeitmessPunkte = QStringList { "1", "2", "3" };

        ResultsFile zeiten(Zeitdateiname(path));
        ResultsFile fehler(Fehlerdateiname(path));
        TimingLog log(Logdateiname(path));
        if (!zeiten.clear().ok() || !fehler.clear().ok() || !log.clear().ok())
            std::abort();
        AnsweringLink ergebnisse;
        DetectionView view;
        QDateTime now(QDate(2024, 5, 1), QTime(9, 0));
        DetectionProcessing dp(t.session, zeiten, fehler, log, ergebnisse, view, [&now] { return now; });

        // The decoder on its own thread, holding every passing from the start.
        QThread decoderThread;
        auto* decoder = new test::NetworkDecoderSimulator;
        decoder->setBatch(kDecoderStapel);
        decoder->reservePassings(passagen);
        for (int welle = 0; welle < kWellen; ++welle) {
            for (int i = 0; i < teilnehmer; ++i)
                decoder->sendDetection(nummern[i], (9 + welle) * 3'600'000LL + (i % 30'000) * 100LL);
        }
        decoder->moveToThread(&decoderThread);
        QObject::connect(&decoderThread, &QThread::finished, decoder, &QObject::deleteLater);
        decoderThread.start();
        bool gestartet = false;
        QMetaObject::invokeMethod(
            decoder, [&] { gestartet = decoder->start(); }, Qt::BlockingQueuedConnection);
        if (!gestartet)
            std::abort();

        DeviceClock uhr;
        NetworkDecoderLink link(uhr, QStringLiteral("127.0.0.1"), decoder->port());

        qint64 coreNanos = 0;
        qint64 angehaengt = 0;
        QTimer tick;
        tick.setInterval(0);
        QEventLoop loop;
        int aktuelleWelle = 0;
        dp.setStartzeitNettozeitnahme(true);

        QObject::connect(&link, &TimingLink::zeileEmpfangen, [&](const QString& zeile) {
            QElapsedTimer timer;
            timer.start();
            dp.appendLine(zeile);
            ++angehaengt;
            coreNanos += timer.nsecsElapsed();
            if (!tick.isActive())
                tick.start();
        });
        QObject::connect(&tick, &QTimer::timeout, [&] {
            // Each wave is processed under its own settings: the start wave as start detections,
            // the later ones two minutes apart on the station's clock (beyond the split lock).
            const qint64 verarbeitet = angehaengt - dp.Empfangsliste().size();
            const int welle = static_cast<int>(std::min<qint64>(verarbeitet / teilnehmer, kWellen - 1));
            if (welle != aktuelleWelle) {
                aktuelleWelle = welle;
                dp.setStartzeitNettozeitnahme(false);
                now = now.addSecs(120);
            }
            const qint64 bisWellenende = static_cast<qint64>(welle + 1) * teilnehmer - verarbeitet;
            dp.setBatchLimit(static_cast<int>(std::clamp<qint64>(bisWellenende, 1, kStapel)));
            QElapsedTimer timer;
            timer.start();
            dp.processQueue();
            coreNanos += timer.nsecsElapsed();
            if (dp.Empfangsliste().isEmpty())
                tick.stop();
            if (angehaengt == passagen && dp.Empfangsliste().isEmpty())
                loop.quit();
        });
        QTimer::singleShot(600'000, &loop, &QEventLoop::quit);

        QElapsedTimer wand;
        wand.start();
        const qint64 cpuStart = threadCpuNanos();
        link.startLesen(TimingLink::Lesemodus::Fortlaufend);
        loop.exec();
        const qint64 wandNanos = wand.nsecsElapsed();
        const qint64 cpuNanos = threadCpuNanos() - cpuStart;
        link.stopLesen();
        link.schliessen();
        decoderThread.quit();
        decoderThread.wait();

        const bool alleImZiel = zeiten.count() == teilnehmer
            && std::all_of(zeiten.records().cbegin(), zeiten.records().cend(),
                [](const TZwischenZeiten& r) { return r.Status == QStringLiteral("OK") && r.ZwischenZeiten == 4; });
        if (!alleImZiel || ergebnisse.sent != teilnehmer || log.count() != passagen)
            state.SkipWithError("not every passing was stored");

        const double sekunden = static_cast<double>(wandNanos) / 1e9;
        const double core = static_cast<double>(coreNanos) / 1e9;
        const double linkKosten = std::max(0.0, static_cast<double>(cpuNanos - coreNanos) / 1e9);
        const double n = static_cast<double>(passagen);
        state.SetIterationTime(sekunden);
        state.counters["passings_per_second"] = sekunden > 0 ? n / sekunden : 0.0;
        state.counters["core_passings_per_second"] = core > 0 ? n / core : 0.0;
        state.counters["link_us_per_passing"] = linkKosten * 1e6 / n;
        state.counters["core_us_per_passing"] = core * 1e6 / n;
        state.counters["link_share"] = (linkKosten + core) > 0 ? linkKosten / (linkKosten + core) : 0.0;
    }
}

} // namespace

BENCHMARK(BM_DecoderLink)->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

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
