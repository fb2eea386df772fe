// The registration window's logic without widgets: the checks of "&Hinzufügen", showing a
// participant line, the year of a take-over, browsing, and the completion over a large starter table.
#include "core/slot_count.h"
#include "core/starter_database.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "registration/participants/participant_entry.h"
#include "registration/participants/starter_completion.h"
#include "tests/support/test_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    // Registration year handed to ParticipantEntry; the two-digit year pivot in the year test
    // depends on it, so "26" reads as 2026 and "27" as 1927.
    constexpr int kYear = 2026;

    // Builds one stored participant line with fixed first name, club, birth year 1994, phone
    // "0170", Startpassinhaber "1" and Teilnehmerstatus "2", which the show test reads back as
    // startpass true and "disq.". Callers vary the bib, name, competition, class, performance and
    // fee.
    QString participant(const QString& bib, const QString& name, const QString& competition, const QString& klasse,
        const QString& leistung = kNoResult.toString(), const QString& fee = QStringLiteral("00,00{00,00}"))
    {
        Teilnehmerzeile z;
        z.Startnummer = bib;
        z.Vorname = QStringLiteral("Eva");
        z.Name = name;
        z.Verein = QStringLiteral("LG Nord");
        z.Geburtsjahr = QStringLiteral("1994");
        z.Wettbewerb = competition;
        z.Altersklasse = klasse;
        z.Leistung = leistung;
        z.Startgeld = fee;
        z.Handynummer = QStringLiteral("0170");
        z.Startpassinhaber = QStringLiteral("1");
        z.Teilnehmerstatus = QStringLiteral("2");
        return z.toLine();
    }

    // Manual numbers, ranges on (10K has 100-199, 5K has no range yet), two scorings, a mapping
    // block for 5K, a relay competition and a distance run.
    QStringList eventWith(const QStringList& participants, const QString& numbering = QStringLiteral("False;17"))
    {
        // Class rows give the ages that checks and take-overs use: M30 and W30 span 30–34, M80
        // spans 80–120. Someone born 1994 is 32 in 2026, and someone born 1921 is 105. The fee
        // table gives M30 12,50, and 5K's mapping row turns M30 into MHK.
        QStringList e { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt",
            "01.05.2026", "1", "0", numbering, "1", "1", "[Altersklassenmapping]", "5K", "MHK;1;M30;", "[------]",
            "[Startgeldsaetze]", "1", "1", "0", "Gruppe 1", "alle Strecken;alle AK;", "M30;12,50;", "W30;11,00;",
            "[-----]", "[Startgeldkorrektur]", "[Nummernkreise]", "True", "10K;100;199;100;", "5K;", "[Klassen]", "M30",
            "30", "34", "1", "W30", "30", "34", "0", "M80", "80", "120", "1", "[Wettbewerbe]", "10K", "0;0;0;00:00;0;",
            "0:00:00,0;0;0;", "M30", "W30", "M80", "[----------]", "5K", "0;0;0;00:00;0;", "0:00:00,0;0;0;", "MHK",
            "W30", "[----------]", "Staffel", "0;0;0;00:00;3;", "0:00:00,0;0;0;", "M30", "[----------]", "Bahn",
            "3;0;0;00:00;0;", "0:00:00,0;0;0;", "M30", "[----------]", "[Sonderwertung]", "[1]", "Firmenlauf", "10K;",
            "M30;", "[-------]", "[2]", "Schülerlauf", "10K;", "W30;", "[-------]", "[Mannschaftswertung]",
            "[Negativliste]", "Volkssport;", "[Teilnehmer]" };
        // The participant section is closed by "[Ende]"; participants are inserted between
        // "[Teilnehmer]" and it in the order given.
        e << participants << "[Ende]";
        return e;
    }

    // Members are constructed in declaration order, so the session in t exists before m_entry
    // takes t.session.
    class ParticipantEntryTest : public ::testing::Test {
    protected:
        QTemporaryDir m_dir;
        TestSession t;
        ParticipantEntry m_entry { t.session, kYear };

        // Every test starts with bib 7 (Engel, 10K) stored, which the "bib 7 is taken" case relies
        // on.
        void SetUp() override { use(eventWith({ participant("7", "Engel", "10K", "M30") })); }
        // Writes the event file, puts its lines into the session's document, then opens the entry
        // on them. Tests call this again to switch to another event within the same fixture.
        void use(const QStringList& lines)
        {
            const QString path = m_dir.filePath("lauf.vca");
            // ASSERT_TRUE in this void helper leaves only the helper, not the calling test.
            ASSERT_TRUE(textfile::writeLines(path, lines));
            t.document().adopt(path, lines, {});
            m_entry.open();
        }
        // A form that passes every check under the fixture's event: bib 8 is free, W30 belongs to
        // 10K, and fee "12,50" with paid set becomes "12,50{00,00}" in the built entry.
        static EntryForm valid()
        {
            EntryForm f;
            f.startnummer = "8";
            f.name = "Berg";
            f.vorname = "Anna";
            f.jahr = "94";
            f.sex = 0;
            f.altersklasse = "W30";
            f.wettbewerb = "10K";
            f.feeBox = "12,50";
            f.paid = true;
            return f;
        }
    };

    TEST_F(ParticipantEntryTest, AddChecksRefuseInOrderAndAskForRanges)
    {
        // Each case changes the valid form once and states the expected refusal or the accepted
        // entry.
        struct Case {
            const char* name;
            std::function<void(EntryForm&)> change;
            bool automatic = false;
            bool ranges = true;
            // Answers are queued on the prompter in order and consumed by the range question.
            QList<MsgResult> answers = {};
            QStringList prompts = {};
            ParticipantEntry::Focus focus = ParticipantEntry::Focus::None;
            bool ok = false;
            // Expected bib of an accepted entry; automatic numbering gives -2 with ranges on and
            // -1 with them off instead of a typed number.
            qint32 startnummer = 0;
        };
        using F = ParticipantEntry::Focus;
        const QString semicolon
            = QStringLiteral("Das Feld „Verein“ darf kein Semikolon und keinen Zeilenumbruch enthalten.");
        const QList<Case> cases = {
            { "valid entry in its range", [](EntryForm& f) { f.startnummer = "150"; }, false, true, {}, {}, F::None,
                true, 150 },
            { "no bib with manual numbers", [](EntryForm& f) { f.startnummer.clear(); }, false, true, {},
                { ParticipantEntry::kKeineStartnummer }, F::Startnummer },
            { "no name", [](EntryForm& f) { f.name.clear(); }, false, true, {}, { ParticipantEntry::kKeinName },
                F::Name },
            { "no competition", [](EntryForm& f) { f.wettbewerb = participantentry::kBitteWaehlen; }, false, true, {},
                { ParticipantEntry::kKeineDisziplin }, F::Competition },
            { "a ';' in the club is refused before sending", [](EntryForm& f) { f.verein = "LG;Nord"; }, false, true,
                {}, { semicolon }, F::Verein },
            { "a line break in the street is refused", [](EntryForm& f) { f.strasse = "Weg\n1"; }, false, true, {},
                { QStringLiteral("Das Feld „Strasse“ darf kein Semikolon und keinen Zeilenumbruch enthalten.") },
                F::Strasse },
            { "outside the range, answered No", [](EntryForm& f) { f.startnummer = "250"; }, false, true,
                { MsgResult::No }, { ParticipantEntry::kAusserhalbNummernkreis }, F::Startnummer },
            { "outside the range, answered Yes", [](EntryForm& f) { f.startnummer = "250"; }, false, true,
                { MsgResult::Yes }, { ParticipantEntry::kAusserhalbNummernkreis }, F::None, true, 250 },
            { "a competition without a range row asks nothing",
                [](EntryForm& f) {
                    // 250 lies outside 10K's 100–199, but 5K's range row has no bounds, so no
                    // question is asked.
                    f.startnummer = "250";
                    f.wettbewerb = "5K";
                },
                false, true, {}, {}, F::None, true, 250 },
            { "ranges off ask nothing", [](EntryForm& f) { f.startnummer = "250"; }, false, false, {}, {}, F::None,
                true, 250 },
            { "bib 7 is taken", [](EntryForm& f) { f.startnummer = "7"; }, false, false, {},
                { ParticipantEntry::kStartnummerVergeben }, F::Startnummer },
            // The check compares the text; the bib box's own check and the server refuse "007".
            { "bib 007 passes the text comparison", [](EntryForm& f) { f.startnummer = "007"; }, false, false, {}, {},
                F::None, true, 7 },
            { "automatic numbers: no bib needed, -2 with ranges", [](EntryForm& f) { f.startnummer.clear(); }, true,
                true, {}, {}, F::None, true, -2 },
            { "automatic numbers without ranges: -1", [](EntryForm& f) { f.startnummer = "7"; }, true, false, {}, {},
                F::None, true, -1 },
        };
        // Prompts, range flag, automatic mode and year persist in the fixture between cases, so
        // each pass resets them before checking.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            t.prompter.clear();
            t.state().NummernkreiseAktiv = c.ranges;
            m_entry.setAutoStartnummer(c.automatic);
            // Leaving the year box with "94" sets Jahrgang4 to 1994, which checkAdd copies into
            // entry.jahrgang4.
            m_entry.yearLeft("94");
            for (MsgResult a : c.answers)
                t.prompter.script({ a });
            EntryForm f = valid();
            c.change(f);
            const ParticipantEntry::AddCheck check = m_entry.checkAdd(f);
            EXPECT_EQ(check.ok, c.ok);
            EXPECT_EQ(check.focus, c.focus);
            // Each refusing case expects exactly one prompt, so checkAdd stops at the first
            // failing check in its order.
            EXPECT_EQ(t.prompter.texts(), c.prompts);
            if (check.ok) {
                EXPECT_EQ(check.entry.startnummer, c.startnummer);
                EXPECT_EQ(check.entry.jahrgang4, 1994);
                EXPECT_EQ(check.entry.startgeld, "12,50{00,00}");
                // The accepted entry turns into the network request; its Geburtsjahr carries four
                // digits, "1994", not the typed "94".
                const NetzAnfrage a = m_entry.Hinzufuegen(check.entry);
                EXPECT_EQ(a.Befehl, "Hinzufuegen");
                EXPECT_EQ(a.Geburtsjahr, "1994");
            }
        }
    }

    // A competition whose splits and net timing need more slots than a time record has takes no
    // registration: timing would refuse its times. Nine splits with net timing fit.
    TEST_F(ParticipantEntryTest, ACompetitionBeyondTheTimeRecordTakesNoRegistration)
    {
        // Ranges off, so the slot count is the only thing that can refuse bib 8.
        t.state().NummernkreiseAktiv = false;
        // Two runs: the first refuses, the second is accepted, differing only in the 10K split
        // line.
        for (const auto& [splitLine, fits] :
            { std::pair { "0:00:00,0;10;2;", false }, std::pair { "0:00:00,0;9;2;", true } }) {
            SCOPED_TRACE(splitLine);
            QStringList lines = eventWith({});
            // Finds 10K's name line after "[Wettbewerbe]" and replaces the second line after it,
            // "0:00:00,0;0;0;", with the case's line. The earlier "10K;..." lines don't match
            // because indexOf compares whole lines.
            lines[lines.indexOf(QStringLiteral("10K"), lines.indexOf(QStringLiteral("[Wettbewerbe]"))) + 2]
                = QString::fromLatin1(splitLine);
            // Reloads the event so the entry reads the changed competition.
            use(lines);
            t.prompter.clear();
            m_entry.yearLeft("94");
            const ParticipantEntry::AddCheck check = m_entry.checkAdd(valid());
            EXPECT_EQ(check.ok, fits);
            if (!fits) {
                EXPECT_EQ(check.focus, ParticipantEntry::Focus::Competition);
                // The expected text comes from slotcount::ablehnung itself, called with 10 and net
                // timing on, so the test follows its wording.
                EXPECT_EQ(t.prompter.texts(), QStringList { slotcount::ablehnung(QStringLiteral("10K"), 10, true) });
            }
        }
    }

    TEST_F(ParticipantEntryTest, PerformanceIsShownWithItsUnit)
    {
        struct Case {
            const char* leistung;
            int mask;
            const char* shown;
        };
        // Mask 0 drops a zero hour and adds "min", otherwise "h"; mask 1 shows seconds; masks 3
        // and 4 strip leading zeros and add "m" or "km". The all-nines value shows empty under
        // both masks tried.
        const QList<Case> cases = { { "0:05:12,3", 0, "5:12,3 min" }, { "1:02:03,4", 0, "1:02:03,4 h" },
            { "0:00:12,3", 1, "12,3 sec" }, { "012345", 3, "12345 m" }, { "012,345", 4, "12,345 km" },
            { "99:99:99,99", 0, "" }, { "99:99:99,99", 3, "" } };
        for (const Case& c : cases)
            EXPECT_EQ(participantentry::performanceText(c.leistung, c.mask), c.shown) << c.leistung;
    }

    TEST_F(ParticipantEntryTest, ShowsAStoredLineAndStopsWhereTheSexCannotBeDerived)
    {
        // Four lines in bib order: a timed 10K entry with fee "12,50{-12,50}", a relay entry, a 5K
        // W30 entry and a "Bahn" entry with a distance.
        use(eventWith({ participant("3", "Engel", "10K", "M30", "0:41:12,3", "12,50{-12,50}"),
            participant("4", "@Staffelmeldung@", "Staffel", "M30", "0:05:12,3", "0{00,00}"),
            participant("5", "Wolf", "5K", "W30"), participant("6", "Bahnfahrer", "Bahn", "M30", "012345") }));
        const QStringList& lines = t.document().Wettkampfdatei();
        // The other three lines are read by offset from bib 3's index, since they follow it in
        // file order.
        const int first = m_entry.lineOf("3");

        ShownParticipant p = m_entry.show(lines.at(first));
        EXPECT_EQ(p.name, "Engel");
        // The stored 1994 is shown as two digits.
        EXPECT_EQ(p.jahr, "94");
        // M30's class row ends in 1, so the sex is derived as 1; W30's ends in 0.
        EXPECT_EQ(p.sex, 1);
        EXPECT_EQ(p.leistung, "41:12,3 min");
        // The fee part before the braces is shown. With "{-12,50}" the entry counts as unpaid,
        // unlike the "{00,00}" a paid form produces.
        EXPECT_EQ(p.feeBox, "12,50");
        EXPECT_FALSE(p.paid);
        EXPECT_TRUE(p.hasTail);
        EXPECT_EQ(p.handynummer, "0170");
        EXPECT_TRUE(p.startpass);
        EXPECT_EQ(p.statusText, "disq.");

        // The relay entry's stored name is shown without its "@" marks.
        p = m_entry.show(lines.at(first + 1));
        EXPECT_TRUE(p.relay);
        EXPECT_EQ(p.name, "Staffelmeldung");
        EXPECT_EQ(p.feeBox, "00,00");

        // 5K has a mapping block that does not name W30: the sex is not derivable.
        p = m_entry.show(lines.at(first + 2));
        EXPECT_TRUE(p.hasCompetition);
        EXPECT_EQ(p.sex, -1);

        // Bahn's settings start with 3, and its "012345" is shown like mask 3 above, as "12345 m".
        p = m_entry.show(lines.at(first + 3));
        EXPECT_EQ(p.leistung, "12345 m");

        // A line of an older version ends after Strasse.
        p = m_entry.show("9;Eva;Alt;;1994;10K;W30;99:99:99,99;;0;0;00,00{00,00};GER;-1;;;;");
        EXPECT_FALSE(p.hasTail);
        EXPECT_EQ(p.sex, 0);
    }

    TEST_F(ParticipantEntryTest, TwoDigitYearsAndTakeOverKeepTheirCentury)
    {
        // Current-year pivot in 2026: 26 is 2026, 27 is 1927.
        m_entry.yearLeft("26");
        EXPECT_EQ(m_entry.Jahrgang4(), 2026);
        m_entry.yearLeft("27");
        EXPECT_EQ(m_entry.Jahrgang4(), 1927);
        // An empty year box gives -1.
        m_entry.yearLeft("");
        EXPECT_EQ(m_entry.Jahrgang4(), -1);

        // A person born 1921 keeps 1921 and gets the class of a 105-year-old, also after the year
        // box is left again; it shows the year whole, since "21" would read as 2021.
        StarterRow old;
        old.starter.famname = "Greis";
        old.starter.vorname = "Otto";
        old.starter.gebjahr = 1921;
        old.starter.genus = 1;
        old.starter.bundesland = 3;
        old.starter.LKZ = "AUT";
        // Take-over fills the form from a stored starter for competition 10K and sets Jahrgang4
        // from the stored year, not through the pivot.
        ParticipantEntry::TakeOver t1 = m_entry.takeOver(old, "10K");
        EXPECT_EQ(m_entry.Jahrgang4(), 1921);
        EXPECT_EQ(t1.jahr, "1921");
        ASSERT_TRUE(t1.klasse.has_value());
        // 2026 − 1921 = 105, within M80's 80–120.
        EXPECT_EQ(*t1.klasse, "M80");
        EXPECT_EQ(t1.bundesland, 3);
        m_entry.yearLeft("1921");
        EXPECT_EQ(m_entry.Jahrgang4(), 1921);
        // A year stored with two digits is read as the box reads them.
        StarterRow twoDigits = old;
        // A stored 21 goes through the pivot like a typed "21": 21 ≤ 26, so 2021, shown as "21".
        twoDigits.starter.gebjahr = 21;
        const ParticipantEntry::TakeOver t3 = m_entry.takeOver(twoDigits, "10K");
        EXPECT_EQ(m_entry.Jahrgang4(), 2021);
        EXPECT_EQ(t3.jahr, "21");
        // Typing another year is read with the pivot again.
        m_entry.yearLeft("22");
        EXPECT_EQ(m_entry.Jahrgang4(), 2022);

        // A row without a stored sex: the sex stays unchosen and no class is guessed.
        StarterRow noSex = old;
        // Without a stored sex, take-over leaves sex at -1 and picks no class even though the year
        // would fit M30 or W30.
        noSex.hasGenus = false;
        noSex.starter.gebjahr = 1994;
        const ParticipantEntry::TakeOver t2 = m_entry.takeOver(noSex, "10K");
        EXPECT_EQ(t2.sex, -1);
        EXPECT_FALSE(t2.klasse.has_value());

        // Class for typed data: mapped for the competition, with the preset fee of the unmapped class.
        const ParticipantEntry::ClassResult r = m_entry.classForTyped("94", 1, "5K");
        EXPECT_EQ(r.kind, ParticipantEntry::ClassResult::Kind::Found);
        EXPECT_EQ(r.unmapped, "M30");
        EXPECT_EQ(r.shown, "MHK");
        ASSERT_TRUE(r.fee.has_value());
        EXPECT_EQ(*r.fee, "12,50");
        EXPECT_EQ(m_entry.classForTyped("94", -1, "5K").kind, ParticipantEntry::ClassResult::Kind::NoSex);
        // "60" reads as 1960, age 66, and no class row spans 66.
        EXPECT_EQ(m_entry.classForTyped("60", 1, "").kind, ParticipantEntry::ClassResult::Kind::NoClass);
    }

    TEST_F(ParticipantEntryTest, BrowsingSetsPositionsAndButtons)
    {
        use(eventWith({ participant("3", "A", "10K", "M30"), participant("5", "B", "10K", "M30"),
            participant("9", "C", "10K", "M30") }));
        // Positions are list indexes; the first participant sits right after the "[Teilnehmer]"
        // header.
        const int header = m_entry.teilnehmerHeader();
        ParticipantEntry::Move m = m_entry.first();
        EXPECT_EQ(m.index, header + 1);
        // The flags read first, previous, next, last. On the first of three, only next and last
        // are enabled.
        EXPECT_EQ(m.buttons, (BrowseButtons { false, false, true, true }));
        EXPECT_EQ(m_entry.countText(), " Teilnehmer : 1 von 3");
        // next() steps from the index stored here.
        m_entry.setBlaetterIndex(m.index);
        m = m_entry.next();
        EXPECT_EQ(m.index, header + 2);
        // Bib 5 is the middle one of three, so all four buttons are enabled.
        EXPECT_EQ(m_entry.AktuellePosition("5"), (BrowseButtons { true, true, true, true }));
        EXPECT_EQ(m_entry.countText(), " Teilnehmer : 2 von 3");
        m = m_entry.last();
        EXPECT_EQ(m.buttons, (BrowseButtons { true, true, false, false }));
        EXPECT_EQ(m_entry.countText(), " Teilnehmer : 3 von 3");
        // Bib 4 isn't stored, so there is no position.
        EXPECT_FALSE(m_entry.AktuellePosition("4").has_value());

        // One participant: last enables only first; first enables last.
        use(eventWith({ participant("3", "A", "10K", "M30") }));
        EXPECT_EQ(m_entry.last().buttons, (BrowseButtons { true, false, false, false }));
        EXPECT_EQ(m_entry.first().buttons, (BrowseButtons { false, false, false, true }));
        use(eventWith({}));
        // An event without participants has no first position: -1.
        EXPECT_EQ(m_entry.first().index, -1);
    }

    // 20,000 starters read with one statement; every search afterwards runs in memory, so it
    // still answers with the database closed.
    TEST(StarterCompletionTest, FindsTheFirstFittingRowOfALargeTableWithoutTheDatabase)
    {
        QTemporaryDir dir;
        // defaultPath receives the folder with a trailing slash.
        StarterDatabase db(StarterDatabase::defaultPath(dir.path() + QLatin1Char('/')));
        ASSERT_TRUE(db.CreateDataBase()) << db.lastError().toStdString();
        {
            QSqlDatabase c = db.connection();
            // One transaction and one batch insert for all 20,000 rows.
            ASSERT_TRUE(c.transaction());
            QSqlQuery q(c);
            ASSERT_TRUE(q.prepare(R"(INSERT INTO starter ("ID", "famname", "vorname", "gebjahr", "verein", "genus", )"
                                  R"("jahr", "bundesland") VALUES (?, ?, ?, ?, ?, ?, ?, ?))"));
            QVariantList ids, fam, vor, year, club, genus, jahr, land;
            for (int i = 0; i < 20000; ++i) {
                ids << i + 1;
                // Names count down as ids count up: i = 7658 gives Name12341. Even i gives Bernd
                // with genus 1, odd i gives Anna with genus 0, and the year is 1950 + i % 60.
                fam << QStringLiteral("Name%1").arg(19999 - i, 5, 10, QLatin1Char('0'));
                vor << (i % 2 ? QStringLiteral("Anna") : QStringLiteral("Bernd"));
                year << 1950 + i % 60;
                club << QStringLiteral("Verein %1").arg(i % 50);
                genus << (i % 2 ? 0 : 1);
                jahr << kYear;
                land << -1;
            }
            // Each bound list fills one column of the batch, in the order of the placeholders.
            q.addBindValue(ids);
            q.addBindValue(fam);
            q.addBindValue(vor);
            q.addBindValue(year);
            q.addBindValue(club);
            q.addBindValue(genus);
            q.addBindValue(jahr);
            q.addBindValue(land);
            ASSERT_TRUE(q.execBatch());
            ASSERT_TRUE(c.commit());
        }
        StarterCompletion completion;
        QString error;
        // load reads every row; the later searches don't touch the database.
        ASSERT_TRUE(completion.load(db, &error)) << error.toStdString();
        // Closing here shows the searches answer from memory.
        db.close();
        ASSERT_EQ(completion.size(), 20000);

        QElapsedTimer timer;
        timer.start();
        // Matching ignores case. Name12340 comes first because rows are kept in name order, not id
        // order.
        std::optional<int> row = completion.find("name1234", "");
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(completion.row(*row).starter.famname, "Name12340");
        // Name12340 is Anna (i = 7659), so with "b" the first fit is Name12341, Bernd. Its year is
        // 1950 + 7658 % 60 = 1988.
        row = completion.find("NAME1234", "b");
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(completion.row(*row).starter.famname, "Name12341");
        EXPECT_EQ(completion.row(*row).starter.vorname, "Bernd");
        EXPECT_EQ(completion.row(*row).starter.gebjahr, 1950 + (19999 - 12341) % 60);
        EXPECT_FALSE(completion.find("Meier", "").has_value());
        // Empty surname and first name match nothing.
        EXPECT_FALSE(completion.find("", "").has_value());
        // The first name alone: the first row in list order.
        row = completion.find("", "ber");
        ASSERT_TRUE(row.has_value());
        // Name00000 is Anna (i = 19999), so the first Bernd in name order is Name00001.
        EXPECT_EQ(completion.row(*row).starter.famname, "Name00001");
        for (int i = 0; i < 1000; ++i)
            completion.find(QStringLiteral("name%1").arg(i), "b");
        // The limit covers the searches above and the 1000 in the loop together.
        EXPECT_LT(timer.elapsed(), 2000);

        // A person stored by a registration joins the rows in order.
        StarterRow added;
        added.starter.famname = "name12340b";
        added.starter.vorname = "Zoe";
        // The remembered row is placed by name, after Name12340, and found case-insensitively by
        // its own full prefix.
        completion.remember(added);
        row = completion.find("Name12340B", "");
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(completion.row(*row).starter.vorname, "Zoe");
    }

} // namespace
} // namespace velocan::test
