// Ranking one competition of 20,000 finishers with overall, sex and age-class places, beside a
// plain std::stable_sort of the same time keys.
#include "core/event_lines.h"
#include "core/results/ranking.h"
#include "core/time_text.h"
#include "tests/support/event_generator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace velocan;

namespace {

constexpr int kFinisher = 20000;
const QString kWettbewerb = QStringLiteral("10 km Hauptlauf");

// A generated event whose participants all finished the main race with status 0, and every class
// that occurs among them to place.
struct Fixture {
    QStringList lines;
    QStringList classes;
    std::vector<qint64> keys;
    QList<results::SourceRow> finishers; // performance and participant line, in file order

    Fixture()
    {
        lines = test::generateEvent(kFinisher, 2024);
        const eventlines::Section s = eventlines::section(lines, eventlines::Teilnehmer);
        if (!s.valid() || s.size() != kFinisher)
            std::abort();
        for (int i = s.begin; i < s.end; ++i) {
            QStringList f = eventlines::fields(lines[i]);
            const int n = i - s.begin;
            // 30 to 100 minutes with tenths, many equal times among 20,000.
            const int tenths = 18000 + (n * 7919) % 42000;
            f[eventlines::FeldWettbewerb - 1] = kWettbewerb;
            f[7] = LaufzeitFormatieren(qint64 { tenths } * 100).mid(1);
            f[19] = QStringLiteral("0");
            lines[i] = eventlines::joinFields(f);
            const QString klasse = f[eventlines::FeldAltersklasse - 1];
            if (!classes.contains(klasse))
                classes.append(klasse);
            keys.push_back(StrToLaufzeit(f[7]).value_or(0));
            finishers.append({ LeistungKuerzen(f[7], 1), lines[i] });
        }
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Sorting and placing the finishers: overall, sex and age-class places.
void BM_Ranking(benchmark::State& state)
{
    const Fixture& f = fixture();
    for (auto _ : state) {
        const results::ResultList list
            = results::PlatzierungBerechnen(f.lines, f.finishers, 0, 1, f.classes, kWettbewerb);
        if (list.rows.size() != kFinisher)
            state.SkipWithError("not every finisher ranked");
        benchmark::DoNotOptimize(list.rows.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFinisher);
}

// The whole result list from the event lines: selection, performance texts and the ranking.
void BM_ResultList(benchmark::State& state)
{
    const Fixture& f = fixture();
    const results::ResultListOptions options;
    for (auto _ : state) {
        const results::ResultList list = results::ErgebnislisteErstellen(f.lines, kWettbewerb, f.classes, {}, options);
        if (list.rows.size() != kFinisher)
            state.SkipWithError("not every finisher listed");
        benchmark::DoNotOptimize(list.rows.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFinisher);
}

void BM_StableSort(benchmark::State& state)
{
    const Fixture& f = fixture();
    for (auto _ : state) {
        std::vector<std::pair<qint64, int>> order;
        order.reserve(f.keys.size());
        for (std::size_t i = 0; i < f.keys.size(); ++i)
            order.emplace_back(f.keys[i], static_cast<int>(i));
        std::stable_sort(order.begin(), order.end(),
            [](const std::pair<qint64, int>& a, const std::pair<qint64, int>& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFinisher);
}

} // namespace

BENCHMARK(BM_Ranking)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultList)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
