// Opening event files of older versions: every step alone, the whole load from each version with its
// results files, a second load, a load after a stop between the steps, and the files that are refused.
#include "core/event_upgrade.h"
#include "core/shared_state.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "tests/core/record_bytes.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velocan;
using namespace velocan::test;

namespace {

constexpr int Untagged = 2; // stands for a file without version tag

// One event as the program of each version wrote it: three competitions ("10 km" and
// "Halbmarathon" take times, "Stundenlauf" counts laps), one age class, three participants.
QStringList eventOfVersion(int v)
{
    QStringList lines = { v == Untagged ? QStringLiteral("VELOCAN - WETTKAMPFDATEI") : eventupgrade::versionLine(v),
        QStringLiteral("[Veranstaltung]"), QStringLiteral("Stadtlauf"), QStringLiteral("LG Süd"),
        QStringLiteral("Müßighausen"), QStringLiteral("03.10.1998") };
    if (v >= 7)
        lines << QStringLiteral("0"); // transponder translation
    if (v >= 8)
        lines << QStringLiteral("0"); // timing system
    if (v >= 3)
        lines << QStringLiteral("False;0"); // automatic numbers
    if (v >= 4)
        lines << QStringLiteral("0") << QStringLiteral("0"); // certificate wish, fee administration
    if (v >= 5)
        lines << QStringLiteral("[Altersklassenmapping]");
    if (v >= 4)
        lines << QStringLiteral("[Startgeldsaetze]") << QStringLiteral("[Startgeldkorrektur]");
    if (v >= 3)
        lines << QStringLiteral("[Nummernkreise]") << QStringLiteral("False") << QStringLiteral("10 km;")
              << QStringLiteral("Stundenlauf;") << QStringLiteral("Halbmarathon;");
    lines << QStringLiteral("[Klassen]") << QStringLiteral("M30") << QStringLiteral("30") << QStringLiteral("34")
          << QStringLiteral("1");

    // Block line 2 was the capture mask alone; line 3 was "0" without split times, later the
    // split line, whose start time moved to line 2 in version 10.
    const QString noSplits = v >= 6 ? QStringLiteral("0:00:00,0;")
        : v >= 4                    ? QStringLiteral("0:00:00,0")
                                    : QStringLiteral("0");
    const QString splits = v >= 10 ? QStringLiteral("0:00:00,0;2;1;Start;Mitte;Ziel;")
        : v >= 6                   ? QStringLiteral("0:00:00,0;2;1;09:30;Start;Mitte;Ziel;")
                                   : QStringLiteral("0:00:00,0;2;1;09:30;Start;Mitte;Ziel");
    lines << QStringLiteral("[Wettbewerbe]");
    lines << QStringLiteral("10 km") << (v >= 10 ? QStringLiteral("1;0;0;") : QStringLiteral("1")) << noSplits
          << QStringLiteral("M30") << QStringLiteral("[----------]");
    lines << QStringLiteral("Stundenlauf") << (v >= 10 ? QStringLiteral("3;0;0;") : QStringLiteral("3")) << noSplits
          << QStringLiteral("M30") << QStringLiteral("[----------]");
    lines << QStringLiteral("Halbmarathon") << (v >= 10 ? QStringLiteral("1;0;0;09:30;") : QStringLiteral("1"))
          << splits << QStringLiteral("M30") << QStringLiteral("[----------]");
    lines << QStringLiteral("[Sonderwertung]");
    if (v >= 3)
        lines << QStringLiteral("[Mannschaftswertung]");
    if (v >= 4)
        lines << QStringLiteral("[Negativliste]") << QStringLiteral("Volkssport;ohne Verein; ;");
    lines << QStringLiteral("[Teilnehmer]");
    if (v == Untagged) {
        // The result in four fields: hours, minutes, seconds, tenths.
        lines << QStringLiteral("12;Anna;Berger;TV Nord;1975;10 km;W30;0;41;17;3;1;")
              << QStringLiteral("13;Jan;Meier;LG Süd;1968;Halbmarathon;M30;1;5;7;0;0;")
              << QStringLiteral("14;Eva;Kurz;;1980;Stundenlauf;W40;99;99;99;99;0;");
    } else {
        const QString tail = v >= 4 ? QStringLiteral(";;;;;") : QString();
        lines << QStringLiteral("12;Anna;Berger;TV Nord;1975;10 km;W30;0:41:17,3; ;0;0;0") + tail
              << QStringLiteral("13;Jan;Meier;LG Süd;1968;Halbmarathon;M30;1:05:07,0; ;0;0;0") + tail
              << QStringLiteral("14;Eva;Kurz;;1980;Stundenlauf;W40;99:99:99,99; ;0;0;0") + tail;
    }
    lines << QStringLiteral("[Ende]");
    return lines;
}

// Version 3 as the conversion of an untagged file writes it: the fee and numbering lines stand
// before the fee sections.
QStringList convertedUntagged()
{
    QStringList lines = eventOfVersion(3);
    const qsizetype ranges = lines.indexOf(QStringLiteral("[Nummernkreise]"));
    lines.insert(ranges, QStringLiteral("[Startgeldkorrektur]"));
    lines.insert(ranges, QStringLiteral("[Startgeldsaetze]"));
    lines.insert(ranges, QStringLiteral("0"));
    lines.insert(ranges, QStringLiteral("0"));
    lines.insert(lines.indexOf(QStringLiteral("[Teilnehmer]")), QStringLiteral("[Negativliste]"));
    lines.insert(lines.indexOf(QStringLiteral("[Teilnehmer]")), QStringLiteral("Volkssport;ohne Verein; ;"));
    return lines;
}

QString versionName(int v) { return v == Untagged ? QStringLiteral("ohne Versionskennung") : QString::number(v); }

// Results of the event: "10 km" and "Halbmarathon" in time records, "Stundenlauf" in lap records,
// all in one file, and one unregistered number in the error file. Run times above 24 hours keep
// their days.
struct ResultFiles {
    QByteArray results; // old form
    QByteArray resultsCurrent;
    QByteArray errors;
    QByteArray errorsCurrent;

    ResultFiles()
    {
        TimeFields anna;
        anna.startnr = 12;
        anna.course = QStringLiteral("10 km");
        anna.times[0] = days(ms(0, 41, 17, 300));
        anna.timeOfDay = 45500.0 + days(ms(10, 41, 17, 300));
        LapFields eva;
        eva.startnr = 14;
        eva.course = QStringLiteral("Stundenlauf");
        eva.laps = 31;
        eva.distance = 12455.0F;
        eva.remaining = 55.0F;
        eva.start = 45500.0 + days(ms(9, 0, 0));
        eva.runTime = days(ms(25, 3, 0)); // more than a day
        eva.timeOfDay = 45501.0 + days(ms(10, 3, 0));
        TimeFields jan;
        jan.startnr = 13;
        jan.course = QStringLiteral("Halbmarathon");
        jan.mask = 1;
        jan.last = 3;
        jan.max = 2;
        jan.times = { days(ms(0, 30, 2)), days(ms(1, 0, 40)), days(ms(1, 5, 7)) };
        jan.timeOfDay = 45500.0 + days(ms(10, 35, 7));
        results = oldTimeRecord(anna, '\x55') + oldLapRecord(eva, '\x55') + oldTimeRecord(jan, '\x55');
        resultsCurrent = currentTimeRecord(anna) + currentLapRecord(eva) + currentTimeRecord(jan);

        TimeFields unknown;
        unknown.startnr = 815;
        unknown.mask = -1;
        unknown.max = -1;
        unknown.times[0] = days(ms(0, 44, 0));
        unknown.timeOfDay = 45500.0 + days(ms(10, 44, 0));
        unknown.status = QStringLiteral("Fehler");
        errors = oldTimeRecord(unknown);
        errorsCurrent = currentTimeRecord(unknown);
    }
};

QByteArray bytesOf(const QString& path)
{
    QByteArray bytes;
    EXPECT_TRUE(textfile::readBytes(path, bytes).ok()) << qPrintable(path);
    return bytes;
}

class EventUpgradeLoad : public ::testing::Test {
protected:
    QString file(const QString& name) const { return m_dir.filePath(name); }
    QString event() const { return file(QStringLiteral("Lauf.vca")); }
    QString results() const { return file(QStringLiteral("Lauf.vrz")); }
    QString errors() const { return file(QStringLiteral("Lauf_Fehler.err")); }

    // The event of version `v` with its results files as that version wrote them.
    void writeEvent(int v)
    {
        ASSERT_TRUE(textfile::writeLines(event(), eventOfVersion(v)).ok());
        ASSERT_TRUE(textfile::writeBytes(results(), v >= 9 ? m_records.resultsCurrent : m_records.results).ok());
        ASSERT_TRUE(textfile::writeBytes(errors(), v >= 9 ? m_records.errorsCurrent : m_records.errors).ok());
    }

    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name); }

    // Everything in the folder, by name.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> all;
        for (const QString& name : files())
            all.insert(name, bytesOf(file(name)));
        return all;
    }

    QTemporaryDir m_dir;
    ResultFiles m_records;
};

} // namespace

// Each step alone brings the event of the version before it to its own version.
TEST(EventUpgradeSteps, EachStepBringsTheVersionBeforeToItsOwn)
{
    using Step = void (*)(QStringList&);
    const std::pair<int, Step> steps[] = {
        { 4, eventupgrade::upgradeToVersion4 },
        { 5, eventupgrade::upgradeToVersion5 },
        { 6, eventupgrade::upgradeToVersion6 },
        { 7, eventupgrade::upgradeToVersion7 },
        { 8, eventupgrade::upgradeToVersion8 },
        { 9, eventupgrade::upgradeToVersion9 },
        { 10, eventupgrade::upgradeToVersion10 },
    };
    for (const auto& [version, step] : steps) {
        SCOPED_TRACE(version);
        QStringList lines = eventOfVersion(version - 1);
        step(lines);
        EXPECT_EQ(lines, eventOfVersion(version));
    }
    // A version-3 file in the form the conversion of untagged files writes.
    QStringList lines = convertedUntagged();
    eventupgrade::upgradeToVersion4(lines);
    EXPECT_EQ(lines, eventOfVersion(4));

    // A team section with blocks gets the negative list behind it as well.
    const QStringList team = { QStringLiteral("10 km"), QStringLiteral("3"), QStringLiteral("[-----]") };
    const auto withTeams = [&team](QStringList event) {
        const qsizetype at = event.indexOf(QStringLiteral("[Mannschaftswertung]")) + 1;
        for (qsizetype i = 0; i < team.size(); ++i)
            event.insert(at + i, team.at(i));
        return event;
    };
    lines = withTeams(eventOfVersion(3));
    eventupgrade::upgradeToVersion4(lines);
    EXPECT_EQ(lines, withTeams(eventOfVersion(4)));

    EXPECT_TRUE(eventupgrade::hasCurrentLayout(eventOfVersion(10)));
    EXPECT_FALSE(eventupgrade::hasCurrentLayout(eventOfVersion(9)));
}

TEST(EventUpgradeSteps, UntaggedFileBecomesVersion3)
{
    QStringList lines = eventOfVersion(Untagged);
    eventupgrade::DateiUmschluesseln(lines);
    EXPECT_EQ(lines, convertedUntagged());
    // Minutes and seconds of one digit are padded: "1;5;7;0" is 1:05:07,0, not 1:5:7,0.
    EXPECT_TRUE(lines.contains(QStringLiteral("13;Jan;Meier;LG Süd;1968;Halbmarathon;M30;1:05:07,0; ;0;0;0")));

    // Without competitions and participants: the sections alone.
    QStringList empty = { QStringLiteral("VELOCAN - WETTKAMPFDATEI"), QStringLiteral("[Veranstaltung]"),
        QStringLiteral("Lauf"), QStringLiteral("Verein"), QStringLiteral("Ort"), QStringLiteral("01.05.1997"),
        QStringLiteral("[Klassen]"), QStringLiteral("[Wettbewerbe]"), QStringLiteral("[Sonderwertung]"),
        QStringLiteral("[Teilnehmer]"), QStringLiteral("[Ende]") };
    eventupgrade::DateiUmschluesseln(empty);
    EXPECT_EQ(empty,
        QStringList({ QStringLiteral("VELOCAN - WETTKAMPFDATEI[3]"), QStringLiteral("[Veranstaltung]"),
            QStringLiteral("Lauf"), QStringLiteral("Verein"), QStringLiteral("Ort"), QStringLiteral("01.05.1997"),
            QStringLiteral("False;0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("[Startgeldsaetze]"),
            QStringLiteral("[Startgeldkorrektur]"), QStringLiteral("[Nummernkreise]"), QStringLiteral("False"),
            QStringLiteral("[Klassen]"), QStringLiteral("[Wettbewerbe]"), QStringLiteral("[Sonderwertung]"),
            QStringLiteral("[Mannschaftswertung]"), QStringLiteral("[Negativliste]"),
            QStringLiteral("Volkssport;ohne Verein; ;"), QStringLiteral("[Teilnehmer]"), QStringLiteral("[Ende]") }));
    EXPECT_TRUE(eventupgrade::hasCurrentLayout(eventupgrade::upgrade(empty).lines));
}

// Where the event file is written on the way: after the untagged conversion and after steps 5, 6
// (when there are competitions), 9 and 10.
TEST(EventUpgradeSteps, UpgradeWritesAfterTheStepsThatWrite)
{
    const auto saved = [](const QStringList& lines) {
        QList<int> versions;
        for (const eventupgrade::Save& save : eventupgrade::upgrade(lines).saves)
            versions << save.version;
        return versions;
    };
    EXPECT_EQ(saved(eventOfVersion(Untagged)), QList<int>({ 3, 5, 6, 9, 10 }));
    EXPECT_EQ(saved(eventOfVersion(3)), QList<int>({ 5, 6, 9, 10 }));
    EXPECT_EQ(saved(eventOfVersion(8)), QList<int>({ 9, 10 }));
    EXPECT_EQ(saved(eventOfVersion(9)), QList<int>({ 10 }));

    QStringList noCompetitions = eventOfVersion(5);
    const qsizetype first = noCompetitions.indexOf(QStringLiteral("[Wettbewerbe]")) + 1;
    noCompetitions.remove(first, noCompetitions.indexOf(QStringLiteral("[Sonderwertung]")) - first);
    EXPECT_EQ(saved(noCompetitions), QList<int>({ 9, 10 }));

    const eventupgrade::Upgrade fromThree = eventupgrade::upgrade(eventOfVersion(3));
    EXPECT_EQ(fromThree.fromVersion, 3);
    EXPECT_EQ(fromThree.lines, eventOfVersion(10));
    EXPECT_EQ(fromThree.saves.at(2).lines, eventOfVersion(9));
    EXPECT_FALSE(eventupgrade::upgrade(eventOfVersion(Untagged)).fromVersion.has_value());
}

// Each older version loads into the current form, its results and error files into the current
// records beside their old bytes; the notice comes once, and a second load changes nothing.
TEST_F(EventUpgradeLoad, EveryOlderVersionLoadsIntoTheCurrentForm)
{
    for (const int v : { Untagged, 3, 4, 5, 6, 7, 8, 9 }) {
        SCOPED_TRACE(qPrintable(versionName(v)));
        for (const QString& name : files())
            ASSERT_TRUE(QFile::remove(file(name)));
        writeEvent(v);

        const eventupgrade::EventLoad load = eventupgrade::LoadEvent(event(), TimingFamily::Keine);
        ASSERT_TRUE(load.ok) << qPrintable(load.failure);
        EXPECT_TRUE(load.upgraded);
        EXPECT_EQ(load.fromVersion, v == Untagged ? std::nullopt : std::optional<int>(v));
        EXPECT_EQ(load.lines, eventOfVersion(10));
        EXPECT_EQ(load.notices, QStringList { eventupgrade::kUpgradeNotice });
        EXPECT_EQ(bytesOf(event()), textfile::joinLines(eventOfVersion(10)));
        EXPECT_EQ(bytesOf(results()), m_records.resultsCurrent);
        EXPECT_EQ(bytesOf(errors()), m_records.errorsCurrent);
        if (v < 9) {
            EXPECT_EQ(bytesOf(results() + QStringLiteral("_old")), m_records.results);
            EXPECT_EQ(bytesOf(errors() + QStringLiteral("_old")), m_records.errors);
        } else {
            EXPECT_EQ(files().size(), 3) << qPrintable(files().join(u' '));
        }
        EXPECT_EQ(load.state.TeilnehmerAnzahl, 3);
        EXPECT_EQ(load.view.headline, QStringLiteral("Stadtlauf     03.10.1998"));
        EXPECT_TRUE(load.view.competitions);
        EXPECT_FALSE(load.view.lapEvent);

        const QMap<QString, QByteArray> before = snapshot();
        const eventupgrade::EventLoad again = eventupgrade::LoadEvent(event(), TimingFamily::Keine);
        ASSERT_TRUE(again.ok) << qPrintable(again.failure);
        EXPECT_FALSE(again.upgraded);
        EXPECT_TRUE(again.notices.isEmpty());
        EXPECT_EQ(again.lines, eventOfVersion(10));
        EXPECT_EQ(snapshot(), before);
    }
}

// The program ends after the results files were converted, before the event file says version 9:
// the next load upgrades the event file and leaves the converted records as they are.
TEST_F(EventUpgradeLoad, StopAfterTheRecordConversionLeavesFilesThatLoad)
{
    writeEvent(8);
    const eventupgrade::Upgrade upgrade = eventupgrade::upgrade(eventOfVersion(8));
    ASSERT_EQ(upgrade.saves.first().version, 9);
    const eventupgrade::ResultsFiles converted
        = eventupgrade::convertResultsFiles(event(), upgrade.saves.first().lines);
    ASSERT_TRUE(converted.ok) << qPrintable(converted.failure);
    ASSERT_EQ(bytesOf(results()), m_records.resultsCurrent);
    ASSERT_EQ(bytesOf(event()), textfile::joinLines(eventOfVersion(8)));
    const QStringList afterConversion = files();

    const eventupgrade::EventLoad load = eventupgrade::LoadEvent(event(), TimingFamily::Keine);
    ASSERT_TRUE(load.ok) << qPrintable(load.failure);
    EXPECT_EQ(load.lines, eventOfVersion(10));
    EXPECT_EQ(bytesOf(event()), textfile::joinLines(eventOfVersion(10)));
    EXPECT_EQ(bytesOf(results()), m_records.resultsCurrent) << "converted once only";
    EXPECT_EQ(bytesOf(errors()), m_records.errorsCurrent);
    EXPECT_EQ(bytesOf(results() + QStringLiteral("_old")), m_records.results);
    EXPECT_EQ(files(), afterConversion) << "no second old file";
}

// A file the upgrade cannot bring to the current form, or does not know, is refused and left as it
// is, with its results files.
TEST_F(EventUpgradeLoad, RefusedFilesAreLeftAsTheyAre)
{
    QStringList newer = eventOfVersion(10);
    newer[0] = QStringLiteral("VELOCAN - WETTKAMPFDATEI[11]");
    QStringList unreadable = eventOfVersion(10);
    unreadable[0] = QStringLiteral("VELOCAN - WETTKAMPFDATEI[x]");
    QStringList noFeeSections = eventOfVersion(4);
    noFeeSections.removeAll(QStringLiteral("[Startgeldsaetze]"));
    QStringList noEnd = eventOfVersion(8);
    noEnd.removeLast();

    const struct {
        const char* name;
        QStringList lines;
        const char* message;
    } cases[] = {
        { "a newer version", newer, "neueren Programmversion (Version 11)" },
        { "a version tag without a number", unreadable, "unlesbare Versionskennung" },
        { "sections the steps cannot complete", noFeeSections, "(Version 4) konnte nicht auf das neueste" },
        { "no end line", noEnd, "keine Velocan-Wettkampfdatei" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeEvent(8);
        ASSERT_TRUE(textfile::writeLines(event(), c.lines).ok());
        const QMap<QString, QByteArray> before = snapshot();
        const eventupgrade::EventLoad load = eventupgrade::LoadEvent(event(), TimingFamily::Keine);
        EXPECT_FALSE(load.ok);
        EXPECT_TRUE(load.failure.contains(QString::fromUtf8(c.message))) << qPrintable(load.failure);
        EXPECT_EQ(snapshot(), before);
    }

    // A results file that cannot be converted stops the load before the event file says version 9;
    // the next load tries again.
    writeEvent(8);
    ASSERT_TRUE(QFile::remove(errors()));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Lauf_Fehler.err")));
    const eventupgrade::EventLoad load = eventupgrade::LoadEvent(event(), TimingFamily::Keine);
    EXPECT_FALSE(load.ok);
    EXPECT_TRUE(load.failure.contains(QStringLiteral("Beim nächsten Öffnen"))) << qPrintable(load.failure);
    EXPECT_EQ(bytesOf(event()), textfile::joinLines(eventOfVersion(8)));
    EXPECT_EQ(bytesOf(results()), m_records.resultsCurrent) << "converted before the error file failed";
    ASSERT_TRUE(QDir(m_dir.path()).rmdir(QStringLiteral("Lauf_Fehler.err")));
    const eventupgrade::EventLoad retried = eventupgrade::LoadEvent(event(), TimingFamily::Keine);
    ASSERT_TRUE(retried.ok) << qPrintable(retried.failure);
    EXPECT_EQ(bytesOf(results()), m_records.resultsCurrent);
    EXPECT_EQ(bytesOf(event()), textfile::joinLines(eventOfVersion(10)));

    const eventupgrade::EventLoad missing
        = eventupgrade::LoadEvent(file(QStringLiteral("fehlt.vca")), TimingFamily::Keine);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.failure.contains(QStringLiteral("konnte nicht geladen werden"))) << qPrintable(missing.failure);
}

// A competition whose splits and net timing need more slots than a time record has is reported
// when the event is opened, by name; it still loads, so that the editor can correct it.
TEST_F(EventUpgradeLoad, ACompetitionBeyondTheTimeRecordIsReportedWhenOpened)
{
    const struct {
        const char* splitLine;
        bool reported;
    } cases[] = {
        { "0:00:00,0;10;0;", false }, // ten splits and the finish: eleven slots
        { "0:00:00,0;9;2;", false }, // net timing: start, nine splits, finish
        { "0:00:00,0;10;1;", true }, // twelve slots
        { "0:00:00,0;10;2;", true },
        { "0:00:00,0;11;0;", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.splitLine);
        QStringList lines = eventOfVersion(10);
        const qsizetype block
            = lines.indexOf(QStringLiteral("Halbmarathon"), lines.indexOf(QStringLiteral("[Wettbewerbe]")));
        ASSERT_GE(block, 0);
        lines[block + 2] = QString::fromLatin1(c.splitLine);
        ASSERT_TRUE(textfile::writeLines(event(), lines).ok());
        const eventupgrade::EventLoad load = eventupgrade::LoadEvent(event(), TimingFamily::Keine);
        ASSERT_TRUE(load.ok) << qPrintable(load.failure);
        ASSERT_EQ(load.notices.size(), c.reported ? 1 : 0) << qPrintable(load.notices.join(u'|'));
        if (c.reported) {
            EXPECT_TRUE(load.notices.first().contains(QStringLiteral("\"Halbmarathon\"")));
        }
    }
}

// What loading sets: the header flags, the participants, the timing system and its notice, and
// what the event enables.
TEST_F(EventUpgradeLoad, LoadingSetsStateViewAndNotices)
{
    QStringList lines = eventOfVersion(10);
    lines[6] = QStringLiteral("1");
    lines[7] = QStringLiteral("2");
    ASSERT_TRUE(textfile::writeLines(event(), lines).ok());

    const struct {
        TimingFamily family;
        TimingSystem system;
        bool notice;
    } cases[] = { { TimingFamily::Keine, TimingSystem::Keines, false },
        { TimingFamily::PMK, TimingSystem::CorvaneNetzwerk, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(timingSystemNumber(c.system));
        const eventupgrade::EventLoad load = eventupgrade::LoadEvent(event(), c.family);
        ASSERT_TRUE(load.ok) << qPrintable(load.failure);
        EXPECT_FALSE(load.upgraded);
        EXPECT_EQ(load.state.flags.Zeitmesssystem, c.system);
        EXPECT_EQ(load.state.flags.MappingAktiv, true);
        EXPECT_EQ(load.state.flags.NummernkreiseAktiv, false);
        EXPECT_EQ(load.state.TeilnehmerAnzahl, 3);
        ASSERT_EQ(load.notices.size(), c.notice ? 1 : 0);
        if (c.notice) {
            EXPECT_TRUE(load.notices.first().contains(QStringLiteral("System Corvane (Netzwerk)")));
        }
    }

    // Applying the state empties the timing releases of the event before.
    SharedState state;
    state.ZeitmessStrecken = QStringList { QStringLiteral("10 km") };
    state.TeilnehmerAnzahl = 99;
    eventupgrade::LoadEvent(event(), TimingFamily::Keine).state.apply(state);
    EXPECT_TRUE(state.ZeitmessStrecken.isEmpty());
    EXPECT_TRUE(state.MappingAktiv);
    EXPECT_EQ(state.Zeitmesssystem, TimingSystem::Keines);
    EXPECT_EQ(state.TeilnehmerAnzahl, 3);

    // The first competition decides between the lap and the time commands.
    QStringList lapFirst = eventOfVersion(10);
    const qsizetype block = lapFirst.indexOf(QStringLiteral("10 km"));
    lapFirst[block + 1] = QStringLiteral("3;0;0;");
    const eventupgrade::EventView view = eventupgrade::eventView(lapFirst);
    EXPECT_TRUE(view.competitions);
    EXPECT_TRUE(view.lapEvent);
}
