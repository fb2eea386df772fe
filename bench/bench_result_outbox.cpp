// Opening an event whose station kept many results unconfirmed (a long race day cut by a power
// failure): the list of results takes over what its file keeps and compares each value with what
// the event holds, before anything else is done with the event. Reported: the time of the opening
// from the file, for 2,000 and 20,000 kept values over an event of as many participants.
#include "capture/capture_recovery.h"
#include "capture/result_outbox.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "tests/support/event_generator.h"
#include "tests/support/test_session.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace velocan;

namespace {

void BM_TakeOver(benchmark::State& state)
{
    const int anzahl = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString programmPfad = dir.path() + u'/';
    const QString path = dir.filePath(QStringLiteral("Lauf.vca"));
    const QStringList lines = test::generateEvent(anzahl, 2024);
    const eventlines::Section s = eventlines::section(lines, eventlines::Teilnehmer);
    if (!s.valid() || s.size() != anzahl)
        std::abort();
    // Each participant's finish kept unconfirmed, and a correction of every tenth replacing it.
    QStringList journal;
    quint64 id = 1;
    for (int i = s.begin; i < s.end; ++i) {
        const QString nr = eventlines::field(lines.at(i), 1);
        journal << QStringLiteral("+%1;%2;chipErgebnis;0;99:99:99,99;45000;0:45:%3,0;")
                       .arg(id++)
                       .arg(nr)
                       .arg(i % 60, 2, 10, QLatin1Char('0'));
        if (i % 10 == 0)
            journal << QStringLiteral("+%1;%2;chipErgebnis;0;99:99:99,99;45001;0:44:00,0;").arg(id++).arg(nr);
    }
    const capturerecovery::Veranstaltung v = capturerecovery::Veranstaltung::aus(path, lines);
    const QString datei = capturerecovery::path(programmPfad, path, capturerecovery::kOutbox);
    for (auto _ : state) {
        state.PauseTiming();
        if (!capturerecovery::write(datei, v, journal).ok())
            std::abort();
        auto t = std::make_unique<test::TestSession>();
        t->state().ProgrammPfad = programmPfad;
        ResultOutbox::einrichten(t->session);
        state.ResumeTiming();
        t->document().adopt(path, lines, {});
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
