#include "output/stages/stage_lists.h"

#include "core/session.h"
#include "core/text_file.h"
#include "output/csv_lists.h"
#include "output/html_lists.h"
#include "output/stages/stage_race.h"
#include "output/ui/output_window.h"
#include "output/ui/result_list_dialog.h"
#include "tests/network/socket_station.h"
#include "tests/support/pdf_text.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace velocan;

namespace {

const QString kStrecke = QStringLiteral("10 km");
const QString kWertung = QStringLiteral("Etappen-Cup");

// A stage event with the course "10 km" (and "5 km"); every entry is "start number;performance".
QStringList etappe(const QString& name, const QStringList& teilnehmer)
{
    QStringList l { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", name, "LAC", "Ort", "01.05.2025", "0", "1",
        "False;0", "1", "1", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]",
        "False", "[Klassen]", "MHK", "20", "29", "1", "WHK", "20", "29", "0", "[Wettbewerbe]", kStrecke,
        "1;0;0;11:00;0;", "0:00:00,0;0;0;", "MHK", "WHK", "[----------]", "5 km", "1;0;0;10:00;0;", "0:00:00,0;0;0;",
        "MHK", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]", "[Teilnehmer]" };
    for (const QString& t : teilnehmer) {
        const QStringList f = t.split(u';');
        const bool frau = f[0] == u"9";
        l << QStringLiteral("%1;Vorname%1;Name%1;Verein;1990;%2;%3;%4;;0;0;0{00,00};GER;0;;;;;0;0;")
                 .arg(f[0], f.value(2, kStrecke), frau ? QStringLiteral("WHK") : QStringLiteral("MHK"), f[1]);
    }
    l << "[Ende]";
    return l;
}

using test::pdfText;

// A stage race of three stages: the master stage is the open event.
class StageLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        ts.state().ProgrammPfad = folder.path();
        ts.session.settings().setFile(folder.file(QStringLiteral("Velocan.Ini")));
        master = etappe("Etappe 1",
            {
                "3;00:41:00,0", // finishes every stage
                "7;00:39:00,0", // fastest over three stages
                "9;00:47:30,0", // a woman
                "12;00:38:00,0", // no result in stage 3
                "21;99:99:99,99", // never started
                "30;00:20:00,0;5 km", // another course: not in the scoring
            });
        pfade = { folder.file(QStringLiteral("Etappe1.vca")), folder.file(QStringLiteral("Etappe2.vca")),
            folder.file(QStringLiteral("Etappe3.vca")) };
        ASSERT_TRUE(textfile::writeLines(pfade[0], master).ok());
        ASSERT_TRUE(textfile::writeLines(
            pfade[1], etappe("Etappe 2", { "3;00:40:00,0", "7;00:39:30,0", "9;00:46:00,0", "12;00:37:00,0" }))
                        .ok());
        ASSERT_TRUE(
            textfile::writeLines(pfade[2], etappe("Etappe 3", { "3;00:42:00,0", "7;00:40:00,0", "9;00:48:00,0" }))
                .ok());
        QFile vrz(Zeitdateiname(pfade[0]));
        ASSERT_TRUE(vrz.open(QIODevice::WriteOnly));
        ts.document().adopt(pfade[0], master, {});

        stages::Etappenlauf lauf;
        lauf.bezeichnung = QStringLiteral("Drei-Etappen-Lauf");
        lauf.veranstalter = QStringLiteral("LAC");
        lauf.ort = QStringLiteral("Ort");
        lauf.von = QDate(2025, 5, 1);
        lauf.bis = QDate(2025, 5, 3);
        lauf.etappen = pfade;
        lauf.strecken = { "[Strecken]", kWertung, kStrecke, kStrecke, kStrecke, "[----]", "[Ende_Strecken]" };
        konfig = stages::KonfigurationErstellen(lauf);
    }

    test::TestSession ts;
    test::TempProgramFolder folder;
    QStringList master;
    QStringList pfade;
    QStringList konfig;
};

QStringList startnummern(const output::KlassenBlock& block)
{
    QStringList s;
    for (const output::ListenZeile& z : block.zeilen)
        s << z.startnummer;
    return s;
}

TEST_F(StageLists, RanksByTheTotalsAndShowsEveryStage)
{
    const stages::EtappenlisteDaten daten
        = stages::EtappenwertungErstellen(master, pfade, konfig, kWertung, Zeitaufloesung::Zehntel, false);
    ASSERT_TRUE(daten.fehler.isEmpty()) << daten.fehler.join('\n').toStdString();
    EXPECT_EQ(
        daten.wertung.veranstaltung, QStringList({ "Drei-Etappen-Lauf", "LAC", "Ort", "01.05.2025 - 03.05.2025" }));
    EXPECT_EQ(daten.wertung.strecken, QStringList({ kStrecke, kStrecke, kStrecke }));

    Listenoptionen optionen;
    optionen.Ergebnisliste.DNSDrucken = true;
    optionen.Ergebnisliste.Komplettprotokoll = false;
    const output::ErgebnisListe liste = output::EtappenlisteErstellen(master, {}, daten.wertung,
        { QStringLiteral("Gesamtwertung"), QStringLiteral("WHK") }, {}, optionen, Zeitaufloesung::Zehntel);
    EXPECT_EQ(liste.wettbewerb.art, output::ListenArt::Etappe);
    EXPECT_EQ(liste.veranstaltung, daten.wertung.veranstaltung);
    ASSERT_EQ(liste.klassen.size(), 2);
    const output::KlassenBlock& gesamt = liste.klassen[0];
    // 12 misses stage 3: no shortened total ranks the runner, who follows the ranked runners as
    // not finished; 21 did not start.
    EXPECT_EQ(startnummern(gesamt), QStringList({ "7", "3", "9", "12", "21" }));
    EXPECT_EQ(gesamt.finisher, 3);
    EXPECT_TRUE(gesamt.zeilen[3].platz.isEmpty()) << gesamt.zeilen[3].platz.toStdString();
    EXPECT_EQ(gesamt.zeilen[3].leistung.trimmed(), "DNF");
    EXPECT_EQ(startnummern(liste.klassen[1]), QStringList({ "9" }));
    const output::ListenZeile& erster = gesamt.zeilen[0];
    EXPECT_EQ(erster.platz, "1.");
    EXPECT_TRUE(erster.leistung.startsWith("1:58:30")) << erster.leistung.toStdString();
    EXPECT_EQ(erster.etappenBrutto.size(), 3);
    EXPECT_TRUE(erster.etappenBrutto[1].startsWith("39:30")) << erster.etappenBrutto[1].toStdString();
    EXPECT_EQ(output::KlassenUeberschrift(liste.wettbewerb, "WHK"), kWertung + "   WHK");

    // The HTML page is headed by the stage race too.
    const QString html = output::HtmlErgebnislisten(master, { liste }, optionen, nullptr).join(u'\n');
    EXPECT_TRUE(html.contains("Drei-Etappen-Lauf"));
    EXPECT_TRUE(html.contains("01.05.2025 - 03.05.2025"));
    EXPECT_FALSE(html.contains("Etappe 1"));

    // The online-certificate file names the scoring and adds the stage columns.
    const output::ZeitListe zeiten;
    const QStringList csv = output::OnlineUrkundeZeilen(
        output::CsvQuelle { master, {}, zeiten, optionen, Zeitaufloesung::Zehntel }, { liste });
    ASSERT_GE(csv.size(), 2);
    EXPECT_TRUE(csv[0].endsWith("Nettozeit;EtappeB1;EtappeN1;EtappeB2;EtappeN2;EtappeB3;EtappeN3;"))
        << csv[0].toStdString();
    const QStringList felder = csv[1].split(u';');
    EXPECT_EQ(felder.value(3), "7");
    EXPECT_EQ(felder.value(11), kWertung);
    EXPECT_EQ(felder.value(14), "00:39:00.0") << csv[1].toStdString();
}

class StageListWindow : public StageLists {
protected:
    // The list window of the stage race prints the scoring chosen in the real dialog into a PDF.
    void drucken(const QString& pdf)
    {
        ASSERT_TRUE(stages::EtappenausgabeVorbereiten(
            ts.session, folder.file(QStringLiteral("Lauf.vsg")), konfig, pfade, QStringLiteral("Ergebnislisten")));
        fenster = new OutputWindow(ts.session);
        fenster->setOpener(ListOutputOpener::StageRaceWindow);
        fenster->printToPdf(pdf);
        fenster->show();
        ListOutputServices dienste;
        dienste.askResultListChoice = [this](ResultListChoice& w) {
            ++aufrufe;
            QTimer::singleShot(0, [this, runde = aufrufe] {
                ResultListDialog* d = nullptr;
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* form = qobject_cast<ResultListDialog*>(top); form && form->isVisible())
                        d = form;
                ASSERT_NE(d, nullptr);
                if (runde > 1) {
                    d->m_cancelButton->click(); // offered again after printing
                    return;
                }
                titel = d->windowTitle();
                for (int i = 0; i < d->m_competitionList->count(); ++i)
                    wertungen << d->m_competitionList->item(i)->text();
                d->m_mediumButtons.at(1)->click();
                d->m_competitionList->setCurrentRow(0);
                d->m_competitionList->item(0)->setSelected(true);
                for (int i = 0; i < d->m_classList->count(); ++i)
                    klassen << d->m_classList->item(i)->text();
                d->m_classList->item(0)->setSelected(true);
                d->m_okButton->click();
            });
            return showResultListDialog(ts.session, w, fenster);
        };
        fenster->setServices(dienste);
        ASSERT_TRUE(fenster->m_stageButton->isEnabled());
        fenster->m_stageButton->click();
        ASSERT_TRUE(sockettest::waitUntil(
            [&] { return !fenster->isRunning() && (aufrufe == 2 || !ts.prompter.texts().isEmpty()); }));
    }
    void TearDown() override
    {
        if (fenster)
            delete fenster.data();
    }

    QPointer<OutputWindow> fenster;
    int aufrufe = 0;
    QString titel;
    QStringList wertungen;
    QStringList klassen;
};

TEST_F(StageListWindow, PrintsTheStageListIntoAPdf)
{
    const QString pdf = folder.file(QStringLiteral("etappen.pdf"));
    drucken(pdf);
    EXPECT_EQ(titel, "Ergebnislisten Etappenwertung");
    EXPECT_EQ(wertungen, QStringList({ kWertung }));
    EXPECT_EQ(klassen, QStringList({ "Gesamtwertung", "männl. Gesamtwertung", "weibl. Gesamtwertung", "MHK", "WHK" }));
    EXPECT_TRUE(ts.state().Etappenmodus);

    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Drei-Etappen-Lauf")) << text.toStdString();
    EXPECT_TRUE(text.contains("01.05.2025 - 03.05.2025"));
    EXPECT_TRUE(text.contains(QRegularExpression(kWertung + "\\s+Gesamtwertung"))) << "headed by the scoring";
    EXPECT_TRUE(text.contains("Teilstrecken"));
    EXPECT_TRUE(text.contains("1:58:30")) << "the total of number 7";
    EXPECT_TRUE(text.contains("39:30")) << "number 7's second stage";
    EXPECT_LT(text.indexOf("Name7, Vorname7"), text.indexOf("Name3, Vorname3")) << "ranked by the totals";
    EXPECT_LT(text.indexOf("Name3, Vorname3"), text.indexOf("Name9, Vorname9"));
    // A stage without result ranks nobody: the runner is listed after the ranked ones, not finished.
    EXPECT_LT(text.indexOf("Name9, Vorname9"), text.indexOf("Name12, Vorname12"));
    EXPECT_TRUE(text.contains(QRegularExpression("Name12, Vorname12[^\\n]*DNF"))) << text.toStdString();
    EXPECT_FALSE(text.contains("Name30")) << "another course";
}

TEST_F(StageListWindow, AMissingStageFileStopsTheRunWithAMessage)
{
    ASSERT_TRUE(QFile::remove(pfade[2]));
    const QString pdf = folder.file(QStringLiteral("etappen.pdf"));
    drucken(pdf);
    ASSERT_FALSE(ts.prompter.texts().isEmpty());
    EXPECT_TRUE(ts.prompter.texts().last().contains("3. Etappe")) << ts.prompter.texts().last().toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
