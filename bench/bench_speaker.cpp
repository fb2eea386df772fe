// Provisional places of the speaker information while the finishers of one competition arrive one
// by one: the cost of one arrival (the runner's provisional time ranked, its overall and age-class
// place read) with `finishers` runners of the competition already ranked.
#include "capture/manual/speaker_ranking.h"
#include "core/competition_block.h"
#include "core/teilnehmerzeile.h"
#include "tests/support/event_generator.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace velocan;

// A generated event whose participants all run the first competition, without results yet.
QStringList oneCompetition(int finishers, QStringList* numbers)
{
    QStringList lines = test::generateEvent(finishers, 7);
    const QString wettbewerb = competitionblocks::names(lines).value(0);
    const int from = static_cast<int>(lines.indexOf(QStringLiteral("[Teilnehmer]"))) + 1;
    for (int i = from; i < lines.size() && lines.at(i) != u"[Ende]"; ++i) {
        Teilnehmerzeile z = Teilnehmerzeile::parse(lines.at(i));
        z.Wettbewerb = wettbewerb;
        z.Leistung = kNoResult.toString();
        lines[i] = z.toLine();
        numbers->append(z.Startnummer);
    }
    return lines;
}

QString timeText(std::mt19937& rng)
{
    std::uniform_int_distribution<int> ms(30 * 60'000, 90 * 60'000);
    const int t = ms(rng);
    return QStringLiteral("0:%1:%2,%3")
        .arg(t / 60'000, 2, 10, QChar(u'0'))
        .arg(t / 1000 % 60, 2, 10, QChar(u'0'))
        .arg(t / 100 % 10);
}

void BM_SpeakerArrival(benchmark::State& state)
{
    const int finishers = static_cast<int>(state.range(0));
    QStringList numbers;
    SpeakerRanking ranking;
    ranking.setEvent(oneCompetition(finishers, &numbers));
    std::mt19937 rng(11);
    // Everyone has arrived once, so `finishers` times are ranked.
    for (const QString& n : std::as_const(numbers))
        ranking.ansage(n, timeText(rng));

    std::uniform_int_distribution<qsizetype> pick(0, numbers.size() - 1);
    std::vector<std::pair<QString, QString>> arrivals;
    for (int i = 0; i < 4096; ++i)
        arrivals.emplace_back(numbers.at(pick(rng)), timeText(rng));
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [nr, zeit] = arrivals[i++ % arrivals.size()];
        benchmark::DoNotOptimize(ranking.ansage(nr, zeit));
    }
    state.counters["finishers"] = finishers;
}

} // namespace

BENCHMARK(BM_SpeakerArrival)->Arg(2000)->Arg(20000);
BENCHMARK_MAIN();
