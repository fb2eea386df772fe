// The timing options as stored in the configuration file, with the checks of "&Speichern"; the
// staggered starts written into the event file; the beep rule of the time edits.
#include "capture/timing_options.h"

#include "core/event_document.h"
#include "core/text_file.h"
#include "tests/support/test_session.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velocan;

namespace {

class TimingOptionValues : public ::testing::Test {
protected:
    test::TestSession t;
    QTemporaryDir dir;
    // The settings file lives in the fixture's temporary directory, so values stored by one test
    // are gone before the next test starts.
    void SetUp() override { t.session.settings().setFile(dir.filePath("Velocan.Ini")); }
    Settings& settings() { return t.session.settings(); }
};

// The address keeps all four stored parts; only the last two are edited.
TEST_F(TimingOptionValues, AddressKeepsAllFourParts)
{
    struct Case {
        QString stored;
        QString shown3; // what the third and fourth fields show
        QString shown4;
        QString new3; // what the user leaves in them
        QString new4;
        QString written;
    };
    const QList<Case> cases = {
        { "192.168.1.2", "1", "2", "1", "2", "192.168.1.2" },
        { "10.0.5.7", "5", "7", "5", "7", "10.0.5.7" },
        { "172.16.20.30", "20", "30", "21", "31", "172.16.21.31" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        ASSERT_TRUE(settings().set(keys::IPTimeSystem::Adress, c.stored));
        TimingOptions o = TimingOptions::load(settings());
        EXPECT_EQ(o.adresse.segmente[2], c.shown3);
        EXPECT_EQ(o.adresse.segmente[3], c.shown4);
        o.adresse.segmente[2] = c.new3;
        o.adresse.segmente[3] = c.new4;
        // An empty returned text means the values were stored. A non-empty text is the refusal,
        // and then nothing is written.
        EXPECT_EQ(o.speichern(settings(), false), QString());
        EXPECT_EQ(settings().get(keys::IPTimeSystem::Adress), c.written);
    }
}

// "&Speichern" never stores a poll interval of 0 or a lock that is not a number; an interval
// outside the range is warned about on leaving the field but stored.
TEST_F(TimingOptionValues, SaveRefusesZeroIntervalAndLockThatIsNoNumber)
{
    struct Case {
        QString intervall;
        QString sperre;
        QString refusal; // part of the German refusal; empty: stored
    };
    // "abc" is refused with the same text as "0", so an interval that is not a number counts as 0.
    // "1.200" and "1.500" use the dot as a thousands separator. An interval of 50 lies below every
    // minimum shown here, yet it is stored.
    const QList<Case> cases = {
        { "0", "60", "0 Millisekunden kann nicht gespeichert werden" },
        { "abc", "60", "0 Millisekunden kann nicht gespeichert werden" },
        { "500", "", "Bitte geben Sie einen gültigen Wert in Sekunden ein." },
        { "500", "zehn", "Bitte geben Sie einen gültigen Wert in Sekunden ein." },
        { "500", "-5", "Bitte geben Sie einen gültigen Wert in Sekunden ein." },
        { "50", "1.200", "" },
        { "1.500", "0", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.intervall + " / " + c.sperre).toStdString());
        // Each case gets its own settings file. A refused case can then show that neither key
        // exists, without values left over from an earlier case.
        QTemporaryDir eigen;
        Settings s(eigen.filePath("Velocan.Ini"));
        TimingOptions o;
        o.abfrageintervall = TimingOptions::intervallAusText(c.intervall);
        // A lock text that cannot be read becomes -1, which is refused. "-5" is read, but it is
        // refused in the same way.
        o.sperrintervall = TimingOptions::sperreAusText(c.sperre).value_or(-1);
        const QString r = o.speichern(s, false);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(r, QString());
            EXPECT_EQ(s.get(keys::Zordex::BrindleIntervall), o.abfrageintervall);
            EXPECT_EQ(s.get(keys::Zordex::Sperrintervall), o.sperrintervall);
        } else {
            EXPECT_TRUE(r.contains(c.refusal)) << r.toStdString();
            // A refusal stores neither key, even when only one of the two values is wrong.
            EXPECT_FALSE(s.contains(keys::Zordex::BrindleIntervall));
            EXPECT_FALSE(s.contains(keys::Zordex::Sperrintervall));
        }
    }
    EXPECT_EQ(TimingOptions::intervallAusText("1.500"), 1500);
    // The lower bound depends on the timing system: 100 for CorvaneNetzwerk and 350 for
    // BrindleSeriell. 10000 itself gets no hint, so the upper bound of 10.000 is allowed.
    EXPECT_EQ(TimingOptions::intervallHinweis(50, TimingOptions::minimalesIntervall(TimingSystem::CorvaneNetzwerk)),
        "Bitte geben Sie einen Wert zwischen 100 und 10.000 Millisekunden ein.");
    EXPECT_EQ(TimingOptions::intervallHinweis(300, TimingOptions::minimalesIntervall(TimingSystem::BrindleSeriell)),
        "Bitte geben Sie einen Wert zwischen 350 und 10.000 Millisekunden ein.");
    EXPECT_EQ(TimingOptions::intervallHinweis(10000, 100), QString());
}

TEST_F(TimingOptionValues, SettingsRoundTripAndDerivedTexts)
{
    TimingOptions o;
    o.abfrageintervall = 750;
    o.sperrintervall = 90;
    o.sperre = false;
    o.endsperre = true;
    o.seriell.port = "/dev/ttyUSB0";
    o.seriell.baudRate = 19200;
    ASSERT_EQ(o.speichern(settings(), true), QString());
    const TimingOptions back = TimingOptions::load(settings());
    EXPECT_EQ(back.abfrageintervall, 750);
    EXPECT_EQ(back.sperrintervall, 90);
    EXPECT_FALSE(back.sperre);
    EXPECT_TRUE(back.endsperre);
    EXPECT_EQ(back.seriell, o.seriell);
    // With the stored poll interval of 750, the queue interval comes out as 800.
    EXPECT_EQ(back.queueIntervall(), 800);
    EXPECT_EQ(back.sperreMenuText(), "Sperre nach Zieldurchlauf (90 sec)");

    // The notice gives every value as text. A false flag becomes "Nein" and a true one "Ja". With
    // TimingSystem::Keines the system text is empty.
    const TimingNotice n = TimingNotice::from(back, TimingSystem::PacemarkNetzwerk);
    EXPECT_EQ(n.abfrageintervall, "750 msec");
    EXPECT_EQ(n.sperrintervall, "90 sec");
    EXPECT_FALSE(n.sperrintervallAktiv);
    EXPECT_EQ(n.sperre, "Nein");
    EXPECT_EQ(n.endsperre, "Ja");
    EXPECT_EQ(n.zeitmesssystem, "System Pacemark (Netzwerk)");
    EXPECT_EQ(TimingNotice::from(back, TimingSystem::Keines).zeitmesssystem, QString());

    // 9 data bits makes speichern return a refusal text.
    o.seriell.dataBits = 9;
    EXPECT_FALSE(o.speichern(settings(), true).isEmpty());
    // Segments are counted from 1. 256 is outside 0 to 255, while 255 is still accepted.
    EXPECT_EQ(IpAdresse::segmentFehler(4, "256"),
        "Die IP-Adresse in Segment 4 muss einen Wert zwischen <b>0</b> und <b>255</b> haben!");
    EXPECT_EQ(IpAdresse::segmentFehler(3, "255"), QString());
}

// --- Staggered starts ----------------------------------------------------------------------------

QStringList staggeredEvent()
{
    // There are two competitions. 10K has the offset "10:00:00,0" with one split. HM has the
    // offset "00:05:00,0", written with a leading zero, and net timing with two splits.
    return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Lauf", "Verein", "Ort", "01.05.2024", "0", "0",
        "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]",
        "False", "[Klassen]", "[Wettbewerbe]", "10K", "1;0;0;10:00;0;", "10:00:00,0;1;0;Runde;", "M30", "[----------]",
        "HM", "2;0;0;09:00;0;", "00:05:00,0;2;1;", "M30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]",
        "[Negativliste]", "[Teilnehmer]", "[Ende]" };
}

// The same lines are written to disk, adopted into the session's document and parsed into
// strecken. After a save, the file, the document and the returned list can then be compared with
// one another.
class StaggeredStarts : public ::testing::Test {
protected:
    test::TestSession t;
    QTemporaryDir dir;
    QString path;
    QList<TStreckenSatz> strecken;
    void SetUp() override
    {
        path = dir.filePath("Lauf.vca");
        ASSERT_TRUE(textfile::writeLines(path, staggeredEvent()));
        t.document().adopt(path, staggeredEvent(), {});
        strecken = DetectionProcessing::streckenlisteErstellen(staggeredEvent());
        ASSERT_EQ(strecken.size(), 2);
    }
    // A missing file reads as an empty list. Any other read failure fails the test.
    QStringList onDisk() const
    {
        QStringList lines;
        const velocan::Status read = textfile::readLines(path, lines);
        EXPECT_TRUE(read.ok() || read.error == velocan::Status::Error::NotFound)
            << read.message.toStdString(); // none: empty
        return lines;
    }
};

TEST_F(StaggeredStarts, RowsAndOffsetsOfTenHoursAndMore)
{
    const QList<StaggeredStartRow> rows = staggeredstarts::rows(strecken);
    EXPECT_EQ(rows.at(0).strecke, "10K");
    // Hours of ten and more show two digits, and fewer hours show one digit, as in "0:05:00,0 h".
    // streckeText pads the name to five characters.
    EXPECT_EQ(staggeredstarts::versatzText(rows.at(0).versatz), "10:00:00,0 h");
    EXPECT_EQ(rows.at(0).zwischenzeiten, 1);
    EXPECT_EQ(staggeredstarts::versatzText(rows.at(1).versatz), "0:05:00,0 h");
    EXPECT_EQ(rows.at(1).zwischenzeiten, 2); // the start slot of net timing is not shown
    EXPECT_EQ(staggeredstarts::streckeText("HM"), "HM   ");

    struct Case {
        QString text;
        std::optional<Laufzeit> ms;
    };
    // The " h" suffix is optional. Hours above 9 are read, but minute 60 and second 75 are
    // rejected. For example, 12:30:15,5 is 43,200,000 + 1,800,000 + 15,500 = 45,015,500 ms.
    const QList<Case> cases = {
        { "10:00:00,0 h", 36'000'000 },
        { "12:30:15,5", 45'015'500 },
        { "0:05:00,0 h", 300'000 },
        { "00:10:00,0", 600'000 },
        { "00:60:00,0", std::nullopt },
        { "00:00:75,0", std::nullopt },
        { "abc", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(staggeredstarts::versatzLesen(c.text), c.ms) << c.text.toStdString();
    EXPECT_EQ(staggeredstarts::versatzEingabe(36'000'000), "10:00:00,0");
}

// Only the competition whose offset changed gets a new line; the other keeps its text byte for
// byte (here its non-canonical "00:05:00,0"); the event file is saved once.
TEST_F(StaggeredStarts, SaveWritesOnlyChangedRows)
{
    QList<StaggeredStartRow> rows = staggeredstarts::rows(strecken);
    // 10 h 10 min is 36,000,000 + 600,000 = 36,600,000 ms, as checked on the returned list below.
    rows[0].versatz = 10 * 3'600'000 + 10 * 60'000;
    const staggeredstarts::SaveResult r = staggeredstarts::speichern(t.document(), strecken, rows);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.geaendert, 1);
    EXPECT_EQ(r.strecken.at(0).start, 36'600'000);
    EXPECT_EQ(r.strecken.at(0).zwischenzeiten, strecken.at(0).zwischenzeiten);
    const QStringList lines = onDisk();
    EXPECT_TRUE(lines.contains("10:10:00,0;1;0;Runde;"));
    EXPECT_TRUE(lines.contains("00:05:00,0;2;1;"));
    // The document in memory must hold exactly the lines now on disk.
    EXPECT_EQ(t.document().Wettkampfdatei(), lines);

    // Nothing changed: nothing is written.
    ASSERT_TRUE(textfile::writeLines(path, { "unberührt" }));
    const staggeredstarts::SaveResult none
        = staggeredstarts::speichern(t.document(), r.strecken, staggeredstarts::rows(r.strecken));
    EXPECT_TRUE(none.ok());
    EXPECT_EQ(none.geaendert, 0);
    EXPECT_EQ(onDisk(), QStringList { "unberührt" });
}

TEST_F(StaggeredStarts, FailedSaveLeavesMemoryAsItWas)
{
    // The event path points into a subdirectory that does not exist, so writing the file fails.
    t.document().setEvent(dir.filePath("fehlt/Lauf.vca"));
    QList<StaggeredStartRow> rows = staggeredstarts::rows(strecken);
    rows[1].versatz = 600'000;
    const staggeredstarts::SaveResult r = staggeredstarts::speichern(t.document(), strecken, rows);
    EXPECT_FALSE(r.ok());
    // On failure, the returned list keeps the old start of HM, not the 600,000 entered in the row.
    EXPECT_EQ(r.strecken.at(1).start, strecken.at(1).start);
    EXPECT_EQ(t.document().Wettkampfdatei(), staggeredEvent());
}

TEST(ClockEntry, ReadsTimesOfDayAndFindsDigitsThatCannotStand)
{
    // 23:59:59 is 23·3,600,000 + 59·60,000 + 59,000 = 86,399,000 ms. 24:00:00 is not a time of day
    // and is rejected.
    EXPECT_EQ(clockentry::lesen("23:59:59"), 86'399'000);
    EXPECT_EQ(clockentry::lesen("24:00:00"), std::nullopt);
    EXPECT_EQ(clockentry::lesen("12:60:00"), std::nullopt);
    struct Case {
        QString text;
        bool tageszeit;
        std::optional<int> stelle;
    };
    // stelle is the zero-based index of the first digit that cannot stand. "32" fails at 0 because
    // no hour begins with 3, and "25" fails at 1. Minute tens sit at 3 and second tens at 6.
    // Without tageszeit, 32 hours are allowed, but minute 61 is still flagged at 3.
    const QList<Case> cases = {
        { "12:34:56", true, std::nullopt },
        { "32:00:00", true, 0 },
        { "25:00:00", true, 1 },
        { "12:70:00", true, 3 },
        { "12:00:80", true, 6 },
        { "32:00:00,0", false, std::nullopt },
        { "12:61:00,0", false, 3 },
    };
    // ungueltigeStelle returns nullopt when every digit can stand.
    for (const Case& c : cases)
        EXPECT_EQ(clockentry::ungueltigeStelle(c.text, c.tageszeit), c.stelle) << c.text.toStdString();
}

} // namespace
