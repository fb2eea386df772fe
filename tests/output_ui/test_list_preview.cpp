/*
 * Tests the list preview window against the printed output of the same job: each test builds a
 * generated event, loads it into the test session's document, prints a list to a temporary A4 PDF
 * at 300 dpi and then opens the preview for the same list. The page count, page images, navigation
 * buttons and page texts of the preview are compared with that PDF. The helpers measure dark
 * pixels in the header band and pick the largest competition. The fixture deletes any preview a
 * test leaves open.
 */
#include "output/ui/list_preview.h"

#include "core/competition_block.h"
#include "tests/support/event_generator.h"
#include "tests/support/pdf_text.h"
#include "tests/support/test_session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPdfWriter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace velocan {

namespace {

    const QSize kA4Hochformat(741, 1048); // 210 x 297 mm at 741 pixels to 210 mm

    // Pixels of `bild` within `bereich` that are clearly not white.
    int dunklePunkte(const QImage& bild, const QRect& bereich)
    {
        int n = 0;
        const QRect r = bereich.intersected(bild.rect());
        // The loops include r.bottom() and r.right(), which are the last row and column inside the
        // rectangle.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(bild.pixel(x, y)) < 128)
                    ++n;
        return n;
    }

    // The band of the page header: the event name 15 mm from the top, the title and the page number.
    QRect kopfband(int mmVon = 14, int mmBis = 38)
    {
        // The band runs from 10 mm to 200 mm across and from mmVon to mmBis down, converted to
        // preview pixels with the preview's own scale, so it follows the sheet if that scale
        // changes.
        const double s = ListPreview::kPixelsPerMm;
        return QRect(QPoint(qRound(10 * s), qRound(mmVon * s)), QPoint(qRound(200 * s), qRound(mmBis * s)));
    }

    // The competition of `lines` with the most participants, for lists of several pages.
    QString groessterWettbewerb(const QStringList& lines)
    {
        // Competitor lines carry the competition name as a field between semicolons, so a line is
        // counted when it contains ";name;".
        QString bester;
        // Starting below zero lets a competition with no matching lines still be chosen; a strict
        // greater-than keeps the first name on a tie, and an empty name list returns an empty
        // string.
        qsizetype meiste = -1;
        for (const QString& name : competitionblocks::names(lines)) {
            const qsizetype n = lines.filter(QStringLiteral(";") + name + QStringLiteral(";")).size();
            if (n > meiste) {
                meiste = n;
                bester = name;
            }
        }
        return bester;
    }

    // Holds the session and the preview under test; vorschau is a QPointer so it turns null when a
    // test deletes the window itself.
    class ListPreviewTest : public ::testing::Test {
    protected:
        void TearDown() override
        {
            // Guards against a second delete after a test has already freed the preview with
            // delete vorschau.data().
            if (vorschau)
                delete vorschau.data();
        }

        test::TestSession ts;
        QPointer<ListPreview> vorschau;
    };

} // namespace

TEST_F(ListPreviewTest, PreviewShowsTheStartListAsThePrintedPagesAndNavigates)
{
    const test::GeneratedEvent event = test::generateEventWithRelays(1500, 11);
    ts.document().adopt(QStringLiteral("/tmp/vorschau.txt"), event.eventLines, event.relayLines);
    // The largest competition is used so that the list runs over several pages and the navigation
    // can be exercised.
    const QString wettbewerb = groessterWettbewerb(event.eventLines);
    Listenoptionen optionen;

    // The same job on paper, for the page count the preview has to match.
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    output::Druckergebnis gedruckt;
    {
        QPdfWriter pdf(ordner.filePath(QStringLiteral("liste.pdf")));
        pdf.setResolution(300);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        gedruckt = output::StartlistenDrucken(
            pdf, event.eventLines, event.relayLines, { wettbewerb }, optionen, output::Druckauftrag {});
    }
    ASSERT_TRUE(gedruckt.ok) << gedruckt.fehler.toStdString();
    ASSERT_GE(gedruckt.seiten, 3);

    vorschau = ListPreview::showStartList(ts.session, optionen, wettbewerb);
    ASSERT_TRUE(vorschau);
    // An empty prompter means the preview opened without showing the user any message.
    EXPECT_TRUE(ts.prompter.texts().isEmpty()) << ts.prompter.texts().join(u'|').toStdString();
    ListPreview& v = *vorschau;
    EXPECT_EQ(v.pageCount(), gedruckt.seiten);
    EXPECT_EQ(v.currentPage(), 1);
    EXPECT_EQ(v.m_pageLabel->text(), QStringLiteral("Seite 1 von %1").arg(gedruckt.seiten));
    // On page 1 only the forward buttons are enabled.
    EXPECT_FALSE(v.m_firstPageButton->isEnabled());
    EXPECT_FALSE(v.m_previousPageButton->isEnabled());
    EXPECT_TRUE(v.m_nextPageButton->isEnabled());

    // Page 1: an A4 sheet with its header drawn, framed, on a black shadow.
    const QImage seite1 = v.pageImage();
    ASSERT_EQ(seite1.size(), kA4Hochformat);
    EXPECT_GT(dunklePunkte(seite1, kopfband()), 500);
    // The sheet is the page plus 31 pixels in each direction; the page sits 14 pixels in from the
    // corner, as the grab checks below show.
    EXPECT_EQ(v.m_sheet->size(), kA4Hochformat + QSize(31, 31));
    const QImage geschnappt = v.m_sheet->grab().toImage();
    // x = 14 + 741 + 1 = 756 is the first column right of the page, where the shadow must be fully
    // black.
    EXPECT_EQ(qGray(geschnappt.pixel(14 + 741 + 1, 500)), 0) << "the shadow right of the page";
    EXPECT_GT(dunklePunkte(geschnappt, kopfband().translated(14, 14)), 500);

    v.m_nextPageButton->click();
    EXPECT_EQ(v.currentPage(), 2);
    EXPECT_EQ(v.m_pageLabel->text(), QStringLiteral("Seite 2 von %1").arg(gedruckt.seiten));
    EXPECT_TRUE(v.m_previousPageButton->isEnabled());
    const QImage seite2 = v.pageImage();
    EXPECT_GT(dunklePunkte(seite2, kopfband()), 500) << "every page has its header";
    // A different image proves that the page actually changed and not just the label.
    EXPECT_NE(seite2, seite1);

    v.m_lastPageButton->click();
    EXPECT_EQ(v.currentPage(), gedruckt.seiten);
    EXPECT_FALSE(v.m_nextPageButton->isEnabled());
    EXPECT_FALSE(v.m_lastPageButton->isEnabled());
    // click() on a disabled button emits nothing, so the page must stay the last one.
    v.m_nextPageButton->click(); // disabled: stays
    EXPECT_EQ(v.currentPage(), gedruckt.seiten);

    v.m_firstPageButton->click();
    EXPECT_EQ(v.currentPage(), 1);
    // Above the foot, which carries the time of the layout.
    const QRect ohneFuss(0, 0, kA4Hochformat.width(), qRound(280 * ListPreview::kPixelsPerMm));
    EXPECT_EQ(v.pageImage().copy(ohneFuss), seite1.copy(ohneFuss)) << "the same layout gives the same page again";

    // The wheel moves the sheet by its delta in pixels.
    v.resize(600, 500);
    QApplication::processEvents();
    QScrollBar* leiste = v.m_pageArea->verticalScrollBar();
    // The scrollbar needs at least 200 pixels of range so that it can be placed at 200 and still
    // move 120 back.
    ASSERT_GT(leiste->maximum(), 200);
    leiste->setValue(200);
    QWheelEvent rad(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.m_pageArea->viewport(), &rad);
    // An angle delta of +120 scrolls up by 120 pixels: 200 - 120 = 80.
    EXPECT_EQ(leiste->value(), 80);
}

TEST_F(ListPreviewTest, PreviewShowsResultListsAsThePrintedPages)
{
    const test::GeneratedEvent event = test::generateEventWithRelays(1500, 13);
    ts.document().adopt(QStringLiteral("/tmp/vorschau.txt"), event.eventLines, event.relayLines);
    Listenoptionen optionen;
    // With Komplettprotokoll off, the list covers only the chosen competition and the
    // "Gesamtwertung" standing.
    optionen.Ergebnisliste.Komplettprotokoll = false;
    const QList<output::ErgebnisListe> listen = output::ErgebnislistenErstellen(event.eventLines, event.relayLines,
        output::ListenArt::Einzel, { groessterWettbewerb(event.eventLines) }, { QStringLiteral("Gesamtwertung") },
        output::ZeitListe {}, optionen, Zeitaufloesung::Zehntel);
    ASSERT_FALSE(listen.isEmpty());

    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    output::Druckergebnis gedruckt;
    {
        QPdfWriter pdf(ordner.filePath(QStringLiteral("liste.pdf")));
        pdf.setResolution(300);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        gedruckt = output::ErgebnislistenDrucken(pdf, event.eventLines, listen, optionen, output::Druckauftrag {});
    }
    ASSERT_TRUE(gedruckt.ok) << gedruckt.fehler.toStdString();
    ASSERT_GE(gedruckt.seiten, 2);

    vorschau = ListPreview::showResultLists(ts.session, optionen, listen);
    ASSERT_TRUE(vorschau);
    EXPECT_EQ(vorschau->pageCount(), gedruckt.seiten);
    // Checks the first and the last page, jumping there with showPage instead of the buttons.
    for (int seite : { 1, gedruckt.seiten }) {
        vorschau->showPage(seite);
        EXPECT_EQ(vorschau->currentPage(), seite);
        EXPECT_EQ(vorschau->pageImage().size(), kA4Hochformat);
        EXPECT_GT(dunklePunkte(vorschau->pageImage(), kopfband()), 500) << "page " << seite;
    }

    // Intermediate standings may be printed across: the sheet turns with the paper.
    delete vorschau.data();
    vorschau = ListPreview::showResultLists(ts.session, optionen, listen, nullptr, QPageLayout::Landscape);
    ASSERT_TRUE(vorschau);
    // In landscape the page image is 1048 x 741, the portrait size transposed.
    EXPECT_EQ(vorschau->pageImage().size(), kA4Hochformat.transposed());
}

// Each class on a page of its own, as the screen output always prints: every page the preview
// shows is that page of the printed list, under its own number.
TEST_F(ListPreviewTest, EveryPageShownIsThatPageOfThePrintedList)
{
    const test::GeneratedEvent event = test::generateEventWithRelays(300, 17);
    ts.document().adopt(QStringLiteral("/tmp/vorschau.txt"), event.eventLines, event.relayLines);
    Listenoptionen optionen;
    // Komplettprotokoll on and Fortlaufend off put each class on its own pages, so page breaks
    // fall at class boundaries in both outputs.
    optionen.Ergebnisliste.Komplettprotokoll = true;
    optionen.Ergebnisliste.Fortlaufend = false;
    const QStringList auswahl = competitionblocks::names(event.eventLines).mid(0, 3);
    ASSERT_EQ(auswahl.size(), 3);
    const QList<output::ErgebnisListe> listen = output::ErgebnislistenErstellen(event.eventLines, event.relayLines,
        output::ListenArt::Einzel, auswahl, {}, output::ZeitListe {}, optionen, Zeitaufloesung::Zehntel);

    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QString pdfPfad = ordner.filePath(QStringLiteral("liste.pdf"));
    output::Druckergebnis gedruckt;
    {
        QPdfWriter pdf(pdfPfad);
        pdf.setResolution(300);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        gedruckt = output::ErgebnislistenDrucken(pdf, event.eventLines, listen, optionen, output::Druckauftrag {});
    }
    ASSERT_TRUE(gedruckt.ok) << gedruckt.fehler.toStdString();
    ASSERT_GE(gedruckt.seiten, 6);
    // Whitespace is stripped from both sides, so differing line breaks and spacing between PDF
    // text and preview text do not matter.
    const auto ohneLeerraum = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    // The extracted PDF text separates pages with form feeds; there may be a trailing piece, hence
    // the greater-or-equal check.
    QStringList papier = test::pdfText(pdfPfad).split(u'\f');
    ASSERT_GE(papier.size(), gedruckt.seiten);
    for (QString& seite : papier)
        seite = ohneLeerraum(seite);
    // Texts ending in a time hh:mm:ss are skipped, because each layout stamps its own time.
    const QRegularExpression druckzeit(QStringLiteral("\\d\\d:\\d\\d:\\d\\d$"));

    vorschau = ListPreview::showResultLists(ts.session, optionen, listen);
    ASSERT_TRUE(vorschau);
    ListPreview& v = *vorschau;
    ASSERT_EQ(v.pageCount(), gedruckt.seiten);
    for (int n = 1; n <= gedruckt.seiten; ++n) {
        if (n > 1)
            QTest::mouseClick(v.m_nextPageButton, Qt::LeftButton);
        ASSERT_EQ(v.currentPage(), n);
        EXPECT_EQ(v.m_pageLabel->text(), QStringLiteral("Seite %1 von %2").arg(n).arg(gedruckt.seiten));
        EXPECT_TRUE(v.pageTexts().contains(QStringLiteral("Seite %1").arg(n))) << "page " << n;
        // More than 10 texts per page keeps the containment check from passing on a nearly empty
        // page.
        ASSERT_GT(v.pageTexts().size(), 10) << "page " << n;
        for (const QString& text : v.pageTexts()) {
            if (text.contains(druckzeit))
                continue; // the time of each layout
            // Each preview text must occur on the same printed page, so a preview page that is
            // shifted by one fails here.
            EXPECT_TRUE(papier.at(n - 1).contains(ohneLeerraum(text)))
                << "page " << n << " shows \"" << text.toStdString() << "\" which is not on that printed page";
        }
    }
    EXPECT_TRUE(ts.prompter.texts().isEmpty()) << ts.prompter.texts().join(u'|').toStdString();
}

TEST_F(ListPreviewTest, PreviewWithoutPagesTellsTheUserAndShowsNoWindow)
{
    const test::GeneratedEvent event = test::generateEventWithRelays(20, 3);
    ts.document().adopt(QStringLiteral("/tmp/vorschau.txt"), event.eventLines, event.relayLines);
    // An empty list of result lists gives no pages, so no window is returned.
    ASSERT_EQ(ListPreview::showResultLists(ts.session, Listenoptionen {}, {}), nullptr);
    // Exactly one message is shown, and it begins with the fixed German sentence.
    ASSERT_EQ(ts.prompter.texts().size(), 1);
    EXPECT_TRUE(ts.prompter.texts().first().startsWith(QStringLiteral("Die Liste kann nicht angezeigt werden.")));
}

// 20,000 lines give hundreds of pages; the preview never holds more than the one page shown.
TEST_F(ListPreviewTest, PreviewOfTwentyThousandLinesHoldsOnePageNeverTheWholeList)
{
    const test::GeneratedEvent event = test::generateEventWithRelays(20000, 5);
    const QStringList alle = competitionblocks::names(event.eventLines);
    Listenoptionen optionen;
    // The job captures the event, names and options by reference; the preview calls it with its
    // own paint device and print job each time it lays out the list.
    PreviewJob job = [&](QPagedPaintDevice& geraet, const output::Druckauftrag& auftrag) {
        return output::StartlistenDrucken(geraet, event.eventLines, event.relayLines, alle, optionen, auftrag);
    };
    QElapsedTimer uhr;
    uhr.start();
    vorschau = new ListPreview(ts.session, job, QStringLiteral("Velocan - Startliste"));
    ListPreview& v = *vorschau;
    ASSERT_TRUE(v.ok()) << v.error().toStdString();
    // 20000 / 70 is 285 in integer division, so more than 285 pages are required.
    EXPECT_GT(v.pageCount(), 20000 / 70);
    EXPECT_EQ(v.pageImage().size(), kA4Hochformat);
    // The sheet keeps its size before the window is shown.
    EXPECT_EQ(v.m_sheet->size(), kA4Hochformat + QSize(31, 31));

    v.show();
    v.m_lastPageButton->click();
    EXPECT_EQ(v.currentPage(), v.pageCount());
    EXPECT_EQ(v.pageImage().size(), kA4Hochformat) << "the last page is one page, not the list up to it";
    // One 32-bit page image takes 741 * 1048 * 4 = 3,106,272 bytes, so the preview holds exactly
    // one page at a time.
    EXPECT_EQ(v.pageImage().sizeInBytes(), qsizetype { 741 } * 1048 * 4);
    EXPECT_GT(dunklePunkte(v.pageImage(), kopfband()), 500);
    EXPECT_EQ(v.m_sheet->size(), kA4Hochformat + QSize(31, 31));
    // repaint() paints the sheet at once, so its cost falls inside the timed span.
    v.m_sheet->repaint();
    // Twenty seconds covers the layouts run while opening the window and jumping to the last page.
    EXPECT_LT(uhr.elapsed(), 20000) << "two layouts of the whole list";
}

} // namespace velocan
