// The certificate windows driven through their widgets, printing into PDF files read back with
// pdftotext: the dialog by place, by start number, per team and as free text; the series print
// and the quick print with a reader on a pseudo-terminal, both raising the counters at a server
// on loopback.
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/ini_file.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"
#include "core/ui/serial_port_dialog.h"
#include "output/list_rows.h"
#include "output/ui/certificates/certificate_commands.h"
#include "output/ui/certificates/certificate_dialog.h"
#include "output/ui/certificates/quick_print_window.h"
#include "output/ui/certificates/series_print_window.h"
#include "tests/capture/simulators/timing_simulators.h"
#include "tests/certificates/certificate_fixture.h"
#include "tests/support/io_fault.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_session.h"
#include "tests/support/typing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velocan;
using namespace velocan::certificates;
using namespace velocan::certtest;

namespace {

bool warten(const std::function<bool()>& fertig, int ms = 5000)
{
    QDeadlineTimer frist(ms);
    while (!fertig()) {
        if (frist.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

QString alleTexte(const QString& pdf)
{
    QStringList t;
    for (const PdfSeite& s : pdfSeiten(pdf))
        t.append(s.text);
    return t.join(" | ");
}

void klicken(QListWidget* liste, int zeile)
{
    QListWidgetItem* eintrag = liste->item(zeile);
    ASSERT_TRUE(eintrag);
    liste->scrollToItem(eintrag);
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(eintrag).center());
}

// A click toggles an entry of a list with several choices: only an entry not chosen yet is clicked.
void klasseWaehlen(QListWidget* liste, int zeile)
{
    ASSERT_TRUE(liste->item(zeile));
    if (!liste->item(zeile)->isSelected())
        klicken(liste, zeile);
    ASSERT_TRUE(liste->item(zeile)->isSelected());
}

// Types over the field's text and leaves the field with Tab, as the user does.
void ueberschreiben(QLineEdit* feld, const QString& text)
{
    feld->setFocus();
    QTest::keyClick(feld, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(feld, text);
    QTest::keyClick(feld, Qt::Key_Tab);
}

// Chooses an entry of a combo box with the arrow keys.
void waehlen(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setFocus();
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
    ASSERT_EQ(box->currentText(), text);
}

// Clicks a check box or radio button on its indicator until it shows `an`.
void setzen(QAbstractButton* knopf, bool an)
{
    if (knopf->isChecked() != an)
        QTest::mouseClick(knopf, Qt::LeftButton, {}, QPoint(8, knopf->height() / 2));
    ASSERT_EQ(knopf->isChecked(), an);
}

// An event file, its server and its own client on loopback, and a layout with every kind of
// placeholder the choices need.
class Fenster : public ::testing::Test {
protected:
    test::TestSession t;
    QTemporaryDir dir;
    QString pfad;
    QString layout;
    QString teamLayout;
    QString pdf;

    void SetUp() override
    {
        pfad = dir.filePath("lauf.vca");
        ASSERT_TRUE(textfile::writeLines(pfad, ereignis()));
        ASSERT_TRUE(textfile::writeLines(StaffeldateiName(pfad), staffel()));
        t.document().adopt(pfad, ereignis(), staffel());
        t.state().ProgrammPfad = dir.path() + '/';
        ASSERT_TRUE(t.session.serverSockets().listen(ServerPort::Requests));
        t.session.client().connectToServer("localhost", t.session.serverSockets().serverPort(ServerPort::Requests));
        ASSERT_TRUE(warten([&] { return t.session.client().ClientID() == 0; }));
        layout = dir.filePath("urkunde.VCM");
        ASSERT_TRUE(LayoutSpeichern(layout,
            Urkundenlayout {
                { text("Veranstaltung", "@Veranstaltung@", 0, 30, true), text("Name", "@NameGesamt@", 0, 60, true),
                    text("Verein", "@Verein@", 0, 75, true), text("Leistung", "Zeit @Leistung@", 0, 90, true),
                    text("Platz", "Platz @Platzierung@ @Altersklasse@", 0, 105, true),
                    text("freier Text", "Ehrenurkunde", 0, 140, true) } }));
        teamLayout = dir.filePath("team.VCM");
        ASSERT_TRUE(LayoutSpeichern(teamLayout,
            Urkundenlayout {
                { text("Veranstaltung", "@Veranstaltung@", 0, 30, true), text("Verein", "Team @Verein@", 0, 45, true),
                    text("Name", "@NameGesamt@", 0, 60, true), text("Mitglied2", "mit @Name[2]@", 0, 120, true) } }));
        pdf = dir.filePath("druck.pdf");
    }

    QString zaehler(int startnummer) const
    {
        QStringList datei;
        EXPECT_TRUE(textfile::readLines(pfad, datei).ok());
        for (qsizetype i = datei.indexOf("[Teilnehmer]") + 1; i > 0 && i < datei.size(); ++i)
            if (eventlines::startNumber(datei.at(i)) == startnummer)
                return FeldLesen(datei.at(i), 10);
        return {};
    }

    template <typename W> void vorbereiten(W& w)
    {
        w.setFileChoice([this](QWidget*, const QString&) { return layout; });
        w.printToPdf(pdf);
    }

    // The quick print as it stands at the line: shown, active, its layout chosen, the focus in
    // its number field.
    void schnelldruckAnDerLinie(QPointer<QuickPrintWindow>& w)
    {
        w = new QuickPrintWindow(t.session, QuickWindowRole::QuickPrint);
        vorbereiten(*w);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->m_layoutFileAction->trigger();
    }
};

} // namespace

TEST_F(Fenster, DialogPrintsByPlaceByNumberPerTeamAndFreeText)
{
    {
        CertificateDialog d(t.session, CertificateDialog::Kind::Individual);
        vorbereiten(d);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QTest::mouseClick(d.m_layoutButton, Qt::LeftButton);
        ASSERT_TRUE(d.m_printButton->isEnabled());
        // By place: class M30, places 1 to 3: two finishers, so not all can be printed.
        klicken(d.m_competitionList, 0);
        ASSERT_EQ(d.m_competitionList->currentItem()->text(), "10 km");
        klasseWaehlen(d.m_classList, 0); // M30
        QTest::mouseClick(d.m_printButton, Qt::LeftButton);
        EXPECT_TRUE(t.prompter.texts().contains(
            "In der Altersklasse \"M30\" k\u00F6nnen nicht alle angeforderten Urkunden gedruckt werden."));
        EXPECT_TRUE(t.prompter.texts().contains("Es werden 2 Urkunden gedruckt"));
        const QString platz = alleTexte(pdf);
        EXPECT_EQ(platz,
            "Stadtlauf Karl Klein LG Nord Zeit 47:00 min Platz 2 M30 Ehrenurkunde | "
            "Stadtlauf Prof. Dr. Hans M\u00FCller LG Nord Zeit 45:13 min Platz 1 M30 Ehrenurkunde");
        ASSERT_TRUE(warten([&] { return zaehler(3) == "1"; }));
        EXPECT_EQ(zaehler(1), "1");

        // "bis" below "von".
        klasseWaehlen(d.m_classList, 0);
        ueberschreiben(d.m_placeFromEdit, "5");
        ueberschreiben(d.m_placeToEdit, "3");
        QTest::mouseClick(d.m_printButton, Qt::LeftButton);
        EXPECT_EQ(t.prompter.texts().last(),
            "Der Eintrag im Feld \"bis\" muss gr\u00F6\u00DFer sein als der Eintrag im Feld \"von\".");

        // By start number: typed and left with Tab.
        QTest::mouseClick(d.m_printModeButtons[1], Qt::LeftButton);
        ASSERT_TRUE(d.m_printModeButtons[1]->isChecked());
        ueberschreiben(d.m_startNumberEdit, "2");
        EXPECT_EQ(d.m_nameLabel->text(), "Engel, Eva");
        QTest::mouseClick(d.m_printButton, Qt::LeftButton);
        EXPECT_EQ(alleTexte(pdf), "Stadtlauf Eva Engel LG Nord Zeit 50:01 min Platz 1 W30 Ehrenurkunde");
        ASSERT_TRUE(warten([&] { return zaehler(2) == "3"; }));

        // A participant without result cannot be printed.
        ueberschreiben(d.m_startNumberEdit, "5");
        EXPECT_FALSE(d.m_printButton->isEnabled());
        EXPECT_TRUE(t.prompter.notices().last().startsWith("F\u00FCr den gesuchten Teilnehmer wurde kein Ergebnis"));

        // Free text: the typed texts as they stand, entered in the manual data entry.
        ueberschreiben(d.m_startNumberEdit, "1");
        QTest::mouseClick(d.m_printModeButtons[2], Qt::LeftButton);
        ASSERT_TRUE(d.m_printButton->isEnabled());
        bool eingegeben = false;
        QTimer::singleShot(0, &d, [&eingegeben] {
            auto* eingabe = qobject_cast<FreeCertificateDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(eingabe);
            QLineEdit* name = eingabe->edit(1);
            ASSERT_TRUE(name);
            name->setFocus();
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, "Erika Muster");
            eingegeben = true;
            QTest::mouseClick(eingabe->m_printButton, Qt::LeftButton);
        });
        QTest::mouseClick(d.m_printButton, Qt::LeftButton);
        ASSERT_TRUE(eingegeben);
        EXPECT_EQ(alleTexte(pdf), "Stadtlauf Erika Muster Ehrenurkunde");
    }
    {
        // Team: the one team of the "10 km" scoring, three copies.
        CertificateDialog d(t.session, CertificateDialog::Kind::Team);
        vorbereiten(d);
        d.setFileChoice([this](QWidget*, const QString&) { return teamLayout; });
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QTest::mouseClick(d.m_layoutButton, Qt::LeftButton);
        QTest::mouseClick(d.m_printModeButtons[1], Qt::LeftButton);
        ASSERT_EQ(d.m_teamList->count(), 1);
        EXPECT_EQ(d.m_teamList->item(0)->text(), "LG Nord");
        klicken(d.m_teamList, 0);
        d.m_copiesSpin->setFocus();
        QTest::keyClick(d.m_copiesSpin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.m_copiesSpin, "3");
        QTest::mouseClick(d.m_printButton, Qt::LeftButton);
        EXPECT_EQ(d.copies(), 3);
        const QString team = alleTexte(pdf);
        EXPECT_EQ(team, "Stadtlauf Team LG Nord Prof. Dr. Hans M\u00FCller mit Klein");
    }
}

// In the timing family QVX results carry hundredths: the team's total on its certificate is the
// total of its list row, both added at hundredths (45:12,34 + 50:01,05 + 47:00,07).
// "K" (correct the participant) stands out in bold red beside "Suchen".
TEST_F(Fenster, TheCorrectionButtonIsBoldRed)
{
    CertificateDialog d(t.session, CertificateDialog::Kind::Individual);
    d.show();
    QPushButton* k = d.m_correctButton;
    EXPECT_EQ(k->text(), "K");
    EXPECT_TRUE(k->font().bold());
    EXPECT_FALSE(d.m_searchButton->font().bold());
    EXPECT_EQ(k->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::red));
    EXPECT_EQ(k->palette().color(QPalette::Inactive, QPalette::ButtonText), QColor(Qt::red));
}

TEST_F(Fenster, ATeamHasOneTotalOnItsListRowAndItsCertificateInHundredths)
{
    QStringList e = ereignis();
    const auto zeit = [&e](int nr, const QString& alt, const QString& neu) {
        for (QString& z : e)
            if (eventlines::startNumber(z) == nr)
                z.replace(';' + alt + ';', ';' + neu + ';');
    };
    zeit(1, "0:45:12,3", "0:45:12,34");
    zeit(2, "0:50:01,0", "0:50:01,05");
    zeit(3, "0:47:00,0", "0:47:00,07");
    ASSERT_TRUE(textfile::writeLines(pfad, e));
    t.document().adopt(pfad, e, staffel());
    t.state().Zeitmessfamilie = TimingFamily::QVX;

    Listenoptionen optionen;
    const QList<output::ErgebnisListe> listen = output::ErgebnislistenErstellen(e, staffel(), output::ListenArt::Team,
        { "10 km" }, { "&Mannschaft&Team" }, {}, optionen, zeitaufloesungFuerFamilie(TimingFamily::QVX));
    ASSERT_EQ(listen.size(), 1);
    ASSERT_EQ(listen.at(0).klassen.size(), 1);
    ASSERT_EQ(listen.at(0).klassen.at(0).zeilen.size(), 1);
    const QString listenSumme = listen.at(0).klassen.at(0).zeilen.at(0).leistung;
    EXPECT_TRUE(listenSumme.startsWith("2:22:13,46")) << qPrintable(listenSumme);

    CertificateDialog d(t.session, CertificateDialog::Kind::Team);
    vorbereiten(d);
    d.setFileChoice([this](QWidget*, const QString&) {
        const QString summe = dir.filePath("summe.VCM");
        EXPECT_TRUE(
            LayoutSpeichern(summe, Urkundenlayout { { text("Leistung", "Summe @Teamleistung@", 0, 30, true) } }));
        return summe;
    });
    QTest::mouseClick(d.m_layoutButton, Qt::LeftButton);
    // The total as added, not rounded up to the second.
    if (d.m_roundTimesCheck->isChecked())
        QTest::mouseClick(d.m_roundTimesCheck, Qt::LeftButton);
    ASSERT_FALSE(d.m_roundTimesCheck->isChecked());
    QTest::mouseClick(d.m_printModeButtons[1], Qt::LeftButton);
    ASSERT_EQ(d.m_teamList->count(), 1);
    klicken(d.m_teamList, 0);
    QTest::mouseClick(d.m_printButton, Qt::LeftButton);
    EXPECT_TRUE(alleTexte(pdf).startsWith("Summe 2:22:13,46")) << qPrintable(alleTexte(pdf));
}

// Runners without a club form no team to print: the teams of "Einzelmannschaften" are the clubs,
// however fast the clubless runners were.
TEST_F(Fenster, RunnersWithoutAClubFormNoTeamCertificate)
{
    QStringList e = ereignis();
    e.insert(e.indexOf("[Negativliste]") + 1, "Volkssport;ohne Verein; ;");
    e.insert(e.indexOf("[Ende]"), teilnehmer(31, "Ole", "Ohneverein", "10 km", "M30", "0:40:00,0", "1", "0", ""));
    e.insert(e.indexOf("[Ende]"), teilnehmer(32, "Uwe", "Ungebunden", "10 km", "M30", "0:41:00,0", "1", "0", ""));
    ASSERT_TRUE(textfile::writeLines(pfad, e));
    t.document().adopt(pfad, e, staffel());

    CertificateDialog d(t.session, CertificateDialog::Kind::Team);
    vorbereiten(d);
    d.setFileChoice([this](QWidget*, const QString&) { return teamLayout; });
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::mouseClick(d.m_layoutButton, Qt::LeftButton);
    QTest::mouseClick(d.m_printModeButtons[1], Qt::LeftButton);
    ASSERT_EQ(d.m_teamList->count(), 1);
    EXPECT_EQ(d.m_teamList->item(0)->text(), "LG Nord");
    klicken(d.m_teamList, 0);
    EXPECT_TRUE(d.m_performanceLabel->text().endsWith("Platz: 1")) << qPrintable(d.m_performanceLabel->text());
    QTest::mouseClick(d.m_printButton, Qt::LeftButton);
    EXPECT_EQ(alleTexte(pdf), "Stadtlauf Team LG Nord Prof. Dr. Hans M\u00FCller mit Klein");
}

// "Laufzeit runden" changed, the dialog closed with Escape and "Ja" to keeping the setting, while
// the configuration file cannot be written: the user hears that it was not stored, and why.
TEST_F(Fenster, ARoundingThatCannotBeStoredIsTold)
{
    const bool stored = t.session.settings().get(keys::Ergebnisliste::ZeitRundenCertificates);
    CertificateDialog d(t.session, CertificateDialog::Kind::Individual);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    setzen(d.m_roundTimesCheck, !stored);
    t.prompter.clear();
    t.prompter.script({ MsgResult::Yes });
    {
        const test::ScopedIoFault fault(
            { t.session.settings().fileName(), QStringLiteral("rename"), QStringLiteral("EIO") });
        QTest::keyClick(&d, Qt::Key_Escape);
    }
    EXPECT_FALSE(d.isVisible());
    const QStringList said = t.prompter.texts();
    ASSERT_EQ(said.size(), 2) << qPrintable(said.join(u'\n'));
    EXPECT_EQ(said.at(0), "Möchten Sie die Einstellung \"Laufzeit runden\" zur späteren Verwendung speichern?");
    EXPECT_TRUE(said.at(1).contains("\"ZeitRunden\"")) << qPrintable(said.at(1));
    EXPECT_TRUE(said.at(1).contains("Ein-/Ausgabefehler")) << qPrintable(said.at(1));
    EXPECT_EQ(t.session.settings().get(keys::Ergebnisliste::ZeitRundenCertificates), stored);
}

TEST_F(Fenster, SeriesPrintRaisesTheCountersAndHidesThePrinted)
{
    QPointer<SeriesPrintWindow> w = new SeriesPrintWindow(t.session);
    vorbereiten(*w);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    waehlen(w->m_competitionBox, "10 km");
    setzen(w->m_allParticipantsRadio, true);
    setzen(w->m_skipWithoutResultCheck, true);
    setzen(w->m_hidePrintedCheck, true);
    // 1, 2 and 3 finished; 5 has no result.
    EXPECT_EQ(w->m_totalLabel->text(), "Gesamt :  2 Teilnehmer"); // 2 was printed before
    setzen(w->m_hidePrintedCheck, false);
    EXPECT_EQ(w->m_totalLabel->text(), "Gesamt :  3 Teilnehmer");
    setzen(w->m_hidePrintedCheck, true);
    QTest::mouseClick(w->m_selectAllButton, Qt::LeftButton);
    EXPECT_EQ(w->m_selectedLabel->text(), "Ausgew\u00E4hlt :  2 Teilnehmer");
    QTest::mouseClick(w->m_layoutButton, Qt::LeftButton);
    ASSERT_TRUE(w->m_printButton->isEnabled());
    QTest::mouseClick(w->m_printButton, Qt::LeftButton);
    EXPECT_TRUE(t.prompter.texts().contains("Es werden 2 Urkunden gedruckt"));
    EXPECT_EQ(alleTexte(pdf),
        "Stadtlauf Karl Klein LG Nord Zeit 47:00 min Platz 2 M30 Ehrenurkunde | "
        "Stadtlauf Prof. Dr. Hans M\u00FCller LG Nord Zeit 45:13 min Platz 1 M30 Ehrenurkunde");
    ASSERT_TRUE(warten([&] { return !w->awaitsConfirmation(); }));
    EXPECT_EQ(zaehler(1), "1");
    EXPECT_EQ(zaehler(3), "1");
    EXPECT_EQ(w->m_totalLabel->text(), "Gesamt :  0 Teilnehmer");
    EXPECT_EQ(w->m_participantGrid->rowCount(), 1);

    // Opening another event closes the window.
    t.document().adopt(dir.filePath("anders.vca"), ereignis(), {});
    ASSERT_TRUE(warten([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull();
    }));
}

TEST_F(Fenster, QuickPrintFromTheTransponderReader)
{
    t.state().Zeitmessfamilie = TimingFamily::Zordex;
    test::SerialReaderSimulator leser;
    ASSERT_TRUE(leser.start());
    QPointer<QuickPrintWindow> w = new QuickPrintWindow(t.session, QuickWindowRole::QuickPrint);
    vorbereiten(*w);
    w->setReaderPort(leser.path());
    w->m_layoutFileAction->trigger();
    ASSERT_TRUE(w->m_transponderAction->isEnabled());
    ASSERT_FALSE(w->m_transponderAction->isChecked());
    w->m_transponderAction->trigger();
    ASSERT_TRUE(w->m_transponderAction->isChecked());
    ASSERT_TRUE(w->reader().pollt()) << w->reader().fehler().toStdString();

    leser.sendHandheldId(1);
    ASSERT_TRUE(warten([&] { return w->printedCertificates() == 1; }));
    EXPECT_EQ(w->m_startNumberEdit->text(), "1");
    EXPECT_EQ(w->m_performanceLabel->text(), "45:13 min");
    EXPECT_EQ(alleTexte(dir.filePath("druck_001.pdf")),
        "Stadtlauf Prof. Dr. Hans M\u00FCller LG Nord Zeit 45:13 min Platz 1 M30 Ehrenurkunde");
    ASSERT_TRUE(warten([&] { return zaehler(1) == "1"; }));

    // The same transponder again prints nothing; another one prints.
    leser.sendHandheldId(1);
    ASSERT_TRUE(warten([&] { return leser.wartend() == 0 && leser.anzahl("S") > 4; }));
    leser.sendHandheldId(3);
    ASSERT_TRUE(warten([&] { return w->printedCertificates() == 2; }));
    EXPECT_EQ(w->m_startNumberEdit->text(), "3");
    ASSERT_TRUE(warten([&] { return zaehler(3) == "1"; }));
    EXPECT_TRUE(alleTexte(dir.filePath("druck_002.pdf")).contains("Platz 2 M30")) << "the first file stays";
    EXPECT_TRUE(alleTexte(dir.filePath("druck_001.pdf")).contains("Hans"));

    // A 19-character line beginning with "I" is acknowledged.
    leser.write("I12345678901234567\n");
    ASSERT_TRUE(warten([&] { return leser.anzahl("R04") == 1; }));
    // 11 characters: ignored.
    leser.write("00000200000\n");
    const int vorher = leser.anzahl("S");
    ASSERT_TRUE(warten([&] { return leser.anzahl("S") > vorher + 2; }));
    EXPECT_EQ(w->printedCertificates(), 2);
    w->close();
}

// At the line: number, Enter (the search), Enter (the print); the number printed stands selected, so
// that the next one typed replaces it, and Ctrl+A selects it as in any field.
TEST_F(Fenster, QuickPrintPrintsOnNumberEnterEnterAndTakesTheNextNumberAtOnce)
{
    QPointer<QuickPrintWindow> w;
    ASSERT_NO_FATAL_FAILURE(schnelldruckAnDerLinie(w));
    test::typeAtFocus("1\n\n");
    EXPECT_EQ(w->printedCertificates(), 1);
    EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
    EXPECT_EQ(w->m_startNumberEdit->selectedText(), "1");
    test::typeAtFocus("3\n\n");
    EXPECT_EQ(w->printedCertificates(), 2);
    // A click puts the caret into the number; Ctrl+A selects it for the next one.
    QTest::mouseClick(w->m_startNumberEdit, Qt::LeftButton);
    QTest::keyClick(w->m_startNumberEdit, Qt::Key_A, Qt::ControlModifier);
    test::typeAtFocus("1\n\n");
    EXPECT_EQ(w->printedCertificates(), 3);
    EXPECT_EQ(w->m_startNumberEdit->text(), "1");
    EXPECT_TRUE(alleTexte(dir.filePath("druck_001.pdf")).contains("Hans"));
    EXPECT_TRUE(alleTexte(dir.filePath("druck_002.pdf")).contains("Platz 2 M30"));
    EXPECT_TRUE(alleTexte(dir.filePath("druck_003.pdf")).contains("Hans"));
    w->close();
}

// The next number typed after a print and "&Drucken" taken by its key at once (Alt+D): the
// certificate printed is the one of the number standing in the field, never the runner printed
// before; a number without a result prints nothing.
TEST_F(Fenster, QuickPrintAltDAfterTheNextNumberNeverPrintsTheRunnerBefore)
{
    QPointer<QuickPrintWindow> w;
    ASSERT_NO_FATAL_FAILURE(schnelldruckAnDerLinie(w));
    test::typeAtFocus("1\n\n");
    ASSERT_EQ(w->printedCertificates(), 1);
    ASSERT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);

    test::typeAtFocus("3");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    // The button's click follows its shortcut, when the button comes up again.
    warten([&] { return !w->m_printButton->isDown(); });
    const QString zweite = alleTexte(dir.filePath("druck_002.pdf"));
    EXPECT_FALSE(zweite.contains("Hans")) << zweite.toStdString();
    EXPECT_TRUE(w->printedCertificates() == 1 || zweite.contains("Klein")) << zweite.toStdString();

    QTest::keyClick(w->m_startNumberEdit, Qt::Key_A, Qt::ControlModifier);
    test::typeAtFocus("5");
    const int vorher = w->printedCertificates();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    warten([&] { return !w->m_printButton->isDown(); });
    EXPECT_EQ(w->printedCertificates(), vorher) << "runner 5 has no result";
    EXPECT_EQ(w->m_startNumberEdit->text(), "5");
    w->close();
}

// A number not registered, typed blind as the others: Enter refuses it, and the next number typed
// at once goes to the number field, so that number, Enter, Enter prints its certificate.
TEST_F(Fenster, QuickPrintTakesTheNextNumberRightAfterANumberNotFound)
{
    QPointer<QuickPrintWindow> w;
    ASSERT_NO_FATAL_FAILURE(schnelldruckAnDerLinie(w));
    test::typeAtFocus("99\n");
    EXPECT_EQ(w->m_nameLabel->text(), "Startnummer nicht gefunden");
    test::typeAtFocus("3\n\n");
    EXPECT_EQ(w->m_startNumberEdit->text(), "3");
    ASSERT_EQ(w->printedCertificates(), 1);
    EXPECT_TRUE(alleTexte(dir.filePath("druck_001.pdf")).contains("Klein"));
    w->close();
}

// A number from the reader whose event file cannot be reloaded: the error is shown after the
// port's read has returned, not inside it, and nothing prints.
TEST_F(Fenster, AReloadFailingForANumberReadIsToldAfterThePortsRead)
{
    t.state().Zeitmessfamilie = TimingFamily::Zordex;
    test::SerialReaderSimulator leser;
    ASSERT_TRUE(leser.start());
    QPointer<QuickPrintWindow> w = new QuickPrintWindow(t.session, QuickWindowRole::QuickPrint);
    vorbereiten(*w);
    w->setReaderPort(leser.path());
    w->m_layoutFileAction->trigger();
    w->m_transponderAction->trigger();
    ASSERT_TRUE(w->reader().pollt()) << w->reader().fehler().toStdString();
    t.state().ErgebnisseVorhanden = true; // a result came in since the window opened
    ASSERT_TRUE(QFile::remove(pfad));
    ASSERT_TRUE(QDir().mkdir(pfad));

    leser.sendHandheldId(1);
    ASSERT_TRUE(warten([&] { return !t.prompter.texts().isEmpty(); }));
    EXPECT_TRUE(t.prompter.texts().first().startsWith("Die Datei \"" + pfad + "\" konnte nicht"))
        << t.prompter.texts().first().toStdString();
    EXPECT_EQ(t.promptsInsideSocketEvents, 0);
    EXPECT_EQ(w->printedCertificates(), 0);
    EXPECT_FALSE(QFile::exists(pdf));
    w->close();
}

// Every print gets its own printer: a job that failed leaves nothing behind, and every
// certificate printed into a PDF file gets a file of its own.
TEST_F(Fenster, QuickPrintPrintsAfterAFailedJobIntoNumberedPdfFiles)
{
    QPointer<QuickPrintWindow> w = new QuickPrintWindow(t.session, QuickWindowRole::QuickPrint);
    w->setFileChoice([this](QWidget*, const QString&) { return layout; });
    QString ziel;
    w->setPrinterChoice([&ziel](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(ziel);
        return true;
    });
    w->show();
    w->m_layoutFileAction->trigger();
    const auto drucken = [&] {
        QTest::keyClicks(w->m_startNumberEdit, "1");
        QTest::keyClick(w->m_startNumberEdit, Qt::Key_Return);
        ASSERT_TRUE(w->m_printButton->isEnabled());
        QTest::mouseClick(w->m_printButton, Qt::LeftButton);
        w->m_startNumberEdit->clear();
    };
    // Without a printer nothing passes for one: the print says what is missing.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        EXPECT_EQ(w->m_printerLabel->text(), "kein Drucker ausgew\u00E4hlt");
        drucken();
        EXPECT_EQ(w->printedCertificates(), 0);
        EXPECT_EQ(t.prompter.texts().value(t.prompter.texts().size() - 1),
            "Es ist kein Drucker ausgew\u00E4hlt. Bitte w\u00E4hlen Sie unter \"Druckerauswahl\" einen Drucker oder "
            "eine PDF-Datei.");
    }

    // A PDF file in a folder that does not exist: the job fails and says so.
    ziel = dir.filePath("fehlt/urkunde.pdf");
    w->m_printerAction->trigger();
    EXPECT_EQ(w->m_printerLabel->text(), "PDF-Datei " + QDir::toNativeSeparators(ziel));
    drucken();
    EXPECT_EQ(w->printedCertificates(), 0);
    ASSERT_FALSE(t.prompter.prompts().isEmpty());
    EXPECT_EQ(t.prompter.prompts().last().type, MsgType::Error);

    ziel = dir.filePath("urkunde.pdf");
    w->m_printerAction->trigger();
    drucken();
    ASSERT_EQ(w->printedCertificates(), 1) << t.prompter.texts().join('|').toStdString();
    drucken();
    ASSERT_EQ(w->printedCertificates(), 2);
    EXPECT_FALSE(QFile::exists(ziel));
    for (const char* datei : { "urkunde_001.pdf", "urkunde_002.pdf" })
        EXPECT_EQ(alleTexte(dir.filePath(datei)),
            "Stadtlauf Prof. Dr. Hans M\u00FCller LG Nord Zeit 45:13 min Platz 1 M30 Ehrenurkunde")
            << datei;

    // A new window on the same file adds to the files there, it never replaces one.
    w->close();
    w = new QuickPrintWindow(t.session, QuickWindowRole::QuickPrint);
    w->setFileChoice([this](QWidget*, const QString&) { return layout; });
    w->printToPdf(ziel);
    w->show();
    w->m_layoutFileAction->trigger();
    drucken();
    ASSERT_EQ(w->printedCertificates(), 1);
    EXPECT_TRUE(QFile::exists(dir.filePath("urkunde_003.pdf")));
    w->close();
}

TEST_F(Fenster, QuickInformationShowsStoredNamesAsPlainText)
{
    QStringList zeilen = ereignis();
    zeilen.insert(zeilen.indexOf("[Ende]"),
        teilnehmer(
            30, "Uwe", "Ulm", "10 km", "M30", "99:99:99,99", "1", "0", QString::fromUtf8("LG <b>S\u00FCd</b> & Co")));
    t.document().adopt(pfad, zeilen, staffel());
    QPointer<QuickPrintWindow> w = new QuickPrintWindow(t.session, QuickWindowRole::QuickInformation);
    w->show();
    QTest::keyClicks(w->m_startNumberEdit, "30");
    QTest::keyClick(w->m_startNumberEdit, Qt::Key_Return);
    EXPECT_EQ(w->m_nameLabel->text(), "Ulm, Uwe");
    EXPECT_EQ(w->m_clubLabel->text(), QString::fromUtf8("LG <b>S\u00FCd</b> & Co"));
    for (QLabel* l : { w->m_nameLabel, w->m_clubLabel, w->m_classLabel, w->m_competitionLabel, w->m_performanceLabel,
             w->m_singleResultLabel, w->m_totalResultLabel })
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
    w->close();
}

// "Einstellung &Com-Port" opens the reader's port settings; "Nein" to the baud-rate question
// opens them before the port opens, and the settings chosen are kept for the next window.
TEST_F(Fenster, QuickPrintPortSettingsOpenFromTheMenuAndTheBaudRateQuestion)
{
    t.state().Zeitmessfamilie = TimingFamily::Zordex;
    test::SerialReaderSimulator leser;
    ASSERT_TRUE(leser.start());
    const QString ini = dir.filePath("Velocan.Ini");
    ASSERT_TRUE(IniFile(ini).writeString("UrkundenComPort", "Port", leser.path()));
    ASSERT_TRUE(IniFile(ini).writeInteger("UrkundenComPort", "BaudRate", 4800));
    t.session.settings().setFile(ini);

    QPointer<QuickPrintWindow> w = new QuickPrintWindow(t.session, QuickWindowRole::QuickPrint);
    vorbereiten(*w);
    w->show();
    w->m_layoutFileAction->trigger();
    ASSERT_TRUE(w->m_readerPortAction->isEnabled());

    // The dialog answers as a user would: it is found once it is open.
    QString gezeigtPort;
    int gezeigtBaud = 0;
    const auto imDialog = [&](std::function<void(SerialPortDialog&)> handeln) {
        auto* suche = new QTimer(w);
        suche->setInterval(10);
        QObject::connect(suche, &QTimer::timeout, suche, [suche, handeln] {
            if (auto* d = qobject_cast<SerialPortDialog*>(QApplication::activeModalWidget())) {
                suche->stop();
                suche->deleteLater();
                handeln(*d);
            }
        });
        suche->start();
    };
    imDialog([&](SerialPortDialog& d) {
        gezeigtPort = d.m_portBox->currentText();
        gezeigtBaud = d.m_baudBox->currentData().toInt();
        QTest::mouseClick(d.m_cancelButton, Qt::LeftButton);
    });
    w->m_readerPortAction->trigger();
    EXPECT_EQ(gezeigtPort, leser.path());
    EXPECT_EQ(gezeigtBaud, 4800);
    EXPECT_EQ(w->readerSettings().baudRate, 4800) << "cancelled";

    t.prompter.script({ MsgResult::No });
    imDialog([&](SerialPortDialog& d) {
        d.m_baudBox->setFocus();
        QTest::keyClick(d.m_baudBox, Qt::Key_Down);
        QTest::mouseClick(d.m_okButton, Qt::LeftButton);
    });
    w->m_transponderAction->trigger();
    ASSERT_FALSE(t.prompter.prompts().isEmpty());
    EXPECT_TRUE(t.prompter.prompts().last().text.contains("9.600 Baud"));
    EXPECT_EQ(w->readerSettings().baudRate, 9600);
    ASSERT_TRUE(w->reader().pollt()) << w->reader().fehler().toStdString();
    w->close();
    EXPECT_EQ(IniFile(ini).readInteger("UrkundenComPort", "BaudRate", 0), 9600);
}

// The event file cannot be read again when a print starts (another program put a folder in its
// place, the disk went away): every certificate window says so and prints nothing from the lines it
// read before. The folder in the file's place makes the read fail for any user, root included.
TEST_F(Fenster, AFailedReloadIsShownAndNothingPrints)
{
    struct Fall {
        const char* name;
        std::function<void(int& gedruckt)> drucken;
    };
    const auto unlesbar = [this] {
        ASSERT_TRUE(QFile::remove(pfad));
        ASSERT_TRUE(QDir().mkdir(pfad));
    };
    const QList<Fall> faelle {
        { "Urkunden nach Platz",
            [&](int&) {
                CertificateDialog d(t.session, CertificateDialog::Kind::Individual);
                vorbereiten(d);
                d.show();
                QTest::mouseClick(d.m_layoutButton, Qt::LeftButton);
                klicken(d.m_competitionList, 0);
                klicken(d.m_classList, 0); // M30: two finishers
                ASSERT_EQ(d.m_classList->selectedItems().size(), 1);
                unlesbar();
                QTest::mouseClick(d.m_printButton, Qt::LeftButton);
                EXPECT_FALSE(t.prompter.texts().contains("Es werden 2 Urkunden gedruckt"));
            } },
        { "Urkunde nach Startnummer",
            [&](int&) {
                CertificateDialog d(t.session, CertificateDialog::Kind::Individual);
                vorbereiten(d);
                d.show();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
                QTest::mouseClick(d.m_layoutButton, Qt::LeftButton);
                QTest::mouseClick(d.m_printModeButtons[1], Qt::LeftButton);
                t.state().ErgebnisseVorhanden = true; // a result came in since the window opened
                unlesbar();
                d.m_startNumberEdit->setFocus();
                QTest::keyClicks(d.m_startNumberEdit, "1");
                QTest::keyClick(d.m_startNumberEdit, Qt::Key_Tab);
                EXPECT_TRUE(d.m_nameLabel->text().isEmpty());
                QTest::mouseClick(d.m_printButton, Qt::LeftButton);
            } },
        { "Mannschaftsurkunde",
            [&](int&) {
                CertificateDialog d(t.session, CertificateDialog::Kind::Team);
                vorbereiten(d);
                d.setFileChoice([this](QWidget*, const QString&) { return teamLayout; });
                d.show();
                QTest::mouseClick(d.m_layoutButton, Qt::LeftButton);
                t.state().ErgebnisseVorhanden = true;
                unlesbar();
                QTest::mouseClick(d.m_printModeButtons[1], Qt::LeftButton);
                EXPECT_EQ(d.m_teamList->count(), 0);
                if (d.m_teamList->count() > 0)
                    klicken(d.m_teamList, 0);
                QTest::mouseClick(d.m_printButton, Qt::LeftButton);
            } },
        { "Seriendruck",
            [&](int&) {
                QPointer<SeriesPrintWindow> w = new SeriesPrintWindow(t.session);
                vorbereiten(*w);
                w->show();
                QTest::mouseClick(w->m_allParticipantsRadio, Qt::LeftButton);
                QTest::mouseClick(w->m_selectAllButton, Qt::LeftButton);
                ASSERT_NE(w->m_selectedLabel->text(), "Ausgew\u00E4hlt :  0 Teilnehmer");
                QTest::mouseClick(w->m_layoutButton, Qt::LeftButton);
                unlesbar();
                QTest::mouseClick(w->m_printButton, Qt::LeftButton);
                EXPECT_FALSE(t.prompter.texts().join('|').contains("Urkunden gedruckt"));
                delete w;
            } },
        { "Schnellausdruck",
            [&](int& gedruckt) {
                QPointer<QuickPrintWindow> w = new QuickPrintWindow(t.session, QuickWindowRole::QuickPrint);
                vorbereiten(*w);
                w->show();
                w->m_layoutFileAction->trigger();
                t.state().ErgebnisseVorhanden = true;
                unlesbar();
                QTest::keyClicks(w->m_startNumberEdit, "1");
                QTest::keyClick(w->m_startNumberEdit, Qt::Key_Return);
                QTest::mouseClick(w->m_printButton, Qt::LeftButton);
                gedruckt = w->printedCertificates();
                delete w;
            } },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QDir(pfad).removeRecursively();
        ASSERT_TRUE(textfile::writeLines(pfad, ereignis()).ok());
        t.document().adopt(pfad, ereignis(), staffel());
        QFile::remove(pdf);
        t.state().ErgebnisseVorhanden = false;
        t.prompter.clear();
        int gedruckt = 0;
        fall.drucken(gedruckt);
        EXPECT_EQ(gedruckt, 0);
        EXPECT_FALSE(QFile::exists(pdf));
        QStringList fehler;
        for (const auto& p : t.prompter.prompts())
            if (p.type == MsgType::Error)
                fehler.append(p.text);
        ASSERT_EQ(fehler.size(), 1) << t.prompter.texts().join('|').toStdString();
        EXPECT_TRUE(fehler.first().startsWith("Die Datei \"" + pfad + "\" konnte nicht"))
            << fehler.first().toStdString();
    }
}

TEST(UrkundenLeser, LinesByLengthHexAndHold)
{
    UrkundenLeser l;
    QSignalSpy nummern(&l, &UrkundenLeser::startnummerGelesen);
    l.empfangen("00002A123\n"); // 10 characters
    l.empfangen("00002A1234\n"); // 11 characters
    l.empfangen("XYZ002123\n"); // not hexadecimal
    ASSERT_EQ(nummern.size(), 1);
    EXPECT_EQ(nummern.at(0).at(0).toInt(), 42);
    l.setAngehalten(true);
    l.empfangen("000007");
    l.empfangen("000\n");
    EXPECT_EQ(nummern.size(), 1);
    l.setAngehalten(false);
    ASSERT_EQ(nummern.size(), 2);
    EXPECT_EQ(nummern.at(1).at(0).toInt(), 7);
}

TEST(UrkundenAuswahl, EntriesFollowTeamScoringsAndTheTimingFamily)
{
    test::TestSession t;
    t.document().adopt("x.vca", ereignis(), {});
    EXPECT_EQ(certificateEntries(t.session).size(), 3);
    t.state().Zeitmessfamilie = TimingFamily::PMK;
    EXPECT_EQ(certificateEntries(t.session).size(), 5);
}
