// Lap capture and lap analysis over the 104-byte lap records of an hour run.
#include "capture/corrections/lap_analysis.h"
#include "capture/corrections/lap_capture.h"
#include "capture/result_outbox.h"
#include "capture/result_sending.h"
#include "tests/capture_corrections/corrections_fixture.h"

#include <limits>

using namespace velocan;
using namespace velocan::correctiontest;

namespace {

// The pure helpers behind the window: 25 laps of 400 m make 10000 m, shown as "10.000", and the
// 150 remaining metres give "10.150". With the last argument true, the same values come out with a
// comma.
TEST(LapCapture, DistancesAndLapLengthsAsTheWindowShowsThem)
{
    RundenDistanz d = gesamtStreckeBerechnen(25, 150, 400.0F, false);
    EXPECT_EQ(d.rundenStrecke, "10.000");
    EXPECT_EQ(d.gesamtText, "10.150");
    d = gesamtStreckeBerechnen(25, 150, 400.0F, true);
    EXPECT_EQ(d.rundenStrecke, "10,000");
    EXPECT_EQ(d.gesamtText, "10,150");

    // Division runs the other way: 10150 m over 400 m laps is 25 whole laps (10000 m) with 150
    // left. With the flag set, the total is given as 10.15 and splits the same.
    std::optional<RundenAufteilung> a = gesamtAufteilen(10150, 400.0F, false);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->runden, 25);
    EXPECT_EQ(a->rest, 150);
    a = gesamtAufteilen(10.15, 400.0F, true);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->runden, 25);
    EXPECT_EQ(a->rest, 150);
    // Without a lap length nothing is divided.
    EXPECT_FALSE(gesamtAufteilen(10150, 0.0F, false));
    // A NaN lap length is refused like 0 instead of yielding a lap count.
    EXPECT_FALSE(gesamtAufteilen(10150, std::numeric_limits<float>::quiet_NaN(), false));

    // 20000 is accepted and 20001 refused, so the upper bound is inclusive. 0 and 50 fall below
    // 100. Text that is no number, "nan" included, gets the numbers-only message, not the range
    // message.
    const struct {
        const char* text;
        bool ok;
        const char* fehler;
    } faelle[] = {
        { "400", true, "" },
        { "20000", true, "" },
        { "20001", false, "Sie müssen eine Streckenlänge zwischen 100 m und 20.000 m eingeben!" },
        { "50", false, "Sie müssen eine Streckenlänge zwischen 100 m und 20.000 m eingeben!" },
        { "0", false, "Sie müssen eine Streckenlänge zwischen 100 m und 20.000 m eingeben!" },
        { "vier", false, "Bitte geben Sie in dieses Eingabefeld nur Zahlen ein." },
        { "nan", false, "Bitte geben Sie in dieses Eingabefeld nur Zahlen ein." },
    };
    for (const auto& f : faelle) {
        const RundenlaengeEingabe e = rundenlaengePruefen(QString::fromUtf8(f.text));
        EXPECT_EQ(e.laenge.has_value(), f.ok) << f.text;
        EXPECT_EQ(e.fehler, QString::fromUtf8(f.fehler)) << f.text;
    }
    // Whole metres show no fraction and group thousands with a dot; 333.5 shows three decimals
    // after a comma.
    EXPECT_EQ(formatRundenLaenge(400.0F), "400");
    EXPECT_EQ(formatRundenLaenge(1000.0F), "1.000");
    EXPECT_EQ(formatRundenLaenge(333.5F), "333,500");
}

// Serves an hour-run event with runners 1 and 2 of "LG Nord" and runner 3 of "TSV Süd", then loads
// that event's lap file into datei before each test.
class Laps : public ServedEvent {
protected:
    RundenDatei datei;
    void SetUp() override
    {
        ServedEvent::SetUp();
        serve(eventLines(kStundenlauf,
            { participant(1, "Stundenlauf", "LG Nord"), participant(2, "Stundenlauf", "LG Nord"),
                participant(3, "Stundenlauf", "TSV Süd") },
            { "Stundenlauf", "0", "0", "1", "3;3;3;0;", "[-----]" }));
        datei = RundenDatei(Zeitdateiname(path));
        // laden returns an empty string on success; otherwise the string is the error text, as the
        // torn-file test checks.
        ASSERT_EQ(datei.laden(), "");
    }
    // Builds a record for a 400 m course: the total is laps × 400, run time and clock time are
    // both laufzeitMs, and the start time stays 0 unless startMs is non-zero.
    static TRundenSatz satz(qint32 nr, int runden, qint64 laufzeitMs, qint64 startMs = 0)
    {
        TRundenSatz r;
        r.Startnr = nr;
        r.Disziplin = "Stundenlauf";
        r.Charakter = 3;
        r.Rundenlaenge = 400.0F;
        r.Runden = runden;
        r.Gesamtstrecke = static_cast<float>(runden * 400);
        r.Startzeit = startMs ? tage(startMs) : 0.0;
        r.Laufzeit = tage(laufzeitMs);
        r.Uhrzeit = tage(laufzeitMs);
        return r;
    }
};

// Lap counts of an hour run reach the results file and the server; a total of 0 asks first.
TEST_F(Laps, CapturedLapsReachTheServerAndATotalOfZeroAsksBeforeDeleting)
{
    RundenSpeichern s;
    s.startnr = 1;
    s.wettbewerb = "Stundenlauf";
    s.erfassungsmaske = 3;
    s.laenge = 400.0F;
    s.runden = 25;
    s.rest = 150;
    // The total is given alongside laps and rest and matches them: 25 × 400 + 150 = 10150.
    s.gesamt = 10150;
    // Remaining-metre capture creates no record.
    RundenGespeichert g = rundenSpeichern(t.session, datei, RundenModus::Restmeter, s);
    EXPECT_FALSE(g.geschrieben);
    EXPECT_FALSE(QFileInfo::exists(datei.path()));
    ASSERT_TRUE(waitForLeistung(1, "10.150"));

    // In lap mode one record is written, keeping the 150 remaining metres and Kennung 1, and the
    // result also lands on disk.
    g = rundenSpeichern(t.session, datei, RundenModus::Stundenlauf, s);
    ASSERT_TRUE(g.geschrieben);
    QList<TRundenSatz> recs;
    ASSERT_TRUE(timingrecords::readFile(datei.path(), recs));
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(recs.at(0).Runden, 25);
    EXPECT_EQ(recs.at(0).Gesamtstrecke, 10150.0F);
    EXPECT_EQ(recs.at(0).Restmeter, 150.0F);
    EXPECT_EQ(recs.at(0).Kennung, 1);
    EXPECT_EQ(leistungAufPlatte(1), "10.150");

    // "Nein" keeps the records; "Ja" removes every record of the number and takes the result back.
    ASSERT_TRUE(datei.schreiben(QList<TRundenSatz>(datei.saetze()) << satz(1, 26, 3'600'000) << satz(2, 3, 700'000)));
    // A total of 0 triggers the delete question. With "Nein" the save is abandoned, nothing is
    // sent and all 3 records stay.
    s.gesamt = 0;
    t.prompter.script({ MsgResult::No });
    g = rundenSpeichern(t.session, datei, RundenModus::Stundenlauf, s);
    EXPECT_TRUE(g.abgebrochen);
    EXPECT_FALSE(g.gesendet);
    ASSERT_TRUE(timingrecords::readFile(datei.path(), recs));
    EXPECT_EQ(recs.size(), 3);
    t.prompter.script({ MsgResult::Yes });
    g = rundenSpeichern(t.session, datei, RundenModus::Stundenlauf, s);
    EXPECT_TRUE(g.geloescht);
    EXPECT_EQ(t.prompter.texts().last(), "Möchten Sie das Ergebnis für die Startnummer 1 wirklich löschen?");
    ASSERT_TRUE(timingrecords::readFile(datei.path(), recs));
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(recs.first().Startnr, 2);
    // After the deletion, the server's result for number 1 reads "99:99:99,99".
    ASSERT_TRUE(waitForLeistung(1, "99:99:99,99"));
}

// A new lap length: the file holds the new totals before the first total goes to the server.
TEST_F(Laps, ANewLapLengthRewritesTheFileBeforeSendingTheTotals)
{
    TRundenSatz meter = satz(1, 20, 3'000'000);
    meter.Restmeter = 100.0F;
    TRundenSatz km = satz(2, 20, 3'000'000);
    // A record with Charakter 4 keeps its total in kilometres: the same 20 laps and 100 m give
    // 10.1 below, against 10100 for the Charakter 3 record.
    km.Charakter = 4;
    km.Restmeter = 100.0F;
    ASSERT_TRUE(datei.schreiben({ meter, km }));
    // New length 500: 20 × 500 + 100 = 10100. The file is rewritten first, then one request per
    // record carries the new total text, and a closing "Listenende" request follows.
    const RundenlaengeAenderung a = rundenlaengeAendern(t.session.client().ClientID(), datei, 500.0F);
    ASSERT_TRUE(a.datei.ok());
    QList<TRundenSatz> recs;
    ASSERT_TRUE(timingrecords::readFile(datei.path(), recs));
    EXPECT_EQ(recs.at(0).Gesamtstrecke, 10100.0F);
    EXPECT_EQ(recs.at(0).Rundenlaenge, 500.0F);
    EXPECT_FLOAT_EQ(recs.at(1).Gesamtstrecke, 10.1F);
    ASSERT_EQ(a.anfragen.size(), 3);
    EXPECT_EQ(a.anfragen.at(0).anfrage.Name, "10.100;");
    EXPECT_EQ(a.anfragen.at(1).anfrage.Name, "10,100;");
    EXPECT_EQ(a.anfragen.at(2).anfrage.Befehl, "Listenende");

    // Starts at -1 so the wait can tell "no report yet" from a report of 0 confirmed requests.
    int bestaetigt = -1;
    QObject context;
    nacheinanderSenden(ResultOutbox::of(t.session), &context, a.anfragen, 5000,
        [&](const Sendebericht& b) { bestaetigt = b.bestaetigt; });
    ASSERT_TRUE(sockettest::waitUntil([&] { return bestaetigt >= 0; }));
    // All three requests are confirmed, the closing one included.
    EXPECT_EQ(bestaetigt, 3);
    EXPECT_EQ(leistungAufPlatte(1), "10.100");
    EXPECT_EQ(leistungAufPlatte(2), "10,100");
}

TEST_F(Laps, LapTimesAverageAndMarkedLaps)
{
    constexpr qint64 kMin = 60'000;
    // Written out of order. Runner 1 passes at 5:00, 10:10 and 15:05 (laps of 5:00, 5:10 and
    // 4:55), runner 2 has 0 laps, and runner 3 passes twice at 6:00.
    ASSERT_TRUE(datei.schreiben({ satz(1, 1, 5 * kMin), satz(3, 1, 6 * kMin), satz(1, 2, 10 * kMin + 10'000),
        satz(1, 3, 15 * kMin + 5'000), satz(2, 0, 4 * kMin), satz(3, 2, 6 * kMin) }));
    RundenAnalyse ra;
    ASSERT_EQ(ra.laden(t.session.document()), "");
    EXPECT_EQ(ra.startnummern(), (QList<qint32> { 1, 2, 3 }));

    QList<RundenAnalyse::Zeile> rows = ra.einzel(1, true);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).zellen,
        (QStringList {
            "1", "1", " Name1,  Vorname1", "1", "0", "400,000", "0:00:00,0", "0:05:00,0", "0:05:00,0", "0:05:00,0" }));
    EXPECT_EQ(rows.at(1).zellen.at(9), "0:05:10,0");
    EXPECT_EQ(rows.at(2).zellen.at(9), "0:04:55,0");
    // (300 + 310 + 295) / 3 = 301.67 s shows as ",6", so tenths are cut, not rounded. With true,
    // the result is (310 + 295) / 2 = 302.5 s, the average without the first lap.
    EXPECT_EQ(RundenAnalyse::zeitText(*RundenAnalyse::durchschnitt(rows, false)), "0:05:01,6");
    EXPECT_EQ(RundenAnalyse::zeitText(*RundenAnalyse::durchschnitt(rows, true)), "0:05:02,5");
    // None of runner 1's laps lies far enough from the average to be marked.
    EXPECT_FALSE(RundenAnalyse::markieren(rows, *RundenAnalyse::durchschnitt(rows, false), false));

    // Two passings at the same time are a lap of 0, not of a whole day.
    QList<RundenAnalyse::Zeile> gleich = ra.einzel(3, true);
    ASSERT_EQ(gleich.size(), 2);
    EXPECT_EQ(gleich.at(1).zellen.at(9), "0:00:00,0");
    // "Alle": no lap times; records with 0 laps give no row.
    rows = ra.einzel(0, false);
    // Runner 2's record with 0 laps gives no row, so 6 records make 5 rows.
    EXPECT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows.at(0).zellen.at(9).isEmpty());

    QList<RundenAnalyse::Zeile> m(3);
    m[0].rundenzeit = 6 * kMin + 40'000;
    m[1].rundenzeit = 3 * kMin + 20'000;
    m[2].rundenzeit = 8 * kMin + 10'000;
    // Against a 5:00 average, 6:40 and 3:20 (a third off either way) get mark 1, and 8:10 gets
    // mark 2.
    EXPECT_TRUE(RundenAnalyse::markieren(m, 5 * kMin, false));
    EXPECT_EQ(m[0].markierung, 1);
    EXPECT_EQ(m[1].markierung, 1);
    EXPECT_EQ(m[2].markierung, 2);

    // Team mode: the club's runners in file order, lap times between passings of any member.
    EXPECT_EQ(ra.teamWertungen(), QStringList { "Stundenlauf" });
    EXPECT_EQ(ra.vereine("Stundenlauf"), (QStringList { "LG Nord", "TSV Süd" }));
    // The club's start numbers are joined and framed by dashes.
    EXPECT_EQ(ra.startnummernFeld("Stundenlauf", "LG Nord"), "-1-2-");
    const QList<RundenAnalyse::Zeile> team = ra.team("Stundenlauf", "LG Nord", true);
    // LG Nord's rows are only runner 1's three, since runner 2's one record has 0 laps.
    ASSERT_EQ(team.size(), 3);
    EXPECT_EQ(team.at(0).zellen.at(2), " LG Nord -  Name1,  Vorname1");

    // The export: header, the rows of each runner and an empty line after each, Windows-1252, CR LF.
    const QString csv = dir.filePath("Runden.CSV");
    ASSERT_TRUE(ra.exportieren(csv, false));
    QByteArray bytes;
    ASSERT_TRUE(textfile::readBytes(csv, bytes));
    const QList<QByteArray> lines = bytes.split('\n');
    // Header, runner 1's 3 rows and a blank line, runner 3's 2 rows and a blank line make 8 lines;
    // splitting after the final LF adds an empty ninth piece.
    ASSERT_EQ(lines.size(), 9); // the last CR LF ends the file
    EXPECT_EQ(
        lines.at(0), "Lfd.-Nr.;Startnr;Name;Runden;Restmeter;Gesamt;Startzeit;Laufzeit;Uhrzeit;Rundenzeit;Strecke;\r");
    EXPECT_EQ(lines.at(1), "1;1; Name1,  Vorname1;1;0;400,000;0:00:00,0;0:05:00,0;0:05:00,0;0:05:00,0;;\r");
    EXPECT_EQ(lines.at(4), "\r");
    EXPECT_EQ(lines.at(5).left(4), "1;3;");
    EXPECT_EQ(lines.at(7), "\r");
    const QStringList teamLines = ra.exportZeilen(true);
    ASSERT_EQ(teamLines.size(), 8); // header, 3 rows and an empty line, 2 rows and an empty line
    EXPECT_TRUE(teamLines.at(1).endsWith(";Stundenlauf;"));
    EXPECT_TRUE(bytes.contains("S\xFC"
                               "d")
        || !bytes.contains("S\xC3\xBC"
                           "d"));
}

TEST_F(Laps, AnEventThatIsNoLapEventOrATornFileIsRefused)
{
    // RecordSize + 10 bytes is no multiple of the record size, so both readers refuse the file and
    // datei keeps no records.
    QByteArray halb(TRundenSatz::RecordSize + 10, '\0');
    ASSERT_TRUE(textfile::writeBytes(datei.path(), halb));
    RundenAnalyse ra;
    EXPECT_TRUE(ra.laden(t.session.document()).contains("kein Vielfaches von 104 Byte"));
    EXPECT_TRUE(datei.laden().contains("kein Vielfaches von 104 Byte"));
    EXPECT_TRUE(datei.saetze().isEmpty());

    // An event of timed competitions is refused by the analysis and by rundenEventPruefen alike.
    const QStringList zeitlauf = eventLines(kZeitWettbewerbe, { participant(1, "10K") });
    t.document().adopt(path, zeitlauf, {});
    EXPECT_TRUE(ra.laden(t.session.document()).contains("kein Runden- oder Stundenlauf"));
    EXPECT_FALSE(rundenEventPruefen(zeitlauf).isEmpty());
}

} // namespace
