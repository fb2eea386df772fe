// Detection processing under load: every participant of a generated event runs a net-timing
// course with two split points, and the detections of all of them (start, two splits, finish: four
// lines each) go through the receive queue into the results file and the timing log on disk (each
// batch synced), the finishes through the station's list of results in the program folder.
// Lines arrive at 2,000 per second (100 per 50-ms tick of the queue timer, bunched as a mass start
// and mass passings); each tick takes its bounded batch. Reported: detections per second of
// processing time (appending to the queue and its log included), the cost per detection, the
// queue's largest length and the longest tick.
#include "capture/detection_processing.h"
#include "capture/results_file.h"
#include "core/event_lines.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "tests/support/event_generator.h"
#include "tests/support/test_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

using namespace velocan;

namespace {

const QString kWettbewerb = QStringLiteral("Halbmarathon"); // two split points, net timing
constexpr int kProTick = 100; // lines arriving per 50-ms tick: 2,000 per second

// Finishes are answered at once, as a server on the same station does within a few milliseconds.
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

QString zeile(int lfd, Laufzeit ms, int nr)
{
    const QString zeit = LaufzeitFormatieren(ms).replace(u',', u'.');
    return QStringLiteral("%1 %2 S%3L0011010")
        .arg(lfd % 1'000'000, 6, 10, QLatin1Char('0'))
        .arg(zeit)
        .arg(nr, 7, 10, QLatin1Char('0'));
}

void BM_Detections(benchmark::State& state)
{
    const int teilnehmer = static_cast<int>(state.range(0));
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
        // The program folder holds the station's list of results, as in the program.
        t.state().ProgrammPfad = dir.path() + u'/';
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
        AnsweringLink link;
        DetectionView view;
        QDateTime now(QDate(2024, 5, 1), QTime(9, 0));
        DetectionProcessing dp(t.session, zeiten, fehler, log, link, view, [&now] { return now; });

        // Four waves: the start line, two split points and the finish, an hour apart on the
        // device clock and two minutes apart on the station's clock (beyond the split lock).
        qint64 nanos = 0;
        qint64 laengsterTick = 0;
        int lfd = 0;
        for (int welle = 0; welle < 4; ++welle) {
            dp.setStartzeitNettozeitnahme(welle == 0);
            QStringList wellenZeilen;
            for (int i = 0; i < teilnehmer; ++i) {
                const Laufzeit ms = (9 + welle) * 3'600'000LL + (i % 30'000) * 100LL;
                wellenZeilen.append(zeile(++lfd, ms, nummern[i]));
            }
            qsizetype naechste = 0;
            while (naechste < wellenZeilen.size() || !dp.Empfangsliste().isEmpty()) {
                const QStringList ankunft = wellenZeilen.mid(naechste, kProTick);
                naechste += ankunft.size();
                QElapsedTimer timer;
                timer.start();
                if (!ankunft.isEmpty())
                    dp.appendLines(ankunft);
                dp.processQueue();
                const qint64 tick = timer.nsecsElapsed();
                nanos += tick;
                laengsterTick = std::max(laengsterTick, tick);
            }
            now = now.addSecs(120);
        }
        const bool alleImZiel = zeiten.count() == teilnehmer
            && std::all_of(zeiten.records().cbegin(), zeiten.records().cend(),
                [](const TZwischenZeiten& r) { return r.Status == QStringLiteral("OK") && r.ZwischenZeiten == 4; });
        if (!alleImZiel || link.sent != teilnehmer || log.count() != 4 * teilnehmer)
            state.SkipWithError("not every detection was stored");

        const double sekunden = static_cast<double>(nanos) / 1e9;
        state.SetIterationTime(sekunden);
        const double erkennungen = 4.0 * teilnehmer;
        state.counters["detections_per_second"] = sekunden > 0.0 ? erkennungen / sekunden : 0.0;
        state.counters["us_per_detection"] = erkennungen > 0.0 ? sekunden * 1e6 / erkennungen : 0.0;
        state.counters["max_queue_length"] = static_cast<double>(dp.maxQueueLength());
        state.counters["max_tick_ms"] = static_cast<double>(laengsterTick) / 1e6;
    }
}

} // namespace

BENCHMARK(BM_Detections)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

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
