// The CSV result import on a large event: 20,000 results read from a file, matched to 20,000
// participants and written into the event with one save of the event file.
#include "capture/timelists/csv_result_import.h"
#include "capture/timelists/participant_results.h"
#include "core/competition_block.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/text_file.h"
#include "tests/support/event_generator.h"
#include "tests/support/test_session.h"

#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace velocan;

namespace {

// Participants generated for the event; the fixture writes one CSV result for each participant
// line it walks.
constexpr int kTeilnehmer = 20000;

// The event and the CSV file on disk for the whole run.
struct Fixture {
    // Declared before the two paths, because members are initialised in declaration order and
    // their initialisers call dir.filePath.
    QTemporaryDir dir;
    QString vca = dir.filePath("Grosslauf.vca");
    QString csv = dir.filePath("Ergebnisse.csv");
    QStringList eventLines;
    QSet<QString> wettbewerbe;
    int rows = 0;

    Fixture()
    {
        eventLines = test::generateEvent(kTeilnehmer, 2024);
        const QStringList names = competitionblocks::names(eventLines);
        wettbewerbe = QSet<QString>(names.cbegin(), names.cend());
        // One result per participant, in a different order than the file, with hundredths.
        QStringList csvLines;
        const int kopf = eventlines::findLine(eventLines, eventlines::Teilnehmer, 1);
        // Walks backwards from the second-last line down to just after the participant header, so
        // the CSV order is the reverse of the file's. For i = 4500, s = 1200 + 4500 % 3000 = 2700,
        // which gives "0:45:00,00".
        for (int i = static_cast<int>(eventLines.size()) - 2; i > kopf; --i) {
            const QString nummer = eventlines::startNumberText(eventLines.at(i));
            const int s = 1200 + i % 3000;
            csvLines.append(QString::asprintf("%d:%02d:%02d,%02d;", s / 3600, s / 60 % 60, s % 60, i % 100) + nummer
                + QStringLiteral(";10 km"));
        }
        // The expected count: each iteration must take over exactly this many rows.
        rows = static_cast<int>(csvLines.size());
        if (!textfile::writeLines(vca, eventLines) || !textfile::writeLines(csv, csvLines))
            std::abort();
    }
};

Fixture& fixture()
{
    // Built once on first use and shared by every iteration.
    static Fixture f;
    return f;
}

void BM_CsvResultImport(benchmark::State& state)
{
    Fixture& f = fixture();
    test::TestSession services;
    for (auto _ : state) {
        // Resetting the document to the generated lines happens outside the timed part, so each
        // import starts from the same event.
        state.PauseTiming();
        services.document().adopt(f.vca, f.eventLines, {});
        state.ResumeTiming();

        CsvResultImport import(services.session);
        if (!import.dateiLesen(f.csv).isEmpty()) {
            state.SkipWithError("the CSV file was refused");
            break;
        }
        const CsvResultImport::ImportAusgang a
            = import.importieren(f.wettbewerbe, [](int, const QString&, const QString&) { return true; });
        ParticipantResults writer(services.session, f.vca);
        bool ok = false;
        import.speichern(writer, [&ok](const participantresults::Ausgang& aus) { ok = aus.ok;
    });
    if (!ok || a.uebernommen != f.rows) {
        state.SkipWithError("the import did not save every row");
        break;
    }
}
// The row count is multiplied by the iterations and divided by the elapsed time, which gives rows
// per second.
state.counters["rows/s"]
    = benchmark::Counter(static_cast<double>(f.rows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CsvResultImport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
