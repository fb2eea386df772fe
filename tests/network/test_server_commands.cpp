// One case per command word of both ports: what the request does to the event, whether the batch
// saves, and which replies go to whom.
#include "core/event_header.h"
#include "core/event_lines.h"
#include "core/network/protocol_records.h"
#include "core/number_ranges.h"
#include "tests/network/server_fixture.h"

#include <functional>

using namespace velocan;
using namespace velocan::servertest;
namespace el = velocan::eventlines;

namespace {

using P = ServerPort;
using Check = std::function<void(const EventDocument&, const RequestServer&, const BatchResult&)>;

// One row of the table holds the request, the replies it must cause, whether its batch saves, and
// an optional check of document, server or batch result. The other fields set up the fixture
// first. Their defaults send on the requests port, with nothing applied before and the timing
// window closed.
struct CommandCase {
    const char* name;
    NetzAnfrage request;
    // The loop compares this with sent(r) as one list, so both the order and the number of replies
    // count.
    QList<Sent> replies;
    // When true, the file after the batch must equal the document in memory. When false, it must
    // equal the file as it was before the request.
    bool saves;
    // Empty by default. The loop calls it only when it is set.
    Check check = {};
    P port = P::Requests;
    // These are sent on the case's own port, and the file snapshot is taken after them, so their
    // saves don't count against saves.
    QList<NetzAnfrage> before = {}; // applied in an earlier batch
    bool timingOpen = false;
    // Copied into the fake timing window before the batch. The Runde+ case expects its passing to
    // carry this time.
    QString clock = {};
    // Compared whole with timingQueueLines, so an empty list means the batch queues nothing.
    QStringList queue = {};
    ErzwungeneEndzeit endzeit = {}; // what the open timing window does with a manual result
};

// Looks the runner up again at check time, so the check follows a line that was inserted or moved.
QString lineIn(const EventDocument& d, int startnummer)
{
    const int i = d.participantIndex(startnummer);
    // A missing number gives an empty line. The Loeschen and Korrektur2 cases rely on this when
    // they expect an empty field 1 for a number that is gone.
    return i < 0 ? QString() : d.Wettkampfdatei().at(i);
}

// Fields count from 1: in "8;Eva;Engel;..." field 1 is 8, field 3 is Engel and field 8 is the
// result.
Check field(int startnummer, int n, const QString& value)
{
    return [=](const EventDocument& d, const RequestServer&, const BatchResult&) {
        // The message names field and runner, so a failure in the big table shows which check
        // broke.
        EXPECT_EQ(el::field(lineIn(d, startnummer), n), value) << "field " << n << " of " << startnummer;
    };
}

// Compares a whole line at a fixed index. Header rows are checked this way, such as the
// automatic-number row at 8 and the range rows at 16 and 17.
Check lineAt(int index, const QString& value)
{
    return [=](const EventDocument& d, const RequestServer&, const BatchResult&) {
        EXPECT_EQ(d.Wettkampfdatei().at(index), value);
    };
}

// Lets one case test several lines. Each check runs even after an earlier one fails, because
// EXPECT_EQ does not stop the test.
Check all(QList<Check> checks)
{
    return [=](const EventDocument& d, const RequestServer& s, const BatchResult& r) {
        for (const Check& c : checks)
            c(d, s, r);
    };
}

// Takes the request by value, so each case changes its own copy and the builder's result stays as
// it was.
NetzAnfrage with(NetzAnfrage a, const std::function<void(NetzAnfrage&)>& change)
{
    change(a);
    return a;
}

} // namespace

// Each case reopens the same event, so no case sees what an earlier one saved.
TEST_F(ServerTest, EveryCommandWordHasItsCase)
{
    // Lists of the ports a reply is expected on, used in the replies column.
    const QList<P> results = { P::Requests, P::LapCounting, P::ResultCopies };
    const QList<P> requestsThenLap = { P::Requests, P::LapCounting };
    const QList<P> lap = { P::LapCounting };
    const QList<P> requests = { P::Requests };
    // Row holding the automatic-number switch and the next automatic number: after -1 takes 17 it
    // reads "True;18".
    const int line8 = 8;
    // Row that a used-up range sets to "False" when it switches the automatic numbers off.
    const int rangeFlag = 15;
    const QString ein = "Einzelergebnis";

    // The rows up to the lap-counting section go to the requests port. The rows after it set port
    // to LapCounting.
    const QList<CommandCase> cases = {
        // Port 52997
        { .name = "Kampfrichter+ registers the connection's address, not the one the record names",
            .request = with(request(commands::KampfrichterPlus), [](NetzAnfrage& a) { a.Vorname = "10.1.1.1"; }),
            .replies = {},
            .saves = false,
            .check = [](const EventDocument&, const RequestServer& s,
                         const BatchResult&) { EXPECT_EQ(s.KampfrichterListe(), QStringList({ "192.168.0.7" })); } },
        { .name = "Kampfrichter- removes every entry of the address",
            .request = request(commands::KampfrichterMinus),
            .replies = {},
            .saves = false,
            .check = [](const EventDocument&, const RequestServer& s,
                         const BatchResult&) { EXPECT_TRUE(s.KampfrichterListe().isEmpty()); },
            .before = { request(commands::KampfrichterPlus), request(commands::KampfrichterPlus) } },
        { .name = "Restmeter",
            .request = result(commands::Restmeter, 7, "1234;"),
            .replies = { { ein, requests, 7, -1, 0 } },
            .saves = true,
            .check = field(7, 8, "1234") },
        { .name = "Urkundenliste raises the counters of the listed numbers; \"12 \" is no number of a line",
            .request = with(request(commands::Urkundenliste),
                [](NetzAnfrage& a) {
                    a.Urkunde = 1;
                    // "12 " is not taken as 12. Runner 12's counter goes from 3 (the value the
                    // Korrektur2 case carries over) to 4, not 5, and 7's goes from 0 to 1.
                    a.setListentextLines({ "12", "7", "12 " });
                }),
            .replies = { { "Urkundenliste", requests, 0, -1, 0 } },
            .saves = true,
            .check = all({ field(12, 11, "4"), field(7, 11, "1"), field(3, 11, "0") }) },
        { .name = "Ergebnisse",
            .request = result(commands::Ergebnisse, 5, "0:12:34,5;"),
            .replies = { { ein, results, 5, -1, 0, "0:12:34,5;" } },
            .saves = true,
            .check = field(5, 8, "0:12:34,5") },
        { .name = "Ergebnisse while the timing window is open is stored there first, then in the line",
            .request = result(commands::Ergebnisse, 5, "1:02:03,4;"),
            .replies = { { ein, results, 5, -1, 0, "01:02:03,4;" } },
            .saves = true,
            .check = field(5, 8, "01:02:03,4"),
            .timingOpen = true,
            .endzeit = { ErzwungeneEndzeit::Art::Gespeichert, "01:02:03,4" } },
        { .name = "Ergebnisse the timing window cannot store is refused, never acknowledged",
            .request = result(commands::Ergebnisse, 5, "1:02:03,4;"),
            .replies = { { "ErrorCode7", {}, 5, 0, 5 } },
            .saves = false,
            .check = field(5, 8, "0:45:00,0"),
            .timingOpen = true,
            .endzeit = { ErzwungeneEndzeit::Art::Abgewiesen, "Die Zeit passt nicht" } },
        { .name = "Ergebnisse of a participant the timing window does not time is written as usual",
            .request = result(commands::Ergebnisse, 5, "1:02:03,4;"),
            .replies = { { ein, results, 5, -1, 0, "1:02:03,4;" } },
            .saves = true,
            .check = field(5, 8, "1:02:03,4"),
            .timingOpen = true },
        { .name = "Ergebnisse deleting a result while the timing window is open is written",
            .request = result(commands::Ergebnisse, 12, "99:99:99,99;"),
            .replies = { { ein, results, 12, -1, 0, "99:99:99,99" } },
            .saves = true,
            .check = field(12, 8, "99:99:99,99"),
            .timingOpen = true },
        { .name = "Ergebnisliste is saved with its batch",
            .request = result(commands::Ergebnisliste, 3, "0:39:59,9;"),
            .replies = { { ein, results, 3, -1, 0, "0:39:59,9;" } },
            .saves = true,
            .check = field(3, 8, "0:39:59,9") },
        { .name = "chipErgebnis",
            .request = result(commands::ChipErgebnis, 7, "0:41:00,3;"),
            .replies = { { ein, results, 7, -1, 0, "0:41:00,3;" } },
            .saves = true,
            .check = field(7, 8, "0:41:00,3") },
        { .name = "LoeschErgebnis",
            .request = result(commands::LoeschErgebnis, 12, "99:99:99,99;"),
            .replies = { { ein, results, 12, -1, 0, "99:99:99,99" } },
            .saves = true,
            .check = field(12, 8, "99:99:99,99") },
        { .name = "Listenende answers with the number of the last result",
            .request = request(commands::Listenende),
            .replies = { { "Ergebnisliste", requests, 12, -1, 0 } },
            .saves = true,
            .before = { result(commands::Ergebnisliste, 12, "0:50:00,0;") } },
        { .name = "Abmeldung", .request = request(commands::Abmeldung), .replies = {}, .saves = false },
        { .name = "Runde+ while the timing window is open queues a passing at its clock",
            .request = request(commands::RundePlus, 7),
            .replies = {},
            .saves = false,
            .timingOpen = true,
            .clock = "9:05:03,4",
            .queue = { "000001 09:05:03.4 S0000007L001101M" } },
        { .name = "Runde+ while the timing window is closed does nothing",
            .request = request(commands::RundePlus, 7),
            .replies = {},
            .saves = false },
        { .name = "LoescheVerein puts the club on the negative list",
            .request = with(request(commands::LoescheVerein),
                [](NetzAnfrage& a) {
                    // The competition goes in Vorname and the club in Name. The expected reply's
                    // word is that competition text, "Team 10K".
                    a.Vorname = "Team 10K";
                    a.Name = "LG Nord";
                }),
            .replies = { { "Team 10K", requests, 0, 0, 0, "VeGeloescht" } },
            .saves = true,
            .check =
                [](const EventDocument& d, const RequestServer&, const BatchResult&) {
                    // The new entry is the line right after the [Negativliste] header.
                    EXPECT_EQ(d.Wettkampfdatei().at(d.Wettkampfdatei().indexOf("[Negativliste]") + 1),
                        "Volkssport;ohne Verein; ;LG Nord;");
                } },
        { .name = "RenameTeams renames the club of one competition and tells every station",
            .request = with(request(commands::RenameTeams),
                [](NetzAnfrage& a) {
                    // Verein is the club to rename and Name its new name. The semicolon in
                    // "LG;Süd" is dropped, since the check expects "LGSüd" in a line split at
                    // semicolons.
                    a.Verein = "LG Nord";
                    a.Name = "LG;Süd";
                    a.Wettbewerb = "5K";
                }),
            .replies = { { "RenameTeams", requests, 0, -1, 1 } },
            .saves = true,
            .check =
                [](const EventDocument& d, const RequestServer& s, const BatchResult& b) {
                    // Runner 7 gets the new name while 3 keeps LG Nord, so only the 5K
                    // competition's club changes.
                    field(7, 4, "LGSüd")(d, s, b);
                    field(3, 4, "LG Nord")(d, s, b);
                } },
        { .name = "RenameTeams of a club nobody has saves nothing",
            .request = with(request(commands::RenameTeams),
                [](NetzAnfrage& a) {
                    // This differs from "LG Nord" only in case. It renames nothing and the batch
                    // doesn't save, so the club match is case-sensitive.
                    a.Verein = "lg nord";
                    a.Name = "X";
                }),
            .replies = { { "RenameTeams", requests, 0, -1, 0 } },
            .saves = false },
        { .name = "Hinzufuegen with a typed number inserts in start-number order",
            .request = registration(8),
            .replies = { { "Empfangen", requestsThenLap, 8, 0, 6 } },
            .saves = true,
            .check =
                [](const EventDocument& d, const RequestServer&, const BatchResult&) {
                    // The new line sits right after 7's, keeping number order. It starts with
                    // result 99:99:99,99 and certificate counter 0.
                    const int i = d.participantIndex(8);
                    EXPECT_EQ(d.Wettkampfdatei().at(i - 1).left(2), "7;");
                    EXPECT_EQ(d.Wettkampfdatei().at(i),
                        "8;Eva;Engel;LG Süd;1992;10K;M30;99:99:99,99;;0;0;10,00{00,00};GER;-1;;;;;0;0;");
                } },
        { .name = "Hinzufuegen -1 takes the automatic number",
            .request = registration(-1),
            .replies = { { "Empfangen", requestsThenLap, -1, 0, 6 } },
            .saves = true,
            .check = all({ field(17, 3, "Engel"), lineAt(line8, "True;18") }) },
        { .name = "Hinzufuegen -2 takes the next number of the competition's range",
            .request = registration(-2),
            .replies = { { "Empfangen", requestsThenLap, -2, 0, 6 } },
            .saves = true,
            .check = all({ field(60, 3, "Engel"), lineAt(16, "10K;1;100;61;"), lineAt(17, "5K;40;200;41;") }) },
        { .name = "Hinzufuegen with a class the competition does not admit",
            .request = registration(8, "5K", "W30"),
            .replies = { { "ErrorCode1", {}, 0, 0, 0 } },
            .saves = false },
        { .name = "Hinzufuegen with a taken number",
            .request = registration(7),
            .replies = { { "ErrorCode2", {}, 7, 0, 6 } },
            .saves = false },
        { .name = "Hinzufuegen -2 with a used-up range switches the automatic numbers off",
            .request = registration(-2, "Staffel", "MIX"),
            .replies = { { "ErrorCode8", requests, 0, 0, 0 } },
            .saves = true,
            .check = all({ lineAt(line8, "False;17"), lineAt(rangeFlag, "False") }) },
        { .name = "Loeschen",
            .request = request(commands::Loeschen, 7),
            .replies = { { "Gelöscht", requestsThenLap, 7, 0, 4, "", 200 } },
            .saves = true,
            .check = field(7, 1, "") },
        { .name = "Korrektur1 rebuilds the line and keeps result and certificate counter",
            .request = with(registration(5),
                [](NetzAnfrage& a) {
                    a.Befehl = "Korrektur1";
                    // Zusatznummer names the line to correct. Equal to Startnummer, the number
                    // stays, and the check expects 5's result 0:45:00,0 and counter 2 next to the
                    // request's name and club.
                    a.Zusatznummer = 5;
                }),
            .replies = { { "Korrigiert1", requestsThenLap, 5, 5, 0, "", 200 } },
            .saves = true,
            .check =
                [](const EventDocument& d, const RequestServer&, const BatchResult&) {
                    EXPECT_EQ(
                        lineIn(d, 5), "5;Eva;Engel;LG Süd;1992;10K;M30;0:45:00,0;;0;2;10,00{00,00};GER;-1;;;;;0;0;");
                } },
        { .name = "Korrektur2 moves the line to the new number",
            .request = with(registration(15),
                [](NetzAnfrage& a) {
                    a.Befehl = "Korrektur2";
                    // 12 is the old number and 15 the new one. 12's line goes away, and 15 carries
                    // 12's result 0:40:00,0, its counter 3 and the request's name.
                    a.Zusatznummer = 12;
                }),
            .replies = { { "Korrigiert2", requestsThenLap, 15, 12, 0, "", 200 } },
            .saves = true,
            .check = all({ field(12, 1, ""), field(15, 8, "0:40:00,0"), field(15, 11, "3"), field(15, 3, "Engel") }) },
        { .name = "Korrektur3",
            .request = with(registration(3, "10K", "W30"),
                [](NetzAnfrage& a) {
                    a.Befehl = "Korrektur3";
                    // The number stays 3, and the line takes the request's name with class W30 in
                    // 10K.
                    a.Zusatznummer = 3;
                }),
            .replies = { { "Korrigiert3", requestsThenLap, 3, 3, 0, "", 200 } },
            .saves = true,
            .check = field(3, 3, "Engel") },

        // Port 53243
        { .name = "Abmelden closes the lap-counting port",
            .request = request(commands::Abmelden),
            .replies = {},
            .saves = false,
            .check = [](const EventDocument&, const RequestServer&,
                         const BatchResult& r) { EXPECT_TRUE(r.closeLapCountingPort); },
            .port = P::LapCounting },
        { .name = "lap counting: Ergebnisse",
            .request = result(commands::Ergebnisse, 7, "25;"),
            .replies = { { ein, lap, 7, -1, 0 }, { ein, requests, 7, -1, 0 } },
            .saves = true,
            .check = field(7, 8, "25"),
            .port = P::LapCounting },
        { .name = "lap counting: Ergebnisliste",
            .request = result(commands::Ergebnisliste, 3, "12,345;"),
            .replies = { { ein, lap, 3, -1, 0 }, { ein, requests, 3, -1, 0 } },
            .saves = true,
            .check = field(3, 8, "12,345"),
            .port = P::LapCounting },
        { .name = "lap counting: RundeZaehlen",
            .request = with(result(commands::RundeZaehlen, 7, "0:45:10,2;"),
                [](NetzAnfrage& a) {
                    a.Zusatznummer = 12;
                    a.Wettbewerb = "10K";
                    // These three reappear in the expected Zieleinlauf word: 12 after the prefix,
                    // then the result, then competition and first name.
                    a.Vorname = "Anna";
                }),
            .replies = { { "Zieleinlauf;12;0:45:10,2;10K;Anna;", lap, 7, 0, 0 },
                { "Zieleinlauf;12;0:45:10,2;10K;Anna;", requests, 7, 0, 0 } },
            .saves = true,
            .check = field(7, 8, "0:45:10,2"),
            .port = P::LapCounting },
        { .name = "lap counting: Restmeter",
            .request = with(result(commands::Restmeter, 7, "10350;"), [](NetzAnfrage& a) { a.Zusatznummer = 350; }),
            .replies = { { "Restmeter;350;10350;", lap, 7, 0, 0 }, { "Restmeter;350;10350;", requests, 7, 0, 0 } },
            .saves = true,
            .check = field(7, 8, "10350"),
            .port = P::LapCounting },
        { .name = "lap counting: Listenende answers on its own port only",
            .request = request(commands::Listenende),
            .replies = { { "Ergebnisliste", { P::LapCounting }, 3, -1, 0 } },
            .saves = true,
            .port = P::LapCounting,
            .before = { result(commands::Ergebnisliste, 3, "4;") } },
    };

    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopens the fixture's event and relay lines before every case, undoing the previous
        // case's changes.
        open(eventLines(), relayLines());
        // Sets the fake timing window: open or closed, its clock, and what it does with a manual
        // result.
        timing.open = c.timingOpen;
        timing.clock = c.clock;
        timing.endzeit = c.endzeit;
        for (const NetzAnfrage& b : c.before)
            send(b, c.port);
        // The snapshot comes after the earlier batches, so a non-saving case must leave the file
        // exactly as they left it.
        const QStringList fileBefore = fileLines();

        const BatchResult r = send(c.request, c.port);
        EXPECT_EQ(sent(r), c.replies);
        for (const OutgoingReply& reply : r.replies) {
            EXPECT_EQ(reply.sender, kSender);
            EXPECT_EQ(reply.senderPort, c.port);
            // The lap-counting program hears its replies with its number; the stations with the
            // program's own, so that none takes them for a reply to its own request.
            const bool toStations = c.port == P::LapCounting && !reply.ports.contains(P::LapCounting);
            EXPECT_EQ(reply.antwort.ClientID, toStations ? kLapCountingClientId : kSenderClientId);
        }
        EXPECT_EQ(r.saved, c.saves);
        // A saving batch must have written exactly the lines held in memory.
        EXPECT_EQ(fileLines(), c.saves ? document.Wettkampfdatei() : fileBefore);
        EXPECT_EQ(r.timingQueueLines, c.queue);
        // Each batch here carries one request, so exactly one outcome, named by its command word,
        // comes back.
        ASSERT_EQ(r.outcomes.size(), 1);
        EXPECT_EQ(r.outcomes.at(0).befehl, c.request.Befehl);
        if (c.check)
            c.check(document, *server, r);
    }
}

// A range row without its next number (as older files and rows typed by hand have it) has given no
// number yet: the server gives its first number and writes the next one into the row, and the
// registration windows read the same range from it.
TEST_F(ServerTest, ARangeRowWithoutNextNumberStartsAtItsFirstNumber)
{
    QStringList lines = eventLines();
    // The fixture's 10K row reads first 1, last 100, next 60.
    const qsizetype row = lines.indexOf(QStringLiteral("10K;1;100;60;"));
    ASSERT_GE(row, 0);
    // With the next number gone, the server must start at the first number of the range, 1.
    lines[row] = QStringLiteral("10K;1;100;");
    open(lines, relayLines());

    const BatchResult automatic = send(registration(-2));
    ASSERT_FALSE(sent(automatic).isEmpty());
    EXPECT_EQ(sent(automatic).first().antwort, QStringLiteral("Empfangen"));
    // -2 in 10K took number 1, so the registration is runner 1's line, and the row's next number
    // becomes 2.
    EXPECT_EQ(el::field(lineOf(1), 3), QStringLiteral("Engel"));
    EXPECT_EQ(document.Wettkampfdatei().at(row), QStringLiteral("10K;1;100;2;"));

    // Also without the trailing semicolon, the row counts as having given no number.
    lines[row] = QStringLiteral("10K;1;100");
    open(lines, relayLines());
    const BatchResult typed = send(registration(50));
    ASSERT_FALSE(sent(typed).isEmpty());
    EXPECT_EQ(sent(typed).first().antwort, QStringLiteral("Empfangen"));
    // A typed 50 inside the range sets the next number to one past it, 51.
    EXPECT_EQ(document.Wettkampfdatei().at(row), QStringLiteral("10K;1;100;51;"));

    // The reader the registration windows use must see von 1, bis 100 and naechste 51 in the same
    // row.
    const std::optional<nummernkreise::Nummernkreiszeile> read
        = nummernkreise::zeile(document.Wettkampfdatei(), QStringLiteral("10K"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->von, 1);
    EXPECT_EQ(read->bis, 100);
    EXPECT_EQ(read->naechste, 51);
}
