// A series print of 1,000 certificates of a 20,000-participant event into one PDF file: ranking
// of the competition, the rows of the chosen start numbers, and every page with its placeholders
// and one picture.
#include "core/event_lines.h"
#include "core/time_text.h"
#include "output/certificates/certificate_layout.h"
#include "output/certificates/certificate_renderer.h"
#include "output/certificates/certificate_selection.h"
#include "tests/support/event_generator.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdlib>

using namespace velocan;
using namespace velocan::certificates;

namespace {

constexpr int kTeilnehmer = 20000;
constexpr int kUrkunden = 1000;
const QString kWettbewerb = QStringLiteral("10 km Hauptlauf");

// Builds one bold navy text element at X 30 and the given Y; the flag becomes 1 or 0 for
// Zentriert, and the size defaults to 14.
certificates::Layoutelement textElement(const QString& inhalt, int y, bool zentriert, int groesse = 14)
{
    certificates::Layoutelement e;
    e.Bezeichnung = QStringLiteral("Text");
    e.Inhalt = inhalt;
    e.X = 30;
    e.Y = y;
    e.Zentriert = zentriert ? 1 : 0;
    e.MitEinheit = 1;
    e.Schriftart = QStringLiteral("DejaVu Serif");
    e.Groesse = groesse;
    e.Farbe = QStringLiteral("clNavy");
    e.Stil = QStringLiteral("[fsBold]");
    return e;
}

// The event with every participant a finisher of the main race, the layout file and its picture.
struct Fixture {
    QTemporaryDir dir;
    QStringList lines;
    QStringList startnummern;
    QString layoutPfad;
    QString grafik;

    Fixture()
    {
        // Abort rather than measure if the generated participant section is missing or has a
        // different size: the selection of every twentieth row and the row-count check in the
        // benchmark both rely on exactly kTeilnehmer rows.
        lines = test::generateEvent(kTeilnehmer, 2024);
        const eventlines::Section s = eventlines::section(lines, eventlines::Teilnehmer);
        if (!s.valid() || s.size() != kTeilnehmer)
            std::abort();
        for (int i = s.begin; i < s.end; ++i) {
            QStringList f = eventlines::fields(lines[i]);
            const int n = i - s.begin;
            // Spreads the times over 18000 to 59999 tenths without sorting them; for n = 1 this
            // gives 18000 + 7919 = 25919 tenths, passed on as 2,591,900.
            const int tenths = 18000 + (n * 7919) % 42000;
            // FeldWettbewerb counts fields from 1, the list from 0, so every participant lands in
            // the one competition the series print ranks.
            f[eventlines::FeldWettbewerb - 1] = kWettbewerb;
            f[7] = LaufzeitFormatieren(qint64 { tenths } * 100).mid(1);
            f[19] = QStringLiteral("0");
            lines[i] = eventlines::joinFields(f);
            // With 20000 / 1000 = 20 this takes n = 0, 20, …, 19980: exactly kUrkunden start
            // numbers from the first field.
            if (n % (kTeilnehmer / kUrkunden) == 0)
                startnummern.append(f[0]);
        }
        // The picture goes into the graphics folder under the temporary folder, under the file
        // name the [Bild1] element names as its content.
        grafik = Grafikordner(dir.path());
        QDir().mkpath(grafik);
        QImage logo(600, 300, QImage::Format_RGB32);
        logo.fill(QColor(30, 90, 160));
        logo.save(grafik + QStringLiteral("logo.jpg"));
        certificates::Layoutelement format;
        format.Bezeichnung = QStringLiteral("@Format@");
        format.Rechts = 210;
        format.Y = 297;
        certificates::Layoutelement bild;
        bild.Bezeichnung = QStringLiteral("[Bild1]");
        bild.Inhalt = QStringLiteral("logo.jpg");
        bild.X = 55;
        bild.Oben = 15;
        bild.Rechts = 155;
        bild.Y = 65;
        // Besides the two special elements, each text element carries placeholders that the
        // renderer fills per row.
        Urkundenlayout layout { { format, bild, textElement(QStringLiteral("@Veranstaltung@"), 90, true, 28),
            textElement(QStringLiteral("@Ort@, @Datum@"), 105, true),
            textElement(QStringLiteral("@NameGesamt@"), 140, true, 32),
            textElement(QStringLiteral("@Verein@"), 155, true),
            textElement(QStringLiteral("erreichte im @Disziplin@ in @Leistung@"), 175, true),
            textElement(QStringLiteral("den @Platzierung@. Platz der Altersklasse @Altersklasse@"), 190, true),
            textElement(QStringLiteral("Gesamtplatz @Gesamtplatzierung@ (@Geschlecht@)"), 205, true),
            textElement(QStringLiteral("Startnummer @Startnummer@"), 260, false, 10) } };
        layoutPfad = dir.filePath(QStringLiteral("urkunde.VCM"));
        // Without the saved layout file there is nothing to print, so the run stops here.
        if (!LayoutSpeichern(layoutPfad, layout))
            std::abort();
    }
};

// Built once on first use, which is before the timed loop of the benchmark, so generation and file
// writing are not measured.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_SeriesPdf(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString pdf = f.dir.filePath(QStringLiteral("urkunden.pdf"));
    // Declared outside the loop because each job keeps only a pointer to it.
    const output::ZeitListe zeiten;
    int seiten = 0;
    for (auto _ : state) {
        // The ranking is recomputed in every iteration and so counts toward the measured time.
        const QStringList rang = SerienRangzeilen(f.lines, kWettbewerb, 1, zeiten, true, true, Zeitaufloesung::Zehntel);
        Urkundenauftrag a;
        a.Zeilen = SerienZeilen(rang, f.startnummern, true);
        a.ZeitListe = &zeiten;
        a.Layoutdatei = f.layoutPfad;
        a.Disziplin = kWettbewerb;
        a.Erfassungsmaske = 1;
        // Stops before printing if any chosen start number found no row in the ranking.
        if (a.Zeilen.size() != kUrkunden) {
            state.SkipWithError("not every chosen participant has a row");
            break;
        }
        // Every iteration writes the same file again, so the disk holds only one PDF at a time.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(600);
        UrkundenRenderer renderer(f.lines, {});
        const Urkundendruck d = renderer.drucken(writer, a, f.grafik);
        if (!d.gedruckt) {
            state.SkipWithError(qPrintable(d.fehler));
            break;
        }
        seiten = d.seiten;
    }
    // Reports the page count of the last completed iteration, 0 if none completed.
    state.counters["pages"] = seiten;
}

} // namespace

// A fixed three iterations, as each one prints a thousand pages.
BENCHMARK(BM_SeriesPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// Painting text needs the fonts of a GUI application; no window is shown.
int main(int argc, char** argv)
{
    // A platform the caller set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built before benchmark::Initialize, so the application takes its own arguments first and the
    // benchmark library sees and checks only the rest.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
