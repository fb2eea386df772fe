/*
 * Builds the inputs and reads the outputs of the request-server tests. Event files are assembled
 * from a shared header and generated participant lines, and an optional relay file is written
 * beside them. ServerTest::open writes both files, hands them to the document and creates the
 * server, so it has to run before send and the readers. Requests from the fixed sender are encoded
 * to bytes and processed directly, and the replies are turned into Sent values that gtest prints
 * through PrintTo.
 */
#include "tests/network/server_fixture.h"

#include "core/event_lines.h"
#include "core/network/protocol_records.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"

#include <QFile>

namespace velocan::servertest {

QHostAddress senderAddress() { return QHostAddress(QStringLiteral("192.168.0.7")); }

void PrintTo(const Sent& s, std::ostream* os)
{
    *os << '"' << s.antwort.toStdString() << "\" to ";
    if (s.to.isEmpty())
        *os << "sender";
    // Each target port is printed as one letter. Any port other than Requests and LapCounting
    // prints as "C".
    for (ServerPort p : s.to)
        *os << (p == ServerPort::Requests ? "R" : p == ServerPort::LapCounting ? "L" : "C");
    *os << " nr " << s.startnummer << " nr2 " << s.nummer2 << " anzahl " << s.anzahl << " zusatz \""
        << s.zusatztext.toStdString() << "\" pause " << s.pauseMs;
}

// Copies each reply's answer fields, ports and pause into a Sent; the pause duration becomes its
// int tick count.
QList<Sent> sent(const BatchResult& result)
{
    QList<Sent> out;
    for (const OutgoingReply& r : result.replies)
        out.append({ r.antwort.Antwort, r.ports, r.antwort.Startnummer, r.antwort.Nummer2, r.antwort.Anzahl,
            r.antwort.Zusatztext, static_cast<int>(r.pauseAfterEachSend.count()) });
    return out;
}

QString participant(int startnummer, const QString& name, const QString& wettbewerb, const QString& klasse,
    const QString& leistung, const QString& urkundenzaehler)
{
    Teilnehmerzeile z;
    z.Startnummer = QString::number(startnummer);
    z.Vorname = QStringLiteral("Vorname%1").arg(startnummer);
    z.Name = name;
    z.Verein = QStringLiteral("LG Nord");
    z.Geburtsjahr = QStringLiteral("1990");
    z.Wettbewerb = wettbewerb;
    z.Altersklasse = klasse;
    z.Leistung = leistung;
    z.Urkundenzaehler = urkundenzaehler;
    return z.toLine();
}

namespace {
    // Holds the event header up to and including "[Teilnehmer]" without "[Ende]". Callers append
    // participant lines and then close the file with "[Ende]".
    QStringList definition()
    {
        return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt", "01.05.2024",
            "0", "0", "True;17", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]",
            "[Nummernkreise]", "True", "10K;1;100;60;", "5K;40;200;41;", "Staffel;300;301;302;", "Walking;",
            "[Klassen]", "[Wettbewerbe]", "10K", "0;0;0;00:00;0;", "0:00:00,0;0;0;", "M30", "W30", "[----------]", "5K",
            "0;0;0;00:00;0;", "0:00:00,0;0;0;", "M30", "[----------]", "Staffel", "0;0;0;00:00;2;", "0:00:00,0;0;0;",
            "MIX", "[----------]", "Walking", "0;0;0;00:00;0;", "0:00:00,0;0;0;", "W30", "[----------]",
            "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]", "Volkssport;ohne Verein; ;", "[Teilnehmer]" };
    }
} // namespace

// Holds start numbers 3, 5, 7, 12 and 20 in that order. Number 20 is the relay entry of "Staffel",
// which relayLines fills with two members.
QStringList eventLines()
{
    QStringList e = definition();
    e << participant(3, "Alt", "10K", "W30") << participant(5, "Bach", "10K", "M30", "0:45:00,0", "2")
      << participant(7, "Cramer", "5K", "M30") << participant(12, "Dorn", "10K", "M30", "0:40:00,0", "3")
      << participant(20, kRelayEntryName.toString(), "Staffel", "MIX") << "[Ende]";
    return e;
}

QStringList relayLines() { return { "20;1;Alt;Anna;", "20;2;Bach;Ben;" }; }

QStringList eventWith(const QList<int>& startnummern)
{
    QStringList e = definition();
    for (int n : startnummern)
        e << participant(n, QStringLiteral("Name%1").arg(n), "10K", "M30");
    e << "[Ende]";
    return e;
}

NetzAnfrage request(QStringView befehl, qint32 startnummer)
{
    NetzAnfrage a;
    a.ClientID = kSenderClientId;
    a.Befehl = befehl.toString();
    a.Startnummer = startnummer;
    a.Bundesland = -1;
    return a;
}

NetzAnfrage result(QStringView befehl, qint32 startnummer, const QString& text)
{
    NetzAnfrage a = request(befehl, startnummer);
    a.Name = text;
    return a;
}

NetzAnfrage registration(qint32 startnummer, const QString& wettbewerb, const QString& klasse)
{
    NetzAnfrage a = request(commands::Hinzufuegen, startnummer);
    a.Vorname = "Eva";
    a.Name = "Engel";
    a.Verein = "LG Süd";
    a.Geburtsjahr = "1992";
    a.Wettbewerb = wettbewerb;
    a.Altersklasse = klasse;
    a.Startgeld = "10,00{00,00}";
    a.LKZ = "GER";
    return a;
}

void ServerTest::open(const QStringList& event, const QStringList& relay)
{
    path = dir.filePath(QStringLiteral("lauf.vca"));
    ASSERT_TRUE(textfile::writeLines(path, event));
    // Removes any relay file left beside the path before writing, so an empty `relay` really means
    // no relay file on disk.
    QFile::remove(StaffeldateiName(path));
    if (!relay.isEmpty()) {
        ASSERT_TRUE(textfile::writeLines(StaffeldateiName(path), relay));
    }
    document.adopt(path, event, relay);
    server = std::make_unique<RequestServer>(document);
    server->setTimingWindow(&timing);
}

BatchResult ServerTest::send(const NetzAnfrage& a, ServerPort port, ConnectionId connection)
{
    return sendBytes(protocolrecords::encode(a), port, connection);
}

BatchResult ServerTest::sendBytes(const QByteArray& bytes, ServerPort port, ConnectionId connection)
{
    return server->process(IncomingRequest { port, connection, senderAddress(), bytes });
}

QStringList ServerTest::fileLines() const
{
    QStringList lines;
    EXPECT_TRUE(textfile::readLines(path, lines).ok());
    return lines;
}

QStringList ServerTest::relayFileLines() const
{
    QStringList lines;
    const velocan::Status read = textfile::readLines(StaffeldateiName(path), lines);
    // A missing relay file is accepted and read as no lines. Any other read failure fails the
    // test.
    EXPECT_TRUE(read.ok() || read.error == velocan::Status::Error::NotFound)
        << read.message.toStdString(); // none: empty
    return lines;
}

QString ServerTest::lineOf(int startnummer) const
{
    const int index = document.participantIndex(startnummer);
    return index < 0 ? QString() : document.Wettkampfdatei().at(index);
}

QList<int> ServerTest::startnummern() const
{
    QList<int> out;
    const QStringList& e = document.Wettkampfdatei();
    // Scans from the line after "[Teilnehmer]" until "[Ende]" or the end of the file, and a line
    // with no readable start number gives -1. For eventLines() the result is 3, 5, 7, 12, 20.
    for (qsizetype i = e.indexOf("[Teilnehmer]") + 1; i < e.size() && e.at(i) != "[Ende]"; ++i)
        out << eventlines::startNumber(e.at(i)).value_or(-1);
    return out;
}

} // namespace velocan::servertest
