#include "output/ui/result_list_dialog.h"

#include "core/controls/bit_check_box.h"
#include "core/ini_file.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "output/ui/list_dialogs.h"
#include "output/ui/output_window.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace velocan;

namespace {

using State = TBitCheckBox::CheckBoxState;

const QString kHaupt = QStringLiteral("10 km Hauptlauf");
const QString kVolks = QStringLiteral("5 km Volkslauf");
const QString kFirma = QStringLiteral("Firmenstaffel");

// Three competitions: the main run with two split times, the fun run, and a company relay whose
// only team scoring counts all members together (scoring mode 3) and so has no individual list.
QStringList eventLines()
{
    return {
        "VELOCAN - WETTKAMPFDATEI[10]",
        "[Veranstaltung]",
        "Silvesterlauf Müßighausen",
        "LAC Müßighausen e.V.",
        "Müßighausen",
        "31.12.2024",
        "0",
        "1",
        "False;0",
        "1",
        "1",
        "[Altersklassenmapping]",
        "[Startgeldsaetze]",
        "[Startgeldkorrektur]",
        "[Nummernkreise]",
        "False",
        "[Klassen]",
        "MHK",
        "20",
        "29",
        "1",
        "WHK",
        "20",
        "29",
        "0",
        "[Wettbewerbe]",
        kHaupt,
        "1;0;0;11:00;0;",
        "0:00:00,0;2;0;",
        "MHK",
        "WHK",
        "[----------]",
        kVolks,
        "1;0;0;10:00;0;",
        "0:00:00,0;0;0;",
        "MHK",
        "WHK",
        "[----------]",
        kFirma,
        "1;0;0;10:00;0;",
        "0:00:00,0;0;0;",
        "MHK",
        "[----------]",
        "[Sonderwertung]",
        "[1]",
        "Lehrerwertung",
        kHaupt + ";",
        "MHK;WHK;",
        "[-------]",
        "[1002]",
        "Vereinsteams",
        kVolks + ";",
        "Männer;",
        "[-------]",
        "[Mannschaftswertung]",
        kHaupt,
        "0",
        "0",
        "1",
        "3;3;3;0;",
        "Männer;MHK;",
        "[-----]",
        kHaupt,
        "1",
        "1",
        "1",
        "3;3;3;0;",
        "Mixed;MHK;WHK;",
        "Ohne;",
        "[-----]",
        kFirma,
        "0",
        "3",
        "1",
        "3;3;3;0;",
        "Alle;MHK;",
        "[-----]",
        "[Negativliste]",
        "",
        "[Teilnehmer]",
        "3;Jürgen;Müller;TSV Grünwald;1996;10 km Hauptlauf;MHK;00:41:12,3;;1;1;12,50{00,00};GER;1;80331;München;"
        "Königsstraße 7;;0;0;",
        "7;Hans;Dr. van der Berg;LG Nord;1997;10 km Hauptlauf;MHK;00:39:02,1;;0;0;12,50{00,00};NED;-1;;;;;0;0;",
        "9;Käthe;Weiß;SC Süd;1999;10 km Hauptlauf;WHK;00:47:30,0;;0;0;12,50{00,00};GER;0;;;;;0;0;",
        "21;Otto;Volk;ohne Verein;1995;5 km Volkslauf;MHK;00:25:00,0;;0;0;8,00{00,00};GER;0;;;;;0;0;",
        "[Ende]",
    };
}

QStringList texte(const QListWidget* liste)
{
    QStringList t;
    for (int i = 0; i < liste->count(); ++i)
        t.append(liste->item(i)->text());
    return t;
}

QListWidgetItem* eintrag(QListWidget* liste, const QString& text)
{
    const auto items = liste->findItems(text, Qt::MatchExactly);
    return items.isEmpty() ? nullptr : items.first();
}

template <typename Condition> bool waitUntil(Condition condition, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class ResultListDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ts.state().ProgrammPfad = folder.path();
        ts.session.settings().setFile(folder.file(QStringLiteral("Velocan.Ini")));
        eventPath = folder.file(QStringLiteral("Lauf.vca"));
        ASSERT_TRUE(textfile::writeLines(eventPath, eventLines()).ok());
        ts.document().adopt(eventPath, eventLines(), {});
        QFile vrz(Zeitdateiname(eventPath));
        ASSERT_TRUE(vrz.open(QIODevice::WriteOnly));
        optionen.laden(ts.session.settings());
    }

    ErgebnislistenWahl wahl(int tag) { return ErgebnislistenWahl { tag, QStringLiteral("Titel"), optionen, {}, {} }; }

    test::TempProgramFolder folder;
    test::TestSession ts;
    QString eventPath;
    Listenoptionen optionen;
};

TEST_F(ResultListDialogTest, IndividualListTakesTheChosenCompetitionAndClasses)
{
    auto w = wahl(0);
    w.caption = QStringLiteral("Ergebnislisten Einzelwertung");
    ResultListDialog d(ts.session, w);
    EXPECT_EQ(d.objectName(), "Form12");
    EXPECT_EQ(d.windowTitle(), "Ergebnislisten Einzelwertung");
    ASSERT_EQ(d.Medien.size(), 5);
    EXPECT_EQ(d.Medien.at(4)->text(), "&Online-Urkunde");
    EXPECT_EQ(texte(d.ListBox1), (QStringList { kHaupt, kVolks })) << "the relay counts only as a team";
    EXPECT_TRUE(d.Medien.at(1)->isChecked()) << "the printer is the first medium";
    EXPECT_EQ(d.CheckBox2->checkState(), Qt::Checked) << "Komplettprotokoll is on by default";
    EXPECT_TRUE(d.BitBtn1->isEnabled()) << "the complete protocol needs no choice";

    d.CheckBox2->click();
    EXPECT_FALSE(d.BitBtn1->isEnabled()) << "OK waits for a class";
    EXPECT_TRUE(d.ListBox1->isEnabled());
    EXPECT_TRUE(d.PageControl1->isTabVisible(1)) << "special evaluations are offered on the printer";
    EXPECT_EQ(texte(d.ListBox2),
        (QStringList { "Gesamtwertung", "männl. Gesamtwertung", "weibl. Gesamtwertung", "MHK", "WHK" }));
    EXPECT_TRUE(d.BitCheckBox17->isEnabled()) << "the main run has split times";
    d.ListBox1->setCurrentRow(1);
    EXPECT_FALSE(d.BitCheckBox17->isEnabled()) << "the fun run has none";
    d.ListBox1->setCurrentRow(0);

    eintrag(d.ListBox2, "Gesamtwertung")->setSelected(true);
    EXPECT_TRUE(d.BitBtn1->isEnabled());
    EXPECT_FALSE(d.BitCheckBox7->isEnabled()) << "an overall list has no separate overall place";
    EXPECT_EQ(d.BitCheckBox7->state(), State::Grayed) << "the option stays, shown grey";
    eintrag(d.ListBox2, "MHK")->setSelected(true);
    d.BitBtn1->click();

    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(w.wettbewerbsAuswahl, QStringList { kHaupt });
    EXPECT_EQ(w.akAuswahl, (QStringList { "Gesamtwertung", "MHK" }));
    EXPECT_EQ(optionen.AusgabeMedium, medium::Printer);
    EXPECT_FALSE(optionen.Ergebnisliste.Komplettprotokoll);
    EXPECT_FALSE(optionen.Sonderauswertung);
    EXPECT_EQ(optionen.Zwischenzeitindex, -1);
    EXPECT_FALSE(optionen.Ergebnisliste.Gesamtplatz) << "a grey box counts as off";
}

TEST_F(ResultListDialogTest, CompleteProtocolAndCertificatesSelectTheirWay)
{
    {
        auto w = wahl(0);
        ResultListDialog d(ts.session, w);
        EXPECT_FALSE(d.ListBox1->isEnabled());
        EXPECT_FALSE(d.ListBox2->isEnabled());
        EXPECT_EQ(texte(d.ListBox2), QStringList { "alle Klassen" });
        EXPECT_EQ(d.ListBox1->selectedItems().size(), 2);
        d.Medien.at(0)->click(); // the screen keeps the complete protocol's choice
        EXPECT_EQ(texte(d.ListBox2), QStringList { "alle Klassen" });
        EXPECT_TRUE(d.BitBtn1->isEnabled());
        d.BitBtn1->click();
        EXPECT_EQ(w.wettbewerbsAuswahl, (QStringList { kHaupt, kVolks }));
        EXPECT_TRUE(w.akAuswahl.isEmpty()) << "the run takes all classes of each competition";
        EXPECT_TRUE(optionen.Ergebnisliste.Komplettprotokoll);
        EXPECT_EQ(optionen.AusgabeMedium, medium::Screen);
    }
    {
        auto w = wahl(0);
        ResultListDialog d(ts.session, w);
        d.CheckBox2->click();
        d.Medien.at(4)->click();
        EXPECT_EQ(texte(d.ListBox2), QStringList { "Gesamtwertung" });
        EXPECT_FALSE(d.BitCheckBox19->isEnabled());
        EXPECT_FALSE(d.BitCheckBox21->isEnabled());
        d.ListBox1->item(0)->setSelected(true);
        d.ListBox1->item(1)->setSelected(true);
        d.Medien.at(1)->click();
        EXPECT_EQ(d.ListBox1->selectedItems().size(), 1) << "the printer takes one competition at a time";
        d.Medien.at(4)->click();
        d.ListBox1->item(1)->setSelected(true);
        d.ListBox2->item(0)->setSelected(true);
        d.BitBtn1->click();
        EXPECT_EQ(w.wettbewerbsAuswahl, (QStringList { kHaupt, kVolks })) << "several competitions at once";
        EXPECT_EQ(w.akAuswahl, QStringList { "Gesamtwertung" });
        EXPECT_EQ(optionen.AusgabeMedium, medium::Urkunde);
    }
}

TEST_F(ResultListDialogTest, TeamListNumbersRepeatedScoringsAndPrefixesTheirClasses)
{
    auto w = wahl(1);
    ResultListDialog d(ts.session, w);
    EXPECT_EQ(d.Medien.size(), 4) << "online certificates are for individual lists only";
    EXPECT_EQ(texte(d.ListBox1), (QStringList { kHaupt, kHaupt + " [2]", kFirma }));
    EXPECT_FALSE(d.CheckBox2->isEnabled());
    EXPECT_EQ(d.CheckBox2->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(d.PageControl1->isTabVisible(1));
    EXPECT_TRUE(d.BitCheckBox12->isEnabled());
    EXPECT_EQ(texte(d.ListBox2), QStringList { "Männer" });

    d.ListBox1->setCurrentRow(1);
    EXPECT_EQ(texte(d.ListBox2), QStringList { "Mixed" }) << "a team class without classes is left out";
    d.ListBox2->item(0)->setSelected(true);
    d.BitBtn1->click();
    EXPECT_EQ(w.wettbewerbsAuswahl, QStringList { kHaupt + " [2]" });
    EXPECT_EQ(w.akAuswahl, QStringList { "&Mannschaft&Mixed" });
    EXPECT_FALSE(optionen.Ergebnisliste.Komplettprotokoll);
}

TEST_F(ResultListDialogTest, SpecialScoringEntriesCarryTheirTag)
{
    auto w = wahl(2);
    ResultListDialog d(ts.session, w);
    EXPECT_EQ(d.GroupBox6->title(), " Sonderwertung ");
    ASSERT_EQ(d.ComboBox1->count(), 2);
    EXPECT_FALSE(optionen.Teamliste);
    EXPECT_EQ(texte(d.ListBox1), QStringList { kHaupt });
    EXPECT_EQ(texte(d.ListBox2), (QStringList { "männl. Gesamtwertung", "weibl. Gesamtwertung", "MHK", "WHK" }));

    d.ComboBox1->setCurrentIndex(1);
    d.ComboBox1->activated(1);
    EXPECT_TRUE(optionen.Teamliste) << "an id above 1000 is a team special scoring";
    EXPECT_EQ(texte(d.ListBox2), QStringList { "Männer" });
    d.ListBox2->item(0)->setSelected(true);
    d.BitBtn1->click();
    EXPECT_EQ(w.wettbewerbsAuswahl, QStringList { kVolks + ";[1002]" });
    EXPECT_EQ(w.akAuswahl, QStringList { "Männer" });
}

TEST_F(ResultListDialogTest, SpecialEvaluationRanksTheTickedCompetitionsByOneRecordedTime)
{
    auto w = wahl(0);
    ResultListDialog d(ts.session, w);
    d.CheckBox2->click();
    d.PageControl1->setCurrentWidget(d.TabSheet2);
    EXPECT_FALSE(d.BitCheckBox19->isEnabled());
    ASSERT_EQ(d.wettbewerbsBoxen().size(), 3);
    EXPECT_EQ(d.wettbewerbsBoxen().at(0)->objectName(), "MyBitCheckBox26") << "named by the line of the name";
    EXPECT_EQ(d.UpDown1->maximum(), 3) << "two split times and the finish";
    EXPECT_EQ(texte(d.ListBox3),
        (QStringList { "Gesamtwertung", "männl. Gesamtwertung", "weibl. Gesamtwertung", "MHK", "WHK" }));
    d.wettbewerbsBoxen().at(0)->toggle();
    d.wettbewerbsBoxen().at(1)->toggle();
    d.UpDown1->setValue(3);
    EXPECT_EQ(d.Edit1->text(), "3");
    EXPECT_FALSE(d.wettbewerbsBoxen().at(1)->isEnabled()) << "the fun run has no second split";
    EXPECT_EQ(d.wettbewerbsBoxen().at(1)->state(), State::Grayed);
    d.ListBox3->clearSelection();
    d.ListBox3->item(1)->setSelected(true);

    d.BitBtn1->click();
    EXPECT_FALSE(d.PopUpPanel1->isHidden());
    EXPECT_NE(d.result(), QDialog::Accepted) << "the title is asked first";
    d.BitBtn4->click();
    EXPECT_TRUE(d.PopUpPanel1->isHidden());
    d.BitBtn1->click();
    d.Edit2->setText(QStringLiteral("Schnellste Zwischenzeit"));
    d.BitBtn5->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(optionen.Sonderauswertung);
    EXPECT_EQ(optionen.SonderauswertungTitel, "Schnellste Zwischenzeit");
    EXPECT_EQ(optionen.Zwischenzeitindex, 3);
    EXPECT_EQ(w.wettbewerbsAuswahl, QStringList { kHaupt }) << "a grey box is not chosen";
    EXPECT_EQ(w.akAuswahl, QStringList { "männl. Gesamtwertung" });
}

TEST_F(ResultListDialogTest, OptionsAreSavedOnlyWithTheirBoxAndReadBack)
{
    IniFile ini(folder.file(QStringLiteral("Velocan.Ini")));
    {
        auto w = wahl(0);
        ResultListDialog d(ts.session, w);
        d.Edit3->clear();
        d.BitBtn1->click();
        EXPECT_EQ(optionen.Ergebnisliste.MaxRank, 6) << "an empty award-list field";
        EXPECT_FALSE(ini.valueExists("Ergebnisliste", "MaxRank")) << "nothing saved without the box";
    }
    {
        optionen.Ergebnisliste.ZeitRunden = true;
        auto w = wahl(0);
        ResultListDialog d(ts.session, w);
        d.setSchriftwahl([](const QString&) { return std::optional<QString>(QStringLiteral("DejaVu Serif")); });
        d.setFarbwahl([](const QColor&) { return std::optional<QColor>(QColor(0x11, 0x22, 0x33)); });
        EXPECT_TRUE(d.BitCheckBox14->isChecked());
        d.Schriftart1->trigger();
        d.Medien.at(2)->click();
        d.HTMLHintergrundfarbe1->trigger();
        d.HTMLRahmen1->trigger();
        d.BitCheckBox14->toggle(); // "Laufzeiten auf sec runden" off
        d.BitCheckBox21->toggle();
        d.Edit3->setText(QStringLiteral("10"));
        // Letters are refused with a beep, digits go in.
        for (const QString& t : { QStringLiteral("x"), QStringLiteral("4") }) {
            QKeyEvent taste(QEvent::KeyPress, t == "4" ? Qt::Key_4 : Qt::Key_X, Qt::NoModifier, t);
            QApplication::sendEvent(d.Edit3, &taste);
        }
        EXPECT_EQ(d.Edit3->text(), "104");
        EXPECT_EQ(ts.sound.beeps(), 1);
        d.BitCheckBox2->toggle();
        d.BitBtn1->click();
        EXPECT_TRUE(ts.prompter.texts().isEmpty()) << ts.prompter.texts().join(" | ").toStdString();
    }
    EXPECT_EQ(ini.readInteger("Ergebnisliste", "ZeitRunden", -1), 0);
    EXPECT_FALSE(ini.valueExists("Ergebnisliste", "Einzelläufer")) << "saved by team lists only";

    Listenoptionen neu;
    neu.laden(ts.session.settings());
    EXPECT_FALSE(neu.Ergebnisliste.ZeitRunden);
    EXPECT_TRUE(neu.Ergebnisliste.DNSDrucken);
    EXPECT_TRUE(neu.Ergebnisliste.Rahmen);
    EXPECT_EQ(neu.Ergebnisliste.MaxRank, 104);
    EXPECT_EQ(neu.AusgabeMedium, medium::HTML);
    EXPECT_EQ(neu.General.Schrift, "DejaVu Serif");
    EXPECT_EQ(neu.General.Hintergrund, "332211");

    auto w = wahl(0);
    ResultListDialog wieder(ts.session, w);
    EXPECT_TRUE(wieder.Medien.at(2)->isChecked());
    EXPECT_EQ(wieder.Edit3->text(), "104");
}

TEST_F(ResultListDialogTest, TheOutputWindowPrintsTheListChosenInTheDialog)
{
    const QString pdf = folder.file(QStringLiteral("liste.pdf"));
    QPointer<OutputWindow> fenster = new OutputWindow(ts.session);
    fenster->druckeInPdf(pdf);
    fenster->show();
    fenster->FormActivate();

    int aufrufe = 0;
    bool gewaehlt = false;
    ListenausgabeDienste dienste;
    dienste.ergebnislistenDialog = [&](ErgebnislistenWahl& w) {
        ++aufrufe;
        QTimer::singleShot(0, [&, runde = aufrufe] {
            auto* d = qobject_cast<ResultListDialog*>(QApplication::activeModalWidget());
            if (!d) {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* form = qobject_cast<ResultListDialog*>(top); form && form->isVisible())
                        d = form;
            }
            ASSERT_NE(d, nullptr);
            if (runde > 1) {
                d->BitBtn2->click(); // the dialog offered again after printing
                return;
            }
            EXPECT_EQ(d->windowTitle(), "Ergebnislisten Einzelwertung");
            d->Medien.at(1)->click();
            d->CheckBox2->click();
            d->ListBox1->setCurrentRow(0);
            eintrag(d->ListBox2, "Gesamtwertung")->setSelected(true);
            eintrag(d->ListBox2, "WHK")->setSelected(true);
            gewaehlt = d->BitBtn1->isEnabled();
            d->BitBtn1->click();
        });
        return ergebnislistenDialogZeigen(ts.session, w, fenster);
    };
    fenster->setDienste(dienste);
    ASSERT_TRUE(fenster->SpeedButton3->isEnabled());
    fenster->SpeedButton3->click();
    ASSERT_TRUE(gewaehlt);
    ASSERT_TRUE(waitUntil([&] { return aufrufe == 2 && !fenster->laeuft(); }));

    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Ergebnisliste")) << text.toStdString();
    EXPECT_TRUE(text.contains("Gesamtwertung"));
    EXPECT_TRUE(text.contains("WHK"));
    EXPECT_TRUE(text.contains("Weiß, Käthe"));
    EXPECT_LT(text.indexOf("van der Berg"), text.indexOf("Müller, Jürgen")) << "ranked by time";
    EXPECT_FALSE(text.contains("Volk, Otto")) << "another competition";
    delete fenster.data();
}

} // namespace

TEST_F(ResultListDialogTest, PageLayoutAsksForTheSplitTimeColumnWidth)
{
    auto w = wahl(0);
    ResultListDialog d(ts.session, w);
    d.show();
    ASSERT_TRUE(d.Seitenaufteilung1->isEnabled()) << "the printer is chosen";
    d.Seitenaufteilung1->trigger();
    auto* eingabe = d.findChild<ListTextDialog*>();
    ASSERT_NE(eingabe, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(eingabe));
    EXPECT_EQ(eingabe->windowTitle(), QStringLiteral("Einteilung der Druckseite"));
    EXPECT_EQ(eingabe->GroupBox1->title(), QStringLiteral("Spaltenbreite für Zwischenzeiten"));
    EXPECT_FALSE(eingabe->Edit1->isVisible());
    EXPECT_FALSE(eingabe->RadioGroup1->isVisible());
    EXPECT_FALSE(eingabe->BitCheckBox1->isVisible());
    EXPECT_TRUE(eingabe->UpDown1->isVisible());
    EXPECT_TRUE(eingabe->Label1->isVisible());

    const int vorher = optionen.Ergebnisliste.Spaltenbreite;
    eingabe->UpDown1->setFocus();
    QTest::keyClick(eingabe->UpDown1, Qt::Key_Up);
    QTest::keyClick(eingabe->UpDown1, Qt::Key_Up);
    QTest::mouseClick(eingabe->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(optionen.Ergebnisliste.Spaltenbreite, vorher + 2);
}
