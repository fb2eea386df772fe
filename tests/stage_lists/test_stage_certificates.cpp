// Certificates of a stage race, as a user prints them: the stage-race window beside the master
// stage, its "Urkunden" button, and the certificate dialog driven by clicks and keys, printing
// into a PDF file read back with pdftotext.
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"
#include "output/certificates/certificate_layout.h"
#include "output/ui/certificates/certificate_dialog.h"
#include "output/ui/stages/stage_race_window.h"
#include "tests/certificates/certificate_fixture.h"
#include "tests/network/socket_station.h"
#include "tests/stage_lists/stage_race_fixture.h"
#include "tests/support/qt_printers.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace velocan;
using namespace velocan::certificates;

namespace {

using sockettest::waitUntil;
using stagetest::kWertung;

void klicken(QListWidget* liste, int zeile)
{
    QListWidgetItem* eintrag = liste->item(zeile);
    ASSERT_TRUE(eintrag);
    liste->scrollToItem(eintrag);
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(eintrag).center());
}

QStringList eintraege(const QListWidget* liste)
{
    QStringList t;
    for (int i = 0; i < liste->count(); ++i)
        t << liste->item(i)->text();
    return t;
}

// Chooses an entry of a combo box with the arrow keys.
void waehlen(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setFocus();
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(box->currentText(), text);
}

// The certificate pages of a PDF, one text each, in the order printed.
QStringList seiten(const QString& pdf)
{
    QStringList t;
    for (const certtest::PdfSeite& s : certtest::pdfSeiten(pdf))
        t << s.text;
    return t;
}

class StageCertificates : public stagetest::StageRaceFixture {
protected:
    void SetUp() override
    {
        StageRaceFixture::SetUp();
        ASSERT_TRUE(ts.session.serverSockets().listen(ServerPort::Requests));
        ts.session.client().connectToServer("localhost", ts.session.serverSockets().serverPort(ServerPort::Requests));
        ASSERT_TRUE(waitUntil([&] { return ts.session.client().ClientID() == 0; }));
        layout = folder.file(QStringLiteral("etappen.VCM"));
        ASSERT_TRUE(LayoutSpeichern(layout,
            Urkundenlayout { { certtest::text("Veranstaltung", "@Veranstaltung@", 0, 30, true),
                certtest::text("Disziplin", "@Disziplin@", 0, 45, true),
                certtest::text("Name", "@NameGesamt@", 0, 60, true),
                certtest::text("Leistung", "Zeit @Leistung@", 0, 90, true),
                certtest::text("Etappe", "Etappe 2 @Zwischenzeit[2]@", 0, 100, true),
                certtest::text("Platz", "Platz @Platzierung@ @Altersklasse@", 0, 110, true) } }));
        pdf = folder.file(QStringLiteral("urkunden.pdf"));
    }

    // Opens the stage-race window of the master stage, presses "Urkunden" and hands the
    // certificate dialog, shown, to `bedienen`.
    void urkunden(const std::function<void(CertificateDialog&)>& bedienen)
    {
        StageRaceWindow w(ts.session);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_EQ(w.filePath(), konfigPfad);
        bool gezeigt = false;
        w.setCertificateDialogHandler([&](QDialog& d) {
            gezeigt = true;
            auto* dialog = qobject_cast<CertificateDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            dialog->setFileChoice([this](QWidget*, const QString&) { return layout; });
            dialog->printToPdf(pdf);
            // Shown modally, as the window shows it; the user works in it once it is up.
            QTimer::singleShot(0, dialog, [&, dialog] {
                // Escape closes the dialog also when a step fails, so the test cannot hang in it.
                const auto schliessen = qScopeGuard([dialog] { QTest::keyClick(dialog, Qt::Key_Escape); });
                // A tool window counts as active with its parent; the user clicks into it.
                dialog->activateWindow();
                ASSERT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }));
                QTest::mouseClick(dialog->m_layoutButton, Qt::LeftButton);
                bedienen(*dialog);
            });
            dialog->exec();
            EXPECT_FALSE(dialog->isVisible());
        });
        QTest::mouseClick(w.m_certificatesButton, Qt::LeftButton);
        EXPECT_TRUE(gezeigt);
        EXPECT_FALSE(ts.state().Etappenmodus);
    }

    QString zaehler(int startnummer) const
    {
        QStringList datei;
        EXPECT_TRUE(textfile::readLines(pfade[0], datei).ok());
        for (qsizetype i = datei.indexOf("[Teilnehmer]") + 1; i > 0 && i < datei.size(); ++i)
            if (eventlines::startNumber(datei.at(i)) == startnummer)
                return FeldLesen(datei.at(i), 10);
        return {};
    }

    QString layout;
    QString pdf;
};

} // namespace

// "Altersklassenwertung": the classes are those of the course of stage 1 of the chosen scoring,
// and places and times those of the stage totals, not of the master stage alone.
TEST_F(StageCertificates, AgeClassesPrintThePlacesAndTimesOfTheTotals)
{
    urkunden([&](CertificateDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Urkundendruck - Einzelwertung");
        EXPECT_EQ(d.m_scoringBox->currentText(), "Altersklassenwertung - Allgemein");
        EXPECT_EQ(eintraege(d.m_competitionList), QStringList({ kWertung }));
        klicken(d.m_competitionList, 0);
        EXPECT_EQ(ts.state().AktEtappenwertung, kWertung);
        ASSERT_EQ(eintraege(d.m_classList), QStringList({ "MHK", "WHK" }));
        klicken(d.m_classList, 0);
        ASSERT_TRUE(d.m_printButton->isEnabled());
        QTest::mouseClick(d.m_printButton, Qt::LeftButton);
    });
    EXPECT_TRUE(ts.prompter.texts().contains("Es werden 3 Urkunden gedruckt"))
        << ts.prompter.texts().join(u'\n').toStdString();
    // Printed from the last row to the first.
    EXPECT_EQ(seiten(pdf),
        QStringList({ "Drei-Etappen-Lauf Etappen-Cup Vorname16 Name16 Zeit 2:06:00 h Etappe 2 41:00,0 min Platz 3 MHK",
            "Drei-Etappen-Lauf Etappen-Cup Vorname3 Name3 Zeit 2:03:00 h Etappe 2 40:00,0 min Platz 2 MHK",
            "Drei-Etappen-Lauf Etappen-Cup Vorname7 Name7 Zeit 1:58:30 h Etappe 2 39:30,0 min Platz 1 MHK" }));
    ASSERT_TRUE(waitUntil([&] { return zaehler(16) == "1"; }));
    EXPECT_EQ(zaehler(7), "1");
    EXPECT_EQ(zaehler(12), "0");
}

// "Gesamtwertung männl./weibl.", places 1 to 3: the men by their totals; the runners
// disqualified in stage 1 and stage 2 get no place, though their totals are among the fastest.
TEST_F(StageCertificates, OverallRankingPrintsTheMenByTheirTotals)
{
    urkunden([&](CertificateDialog& d) {
        waehlen(d.m_scoringBox, "Gesamtwertung m\u00E4nnl./weibl. - Allgemein");
        ASSERT_EQ(eintraege(d.m_classList), QStringList({ "m\u00E4nnl. Gesamtwertung", "weibl. Gesamtwertung" }));
        klicken(d.m_classList, 0);
        QTest::mouseClick(d.m_printButton, Qt::LeftButton);
    });
    EXPECT_FALSE(ts.prompter.texts().join('\n').contains("nicht vorhanden"))
        << ts.prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(seiten(pdf),
        QStringList({ "Drei-Etappen-Lauf Etappen-Cup Vorname16 Name16 Zeit 2:06:00 h Etappe 2 41:00,0 min Platz 3 "
                      "m\u00E4nnl. Gesamtwertung",
            "Drei-Etappen-Lauf Etappen-Cup Vorname3 Name3 Zeit 2:03:00 h Etappe 2 40:00,0 min Platz 2 "
            "m\u00E4nnl. Gesamtwertung",
            "Drei-Etappen-Lauf Etappen-Cup Vorname7 Name7 Zeit 1:58:30 h Etappe 2 39:30,0 min Platz 1 "
            "m\u00E4nnl. Gesamtwertung" }));
}

// By start number: the panel shows the total and its place; a runner disqualified in a later
// stage has no result to print.
TEST_F(StageCertificates, ByStartNumberShowsTheTotalAndRefusesADisqualifiedRunner)
{
    urkunden([&](CertificateDialog& d) {
        QTest::mouseClick(d.m_printModeButtons.at(1), Qt::LeftButton);
        ASSERT_TRUE(d.m_startNumberEdit->hasFocus());
        QTest::keyClicks(d.m_startNumberEdit, "15");
        QTest::keyClick(d.m_startNumberEdit, Qt::Key_Tab);
        ASSERT_FALSE(ts.prompter.texts().isEmpty());
        EXPECT_TRUE(ts.prompter.texts().last().startsWith("F\u00FCr den gesuchten Teilnehmer wurde kein Ergebnis"))
            << ts.prompter.texts().join(u'\n').toStdString();
        EXPECT_FALSE(d.m_printButton->isEnabled());

        QTest::keyClicks(d.m_startNumberEdit, "3");
        QTest::keyClick(d.m_startNumberEdit, Qt::Key_Tab);
        EXPECT_EQ(d.m_nameLabel->text(), "Name3, Vorname3");
        EXPECT_EQ(d.m_classLabel->text(), "MHK");
        EXPECT_EQ(d.m_performanceLabel->text(), "2:03:00 h        Platz: 2");
        ASSERT_TRUE(d.m_printButton->isEnabled());
        QTest::mouseClick(d.m_printButton, Qt::LeftButton);
    });
    EXPECT_EQ(seiten(pdf),
        QStringList(
            { "Drei-Etappen-Lauf Etappen-Cup Vorname3 Name3 Zeit 2:03:00 h Etappe 2 40:00,0 min Platz 2 MHK" }));
}

// The last stage's results come in while the dialog is open: the certificates print the totals
// of the stage files as they are when printing, not as they were when the dialog opened.
TEST_F(StageCertificates, PrintsTheTotalsOfTheStagesAsTheyAreWhenPrinting)
{
    urkunden([&](CertificateDialog& d) {
        klicken(d.m_competitionList, 0);
        ASSERT_EQ(eintraege(d.m_classList), QStringList({ "MHK", "WHK" }));
        klicken(d.m_classList, 0);
        // Number 12's result of stage 3 is stored now: the fastest total of all.
        QStringList dritte;
        ASSERT_TRUE(textfile::readLines(pfade[2], dritte).ok());
        const QStringList zeile = stagetest::etappe(QStringLiteral("x"), { QStringLiteral("12;00:36:00,0") });
        dritte.insert(dritte.indexOf("[Ende]"), zeile.at(zeile.size() - 2));
        ASSERT_TRUE(textfile::writeLines(pfade[2], dritte).ok());
        ASSERT_TRUE(d.m_printButton->isEnabled());
        QTest::mouseClick(d.m_printButton, Qt::LeftButton);
    });
    EXPECT_EQ(seiten(pdf),
        QStringList({ "Drei-Etappen-Lauf Etappen-Cup Vorname3 Name3 Zeit 2:03:00 h Etappe 2 40:00,0 min Platz 3 MHK",
            "Drei-Etappen-Lauf Etappen-Cup Vorname7 Name7 Zeit 1:58:30 h Etappe 2 39:30,0 min Platz 2 MHK",
            "Drei-Etappen-Lauf Etappen-Cup Vorname12 Name12 Zeit 1:51:00 h Etappe 2 37:00,0 min Platz 1 MHK" }));
}
