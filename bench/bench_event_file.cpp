// Loading and saving the event file of a large event (20,000 participants), each beside the
// plain file operation on the same bytes, and one participant request as the server handles it.
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "tests/support/event_generator.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <type_traits>

using namespace velocan;

namespace {

constexpr int kTeilnehmer = 20000;

// One generated event on disk for the whole run.
struct Fixture {
    QTemporaryDir dir;
    // Declared after dir, so the temporary folder already exists when this path is built from it.
    QString vca = dir.filePath("Grosslauf.vca");
    // The relay file's name is derived from the event file's name.
    QString vsf = StaffeldateiName(vca);
    QByteArray eventBytes;
    QByteArray relayBytes;

    Fixture()
    {
        // The bytes stay in memory so that the raw read and write benchmarks handle exactly what
        // the document code handles, and setBytes can count them.
        const test::GeneratedEvent g = test::generateEventWithRelays(kTeilnehmer, 2024);
        eventBytes = textfile::joinLines(g.eventLines);
        relayBytes = textfile::joinLines(g.relayLines);
        if (!textfile::writeBytes(vca, eventBytes) || !textfile::writeBytes(vsf, relayBytes))
            std::abort();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Counts both files per iteration, so all benchmarks report comparable throughput.
void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations()) * (fixture().eventBytes.size() + fixture().relayBytes.size()));
}

void BM_TeilnehmerLaden(benchmark::State& state)
{
    EventDocument doc;
    doc.setEvent(fixture().vca);
    for (auto _ : state) {
        if (!doc.TeilnehmerLaden())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc.Wettkampfdatei().size());
    }
    setBytes(state);
}

void BM_RawRead(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QString& path : { fixture().vca, fixture().vsf }) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                state.SkipWithError("open failed");
            const QByteArray b = f.readAll();
            benchmark::DoNotOptimize(b.size());
        }
    }
    setBytes(state);
}

void BM_TeilnehmerSpeichern(benchmark::State& state)
{
    EventDocument doc;
    doc.setEvent(fixture().vca);
    // Loaded once outside the loop; the document then points at a copy, so the saves never change
    // the fixture file the other benchmarks read.
    if (!doc.TeilnehmerLaden().ok())
        state.SkipWithError("load failed");
    doc.setEvent(fixture().dir.filePath("Kopie.vca"));
    for (auto _ : state) {
        if (!doc.TeilnehmerSpeichern())
            state.SkipWithError("save failed");
    }
    setBytes(state);
}

// The same bytes through QFile (no replacement by rename) and through QSaveFile (a temporary file
// renamed over the target, as the save does, without its checked sync).
template <typename File> void rawWrite(benchmark::State& state)
{
    const QString ziel = fixture().dir.filePath("Roh.vca");
    const QString zielRelay = fixture().dir.filePath("Roh.vsf");
    for (auto _ : state) {
        File a(ziel);
        File b(zielRelay);
        if (!a.open(QIODevice::WriteOnly) || a.write(fixture().eventBytes) != fixture().eventBytes.size()
            || !b.open(QIODevice::WriteOnly) || b.write(fixture().relayBytes) != fixture().relayBytes.size())
            state.SkipWithError("write failed");
        // Only QSaveFile needs commit to rename its temporary file over the target; QFile writes
        // in place and closes when it goes out of scope.
        if constexpr (std::is_same_v<File, QSaveFile>) {
            a.commit();
            b.commit();
        }
    }
    setBytes(state);
}

void BM_RawWriteQFile(benchmark::State& state) { rawWrite<QFile>(state); }
void BM_RawWriteQSaveFile(benchmark::State& state) { rawWrite<QSaveFile>(state); }

// One registration on the server: insert in start-number order, then save both files.
void BM_EinfuegenUndSpeichern(benchmark::State& state)
{
    EventDocument doc;
    doc.setEvent(fixture().vca);
    if (!doc.TeilnehmerLaden().ok())
        state.SkipWithError("load failed");
    // Saves go to a separate file, leaving the fixture file as it is.
    doc.setEvent(fixture().dir.filePath("Server.vca"));
    const qsizetype t = doc.Wettkampfdatei().indexOf("[Teilnehmer]");
    const qsizetype ende = doc.Wettkampfdatei().indexOf("[Ende]");
    // A free number in the middle of the field (the generator leaves gaps).
    qsizetype i = (t + ende) / 2;
    while (eventlines::startNumber(doc.Wettkampfdatei().at(i + 1)).value_or(0)
        == eventlines::startNumber(doc.Wettkampfdatei().at(i)).value_or(0) + 1)
        ++i;
    const int nummer = eventlines::startNumber(doc.Wettkampfdatei().at(i)).value_or(0) + 1;
    // An existing row is the template, so every field other than number and names has a valid
    // value.
    Teilnehmerzeile z = Teilnehmerzeile::parse(doc.Wettkampfdatei().at(i));
    z.Startnummer = QString::number(nummer);
    z.Vorname = QStringLiteral("Jörg");
    z.Name = QStringLiteral("Nachmeldung");
    const QString zeile = z.toLine();
    // The unchanged lines and the file name, restored after each iteration with timing paused, so
    // each insert meets the same field and the same free number instead of a number already taken.
    const QStringList base = doc.Wettkampfdatei();
    const QString path = doc.WettkampfDateiName();

    for (auto _ : state) {
        const InsertResult e = doc.Einfuegen(zeile, nummer, {});
        // Any status other than kReceived means the document refused the row.
        if (e.NetzStatus != EventDocument::kReceived)
            state.SkipWithError("insert refused");
        if (!doc.TeilnehmerSpeichern())
            state.SkipWithError("save failed");
        state.PauseTiming();
        doc.adopt(path, base, {});
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_TeilnehmerLaden)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TeilnehmerSpeichern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteQFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteQSaveFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EinfuegenUndSpeichern)->Unit(benchmark::kMillisecond);

// A plain main from the library, without a Qt application object.
BENCHMARK_MAIN();
