// The server part's faults that must not come back, and its group commit.
#include "core/event_lines.h"
#include "core/network/protocol_records.h"
#include "core/teilnehmerzeile.h"
#include "tests/network/server_fixture.h"

#include <QDir>

using namespace velocan;
using namespace velocan::servertest;
namespace el = velocan::eventlines;

namespace {

// Builds a correction from a full registration for the new number and swaps in the correction
// command, with the old number in Zusatznummer. For example, correction(Korrektur2, 21, 20) asks
// to move the entry under 20 to number 21, and correction(Korrektur2, 7, 12) asks to move 12 onto
// 7, which is already taken.
NetzAnfrage correction(QStringView befehl, qint32 startnummer, qint32 old)
{
    NetzAnfrage a = registration(startnummer);
    a.Befehl = befehl.toString();
    a.Zusatznummer = old;
    return a;
}

} // namespace

// Each refusal has to reach the connection that carried the request (9), not the connection
// registered under the claimed client number 2 (5). Otherwise another station would see an error
// meant for someone else.
TEST_F(ServerTest, RefusalsGoToTheConnectionTheRequestCameOn)
{
    struct Case {
        const char* name;
        NetzAnfrage request;
        ServerPort port;
        QString word;
    };
    // The four cases cover the refusal codes seen here: a class that is not admitted (ErrorCode1),
    // a taken number for a registration or a correction (ErrorCode2), and a result without text on
    // the lap-counting port (ErrorCode5).
    const QList<Case> cases = {
        { "class not admitted", registration(8, "5K", "W30"), ServerPort::Requests, "ErrorCode1" },
        { "number taken", registration(7), ServerPort::Requests, "ErrorCode2" },
        { "new number of a correction taken", correction(commands::Korrektur2, 7, 12), ServerPort::Requests,
            "ErrorCode2" },
        { "no result, lap counting", result(commands::Ergebnisse, 7, ";"), ServerPort::LapCounting, "ErrorCode5" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopening the event before each case clears the previous case's stations and changes, so
        // client numbers again start at 1.
        open(eventLines(), relayLines());
        // The station numbered 2 is connection 5; the request claims number 2 but came on connection 9.
        server->stationConnected(4, StationKind::Workstation);
        ASSERT_EQ(server->stationConnected(5, StationKind::Workstation).ClientID, 2);
        NetzAnfrage a = c.request;
        // The request claims to come from client 2, which belongs to connection 5, while it
        // actually arrives on connection 9.
        a.ClientID = 2;
        const BatchResult r = send(a, c.port, 9);
        ASSERT_EQ(r.replies.size(), 1);
        const OutgoingReply& reply = r.replies.at(0);
        EXPECT_EQ(reply.antwort.Antwort, c.word);
        EXPECT_TRUE(reply.toSenderOnly());
        EXPECT_EQ(reply.sender, 9U);
        // The reply must also go back on the port the request came on; for the lap-counting case
        // that is LapCounting, not Requests.
        EXPECT_EQ(reply.senderPort, c.port);
        EXPECT_EQ(reply.antwort.ClientID, 2) << "the station still knows its own refusal";
        EXPECT_FALSE(r.saved);
        // A refusal writes nothing: the file on disk still holds the event lines the case opened
        // with.
        EXPECT_EQ(fileLines(), eventLines());
    }
}

// The display-station list is built from the connection's remote address and ignores the address
// the station puts in Vorname. An IPv4-mapped IPv6 address counts as the same station as its plain
// IPv4 form.
TEST_F(ServerTest, DisplayStationsAreTheConnectionsRemoteAddress)
{
    NetzAnfrage plus = request(commands::KampfrichterPlus);
    plus.Vorname = "10.1.1.1"; // what the station believes its address to be
    const QHostAddress mapped(QStringLiteral("::ffff:192.168.0.9"));
    const auto sendFrom = [&](const NetzAnfrage& a, const QHostAddress& from) {
        // All three sends use connection 1; only the remote address changes, so that is the only
        // thing the list can be built from.
        return server->process(IncomingRequest { ServerPort::Requests, 1, from, protocolrecords::encode(a) });
    };
    int changes = 0;
    QObject::connect(server.get(), &RequestServer::kampfrichterListeChanged, [&] { ++changes; });

    sendFrom(plus, mapped);
    sendFrom(plus, QHostAddress(QStringLiteral("192.168.0.9")));
    sendFrom(plus, QHostAddress(QStringLiteral("192.168.0.10")));
    EXPECT_EQ(server->KampfrichterListe(), QStringList({ "192.168.0.9", "192.168.0.9", "192.168.0.10" }));
    EXPECT_TRUE(server->isKampfrichter(mapped));
    EXPECT_FALSE(server->isKampfrichter(QHostAddress(QStringLiteral("10.1.1.1"))));

    NetzAnfrage minus = request(commands::KampfrichterMinus);
    minus.Vorname = "10.1.1.1";
    sendFrom(minus, QHostAddress(QStringLiteral("192.168.0.9")));
    EXPECT_EQ(server->KampfrichterListe(), QStringList({ "192.168.0.10" }));
    EXPECT_FALSE(server->isKampfrichter(mapped));
    // Four list changes, one per request: three plus requests and one minus request.
    EXPECT_EQ(changes, 4);
}

// Client numbers count up and are never given out again, and the own station always gets 0 without
// being counted. Trace of the signal values: 101 connects (1), 102 connects (2), 101 disconnects
// (1), 103 connects (2), 102 logs off (1), 103 disconnects (0). Connecting the own station and
// closing 102's connection after its logoff emit nothing.
TEST_F(ServerTest, EveryStationGetsANumberOfItsOwnAndTheCountFollowsDisconnects)
{
    QList<int> counts;
    QObject::connect(server.get(), &RequestServer::angemeldeteClientsChanged, [&](int n) { counts << n; });

    const NetzAntwort own = server->stationConnected(100, StationKind::Own);
    EXPECT_EQ(own.Antwort, "Anmeldung");
    EXPECT_EQ(own.ClientID, 0);
    EXPECT_EQ(server->AngemeldeteClients(), 0);
    EXPECT_EQ(server->stationConnected(101, StationKind::Workstation).ClientID, 1);
    EXPECT_EQ(server->stationConnected(102, StationKind::Workstation).ClientID, 2);
    EXPECT_EQ(server->AngemeldeteClients(), 2);

    server->stationDisconnected(101);
    EXPECT_EQ(server->AngemeldeteClients(), 1);
    EXPECT_EQ(server->stationConnected(103, StationKind::Workstation).ClientID, 3) << "1 is not given again";
    EXPECT_EQ(server->clientNumber(103), 3);
    // After a disconnect the connection has no client number left, so clientNumber returns an
    // empty value.
    EXPECT_FALSE(server->clientNumber(101));

    // A station that logs off and then closes its connection counts once.
    EXPECT_TRUE(send(request(commands::Abmeldung), ServerPort::Requests, 102).replies.isEmpty());
    // The logoff alone already takes 102 out of the count, and logoff requests get no reply.
    EXPECT_EQ(server->AngemeldeteClients(), 1);
    // Closing a connection that has already logged off must not count it down a second time.
    server->stationDisconnected(102);
    server->stationDisconnected(103);
    EXPECT_EQ(server->AngemeldeteClients(), 0) << "the commands for a single station come back";
    EXPECT_EQ(counts, QList<int>({ 1, 2, 1, 2, 1, 0 }));
}

// In each range row (name;from;to;next) the next number only moves forward, to one past the
// registered number, and only in the row of the competition named in the request. For example, 75
// in 10K (1..100, next 60) makes next 76, 50 leaves it at 60, and 150 lies outside the range and
// leaves it alone.
TEST_F(ServerTest, ARangesNextNumberNeverGoesBackAndOnlyTheRequestsCompetitionMoves)
{
    struct Case {
        const char* name;
        QString wettbewerb;
        QString klasse;
        qint32 number;
        bool rangesOn;
        QString row10K;
        QString row5K;
    };
    const QList<Case> cases = {
        { "below next", "10K", "M30", 50, true, "10K;1;100;60;", "5K;40;200;41;" },
        { "at next", "10K", "M30", 60, true, "10K;1;100;61;", "5K;40;200;41;" },
        { "above next", "10K", "M30", 75, true, "10K;1;100;76;", "5K;40;200;41;" },
        { "in another competition's range too", "5K", "M30", 70, true, "10K;1;100;60;", "5K;40;200;71;" },
        { "outside the competition's range", "10K", "M30", 150, true, "10K;1;100;60;", "5K;40;200;41;" },
        { "ranges off", "10K", "M30", 75, false, "10K;1;100;60;", "5K;40;200;41;" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList event = eventLines();
        event[15] = c.rangesOn ? "True" : "False";
        open(event, relayLines());
        const BatchResult r = send(registration(c.number, c.wettbewerb, c.klasse));
        ASSERT_EQ(sent(r).value(0).antwort, "Empfangen");
        EXPECT_EQ(fileLines().at(16), c.row10K);
        EXPECT_EQ(fileLines().at(17), c.row5K);
    }
}

TEST_F(ServerTest, AutomaticNumbersComeFromTheHeaderLineWhetherItIsOnOrOff)
{
    for (const QString& line8 : { QStringLiteral("True;17"), QStringLiteral("False;17") }) {
        QStringList event = eventLines();
        event[8] = line8;
        open(event, relayLines());
        EXPECT_EQ(sent(send(registration(-1))).value(0).antwort, "Empfangen") << line8.toStdString();
        EXPECT_EQ(el::field(lineOf(17), 3), "Engel");
        EXPECT_EQ(fileLines().at(8), "True;18");
    }
}

// The stations' requests, that is: the lap-counting program's are saved and answered as usual
// (test_lap_counting_port.cpp).
TEST_F(ServerTest, ANumberWithoutParticipantIsRefusedToItsSender)
{
    // The port defaults to Requests, so each case below names only its request.
    struct Case {
        NetzAnfrage request;
        ServerPort port = ServerPort::Requests;
    };
    // None of the cases has a participant under the number it refers to. Korrektur2 moves 99 to
    // the free number 15, so it fails on the old number.
    const QList<Case> cases = {
        { result(commands::Restmeter, 99, "100;") },
        { result(commands::Ergebnisse, 99, "0:10:00,0;") },
        { result(commands::ChipErgebnis, 99, "0:10:00,0;") },
        { result(commands::Ergebnisliste, 99, "0:10:00,0;") },
        { result(commands::LoeschErgebnis, 99, "99:99:99,99;") },
        { request(commands::Loeschen, 99) },
        { correction(commands::Korrektur1, 99, 99) },
        { correction(commands::Korrektur2, 15, 99) },
        { correction(commands::Korrektur3, 99, 99) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.Befehl.toStdString());
        const BatchResult r = send(c.request, c.port);
        ASSERT_EQ(r.replies.size(), 1);
        EXPECT_EQ(r.replies.at(0).antwort.Antwort, "ErrorCode3");
        EXPECT_TRUE(r.replies.at(0).toSenderOnly());
        EXPECT_EQ(r.outcomes.at(0).disposition, Disposition::Refused);
        EXPECT_FALSE(r.saved);
        // The event in memory is unchanged, not only the file on disk.
        EXPECT_EQ(document.Wettkampfdatei(), eventLines());
    }
}

// Empfangszeile turns a time and start number into a fixed-format queue line. The hour is padded
// to two digits, a comma becomes a dot, one trailing ';' is allowed, and the number is padded to
// seven digits. The final letter is E for a finish and M for a passing. Times with 99 minutes, no
// hour, unpadded minutes, three fractional digits or an eight-digit number give no line.
TEST(Empfangszeile, TenthsAndHundredthsWithOneOrTwoDigitHours)
{
    struct Case {
        QString time;
        qint32 number;
        QueueLineKind kind;
        std::optional<QString> line;
    };
    // One or two fractional digits are copied as they stand: ",5" becomes ".5" and ",40" stays
    // ".40".
    const QList<Case> cases = {
        { "0:12:34,5;", 123, QueueLineKind::Finish, "000001 00:12:34.5 S0000123L001101E" },
        { "1:02:03,4;", 5, QueueLineKind::Finish, "000001 01:02:03.4 S0000005L001101E" },
        { "12:34:56,78;", 7, QueueLineKind::Finish, "000001 12:34:56.78 S0000007L001101E" },
        { "0:12:34,56", 7, QueueLineKind::Finish, "000001 00:12:34.56 S0000007L001101E" },
        { "9:05:03,40", 9999999, QueueLineKind::Passing, "000001 09:05:03.40 S9999999L001101M" },
        { "09:05:03.4", 1, QueueLineKind::Passing, "000001 09:05:03.4 S0000001L001101M" },
        { "99:99:99,99;", 7, QueueLineKind::Finish, std::nullopt },
        { "12:34,5;", 7, QueueLineKind::Finish, std::nullopt },
        { "1:2:3,4", 7, QueueLineKind::Finish, std::nullopt },
        { "0:12:34,567", 7, QueueLineKind::Finish, std::nullopt },
        { "0:12:34,5", 10000000, QueueLineKind::Finish, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Empfangszeile(c.time, c.number, c.kind), c.line) << c.time.toStdString();
}

// Separators and line breaks are removed from text fields, not replaced. For example, "An;na\r\n"
// becomes "Anna", "LG;\nSüd" becomes "LGSüd" and "Nord\rstadt;" becomes "Nordstadt", so each
// participant line keeps its 21 fields.
TEST_F(ServerTest, TextFieldsNeverCarrySeparatorsOrLineBreaksIntoTheEventFile)
{
    NetzAnfrage a = registration(30, "Staffel", "MIX");
    a.Vorname = "An;na\r\n";
    a.Name = kRelayEntryName.toString();
    a.Verein = "LG;\nSüd";
    a.Ort = "Nord\rstadt;";
    a.setListentextLines({ "30;1;Ost;Ole;", "30;2;West;Wi;lma;" }); // a ';' inside a name
    send(a);
    EXPECT_EQ(lineOf(30),
        "30;Anna;@Staffelmeldung@;LGSüd;1992;Staffel;MIX;99:99:99,99;;0;0;10,00{00,00};GER;-1;;"
        "Nordstadt;;;0;0;");
    // In runner lines the field separators stay, and only the ';' inside a name is dropped:
    // "Wi;lma" becomes "Wilma".
    EXPECT_TRUE(relayFileLines().contains("30;2;West;Wilma;"));

    // Only the first field of the result text is stored; the extra fields and the line break after
    // it are dropped.
    send(result(commands::Ergebnisse, 7, "0:41:00,0;;7;\r\n"));
    EXPECT_EQ(lineOf(7).count(u';'), 20);
    EXPECT_EQ(el::field(lineOf(7), 8), "0:41:00,0");

    NetzAnfrage club = request(commands::LoescheVerein);
    club.Name = "LG;Süd\r\n";
    send(club);

    const QStringList file = fileLines();
    // The club name sent with LoescheVerein is cleaned the same way as the registration fields, so
    // "LG;Süd\r\n" appears as "LGSüd".
    EXPECT_TRUE(file.contains("Volkssport;ohne Verein; ;LGSüd;"));
    // The only extra line is participant 30; a line break that got through would add more lines
    // than that.
    EXPECT_EQ(file.size(), eventLines().size() + 1) << "no line was split";
    // The six lines after the [Teilnehmer] header must each still hold exactly 20 separators.
    for (const QString& line : file.mid(file.indexOf("[Teilnehmer]") + 1, 6))
        EXPECT_EQ(line.count(u';'), 20) << line.toStdString();
}

// Records with a bad field are refused with ErrorCode5 to their sender alone. Records whose
// command cannot be told apart are dropped without a reply: a bad command-word length, an unknown
// word, a word in other case, a word meant for another port, or a record that is too short. Either
// way the outcome gives a reason and nothing is saved.
TEST_F(ServerTest, DamagedRecordsAreRefusedOrDroppedAndChangeNothing)
{
    // Encodes a valid request and overwrites one byte at the given offset, so that only that field
    // is damaged.
    const auto bytesWith = [](const NetzAnfrage& a, qsizetype at, char value) {
        QByteArray b = protocolrecords::encode(a);
        b[at] = value;
        return b;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        ServerPort port;
        Disposition disposition;
    };
    // State number 16 is outside the accepted range, while the rest of the registration is valid.
    NetzAnfrage badState = registration(40);
    badState.Bundesland = 16;
    const QList<Case> cases = {
        { "command word's length byte past its field", bytesWith(registration(40), 4, 16), ServerPort::Requests,
            Disposition::Dropped },
        { "first name's length byte past its field", bytesWith(registration(40), 28, 41), ServerPort::Requests,
            Disposition::Refused },
        { "year's length byte past its field", bytesWith(registration(40), 151, static_cast<char>(255)),
            ServerPort::Requests, Disposition::Refused },
        { "start number 0", protocolrecords::encode(request(commands::Loeschen, 0)), ServerPort::Requests,
            Disposition::Refused },
        { "start number of eight digits", protocolrecords::encode(result(commands::Ergebnisse, 10000000, "1;")),
            ServerPort::Requests, Disposition::Refused },
        { "start number -3", protocolrecords::encode(registration(-3)), ServerPort::Requests, Disposition::Refused },
        { "old number -1", protocolrecords::encode(correction(commands::Korrektur2, 12, -1)), ServerPort::Requests,
            Disposition::Refused },
        { "state out of range", protocolrecords::encode(badState), ServerPort::Requests, Disposition::Refused },
        { "no result text", protocolrecords::encode(result(commands::Ergebnisse, 7, ";")), ServerPort::Requests,
            Disposition::Refused },
        { "unknown word", protocolrecords::encode(request(u"Hinzufügen", 40)), ServerPort::Requests,
            Disposition::Dropped },
        { "word in other case", protocolrecords::encode(request(u"loeschen", 7)), ServerPort::Requests,
            Disposition::Dropped },
        { "word of the other port", protocolrecords::encode(request(commands::RundeZaehlen, 7)), ServerPort::Requests,
            Disposition::Dropped },
        { "a request on the result-copies port", protocolrecords::encode(request(commands::Loeschen, 7)),
            ServerPort::ResultCopies, Disposition::Dropped },
        { "a record one byte short", protocolrecords::encode(request(commands::Loeschen, 7)).left(1439),
            ServerPort::Requests, Disposition::Dropped },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BatchResult r = sendBytes(c.bytes, c.port);
        ASSERT_EQ(r.outcomes.size(), 1);
        EXPECT_EQ(r.outcomes.at(0).disposition, c.disposition);
        // Each outcome carries a reason, including dropped records, which get no reply.
        EXPECT_FALSE(r.outcomes.at(0).reason.isEmpty());
        if (c.disposition == Disposition::Refused) {
            ASSERT_EQ(r.replies.size(), 1);
            EXPECT_EQ(r.replies.at(0).antwort.Antwort, "ErrorCode5");
            EXPECT_TRUE(r.replies.at(0).toSenderOnly());
        } else {
            EXPECT_TRUE(r.replies.isEmpty());
        }
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(document.Wettkampfdatei(), eventLines());
    }
}

// A batch of mixed requests is handled in order and saved once, and the save happens before any
// reply is handed out. Registration 9 is refused with ErrorCode1, while 8, the lap-counting result
// for 3, and 10 go through.
TEST_F(ServerTest, ABatchIsSavedOnceBeforeItsRepliesInTheOrderOfTheRequests)
{
    const QList<IncomingRequest> batch = {
        { ServerPort::Requests, 1, senderAddress(), protocolrecords::encode(registration(8)) },
        { ServerPort::Requests, 2, senderAddress(), protocolrecords::encode(registration(9, "5K", "W30")) },
        { ServerPort::LapCounting, 3, senderAddress(), protocolrecords::encode(result(commands::Ergebnisse, 3, "4;")) },
        { ServerPort::Requests, 4, senderAddress(), protocolrecords::encode(registration(10)) },
    };
    const BatchResult r = server->process(batch);
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(fileLines(), document.Wettkampfdatei()) << "every change of the batch is on disk";
    // The numbers 8 and 10 are added to the fixture's participants and 9 is missing, so only the
    // refused request left no trace.
    EXPECT_EQ(startnummern(), QList<int>({ 3, 5, 7, 8, 10, 12, 20 }));
    QStringList words;
    QList<ConnectionId> senders;
    for (const OutgoingReply& reply : r.replies) {
        words << reply.antwort.Antwort;
        senders << reply.sender;
    }
    // The lap-counting program's reply goes to its port, then to the stations with the program's
    // own client number.
    EXPECT_EQ(words, QStringList({ "Empfangen", "ErrorCode1", "Einzelergebnis", "Einzelergebnis", "Empfangen" }));
    // The reply senders follow the order of the requests, and the lap-counting result is
    // represented twice, both times under connection 3.
    EXPECT_EQ(senders, QList<ConnectionId>({ 1, 2, 3, 3, 4 }));
    // Anzahl in the last reply counts the seven participants that exist after the whole batch.
    EXPECT_EQ(r.replies.at(4).antwort.Anzahl, 7);
}

// When the batch's single save fails, every change of the batch is rolled back in memory. Requests
// that would have succeeded are refused with ErrorCode4, while requests already refused keep their
// own code (ErrorCode1 for 9). There is exactly one notice for the failed save.
TEST_F(ServerTest, AFailedSaveTakesTheBatchBackAndRefusesWhatItWouldHaveReported)
{
    // The event's folder disappears: the save cannot be written.
    QDir sub(dir.filePath("weg"));
    ASSERT_TRUE(sub.mkpath("."));
    const QString gone = sub.filePath("lauf.vca");
    // The document is pointed at a path in the folder, and the folder is then deleted so the save
    // has nowhere to write.
    document.adopt(gone, eventLines(), relayLines());
    ASSERT_TRUE(sub.removeRecursively());

    const QList<IncomingRequest> batch = {
        { ServerPort::Requests, 1, senderAddress(), protocolrecords::encode(registration(8)) },
        { ServerPort::Requests, 2, senderAddress(), protocolrecords::encode(registration(9, "5K", "W30")) },
        { ServerPort::Requests, 3, senderAddress(), protocolrecords::encode(request(commands::Loeschen, 7)) },
    };
    const BatchResult r = server->process(batch);
    EXPECT_FALSE(r.saved);
    EXPECT_FALSE(r.saveStatus.ok());
    EXPECT_EQ(r.notices.size(), 1);
    EXPECT_EQ(document.Wettkampfdatei(), eventLines()) << "memory agrees with the file again";
    EXPECT_EQ(document.Staffelliste(), relayLines());
    ASSERT_EQ(r.replies.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(r.replies.at(i).toSenderOnly());
        EXPECT_EQ(r.replies.at(i).sender, ConnectionId(i + 1));
        EXPECT_EQ(r.outcomes.at(i).disposition, Disposition::Refused);
    }
    EXPECT_EQ(r.replies.at(0).antwort.Antwort, "ErrorCode4");
    EXPECT_EQ(r.replies.at(1).antwort.Antwort, "ErrorCode1");
    EXPECT_EQ(r.replies.at(2).antwort.Antwort, "ErrorCode4");
    // The ErrorCode4 reply still names the start number of the deletion it refuses.
    EXPECT_EQ(r.replies.at(2).antwort.Startnummer, 7);
}

// The open timing window stored the finishes of a batch in the results file before the save: they
// stay when the save holds their lines and are taken back when it fails, once per batch; what
// could not be taken back is a notice on the server's screen. A batch without a stored finish asks
// the window nothing.
TEST_F(ServerTest, TheFinishesTheTimingWindowStoredFollowTheSave)
{
    // art is what the fake window reports for a finish it was asked about; settled records each
    // call that settles the batch, true for kept and false for taken back.
    struct Case {
        const char* name;
        ErzwungeneEndzeit::Art art;
        bool saveFails;
        QList<bool> settled;
    };
    const QList<Case> cases = {
        { "saved", ErzwungeneEndzeit::Art::Gespeichert, false, { true } },
        { "not saved", ErzwungeneEndzeit::Art::Gespeichert, true, { false } },
        { "not the window's runner", ErzwungeneEndzeit::Art::NichtZustaendig, true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(eventLines(), relayLines());
        // A fresh fake for each case, so calls recorded in one case do not count in the next.
        timing = FakeTimingWindow {};
        timing.open = true;
        timing.endzeit = { c.art, "00:41:00,0" };
        // The fake returns this text when the batch is settled; the server passes it on as a
        // notice.
        timing.notTakenBack = "Startnummer 5: nicht zurückgenommen";
        // The server keeps a pointer to the fixture's fake, so the fake must outlive the
        // processing below.
        server->setTimingWindow(&timing);
        if (c.saveFails) {
            // The event's folder disappears: the save cannot be written.
            QDir sub(dir.filePath("weg"));
            ASSERT_TRUE(sub.mkpath("."));
            document.adopt(sub.filePath("lauf.vca"), eventLines(), relayLines());
            ASSERT_TRUE(sub.removeRecursively());
        }
        const QList<IncomingRequest> batch = {
            { ServerPort::Requests, 1, senderAddress(),
                protocolrecords::encode(result(commands::Ergebnisse, 5, "0:41:00,0;")) },
            { ServerPort::Requests, 2, senderAddress(),
                protocolrecords::encode(result(commands::Ergebnisse, 3, "0:42:00,0;")) },
        };
        const BatchResult r = server->process(batch);
        EXPECT_EQ(r.saved, !c.saveFails);
        // Both results ask the window, including the one for runner 3.
        EXPECT_EQ(timing.erzwungen.size(), 2);
        EXPECT_EQ(timing.settled, c.settled);
        // The notice appears once whenever the batch is settled, and never when nothing was
        // stored.
        EXPECT_EQ(r.notices.filter("nicht zurückgenommen").size(), c.settled.isEmpty() ? 0 : 1);
        for (const OutgoingReply& reply : r.replies)
            EXPECT_EQ(reply.antwort.Antwort, c.saveFails ? "ErrorCode4" : "Einzelergebnis");
    }
}

// The reply word tells where the deleted line stood among the participants: the only line, the
// last, the first or one in between. Anzahl counts those left, for example 5 − 1 = 4.
TEST_F(ServerTest, TheDeletionWordTellsWhereTheLineStood)
{
    struct Case {
        QList<int> participants;
        int deleted;
        QString word;
        int anzahl;
    };
    const QList<Case> cases = {
        { { 4 }, 4, "Alle gelöscht", 0 },
        { { 1, 2, 3, 4, 5 }, 5, "Letzter gelöscht", 4 },
        { { 1, 2, 3, 4, 5 }, 1, "Erster gelöscht", 4 },
        { { 1, 2, 3, 4, 5 }, 3, "Gelöscht", 4 },
    };
    for (const Case& c : cases) {
        open(eventWith(c.participants));
        const QList<Sent> replies = sent(send(request(commands::Loeschen, c.deleted)));
        ASSERT_EQ(replies.size(), 1);
        EXPECT_EQ(replies.at(0).antwort, c.word);
        EXPECT_EQ(replies.at(0).anzahl, c.anzahl) << c.word.toStdString();
    }
}

TEST_F(ServerTest, RelayRunnersFollowTheirTeam)
{
    NetzAnfrage team = registration(30, "Staffel", "MIX");
    team.Name = kRelayEntryName.toString();
    // The runner lines carry -2 in place of a start number. Saving replaces it with the team's
    // number, 30.
    team.setListentextLines({ "-2;1;Ost;Ole;", "-2;2;West;Wilma;" });
    send(team);
    EXPECT_TRUE(relayFileLines().contains("30;1;Ost;Ole;")) << "the runners carry the team's number";

    // A new number without runner lines in the request takes the runners along.
    NetzAnfrage moved = correction(commands::Korrektur2, 21, 20);
    moved.Wettbewerb = "Staffel";
    moved.Altersklasse = "MIX";
    moved.Name = kRelayEntryName.toString();
    EXPECT_EQ(sent(send(moved)).value(0).antwort, "Korrigiert2");
    EXPECT_EQ(el::field(lineOf(21), 3), kRelayEntryName.toString());
    EXPECT_TRUE(relayFileLines().contains("21;1;Alt;Anna;"));
    EXPECT_FALSE(relayFileLines().contains("20;1;Alt;Anna;"));

    NetzAnfrage gone = request(commands::Loeschen, 30);
    gone.Name = kRelayEntryName.toString();
    send(gone);
    // Deleting team 30 also removes its runners, so only the two runners now filed under 21
    // remain.
    EXPECT_EQ(relayFileLines(), QStringList({ "21;1;Alt;Anna;", "21;2;Bach;Ben;" }));
}

TEST_F(ServerTest, ACorrectionToATakenNumberChangesNothingAndOnlyTheSenderHears)
{
    // Number 7 already belongs to someone, so moving 12 onto it is refused.
    const BatchResult r = send(correction(commands::Korrektur2, 7, 12));
    EXPECT_EQ(sent(r), QList<Sent>({ { "ErrorCode2", {}, 7, 12, 0 } }));
    EXPECT_EQ(document.Wettkampfdatei(), eventLines());
    EXPECT_FALSE(r.saved);
    // The server's status takes on the word of the last reply it sent.
    EXPECT_EQ(server->NetzStatus(), "ErrorCode2");
}

TEST_F(ServerTest, ACompetitionWithoutRangeIsRefused)
{
    // Walking has no number range in the fixture's event, so a registration for it is refused with
    // ErrorCode6 and the event stays as it was.
    const BatchResult r = send(registration(-2, "Walking", "W30"));
    EXPECT_EQ(sent(r).value(0).antwort, "ErrorCode6");
    EXPECT_TRUE(r.replies.at(0).toSenderOnly());
    EXPECT_EQ(document.Wettkampfdatei(), eventLines());
}

// A server without an event says that it is not ready, not that the request is damaged.
TEST_F(ServerTest, WithoutAnOpenEventChangesAreRefusedAsNotReadyAndNothingIsSaved)
{
    // Closing the event makes every change request below get ErrorCode9, with no save and no
    // notice.
    document.clear();
    for (const NetzAnfrage& a : { registration(8), request(commands::Listenende), result(commands::Ergebnisse, 7, "1;"),
             request(commands::Urkundenliste), request(commands::Loeschen, 7) }) {
        const BatchResult r = send(a);
        EXPECT_EQ(sent(r).value(0).antwort, "ErrorCode9") << a.Befehl.toStdString();
        EXPECT_FALSE(r.saved);
        EXPECT_TRUE(r.notices.isEmpty());
    }
    // The file left on disk by the fixture is untouched.
    EXPECT_EQ(fileLines(), eventLines());
}
