// Checking imported registrations against an event of 20,000 participants (every row check, with
// every optional and scoring column) and assigning their start numbers from the ranges, at 2,000
// and 20,000 rows. Reports rows per second; the cost per row should not grow with the row count.
//
// The import run itself: 20,000 rows sent through a real server part and its own client over
// loopback, every row applied, saved and answered, beside its goal (60 s, 1 GB written). And the
// starter-database step after an import: 2,000 and 20,000 persons stored in one transaction into
// a real embedded database, beside its goal (20,000 persons in 10 s).
#include "core/event_lines.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/starter_database.h"
#include "core/text_file.h"
#include "registration/import/import_checks.h"
#include "registration/import/import_grid.h"
#include "registration/import/import_run.h"
#include "registration/participants/registration_rules.h"
#include "tests/support/event_generator.h"
#include "tests/support/test_session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

using namespace velocan;
using namespace velocan::registrationimport;

namespace {

constexpr int kParticipants = 20000;
constexpr int kYear = 2024; // the generated event's year: its classes fit its birth years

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

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

// Bytes this process handed to write() and bytes it caused to reach the disk (/proc/self/io).
struct IoCounters {
    double wchar = 0;
    double writeBytes = 0;
    static IoCounters now()
    {
        IoCounters c;
        QFile io(QStringLiteral("/proc/self/io"));
        if (!io.open(QIODevice::ReadOnly))
            return c;
        for (const QByteArray& line : io.readAll().split('\n')) {
            if (line.startsWith("wchar:"))
                c.wchar = line.mid(6).trimmed().toDouble();
            else if (line.startsWith("write_bytes:"))
                c.writeBytes = line.mid(12).trimmed().toDouble();
        }
        return c;
    }
};

// The event's definition without its participants; all 20,000 rows are imported into it.
void BM_ImportThroughServer(benchmark::State& state)
{
    const Fixture& f = fixture();
    QStringList empty = f.event;
    const eventlines::Section s = eventlines::section(empty, eventlines::Teilnehmer);
    empty.erase(empty.begin() + s.begin, empty.begin() + s.end);
    ImportGrid grid;
    grid.headings = f.headings;
    for (qsizetype i = 0; i < f.rows.size(); ++i)
        grid.rows.append(grid.makeRow(static_cast<int>(i) + 1, f.rows.at(i)));
    RowChecks(empty, kYear).checkAll(grid);

    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lauf.vca"));
        if (!textfile::writeLines(path, empty).ok())
            std::abort();
        test::TestSession t;
        t.document().adopt(path, empty, {});
        ServerSockets& sockets = t.session.serverSockets();
        if (!sockets.listen(ServerPort::Requests))
            std::abort();
        double fileBytes = 0;
        int saves = 0;
        QObject::connect(&sockets, &ServerSockets::batchProcessed, [&](const BatchResult& r) {
            if (r.saved) {
                ++saves;
                fileBytes += static_cast<double>(QFileInfo(path).size());
            }
        });
        t.session.client().connectToServer(QStringLiteral("127.0.0.1"), sockets.serverPort(ServerPort::Requests));
        if (!waitUntil([&] { return t.session.client().ClientID() == 0; }, 10000))
            std::abort();
        RunOptions o;
        o.currentYear = kYear;
        o.firstNumber = QStringLiteral("1");
        o.storeInDatabase = false;
        o.window = static_cast<int>(state.range(0));
        ImportRun run(t.session);
        bool finished = false;
        QObject::connect(&run, &ImportRun::finished, [&finished] { finished = true; });
        const IoCounters before = IoCounters::now();
        QElapsedTimer clock;
        clock.start();
        state.ResumeTiming();

        if (!run.start(grid, o, nullptr) || !waitUntil([&] { return finished; }, 600000))
            std::abort();

        state.PauseTiming();
        const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
        const IoCounters after = IoCounters::now();
        state.counters["seconds"] = seconds;
        state.counters["goal_seconds"] = 60;
        state.counters["rows/s"] = static_cast<double>(grid.rows.size()) / seconds;
        state.counters["accepted"] = run.summary().accepted;
        state.counters["saves"] = saves;
        state.counters["event_file_MB_written"] = fileBytes / 1e6;
        state.counters["process_wchar_MB"] = (after.wchar - before.wchar) / 1e6;
        state.counters["disk_write_MB"] = (after.writeBytes - before.writeBytes) / 1e6;
        state.counters["goal_MB"] = 1000;
        state.ResumeTiming();
    }
}

// The persons of the generated event as an import stores them.
QList<Starter> persons(int count)
{
    const Fixture& f = fixture();
    QList<Starter> list;
    for (int i = 0; i < count; ++i) {
        const QStringList& r = f.rows.at(i % f.rows.size());
        Starter p;
        p.famname = r.value(0);
        p.vorname = r.value(1);
        p.verein = r.value(2);
        p.gebjahr = r.value(3).toInt() + (i / static_cast<int>(f.rows.size()));
        p.genus = r.value(4) == u"m" ? 1 : 0;
        p.jahr = kYear;
        p.LKZ = QStringLiteral("GER");
        p.PLZ = r.value(10);
        p.ort = r.value(11);
        list.append(p);
    }
    return list;
}

// The starter-database step: first into an empty database (every person inserted), then the same
// persons again (every person found and updated).
void BM_StarterDatabaseStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const QList<Starter> people = persons(count);
    QStringList clubs;
    QSet<QString> seen;
    for (const Starter& p : people)
        if (!p.verein.isEmpty() && !seen.contains(p.verein)) {
            seen.insert(p.verein);
            clubs.append(p.verein);
        }
    double insertSeconds = 0;
    double updateSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        StarterDatabase db(StarterDatabase::defaultPath(dir.path() + QStringLiteral("/")));
        if (!db.CreateDataBase())
            std::abort();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        if (!db.storeStarters(people, clubs))
            std::abort();
        insertSeconds = static_cast<double>(clock.restart()) / 1000.0;
        if (!db.storeStarters(people, clubs))
            std::abort();
        updateSeconds = static_cast<double>(clock.elapsed()) / 1000.0;
        state.PauseTiming();
        if (!db.SelectStarter() || db.starterList().rowCount() == 0)
            std::abort();
        state.ResumeTiming();
    }
    state.counters["insert_seconds"] = insertSeconds;
    state.counters["update_seconds"] = updateSeconds;
    state.counters["goal_seconds"] = 10;
    state.counters["persons/s"] = static_cast<double>(count) / std::max(insertSeconds, updateSeconds);
}

} // namespace

BENCHMARK(BM_ImportChecks)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StarterDatabaseStep)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
// The argument is the number of requests in flight.
BENCHMARK(BM_ImportThroughServer)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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
