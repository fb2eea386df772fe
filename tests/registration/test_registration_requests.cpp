// The requests of the registration windows, field by field, and registrations of three stations
// sent at once to a server part on 127.0.0.1.
#include "registration/participants/registration_requests.h"

#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"
#include "tests/network/socket_station.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_session.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace velocan;
using namespace velocan::registrationrequests;

namespace {

// Every field holds a value that differs from a default, so a field that Hinzufuegen drops or
// copies into the wrong place makes the whole-struct comparison fail.
ParticipantEntry runnerOf10K()
{
    ParticipantEntry e;
    e.startnummer = 42;
    e.vorname = "Eva";
    e.name = "Engel";
    e.verein = "LG Süd";
    e.jahrgang4 = 1992;
    e.altersklasse = "W30";
    e.wettbewerb = "10K";
    e.urkunde = true;
    e.startgeld = "10,00{-10,00}";
    e.sonderwertungen = { 3, 1002 };
    e.plz = "12345";
    e.ort = "Nordstadt";
    e.strasse = "Hauptstr. 1";
    e.bundesland = 4;
    e.lkz = "GER";
    e.handynummer = "0170 123";
    e.startpassinhaber = true;
    e.teilnehmerstatus = 2;
    return e;
}

// A runner row holds start number, position, family name and first name. The second row's family
// name is a single space, and no runner has position 3.
ParticipantEntry relayTeam()
{
    ParticipantEntry e = runnerOf10K();
    e.relay = true;
    e.name = "Staffelmeldung";
    e.vorname.clear();
    e.wettbewerb = "Staffel";
    e.altersklasse = "MIX";
    e.runners = { { 42, 1, "Alt", "Anna" }, { 42, 2, " ", "Nie" }, { 42, 4, "Bach", "Ben" } };
    return e;
}

} // namespace

// Hinzufuegen turns the two flags into 1/0, the year into text and the scoring list into "[n]$"
// marks. Comparing the whole NetzAnfrage also catches any field set that the entry does not
// explain.
TEST(RegistrationRequests, HinzufuegenCarriesEveryField)
{
    const NetzAnfrage a = Hinzufuegen(2, runnerOf10K());
    NetzAnfrage expected;
    expected.ClientID = 2;
    expected.Befehl = "Hinzufuegen";
    expected.Startnummer = 42;
    expected.Zusatznummer = 0;
    expected.Vorname = "Eva";
    expected.Name = "Engel";
    expected.Verein = "LG Süd";
    expected.Geburtsjahr = "1992";
    expected.Altersklasse = "W30";
    expected.Wettbewerb = "10K";
    expected.Urkunde = 1;
    expected.Startgeld = "10,00{-10,00}";
    expected.Sonderwertungen = "[3]$[1002]$";
    expected.PLZ = "12345";
    expected.Ort = "Nordstadt";
    expected.Strasse = "Hauptstr. 1";
    expected.Bundesland = 4;
    expected.LKZ = "GER";
    expected.Handynummer = "0170 123";
    expected.Startpassinhaber = 1;
    expected.Teilnehmerstatus = 2;
    EXPECT_EQ(a, expected);

    // Automatic numbers, no year, no state, no certificate.
    ParticipantEntry bare = runnerOf10K();
    bare.jahrgang4 = -1;
    bare.bundesland = -1;
    bare.urkunde = false;
    bare.startpassinhaber = false;
    bare.sonderwertungen.clear();
    // Both negative numbers go into the request unchanged; the request does not pick a number
    // itself.
    for (const qint32 automatic : { -1, -2 }) {
        bare.startnummer = automatic;
        const NetzAnfrage b = Hinzufuegen(0, bare);
        EXPECT_EQ(b.Startnummer, automatic);
        // A missing year (-1) travels as the text "-1", not as an empty field.
        EXPECT_EQ(b.Geburtsjahr, "-1");
        EXPECT_EQ(b.Bundesland, -1);
        EXPECT_EQ(b.Urkunde, 0);
        EXPECT_EQ(b.Startpassinhaber, 0);
        EXPECT_EQ(b.Sonderwertungen, "");
    }
    // A year typed while no sex was chosen goes as typed.
    bare.jahrgang4 = 85;
    // The two-digit year is not widened to 1985 here.
    EXPECT_EQ(Hinzufuegen(0, bare).Geburtsjahr, "85");
    // A single runner never gets runner lines, whatever the runner list holds.
    ParticipantEntry single = runnerOf10K();
    single.runners = relayTeam().runners;
    // relay is false, so the runner list is ignored and no Listentext part is filled.
    EXPECT_EQ(Hinzufuegen(0, single).listentext(), "");
}

TEST(RegistrationRequests, RelayTeamSendsItsRunners)
{
    // A relay team's name is sent between "@" marks.
    const NetzAnfrage a = Hinzufuegen(1, relayTeam());
    EXPECT_EQ(a.Name, "@Staffelmeldung@");
    // A row without a family name is no runner.
    EXPECT_EQ(a.listentext(), "42;1;Alt;Anna;\r\n42;4;Bach;Ben;\r\n");
    // Two short lines fit in the first 255-character part, so the first part alone equals the
    // joined text.
    EXPECT_EQ(a.Listentext1, a.listentext());
    EXPECT_EQ(a.listentextLines(), (QStringList { "42;1;Alt;Anna;", "42;4;Bach;Ben;" }));
}

TEST(RegistrationRequests, RunnersOfATeamWaitingForAnAutomaticNumberAreSent)
{
    // They go under the number the request asks for; the server files them under the one it gives.
    ParticipantEntry team = relayTeam();
    team.startnummer = -1;
    team.runners = { { -1, 1, "Alt", "Anna" }, { -1, 2, "Bach", "" } };
    // A runner with an empty first name is still sent ("Bach;;"); only the family name decides
    // whether a row is sent.
    EXPECT_EQ(Hinzufuegen(0, team).listentext(), "-1;1;Alt;Anna;\r\n-1;2;Bach;;\r\n");
}

TEST(RegistrationRequests, RunnerTextIsCutAfter1020Characters)
{
    ParticipantEntry team = relayTeam();
    team.runners.clear();
    // Each line: "42;" + 2 digits + ";" + 40 + ";" + 40 + ";" + CR LF = 90 characters; 12 lines = 1080.
    for (int i = 10; i < 22; ++i)
        team.runners.append({ 42, i, QString(40, QChar(u'A' + i - 10)), QString(40, u'v') });
    // runnerLines builds the full text independently of the request and serves as the reference
    // for the parts below.
    const QString full = runnerLines(team.runners);
    ASSERT_EQ(full.size(), 12 * 90);
    const NetzAnfrage a = Hinzufuegen(0, team);
    // The text is split into four parts of 255 characters, 1020 in all. Of the 1080 characters,
    // the last 60 are dropped: for example, part two is characters 255 to 509.
    EXPECT_EQ(a.Listentext1, full.mid(0, 255));
    EXPECT_EQ(a.Listentext2, full.mid(255, 255));
    EXPECT_EQ(a.Listentext3, full.mid(510, 255));
    EXPECT_EQ(a.Listentext4, full.mid(765, 255));
    EXPECT_EQ(a.listentext(), full.left(1020));
    // The record keeps the cut text as it is.
    EXPECT_EQ(protocolrecords::decodeAnfrage(protocolrecords::encode(a)).listentext(), full.left(1020));
}

// A deletion carries only the fields that identify the participant: number, names, club, year,
// class and competition.
TEST(RegistrationRequests, LoeschenNamesTheParticipantByItsNumber)
{
    const NetzAnfrage a = Loeschen(3, runnerOf10K());
    EXPECT_EQ(a.ClientID, 3);
    EXPECT_EQ(a.Befehl, "Loeschen");
    EXPECT_EQ(a.Startnummer, 42);
    EXPECT_EQ(a.Vorname, "Eva");
    EXPECT_EQ(a.Name, "Engel");
    EXPECT_EQ(a.Verein, "LG Süd");
    EXPECT_EQ(a.Geburtsjahr, "1992");
    EXPECT_EQ(a.Altersklasse, "W30");
    EXPECT_EQ(a.Wettbewerb, "10K");
    // Nothing of the entry beyond who it is travels with a deletion.
    EXPECT_EQ(a.Sonderwertungen, "");
    EXPECT_EQ(a.Startgeld, "");
    EXPECT_EQ(a.listentext(), "");

    // The relay marks stay on the name even though no runners are sent with a deletion.
    const NetzAnfrage relay = Loeschen(3, relayTeam());
    EXPECT_EQ(relay.Name, "@Staffelmeldung@");
    EXPECT_EQ(relay.listentext(), "");
}

// From the registration window, an unchanged number gives Korrektur1 and a changed one gives
// Korrektur2. From the certificate window, both give Korrektur3. Zusatznummer always carries the
// old number.
TEST(RegistrationRequests, CorrectionCommandFollowsSourceAndNumber)
{
    struct Case {
        CorrectionSource source;
        qint32 number;
        qint32 old;
        const char* befehl;
    };
    const QList<Case> cases = {
        { CorrectionSource::RegistrationWindow, 12, 12, "Korrektur1" },
        { CorrectionSource::RegistrationWindow, 15, 12, "Korrektur2" },
        { CorrectionSource::CertificateWindow, 12, 12, "Korrektur3" },
        { CorrectionSource::CertificateWindow, 15, 12, "Korrektur3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.befehl);
        ParticipantEntry e = runnerOf10K();
        e.startnummer = c.number;
        const NetzAnfrage a = Korrektur(5, e, c.old, c.source);
        EXPECT_EQ(a.Befehl, c.befehl);
        EXPECT_EQ(a.Startnummer, c.number);
        EXPECT_EQ(a.Zusatznummer, c.old);
        // Everything else as a registration of the same entry.
        NetzAnfrage rest = a;
        rest.Befehl = "Hinzufuegen";
        rest.Zusatznummer = 0;
        EXPECT_EQ(rest, Hinzufuegen(5, e));
    }
    ParticipantEntry team = relayTeam();
    team.startnummer = 42;
    // Unlike a deletion, a relay correction carries its runners, filtered as in a registration.
    EXPECT_EQ(Korrektur(5, team, 42, CorrectionSource::RegistrationWindow).listentext(),
        "42;1;Alt;Anna;\r\n42;4;Bach;Ben;\r\n");
}

// ---------------------------------------------------------------------------------------------
// Three stations register at once

namespace {

// An event with an empty participant section. Line index 8, "True;1", is the numbering line whose
// counter the network test checks at the end.
QStringList emptyEvent()
{
    return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt", "01.05.2026", "0",
        "0", "True;1", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]",
        "[Nummernkreise]", "False", "[Klassen]", "M30", "30", "34", "1", "W30", "30", "34", "0", "[Wettbewerbe]", "10K",
        "0;0;0;00:00;0;", "0:00:00,0;0;0;", "M30", "W30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]",
        "[Negativliste]", "", "[Teilnehmer]", "[Ende]" };
}

} // namespace

// Eighteen registrations, all asking for an automatic number (-1), arrive interleaved from three
// connections. The file must end with eighteen participants, no two sharing a number.
TEST(RegistrationRequestsNetwork, SimultaneousAutomaticNumbersGiveEveryoneOneUniqueNumber)
{
    using sockettest::RawStation;
    test::TestSession ts;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The event is written to a temporary file and adopted under that path, so the test can read
    // back what the server stored.
    const QString path = dir.filePath(QStringLiteral("lauf.vca"));
    ASSERT_TRUE(textfile::writeLines(path, emptyEvent()).ok());
    ts.document().adopt(path, emptyEvent(), {});
    RequestServer server(ts.document());
    ServerSockets sockets(server, ts.session.networkPorts());
    ASSERT_TRUE(sockets.listen(ServerPort::Requests)) << sockets.errorString(ServerPort::Requests).toStdString();
    const quint16 port = sockets.serverPort(ServerPort::Requests);

    // The server's own client first, then two workstations.
    RawStation own, ws1, ws2;
    // The lambda is called by the sockets when needed and reads own's local port at that time, so
    // it sees the port once own has connected below.
    sockets.setOwnClientPort([&own] { return own.socket.localPort(); });
    const QList<RawStation*> stations = { &own, &ws1, &ws2 };
    for (RawStation* s : stations) {
        ASSERT_TRUE(s->connectTo(port));
        // Discards anything received while connecting, so the count below holds only answers to
        // the registrations.
        s->replies.clear();
    }

    // Each round sends one registration per station, interleaving the three senders. The first
    // name "S<station>N<round>" makes each registration identifiable in the file.
    constexpr int perStation = 6;
    for (int i = 0; i < perStation; ++i) {
        for (qsizetype s = 0; s < stations.size(); ++s) {
            ParticipantEntry e = runnerOf10K();
            e.startnummer = -1;
            e.vorname = QStringLiteral("S%1N%2").arg(s).arg(i);
            stations.at(s)->send(Hinzufuegen(stations.at(s)->clientId(), e));
        }
    }
    constexpr int total = perStation * 3;
    // Every registration is answered to every station.
    for (RawStation* s : stations) {
        // Each of the 18 registrations is answered to all three stations, so each station waits
        // for 18 "Empfangen" replies, up to 15 seconds.
        ASSERT_TRUE(s->waitForReplies(total, 15000)) << s->replies.size();
        EXPECT_EQ(s->words(), QStringList(total, QStringLiteral("Empfangen")));
    }

    QStringList lines;
    ASSERT_TRUE(textfile::readLines(path, lines).ok());
    const eventlines::Section participants = eventlines::section(lines, eventlines::Teilnehmer);
    ASSERT_TRUE(participants.valid());
    ASSERT_EQ(participants.size(), total);
    QSet<int> numbers;
    QStringList names;
    for (int i = participants.begin; i < participants.end; ++i) {
        // Every stored line must start with a readable number; a line still holding -1 or a broken
        // field fails here.
        const std::optional<int> n = eventlines::startNumber(lines.at(i));
        ASSERT_TRUE(n.has_value()) << lines.at(i).toStdString();
        numbers.insert(*n);
        // Field 2 of a stored line holds the first name, the identifier given to each
        // registration.
        names.append(eventlines::field(lines.at(i), 2));
    }
    // 18 distinct numbers among 18 lines means no automatic number was given twice.
    EXPECT_EQ(numbers.size(), total);
    names.sort();
    QStringList expected;
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < perStation; ++i)
            expected.append(QStringLiteral("S%1N%2").arg(s).arg(i));
    // Both lists are sorted because the order in which the stations' registrations reach the file
    // is not fixed.
    expected.sort();
    EXPECT_EQ(names, expected);
    // The numbering line goes on after the last number given.
    EXPECT_EQ(lines.at(8), QStringLiteral("True;%1").arg(total + 1));
}
