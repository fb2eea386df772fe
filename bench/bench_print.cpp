// The complete result list of one competition of 20,000 finishers (overall, male, female and every
// age class) printed into a PDF file, beside building the same list's rows alone.
#include "core/event_lines.h"
#include "core/results/ranking.h"
#include "core/time_text.h"
#include "output/list_options.h"
#include "output/list_rows.h"
#include "output/printed_lists.h"
#include "tests/support/event_generator.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdlib>

using namespace velocan;

namespace {

constexpr int kFinisher = 20000;
const QString kWettbewerb = QStringLiteral("10 km Hauptlauf");

// A generated event whose participants all finished the main race with status 0, and the class
// selection of a complete protocol: the three overall rankings and every class among them.
struct Fixture {
    QStringList lines;
    QStringList akAuswahl { QStringLiteral("Gesamtwertung"), QStringLiteral("männl. Gesamtwertung"),
        QStringLiteral("weibl. Gesamtwertung") };
    QStringList klassen;
    Listenoptionen optionen;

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
            if (!klassen.contains(klasse))
                klassen.append(klasse);
        }
        akAuswahl += klassen;
    }

    QList<output::ErgebnisListe> listen() const
    {
        return output::ErgebnislistenErstellen(lines, {}, output::ListenArt::Einzel, { kWettbewerb }, akAuswahl,
            output::ZeitListe {}, optionen, Zeitaufloesung::Zehntel);
    }
};

Fixture& fixture()
{
    static Fixture f;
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

// The ranking alone: overall, sex and age-class places of the finishers.
void BM_Ranking(benchmark::State& state)
{
    const Fixture& f = fixture();
    const results::ResultListOptions optionen;
    for (auto _ : state) {
        const results::ResultList liste
            = results::ErgebnislisteErstellen(f.lines, kWettbewerb, f.klassen, {}, optionen);
        if (liste.rows.size() != kFinisher)
            state.SkipWithError("not every finisher ranked");
        benchmark::DoNotOptimize(liste.rows.data());
    }
}

// The rows of the complete list: ranking, row selection and column texts of every class block.
void BM_ResultListRows(benchmark::State& state)
{
    const Fixture& f = fixture();
    qsizetype n = 0;
    for (auto _ : state) {
        const QList<output::ErgebnisListe> listen = f.listen();
        n = zeilen(listen);
        benchmark::DoNotOptimize(listen.data());
    }
    state.counters["rows"] = static_cast<double>(n);
}

// The same list built and printed into a PDF file of A4 pages.
void BM_ResultListPdf(benchmark::State& state)
{
    const Fixture& f = fixture();
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("ergebnisliste.pdf"));
    int blaetter = 0;
    for (auto _ : state) {
        QPdfWriter pdf(pfad);
        pdf.setResolution(600);
        const output::Druckergebnis ergebnis
            = output::ErgebnislistenDrucken(pdf, f.lines, f.listen(), f.optionen, output::Druckauftrag {});
        if (!ergebnis.ok) {
            state.SkipWithError(qPrintable(ergebnis.fehler));
            break;
        }
        blaetter = ergebnis.blaetter;
    }
    state.counters["pages"] = blaetter;
    state.counters["MB"] = static_cast<double>(QFileInfo(pfad).size()) / 1e6;
}

} // namespace

BENCHMARK(BM_Ranking)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultListRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultListPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// Painting text needs the fonts of a GUI application; no window is shown.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
