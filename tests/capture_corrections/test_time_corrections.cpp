// Time corrections, the error list conversion, the split-time import and the slot-count rule,
// against an event served by the test's own station.
#include "capture/corrections/error_list.h"
#include "capture/corrections/split_time_import.h"
#include "capture/corrections/time_correction.h"
#include "capture/detection_processing.h"
#include "capture/result_outbox.h"
#include "core/slot_count.h"
#include "tests/capture_corrections/corrections_fixture.h"

using namespace velocan;
using namespace velocan::correctiontest;

namespace {

// One minute in milliseconds, the unit the tests pass to tage() and compare against ms(); every
// time below is a multiple of it plus an offset, e.g. 41 * kMin + 12'300 for 0:41:12,3.
constexpr qint64 kMin = 60'000;

// Each test gets a served event with runner 7 in "HM" and 123 and 124 in "10K". The results file
// and the error file start empty, so the size checks below count only what the test itself wrote.
class Corrections : public ServedEvent {
protected:
    ResultsFile zeiten;
    ResultsFile fehler;
    // The base SetUp runs first and serve() comes before the files are set up, because both file
    // paths are derived from `path`. A failed clear() is fatal, so the test body does not run on
    // leftover records.
    void SetUp() override
    {
        ServedEvent::SetUp();
        serve(eventLines(kZeitWettbewerbe, { participant(7, "HM"), participant(123, "10K"), participant(124, "10K") }));
        zeiten.setPath(Zeitdateiname(path));
        fehler.setPath(Fehlerdateiname(path));
        ASSERT_TRUE(zeiten.clear());
        ASSERT_TRUE(fehler.clear());
    }
    // The course list is built again from the served event file on each call, so it follows the
    // document as it stands at that moment.
    QList<TStreckenSatz> strecken() const
    {
        return DetectionProcessing::streckenlisteErstellen(t.session.document().Wettkampfdatei());
    }
    // A fresh ResultsFile is loaded from the path, so the checks see what reached the disk and not
    // the state of the fixture's own objects.
    QList<TZwischenZeiten> aufPlatte(const QString& p) const
    {
        ResultsFile f(p);
        f.load();
        return f.records();
    }
};

// With net timing, one split fewer fits: 10 is refused and 9 passes. zielSlot(9, true) gives 11,
// which is 9 splits plus a start slot and a finish slot. Slots 0 and 12 are both invalid.
TEST(SlotCount, BoundsEverySlotAndRefusesCoursesThatDoNotFit)
{
    EXPECT_TRUE(slotcount::passt(10, false));
    EXPECT_FALSE(slotcount::passt(10, true));
    EXPECT_TRUE(slotcount::passt(9, true));
    EXPECT_EQ(slotcount::zielSlot(9, true), 11);
    EXPECT_FALSE(slotcount::gueltigerSlot(0));
    EXPECT_FALSE(slotcount::gueltigerSlot(12));

    // A competition with ten splits and net timing is refused by the correction and the import.
    const QStringList lines = eventLines(
        { "Ultra", "2;0;0;00:00;0;", "0:00:00,0;10;1;", "M30", "[----------]" }, { participant(5, "Ultra") });
    // The document is adopted from lines alone, so the path does not need to exist.
    EventDocument doc;
    doc.adopt("/nonexistent/Lauf.vca", lines, {});
    ResultsFile leer;
    // The runner is still read, but with a refusal text set. Checking twelve zero times then
    // yields no record.
    const std::optional<KorrekturLaeufer> l = korrekturLaeuferLesen(doc, leer, {}, 5);
    ASSERT_TRUE(l);
    EXPECT_FALSE(l->ablehnung.isEmpty());
    EXPECT_FALSE(korrekturPruefen(*l, {}, QList<qint64>(12, 0), false, 0, Zeitaufloesung::Zehntel).datensatz);
    QString grund;
    // The import refuses the same competition and gives the reason through the out parameter.
    EXPECT_FALSE(ZwischenzeitImport::ziel(lines, "Ultra", &grund));
    EXPECT_TRUE(grund.contains("höchstens 9 Zwischenzeiten bei Nettozeitnahme")) << grund.toStdString();
}

// A new runner with a finish only, then his finish removed: the results file and the server's
// event file follow each save.
TEST_F(Corrections, NewFinishAndItsRemovalReachResultsFileAndServer)
{
    // Runner 124 has no stored record yet. His course "10K" has one split and a course start of 10
    // minutes, so slot 1 is labelled as the split and slot 2 as the finish.
    std::optional<KorrekturLaeufer> l = korrekturLaeuferLesen(t.session.document(), zeiten, strecken(), 124);
    ASSERT_TRUE(l);
    EXPECT_FALSE(l->gespeichert);
    EXPECT_EQ(l->zwischenzeiten, 1);
    EXPECT_EQ(l->kursStart, 10 * kMin);
    EXPECT_EQ(slotBeschriftung(*l, 1), "ZwZeit 1");
    EXPECT_EQ(slotBeschriftung(*l, 2), "Endzeit");

    // 41 minutes plus 12.3 s, which at tenths resolution is sent as "00:41:12,3".
    const qint64 ziel = 41 * kMin + 12'300;
    // An empty split with a typed finish and no subtraction of the course start. The record counts
    // two slots, is "OK", and stores the finish unchanged, as the ms() check on disk confirms.
    KorrekturPruefung p = korrekturPruefen(*l, l->datensatz, { 0, ziel }, false, 1.0, Zeitaufloesung::Zehntel);
    ASSERT_TRUE(p.datensatz) << p.meldung.toStdString();
    EXPECT_EQ(p.datensatz->ZwischenZeiten, 2);
    EXPECT_EQ(p.datensatz->Status, "OK");
    KorrekturGespeichert g
        = korrekturSpeichern(t.session, ResultOutbox::of(t.session), zeiten, *p.datensatz, Zeitaufloesung::Zehntel);
    ASSERT_TRUE(g.datei.ok());
    EXPECT_TRUE(g.neu);
    ASSERT_EQ(aufPlatte(zeiten.path()).size(), 1);
    EXPECT_EQ(ms(aufPlatte(zeiten.path()).first().LaufZeit[1]), ziel);
    ASSERT_TRUE(waitForLeistung(124, "00:41:12,3"));
    EXPECT_EQ(leistungAufPlatte(124), "00:41:12,3");

    // Shown again, the stored record is edited; an emptied finish takes the result back.
    l = korrekturLaeuferLesen(t.session.document(), zeiten, strecken(), 124);
    ASSERT_TRUE(l && l->gespeichert);
    // Clearing the finish while typing a 20-minute split turns the record back to "Zwzeit" with
    // one slot. The save edits the one stored record instead of adding one, and the server's
    // result returns to "99:99:99,99".
    p = korrekturPruefen(*l, l->datensatz, { 20 * kMin, 0 }, false, 1.0, Zeitaufloesung::Zehntel);
    ASSERT_TRUE(p.datensatz);
    EXPECT_EQ(p.datensatz->Status, "Zwzeit");
    EXPECT_EQ(p.datensatz->ZwischenZeiten, 1);
    g = korrekturSpeichern(t.session, ResultOutbox::of(t.session), zeiten, *p.datensatz, Zeitaufloesung::Zehntel);
    EXPECT_FALSE(g.neu);
    ASSERT_EQ(aufPlatte(zeiten.path()).size(), 1);
    EXPECT_EQ(aufPlatte(zeiten.path()).first().Status, "Zwzeit");
    ASSERT_TRUE(waitForLeistung(124, "99:99:99,99"));
}

// The stored split is 12 minutes. With subtraction on, the unchanged split stays 12, while the
// typed finish of 50 minutes loses the 10-minute course start and becomes 40.
TEST_F(Corrections, StaggeredStartAndRisingTimesAreChecked)
{
    TZwischenZeiten gespeichert;
    gespeichert.Startnr = 123;
    gespeichert.Disziplin = "10K";
    gespeichert.MaxZwischenZeiten = 1;
    gespeichert.LaufZeit[0] = tage(12 * kMin);
    gespeichert.ZwischenZeiten = 1;
    gespeichert.Status = "Zwzeit";
    ASSERT_TRUE(zeiten.append(gespeichert));
    const std::optional<KorrekturLaeufer> l = korrekturLaeuferLesen(t.session.document(), zeiten, strecken(), 123);
    ASSERT_TRUE(l);
    // The unchanged split stays, the typed finish loses the course start.
    KorrekturPruefung p
        = korrekturPruefen(*l, l->datensatz, { 12 * kMin, 50 * kMin }, true, 1.0, Zeitaufloesung::Zehntel);
    ASSERT_TRUE(p.datensatz) << p.meldung.toStdString();
    EXPECT_EQ(ms(p.datensatz->LaufZeit[0]), 12 * kMin);
    EXPECT_EQ(ms(p.datensatz->LaufZeit[1]), 40 * kMin);

    struct Fall {
        QList<qint64> zeiten;
        bool abziehen;
        QString teil;
    };
    // Each case is refused with the quoted text. Falling times and equal times are refused. All
    // zeros means no times at all. With subtraction, 5 − 10 is negative and 10 − 10 is exactly
    // zero, and both give "kleiner als NULL".
    const QList<Fall> faelle {
        { { 10 * kMin, 9 * kMin }, false, "Die 2. Zeit muss größer als vorherige Zeit sein." },
        { { 12 * kMin, 12 * kMin }, false, "Die 2. Zeit muss größer als vorherige Zeit sein." },
        { { 0, 0 }, false, "keine Laufzeiten" },
        { { 12 * kMin, 5 * kMin }, true, "kleiner als NULL" },
        { { 12 * kMin, 10 * kMin }, true, "kleiner als NULL" },
    };
    for (const Fall& f : faelle) {
        p = korrekturPruefen(*l, l->datensatz, f.zeiten, f.abziehen, 1.0, Zeitaufloesung::Zehntel);
        EXPECT_FALSE(p.datensatz);
        EXPECT_TRUE(p.meldung.contains(f.teil)) << p.meldung.toStdString();
    }
}

// Runner 7's course has a start slot, two splits and a finish, so zielSlot() is 4.
TEST_F(Corrections, SeriesCorrectionLetsEqualTimesPassOnlyWhenAdding)
{
    const std::optional<KorrekturLaeufer> l = korrekturLaeuferLesen(t.session.document(), zeiten, strecken(), 7);
    ASSERT_TRUE(l);
    ASSERT_EQ(l->zielSlot(), 4); // start, two splits, finish
    EXPECT_EQ(slotName(*l, 1), "Startzeit");
    EXPECT_EQ(slotName(*l, 2), "1. Zwischenzeit");
    const QList<qint64> t0 { 1 * kMin, 10 * kMin, 11 * kMin, 30 * kMin };
    // Slot 2 alone gets one minute added (false adds, as 10 → 11 shows). Its new value equals slot
    // 3's 11 minutes and is accepted.
    SerienKorrektur s = serienKorrektur(*l, t0, 2, 2, kMin, false, Zeitaufloesung::Zehntel);
    EXPECT_TRUE(s.meldung.isEmpty()) << s.meldung.toStdString();
    EXPECT_EQ(s.zeiten, (QList<qint64> { kMin, 11 * kMin, 11 * kMin, 30 * kMin }));
    // Past the next time: refused, the times stay.
    s = serienKorrektur(*l, t0, 2, 2, 2 * kMin, false, Zeitaufloesung::Zehntel);
    EXPECT_TRUE(s.meldung.contains("größer oder gleich der nachfolgenden <b>2. Zwischenzeit"))
        << s.meldung.toStdString();
    EXPECT_EQ(s.zeiten, t0);
    // Subtracting one minute from slot 3 gives 10, which equals slot 2. The equality that adding
    // was allowed is refused here.
    s = serienKorrektur(*l, t0, 3, 3, kMin, true, Zeitaufloesung::Zehntel);
    EXPECT_TRUE(s.meldung.contains("kleiner oder gleich der vorangegangenen <b>1. Zwischenzeit"))
        << s.meldung.toStdString();
    // Subtracting 2 minutes from slots 1 to 4 would take the 1-minute start below zero.
    s = serienKorrektur(*l, t0, 1, 4, 2 * kMin, true, Zeitaufloesung::Zehntel);
    EXPECT_TRUE(s.meldung.contains("Startzeit</b> wäre nach der Zeitkorrektur kleiner oder gleich Null"));
    // A range whose first slot comes after its last is refused, and so is a correction of 0.
    s = serienKorrektur(*l, t0, 3, 2, kMin, true, Zeitaufloesung::Zehntel);
    EXPECT_TRUE(s.meldung.contains("<b>ab der</b>"));
    s = serienKorrektur(*l, t0, 1, 1, 0, true, Zeitaufloesung::Zehntel);
    EXPECT_EQ(s.meldung, "Sie haben keine gültige Korrekturzeit angegeben.");
}

// Error records of numbers registered after their detection become the runners' records; an
// unknown number stays.
TEST_F(Corrections, ErrorRecordsOfALateRegistrationMergeIntoTheRightRecord)
{
    // `slot` counts from 1 and is stored at index slot − 1. The record's slot count is set to that
    // slot, so the gross time is its last time.
    const auto fehlerSatz = [](qint32 nr, int slot, qint64 brutto) {
        TZwischenZeiten r = ResultsFile::neuerFehlerDatensatz(nr);
        r.LaufZeit[static_cast<std::size_t>(slot - 1)] = tage(brutto);
        r.ZwischenZeiten = slot;
        return r;
    };
    // 123 has a split already; 124 is new; 999 is still unknown; 7 (net timing) had a split.
    TZwischenZeiten vorhanden;
    vorhanden.Startnr = 123;
    vorhanden.Disziplin = "10K";
    vorhanden.Charakter = 1;
    vorhanden.MaxZwischenZeiten = 1;
    vorhanden.LaufZeit[0] = tage(20 * kMin);
    vorhanden.ZwischenZeiten = 1;
    vorhanden.Status = "Zwzeit";
    ASSERT_TRUE(zeiten.append(vorhanden));
    // Four error records: 123 gets a gross finish of 55 minutes, 124 a first split of 30, unknown
    // 999 a finish, and 7 a first split of 25.
    ASSERT_TRUE(fehler.rewrite({ fehlerSatz(123, 2, 55 * kMin), fehlerSatz(124, 1, 30 * kMin),
        fehlerSatz(999, 2, 50 * kMin), fehlerSatz(7, 1, 25 * kMin) }));

    // The rows are computed from copies. Row 0 (123) already reads "OK" with 55 − 10 = 45 minutes
    // and green colour, and the unknown 999 reads "Fehler" with an empty name.
    FehlerlistenBearbeitung b(t.session.document(), fehler.records());
    const QList<FehlerlistenBearbeitung::Zeile> rows = b.zeilen();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(0).status, "   OK");
    EXPECT_EQ(rows.at(0).farbe, 0x008000u);
    EXPECT_EQ(rows.at(0).leistung, "45:00,0 min ");
    EXPECT_EQ(rows.at(1).status, "   Zwzeit");
    EXPECT_EQ(rows.at(2).status, "   Fehler");
    EXPECT_EQ(rows.at(2).name, "");
    EXPECT_TRUE(b.umwandelbar());
    // The dialog works on copies: nothing of the error file has changed yet.
    EXPECT_EQ(aufPlatte(fehler.path()).first().Status, "Fehler");
    EXPECT_TRUE(aufPlatte(fehler.path()).first().Disziplin.isEmpty());

    // Only the converted records are written. 123's record gains its finish (55 − 10 = 45) next to
    // the kept 20-minute split. 124 is added with 30 − 10 = 20 minutes, and 7 is added as a third
    // record.
    const FehlerlistenUebernahme u = fehlerlisteUebernehmen(zeiten, fehler, b.umwandeln(), Zeitaufloesung::Zehntel);
    ASSERT_TRUE(u.ok());
    const QList<TZwischenZeiten> recs = aufPlatte(zeiten.path());
    ASSERT_EQ(recs.size(), 3);
    EXPECT_EQ(recs.at(0).Startnr, 123);
    EXPECT_EQ(ms(recs.at(0).LaufZeit[0]), 20 * kMin);
    EXPECT_EQ(ms(recs.at(0).LaufZeit[1]), 45 * kMin); // gross minus the course start
    EXPECT_EQ(recs.at(0).ZwischenZeiten, 2);
    EXPECT_EQ(recs.at(0).Status, "OK");
    EXPECT_EQ(recs.at(1).Startnr, 124);
    EXPECT_EQ(recs.at(1).Status, "Zwzeit");
    EXPECT_EQ(ms(recs.at(1).LaufZeit[0]), 20 * kMin);
    // Net timing: the first split point goes behind the start slot.
    EXPECT_EQ(recs.at(2).Startnr, 7);
    // For runner 7, slot 0 stays 0 and the 25 minutes land in slot 1 without any course start
    // taken off.
    EXPECT_EQ(recs.at(2).MaxZwischenZeiten, 3);
    EXPECT_EQ(ms(recs.at(2).LaufZeit[0]), 0);
    EXPECT_EQ(ms(recs.at(2).LaufZeit[1]), 25 * kMin);
    EXPECT_EQ(recs.at(2).ZwischenZeiten, 2);
    // Only the unknown 999 is left in the error file.
    const QList<TZwischenZeiten> rest = aufPlatte(fehler.path());
    ASSERT_EQ(rest.size(), 1);
    EXPECT_EQ(rest.first().Startnr, 999);
    // The one runner the merge has finished, for the server.
    ASSERT_EQ(u.ergebnisse.size(), 1);
    EXPECT_EQ(u.ergebnisse.first().startnummer, 123);
    EXPECT_EQ(u.ergebnisse.first().zeit, "00:45:00,0");
}

// When the results file cannot take the converted records, the error file keeps them.
TEST_F(Corrections, AFailedResultsWriteLeavesTheErrorFileAsItWas)
{
    // A single error record for 124 whose finish is 50 minutes.
    TZwischenZeiten r = ResultsFile::neuerFehlerDatensatz(124);
    r.LaufZeit[1] = tage(50 * kMin);
    ASSERT_TRUE(fehler.rewrite({ r }));
    FehlerlistenBearbeitung b(t.session.document(), fehler.records());
    // The directory "fehlt" does not exist under the test directory, so writing the results file
    // fails.
    ResultsFile unerreichbar(dir.filePath("fehlt/Lauf.vrz"));
    const FehlerlistenUebernahme u
        = fehlerlisteUebernehmen(unerreichbar, fehler, b.umwandeln(), Zeitaufloesung::Zehntel);
    EXPECT_FALSE(u.ok());
    EXPECT_FALSE(u.zeitdatei.message.isEmpty());
    ASSERT_EQ(aufPlatte(fehler.path()).size(), 1);
    EXPECT_EQ(aufPlatte(fehler.path()).first().Startnr, 124);
    // Neither the file on disk nor the in-memory list of the error file lost the record.
    EXPECT_EQ(fehler.count(), 1);
}

// The times of a second station: a number twice gives one record, an unknown number is skipped
// and reported, a finish of 0 is never sent, and the finish goes where the mapping says.
TEST_F(Corrections, SplitTimesOfASecondStationJoinTheResultsFile)
{
    // A zero time leaves its slot at 0.0, and the record counts two slots only when it has a
    // finish.
    const auto quelle = [](qint32 nr, qint64 s1, qint64 s2, const QString& status) {
        TZwischenZeiten r;
        r.Startnr = nr;
        r.Disziplin = "10K";
        r.Charakter = 1;
        r.MaxZwischenZeiten = 1;
        r.LaufZeit[0] = s1 ? tage(s1) : 0.0;
        r.LaufZeit[1] = s2 ? tage(s2) : 0.0;
        r.ZwischenZeiten = s2 ? 2 : 1;
        r.Status = status;
        return r;
    };
    const QString zweite = dir.filePath("Station2.vrz");
    // 123 comes twice, first as a split only and then as a finish only. 555 is not registered in
    // the event.
    ASSERT_TRUE(timingrecords::writeFile(zweite,
        QList<TZwischenZeiten> { quelle(123, 21 * kMin, 0, "OK"), quelle(124, 22 * kMin, 44 * kMin, "OK"),
            quelle(555, 23 * kMin, 46 * kMin, "OK"), quelle(123, 0, 43 * kMin, "OK") }));
    // 124's stored 20-minute split is replaced by the imported 22 minutes.
    TZwischenZeiten vorhanden;
    vorhanden.Startnr = 124;
    vorhanden.Disziplin = "10K";
    vorhanden.MaxZwischenZeiten = 1;
    vorhanden.LaufZeit[0] = tage(20 * kMin);
    vorhanden.ZwischenZeiten = 1;
    vorhanden.Status = "Zwzeit";
    ASSERT_TRUE(zeiten.append(vorhanden));

    ZwischenzeitImport imp;
    ASSERT_EQ(imp.laden(zweite), "");
    EXPECT_EQ(imp.wettbewerbe(), QStringList { "10K" });
    EXPECT_EQ(imp.belegteSlots("10K"), (QList<int> { 1, 2 }));
    // The mapping sends source slot 1 to slot 1 and source slot 2 to slot 2. The two 123 records
    // are joined into one record, and the finishes of 124 and 123 are sent.
    const ZwischenzeitImport::Ergebnis e = imp.importieren(
        t.session, ResultOutbox::of(t.session), zeiten, "10K", { { 1, 1 }, { 2, 2 } }, Zeitaufloesung::Zehntel);
    EXPECT_TRUE(e.meldung.isEmpty());
    EXPECT_EQ(e.unbekannt, QList<qint32> { 555 });
    EXPECT_EQ(e.zusammengefasst, 1);
    EXPECT_EQ(e.gesendet, 2);
    EXPECT_TRUE(ZwischenzeitImport::abschlussMeldung(e).contains("übersprungen: 555"));

    const QList<TZwischenZeiten> recs = aufPlatte(zeiten.path());
    ASSERT_EQ(recs.size(), 2);
    EXPECT_EQ(recs.at(0).Startnr, 124);
    EXPECT_EQ(ms(recs.at(0).LaufZeit[0]), 22 * kMin);
    EXPECT_EQ(ms(recs.at(0).LaufZeit[1]), 44 * kMin);
    EXPECT_EQ(recs.at(0).Status, "OK");
    EXPECT_EQ(recs.at(1).Startnr, 123);
    EXPECT_EQ(ms(recs.at(1).LaufZeit[0]), 21 * kMin); // kept when its second record has no split
    EXPECT_EQ(ms(recs.at(1).LaufZeit[1]), 43 * kMin);
    EXPECT_EQ(recs.at(1).ZwischenZeiten, 2);
    EXPECT_EQ(recs.at(1).Status, "OK");
    ASSERT_TRUE(waitForLeistung(124, "00:44:00,0"));
    ASSERT_TRUE(waitForLeistung(123, "00:43:00,0"));

    // 123's first source record claims "OK" without a finish: nothing was sent for it.
    EXPECT_EQ(e.zeilen.size(), 3);

    // A file of lap records is refused whole.
    const QString runden = dir.filePath("Runden.vrz");
    // One lap record gives a file length the loader refuses before reading any record.
    ASSERT_TRUE(timingrecords::writeFile(runden, QList<TRundenSatz> { TRundenSatz {} }));
    EXPECT_TRUE(imp.laden(runden).contains("kein Vielfaches von 168 Byte"));
    // A missing file gives a fixed message instead of a size complaint.
    EXPECT_EQ(imp.laden(dir.filePath("gibtsnicht.vrz")), "Die angegebene Zeitdatei konnte nicht gefunden werden.");
}

} // namespace
