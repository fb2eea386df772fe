/*
 * Builds the three-stage race that the stage list and certificate tests share. `etappe` turns
 * compact participant entries into the lines of one stage event file. `SetUp` writes three such
 * files into the temporary program folder and creates an empty timing file beside the first. It
 * then hands the first file to the document as the master stage and saves a stage-race file with
 * the single scoring `kWertung` of `kStrecke` in every stage. Tests read `master`, `pfade`,
 * `konfig` and `konfigPfad` only after `SetUp` has run.
 */
#include "tests/stage_lists/stage_race_fixture.h"

#include "core/text_file.h"
#include "core/timing_records.h"
#include "output/stages/stage_race.h"

#include <QDate>
#include <QFile>

namespace velocan::stagetest {

QStringList etappe(const QString& name, const QStringList& teilnehmer)
{
    // The head is the same for every stage except the event name: classes MHK and WHK, course
    // `kStrecke` open to MHK and WHK, and "5 km" open to MHK only. Participant lines follow
    // "[Teilnehmer]".
    QStringList l { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", name, "LAC", "Ort", "01.05.2025", "0", "1",
        "False;0", "1", "1", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]",
        "False", "[Klassen]", "MHK", "20", "29", "1", "WHK", "20", "29", "0", "[Wettbewerbe]", kStrecke,
        "1;0;0;11:00;0;", "0:00:00,0;0;0;", "MHK", "WHK", "[----------]", "5 km", "1;0;0;10:00;0;", "0:00:00,0;0;0;",
        "MHK", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]", "[Teilnehmer]" };
    for (const QString& t : teilnehmer) {
        const QStringList f = t.split(u';');
        // Start number 9 is the only one put into class WHK; every other number runs in MHK.
        const bool frau = f[0] == u"9";
        // The start number also forms the first and last name, so entry 30 gives "Vorname30
        // Name30" as the tests expect. A missing course falls back to `kStrecke` and a missing
        // status to "0"; for example, "104;00:40:30,0;10 km;2" gives course "10 km" and status 2.
        l << QStringLiteral("%1;Vorname%1;Name%1;Verein;1990;%2;%3;%4;;0;0;0{00,00};GER;0;;;;;0;%5;")
                 .arg(f[0], f.value(2, kStrecke), frau ? QStringLiteral("WHK") : QStringLiteral("MHK"), f[1],
                     f.value(3, QStringLiteral("0")));
    }
    // Tests insert extra participant lines before this closing line.
    l << "[Ende]";
    return l;
}

void StageRaceFixture::SetUp()
{
    // Points the program path at the temporary folder, so settings and derived files land there.
    ts.state().ProgrammPfad = folder.path();
    ts.session.settings().setFile(folder.file(QStringLiteral("Velocan.Ini")));
    master = etappe("Etappe 1",
        {
            "3;00:41:00,0", // finishes every stage
            "7;00:39:00,0", // fastest over three stages
            "9;00:47:30,0", // a woman
            "12;00:38:00,0", // no result in stage 3
            "15;00:38:30,0", // disqualified in stage 2
            "16;00:42:00,0", // third over three stages, last in stage 1
            "21;99:99:99,99", // never started
            "30;00:20:00,0;5 km", // another course: not in the scoring
            "104;00:40:30,0;10 km;2", // disqualified in stage 1, times in every stage
        });
    pfade = { folder.file(QStringLiteral("Etappe1.vca")), folder.file(QStringLiteral("Etappe2.vca")),
        folder.file(QStringLiteral("Etappe3.vca")) };
    // An ASSERT inside `SetUp` only returns from `SetUp`; the failure is still recorded and the
    // test body is skipped.
    ASSERT_TRUE(textfile::writeLines(pfade[0], master).ok());
    ASSERT_TRUE(textfile::writeLines(pfade[1],
        etappe("Etappe 2",
            { "3;00:40:00,0", "7;00:39:30,0", "9;00:46:00,0", "12;00:37:00,0", "15;00:39:00,0;10 km;2", "16;00:41:00,0",
                "104;00:40:10,0" }))
                    .ok());
    ASSERT_TRUE(textfile::writeLines(pfade[2],
        etappe("Etappe 3",
            { "3;00:42:00,0", "7;00:40:00,0", "9;00:48:00,0", "15;00:40:00,0", "16;00:43:00,0", "104;00:41:00,0" }))
                    .ok());
    // Opening for writing creates an empty timing file beside the master stage; it is closed when
    // `vrz` goes out of scope.
    QFile vrz(Zeitdateiname(pfade[0]));
    ASSERT_TRUE(vrz.open(QIODevice::WriteOnly));
    // Makes the master stage the document's event, which the stage-race window and output
    // preparation look for.
    ts.document().adopt(pfade[0], master, {});

    stages::Etappenlauf lauf;
    lauf.bezeichnung = QStringLiteral("Drei-Etappen-Lauf");
    lauf.veranstalter = QStringLiteral("LAC");
    lauf.ort = QStringLiteral("Ort");
    lauf.von = QDate(2025, 5, 1);
    lauf.bis = QDate(2025, 5, 3);
    lauf.etappen = pfade;
    // The scoring block holds the scoring name and then one course per stage, three here. "[----]"
    // ends the scoring.
    lauf.strecken = { "[Strecken]", kWertung, kStrecke, kStrecke, kStrecke, "[----]", "[Ende_Strecken]" };
    konfig = stages::KonfigurationErstellen(lauf);
    // Derived from the master path, e.g. "Etappe1.vca" becomes "Etappe1.vsg", so the stage-race
    // file lies beside the master stage.
    konfigPfad = stages::Etappenlaufdateiname(pfade[0]);
    ASSERT_TRUE(stages::KonfigurationSpeichern(konfigPfad, konfig).ok());
}

} // namespace velocan::stagetest
