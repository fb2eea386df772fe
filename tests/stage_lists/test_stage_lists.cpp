#include "output/stages/stage_lists.h"

#include "core/session.h"
#include "core/text_file.h"
#include "output/csv_lists.h"
#include "output/html_lists.h"
#include "output/stages/stage_race.h"
#include "output/ui/output_window.h"
#include "output/ui/result_list_dialog.h"
#include "tests/network/socket_station.h"
#include "tests/stage_lists/stage_race_fixture.h"
#include "tests/support/pdf_text.h"
#include "tests/support/qt_printers.h"

#include <QApplication>
#include <QFile>
#include <QHash>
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

using stagetest::kStrecke;
using stagetest::kWertung;
using test::pdfText;

using StageLists = stagetest::StageRaceFixture;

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
    // not finished; 104 and 15, disqualified in stages 1 and 2, follow once each as disqualified;
    // 21 did not start.
    EXPECT_EQ(startnummern(gesamt), QStringList({ "7", "3", "16", "9", "12", "104", "15", "21" }));
    EXPECT_EQ(gesamt.finisher, 4);
    EXPECT_TRUE(gesamt.zeilen[4].platz.isEmpty()) << gesamt.zeilen[4].platz.toStdString();
    EXPECT_EQ(gesamt.zeilen[4].leistung.trimmed(), "DNF");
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

// A runner with a status in any stage is listed once, under that status, and ranks nobody down:
// the places of the CSV list are those of the runners without one.
TEST_F(StageLists, ARunnerWithAStatusInAnyStageIsListedOnceUnderItAndNotRanked)
{
    const stages::EtappenlisteDaten daten
        = stages::EtappenwertungErstellen(master, pfade, konfig, kWertung, Zeitaufloesung::Zehntel, false);
    ASSERT_TRUE(daten.fehler.isEmpty()) << daten.fehler.join('\n').toStdString();
    Listenoptionen optionen;
    optionen.Ergebnisliste.Komplettprotokoll = false;
    const output::ErgebnisListe liste = output::EtappenlisteErstellen(master, {}, daten.wertung,
        { QStringLiteral("Gesamtwertung"), QStringLiteral("MHK") }, {}, optionen, Zeitaufloesung::Zehntel);
    const output::ZeitListe zeiten;
    const QStringList csv = output::CsvErgebnislisteZeilen(
        output::CsvQuelle { master, {}, zeiten, optionen, Zeitaufloesung::Zehntel }, { liste });

    // Each class block condensed: its heading, every row as "place:start number", status lines
    // as they stand.
    QStringList bloecke;
    QHash<QString, QString> leistung; // start number -> performance of its last row
    for (const QString& zeile : csv.mid(3)) {
        const QStringList f = zeile.split(u';');
        if (f.size() == 2)
            bloecke << f[0];
        else if (f.value(4) != u"Stnr") {
            bloecke << f.value(0) + u':' + f.value(4);
            leistung.insert(f.value(4), f.value(f.size() - 3));
        }
    }
    EXPECT_EQ(bloecke,
        QStringList({ "Gesamtwertung - 10 km", "1:7", "2:3", "3:16", "4:9", "DNF", ":12", "disqualifiziert", ":104",
            ":15", "", "MHK - 10 km", "1:7", "2:3", "3:16", "DNF", ":12", "disqualifiziert", ":104", ":15" }))
        << csv.join('\n').toStdString();
    // The time shown under the status is the runner's total, as a disqualified runner's stored
    // time is shown in a list of one event: not the time of the master stage alone.
    EXPECT_EQ(leistung.value("104"), "02:01:40,0");
    EXPECT_EQ(leistung.value("15"), "01:57:30,0");
}

// A runner without result in the master stage who ran stage 2 has started the race: his total
// lacks a stage ("DNF_"), so he stands among those who did not finish, not among those who did
// not start.
TEST_F(StageLists, ARunnerWhoMissedTheMasterStageButRanALaterOneDidNotFinish)
{
    const auto teilnehmerzeile = [](const QString& eintrag) {
        const QStringList e = stagetest::etappe(QStringLiteral("x"), { eintrag });
        return e.at(e.size() - 2);
    };
    master.insert(master.indexOf("[Ende]"), teilnehmerzeile(QStringLiteral("22;99:99:99,99")));
    QStringList zweite;
    ASSERT_TRUE(textfile::readLines(pfade[1], zweite).ok());
    zweite.insert(zweite.indexOf("[Ende]"), teilnehmerzeile(QStringLiteral("22;00:45:00,0")));
    ASSERT_TRUE(textfile::writeLines(pfade[1], zweite).ok());

    const stages::EtappenlisteDaten daten
        = stages::EtappenwertungErstellen(master, pfade, konfig, kWertung, Zeitaufloesung::Zehntel, false);
    ASSERT_TRUE(daten.fehler.isEmpty()) << daten.fehler.join('\n').toStdString();
    ASSERT_TRUE(daten.wertung.gesamtzeiten.value("22").startsWith("DNF_"))
        << daten.wertung.gesamtzeiten.value("22").toStdString();
    Listenoptionen optionen;
    optionen.Ergebnisliste.Komplettprotokoll = false;
    optionen.Ergebnisliste.DNFDrucken = true;
    optionen.Ergebnisliste.DNSDrucken = true;
    const output::ErgebnisListe liste = output::EtappenlisteErstellen(
        master, {}, daten.wertung, { QStringLiteral("Gesamtwertung") }, {}, optionen, Zeitaufloesung::Zehntel);
    ASSERT_EQ(liste.klassen.size(), 1);
    QStringList gruppen; // start number and the status text of its group
    for (const output::ListenZeile& z : liste.klassen[0].zeilen)
        gruppen << z.startnummer + u':' + Statustexte.at(std::size_t(z.status)).toString();
    EXPECT_EQ(gruppen,
        QStringList({ "7:OK", "3:OK", "16:OK", "9:OK", "12:DNF", "22:DNF", "104:disqualifiziert", "15:disqualifiziert",
            "21:nicht angetreten" }));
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
    // The runners disqualified in stage 1 and in stage 2 stand once each, under the status.
    EXPECT_EQ(text.count("Name104, Vorname104"), 1) << text.toStdString();
    EXPECT_EQ(text.count("Name15, Vorname15"), 1);
    EXPECT_LT(text.indexOf("Name12, Vorname12"), text.indexOf("disqualifiziert"));
    EXPECT_LT(text.indexOf("disqualifiziert"), text.indexOf("Name104, Vorname104"));
    EXPECT_LT(text.indexOf("disqualifiziert"), text.indexOf("Name15, Vorname15"));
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
