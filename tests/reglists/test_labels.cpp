/*
 * Tests label placement, sheet validation and label printing. An Etikettenlage walks a sheet
 * described by Etikettenbogen: each naechste() call returns the next cell's x and top in mm,
 * filling a row across its columns before moving down. It sets neuerBogen when it wraps to a fresh
 * sheet. EtikettenbogenPruefen returns an error text for a bad layout, and EtikettenDrucken
 * refuses such a layout with that text in Druckergebnis.fehler. EtikettenLesen turns the
 * participant lines of an event file into one label each.
 */
#include "output/reglists/labels.h"

#include "reglists_fixture.h"

#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velocan;
using namespace velocan::output;
using namespace reglists_test;

TEST(LabelSheet, A4ThreeBySevenPlacesColumnsAndRows)
{
    Etikettenbogen bogen; // A4, 3 x 7, margins 0
    Etikettenlage lage(bogen, 4);
    // 297 mm over 7 rows is 42 mm, with the fraction dropped.
    EXPECT_EQ(lage.zeilenhoehe(), 42);
    EXPECT_EQ(lage.randOben(), 4); // raised to what the printer can print
    QList<Etikettenlage::Position> p;
    for (int i = 0; i < 21; ++i)
        p.append(lage.naechste());
    // The 210 mm width over 3 columns gives 70 mm each, and every x carries a 7 mm offset: 7, 77,
    // 147.
    EXPECT_EQ(p[0].x, 7);
    EXPECT_EQ(p[1].x, 77);
    EXPECT_EQ(p[2].x, 147);
    EXPECT_EQ(p[0].oben, 4);
    // The 21st cell is in row 7, six rows below the first: 4 + 6 * 42 = 256.
    EXPECT_EQ(p[20].oben, 4 + 252);
    EXPECT_FALSE(p[20].neuerBogen);
    // The 22nd call starts a new sheet at column 1, row 1.
    const Etikettenlage::Position weiter = lage.naechste();
    EXPECT_TRUE(weiter.neuerBogen);
    EXPECT_EQ(weiter.x, 7);
    EXPECT_EQ(weiter.oben, 4);
}

TEST(LabelSheet, StartPositionAndMarginRules)
{
    Etikettenbogen bogen;
    // Start column and row count from 1. Column 3, row 7 is the last cell of a 3 x 7 sheet, so a
    // partly used sheet takes one label before wrapping.
    bogen.startSpalte = 3;
    bogen.startZeile = 7;
    Etikettenlage lage(bogen, 4);
    const auto erste = lage.naechste();
    EXPECT_EQ(erste.x, 147);
    EXPECT_EQ(erste.oben, 4 + 6 * 42);
    EXPECT_FALSE(erste.neuerBogen);
    const auto zweite = lage.naechste();
    EXPECT_TRUE(zweite.neuerBogen);
    EXPECT_EQ(zweite.x, 7);
    EXPECT_EQ(zweite.oben, 4);

    // The row height follows the entered 1 mm, the first row starts at Y0 = 4 mm.
    Etikettenbogen rand;
    rand.randOben = 1;
    rand.randUnten = 9;
    Etikettenlage l2(rand, 4);
    // Both margins come off the height split among the rows: (297 - 1 - 9) / 7 = 41 mm.
    EXPECT_EQ(l2.zeilenhoehe(), (297 - 1 - 9) / 7);
    EXPECT_EQ(l2.naechste().oben, 4);

    // A start beyond the sheet is bounded to it.
    Etikettenbogen zuweit;
    zuweit.spalten = 2;
    zuweit.startSpalte = 3;
    Etikettenlage l3(zuweit, 0);
    // Two columns are 105 mm wide each. Start column 3 is clamped to column 2, so x = 105 + 7.
    EXPECT_EQ(l3.naechste().x, 105 + 7);

    // A margin typed as text becomes whole mm. Anything that is not a number, including an empty
    // string, gives 0.
    EXPECT_EQ(RandAusText(QStringLiteral("12")), 12);
    EXPECT_EQ(RandAusText(QStringLiteral("x")), 0);
    EXPECT_EQ(RandAusText(QString()), 0);
}

// Columns or rows of 0 once divided the paper by zero.
TEST(LabelSheet, SheetsWithoutColumnsOrRowsAreRefused)
{
    // Each case puts one value out of range: 0, -1 or 11 columns or rows, a top margin of 25, a
    // bottom margin of -1. The good sheet below shows that 10 x 10 with 20 mm margins is accepted.
    const struct {
        int spalten, zeilen, oben, unten, format;
    } faelle[] = {
        { 0, 7, 0, 0, 0 },
        { 3, 0, 0, 0, 0 },
        { 11, 7, 0, 0, 0 },
        { 3, 11, 0, 0, 0 },
        { -1, 7, 0, 0, 0 },
        { 3, 7, 25, 0, 0 },
        { 3, 7, 0, -1, 0 },
    };
    for (const auto& f : faelle) {
        Etikettenbogen b;
        b.spalten = f.spalten;
        b.zeilen = f.zeilen;
        b.randOben = f.oben;
        b.randUnten = f.unten;
        b.format = f.format;
        EXPECT_FALSE(EtikettenbogenPruefen(b).isEmpty()) << f.spalten << "x" << f.zeilen;
        QTemporaryDir dir;
        QPdfWriter writer(dir.filePath(QStringLiteral("x.pdf")));
        // Printing checks the layout first and reports the checker's own message instead of
        // drawing.
        const Druckergebnis r = EtikettenDrucken(writer, b, { Etikett { "1", "A", "B", "C", "D" } });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.fehler, EtikettenbogenPruefen(b));
        // Even unchecked, the placement never divides by zero.
        Etikettenlage lage(b, 0);
        EXPECT_GE(lage.naechste().x, 7);
    }
    Etikettenbogen gut;
    gut.spalten = 10;
    gut.zeilen = 10;
    gut.randOben = 20;
    gut.randUnten = 20;
    gut.format = 3;
    EXPECT_TRUE(EtikettenbogenPruefen(gut).isEmpty());
}

TEST(LabelPrint, LabelsOfTheEventFillSheetsInPdf)
{
    QStringList zeilen;
    for (int i = 1; i <= 23; ++i)
        zeilen.append(teilnehmer(QString::number(i), QStringLiteral("Name%1").arg(i), QStringLiteral("Vor%1").arg(i),
            QStringLiteral("Verein%1").arg(i)));
    // Each of the 23 participant lines yields one label carrying the name and the competition.
    const QList<Etikett> etiketten = EtikettenLesen(veranstaltung(zeilen));
    ASSERT_EQ(etiketten.size(), 23);
    EXPECT_EQ(etiketten[0].name, QStringLiteral("Name1"));
    EXPECT_EQ(etiketten[0].strecke, QStringLiteral("10 km"));

    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("etiketten.pdf"));
    Druckergebnis r;
    {
        // The writer lives in its own block so that its destructor finishes the PDF before
        // pdfSeiten reads it.
        QPdfWriter writer(pfad);
        writer.setResolution(300);
        r = EtikettenDrucken(writer, Etikettenbogen {}, etiketten);
    }
    ASSERT_TRUE(r.ok) << r.fehler.toStdString();
    const QStringList seiten = pdfSeiten(pfad);
    ASSERT_EQ(seiten.size(), 2); // 21 labels on the first sheet
    EXPECT_TRUE(seiten[0].contains(QStringLiteral("Name1, Vor1")));
    EXPECT_TRUE(seiten[0].contains(QStringLiteral("Verein21")));
    EXPECT_TRUE(seiten[1].contains(QStringLiteral("Name23, Vor23")));
    // Labels 22 and 23 go to the second page. The comma keeps "Name21," from matching other names
    // that start with "Name2".
    EXPECT_FALSE(seiten[1].contains(QStringLiteral("Name21,")));

    EXPECT_TRUE(EtikettenLesen(veranstaltung({})).isEmpty());
}
