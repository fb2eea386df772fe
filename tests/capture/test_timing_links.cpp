// The timing links driven by their simulators: the serial reader over a pseudo-terminal, the
// network reader and decoder on loopback, the outside program over program messages; the device
// clock; the line rules of each device.
#include "capture/links/device_clock.h"
#include "capture/links/network_decoder_link.h"
#include "capture/links/network_reader_link.h"
#include "capture/links/outside_program_link.h"
#include "capture/links/serial_reader_link.h"
#include "capture/links/timing_link.h"
#include "platform/program_messages.h"
#include "tests/capture/simulators/timing_simulators.h"
#include "tests/network/socket_station.h"

#include <QCoreApplication>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace velocan;
using velocan::sockettest::waitUntil;

namespace {

// Ten o'clock as milliseconds since midnight, 10 × 3,600 × 1,000 = 36,000,000, the base of the
// simulated device times below.
constexpr qint64 kZehnUhr = 10LL * 3600 * 1000;

// Everything a link reports.
struct Mitschrift {
    // Lines the link accepted and queued, in arrival order; logZeile lines go to log instead.
    QStringList zeilen;
    QStringList log;
    // Refused lines only; the reason text of the signal is dropped, so tests compare the raw line.
    QStringList abgewiesen;
    QStringList fehler;
    // Connection texts in the order they were reported; the state value is dropped.
    QStringList status;
    // Counters for the clock signals and for stopped reading, so tests can wait for a given count.
    int abgeglichen = 0;
    int ohneAntwort = 0;
    int zurueckgesetzt = 0;
    int angehalten = 0;
    // Kept as the last member: members are destroyed in reverse order, so the connections end
    // before the lists the lambdas write to are gone.
    QObject kontext; // the connections end with the record

    // Every connection uses kontext as its context object, so the record can be destroyed before
    // or after the link without a lambda touching freed memory.
    explicit Mitschrift(TimingLink& link)
    {
        QObject::connect(&link, &TimingLink::zeileEmpfangen, &kontext, [this](const QString& z) { zeilen.append(z); });
        QObject::connect(&link, &TimingLink::logZeile, &kontext, [this](const QString& z) { log.append(z); });
        QObject::connect(&link, &TimingLink::zeileAbgewiesen, &kontext,
            [this](const QString& z, const QString&) { abgewiesen.append(z); });
        QObject::connect(&link, &TimingLink::fehler, &kontext, [this](const QString& t) { fehler.append(t); });
        QObject::connect(&link, &TimingLink::verbindungGeaendert, &kontext,
            [this](TimingLink::Verbindung, const QString& t) { status.append(t); });
        QObject::connect(&link, &TimingLink::uhrAbgeglichen, &kontext, [this] { ++abgeglichen; });
        QObject::connect(&link, &TimingLink::uhrAnfrageOhneAntwort, &kontext, [this] { ++ohneAntwort; });
        QObject::connect(&link, &TimingLink::uhrZurueckgesetzt, &kontext, [this] { ++zurueckgesetzt; });
        QObject::connect(&link, &TimingLink::lesenAngehalten, &kontext, [this] { ++angehalten; });
    }
};

// A clock whose time of day the test sets.
struct Uhrzeit {
    // The computer's time of day starts at noon; with device clocks set to 10:00 the expected
    // offset is 12:00 − 10:00 = 7,200,000 ms.
    QTime jetzt { 12, 0, 0 };
    // The lambda reads jetzt on every call, so assigning u.jetzt moves the clock's computer time
    // without touching the DeviceClock; jetzt is declared first so it exists when the clock is
    // built.
    DeviceClock uhr { [this] { return jetzt; } };
};

// --- Device clock and line rules -------------------------------------------------------------------

TEST(SerialDevicePath, MapsSettingNamesToDevicePaths)
{
    // COMn becomes /dev/ttyS(n−1) in any letter case, an empty setting falls back to /dev/ttyS0,
    // full paths stay, bare tty names get /dev/, and COM0, having no ttyS index, only gets the
    // /dev/ prefix.
    const struct {
        const char* setting;
        const char* path;
    } faelle[] = {
        { "COM1", "/dev/ttyS0" },
        { "com4", "/dev/ttyS3" },
        { "", "/dev/ttyS0" },
        { "/dev/ttyUSB0", "/dev/ttyUSB0" },
        { "/dev/pts/7", "/dev/pts/7" },
        { "ttyACM1", "/dev/ttyACM1" },
        { "COM0", "/dev/COM0" },
    };
    for (const auto& f : faelle)
        EXPECT_EQ(serialDevicePath(QString::fromLatin1(f.setting)), QString::fromLatin1(f.path)) << f.setting;
}

TEST(DeviceClock, OnlyAWellFormedClockTextIsAClockReply)
{
    // Accepted: exactly two digits each for hours, minutes and seconds, comma or dot, one decimal;
    // 23:59:59.9 gives 86,399,900 ms, while hour 24, minute or second 60 and a one-digit hour are
    // refused.
    const struct {
        const char* text;
        qint64 ms; // -1: refused
    } faelle[] = {
        { "10:00:00,0", kZehnUhr },
        { "23:59:59.9", 86399900 },
        { "00:00:00,5", 500 },
        { "24:00:00,0", -1 },
        { "10:60:00,0", -1 },
        { "10:00:60,0", -1 },
        { "1:00:00,0", -1 },
        { "10:00:00,", -1 },
        { "10:00:00,00", -1 },
        { "10-00-00,0", -1 },
        { "ab:cd:ef,g", -1 },
        { "OK", -1 },
        { "", -1 },
    };
    // An empty optional is counted as −1, so refusal and a value can be compared in one
    // expression.
    for (const auto& f : faelle) {
        const std::optional<qint64> t = DeviceClock::uhrtextLesen(QString::fromLatin1(f.text));
        EXPECT_EQ(t.value_or(-1), f.ms) << f.text;
    }
    // With three decimals allowed, ".123" still yields only tenths: 36,000,000 + 100.
    EXPECT_EQ(DeviceClock::uhrtextLesen(u"10:00:00.123", 3).value_or(-1), kZehnUhr + 100);
}

TEST(DeviceClock, OffsetFollowsTheDeviceClockAndASecondReplyWaitsForTheNextRequest)
{
    Uhrzeit u;
    // A malformed text leaves the clock unset, so the next valid reply is still taken.
    EXPECT_FALSE(u.uhr.StoppUhrStellen(u"10:00:0x,0"));
    ASSERT_TRUE(u.uhr.StoppUhrStellen(u"10:00:00,0"));
    // The offset is computer time minus device time: 12:00 − 10:00 = 7,200,000 ms.
    EXPECT_EQ(u.uhr.Stoppuhrversatz(), 2 * 3600 * 1000);
    EXPECT_EQ(u.uhr.anzeige(), QStringLiteral("10:00:00,0"));
    EXPECT_EQ(u.uhr.anzeige(true), QStringLiteral("10:00:00,00"));
    // The computer moves to 12:01:02.345; minus the offset the device shows 10:01:02.345, cut, not
    // rounded, to tenths.
    u.jetzt = QTime(12, 1, 2, 345);
    EXPECT_EQ(u.uhr.anzeige(), QStringLiteral("10:01:02,3"));
    EXPECT_EQ(u.uhr.queueZeit(), QStringLiteral("10:01:02.3"));

    // After one reply is taken, another is refused until anfrage() opens a new request.
    EXPECT_FALSE(u.uhr.StoppUhrStellen(u"11:00:00,0")) << "taken already";
    u.uhr.anfrage();
    EXPECT_TRUE(u.uhr.StoppUhrStellen(u"11:00:00,0"));
    EXPECT_EQ(u.uhr.anzeige(), QStringLiteral("11:00:00,0"));

    // The decoder's reply counts even after a taken one.
    EXPECT_TRUE(u.uhr.GetAktTime_PMK(u"GETTIME;2026-12-13;09:30:00.250"));
    // A decoder reply is shown without a leading zero in the hour and its .250 is cut to ,2.
    EXPECT_EQ(u.uhr.anzeige(), QStringLiteral("9:30:00,2"));
    EXPECT_FALSE(u.uhr.GetAktTime_PMK(u"GETTIME;2026-12-13;9:30"));

    // A device clock ahead of the computer wraps over midnight.
    u.jetzt = QTime(0, 0, 30);
    u.uhr.reset();
    u.uhr.setzeGeraetezeit(23LL * 3600 * 1000 + 59 * 60 * 1000);
    EXPECT_EQ(u.uhr.anzeige(), QStringLiteral("23:59:00,0"));
    // reset() drops both the matched state and the offset.
    u.uhr.reset();
    EXPECT_FALSE(u.uhr.UhrAbgeglichen());
    EXPECT_EQ(u.uhr.Stoppuhrversatz(), 0);

    // The reader command is "x0 " followed by the same yyyyMMddhhmmss stamp twice.
    EXPECT_EQ(DeviceClock::zeitSetzBefehlLeser(QDate(2026, 5, 1), QTime(9, 5, 7)),
        QByteArray("x0 20260501090507 20260501090507"));
    // The decoder command carries the date with dashes, the time with three decimals and ends in
    // CR LF.
    EXPECT_EQ(DeviceClock::zeitSetzBefehlDecoder(QDate(2026, 5, 1), QTime(9, 5, 7)),
        QByteArray("SETTIME;2026-05-01;09:05:07.000\r\n"));
}

TEST(ZeilenPuffer, CutsAtEveryLineFeedInOrderAndKeepsTheTail)
{
    ZeilenPuffer p;
    // No line feed yet: the bytes wait in the buffer.
    EXPECT_TRUE(p.zeilen("000001 10:00").isEmpty());
    EXPECT_EQ(p.zeilen(":00.0 S0000001L0011010\n000002 10:0"),
        QStringList { QStringLiteral("000001 10:00:00.0 S0000001L0011010") });
    // CR LF ends a line too and the CR is stripped; A and B come out as lines of their own, in
    // order.
    EXPECT_EQ(p.zeilen("0:01.0 S0000002L0011010\r\nA\nB\n"),
        (QStringList {
            QStringLiteral("000002 10:00:01.0 S0000002L0011010"), QStringLiteral("A"), QStringLiteral("B") }));
    EXPECT_TRUE(p.rest().isEmpty());

    bool ueberlauf = false;
    // A run longer than kMaxZeile without a line feed yields nothing, sets the flag and is thrown
    // away rather than kept growing.
    EXPECT_TRUE(p.zeilen(QByteArray(ZeilenPuffer::kMaxZeile + 1, 'a'), &ueberlauf).isEmpty());
    EXPECT_TRUE(ueberlauf);
    EXPECT_TRUE(p.rest().isEmpty());

    // In decoder mode a lone CR also ends a line and empty lines are skipped; the unfinished "5"
    // stays as the tail.
    ZeilenPuffer decoder(true);
    EXPECT_EQ(decoder.zeilen("1;2\r\n\r\n3;4\r5"), (QStringList { QStringLiteral("1;2"), QStringLiteral("3;4") }));
    EXPECT_EQ(decoder.rest(), QByteArray("5"));
}

TEST(Empfangszeile, ShapeAndLengthAreCheckedWithinTheLine)
{
    // An empty result of empfangszeilePruefen means the line is good. One trailing E or M is
    // allowed, an X is not; a short code, minute 75, a letter in the index or number, or a T
    // instead of S are refused. With three decimals the L field may be five or seven digits, but a
    // one-decimal time is refused.
    const struct {
        const char* zeile;
        int dezimalen;
        bool gut;
    } faelle[] = {
        { "000012 10:15:30.4 S0000123L0011010", 1, true },
        { "000012 10:15:30,4 S0000123L001101E", 1, true },
        { "000012 10:15:30.4 S0000123L0011010M", 1, true },
        { "000012 10:15:30.4 S0000123L0011010X", 1, false },
        { "000012 10:15:30.4 S0000123L001101", 1, false },
        { "000012 10:15:30.4 S0000123", 1, false },
        { "000012 10:75:30.4 S0000123L0011010", 1, false },
        { "00001A 10:15:30.4 S0000123L0011010", 1, false },
        { "000012 10:15:30.4 S00001x3L0011010", 1, false },
        { "000012 10:15:30.4 T0000123L0011010", 1, false },
        { "000001 10:00:00.123 S0001234L00000", 3, true },
        { "000001 10:00:00.123 S0001234L0000000", 3, true },
        { "000001 10:00:00.1 S0001234L0000000", 3, false },
    };
    for (const auto& f : faelle)
        EXPECT_EQ(empfangszeilePruefen(QString::fromLatin1(f.zeile), f.dezimalen).isEmpty(), f.gut) << f.zeile;
}

TEST(ReadBibID, CorvaneCodesBecomeStartNumbers)
{
    // Digits of the code become the seven-digit S number, leading spaces stay; a code with a
    // non-digit and a line without a C code map to the fixed numbers shown.
    const struct {
        const char* zeile;
        const char* ergebnis;
    } faelle[] = {
        { "000001 10:00:00.0 CE2003412012345D", "000001 10:00:00.0 S0012345L0000000" },
        { "000001 10:00:00.0   CE2003412012345D", "000001 10:00:00.0   S0012345L0000000" },
        // A longer code: cut at the "C", loses its last two characters, keeps its last 15.
        { "000002 10:00:01.0 99CAAE2003412000777D01", "000002 10:00:01.0 S0000777L0000000" },
        { "000003 10:00:02.0 CE20034120A2345D", "000003 10:00:02.0 S0099999L0000000" },
        { "000004 10:00:03.0 E2003412", "000004 10:00:03.0 S0099998L0000000" },
    };
    for (const auto& f : faelle)
        EXPECT_EQ(ReadBibID(QString::fromLatin1(f.zeile)).value_or(QString()), QString::fromLatin1(f.ergebnis))
            << f.zeile;
    // Without any code after the time, and for text of no line shape, no line is made.
    EXPECT_FALSE(ReadBibID(QStringLiteral("000001 10:00:00.0")));
    EXPECT_FALSE(ReadBibID(QStringLiteral("kein")));
}

TEST(KonvertPMK2Zordex, DecoderPassingsBecomeQueueLines)
{
    // Passing 17 becomes the six-digit index, .456 is cut to .4, the transponder is padded to
    // seven digits and the fifth field fills the L number.
    EXPECT_EQ(KonvertPMK2Zordex(QStringLiteral("17;1234;2026-12-13;10:15:30.456;3;1")).value_or(QString()),
        QStringLiteral("000017 10:15:30.4 S0001234L0000003"));
    // Transponder 0 becomes a "Transponderfehler" line instead of a start number.
    EXPECT_EQ(KonvertPMK2Zordex(QStringLiteral("18;0;2026-12-13;10:15:31.000;1;1")).value_or(QString()),
        QStringLiteral("000018 10:15:31.0 Transponderfehler"));
    // Fewer than five fields gives no line.
    EXPECT_FALSE(KonvertPMK2Zordex(QStringLiteral("19;1234;2026-12-13;10:15:31.000")));
}

// --- Serial reader over a pseudo-terminal ------------------------------------------------------------

class SerialLink : public ::testing::Test {
protected:
    // The pseudo-terminal must exist before its path is handed over; the 10 ms poll and 100 ms
    // clock deadline keep the tests short.
    void SetUp() override
    {
        ASSERT_TRUE(sim.start());
        link.setDevicePath(sim.path());
        link.setPollIntervall(10);
        link.setUhrFrist(100);
    }
    bool starten(TimingLink::Lesemodus modus = TimingLink::Lesemodus::Fortlaufend) { return link.startLesen(modus); }

    // Declared in construction order: the simulator, then the clock, then the link that refers to
    // u.uhr, then the record connected to the link.
    test::SerialReaderSimulator sim;
    Uhrzeit u;
    SerialReaderLink link { u.uhr, QString(), SerialReaderLink::System::Brindle };
    Mitschrift m { link };
};

TEST_F(SerialLink, ContinuousReadingQueuesTheReadersLinesAndTakesItsClock)
{
    EXPECT_TRUE(SerialReaderLink::schnittstelleVorhanden(sim.path()));
    EXPECT_FALSE(SerialReaderLink::schnittstelleVorhanden(QStringLiteral("/dev/velocan-kein-port")));
    ASSERT_TRUE(starten());
    EXPECT_EQ(link.port().baudRate(), SerialReaderLink::kBaudFortlaufend);
    // 36,000,000 + 900,000 + 30,400 ms is 10:15:30.4.
    sim.sendDetection(123, kZehnUhr + 15 * 60 * 1000 + 30400);
    sim.sendDetection(124, kZehnUhr + 15 * 60 * 1000 + 31000);
    ASSERT_TRUE(waitUntil([&] { return m.zeilen.size() == 2; }));
    EXPECT_EQ(m.zeilen,
        (QStringList { QStringLiteral("000001 10:15:30.4 S0000123L0011010"),
            QStringLiteral("000002 10:15:31.0 S0000124L0011010") }));

    sim.setClock(kZehnUhr);
    link.StoppuhrAbgleichen();
    ASSERT_TRUE(waitUntil([&] { return m.abgeglichen == 1; }));
    // Simulator clock at 10:00 against the fixed noon gives about two hours; the second of
    // tolerance covers the round trip.
    EXPECT_NEAR(static_cast<double>(u.uhr.Stoppuhrversatz()), 2.0 * 3600 * 1000, 1000.0);
    // Polling goes on after the reply.
    const int polls = sim.anzahl(QStringLiteral("i"));
    EXPECT_TRUE(waitUntil([&] { return sim.anzahl(QStringLiteral("i")) > polls + 2; }));

    link.geraeteuhrStellen(QTime(9, 0, 0));
    const QString befehl
        = QStringLiteral("x0 ") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("090000");
    // befehl.mid(3) drops "x0 ", giving the second copy of the stamp, as in zeitSetzBefehlLeser.
    EXPECT_TRUE(waitUntil([&] { return sim.befehle().contains(befehl + u' ' + befehl.mid(3)); }));
}

TEST_F(SerialLink, BytesAreCutAtEveryLineFeedAndBadLinesAreRefused)
{
    ASSERT_TRUE(starten());
    // A line split over two writes, then three lines and a tail in one write.
    sim.write("000001 10:00:00.0 S00001");
    sim.write("01L0011010\n");
    ASSERT_TRUE(waitUntil([&] { return m.zeilen.size() == 1; }));
    sim.write("OK 000002 10:00:01.0 S0000102L0011010\n"
              "000003 10:00:02.0 S0000103L0011010\r\n"
              "000004 10:00:03.0 S0000104L0011010 und mehr\n"
              "000005 10:00:04.0 xx\n"
              "000006 10:00:05.0 S0000000L0000000\n"
              "Rauschen\n"
              "000007 10:00:06.0 S0000107L0011010\n"
              "000008 10:00");
    ASSERT_TRUE(waitUntil([&] { return m.zeilen.size() == 4; }));
    EXPECT_EQ(m.zeilen,
        (QStringList { QStringLiteral("000001 10:00:00.0 S0000101L0011010"),
            QStringLiteral("000002 10:00:01.0 S0000102L0011010"), QStringLiteral("000003 10:00:02.0 S0000103L0011010"),
            QStringLiteral("000007 10:00:06.0 S0000107L0011010") }));
    EXPECT_EQ(m.abgewiesen, QStringList { QStringLiteral("000004 10:00:03.0 S0000104L0011010 und mehr") });
    EXPECT_EQ(m.abgeglichen, 0) << "a short line that is no clock text is noise";
    // The tail waits for its end.
    sim.write(":07.0 S0000108L0011010\n");
    ASSERT_TRUE(waitUntil([&] { return m.zeilen.size() == 5; }));
    EXPECT_EQ(m.zeilen.last(), QStringLiteral("000008 10:00:07.0 S0000108L0011010"));
}

TEST_F(SerialLink, OkPrefixAndClockReplyAndNoiseInsteadOfAClock)
{
    ASSERT_TRUE(starten());
    // Opens the request so that one clock reply can be taken.
    u.uhr.anfrage();
    // After the prefix, a one-digit hour is no clock text; "12:3" is noise.
    sim.write("OK 1:00:00,0\n"); // not a clock text after the prefix
    sim.write("12:3\n");
    sim.write("OK 10:00:00,0\n");
    ASSERT_TRUE(waitUntil([&] { return m.abgeglichen == 1; }));
    EXPECT_EQ(u.uhr.Stoppuhrversatz(), 2 * 3600 * 1000);
    // Taken: the next reply waits for the next request.
    sim.write("09:00:00,0\n000001 10:00:00.0 S0000101L0011010\n");
    ASSERT_TRUE(waitUntil([&] { return m.zeilen.size() == 1; }));
    EXPECT_EQ(u.uhr.Stoppuhrversatz(), 2 * 3600 * 1000);
}

TEST_F(SerialLink, AnUnansweredClockRequestIsResentBoundedAndPollingResumes)
{
    // With the clock unanswered, the request is resent up to kMaxUhrAnfragen times and then
    // reported once.
    sim.setAnswerClock(false);
    ASSERT_TRUE(starten());
    ASSERT_TRUE(waitUntil([&] { return sim.anzahl(QStringLiteral("i")) >= 2; }));
    link.StoppuhrAbgleichen();
    ASSERT_TRUE(waitUntil([&] { return m.ohneAntwort == 1; }));
    EXPECT_EQ(sim.anzahl(QStringLiteral("t")), TimingLink::kMaxUhrAnfragen);
    // While the request waited the poll held back; detections queued meanwhile arrive after it.
    sim.sendDetection(5, kZehnUhr);
    ASSERT_TRUE(waitUntil([&] { return m.zeilen.size() == 1; }));
    EXPECT_EQ(sim.anzahl(QStringLiteral("t")), TimingLink::kMaxUhrAnfragen);
}

TEST_F(SerialLink, HandheldReaderAnswersAndQueuesEachIdOnce)
{
    sim.setClock(kZehnUhr);
    // Handheld ids carry no time; lines take the clock's device time, 10:05:00.1, and index
    // 000000.
    u.uhr.setzeGeraetezeit(kZehnUhr + 5 * 60 * 1000 + 100);
    ASSERT_TRUE(starten(TimingLink::Lesemodus::Handlesegeraet));
    EXPECT_EQ(link.port().baudRate(), SerialReaderLink::kBaudHandlesegeraet);
    EXPECT_TRUE(waitUntil([&] { return sim.befehle().value(0) == QStringLiteral("OI"); }));
    // The poll starts after the pause, on a timer.
    EXPECT_EQ(sim.anzahl(QStringLiteral("S")), 0);
    // 0xABCD is 43,981 and 0x100 is 256; the repeated id is queued once.
    sim.sendHandheldId(0x00ABCD);
    sim.sendHandheldId(0x00ABCD);
    sim.sendHandheldId(0x000100);
    ASSERT_TRUE(waitUntil([&] { return m.zeilen.size() == 2 && sim.anzahl(QStringLiteral("S")) >= 4; }))
        << sim.befehle().join(u',').toStdString() << " / " << m.zeilen.join(u'|').toStdString() << " / "
        << m.abgewiesen.join(u'|').toStdString();
    EXPECT_EQ(m.zeilen,
        (QStringList { QStringLiteral("000000 10:05:00.1 S0043981L0011010"),
            QStringLiteral("000000 10:05:00.1 S0000256L0011010") }));
    // This over-long id line makes the link answer with one R04 command.
    sim.write("I12345678901234567\n");
    EXPECT_TRUE(waitUntil([&] { return sim.anzahl(QStringLiteral("R04")) == 1; }));
    link.stopLesen();
    EXPECT_FALSE(link.liestGerade());
}

TEST_F(SerialLink, CorvaneSerialReaderTurnsCodesIntoStartNumbers)
{
    // Its own simulator and link; the fixture's Brindle link is never started in this test.
    test::SerialReaderSimulator corvane(test::SerialReaderSimulator::Geraet::Corvane);
    ASSERT_TRUE(corvane.start());
    SerialReaderLink c(u.uhr, corvane.path(), SerialReaderLink::System::Corvane);
    Mitschrift mc(c);
    c.setPollIntervall(10);
    ASSERT_TRUE(c.startLesen(TimingLink::Lesemodus::Fortlaufend));
    corvane.sendDetection(12345, kZehnUhr);
    ASSERT_TRUE(waitUntil([&] { return mc.zeilen.size() == 1; }));
    // The code becomes the start number as with ReadBibID.
    EXPECT_EQ(mc.zeilen.first(), QStringLiteral("000001 10:00:00.0 S0012345L0000000"));
}

TEST(SerialLinkOhnePort, AMissingPortIsReportedInGerman)
{
    DeviceClock uhr;
    SerialReaderLink link(uhr, QStringLiteral("/dev/velocan-kein-port"), SerialReaderLink::System::Brindle);
    Mitschrift m(link);
    // The missing port is refused at start with exactly one error naming the path.
    EXPECT_FALSE(link.startLesen(TimingLink::Lesemodus::Fortlaufend));
    ASSERT_EQ(m.fehler.size(), 1);
    EXPECT_TRUE(m.fehler.first().startsWith(QStringLiteral("Die serielle Schnittstelle /dev/velocan-kein-port")));
}

// --- Network reader ---------------------------------------------------------------------------------

TEST(NetworkReaderLink, QueuesCodesAsStartNumbersAndTakesTheClock)
{
    test::NetworkReaderSimulator sim;
    ASSERT_TRUE(sim.start());
    Uhrzeit u;
    NetworkReaderLink link(u.uhr, QStringLiteral("127.0.0.1"), sim.port());
    Mitschrift m(link);
    link.setPollIntervall(10);
    ASSERT_TRUE(link.startLesen(TimingLink::Lesemodus::Fortlaufend));
    // Detections are sent only after the connection stands.
    ASSERT_TRUE(waitUntil([&] { return link.istVerbunden(); }));
    // The status texts come in order: the attempt, then the connection.
    EXPECT_EQ(m.status,
        (QStringList { QStringLiteral("versuche Verbindungsaufbau mit TimeSystem (IP 127.0.0.1)"),
            QStringLiteral("Verbunden mit TimeSystem (IP 127.0.0.1)") }));
    sim.sendDetection(12345, kZehnUhr + 100);
    sim.sendDetection(7, kZehnUhr + 200);
    ASSERT_TRUE(waitUntil([&] { return m.zeilen.size() == 2; }));
    EXPECT_EQ(m.zeilen,
        (QStringList { QStringLiteral("000001 10:00:00.1 S0012345L0000000"),
            QStringLiteral("000002 10:00:00.2 S0000007L0000000") }));

    sim.setClock(kZehnUhr);
    link.StoppuhrAbgleichen();
    ASSERT_TRUE(waitUntil([&] { return m.abgeglichen == 1; }));
    EXPECT_NEAR(static_cast<double>(u.uhr.Stoppuhrversatz()), 2.0 * 3600 * 1000, 1000.0);

    // Several lines in one read, one without its end yet.
    sim.write("000003 10:00:01.0 CE2003412000003D\n000004 10:00:02.0 CE2003412000004D\n000005 10:00");
    ASSERT_TRUE(waitUntil([&] { return m.zeilen.size() == 4; }));
    sim.write(":03.0 CE2003412000005D\n");
    ASSERT_TRUE(waitUntil([&] { return m.zeilen.size() == 5; }));
    EXPECT_EQ(m.zeilen.last(), QStringLiteral("000005 10:00:03.0 S0000005L0000000"));
}

TEST(NetworkReaderLink, AConnectionErrorIsReportedOncePerCode)
{
    // Binding to port 0 and closing again leaves a port with no listener, so the connection fails.
    QTcpServer frei;
    ASSERT_TRUE(frei.listen(QHostAddress::LocalHost, 0));
    const quint16 port = frei.serverPort();
    frei.close();
    DeviceClock uhr;
    NetworkReaderLink link(uhr, QStringLiteral("127.0.0.1"), port);
    Mitschrift m(link);
    ASSERT_TRUE(link.startLesen(TimingLink::Lesemodus::Fortlaufend));
    // A failed connection stops reading and reports it through lesenAngehalten.
    ASSERT_TRUE(waitUntil([&] { return m.angehalten == 1; }));
    ASSERT_EQ(m.fehler.size(), 1);
    EXPECT_TRUE(m.fehler.first().startsWith(QStringLiteral("Fehler beim Datenempfang vom TimeSystem (Fehler ")));
    EXPECT_TRUE(
        m.fehler.first().contains(QStringLiteral("- IP-Adresse der Zeitmessanlage lautet nicht 127.0.0.1\r\n")));
    EXPECT_EQ(m.status.last(), QStringLiteral("keine Verbindung zu TimeSystem"));
    EXPECT_FALSE(link.liestGerade());
    // A second start with the same error code stops again without a second message.
    ASSERT_TRUE(link.startLesen(TimingLink::Lesemodus::Fortlaufend));
    ASSERT_TRUE(waitUntil([&] { return m.angehalten == 2; }));
    EXPECT_EQ(m.fehler.size(), 1) << "the same error is shown once";
}

// --- Network decoder --------------------------------------------------------------------------------

class DecoderLink : public ::testing::Test {
protected:
    // The link is built here because the port exists only after sim.start().
    void SetUp() override
    {
        ASSERT_TRUE(sim.start());
        link = std::make_unique<NetworkDecoderLink>(u.uhr, QStringLiteral("127.0.0.1"), sim.port());
        m = std::make_unique<Mitschrift>(*link);
        link->setPollIntervall(20);
        link->setUhrFrist(200);
    }
    // Connected counts only once the simulator has received the protocol command the link sends.
    bool verbinden()
    {
        return link->startLesen(TimingLink::Lesemodus::Fortlaufend)
            && waitUntil([&] { return sim.befehle().contains(QStringLiteral("SETPROTOCOL;1.4")); });
    }

    test::NetworkDecoderSimulator sim;
    Uhrzeit u;
    // Held by pointer to be made in SetUp; m is declared after link and so is destroyed before it.
    std::unique_ptr<NetworkDecoderLink> link;
    std::unique_ptr<Mitschrift> m;
};

TEST_F(DecoderLink, PassingsArriveInOrderAndTheNextNumberFollows)
{
    ASSERT_TRUE(verbinden());
    // Passing numbers 1, 2 and 3; the zero transponder goes to the log only and the fourth field
    // becomes L0000004, so the next number is 4.
    sim.sendDetection(101, kZehnUhr + 456);
    sim.sendDetection(0, kZehnUhr + 1000);
    sim.sendDetection(102, kZehnUhr + 2000, 4);
    ASSERT_TRUE(waitUntil([&] { return link->naechstePassage() == 4; }));
    EXPECT_EQ(m->zeilen,
        (QStringList { QStringLiteral("000001 10:00:00.4 S0000101L0000001"),
            QStringLiteral("000003 10:00:02.0 S0000102L0000004") }));
    EXPECT_EQ(m->log, QStringList { QStringLiteral("000002 10:00:01.0 Transponderfehler") });
    // Polling goes on from the next number, answered with "ONLY;3" while nothing is new.
    ASSERT_TRUE(waitUntil([&] { return sim.befehle().count(QStringLiteral("4")) >= 2; }));
    EXPECT_EQ(link->naechstePassage(), 4);
    // A passing sent again (a late answer) is not queued twice.
    sim.write("3;102;2026-12-13;10:00:02.000;4;1\r\n");
    sim.sendDetection(201, kZehnUhr + 60000);
    sim.sendDetection(202, kZehnUhr + 61000);
    sim.sendDetection(203, kZehnUhr + 62000);
    ASSERT_TRUE(waitUntil([&] { return m->zeilen.size() == 5; }));
    EXPECT_EQ(m->zeilen.mid(2),
        (QStringList { QStringLiteral("000004 10:01:00.0 S0000201L0000001"),
            QStringLiteral("000005 10:01:01.0 S0000202L0000001"),
            QStringLiteral("000006 10:01:02.0 S0000203L0000001") }));
    // Three new passings, 4 to 6, move the next number to 7.
    EXPECT_EQ(link->naechstePassage(), 7);
    // A passing of the wrong shape is refused.
    sim.write("7;204;2026-12-13;10:61:00.000;1;1\r\n8;205\r\n");
    ASSERT_TRUE(waitUntil([&] { return m->abgewiesen.size() == 2; }));
    EXPECT_EQ(m->zeilen.size(), 5);
}

TEST_F(DecoderLink, ABacklogIsFetchedAsFastAsTheDecoderAnswers)
{
    // A 5 s poll interval means 1,000 passings within 10 s can only come by asking again on each
    // answer, not on the timer.
    link->setPollIntervall(5000);
    sim.setBatch(50);
    for (int i = 1; i <= 1000; ++i)
        sim.sendDetection(i, kZehnUhr + i * 100);
    ASSERT_TRUE(verbinden());
    ASSERT_TRUE(waitUntil([&] { return m->zeilen.size() == 1000; }, 10000));
    // Passing 1,000 at 1,000 × 100 ms = 100 s after ten is 10:01:40.0.
    EXPECT_EQ(m->zeilen.last(), QStringLiteral("001000 10:01:40.0 S0001000L0000001"));
    EXPECT_LE(sim.gesendet(), 1100) << "overlapping answers stay rare";
}

TEST_F(DecoderLink, OnlyLinesResetTheNextNumberWhenTheDecoderHasFewer)
{
    // ONLY;8 with next number 9 matches, so it stays; a count below 8, or one that cannot be read,
    // resets the next number to 1.
    link->setNaechstePassage(9);
    link->zeileBehandeln(QStringLiteral("ONLY;8"));
    EXPECT_EQ(link->naechstePassage(), 9);
    link->zeileBehandeln(QStringLiteral("ONLY;5"));
    EXPECT_EQ(link->naechstePassage(), 1);
    link->setNaechstePassage(9);
    link->zeileBehandeln(QStringLiteral("ONLY;kaputt"));
    EXPECT_EQ(link->naechstePassage(), 1);
}

TEST_F(DecoderLink, ClockIsAskedAndARefusedSettingIsSentAgainBounded)
{
    ASSERT_TRUE(verbinden());
    sim.setClock(kZehnUhr);
    link->StoppuhrAbgleichen();
    ASSERT_TRUE(waitUntil([&] { return m->abgeglichen == 1; }));
    EXPECT_NEAR(static_cast<double>(u.uhr.Stoppuhrversatz()), 2.0 * 3600 * 1000, 1000.0);
    // One clock reply is enough; GETTIME is sent once.
    EXPECT_EQ(sim.anzahl(QStringLiteral("GETTIME")), 1);

    // Refused once: "STOPOPERATION", then the stored command again, accepted.
    sim.setRefuseSetTime(1);
    link->geraeteuhrStellen(QTime(9, 0, 0));
    const QString befehl = QStringLiteral("SETTIME;") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
        + QStringLiteral(";09:00:00.000");
    ASSERT_TRUE(waitUntil([&] { return sim.anzahl(QStringLiteral("STARTOPERATION")) == 1; }));
    EXPECT_EQ(sim.anzahl(befehl), 2);
    EXPECT_EQ(sim.anzahl(QStringLiteral("STOPOPERATION")), 1);
    EXPECT_EQ(link->naechstePassage(), 1);
    EXPECT_FALSE(link->betriebGestoppt());

    // A decoder that keeps refusing gets the command a bounded number of times.
    sim.setRefuseSetTime(100);
    link->geraeteuhrStellen(QTime(9, 0, 0));
    ASSERT_TRUE(waitUntil(
        [&] { return sim.anzahl(QStringLiteral("STOPOPERATION")) == 1 + NetworkDecoderLink::kMaxZeitSetzVersuche; }));
    const int gesendet = sim.anzahl(befehl);
    QElapsedTimer t;
    t.start();
    waitUntil([&] { return t.elapsed() > 200; }, 300);
    EXPECT_EQ(sim.anzahl(befehl), gesendet);
    EXPECT_EQ(gesendet, 2 + NetworkDecoderLink::kMaxZeitSetzVersuche);
    EXPECT_TRUE(link->betriebGestoppt());
    ASSERT_EQ(m->fehler.size(), 1);
    EXPECT_TRUE(m->fehler.first().startsWith(QStringLiteral("Der Decoder hat die Uhrzeit nicht übernommen")));
}

TEST_F(DecoderLink, AClockRequestWithoutReplyLetsPollingResume)
{
    ASSERT_TRUE(verbinden());
    // A GETTIME reply with a bad time is refused and does not match the clock.
    link->zeileBehandeln(QStringLiteral("GETTIME;2026-12-13;kaputt"));
    EXPECT_EQ(m->abgeglichen, 0);
    EXPECT_EQ(m->abgewiesen.size(), 1);
    sim.setAnswerClock(false);
    const int polls = sim.anfragen();
    link->StoppuhrAbgleichen();
    ASSERT_TRUE(waitUntil([&] { return m->ohneAntwort == 1; }));
    EXPECT_EQ(sim.anzahl(QStringLiteral("GETTIME")), TimingLink::kMaxUhrAnfragen);
    // Polling held back while the request waited and runs on afterwards.
    const int nachher = sim.anfragen();
    // While the request waits at most two polls slip through; afterwards polling runs on.
    EXPECT_LE(nachher - polls, 2);
    EXPECT_TRUE(waitUntil([&] { return sim.anfragen() > nachher + 2; }));
}

// --- Outside program over program messages ----------------------------------------------------------

QString eindeutig(const char* klasse)
{
    // The process id keeps class names of test runs apart.
    return QStringLiteral("%1-%2").arg(QString::fromLatin1(klasse)).arg(QCoreApplication::applicationPid());
}

TEST(ProgramMessages, SendsToAReceiverAndReportsAMissingOne)
{
    const QString klasse = eindeutig("TNachricht");
    EXPECT_FALSE(platform::receiverExists(klasse));
    EXPECT_EQ(platform::sendProgramMessage(klasse, QStringLiteral("in")), platform::SendResult::NoReceiver);
    platform::ProgramMessageReceiver empfang;
    ASSERT_TRUE(empfang.listen(klasse));
    platform::ProgramMessageReceiver zweiter;
    // A second receiver for the same class name is refused.
    EXPECT_FALSE(zweiter.listen(klasse)) << "one receiver per class name";
    QStringList texte;
    QObject::connect(&empfang, &platform::ProgramMessageReceiver::messageReceived,
        [&](const QString& text, const QString& absender, quint64 dw) {
            texte.append(text + u'|' + absender + u'|' + QString::number(dw));
        });
    // Non-ASCII text, the sender name and the number 7 all arrive unchanged.
    EXPECT_EQ(platform::sendProgramMessage(klasse, QStringLiteral("Zeit ü €"), QStringLiteral("TTimeReader"), 7),
        platform::SendResult::Sent);
    // An empty text without a sender arrives with an empty sender and 0.
    EXPECT_EQ(platform::sendProgramMessage(klasse, QString()), platform::SendResult::Sent);
    ASSERT_TRUE(waitUntil([&] { return texte.size() == 2; }));
    EXPECT_EQ(texte, (QStringList { QStringLiteral("Zeit ü €|TTimeReader|7"), QStringLiteral("||0") }));
}

TEST(OutsideProgramLink, DetectionsClockAndResetComeOverProgramMessages)
{
    test::OutsideProgramSimulator programm(eindeutig("TZeitmessung"));
    Uhrzeit u;
    OutsideProgramLink link(u.uhr, programm.klasse(), eindeutig("TTimeReader"));
    Mitschrift m(link);
    link.setPollIntervall(10);
    ASSERT_TRUE(link.startLesen(TimingLink::Lesemodus::Fortlaufend));
    // Without the program the poll sends nothing and nothing breaks.
    EXPECT_FALSE(link.programmLaeuft());
    ASSERT_TRUE(programm.start());
    EXPECT_TRUE(link.programmLaeuft());
    programm.sendDetection(1234, kZehnUhr + 123);
    ASSERT_TRUE(waitUntil([&] { return m.zeilen.size() == 1; }));
    // This link takes three decimals and a five-digit L field.
    EXPECT_EQ(m.zeilen.first(), QStringLiteral("000001 10:00:00.123 S0001234L00000"));

    programm.setClock(kZehnUhr);
    link.StoppuhrAbgleichen();
    ASSERT_TRUE(waitUntil([&] { return m.abgeglichen == 1; }));
    EXPECT_EQ(programm.anzahl(QStringLiteral("time")), 1);
    EXPECT_NEAR(static_cast<double>(u.uhr.Stoppuhrversatz()), 2.0 * 3600 * 1000, 1000.0);

    // "ChangeTime" asks again; a reply while one was taken is ignored.
    ASSERT_TRUE(programm.sendText(QStringLiteral("ChangeTime")));
    ASSERT_TRUE(waitUntil([&] { return m.abgeglichen == 2; }));
    EXPECT_EQ(programm.anzahl(QStringLiteral("time")), 2);
    // This reply comes after the match and is ignored; the offset stays about two hours.
    ASSERT_TRUE(programm.sendText(QStringLiteral("08:00:00,00")));
    // ResetTime clears the matched state but leaves the offset as it was.
    ASSERT_TRUE(programm.sendText(QStringLiteral("ResetTime")));
    ASSERT_TRUE(waitUntil([&] { return m.zurueckgesetzt == 1; }));
    EXPECT_NEAR(static_cast<double>(u.uhr.Stoppuhrversatz()), 2.0 * 3600 * 1000, 1000.0);
    EXPECT_FALSE(u.uhr.UhrAbgeglichen());

    // A detection text that is not a queue line is refused.
    ASSERT_TRUE(programm.sendText(QStringLiteral("000002 10:00:00.1xx S0001234L0000000")));
    ASSERT_TRUE(waitUntil([&] { return m.abgewiesen.size() == 1; }));
    EXPECT_EQ(m.zeilen.size(), 1);
}

} // namespace
