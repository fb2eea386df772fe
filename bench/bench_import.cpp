// Checking imported registrations against an event of 20,000 participants (every row check, with
// every optional and scoring column) and assigning their start numbers from the ranges, at 2,000
// and 20,000 rows. Reports rows per second; the cost per row should not grow with the row count.
#include "core/event_lines.h"
#include "registration/import/import_checks.h"
#include "registration/import/import_grid.h"
#include "registration/import/import_run.h"
#include "registration/participants/registration_rules.h"
#include "tests/support/event_generator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace velocan;
using namespace velocan::registrationimport;

namespace {

constexpr int kParticipants = 20000;
constexpr int kYear = 2026;

struct Fixture {
    QStringList event;
    QStringList headings;
    QStringList numberFile;
    QList<QStringList> rows; // one per participant of the event, as an import file would bring it

    Fixture()
    {
        event = test::generateEvent(kParticipants, 2024);
        QList<bool> ticked(optionalColumns().size(), true);
        QStringList scorings;
        for (const ScoringColumn& s : scoringColumns(event))
            scorings.append(s.heading);
        headings = gridHeadings(ticked, scorings);

        const eventlines::Section s = eventlines::section(event, eventlines::Teilnehmer);
        if (!s.valid())
            std::abort();
        for (int i = s.begin; i < s.end; ++i) {
            const QStringList f = eventlines::fields(event.at(i));
            const int sex = registrationrules::storedParticipantSex(event, f.value(5), f.value(6));
            QStringList row { f.value(2), f.value(1), f.value(3), f.value(4), sex == 0 ? "weiblich" : "m", f.value(5),
                "12,5", QString::number(1000000 + i), f.value(12), "sachsen", f.value(14).left(5), f.value(15),
                f.value(16), f.value(17), "ja", "nein" };
            for (qsizetype c = 0; c < scorings.size(); ++c)
                row.append(c % 2 == 0 ? "x" : "-");
            rows.append(row);
        }
        // A number file that covers every range.
        int highest = 0;
        for (const NumberRange& r : numberRanges(event))
            if (r.to)
                highest = qMax(highest, *r.to);
        for (int n = 1; n <= highest + 1000; ++n)
            numberFile.append(QString::number(n));
    }
};

const Fixture& fixture()
{
    static const Fixture f;
    return f;
}

void BM_ImportChecks(benchmark::State& state)
{
    const Fixture& f = fixture();
    const int count = static_cast<int>(state.range(0));
    ImportGrid grid;
    grid.headings = f.headings;
    for (int i = 0; i < count; ++i)
        grid.rows.append(grid.makeRow(i + 1, f.rows.at(i % f.rows.size())));
    int faulty = 0;
    int assigned = 0;
    for (auto _ : state) {
        ImportGrid checked = grid;
        const RowChecks checks(f.event, kYear);
        faulty += checks.checkAll(checked) ? 1 : 0;
        NumberList list = NumberList::fromFile(f.numberFile, f.event, true);
        const int strecke = checked.column(kStrecke);
        for (const ImportRow& r : checked.rows)
            if (list.takeFor(r.cells.at(strecke).text))
                ++assigned;
        benchmark::DoNotOptimize(checked);
    }
    state.counters["rows/s"]
        = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["assigned"] = static_cast<double>(assigned) / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_ImportChecks)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
