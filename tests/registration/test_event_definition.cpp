/*
 * Exercises EventDefinition, which reads and edits the header, settings and number ranges of an
 * event held as a QStringList of file lines, writing straight into the list it was given. The
 * tests cover the new-event skeleton, the header fields and their validation, and the guards that
 * keep later editor pages closed until classes and competitions exist. They also cover the
 * number-range checks, partial writes, a byte-for-byte round trip of the fixture, and agreement
 * with core's eventheader reader. Refused edits return a false EditResult with a message and,
 * where it applies, the row or page to go back to.
 */
#include "core/event_header.h"
#include "registration/competitions.h"
#include "registration/event_definition.h"
#include "tests/registration/definition_fixture.h"

#include "core/text_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace velocan;
using velocan::test::definitionEvent;

TEST(EventDefinition, NewEventIsTheSkeletonOf24Lines)
{
    const QStringList lines = EventDefinition::newEvent(
        QStringLiteral("Lauf"), QStringLiteral("Verein"), QStringLiteral("Ort"), QDate(2025, 3, 9), TimingFamily::PMK);
    const QStringList expected = { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Lauf", "Verein", "Ort",
        "09.03.2025", "0", "2", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]",
        "[Startgeldkorrektur]", "[Nummernkreise]", "False", "[Klassen]", "[Wettbewerbe]", "[Sonderwertung]",
        "[Mannschaftswertung]", "[Negativliste]", "Volkssport;ohne Verein; ;", "[Teilnehmer]", "[Ende]" };
    EXPECT_EQ(lines, expected);
    // The timing family fills index 7 of the skeleton: PMK above gave "2", and QVX gives "0".
    EXPECT_EQ(EventDefinition::newEvent({}, {}, {}, QDate(2025, 3, 9), TimingFamily::QVX).at(7), "0");
}

TEST(EventDefinition, ReadsAndWritesTheHeaderLines)
{
    QStringList lines = definitionEvent();
    EventDefinition def(lines);
    EXPECT_EQ(def.Veranstaltungsname(), QStringLiteral("Stadtlauf Süd"));
    EXPECT_EQ(def.Veranstaltungsdatum(), QDate(2025, 6, 14));
    EXPECT_FALSE(def.MappingAktiv());
    EXPECT_EQ(def.Zeitmesssystem(), TimingSystem::CorvaneSeriell);
    EXPECT_TRUE(def.Startnummernautomatik());
    EXPECT_EQ(def.naechsteStartnummer(), "120");
    EXPECT_TRUE(def.Urkundenoption());
    EXPECT_TRUE(def.StartgeldverwaltungAktiv());
    EXPECT_TRUE(def.NummernkreiseAktiv());

    ASSERT_TRUE(def.setHeader("Neu", "Org", "Ort", QDate(2026, 1, 2)));
    ASSERT_TRUE(def.setMappingAktiv(true));
    ASSERT_TRUE(def.setZeitmesssystem(TimingSystem::PacemarkNetzwerk));
    ASSERT_TRUE(def.setStartnummernautomatik(false, {}));
    ASSERT_TRUE(def.setUrkundenoption(false));
    ASSERT_TRUE(def.setStartgeldverwaltungAktiv(false));
    // Indices 2 to 10 after the edits: mapping on writes "1", PacemarkNetzwerk writes "3", and
    // numbering off with an empty next number writes "False;". The two options that were switched
    // off read "0" each.
    EXPECT_EQ(lines.mid(2, 9), QStringList({ "Neu", "Org", "Ort", "02.01.2026", "1", "3", "False;", "0", "0" }));

    // A newline in a header field would split it across two file lines and shift every line after
    // it, so the call is refused.
    EXPECT_FALSE(def.setHeader("zwei\nZeilen", {}, {}, QDate(2026, 1, 2)));
    EXPECT_FALSE(def.setStartnummernautomatik(true, "12a"));
    EXPECT_FALSE(def.setZeitmesssystem(TimingSystem::Keines));
    EXPECT_FALSE(def.setZeitmesssystem(timingSystemFromNumber(4)));
}

TEST(EventDefinition, PageGuards)
{
    QStringList empty = EventDefinition::newEvent({}, {}, {}, QDate(2025, 1, 1), {});
    QStringList classesOnly = empty;
    // Each insert at index 17 lands right after "[Klassen]" at index 16 and pushes the earlier
    // inserts down, so the loop leaves "M 30", "30", "34", "1" in that order.
    for (const char* line : { "1", "34", "30", "M 30" })
        classesOnly.insert(17, line);
    struct Case {
        QStringList* lines;
        int page;
        bool ok;
        // The page the result points to, reported even when the page is allowed: 1 for page 1 on
        // an empty event, 2 for page 2 once classes exist.
        int goesTo;
        const char* start;
    };
    // With no classes, pages 2 to 4 send the user back to page 1; with classes but no
    // competitions, pages 3 and 4 send the user back to page 2.
    const Case cases[] = {
        { &empty, 1, true, 1, "" },
        { &empty, 2, false, 1, "Bitte legen Sie erst Altersklassen für die Veranstaltung an, ehe Sie Wettbewerbe" },
        { &empty, 3, false, 1,
            "Bitte legen Sie erst Altersklassen für die Veranstaltung an, ehe Sie weitere Einstellungen definieren." },
        { &empty, 4, false, 1,
            "Bitte legen Sie erst Altersklassen für die Veranstaltung an, ehe Sie weitere Einstellungen vornehmen." },
        { &classesOnly, 2, true, 2, "" },
        { &classesOnly, 3, false, 2,
            "Bitte legen Sie erst Wettbewerbe für die Veranstaltung an, ehe Sie Somderwertungen definieren." },
        { &classesOnly, 4, false, 2,
            "Bitte legen Sie erst Wettbewerbe für die Veranstaltung an, ehe Sie weitere Optionen festlegen." },
    };
    for (const Case& c : cases) {
        const EditResult r = EventDefinition(*c.lines).checkPage(c.page);
        EXPECT_EQ(r.ok, c.ok) << c.page;
        EXPECT_EQ(r.index, c.goesTo) << c.page;
        if (c.ok)
            EXPECT_TRUE(r.message.isEmpty()) << c.page;
        else
            EXPECT_TRUE(r.message.startsWith(QString::fromUtf8(c.start))) << c.page << r.message.toStdString();
    }
}

TEST(EventDefinition, NumberRangeChecks)
{
    // Participants of "10 km" have 101 and 102; "5 km" has 201.
    const QString kOverlap = QStringLiteral("Die von Ihnen eingegebenen Startnummernbereiche überschneiden sich.");
    const QString kVonBis = QStringLiteral("Die Startnummer \"von\" muss kleiner sein");
    const QString kOutside = QStringLiteral("Die nächste zu vergebende Startnummer befindet sich außerhalb");
    const QString kEmpty = QStringLiteral("Sie haben in mindestens ein Feld keine Startnummer eingetragen.");
    const QString kTaken
        = QStringLiteral("Im Wettbewerb \" 10 km \" ist die nächste zu vergebende Startnummer ist bereits");
    struct Case {
        QList<NumberRangeRow> rows;
        int refusedRow; // -1: accepted
        QString message;
    };
    // "10 km" holds 110 to 120, so "5 km" from 115 or from 105 overlaps it and is refused at row
    // 1, while 121 to 300 is clear. The next number may equal "bis" (120) but not pass it (121),
    // and an empty next number counts as outside the range.
    const QList<Case> cases = {
        { { { "10 km", "110", "120", "110" }, { "5 km", "115", "300", "250" } }, 1, kOverlap },
        { { { "10 km", "110", "120", "110" }, { "5 km", "105", "300", "250" } }, 1, kOverlap },
        { { { "10 km", "110", "120", "110" }, { "5 km", "121", "300", "250" } }, -1, {} },
        { { { "10 km", "110", "110", "110" } }, 0, kVonBis },
        { { { "10 km", "110", "120", "120" } }, -1, {} },
        { { { "10 km", "110", "120", "121" } }, 0, kOutside },
        { { { "10 km", "110", "120", "" } }, 0, kOutside },
        { { { "10 km", "", "120", "110" } }, 0, kEmpty },
        { { { "10 km", "100", "199", "102" } }, 0, kTaken },
        { { { "10 km", "100", "199", "101" } }, 0, kTaken },
        { { { "10 km", "100", "199", "103" } }, -1, {} },
        // "15 km" participant 205 does not count for "5 km" although the names overlap as text.
        { { { "5 km", "200", "299", "202" } }, -1, {} },
    };
    // Each case starts from a fresh fixture, because an accepted or partly done write changes the
    // lines.
    for (const Case& c : cases) {
        QStringList lines = definitionEvent();
        const EditResult r = EventDefinition(lines).writeNumberRanges(c.rows);
        EXPECT_EQ(r.ok, c.refusedRow < 0) << r.message.toStdString();
        if (c.refusedRow >= 0) {
            EXPECT_EQ(r.index, c.refusedRow);
            EXPECT_TRUE(r.message.startsWith(c.message)) << r.message.toStdString();
        }
    }
}

TEST(EventDefinition, NumberRangesWriteRowsAboveTheRefusedOne)
{
    QStringList lines = definitionEvent();
    EventDefinition def(lines);
    // Row 0 is valid and written. Row 1 overlaps 300 to 399 and is refused, so rows 1 and 2 are
    // left unwritten and afterwards read 200 to 299 with 203, and empty fields.
    const EditResult r = def.writeNumberRanges(
        { { "10 km", "300", "399", "0300" }, { "5 km", "350", "360", "350" }, { "15 km", "1", "9", "1" } });
    EXPECT_FALSE(r);
    const QList<NumberRangeRow> rows = def.numberRanges();
    EXPECT_EQ(rows.at(0), (NumberRangeRow { "10 km", "300", "399", "0300" })); // digits stay as typed
    EXPECT_EQ(rows.at(1), (NumberRangeRow { "5 km", "200", "299", "203" }));
    EXPECT_EQ(rows.at(2), (NumberRangeRow { "15 km", "", "", "" }));
}

TEST(EventDefinition, UntouchedSectionsWriteBackByteForByte)
{
    // Reading every definition through the classes and writing it back unchanged must give the
    // stored file again: the grammars read and write the same text.
    QStringList lines = definitionEvent();
    EventDefinition def(lines);
    ASSERT_TRUE(def.setHeader(
        def.Veranstaltungsname(), def.Veranstalter(), def.Veranstaltungsort(), def.Veranstaltungsdatum()));
    ASSERT_TRUE(def.setStartnummernautomatik(def.Startnummernautomatik(), def.naechsteStartnummer()));
    ASSERT_TRUE(def.writeNumberRanges(def.numberRanges().mid(0, 2)));
    Competitions competitions(lines);
    // Every competition is read and written back unchanged through change(), which must reproduce
    // its stored text exactly.
    for (const QString& name : competitions.names()) {
        const auto attributes = competitions.read(name);
        ASSERT_TRUE(attributes);
        ASSERT_TRUE(competitions.change(name, *attributes));
    }
    QByteArray stored;
    ASSERT_TRUE(textfile::readBytes(test::testDataFile("definition_event.vca"), stored));
    // The comparison is on bytes, so joinLines must rebuild the stored file including its line
    // endings.
    EXPECT_EQ(textfile::joinLines(lines), stored);
}

// Header line 6 and the other flags are read by one function in core, wherever the editor,
// opening the event or saving it asks for them.
TEST(EventDefinition, HeaderFlagsReadAsCoreReadsThem)
{
    for (const bool shifted : { false, true }) {
        SCOPED_TRACE(shifted ? "a line too many before the header" : "a sound header");
        QStringList lines = definitionEvent();
        if (shifted)
            lines.insert(1, "eine Zeile zu viel");
        EventDefinition def(lines);
        // Switching mapping on first makes the flag differ from the fixture's false, so the
        // readers cannot agree merely by both reading the stored value.
        ASSERT_TRUE(def.setMappingAktiv(true));
        const eventheader::HeaderFlags flags = eventheader::headerFlags(lines);
        EXPECT_EQ(flags.MappingAktiv, def.MappingAktiv());
        EXPECT_TRUE(def.MappingAktiv());
        EXPECT_EQ(flags.Zeitmesssystem, def.Zeitmesssystem());
        EXPECT_EQ(flags.NummernkreiseAktiv, def.NummernkreiseAktiv());
        EXPECT_EQ(def.headerLine(6), eventheader::lineIndex(lines, 6));
    }
}

// The next-number field may be empty while it is typed; anything in it must be digits.
TEST(EventDefinition, NextStartNumberIsDigitsOrEmpty)
{
    QStringList lines = definitionEvent();
    EventDefinition def(lines);
    const struct {
        const char* text;
        bool accepted;
    } cases[] = { { "", true }, { "7", true }, { "0120", true }, { "12a", false }, { " 12", false }, { "+1", false },
        { "-1", false } };
    // Leading zeros are kept as typed ("0120"), while signs and a leading space are refused; a
    // refused call must leave the lines exactly as they were.
    for (const auto& c : cases) {
        const QStringList before = lines;
        EXPECT_EQ(bool(def.setStartnummernautomatik(true, QString::fromUtf8(c.text))), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(def.naechsteStartnummer(), QString::fromUtf8(c.text));
        } else {
            EXPECT_EQ(lines, before);
        }
    }
}
