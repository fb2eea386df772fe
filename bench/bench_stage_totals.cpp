// Stage totals of five stages of 20,000 participants each, beside a stable sort of the same
// keys: computing the totals should stay within a few times the sort that orders them.

#include "core/event_lines.h"
#include "output/stages/stage_race.h"
#include "tests/support/event_generator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace velocan;

namespace {

constexpr int Teilnehmer = 20000;
constexpr int Etappenzahl = 5;
const QString Strecke = QStringLiteral("Etappe");

// Five generated stages whose participants all run the same course, so every one gets a row.
const QList<stages::Etappe>& etappen()
{
    static const QList<stages::Etappe> liste = [] {
        QList<stages::Etappe> l;
        for (int k = 0; k < Etappenzahl; ++k) {
            stages::Etappe e;
            e.wettkampfdatei = test::generateEvent(Teilnehmer, 1000 + k);
            const eventlines::Section s = eventlines::readingSection(e.wettkampfdatei, eventlines::Teilnehmer);
            for (int i = s.begin; s.valid() && i < s.end; ++i)
                eventlines::replaceField(e.wettkampfdatei[i], eventlines::FeldWettbewerb, Strecke);
            l.append(std::move(e));
        }
        return l;
    }();
    return liste;
}

// The keys the totals are ordered by: (finished, DNF, DNS) and the summed time.
std::vector<std::pair<int, qint64>> schluessel()
{
    const results::StageTotals summen = stages::EtappensummenBerechnen(etappen(), Strecke, 0, Zeitaufloesung::Zehntel);
    std::vector<std::pair<int, qint64>> keys;
    keys.reserve(std::size_t(summen.size()));
    for (qsizetype r = 0; r < summen.size(); ++r)
        keys.emplace_back(int(summen.art(r)), summen.gesamtzeit(r));
    // Master order, not the sorted order, so the sort has work to do.
    std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
    return keys;
}

// The totals as numbers, ranked: what every list and certificate is made from.
void BM_StageTotals(benchmark::State& state)
{
    const QList<stages::Etappe>& e = etappen();
    for (auto _ : state) {
        results::StageTotals summen = stages::EtappensummenBerechnen(e, Strecke, 0, Zeitaufloesung::Zehntel);
        benchmark::DoNotOptimize(summen);
    }
    state.SetItemsProcessed(state.iterations() * Teilnehmer * Etappenzahl);
}
BENCHMARK(BM_StageTotals)->Unit(benchmark::kMillisecond);

void BM_StableSort(benchmark::State& state)
{
    const std::vector<std::pair<int, qint64>> keys = schluessel();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::pair<int, qint64>> copy = keys;
        state.ResumeTiming();
        std::stable_sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * qint64(keys.size()));
}
BENCHMARK(BM_StableSort)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
