/*
 * Exercises the age-class editor and the binary age-class file against event files held as lists
 * of text lines. Each test builds the lines from a new event or from the shared fixture, wraps
 * them in AgeClasses (or the Competitions and FeeRates editors), makes one change and checks the
 * returned EditResult together with the sections it rewrote. The editor works on the list it was
 * given, so a second AgeClasses over the same list sees earlier changes. Refusals are checked by
 * the start of their German message and by comparing the list with a copy taken before the call.
 * The file tests decode a stored file and encode it back byte for byte.
 */
#include "registration/age_class_file.h"
#include "registration/age_classes.h"
#include "registration/competitions.h"
#include "registration/event_definition.h"
#include "registration/fee_rates.h"
#include "tests/registration/definition_fixture.h"

#include "core/text_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

using namespace velocan;
using velocan::test::definitionEvent;
using velocan::test::sectionOf;

namespace {
// Builds a new, empty event and inserts the given lines from index 17 on, each after the one
// before, so their order is kept; the sectionOf checks below show that this puts them in the
// [Klassen] section. Each class takes four lines: its name, lowest age, highest age and a sex
// digit, 1 for the M classes and 0 for the W classes here.
QStringList eventWithClasses(const QStringList& classLines)
{
    QStringList lines = EventDefinition::newEvent({}, {}, {}, QDate(2025, 1, 1), {});
    for (qsizetype i = 0; i < classLines.size(); ++i)
        lines.insert(17 + i, classLines.at(i));
    return lines;
}
} // namespace

TEST(AgeClasses, AddChecksAndOrderedInsertion)
{
    // Three classes to add against: MHK 20–29 and M 35 35–39 with sex 1, and W 40 40–49 with sex
    // 0.
    const QStringList men = { "MHK", "20", "29", "1", "M 35", "35", "39", "1", "W 40", "40", "49", "0" };
    struct Case {
        const char* name;
        const char* low;
        const char* high;
        int sex;
        bool ok;
        const char* messageOrOrder; // refusal start, or the class names afterwards joined by '|'
    };
    // Traced against those three: M 30 for 30–34 fills the gap between MHK and M 35, so it lands
    // between them and ahead of every sex 0 class. 30–36 reaches into M 35's 35–39, 18–40 covers
    // MHK and M 35 entirely, and 25–30 starts inside MHK's 20–29, and each gets its own refusal. A
    // semicolon or a line break in a name is refused because the name is stored as a line of its
    // own and appears as a field in semicolon-separated lines.
    const Case cases[] = {
        { "M 30", "30", "34", 1, true, "MHK|M 30|M 35|W 40" },
        { "M 30", "30", "36", 1, false, "Für das angegebene Höchststalter wurde bereits" },
        { "M 18", "18", "40", 1, false, "Für den angegebenen Altersbereich wurde bereits mindestens" },
        { "M 25", "25", "30", 1, false, "Für das angegebene Mindestalter wurde bereits" },
        { "W 30", "30", "34", 0, true, "MHK|M 35|W 30|W 40" },
        { "W 50", "50", "59", 0, true, "MHK|M 35|W 40|W 50" },
        { "M 60", "60", "60", 1, true, "MHK|M 35|M 60|W 40" }, // single year, men stay before women
        { "W 20", "20", "29", 0, true, "MHK|M 35|W 20|W 40" }, // same ages, other sex
        { "X", "30", "34", -1, false, "Es wurde kein Geschlecht" },
        { "X", "", "34", 1, false, "Es wurde kein Mindestalter" },
        { "X", "30", "x", 1, false, "Es wurde kein Höchstalter" },
        { "X", "34", "30", 1, false, "Das Höchstalter für diese Altersklasse liegt unter dem Mindestalter" },
        { "MHK", "60", "69", 1, false, "Eine Altersklasse mit dieser Bezeichnugn wurde bereits angelegt." },
        { "M;60", "60", "69", 1, false, "Die Bezeichnung darf weder ein Semikolon" },
        { "M\r\n60", "60", "69", 1, false, "Die Bezeichnung darf weder ein Semikolon" },
    };
    // Each case starts from its own copy of the lines, so a class accepted in one case never takes
    // part in the checks of a later case.
    for (const Case& c : cases) {
        QStringList lines = eventWithClasses(men);
        AgeClasses classes(lines);
        const EditResult r = classes.add(QString::fromUtf8(c.name), c.low, c.high, c.sex);
        EXPECT_EQ(r.ok, c.ok) << c.name << " " << r.message.toStdString();
        if (c.ok)
            EXPECT_EQ(classes.names().join(u'|'), QString::fromUtf8(c.messageOrOrder));
        else
            EXPECT_TRUE(r.message.startsWith(QString::fromUtf8(c.messageOrOrder))) << r.message.toStdString();
    }
    // A male class added while only women exist goes first.
    QStringList women = eventWithClasses({ "W 30", "30", "39", "0" });
    // A new AgeClasses over the same list sees the class added by the first one, because the added
    // lines live in the list itself.
    ASSERT_TRUE(AgeClasses(women).add("M 30", "30", "39", 1));
    EXPECT_EQ(AgeClasses(women).names(), QStringList({ "M 30", "W 30" }));
    EXPECT_EQ(sectionOf(women, "[Klassen]"), QStringList({ "M 30", "30", "39", "1", "W 30", "30", "39", "0" }));
}

TEST(AgeClasses, AddStopsOnADamagedBlock)
{
    // A lowest age that is not a number makes the class block unreadable, so the editor refuses
    // with its general read error instead of placing a class among lines it could not parse.
    QStringList lines = eventWithClasses({ "M 30", "dreißig", "34", "1" });
    EXPECT_EQ(AgeClasses(lines).add("W 30", "30", "34", 0).message,
        QStringLiteral("Fehler beim Lesen der Veranstaltungsdaten. Bitte versuchen Sie es noch einmal."));
}

// Such a file passes the header check when it is opened. Every change that inserts relative to a
// section refuses it with a message instead of inserting at a position that does not exist.
TEST(AgeClasses, DamagedSectionsAreRefusedAndChangeNothing)
{
    using Operation = std::function<QString(QStringList&)>;
    const Operation addClass = [](QStringList& l) { return AgeClasses(l).add("M 30", "30", "39", 1).message; };
    const Operation appendScheme = [](QStringList& l) {
        const SchemeAppendResult r = AgeClasses(l).appendScheme(FederationScheme::Complete, { 0, 1 }, { 0 });
        // An appended scheme class counts as success, so a message is passed on only when nothing
        // was appended; the empty string returned otherwise fails the startsWith check below.
        return r.appended == 0 ? r.messages.join(u'|') : QString();
    };
    const Operation createCompetition = [](QStringList& l) {
        CompetitionAttributes a;
        a.BearbeiteterWettbewerb = "10 km";
        a.Erfassungsmaske = 1;
        return Competitions(l).create(a).message;
    };
    const Operation addFeeGroup = [](QStringList& l) {
        return FeeRates(l).addGroup({ false, false, {} }, { "W 30" }, "10,00", "").message;
    };
    const auto without
        = [](const char* header) { return [header](QStringList& l) { l.removeAll(QString::fromUtf8(header)); }; };
    // QList::move takes the [Klassen] header out and puts it at the index [Wettbewerbe] had, which
    // leaves it right behind [Wettbewerbe] while the class lines stay in front of both headers.
    const auto behindCompetitions = [](QStringList& l) { l.move(l.indexOf("[Klassen]"), l.indexOf("[Wettbewerbe]")); };
    const struct {
        const char* what;
        std::function<void(QStringList&)> damage;
        Operation operation;
        const char* missing;
    } cases[] = {
        { "class without [Klassen]", without("[Klassen]"), addClass, "[Klassen]" },
        { "class without [Wettbewerbe]", without("[Wettbewerbe]"), addClass, "[Klassen]" },
        { "class with [Klassen] behind [Wettbewerbe]", behindCompetitions, addClass, "[Klassen]" },
        { "scheme without [Klassen]", without("[Klassen]"), appendScheme, "[Klassen]" },
        { "scheme without [Wettbewerbe]", without("[Wettbewerbe]"), appendScheme, "[Klassen]" },
        { "competition without [Klassen]", without("[Klassen]"), createCompetition, "[Nummernkreise]" },
        { "competition without [Sonderwertung]", without("[Sonderwertung]"), createCompetition, "[Wettbewerbe]" },
        { "fee group without [Startgeldkorrektur]", without("[Startgeldkorrektur]"), addFeeGroup, "[Startgeldsaetze]" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines = eventWithClasses({ "W 30", "30", "39", "0" });
        c.damage(lines);
        const QStringList before = lines;
        const QString message = c.operation(lines);
        EXPECT_TRUE(message.startsWith("Die Veranstaltungsdaten sind beschädigt")) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.missing))) << message.toStdString();
        EXPECT_EQ(lines, before);
    }
}

TEST(AgeClasses, DeleteGuardsCompareWholeFields)
{
    QStringList lines = definitionEvent();
    AgeClasses classes(lines);
    // Admitted to a competition.
    EXPECT_TRUE(classes.checkRemove("M 35").message.startsWith(
        QStringLiteral("Sie können die ausgewählte Altersklasse nicht löschen, da für diese Altersklasse schon")));
    EXPECT_TRUE(classes.checkRemove("").message.startsWith(QStringLiteral("Bitte markieren Sie die Altersklasse")));

    // A class nobody is in, whose name is a participant's club and part of another club:
    // neither counts, only field 7 does.
    QStringList other = eventWithClasses({ "M 30", "30", "34", "1", "M 3", "3", "5", "1" });
    // In the semicolon-separated participant line, the fourth field (the club) is M 3 and the
    // seventh (the class) is M 30, so M 3 appears both as a whole club field and as the start of M
    // 30, and neither occurrence may block its deletion.
    other.insert(other.indexOf("[Ende]"), "7;A;B;M 3;1990;10 km;M 30;99:99:99,99;;0;0;00,00{00,00};GER;-1;;;;;0;0;");
    AgeClasses small(other);
    EXPECT_TRUE(small.checkRemove("M 3").ok);
    EXPECT_TRUE(small.checkRemove("M 30").message.startsWith(
        QStringLiteral("Sie können die ausgewählte Altersklasse nicht löschen, da bereits Teilnehmer")));
    const EditResult removed = small.remove("M 3");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed.index, 0);
    EXPECT_EQ(small.names(), QStringList({ "M 30" }));
}

TEST(AgeClasses, RenameRewritesEveryReferenceAndNothingElse)
{
    QStringList lines = definitionEvent();
    AgeClasses classes(lines);
    // MAK is a combined class in the fixture's [Altersklassenmapping] and M 35 an existing class,
    // so both targets are refused with messages saying where the name is already used. A semicolon
    // is refused because it would split the fields of every line the name is written into.
    EXPECT_TRUE(
        classes.checkRename("M 30", "MAK").message.contains(QStringLiteral(" zusammengefassten Altersklassen ")));
    EXPECT_TRUE(classes.checkRename("M 30", "M 35").message.contains(QStringLiteral(" Altersklassendefinitionen ")));
    EXPECT_FALSE(classes.checkRename("M 30", "M;30"));

    const EditResult r = classes.rename("M 30", "M30");
    ASSERT_TRUE(r) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("Die Altersklasse 'M 30' wurde in 'M30' umbenannt."));
    // The mapping line MAK;1;M30;M 35; shows that the rename reaches class names listed inside
    // combined-class lines, while the W 30 line stays as it was.
    EXPECT_EQ(sectionOf(lines, "[Altersklassenmapping]"),
        QStringList({ "10 km", "MAK;1;M30;M 35;", "W 30;0;W 30;", "[------]" }));
    EXPECT_TRUE(lines.contains("M30;20,00;22,00;"));
    EXPECT_TRUE(lines.contains("M30;08,00;09,00;"));
    EXPECT_EQ(lines.mid(lines.indexOf("5 km", lines.indexOf("[Wettbewerbe]")), 5),
        QStringList({ "5 km", "1;0;0;10:30;0;", "0:00:00,0;0;0;", "M30", "W 30" }));
    EXPECT_TRUE(lines.contains("M30;W 30;")); // special-scoring class line
    EXPECT_TRUE(lines.contains("M30;M30;")); // team-class line
    // The club "M 30" and "SV M 30 Team" stay; field 7 changes.
    EXPECT_TRUE(
        lines.contains("205;Dieter;Ernst;M 30;1993;15 km;M30;99:99:99,99;[3]$;0;0;00,00{00,00};GER;-1;;;;;0;0;"));
    EXPECT_TRUE(lines.contains(
        "101;Anna;Berg;SV M 30 Team;1990;10 km;W 30;99:99:99,99;[1002]$;1;0;12,50{00,00};GER;-1;;;;;0;0;"));
    EXPECT_EQ(classes.names(), QStringList({ "M30", "M 35", "W 30" }));
}

TEST(AgeClasses, FederationSchemeAppendsWhatDoesNotOverlap)
{
    EXPECT_EQ(AgeClasses::scheme(FederationScheme::Complete).size(), 25);
    EXPECT_EQ(AgeClasses::scheme(FederationScheme::Shortened).size(), 14);
    EXPECT_EQ(AgeClasses::scheme(FederationScheme::Complete).at(13).male, "M 30");
    EXPECT_EQ(AgeClasses::scheme(FederationScheme::Complete).at(24).maxAge, 89);
    EXPECT_EQ(AgeClasses::scheme(FederationScheme::Shortened).at(8).maxAge, 39);

    QStringList lines = eventWithClasses({ "M 30-39", "30", "39", "1" });
    AgeClasses classes(lines);
    // M 30 (30-34) and M 35 (35-39) meet the existing class; MHK and W 30 do not. Classes
    // appended in a pass take part in the checks of later passes.
    const SchemeAppendResult r = classes.appendScheme(FederationScheme::Complete, { 12, 13, 14 }, { 13 });
    EXPECT_EQ(r.appended, 2);
    ASSERT_EQ(r.messages.size(), 2);
    EXPECT_EQ(r.messages.at(0),
        QStringLiteral("Es existiert bereits eine Altersklasse, die für das Mindestalter von 30 Jahren angelegt "
                       "wurde. Eine weitere Altersklasse kann dafür deshalb nicht angelegt werden."));
    EXPECT_EQ(classes.names(), QStringList({ "M 30-39", "MHK", "W 30" }));
    // Row 14 as a W class is added once; asking for it again fails because a class with lowest age
    // 35 now exists, which is the age the message names.
    EXPECT_EQ(classes.appendScheme(FederationScheme::Complete, {}, { 14 }).appended, 1);
    EXPECT_EQ(classes.appendScheme(FederationScheme::Complete, {}, { 14 }).messages.value(0),
        QStringLiteral("Es existiert bereits eine Altersklasse, die für das Mindestalter von 35 Jahren angelegt "
                       "wurde. Eine weitere Altersklasse kann dafür deshalb nicht angelegt werden."));
}

TEST(AgeClassFile, RoundTripIsByteExact)
{
    QByteArray stored;
    // The stored file holds three records, and the third name has non-ASCII letters, so decode and
    // encode must agree on how names are turned into bytes.
    ASSERT_TRUE(textfile::readBytes(test::testDataFile("definition_classes.vak"), stored));
    QList<AgeClassRecord> records;
    ASSERT_TRUE(AgeClassFile::decode(stored, records));
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records.at(0), (AgeClassRecord { "M 30", 30, 34, 1 }));
    EXPECT_EQ(records.at(1), (AgeClassRecord { "W 30", 30, 39, 0 }));
    EXPECT_EQ(records.at(2).Bezeichnung, QStringLiteral("Ältere Läufer über achtzig J."));
    // Encoding the decoded records must give back the same bytes, including each length byte and
    // the padding of each name field.
    EXPECT_EQ(AgeClassFile::encode(records), stored);
}

TEST(AgeClassFile, LengthByteIsClampedAndNamesAreCut)
{
    QByteArray bytes = AgeClassFile::encode({ { QString(31, u'A') + u'B', 1, 2, 1 } });
    EXPECT_EQ(static_cast<quint8>(bytes.at(0)), 30); // cut to 30 on export
    // Decode reads the length byte of 200 as 30, so the name is the 30 A's and the ages are still
    // read at their fixed places after the name field.
    bytes[0] = char(200); // a damaged length byte reads no further than the name field
    bytes[31] = 'X'; // padding byte
    QList<AgeClassRecord> records;
    EXPECT_TRUE(AgeClassFile::decode(bytes, records));
    EXPECT_EQ(records.at(0).Bezeichnung, QString(30, u'A'));
    EXPECT_EQ(records.at(0).AlterVon, 1);

    QString message;
    // Ten extra zero bytes form an incomplete record: decode fails and fills the message, while
    // the list still holds the one complete record read before it.
    EXPECT_FALSE(AgeClassFile::decode(bytes + QByteArray(10, '\0'), records, &message));
    EXPECT_EQ(records.size(), 1);
    EXPECT_FALSE(message.isEmpty());
}

TEST(AgeClasses, ExportAndImportThroughTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("klassen.vak");
    QStringList empty = eventWithClasses({});
    EXPECT_EQ(AgeClasses(empty).exportFile(path).message,
        QStringLiteral("Es sind noch keine Altersklassen angelegt, die Sie exportieren könnten."));

    // The 31-character name is cut to 30 on export, so the imported section holds 30 L's.
    QStringList source = eventWithClasses({ QString(31, u'L'), "20", "29", "1", "W 30", "30", "39", "0" });
    ASSERT_TRUE(AgeClasses(source).exportFile(path));
    QStringList target = eventWithClasses({});
    AgeClasses imported(target);
    EXPECT_TRUE(imported.checkImport({}).message.isEmpty()); // nothing to confirm
    const EditResult r = imported.importFile(path);
    ASSERT_TRUE(r) << r.message.toStdString();
    EXPECT_EQ(
        sectionOf(target, "[Klassen]"), QStringList({ QString(30, u'L'), "20", "29", "1", "W 30", "30", "39", "0" }));
}

TEST(AgeClasses, ImportRefusesUnstorableNamesAndClearsDependentSections)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.vak");
    // write returns an empty string on success. The file holds a class named W;30, which cannot be
    // kept in semicolon-separated lines, so the import below refuses the whole file and leaves the
    // event lines equal to their copy.
    ASSERT_TRUE(AgeClassFile::write(bad, { { "M 30", 30, 34, 1 }, { "W;30", 30, 34, 0 } }).isEmpty());
    QStringList lines = definitionEvent();
    const QStringList before = lines;
    AgeClasses classes(lines);
    EXPECT_FALSE(classes.checkImport(lines)); // participants exist
    EXPECT_FALSE(classes.importFile(bad));
    EXPECT_EQ(lines, before);

    // Without participants the question lists what goes, and the import removes it.
    lines.remove(lines.indexOf("[Teilnehmer]") + 1, 4);
    const EditResult question = classes.checkImport({});
    ASSERT_TRUE(question);
    EXPECT_TRUE(question.message.contains(QStringLiteral("- bisher angelegte Startgeldsätze werden gelöscht")));
    EXPECT_TRUE(question.message.endsWith(QStringLiteral("Möchten Sie fortfahren ?")));
    // The import replaces the classes and empties every section that names them. [Nummernkreise]
    // keeps only its first line, [Startgeldkorrektur] keeps its club correction, and fee
    // administration is switched off.
    ASSERT_TRUE(classes.importFile(test::testDataFile("definition_classes.vak")));
    for (const char* header :
        { "[Altersklassenmapping]", "[Startgeldsaetze]", "[Wettbewerbe]", "[Sonderwertung]", "[Mannschaftswertung]" })
        EXPECT_TRUE(sectionOf(lines, header).isEmpty()) << header;
    EXPECT_EQ(sectionOf(lines, "[Nummernkreise]"), QStringList({ "True" }));
    EXPECT_EQ(sectionOf(lines, "[Startgeldkorrektur]"), QStringList({ "SV Nord;5,00;" }));
    EXPECT_EQ(EventDefinition(lines).StartgeldverwaltungAktiv(), false);
    EXPECT_EQ(classes.names(), QStringList({ "M 30", "W 30", QStringLiteral("Ältere Läufer über achtzig J.") }));
}
