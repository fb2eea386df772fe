// Merging another single station's event file of 20,000 participants into an event of 20,000:
// reading the chosen file, weaving its lines (and its relay runners) into the ordered section and
// one save of both files. Beside it the floor: the same files read and the same merged files
// written, with nothing between.
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/text_file.h"
#include "registration/participants/participant_merge.h"
#include "tests/support/event_generator.h"
#include "tests/support/test_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace velocan;

namespace {

constexpr int kTeilnehmer = 20000;
// The other station's numbers lie above the event's, interleaved by the merge's sort all the same:
// its lines are the event's own lines with every number moved up by an odd offset.
constexpr int kVersatz = 100001;

QString shifted(const QString& line)
{
    const std::optional<int> n = eventlines::startNumber(line);
    if (!n)
        return line;
    return QString::number(*n + kVersatz) + line.mid(line.indexOf(u';'));
}

struct Fixture {
    QTemporaryDir dir;
    QString current = dir.filePath("Grosslauf.vca");
    QString other = dir.filePath("Station2/Grosslauf.vca");
    QString floorCopy = dir.filePath("Boden/Grosslauf.vca");
    test::GeneratedEvent event;
    QStringList otherLines;
    QStringList otherRelay;
    QStringList mergedLines; // the result, for the floor's write
    QStringList mergedRelay;

    Fixture()
    {
        event = test::generateEventWithRelays(kTeilnehmer, 2024);
        otherLines = event.eventLines;
        const int kopf = eventlines::findLine(otherLines, eventlines::Teilnehmer, 1);
        const int ende = eventlines::findLine(otherLines, eventlines::Ende, kopf + 1);
        // Reversed, so that the merge cannot rely on the chosen file's order.
        QStringList teilnehmer;
        for (int i = ende - 1; i > kopf; --i)
            teilnehmer.append(shifted(otherLines.at(i)));
        otherLines = otherLines.mid(0, kopf + 1) + teilnehmer + otherLines.mid(ende);
        for (const QString& line : std::as_const(event.relayLines))
            otherRelay.append(shifted(line));
        if (!QDir().mkpath(dir.filePath("Station2")) || !QDir().mkpath(dir.filePath("Boden"))
            || !textfile::writeLines(other, otherLines) || !textfile::writeLines(StaffeldateiName(other), otherRelay))
            std::abort();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_MergeTwentyThousandIntoTwentyThousand(benchmark::State& state)
{
    Fixture& f = fixture();
    test::TestSession services;
    for (auto _ : state) {
        state.PauseTiming();
        services.document().adopt(f.current, f.event.eventLines, f.event.relayLines);
        state.ResumeTiming();

        const participantmerge::MergeResult r = participantmerge::merge(services.session, f.other);
        if (r.outcome != participantmerge::MergeResult::Outcome::Merged || r.merged != kTeilnehmer
            || r.duplicates != 0) {
            state.SkipWithError("the merge did not take every line");
            break;
        }
    }
    f.mergedLines = services.document().Wettkampfdatei();
    f.mergedRelay = services.document().Staffelliste();
    state.counters["lines/s"]
        = benchmark::Counter(static_cast<double>(kTeilnehmer), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MergeTwentyThousandIntoTwentyThousand)->Unit(benchmark::kMillisecond);

// The floor: the chosen file and its relay file read, the merged event and relay file written.
void BM_FloorReadAndWriteTheSameFiles(benchmark::State& state)
{
    Fixture& f = fixture();
    if (f.mergedLines.isEmpty()) {
        state.SkipWithError("run together with the merge, which makes the merged files");
        return;
    }
    for (auto _ : state) {
        QStringList lines;
        QStringList relay;
        if (!EventDocument::readFiles(f.other, lines, relay) || !textfile::writeLines(f.floorCopy, f.mergedLines)
            || !textfile::writeLines(StaffeldateiName(f.floorCopy), f.mergedRelay)) {
            state.SkipWithError("reading or writing failed");
            break;
        }
        benchmark::DoNotOptimize(lines.size());
    }
}
BENCHMARK(BM_FloorReadAndWriteTheSameFiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
