// Result lists of 20,000 finishers written as files (HTML, CSV), beside writing the same bytes
// with the plain atomic file write.
#include "core/event_lines.h"
#include "core/text_file.h"
#include "core/time_text.h"
#include "output/csv_lists.h"
#include "output/html_lists.h"
#include "output/list_options.h"
#include "output/list_rows.h"
#include "tests/support/event_generator.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

using namespace velocan;

namespace {

constexpr int kFinisher = 20000;
const QString kWettbewerb = QStringLiteral("10 km Hauptlauf");

// A generated event whose participants all finished the main race with status 0, and the rows of
// its complete result list (overall, male, female and every age class), built once: the
// benchmarks measure the writers, not the ranking.
struct Fixture {
    QStringList lines;
    QStringList akAuswahl { QStringLiteral("Gesamtwertung"), QStringLiteral("männl. Gesamtwertung"),
        QStringLiteral("weibl. Gesamtwertung") };
    Listenoptionen optionen;
    QList<output::ErgebnisListe> listen;

    Fixture()
    {
        lines = test::generateEvent(kFinisher, 2024);
        const eventlines::Section s = eventlines::section(lines, eventlines::Teilnehmer);
        if (!s.valid() || s.size() != kFinisher)
            std::abort();
        QStringList klassen;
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
            if (!klassen.contains(klasse))
                klassen.append(klasse);
        }
        akAuswahl += klassen;
        optionen.Ergebnisliste.Komplettprotokoll = false;
        listen = output::ErgebnislistenErstellen(lines, {}, output::ListenArt::Einzel, { kWettbewerb }, akAuswahl,
            output::ZeitListe {}, optionen, Zeitaufloesung::Zehntel);
    }
};

// The 20,000-finisher rows, built on first use and shared by every benchmark of the program.
const Fixture& fixture()
{
    static const Fixture f;
    return f;
}

qsizetype zeilen(const QList<output::ErgebnisListe>& listen)
{
    qsizetype n = 0;
    for (const output::ErgebnisListe& liste : listen)
        for (const output::KlassenBlock& block : liste.klassen)
            n += block.zeilen.size();
    return n;
}

// The HTML page of the complete list built from the rows and written into a file.
void BM_HtmlList(benchmark::State& state)
{
    const Fixture& f = fixture();
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("ergebnisliste.htm"));
    for (auto _ : state) {
        const textfile::Status status = output::ErgebnislistenAlsHtmlSchreiben(pfad, f.lines, f.listen, f.optionen);
        if (!status) {
            state.SkipWithError(qPrintable(status.message));
            break;
        }
    }
    state.counters["rows"] = static_cast<double>(zeilen(f.listen));
    state.counters["MB"] = static_cast<double>(QFileInfo(pfad).size()) / 1e6;
}

// The same bytes written by the plain atomic file write: the floor of any list file.
void BM_RawWrite(benchmark::State& state)
{
    const Fixture& f = fixture();
    const QByteArray bytes = output::HtmlDateiInhalt(output::HtmlErgebnislisten(f.lines, f.listen, f.optionen));
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("roh.htm"));
    for (auto _ : state) {
        const textfile::Status status = textfile::writeBytes(pfad, bytes);
        if (!status) {
            state.SkipWithError(qPrintable(status.message));
            break;
        }
    }
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}

} // namespace

BENCHMARK(BM_HtmlList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
// BM_CsvList follows

// The CSV result list of the same rows built and written into a file (Windows-1252, CR LF).
static void BM_CsvList(benchmark::State& state)
{
    const Fixture& f = fixture();
    const QStringList staffel;
    const output::ZeitListe zeiten;
    const output::CsvQuelle quelle { f.lines, staffel, zeiten, f.optionen, Zeitaufloesung::Zehntel };
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("ergebnisliste.csv"));
    for (auto _ : state) {
        const QString meldung = output::CsvErgebnislisteSchreiben(pfad, quelle, f.listen);
        if (!meldung.isEmpty()) {
            state.SkipWithError(qPrintable(meldung));
            break;
        }
    }
    state.counters["rows"] = static_cast<double>(zeilen(f.listen));
    state.counters["MB"] = static_cast<double>(QFileInfo(pfad).size()) / 1e6;
}
BENCHMARK(BM_CsvList)->Unit(benchmark::kMillisecond);

// The bytes of the CSV list written as they are: what BM_CsvList compares with.
static void BM_RawWriteCsv(benchmark::State& state)
{
    const Fixture& f = fixture();
    const QStringList staffel;
    const output::ZeitListe zeiten;
    const output::CsvQuelle quelle { f.lines, staffel, zeiten, f.optionen, Zeitaufloesung::Zehntel };
    QTemporaryDir dir;
    const QString vorlage = dir.filePath(QStringLiteral("vorlage.csv"));
    if (const QString meldung = output::CsvErgebnislisteSchreiben(vorlage, quelle, f.listen); !meldung.isEmpty()) {
        state.SkipWithError(qPrintable(meldung));
        return;
    }
    QByteArray bytes;
    if (!textfile::readBytes(vorlage, bytes)) {
        state.SkipWithError("CSV-Vorlage nicht lesbar");
        return;
    }
    const QString pfad = dir.filePath(QStringLiteral("roh.csv"));
    for (auto _ : state) {
        const textfile::Status status = textfile::writeBytes(pfad, bytes);
        if (!status) {
            state.SkipWithError(qPrintable(status.message));
            break;
        }
    }
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_RawWriteCsv)->Unit(benchmark::kMillisecond);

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
