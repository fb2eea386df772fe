// The print engine prints into PDF files here, which are read back with poppler's pdftotext and
// pdfinfo: positions in millimetres, page numbers, print range, orientation, cover page, errors.
#include "output/print_engine.h"
#include "tests/support/pdf_text.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

namespace velocan::test {
namespace {

    using Wort = PdfWord;

    // One page read back from a PDF: its size and its words with their edges, all compared in
    // millimetres by the tests.
    struct PdfSeite {
        double breite = 0; // mm
        double hoehe = 0;
        QList<Wort> woerter;

        std::optional<Wort> wort(const QString& text) const
        {
            // The first word whose text is exactly `text`; later words with the same text are not
            // found.
            for (const Wort& w : woerter)
                if (w.text == text)
                    return w;
            return std::nullopt;
        }
        // The words of the line (within 1 mm) on which `text` stands, joined by blanks.
        QString zeileMit(const QString& text) const
        {
            const auto w = wort(text);
            // Empty string when the word is missing, so a comparison fails instead of crashing.
            if (!w)
                return {};
            QStringList zeile;
            for (const Wort& x : woerter)
                if (qAbs(x.top - w->top) < 1.0)
                    zeile.append(x.text);
            return zeile.join(' ');
        }
        // The middle of the line on which `text` stands, between its first and its last word.
        double zeilenMitte(const QString& text) const
        {
            const auto w = wort(text);
            // A missing word gives -1, which no page-position check accepts.
            if (!w)
                return -1;
            // Starts from the found word's own edges; e.g. words spanning 80 to 130 mm give a
            // middle of 105.
            double links = w->left;
            double rechts = w->right;
            for (const Wort& x : woerter)
                if (qAbs(x.top - w->top) < 1.0) {
                    links = qMin(links, x.left);
                    rechts = qMax(rechts, x.right);
                }
            return (links + rechts) / 2;
        }
        // All words joined by blanks, so contains() can also match across words, as in "Seite 3".
        QString text() const
        {
            QStringList alle;
            for (const Wort& w : woerter)
                alle.append(w.text);
            return alle.join(' ');
        }
    };

    QString ausfuehren(const QString& programm, const QStringList& argumente)
    {
        QProcess p;
        p.start(programm, argumente);
        // Waits at most 60 s; a start failure, timeout or non-zero exit gives an empty string.
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QList<PdfSeite> pdfSeiten(const QString& pdf)
    {
        QList<PdfSeite> seiten;
        for (const PdfPage& page : pdfPages(pdf))
            seiten.append({ page.width, page.height, page.words });
        return seiten;
    }

    // Reads the "Pages:" line of pdfinfo; -1 when pdfinfo fails or prints no such line.
    int pdfSeitenzahl(const QString& pdf)
    {
        // Compiled once and shared by all calls.
        static const QRegularExpression re(R"re(Pages:\s+(\d+))re");
        const auto m = re.match(ausfuehren("pdfinfo", { pdf }));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // Event data whose four strings the tests look for on the printed pages.
    Veranstaltungsdaten stadtlauf()
    {
        return { QStringLiteral("Stadtlauf Emsbüren"), QStringLiteral("TSV Nord"), QStringLiteral("Emsbüren"),
            QStringLiteral("01.05.2024") };
    }

    class PrintEngineTest : public ::testing::Test {
    protected:
        // Every test writes into its own temporary directory, which is removed with the fixture.
        void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

        // Loops reuse the default name, so every iteration overwrites the previous file.
        QString pfad(const QString& name = QStringLiteral("liste.pdf")) const { return m_dir.filePath(name); }

        // An A4 PDF writer with symmetric 5-mm margins, so that the offsets take part.
        static void einrichten(QPdfWriter& pdf, double rand = 5)
        {
            // At 600 dpi one millimetre is 600 / 25.4 ≈ 23.6 device units; the expected device
            // values below use this.
            pdf.setResolution(600);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageMargins(QMarginsF(rand, rand, rand, rand), QPageLayout::Millimeter);
        }

        // A list of `seiten` pages as the list printers lay one out: a header, one line per page
        // naming its page, the foot and the page break between pages.
        static void listeDrucken(PrintEngine& engine, int seiten)
        {
            engine.Seitenkopfdrucken(QStringLiteral("Ergebnisliste"));
            engine.setSchrift(9);
            for (int s = 1; s <= seiten; ++s) {
                // Each line of the list stands 4 mm below the previous one.
                engine.seite().Y += 4;
                engine.TextAus(10, engine.seite().Y, QStringLiteral("Zeile%1").arg(s));
                // The last page gets no break, and its foot comes after the loop, so every page
                // gets exactly one foot. The tests expect the page header again after each break,
                // although Seitenkopfdrucken is called only once here.
                if (s < seiten) {
                    engine.SeitenfussDrucken();
                    engine.Seitenumbruch();
                }
            }
            engine.SeitenfussDrucken();
        }

        QTemporaryDir m_dir;
    };

    TEST_F(PrintEngineTest, PageGeometryFollowsDeviceAndOrientation)
    {
        struct Fall {
            QPageLayout::Orientation ausrichtung;
            double rand;
            bool fusszeile;
            int breite, hoehe, druckbreite, versatz, unterkante;
        };
        // Without a foot line the lower edge lies 14 mm above the paper's bottom whatever the
        // margin (297 − 283, 210 − 196); with a foot line and a 5-mm margin it lies 19 mm above
        // it.
        const Fall faelle[] = {
            { QPageLayout::Portrait, 0, false, 210, 297, 210, 0, 283 },
            { QPageLayout::Portrait, 5, true, 210, 297, 200, 5, 278 },
            { QPageLayout::Landscape, 5, false, 297, 210, 287, 5, 196 },
        };
        for (const Fall& f : faelle) {
            QPdfWriter pdf(pfad());
            einrichten(pdf, f.rand);
            PrintEngine engine(pdf);
            Druckoptionen optionen;
            optionen.Fusszeile = f.fusszeile;
            engine.setOptionen(optionen);
            ASSERT_TRUE(engine.DruckInitialisieren(f.ausrichtung));
            const Druckseite& s = engine.seite();
            EXPECT_EQ(s.Seite, 1);
            EXPECT_EQ(s.Papierbreite, f.breite);
            EXPECT_EQ(s.Papierhoehe, f.hoehe);
            // The printable width is the paper width minus both margins, e.g. 210 − 2 × 5 = 200.
            EXPECT_EQ(s.Druckbreite, f.druckbreite);
            EXPECT_EQ(s.VersatzX, f.versatz);
            EXPECT_EQ(s.VersatzY, f.versatz);
            EXPECT_EQ(s.Unterkante, f.unterkante);
            EXPECT_EQ(s.DpiX, 600);
            // Trunc((mm − offset) × dpi / 25.4), lengths without the offset.
            EXPECT_EQ(engine.geraetX(30), static_cast<int>((30 - f.versatz) * 600 / 25.4));
            // A cell at x 52, y 100, 4 mm high and 35 mm wide: its width adds trunc(35 × 600 /
            // 25.4) = 826 units and its height adds trunc(4 × 600 / 25.4) = 94, neither reduced by
            // the offset.
            const QRect zelle = engine.AusgabeRechtEck(52, 100, 4, 35);
            EXPECT_EQ(zelle.left(), engine.geraetX(52));
            EXPECT_EQ(zelle.top(), engine.geraetY(100));
            EXPECT_EQ(zelle.right(), zelle.left() + static_cast<int>(35 * 600 / 25.4));
            EXPECT_EQ(zelle.bottom(), zelle.top() + static_cast<int>(4 * 600 / 25.4));
            // One list page, so that DruckBeenden has a printed page and reports success.
            listeDrucken(engine, 1);
            EXPECT_TRUE(engine.DruckBeenden());
        }
    }

    TEST_F(PrintEngineTest, HeaderHeightDependsOnLogoAndHeadText)
    {
        QImage logo(40, 10, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        struct Fall {
            bool logo, kopfzeile;
            int y;
        };
        // The logo adds 20 mm to the header (39 to 59), and the head line with its text adds
        // another 6 mm (59 to 65).
        for (const Fall& f : { Fall { false, false, 39 }, Fall { true, false, 59 }, Fall { true, true, 65 } }) {
            QPdfWriter pdf(pfad());
            einrichten(pdf);
            PrintEngine engine(pdf);
            Druckoptionen optionen;
            if (f.logo)
                optionen.Kopflogo = logo;
            optionen.Kopfzeile = f.kopfzeile;
            // The text is set in every case; only Kopfzeile decides whether it is printed.
            optionen.Kopftext = QStringLiteral("Kreismeisterschaft");
            engine.setOptionen(optionen);
            ASSERT_TRUE(engine.DruckInitialisieren());
            engine.Seitenkopfdrucken(QStringLiteral("Ergebnisliste"));
            // The two flags go with a failure to name the failing case.
            EXPECT_EQ(engine.seite().Y, f.y) << f.logo << f.kopfzeile;
            EXPECT_TRUE(engine.DruckBeenden());
        }
    }

    TEST_F(PrintEngineTest, TextsStandAtTheirMillimetres)
    {
        QPdfWriter pdf(pfad());
        einrichten(pdf);
        PrintEngine engine(pdf);
        Druckoptionen optionen;
        optionen.Kopfzeile = true;
        optionen.Kopftext = QStringLiteral("Kopfmitte");
        optionen.Kopfausrichtung = Textausrichtung::Zentriert;
        optionen.Fusszeile = true;
        optionen.Fusstext = QStringLiteral("Fussrechts");
        optionen.Fussausrichtung = Textausrichtung::Rechts;
        engine.setOptionen(optionen);
        engine.setVeranstaltung(stadtlauf());
        ASSERT_TRUE(engine.DruckInitialisieren());
        engine.Seitenkopfdrucken(QStringLiteral("Ergebnisliste"));
        engine.setSchrift(9);
        engine.TextAus(30, 100, QStringLiteral("Links30"));
        engine.TextRechts(150, 120, QStringLiteral("Ende150"));
        // A cell from x 52 to 72 mm, far narrower than the text.
        engine.TextImRechteck(52, 140, 4, 20, QStringLiteral("Abgeschnitten-in-der-Zelle-mit-Rest"));
        // Every character of the event files' code page reads back from the PDF.
        const QString zeichen = QString::fromUtf8("Šimek „Œuvre“ 5€ Müßig-Àçé");
        engine.TextAus(30, 160, zeichen);
        engine.SeitenfussDrucken();
        ASSERT_TRUE(engine.DruckBeenden());

        const auto seiten = pdfSeiten(pfad());
        ASSERT_EQ(seiten.size(), 1);
        const PdfSeite& s = seiten[0];
        // The whole line reads back equal to the printed string, with no character lost or
        // replaced.
        EXPECT_EQ(s.zeileMit(QString::fromUtf8("Šimek")), zeichen);
        EXPECT_NEAR(s.breite, 210, 0.5);
        EXPECT_NEAR(s.hoehe, 297, 0.5);
        const auto near
            = [&](const QString& text, std::optional<double> links, std::optional<double> rechts, double oben) {
                  const auto w = s.wort(text);
                  ASSERT_TRUE(w) << text.toStdString() << " in " << s.text().toStdString();
                  if (links) {
                      EXPECT_NEAR(w->left, *links, 1.0) << text.toStdString();
                  }
                  if (rechts) {
                      EXPECT_NEAR(w->right, *rechts, 1.0) << text.toStdString();
                  }
                  // The top of a text lies at its line, the glyphs a little below.
                  EXPECT_GE(w->top, oben - 0.3) << text.toStdString();
                  EXPECT_LE(w->top, oben + 2.0) << text.toStdString();
              };
        // Header texts start 10 mm from the paper's left edge, and the date ends 10 mm from its
        // right edge (210 − 10 = 200).
        near("Stadtlauf", 10, {}, 15);
        near("TSV", 10, {}, 25);
        near("01.05.2024", {}, 200, 25);
        near("Ergebnisliste", 10, {}, 31);
        near("Links30", 30, {}, 100);
        near("Ende150", {}, 150, 120);
        near("Fussrechts", {}, 200, 278);
        // Centred on the printable width of 200 mm, which starts 5 mm in.
        EXPECT_NEAR(s.zeilenMitte("Kopfmitte"), 105, 1.0);
        near("Kopfmitte", {}, {}, 38);
        // A cell cuts its text at its right edge.
        const auto zelle = s.woerter.cend() != std::find_if(s.woerter.cbegin(), s.woerter.cend(), [](const Wort& w) {
            // 72 mm is the cell's right edge, plus 0.5 mm for rounding.
            return w.text.startsWith("Abgeschnitt") && w.right <= 72.5;
        });
        EXPECT_TRUE(zelle) << s.text().toStdString();
        // The tail of the text must be gone, not wrapped to another line.
        EXPECT_FALSE(s.text().contains("Rest"));
        // The print time in the foot, 6 pt, ends at 200 on line 287.
        const auto datum = s.wort(engine.druckbeginn().toString("dd.MM.yyyy"));
        ASSERT_TRUE(datum);
        EXPECT_NEAR(datum->top, 287, 1.5);
    }

    TEST_F(PrintEngineTest, EveryPageButTheLastNamesItsSuccessorInTheFoot)
    {
        QPdfWriter pdf(pfad());
        einrichten(pdf);
        PrintEngine engine(pdf);
        engine.setVeranstaltung(stadtlauf());
        ASSERT_TRUE(engine.DruckInitialisieren());
        listeDrucken(engine, 2);
        ASSERT_TRUE(engine.DruckBeenden());

        const auto seiten = pdfSeiten(pfad());
        ASSERT_EQ(seiten.size(), 2);
        EXPECT_EQ(seiten[0].zeileMit("Ergebnisliste"), "Ergebnisliste Seite 1");
        // Only the foot holds the word "2" alone; it names the next page at 283 mm, the lower edge
        // without a foot line.
        EXPECT_EQ(seiten[0].zeileMit("2"), "Seite 2");
        EXPECT_NEAR(seiten[0].wort("2")->top, 283, 1.5);
        EXPECT_EQ(seiten[1].zeileMit("Ergebnisliste"), "Ergebnisliste Seite 2");
        // The last page names no successor.
        EXPECT_FALSE(seiten[1].text().contains("Seite 3"));
        EXPECT_TRUE(seiten[1].text().contains("Zeile2"));
        // Two sheets went to the device.
        EXPECT_EQ(engine.gedruckteBlaetter(), 2);
    }

    TEST_F(PrintEngineTest, PrintRangeGivesExactlyItsPagesNumberedAsInTheWholeList)
    {
        QPdfWriter pdf(pfad());
        einrichten(pdf);
        PrintEngine engine(pdf);
        engine.setVeranstaltung(stadtlauf());
        // Pages 2 to 3 of the list; pages 1 and 4 are laid out but must not reach the file.
        engine.setDruckbereich({ 2, 3 });
        ASSERT_TRUE(engine.DruckInitialisieren());
        listeDrucken(engine, 4);
        ASSERT_TRUE(engine.DruckBeenden());

        EXPECT_EQ(pdfSeitenzahl(pfad()), 2);
        const auto seiten = pdfSeiten(pfad());
        ASSERT_EQ(seiten.size(), 2);
        EXPECT_EQ(seiten[0].zeileMit("Ergebnisliste"), "Ergebnisliste Seite 2");
        EXPECT_TRUE(seiten[0].text().contains("Zeile2"));
        EXPECT_EQ(seiten[0].zeileMit("3"), "Seite 3"); // the foot names page 3
        EXPECT_EQ(seiten[1].zeileMit("Ergebnisliste"), "Ergebnisliste Seite 3");
        EXPECT_TRUE(seiten[1].text().contains("Zeile3"));
        // Page 4 does not come out, so page 3 names no successor.
        EXPECT_FALSE(seiten[1].text().contains("Seite 4"));
        for (const PdfSeite& s : seiten)
            EXPECT_FALSE(s.text().contains("Zeile1") || s.text().contains("Zeile4"));
    }

    TEST_F(PrintEngineTest, AllPagesPrintsBeyondAThousandPages)
    {
        QPdfWriter pdf(pfad());
        // 300 dpi and no margins set, unlike the other tests.
        pdf.setResolution(300);
        PrintEngine engine(pdf);
        // The range of all pages, so no page number may be cut off by a range limit.
        engine.setDruckbereich(Druckbereich::alleSeiten());
        ASSERT_TRUE(engine.DruckInitialisieren());
        listeDrucken(engine, 1003);
        ASSERT_TRUE(engine.DruckBeenden());

        EXPECT_EQ(pdfSeitenzahl(pfad()), 1003);
        // Extracts only page 1003; "-" sends the text to standard output.
        const QString letzte = ausfuehren("pdftotext", { "-f", "1003", "-l", "1003", "-layout", pfad(), "-" });
        EXPECT_TRUE(letzte.contains("Seite 1003"));
        EXPECT_TRUE(letzte.contains("Zeile1003"));
    }

    TEST_F(PrintEngineTest, LandscapeTurnsThePaper)
    {
        QPdfWriter pdf(pfad());
        einrichten(pdf);
        PrintEngine engine(pdf);
        engine.setVeranstaltung(stadtlauf());
        ASSERT_TRUE(engine.DruckInitialisieren(QPageLayout::Landscape));
        listeDrucken(engine, 1);
        ASSERT_TRUE(engine.DruckBeenden());

        const auto seiten = pdfSeiten(pfad());
        ASSERT_EQ(seiten.size(), 1);
        EXPECT_NEAR(seiten[0].breite, 297, 0.5);
        EXPECT_NEAR(seiten[0].hoehe, 210, 0.5);
        // In landscape the date also ends 10 mm from the right edge: 297 − 10 = 287.
        EXPECT_NEAR(seiten[0].wort("01.05.2024")->right, 287, 1.0);
        const QString info = ausfuehren("pdfinfo", { pfad() });
        // A4 turned, in PDF points: 297 mm ≈ 842 pt wide, 210 mm ≈ 595 pt high.
        EXPECT_TRUE(info.contains("842 x 595 pts")) << info.toStdString();
    }

    TEST_F(PrintEngineTest, CoverPageComesFirstAndLeavesTheCounterAtOne)
    {
        QPdfWriter pdf(pfad());
        einrichten(pdf);
        PrintEngine engine(pdf);
        engine.setVeranstaltung(stadtlauf());
        ASSERT_TRUE(engine.DruckInitialisieren());
        // The cover page does not count as a page of the list, so the page counter still stands at
        // 1.
        engine.DeckBlattDrucken();
        EXPECT_EQ(engine.seite().Seite, 1);
        listeDrucken(engine, 2);
        ASSERT_TRUE(engine.DruckBeenden());

        EXPECT_EQ(pdfSeitenzahl(pfad()), 3);
        const auto seiten = pdfSeiten(pfad());
        ASSERT_EQ(seiten.size(), 3);
        const PdfSeite& deckblatt = seiten[0];
        const struct {
            const char* wort;
            double oben;
        } zeilen[] = { { "Stadtlauf", 80 }, { "TSV", 100 }, { "01.05.2024", 140 } };
        for (const auto& z : zeilen) {
            const auto w = deckblatt.wort(QString::fromUtf8(z.wort));
            ASSERT_TRUE(w) << z.wort;
            // Tops may lie between 1 mm above and 3 mm below the given line plus 1 mm.
            EXPECT_NEAR(w->top, z.oben + 1, 2.0) << z.wort;
        }
        // The place, which the page header leaves out, stands alone on its line.
        const auto ort = std::find_if(deckblatt.woerter.cbegin(), deckblatt.woerter.cend(),
            [](const Wort& w) { return qAbs(w.top - 121) < 2.0; });
        ASSERT_NE(ort, deckblatt.woerter.cend());
        EXPECT_EQ(ort->text, QString::fromUtf8("Emsbüren"));
        // The event name is centred on the printable width.
        EXPECT_NEAR(deckblatt.zeilenMitte("Stadtlauf"), 105, 1.0);
        EXPECT_NEAR(deckblatt.zeilenMitte("TSV"), 105, 1.0);
        EXPECT_FALSE(deckblatt.text().contains("Seite"));
        // The cover page shows the print date but no page number.
        EXPECT_TRUE(deckblatt.text().contains(engine.druckbeginn().toString("dd.MM.yyyy")));
        EXPECT_EQ(seiten[1].zeileMit("Ergebnisliste"), "Ergebnisliste Seite 1");
        EXPECT_EQ(seiten[2].zeileMit("Ergebnisliste"), "Ergebnisliste Seite 2");
    }

    TEST_F(PrintEngineTest, ShortHeaderAfterTheFirstPageAndANewPageForTheNextList)
    {
        QPdfWriter pdf(pfad());
        einrichten(pdf);
        PrintEngine engine(pdf);
        Druckoptionen optionen;
        // KopfSeite1 gives the full header on page 1 only; with these options the title gets the
        // suffix " - Alphabetische Sortierung".
        optionen.KopfSeite1 = true;
        optionen.StartlistenModus = true;
        optionen.Alphabetisch = true;
        engine.setOptionen(optionen);
        engine.setVeranstaltung(stadtlauf());
        ASSERT_TRUE(engine.DruckInitialisieren());
        listeDrucken(engine, 2);
        EXPECT_EQ(engine.seite().Seite, 2);
        // A new page for the next list; the counter goes on from 2 to 3.
        engine.NeueSeite();
        EXPECT_EQ(engine.seite().Seite, 3);
        engine.Seitenkopfdrucken(QStringLiteral("Startliste"));
        ASSERT_TRUE(engine.DruckBeenden());

        const auto seiten = pdfSeiten(pfad());
        ASSERT_EQ(seiten.size(), 3);
        EXPECT_EQ(seiten[0].zeileMit("Ergebnisliste"), "Ergebnisliste - Alphabetische Sortierung Seite 1");
        EXPECT_FALSE(seiten[1].text().contains("Stadtlauf"));
        // On the short header, "Seite" stands at 15 mm, where the event name stands on a full
        // header.
        EXPECT_NEAR(seiten[1].wort("Seite")->top, 15, 1.5);
        EXPECT_EQ(seiten[2].zeileMit("Startliste"), "Startliste - Alphabetische Sortierung Seite 3");
    }

    TEST_F(PrintEngineTest, ShrinkingStopsAtTheSmallestSizeAndElides)
    {
        QPdfWriter pdf(pfad());
        einrichten(pdf);
        PrintEngine engine(pdf);
        ASSERT_TRUE(engine.DruckInitialisieren());
        engine.setSchrift(9);
        const QString lang = QStringLiteral("Sonderwertung Schülerinnen und Schüler aller Schulen des Kreises Ende");
        const QString kurz = QStringLiteral("Firmenlauf");
        const QString mittel = QStringLiteral("Firmenlauf Teams");
        // Arguments are x, y and width in mm, the text and the smallest font size; the return
        // value is the size used.
        const int lange = engine.TextEinpassen(20, 60, 25, lang, 5);
        const int kurze = engine.TextEinpassen(20, 80, 25, kurz, 5);
        // Measured at 9 pt, the size at which the list starts.
        engine.setSchrift(9);
        const int breite = engine.textBreite(mittel);
        // Converts device units at 600 dpi into whole millimetres, truncating, so the box is never
        // wider than the text at 9 pt; the expected size lies strictly between 5 and 9.
        const int passend = engine.TextEinpassen(20, 100, breite * 254 / 10 / 600, mittel, 5);
        EXPECT_EQ(lange, 5);
        EXPECT_EQ(kurze, 9);
        EXPECT_LT(passend, 9);
        EXPECT_GT(passend, 5);
        // Fitting changes the font size only for the fitted text.
        EXPECT_EQ(engine.schriftgroesse(), 9); // restored afterwards
        ASSERT_TRUE(engine.DruckBeenden());

        const auto seiten = pdfSeiten(pfad());
        ASSERT_EQ(seiten.size(), 1);
        double rechts = 0;
        // Words of the line at y 60 mm, where the long text was fitted.
        for (const Wort& w : seiten[0].woerter)
            if (w.top > 55 && w.top < 65)
                rechts = qMax(rechts, w.right);
        EXPECT_LE(rechts, 45.5); // within 20 + 25 mm
        EXPECT_FALSE(seiten[0].text().contains("Ende"));
        EXPECT_TRUE(seiten[0].text().contains(QString::fromUtf8("…")));
        EXPECT_TRUE(seiten[0].text().contains("Firmenlauf Teams"));
    }

    // A PDF writer that cannot add a second sheet, as a printer whose spooler fails.
    class VollerDrucker : public QPdfWriter {
    public:
        using QPdfWriter::QPdfWriter;
        // Always refuses a new sheet, so the first page break fails.
        bool newPage() override { return false; }
    };

    TEST_F(PrintEngineTest, AFailureEndsTheJobAndIsNeverReportedAsSuccess)
    {
        // The file cannot be created.
        {
            // The subdirectory does not exist, so the file cannot be opened.
            QPdfWriter pdf(m_dir.filePath("fehlt/liste.pdf"));
            PrintEngine engine(pdf);
            EXPECT_FALSE(engine.DruckInitialisieren());
            EXPECT_FALSE(engine.fehler().isEmpty());
            // Printing after a failed start must neither crash nor write anything.
            engine.Seitenkopfdrucken(QStringLiteral("Ergebnisliste")); // harmless after the failure
            EXPECT_FALSE(engine.DruckBeenden());
        }
        // The device refuses the second sheet: the job stops there and is aborted.
        {
            VollerDrucker pdf(pfad("voll.pdf"));
            PrintEngine engine(pdf);
            int abgebrochen = 0;
            engine.setAbbruchFunktion([&] { ++abgebrochen; });
            ASSERT_TRUE(engine.DruckInitialisieren());
            // The second page is refused, so only one sheet comes out.
            listeDrucken(engine, 3);
            EXPECT_FALSE(engine.aktiv());
            // The abort callback runs exactly once, although later steps of the list keep calling
            // the engine.
            EXPECT_EQ(abgebrochen, 1);
            EXPECT_EQ(engine.gedruckteBlaetter(), 1);
            EXPECT_FALSE(engine.DruckBeenden());
            EXPECT_EQ(engine.fehler(), QStringLiteral("Eine neue Seite konnte nicht gedruckt werden."));
        }
        // No page of the list lies in the range: no blank sheet passes for the list.
        {
            QPdfWriter pdf(pfad("leer.pdf"));
            PrintEngine engine(pdf);
            int abgebrochen = 0;
            engine.setAbbruchFunktion([&] { ++abgebrochen; });
            // Pages 5 to 6 of a four-page list.
            engine.setDruckbereich({ 5, 6 });
            ASSERT_TRUE(engine.DruckInitialisieren());
            listeDrucken(engine, 4);
            // No page in the range counts as a failure, and the job is aborted.
            EXPECT_FALSE(engine.DruckBeenden());
            EXPECT_EQ(abgebrochen, 1);
            EXPECT_EQ(engine.fehler(), QStringLiteral("Im gewählten Druckbereich liegt keine Seite der Liste."));
        }
        // The list printer gives up (or throws) before the end: the job is aborted, not finished.
        {
            QPdfWriter pdf(pfad("halb.pdf"));
            int abgebrochen = 0;
            {
                PrintEngine engine(pdf);
                engine.setAbbruchFunktion([&] { ++abgebrochen; });
                ASSERT_TRUE(engine.DruckInitialisieren());
                // The engine is destroyed without DruckBeenden; the destruction counts as an
                // abort.
                listeDrucken(engine, 1);
            }
            EXPECT_EQ(abgebrochen, 1);
            PrintEngine engine(pdf);
            engine.setAbbruchFunktion([&] { ++abgebrochen; });
            ASSERT_TRUE(engine.DruckInitialisieren());
            // An abort with a caller's message, which fehler() then gives back unchanged.
            engine.DruckAbbrechen(QStringLiteral("Die Ergebnisdatei ist beschädigt."));
            EXPECT_EQ(abgebrochen, 2);
            EXPECT_FALSE(engine.DruckBeenden());
            EXPECT_EQ(engine.fehler(), QStringLiteral("Die Ergebnisdatei ist beschädigt."));
        }
    }

} // namespace
} // namespace velocan::test
