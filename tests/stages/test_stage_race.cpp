/*
 * Tests the stage-race file and stage totals without a user interface. They cover building,
 * saving, loading and parsing the configuration, adding and removing scorings and courses, and
 * listing the courses of stage files. They also sum times per start number across stages,
 * including statuses, net times and missing files, and check that output preparation needs the
 * master stage open. `eventLines` and `konfiguration` build minimal event and stage-race lines.
 * The fixture writes files into a `QTemporaryDir` that is removed with it.
 */
#include "output/stages/stage_race.h"

#include "core/event_lines.h"
#include "core/results/ranking.h"
#include "core/timing_records.h"
#include "tests/support/test_session.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velocan;
using namespace velocan::stages;

namespace {

// An event with the courses "10 km" and "5 km" and one participant line per entry
// "start number;course;performance".
QStringList eventLines(const QStringList& teilnehmer, int nettomodus = 0)
{
    // Course "10 km" admits class M30 and "5 km" admits W30. `nettomodus` fills the third field of
    // the 10 km course's second setting line; `NetTimesPerStageAfterGrossTotals` passes 1 and
    // expects net columns.
    QStringList lines { "Version 10", "[Veranstaltung]", "Etappe", "[Wettbewerbe]", "10 km", "1;0;0;09:00;0;",
        QStringLiteral("0:00:00,0;0;%1;").arg(nettomodus), "M30", "[----------]", "5 km", "1;0;0;09:00;0;",
        "0:00:00,0;0;0;", "W30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]",
        "[Teilnehmer]" };
    for (const QString& t : teilnehmer) {
        const QStringList f = t.split(u';');
        // Every participant gets class M30 whatever the course, and the start number is repeated
        // in the last name.
        lines << QStringLiteral("%1;Name%1;Vorname;Verein;1980;%2;M30;%3;").arg(f[0], f[1], f[2]);
    }
    lines << "[Ende]";
    return lines;
}

// Only stages and courses are set; the default courses block is empty, with no scoring.
QStringList konfiguration(const QStringList& etappen, const QStringList& strecken = { "[Strecken]", "[Ende_Strecken]" })
{
    Etappenlauf lauf;
    lauf.etappen = etappen;
    lauf.strecken = strecken;
    return KonfigurationErstellen(lauf);
}

// Returns the first row whose first column equals `nummer`, or an empty list when none does; tests
// use the empty list as "no row".
QStringList zeile(const results::StageGrid& grid, const QString& nummer)
{
    for (const QStringList& z : grid) {
        if (z.value(0) == nummer)
            return z;
    }
    return {};
}

class StageRace : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // A failed write is only an EXPECT, so the test goes on and fails later where the file is
    // read.
    QString datei(const QString& name, const QStringList& lines)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(textfile::writeLines(path, lines).ok());
        return path;
    }
};

} // namespace

TEST_F(StageRace, FileRoundTripsAndReadsWithChangedHeader)
{
    Etappenlauf lauf;
    lauf.bezeichnung = "Dreiländer-Etappenlauf";
    lauf.veranstalter = "LG Nord";
    lauf.ort = "Münster";
    lauf.von = QDate(2026, 5, 1);
    lauf.bis = QDate(2026, 5, 3);
    // The placeholder for a master stage not yet chosen stands second; it is not counted as a
    // stage and is dropped when the file is read back.
    lauf.etappen = { "/e/a.vca", MasterNichtFestgelegt.toString(), "/e/b.vca", "/e/c.vca" };
    ASSERT_TRUE(WertungHinzufuegen(lauf.strecken, "Gesamt Männer"));
    const QStringList lines = KonfigurationErstellen(lauf);
    EXPECT_EQ(lines.first(), "VELOCAN-ETAPPENLAUF[1]");
    EXPECT_EQ(lines.mid(5, 2), QStringList({ "01.05.2026", "03.05.2026" }));
    EXPECT_EQ(lines.last(), "[ENDE]");
    EXPECT_EQ(stageCount(lines), 3); // the placeholder of a missing master stage is no stage

    const QString path = dir.filePath("lauf.vsg");
    ASSERT_TRUE(KonfigurationSpeichern(path, lines).ok());
    QStringList gelesen;
    ASSERT_TRUE(KonfigurationLaden(path, gelesen).ok());
    EXPECT_EQ(gelesen, lines);
    // A failed write leaves the old file whole.
    EXPECT_FALSE(KonfigurationSpeichern(dir.filePath("fehlt/lauf.vsg"), lines).ok());

    // The first line is replaced to show that `KonfigurationLesen` ignores the header.
    gelesen[0] = "IRGENDWAS";
    const Etappenlauf zurueck = KonfigurationLesen(gelesen);
    EXPECT_EQ(zurueck.bezeichnung, lauf.bezeichnung);
    EXPECT_EQ(zurueck.ort, "Münster");
    EXPECT_EQ(zurueck.von, lauf.von);
    EXPECT_EQ(zurueck.bis, lauf.bis);
    EXPECT_EQ(zurueck.etappen, QStringList({ "/e/a.vca", "/e/b.vca", "/e/c.vca" }));
    EXPECT_EQ(zurueck.strecken, lauf.strecken);
    // Only the suffix changes; the directory and base name stay.
    EXPECT_EQ(Etappenlaufdateiname("/e/lauf.vca"), "/e/lauf.vsg");
}

// Values of the head may read like section lines; the file reads back as it was written.
TEST_F(StageRace, HeadValuesThatReadLikeSectionsStayValues)
{
    Etappenlauf lauf;
    // Head values spelled like section markers must not end the head or start a section when read.
    lauf.bezeichnung = "[Etappen]";
    lauf.veranstalter = "[Strecken]";
    lauf.ort = "[Ende_Etappen]";
    lauf.von = QDate(2026, 5, 1);
    lauf.bis = QDate(2026, 5, 2);
    lauf.etappen = { "/e/a.vca", "/e/b.vca" };
    ASSERT_TRUE(WertungHinzufuegen(lauf.strecken, "Lang"));
    // The race has two stages, so the scoring takes at most two courses.
    ASSERT_EQ(StreckeHinzufuegen(lauf.strecken, "Lang", "10 km", 2), Streckenergebnis::Hinzugefuegt);
    ASSERT_EQ(StreckeHinzufuegen(lauf.strecken, "Lang", "12 km", 2), Streckenergebnis::Hinzugefuegt);
    const QString path = dir.filePath("kopf.vsg");
    ASSERT_TRUE(KonfigurationSpeichern(path, KonfigurationErstellen(lauf)).ok());

    QStringList gelesen;
    ASSERT_TRUE(KonfigurationLaden(path, gelesen).ok());
    const Etappenlauf zurueck = KonfigurationLesen(gelesen);
    EXPECT_EQ(zurueck.bezeichnung, lauf.bezeichnung);
    EXPECT_EQ(zurueck.veranstalter, lauf.veranstalter);
    EXPECT_EQ(zurueck.ort, lauf.ort);
    EXPECT_EQ(zurueck.von, lauf.von);
    EXPECT_EQ(zurueck.etappen, lauf.etappen);
    EXPECT_EQ(zurueck.strecken, lauf.strecken);
    EXPECT_EQ(stageCount(gelesen), 2);
    EXPECT_EQ(Wertungsnamen(zurueck.strecken), QStringList({ "Lang" }));
    // The stage number picks the course by its position within the scoring: stage 2 of "Lang" is
    // "12 km". `StreckenblockName` finds the scoring that lists a course.
    EXPECT_EQ(results::EtappenstreckeLesen(gelesen, 2, "Lang"), "12 km");
    EXPECT_EQ(results::StreckenblockName(gelesen, "10 km"), "Lang");
    // Building the file again from the parsed race gives exactly the lines read.
    EXPECT_EQ(KonfigurationErstellen(zurueck), gelesen);
}

// A file that is no stage-race file is refused with a message, whatever its bytes.
TEST_F(StageRace, AFileThatIsNoStageRaceFileIsRefused)
{
    // A fixed arithmetic byte pattern stands in for random bytes, so the test is repeatable.
    QByteArray zufall;
    for (int i = 0; i < 4096; ++i)
        zufall.append(char((i * 7919 + 13) % 256));
    // Five refused cases: arbitrary bytes, all zero bytes, an empty file, an event file, and a
    // stage-race file without a courses block.
    const QList<QPair<QString, QByteArray>> dateien {
        { "zufall.vsg", zufall },
        { "nullen.vsg", QByteArray(2048, '\0') },
        { "leer.vsg", QByteArray() },
        { "veranstaltung.vsg", "VELOCAN - WETTKAMPFDATEI[10]\r\n[Veranstaltung]\r\nLauf\r\n[Ende]\r\n" },
        { "ohne_strecken.vsg",
            "VELOCAN-ETAPPENLAUF[1]\r\n[Veranstaltung]\r\na\r\nb\r\nc\r\n01.05.2026\r\n"
            "01.05.2026\r\n[Etappen]\r\n[Ende_Etappen]\r\n[ENDE]\r\n" },
    };
    for (const auto& [name, bytes] : dateien) {
        const QString path = dir.filePath(name);
        ASSERT_TRUE(textfile::writeBytes(path, bytes).ok());
        // Preset lines show that a refused load leaves the output list unchanged.
        QStringList lines { "unverändert" };
        const textfile::Status status = KonfigurationLaden(path, lines);
        EXPECT_FALSE(status.ok()) << name.toStdString();
        EXPECT_TRUE(status.message.contains("keine Velocan-Etappenlaufdatei")) << status.message.toStdString();
        EXPECT_EQ(lines, QStringList({ "unverändert" })) << name.toStdString();
    }
    // A stage race without stages and scorings is one all the same, and the header line is not checked.
    QStringList leer = KonfigurationErstellen(Etappenlauf {});
    // Only the header line is changed; the rest is a valid empty stage race.
    leer[0] = "IRGENDWAS";
    const QString path = dir.filePath("neu.vsg");
    ASSERT_TRUE(KonfigurationSpeichern(path, leer).ok());
    QStringList lines;
    EXPECT_TRUE(KonfigurationLaden(path, lines).ok());
    EXPECT_EQ(lines, leer);
}

TEST_F(StageRace, ScoringsTakeEachCourseOnceAndOnePerStage)
{
    // Scoring names must be unique: adding "Lang" a second time fails and leaves the list at two
    // scorings.
    QStringList s { "[Strecken]", "[Ende_Strecken]" };
    ASSERT_TRUE(WertungHinzufuegen(s, "Lang"));
    ASSERT_TRUE(WertungHinzufuegen(s, "Kurz"));
    EXPECT_FALSE(WertungHinzufuegen(s, "Lang"));
    EXPECT_EQ(Wertungsnamen(s), QStringList({ "Lang", "Kurz" }));

    // The stage count, 3 here, limits the courses per scoring. The fourth course, "5 km", returns
    // `Voll`, and a repeated course returns `SchonEnthalten`.
    EXPECT_EQ(StreckeHinzufuegen(s, "Lang", "10 km", 3), Streckenergebnis::Hinzugefuegt);
    EXPECT_EQ(StreckeHinzufuegen(s, "Lang", "10 km", 3), Streckenergebnis::SchonEnthalten);
    EXPECT_EQ(StreckeHinzufuegen(s, "Lang", "12 km", 3), Streckenergebnis::Hinzugefuegt);
    EXPECT_EQ(StreckeHinzufuegen(s, "Lang", "15 km", 3), Streckenergebnis::Hinzugefuegt);
    EXPECT_EQ(StreckeHinzufuegen(s, "Lang", "5 km", 3), Streckenergebnis::Voll);
    EXPECT_EQ(StreckeHinzufuegen(s, "Kurz", "10 km", 3), Streckenergebnis::Hinzugefuegt); // two scorings may share
    EXPECT_EQ(StreckeHinzufuegen(s, "Gibtsnicht", "10 km", 3), Streckenergebnis::KeineWertung);
    // With a stage count of 0, every course is refused as `Voll`.
    EXPECT_EQ(StreckeHinzufuegen(s, "Kurz", "5 km", 0), Streckenergebnis::Voll); // a new race has no stages yet
    EXPECT_EQ(Wertungsstrecken(s, "Lang"), QStringList({ "10 km", "12 km", "15 km" }));

    // The configuration names one stage file, yet the scoring's second course is still read from
    // the block.
    const QStringList datei = konfiguration({ "/a.vca" }, s);
    EXPECT_EQ(results::EtappenstreckeLesen(datei, 2, "Lang"), "12 km");
    EXPECT_EQ(results::StreckenblockName(datei, "15 km"), "Lang");

    // The first removal returns true and the second false, since "12 km" is gone. "Kurz" keeps its
    // own "10 km".
    EXPECT_TRUE(StreckeEntfernen(s, "Lang", "12 km"));
    EXPECT_FALSE(StreckeEntfernen(s, "Lang", "12 km"));
    EXPECT_EQ(Wertungsstrecken(s, "Lang"), QStringList({ "10 km", "15 km" }));
    EXPECT_EQ(Wertungsstrecken(s, "Kurz"), QStringList({ "10 km" }));
    EXPECT_EQ(
        StreckeDoppeltMeldung("Lang"), "Die gewählte Disziplin ist bereits Bestandteil der Etappenwertung \"Lang\".");
}

TEST_F(StageRace, CoursesOfReadableStageFilesOnly)
{
    const QString a = datei("a.vca", eventLines({}));
    // Only readable stage files contribute; the placeholder and the missing file add nothing. A
    // file listed twice is listed twice, so `a` gives "10 km" and "5 km" twice each.
    EXPECT_EQ(Einzelstrecken({ MasterNichtFestgelegt.toString(), a, dir.filePath("fehlt.vca"), a }),
        QStringList({ "10 km", "5 km", "10 km", "5 km" }));
}

TEST_F(StageRace, TotalsKeepHoursAndOrderFinishersThenDnfThenDns)
{
    // Only master-stage lines of the scoring's course get rows, so number 6 on "5 km" has none.
    const QStringList master = eventLines({
        "1;10 km;01:00:00,0", // finisher
        "2;10 km;00:50:00,0", // no result in stage 2
        "3;10 km;99:99:99,99", // no result anywhere
        "4;10 km;00:40:00,0", // absent from stage 3: not finished
        "5;10 km;09:00:00,5", // more than 24 hours in total
        "6;5 km;00:10:00,0", // another course: no row
    });
    // Number 1 runs "5 km" here, yet its total of 03:00:00,0 includes this stage: a later stage's
    // line counts by start number regardless of its course.
    const QString s2 = datei("s2.vca",
        eventLines({ "1;5 km;01:00:00,0", "2;10 km;99:99:99,99", "3;10 km;99:99:99,99", "4;10 km;00:40:00,0",
            "5;10 km;09:00:00,5" }));
    // Number 5 stands twice; only the first line, 09:00:00,5, counts, so three stages give
    // 27:00:01,5 and not a one-day wrap.
    const QString s3 = datei("s3.vca",
        eventLines({ "1;10 km;01:00:00,0", "2;10 km;00:30:00,0", "3;10 km;99:99:99,99", "5;10 km;09:00:00,5",
            "5;10 km;00:00:01,0" }));
    const QStringList konfig = konfiguration(
        { "/m.vca", s2, s3 }, { "[Strecken]", "Lang", "10 km", "10 km", "10 km", "[----]", "[Ende_Strecken]" });

    // The expected order puts finishers by total first, 1 (3 h) then 5 (27 h). Next come the DNF
    // totals 2 and 4, each 00:50 + 00:30 or 00:40 + 00:40 = 01:20 with a "DNF_" prefix. Last is
    // number 3 with no result anywhere, marked "DNS_".
    const Etappensummen summen
        = EtappensummenErstellen(master, { "/m.vca", s2, s3 }, konfig, "Lang", Zeitaufloesung::Zehntel);
    ASSERT_TRUE(summen.vollstaendig()) << summen.fehler.join('\n').toStdString();
    const results::StageGrid g = summen.grid.toGrid();
    EXPECT_EQ(g[0], QStringList({ "Stnr", "Brutto1", "Brutto2", "Brutto3", "Gesamt" }));
    QStringList reihenfolge;
    for (int r = 1; r < g.size(); ++r)
        reihenfolge << g[r][0];
    EXPECT_EQ(reihenfolge, QStringList({ "1", "5", "2", "4", "3" }));
    EXPECT_EQ(zeile(g, "1").last(), "03:00:00,0");
    EXPECT_EQ(zeile(g, "2").last(), "DNF_01:20:00,0");
    EXPECT_EQ(zeile(g, "3").last(), "DNS_99:99:99,99");
    // Number 4 is missing from stage 3, so that column is empty; 99:99:99,99 in a stage also
    // counts as no result, as number 2 shows.
    EXPECT_EQ(zeile(g, "4"), QStringList({ "4", "00:40:00,0", "00:40:00,0", "", "DNF_01:20:00,0" }));
    EXPECT_EQ(zeile(g, "5").last(), "27:00:01,5"); // the first line of a start number counts
    EXPECT_TRUE(zeile(g, "6").isEmpty());

    const QHash<QString, QString> gesamt = summen.gesamtzeiten();
    EXPECT_EQ(gesamt.value("5"), "27:00:01,5");
    // The ranked list takes the finishers only; the total of more than a day ranks after shorter ones.
    const results::ResultList rows
        = results::EtappenErgebnisseErstellen(master, "10 km", {}, gesamt, results::ResultListOptions {});
    QStringList rang;
    for (const results::ResultRow& r : rows.rows)
        rang << eventlines::startNumberText(rows.teilnehmerzeile(r));
    EXPECT_EQ(rang, QStringList({ "1", "5" }));
}

// The status of the first stage that gives a runner one is kept, and keeps the runner from the
// ranking whatever the total; the totals themselves stay as the times give them.
TEST_F(StageRace, AStatusInAnyStageKeepsTheRunnerFromTheRanking)
{
    // Lines of all 20 fields: "start number;performance;status" per runner.
    const auto etappe = [](const QStringList& teilnehmer) {
        // Drops "[Ende]" so the runner lines can be appended before it is added back.
        QStringList lines = eventLines({});
        lines.removeLast();
        for (const QString& t : teilnehmer) {
            const QStringList f = t.split(u';');
            lines << QStringLiteral("%1;Name%1;Vorname;Verein;1980;10 km;M30;%2;;0;0;;GER;-1;;;;;0;%3;")
                         .arg(f[0], f[1], f[2]);
        }
        return lines << "[Ende]";
    };
    // Expected statuses: number 2 gets status 1 from stage 1, `{1,1}`. Number 3 gets status 2 from
    // stage 2; its later 4 is ignored, giving `{2,2}`. Number 4 gets status 5 from stage 3,
    // `{5,3}`. Number 5's "x" in stage 1 is no status, so three runners have one.
    QList<Etappe> etappen(3);
    etappen[0].wettkampfdatei
        = etappe({ "1;00:40:00,0;0", "2;00:30:00,0;1", "3;00:35:00,0;0", "4;00:45:00,0;0", "5;00:50:00,0;x" });
    etappen[1].wettkampfdatei
        = etappe({ "1;00:40:00,0;0", "2;00:30:00,0;2", "3;00:35:00,0;2", "4;00:45:00,0;0", "5;00:50:00,0;0" });
    etappen[2].wettkampfdatei
        = etappe({ "1;00:40:00,0;0", "2;00:30:00,0;0", "3;00:35:00,0;4", "4;99:99:99,99;5", "5;00:50:00,0;0" });
    const results::StageTotals summen = EtappensummenBerechnen(etappen, "10 km", 0, Zeitaufloesung::Zehntel);
    const QHash<QString, results::Etappenstatus> status = results::EtappenStatus(summen);
    EXPECT_EQ(status.size(), 3);
    EXPECT_EQ(status.value("2"), (results::Etappenstatus { 1, 1 }));
    EXPECT_EQ(status.value("3"), (results::Etappenstatus { 2, 2 }));
    EXPECT_EQ(status.value("4"), (results::Etappenstatus { 5, 3 }));
    // A status leaves the sum untouched: number 3's three times of 00:35 give 01:45:00,0.
    EXPECT_EQ(results::EtappenGesamtzeiten(summen).value("3"), "01:45:00,0");

    QStringList rang;
    const results::ResultList rows = results::EtappenErgebnisseErstellen(etappen[0].wettkampfdatei, "10 km", {},
        results::EtappenGesamtzeiten(summen), results::ResultListOptions {}, status);
    for (const results::ResultRow& r : rows.rows)
        rang << eventlines::startNumberText(rows.teilnehmerzeile(r));
    EXPECT_EQ(rang, QStringList({ "1", "5" })); // a status that is no number is none
    // Without the stages' statuses the master stage's own still keeps its runner out.
    const results::ResultList ohne = results::EtappenErgebnisseErstellen(
        etappen[0].wettkampfdatei, "10 km", {}, results::EtappenGesamtzeiten(summen), results::ResultListOptions {});
    // Without the stage statuses, three rows rank: 1, 3 and 5. Number 2 is kept out by its own
    // master-stage status and number 4 by its missing stage-3 result.
    EXPECT_EQ(ohne.rows.size(), 3);
}

TEST_F(StageRace, StagesMatchTheStartNumberAsWrittenAndTheirFirstLine)
{
    // Once with small numbers only and once with a number far beyond the others.
    for (const QString& grosse : { QString("50"), QString("500000000") }) {
        // Names the current large number in any failure message.
        SCOPED_TRACE(grosse.toStdString());
        QList<Etappe> etappen(2);
        // Number 7 stands twice in stage 1 and so gets two rows; number 9 runs "5 km" in the
        // master stage and gets none.
        etappen[0].wettkampfdatei = eventLines({ "7;10 km;00:10:00,0", "7;10 km;00:11:00,0", "A1;10 km;00:12:00,0",
            "8;10 km;00:13:00,0", grosse + ";10 km;00:14:00,0", "9;5 km;00:01:00,0" });
        // Lines are matched by the start number exactly as written: "07" and " 8" do not match 7
        // and 8. The first line of 7, although on "5 km", serves both of 7's rows.
        etappen[1].wettkampfdatei = eventLines({ "07;10 km;00:01:00,0", "7;5 km;00:02:00,0", "7;10 km;00:03:00,0",
            "A1;10 km;00:04:00,0", " 8;10 km;00:05:00,0", grosse + ";10 km;00:06:00,0", "9;10 km;00:07:00,0" });
        const results::StageTotals summen = EtappensummenBerechnen(etappen, "10 km", 0, Zeitaufloesung::Zehntel);
        EXPECT_EQ(summen.toGrid(),
            results::StageGrid({ { "Stnr", "Brutto1", "Brutto2", "Gesamt" },
                { "7", "00:10:00,0", "00:02:00,0", "00:12:00,0" }, // both rows of 7 take its first line
                { "7", "00:11:00,0", "00:02:00,0", "00:13:00,0" }, { "A1", "00:12:00,0", "00:04:00,0", "00:16:00,0" },
                { grosse, "00:14:00,0", "00:06:00,0", "00:20:00,0" },
                { "8", "00:13:00,0", "", "DNF_00:13:00,0" } })); // " 8" is another start number
    }
}

// Stages big enough to be read side by side give each runner what his own lines hold: in every
// stage the first line of his number, its time, and the first stage's status, whatever order the
// lines stand in.
TEST_F(StageRace, BigStagesReadSideBySideGiveEachRunnerHisOwnLines)
{
    // 4000 runners over 4 stages make the stages large enough for side-by-side reading.
    constexpr int Laeufer = 4000;
    constexpr int Etappen = 4;
    // Stage times run from 1800 to 2999 seconds, 30:00 to 49:59, so they fit the two-digit minute
    // field of `linie`.
    const auto sekunden = [](int nummer, int k) { return 1800 + (nummer * 7 + k * 13) % 1200; };
    // A status in one stage for some runners, in two stages for others.
    const auto statusIn = [](int nummer, int k) {
        // A number with remainder k modulo 97 gets status k in stage k. Multiples of 101 get 5 in
        // stage 3 and 1 in stage 4, unless the first rule applies first. For example, 101 gets 4
        // in stage 4 and 5 in stage 3, so its first status is `{5,3}`.
        if (nummer % 97 == k)
            return k;
        if (nummer % 101 == 0 && k >= 3)
            return k == 3 ? 5 : 1;
        return 0;
    };
    const auto linie = [](int nummer, int s, int status) {
        return QStringLiteral("%1;Name%1;Vorname;Verein;1980;10 km;M30;00:%2:%3,0;;0;0;;GER;-1;;;;;0;%4;")
            .arg(nummer)
            .arg(s / 60, 2, 10, QChar(u'0'))
            .arg(s % 60, 2, 10, QChar(u'0'))
            .arg(status);
    };
    QList<Etappe> etappen(Etappen);
    for (int k = 1; k <= Etappen; ++k) {
        QStringList lines = eventLines({});
        lines.removeLast();
        for (int j = 1; j <= Laeufer; ++j) {
            // Even stages list the runners in reverse, so runners do not stand on the same line
            // index in every stage.
            const int nummer = k % 2 == 0 ? Laeufer + 1 - j : j; // every other stage backwards
            lines << linie(nummer, sekunden(nummer, k), statusIn(nummer, k));
        }
        // A second line of the same number in a stage does not count.
        for (int nummer = 50; k > 1 && nummer <= Laeufer; nummer += 50)
            lines << linie(nummer, 100, 2);
        etappen[k - 1].wettkampfdatei = lines << "[Ende]";
    }

    const results::StageTotals summen = EtappensummenBerechnen(etappen, "10 km", 0, Zeitaufloesung::Zehntel);
    // One row per runner: the duplicate lines add no rows.
    ASSERT_EQ(summen.size(), Laeufer);
    for (qsizetype r = 0; r < summen.size(); ++r) {
        const int nummer = summen.startnummer(r).toInt();
        Laufzeit gesamt = 0;
        results::Etappenstatus erwartet;
        for (int k = 1; k <= Etappen; ++k) {
            // Expected stage times are the seconds times 1000, the unit in which `Laufzeit` values
            // are compared here.
            ASSERT_EQ(summen.bruttozeit(r, k), Laufzeit(sekunden(nummer, k)) * 1000) << nummer << " stage " << k;
            gesamt += Laufzeit(sekunden(nummer, k)) * 1000;
            // The expected status is the first nonzero status and the stage where it appears.
            if (erwartet.status == 0 && statusIn(nummer, k) != 0)
                erwartet = { statusIn(nummer, k), k };
        }
        ASSERT_EQ(summen.gesamtzeit(r), gesamt) << nummer;
        ASSERT_EQ(summen.status(r), erwartet) << nummer;
        // Rows come in non-decreasing order of total time.
        if (r > 0) {
            ASSERT_LE(summen.gesamtzeit(r - 1), summen.gesamtzeit(r)) << nummer;
        }
    }
}

TEST_F(StageRace, MissingStageFileGivesNoRanking)
{
    const QStringList master = eventLines({ "1;10 km;01:00:00,0", "2;10 km;00:50:00,0" });
    const QString s2 = datei("s2.vca", eventLines({ "1;10 km;01:00:00,0", "2;10 km;00:40:00,0" }));
    const QString fehlt = dir.filePath("s3.vca");
    const QStringList konfig
        = konfiguration({ "/m.vca", s2, fehlt }, { "[Strecken]", "Lang", "10 km", "[----]", "[Ende_Strecken]" });

    const Etappensummen summen
        = EtappensummenErstellen(master, { "/m.vca", s2, fehlt }, konfig, "Lang", Zeitaufloesung::Zehntel);
    // With a stage file missing, the totals are incomplete: one message names the third stage, the
    // two readable rows still appear under the header, and no totals are given for ranking.
    EXPECT_FALSE(summen.vollstaendig());
    ASSERT_EQ(summen.fehler.size(), 1);
    EXPECT_TRUE(summen.fehler[0].contains("3. Etappe"));
    EXPECT_EQ(summen.grid.toGrid().size(), 3); // what could be read is still shown
    EXPECT_TRUE(summen.gesamtzeiten().isEmpty());
}

TEST_F(StageRace, NetTimesPerStageAfterGrossTotals)
{
    const QString m = datei("m.vca", eventLines({ "1;10 km;00:40:00,0", "2;10 km;99:99:99,99" }, 1));
    const QString s2 = datei("s2.vca", eventLines({ "1;10 km;00:41:00,0", "2;10 km;00:45:00,0" }, 1));
    // A timing record for number 1 whose `LaufZeit[0]` is a fraction of a day, 30 seconds here,
    // read as the start offset. This gives a net time of 40:00 - 0:30 = 39:30 in stage 1.
    TZwischenZeiten start;
    start.Startnr = 1;
    start.Disziplin = "10 km";
    start.LaufZeit[0] = 30.0 / 86400.0; // started 30 s after the gun
    // Written under the timing-file name of the master stage; stage 2 has none.
    ASSERT_TRUE(timingrecords::writeFile(Zeitdateiname(m), { start }).ok());
    QStringList master;
    ASSERT_TRUE(textfile::readLines(m, master).ok());
    const QStringList konfig
        = konfiguration({ m, s2 }, { "[Strecken]", "Lang", "10 km", "10 km", "[----]", "[Ende_Strecken]" });

    // Stage 2 has no results file yet: no net time there, and nothing is wrong.
    const Etappensummen summen = EtappensummenErstellen(master, { m, s2 }, konfig, "Lang", Zeitaufloesung::Zehntel);
    ASSERT_TRUE(summen.vollstaendig()) << summen.fehler.join('\n').toStdString();
    const results::StageGrid g = summen.grid.toGrid();
    EXPECT_EQ(g[0], QStringList({ "Stnr", "Brutto1", "Brutto2", "Netto1", "Netto2", "Gesamt" }));
    // Without a timing file, the net time of stage 2 equals the gross time. The total is built
    // from gross times: 40:00 + 41:00 = 01:21:00.
    EXPECT_EQ(
        zeile(g, "1"), QStringList({ "1", "00:40:00,0", "00:41:00,0", "00:39:30,0", "00:41:00,0", "01:21:00,0" }));
    // Number 2 has no master-stage result, so Netto1 is empty and the total is DNF with only stage
    // 2's time.
    EXPECT_EQ(zeile(g, "2"), QStringList({ "2", "99:99:99,99", "00:45:00,0", "", "00:45:00,0", "DNF_00:45:00,0" }));
}

TEST_F(StageRace, OutputNeedsTheMasterStageOpen)
{
    // A separate session, so the fixture-free document can be switched between events.
    test::TestSession t;
    const QString m = datei("m.vca", eventLines({}));
    const QString s2 = datei("s2.vca", eventLines({}));
    const QStringList konfig = konfiguration({ m, s2 });
    // With a stage and not the master open, preparation fails with one notice naming the requested
    // output, and the stage count stays 0.
    t.document().setEvent(s2);
    EXPECT_FALSE(EtappenausgabeVorbereiten(t.session, "/x.vsg", konfig, { m, s2 }, "Urkunden"));
    ASSERT_EQ(t.prompter.notices().size(), 1);
    EXPECT_EQ(t.prompter.notices()[0],
        "Die für diese Etappenwertung festgelegte Masterveranstaltung ist aktuell nicht in Velocan geöffnet. "
        "Es können deshalb keine Urkunden ausgegeben werden.");
    EXPECT_EQ(t.state().AnzEtappen, 0);

    // With the master open, preparation stores the stage-race file name, the stage files, the
    // configuration lines and the stage count in the state.
    t.document().setEvent(m);
    EXPECT_TRUE(EtappenausgabeVorbereiten(t.session, "/x.vsg", konfig, { m, s2 }, "Ergebnislisten"));
    EXPECT_EQ(t.state().EtapDateiName, "/x.vsg");
    EXPECT_EQ(t.state().EtapDateiListe, QStringList({ m, s2 }));
    EXPECT_EQ(t.state().EtapKonfigListe, konfig);
    EXPECT_EQ(t.state().AnzEtappen, 2);
}
