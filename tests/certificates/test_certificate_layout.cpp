// The certificate layout file: its records, the checks of what it holds, and the page drawing
// into PDF files read back with pdftotext.
#include "output/certificates/certificate_layout.h"
#include "output/certificates/certificate_page.h"
#include "tests/certificates/certificate_fixture.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>

using namespace velocan;
using namespace velocan::certificates;
using namespace velocan::certtest;

namespace {

// Gives the whole file, or an empty array if the file cannot be opened.
QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Wraps records built in memory in an Urkundenlayout, so the layout queries can be tested without
// a file.
Urkundenlayout layoutAus(const QList<Layoutelement>& elemente) { return Urkundenlayout { elemente }; }

} // namespace

// The fixture holds four records: the format first, then a centred navy title, a picture and a
// text. Writing back what was read must reproduce every byte of the file.
TEST(LayoutFile, TheFixtureReadsAndRoundTripsByteForByte)
{
    const QString fixture = QStringLiteral(VELOCAN_CERTIFICATE_FIXTURES "/urkunde.VCM");
    const LayoutLesen l = LayoutLaden(fixture);
    ASSERT_TRUE(l.gelesen) << l.meldung.toStdString();
    EXPECT_EQ(l.meldung, "");
    ASSERT_EQ(l.layout.elemente.size(), 4);
    const Layoutelement& f = l.layout.elemente.at(0);
    EXPECT_TRUE(f.istFormat());
    EXPECT_EQ(l.layout.seitenbreite(), 297);
    // 1535 is 153.5 mm in tenths, the same landscape centre as in
    // TextsStandWhereTheLayoutPutsThem. Likewise 1050 below is 105 mm.
    EXPECT_EQ(l.layout.mittellinie(), 1535);
    EXPECT_EQ(l.layout.ausrichtung(), QPageLayout::Landscape);
    const Layoutelement& t = l.layout.elemente.at(1);
    EXPECT_EQ(t.Inhalt, "@Veranstaltung@");
    EXPECT_EQ(t.Zentriert, 1);
    EXPECT_EQ(t.Groesse, 24);
    EXPECT_EQ(t.Farbe, "clNavy");
    EXPECT_TRUE(l.layout.elemente.at(2).istBild());
    EXPECT_EQ(l.layout.elemente.at(3).Inhalt, "Urkunde f\u00FCr @NameGesamt@");
    EXPECT_EQ(l.layout.letzterIndex(), 3);

    QTemporaryDir dir;
    const QString kopie = dir.filePath("kopie.VCM");
    ASSERT_TRUE(LayoutSpeichern(kopie, l.layout));
    EXPECT_EQ(lesen(kopie), lesen(fixture));
}

// 53 records are saved but only 51 are read back, so the reader stops after the 51st record.
TEST(LayoutFile, RecordsBeyondThe51stTornTailsAndDamagedNumbersAreHandled)
{
    QTemporaryDir dir;
    QList<Layoutelement> viele;
    for (int i = 0; i < 53; ++i)
        viele.append(text(QStringLiteral("T%1").arg(i), QStringLiteral("x"), 10, 10 + i));
    ASSERT_TRUE(LayoutSpeichern(dir.filePath("viele.VCM"), layoutAus(viele)));
    EXPECT_EQ(LayoutLaden(dir.filePath("viele.VCM")).layout.elemente.size(), 51);

    // A torn last record is left out and reported.
    QByteArray bytes = layoutcodec::encode(text("A", "a", 1, 1)) + QByteArray(100, '\0');
    QFile f(dir.filePath("halb.VCM"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    LayoutLesen halb = LayoutLaden(dir.filePath("halb.VCM"));
    EXPECT_EQ(halb.layout.elemente.size(), 1);
    EXPECT_TRUE(halb.meldung.contains("unvollst\u00E4ndig"));

    // A length byte past its field, an impossible font size and colour: read within the field,
    // reported, and drawn with defaults.
    Layoutelement kaputt = text("Kaputt", "Hallo", 10, 10);
    kaputt.Groesse = -7;
    kaputt.Farbe = "clNirgends";
    QByteArray satz = layoutcodec::encode(kaputt);
    // Byte 0 is the name's length, and 200 claims more than the field holds. The reader must stop
    // at the field's end, which gives 20 characters, and report the name, the size -7 and the
    // unknown colour all in one message.
    satz[0] = char(200);
    QFile g(dir.filePath("kaputt.VCM"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(satz);
    g.close();
    const LayoutLesen k = LayoutLaden(dir.filePath("kaputt.VCM"));
    ASSERT_EQ(k.layout.elemente.size(), 1);
    EXPECT_EQ(k.layout.elemente.at(0).Bezeichnung.size(), 20);
    EXPECT_TRUE(k.meldung.contains("Bezeichnung")) << k.meldung.toStdString();
    EXPECT_TRUE(k.meldung.contains("Schriftgr\u00F6\u00DFe"));
    EXPECT_TRUE(k.meldung.contains("Farbe"));

    // A missing file is a failed read with a message, not an empty layout.
    EXPECT_FALSE(LayoutLaden(dir.filePath("fehlt.VCM")).gelesen);
    EXPECT_FALSE(LayoutLaden(dir.filePath("fehlt.VCM")).meldung.isEmpty());
}

TEST(LayoutFile, ElementKindsFormatAndOrientation)
{
    // "Bild[Bild" counts as neither a picture nor a text, and an empty name is not a text either.
    // Here only bild()'s "[Bild1]" is a picture.
    Layoutelement mitte = text("Bild[Bild", "x", 1, 1);
    EXPECT_FALSE(mitte.istBild());
    EXPECT_FALSE(mitte.istText());
    EXPECT_FALSE(text("", "x", 1, 1).istText());
    EXPECT_TRUE(bild("a.png", 0, 0, 1, 1).istBild());

    // Without a leading format record the page is the default 210 mm wide and centred at 105 mm. A
    // format record in second place does not change that.
    EXPECT_EQ(layoutAus({ text("A", "a", 1, 1) }).mittellinie(), 1050);
    // "@Format@" as the second record is no format.
    const Urkundenlayout zweites = layoutAus({ text("A", "a", 1, 1), format(297, 210, 20, 10) });
    EXPECT_EQ(zweites.mittellinie(), 1050);
    EXPECT_EQ(zweites.seitenbreite(), 210);
    // Orientation follows the format's width against its height: 297 by 210 is landscape, and the
    // square 210 by 210 is portrait.
    EXPECT_EQ(layoutAus({ format(297, 210, 20, 10) }).ausrichtung(), QPageLayout::Landscape);
    EXPECT_EQ(layoutAus({ format(210, 210, 0, 0) }).ausrichtung(), QPageLayout::Portrait);
}

// The style parser ignores case ("[FSBOLD]") and needs the flag names separated by commas with no
// blanks. It refuses any flag other than fsBold, fsItalic and fsUnderline.
TEST(LayoutFile, StylesAndColours)
{
    struct Fall {
        QString stil;
        std::optional<std::array<bool, 3>> erwartet;
    };
    const QList<Fall> faelle = {
        { "[]", std::array { false, false, false } },
        { "[FSBOLD]", std::array { true, false, false } },
        { "[fsBold,fsItalic,fsUnderline]", std::array { true, true, true } },
        { "[fsItalic,fsUnderline]", std::array { false, true, true } },
        { "[fsBold, fsItalic]", std::nullopt },
        { "[fsStrikeOut]", std::nullopt },
    };
    for (const Fall& f : faelle) {
        const auto s = StilLesen(f.stil);
        ASSERT_EQ(s.has_value(), f.erwartet.has_value()) << f.stil.toStdString();
        if (s) {
            EXPECT_EQ((std::array { s->fett, s->kursiv, s->unterstrichen }), *f.erwartet) << f.stil.toStdString();
        }
    }
    // Colours are accepted as clName constants, as "$" hex or as decimal numbers, with red in the
    // lowest byte for both numeric forms. For example, 16711680 is 0xFF0000 and therefore blue.
    // Negative values and unknown words give no colour.
    EXPECT_EQ(FarbeLesen("clRed"), QColor(255, 0, 0));
    EXPECT_EQ(FarbeLesen("$000000FF"), QColor(255, 0, 0)); // blue-green-red order
    EXPECT_EQ(FarbeLesen("16711680"), QColor(0, 0, 255));
    EXPECT_FALSE(FarbeLesen("-16777208").has_value()); // a system colour
    EXPECT_FALSE(FarbeLesen("rot").has_value());
}

// Bilddatei finds a bare name in the graphics folder regardless of case, keeps a full path that
// exists, and returns "" for a missing file. FehlendesBild gives 2, the index of the picture that
// is not found, after passing the text record 0 and the found picture 1.
TEST(LayoutFile, PicturesAreFoundAsGivenOrInTheGraphicsFolder)
{
    QTemporaryDir dir;
    const QString grafik = Grafikordner(dir.path());
    ASSERT_TRUE(QDir().mkpath(grafik));
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(grafik + "Logo.png"));
    EXPECT_EQ(Bilddatei(bild("logo.PNG", 0, 0, 1, 1), grafik), grafik + "Logo.png");
    EXPECT_EQ(Bilddatei(bild(grafik + "Logo.png", 0, 0, 1, 1), grafik), grafik + "Logo.png");
    EXPECT_EQ(Bilddatei(bild("fehlt.png", 0, 0, 1, 1), grafik), "");
    const Urkundenlayout l
        = layoutAus({ text("A", "a", 1, 1), bild("Logo.png", 0, 0, 1, 1), bild("weg.jpg", 0, 0, 1, 1) });
    EXPECT_EQ(FehlendesBild(l, grafik), 2);
}

// Each case draws one page in the order beginnen, neueSeite, TextZeichnen for each text record,
// then beenden, and reads the word boxes back. The centred line must sit within 0.6 mm of the
// expected centre, and "Links" must start at 30 mm.
TEST(PageDrawing, TextsStandWhereTheLayoutPutsThem)
{
    struct Fall {
        const char* name;
        QList<Layoutelement> elemente;
        double mitte; // mm, centre of the centred line
        bool quer;
    };
    // 105 mm is half the 210 mm width of portrait A4. 153.5 mm lies midway between the 20 mm left
    // margin and the 10 mm right margin of the 297 mm page: (20 + 287) / 2.
    const QList<Fall> faelle = {
        { "default format", { text("Titel", "Mitte", 0, 50, true), text("Links", "Links", 30, 80) }, 105.0, false },
        { "landscape format",
            { format(297, 210, 20, 10), text("Titel", "Mitte", 0, 50, true), text("Links", "Links", 30, 80) }, 153.5,
            true },
    };
    for (const Fall& f : faelle) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("seite.pdf");
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // The printer margins of 5 and 7 mm are not added to the layout's positions. "Links" must
        // still start at 30 mm from the paper's edge, where the word boxes are measured from.
        writer.setPageMargins(QMarginsF(5, 7, 5, 7), QPageLayout::Millimeter);
        const Urkundenlayout layout = layoutAus(f.elemente);
        UrkundenSeite seite(writer, layout, dir.path());
        ASSERT_TRUE(seite.beginnen());
        ASSERT_TRUE(seite.neueSeite());
        for (const Layoutelement& e : layout.elemente)
            if (e.istText())
                seite.TextZeichnen(e, e.Inhalt);
        ASSERT_TRUE(seite.beenden()) << seite.fehler().toStdString();
        const QList<PdfSeite> seiten = pdfSeiten(pdf);
        ASSERT_EQ(seiten.size(), 1) << f.name;
        EXPECT_EQ(seiten[0].breite > seiten[0].hoehe, f.quer) << f.name;
        const auto [l, r] = seiten[0].zeile("Mitte");
        EXPECT_NEAR((l + r) / 2, f.mitte, 0.6) << f.name;
        const auto links = seiten[0].wort("Links");
        ASSERT_TRUE(links) << f.name;
        EXPECT_NEAR(links->links, 30.0, 0.6) << f.name;
        // The baseline at 80 mm: the word's box ends a little below it (descent).
        EXPECT_GT(links->unten, 78.0) << f.name;
        EXPECT_LT(links->unten, 82.0) << f.name;
    }
}
