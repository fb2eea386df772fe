#include "core/event_document.h"
#include "core/text_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velocan;

TEST(RelayFile, NameReplacesTheExtension)
{
    EXPECT_EQ(StaffeldateiName("/daten/Lauf.vca"), "/daten/Lauf.vsf");
    EXPECT_EQ(StaffeldateiName("/daten/Silvesterlauf 2024.VCA"), "/daten/Silvesterlauf 2024.vsf");
    EXPECT_EQ(StaffeldateiName(""), "");
}

TEST(RelayFile, InsertingATeamKeepsStartNumberOrderAndReplacesItsLines)
{
    EventDocument doc;
    doc.StaffelTNEinfuegen(12, { "12;1;A;a;" }); // into an empty list
    EXPECT_EQ(doc.Staffelliste(), QStringList { "12;1;A;a;" });

    doc.adopt(doc.WettkampfDateiName(), doc.Wettkampfdatei(), { "5;1;Fünf;a;", "5;2;Fünf;b;", "20;1;Zwanzig;a;" });
    doc.StaffelTNEinfuegen(12, { "12;1;Zwölf;a;", "12;2;Zwölf;b;" });
    EXPECT_EQ(doc.Staffelliste(),
        QStringList({ "5;1;Fünf;a;", "5;2;Fünf;b;", "12;1;Zwölf;a;", "12;2;Zwölf;b;", "20;1;Zwanzig;a;" }));

    // Again with other runners: the old lines go.
    doc.StaffelTNEinfuegen(12, { "12;1;Neu;x;" });
    EXPECT_EQ(doc.Staffelliste(), QStringList({ "5;1;Fünf;a;", "5;2;Fünf;b;", "12;1;Neu;x;", "20;1;Zwanzig;a;" }));

    // An empty runner list keeps the team's old lines.
    doc.StaffelTNEinfuegen(12, {});
    EXPECT_EQ(doc.Staffelliste().size(), 4);

    doc.StaffelTNEinfuegen(30, { "30;1;Letzte;a;" });
    EXPECT_EQ(doc.Staffelliste().last(), "30;1;Letzte;a;");
    doc.StaffelTNEinfuegen(1, { "1;1;Erste;a;" });
    EXPECT_EQ(doc.Staffelliste().first(), "1;1;Erste;a;");

    // Deleting team 1 spares team 12: the match includes the ';'.
    doc.StaffelTNLoeschen(1);
    EXPECT_EQ(doc.Staffelliste(),
        QStringList({ "5;1;Fünf;a;", "5;2;Fünf;b;", "12;1;Neu;x;", "20;1;Zwanzig;a;", "30;1;Letzte;a;" }));
    doc.StaffelTNLoeschen(5);
    EXPECT_EQ(doc.Staffelliste(), QStringList({ "12;1;Neu;x;", "20;1;Zwanzig;a;", "30;1;Letzte;a;" }));
}

TEST(RelayFile, ReadingATeamCutsNamesAndMarksBadRunnerNumbers)
{
    EventDocument doc;
    const QString lang = QString(45, u'ä');
    doc.adopt(doc.WettkampfDateiName(), doc.Wettkampfdatei(),
        { "12;1;" + lang + ";Björn;", "120;1;Andere;Mannschaft;", "12;x;Köhler;" + lang + ";", "12;3;Kurz" });
    doc.ReadStaffelTN("12");
    ASSERT_EQ(doc.StaffelTN().size(), 3);
    EXPECT_EQ(doc.StaffelTN()[0].Startnr, 12);
    EXPECT_EQ(doc.StaffelTN()[0].ID, 1);
    EXPECT_EQ(doc.StaffelTN()[0].FamName, QString(40, u'ä'));
    EXPECT_EQ(doc.StaffelTN()[0].Vorname, "Björn");
    EXPECT_EQ(doc.StaffelTN()[1].ID, -1);
    EXPECT_EQ(doc.StaffelTN()[1].Vorname, QString(40, u'ä'));
    EXPECT_EQ(doc.StaffelTN()[2].FamName, "Kurz"); // a short line does not crash
    EXPECT_EQ(doc.StaffelTN()[2].Vorname, "");

    doc.ReadStaffelTN("7");
    EXPECT_TRUE(doc.StaffelTN().isEmpty());
}

TEST(RelayFile, OlderLinesGetTheirFinalSemicolonAfterOpening)
{
    QTemporaryDir dir;
    EventDocument doc;
    doc.setEvent(dir.filePath("Lauf.vca"));
    ASSERT_TRUE(textfile::writeLines(doc.WettkampfDateiName(), { "[Teilnehmer]", "[Ende]" }));
    ASSERT_TRUE(textfile::writeBytes(doc.StaffelDateiPfad(), "12;1;M\xfcller;Anna\r\n12;2;Weiss;Jan;\r\n"));
    ASSERT_TRUE(doc.TeilnehmerLaden());
    ASSERT_TRUE(doc.normalizeRelayLines());
    EXPECT_EQ(doc.Staffelliste(), QStringList({ "12;1;Müller;Anna;", "12;2;Weiss;Jan;" }));
    QByteArray b;
    ASSERT_TRUE(textfile::readBytes(doc.StaffelDateiPfad(), b));
    EXPECT_EQ(b, QByteArray("12;1;M\xfcller;Anna;\r\n12;2;Weiss;Jan;\r\n"));
}

// Runner lines come from the network as text; fields have no escaping, so a CR, LF or ';' that a
// name carries must not reach the relay file as a line break or a shifted field.
TEST(RelayFile, RunnerLinesAreBuiltFromTheirFields)
{
    const struct {
        const char* what;
        QString given;
        QString stored; // empty: no runner
    } cases[] = {
        { "a sound line", "12;1;Müller;Anna;", "12;1;Müller;Anna;" },
        { "a line break in a name", "12;1;Mül\r\nler;Anna;", "12;1;Müller;Anna;" },
        { "a lone CR and LF", "12;2;Weiss\r;Jan\n;", "12;2;Weiss;Jan;" },
        { "a ';' in the given name", "12;3;Schmitt;An;na;", "12;3;Schmitt;Anna;" },
        // Which name held the ';' cannot be told: the numbers stay in place and no letter is lost.
        { "a ';' in the family name", "12;4;Mül;ler;Anna;", "12;4;Mül;lerAnna;" },
        { "the final ';' missing", "12;5;Kurz;Karl", "12;5;Kurz;Karl;" },
        { "another team's number", "13;6;Falsch;Nummer;", "12;6;Falsch;Nummer;" },
        { "a runner number that is none", "12;x;Ohne;Nummer;", "12;x;Ohne;Nummer;" },
        { "an empty line", "", "" },
        { "a line break alone", "\r\n", "" },
        { "the team number alone", "12;", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EventDocument::runnerLine(12, c.given), c.stored);
    }

    // Both ways in store the cleaned lines, and the file holds one line per runner.
    QStringList given;
    QStringList stored;
    for (const auto& c : cases) {
        given << c.given;
        if (!c.stored.isEmpty())
            stored << c.stored;
    }
    QTemporaryDir dir;
    EventDocument doc;
    doc.setEvent(dir.filePath("Lauf.vca"));
    doc.adopt(doc.WettkampfDateiName(),
        { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "[Teilnehmer]", "5;;Einzel;", "[Ende]" },
        { "5;1;A;a;", "20;1;B;b;" });
    doc.StaffelTNEinfuegen(12, given);
    EXPECT_EQ(doc.Staffelliste(), QStringList("5;1;A;a;") + stored + QStringList("20;1;B;b;"));

    const QStringList team14 = { "14;1;Mül\r\nler;Anna;", "\r\n" };
    EXPECT_EQ(doc.Einfuegen("14;Die Schnellen;@Staffelmeldung@;", 14, team14).NetzStatus, EventDocument::kReceived);
    ASSERT_TRUE(doc.TeilnehmerSpeichern());
    ASSERT_TRUE(doc.TeilnehmerLaden());
    const QStringList expected = QStringList("5;1;A;a;") + stored + QStringList({ "14;1;Müller;Anna;", "20;1;B;b;" });
    EXPECT_EQ(doc.Staffelliste(), expected);
    doc.ReadStaffelTN("12");
    ASSERT_EQ(doc.StaffelTN().size(), stored.size());
    EXPECT_EQ(doc.StaffelTN()[4].ID, 4);
    EXPECT_EQ(doc.StaffelTN()[4].FamName, "Mül");
    EXPECT_EQ(doc.StaffelTN()[4].Vorname, "lerAnna");

    // Nothing left to store keeps the team's old lines.
    doc.StaffelTNEinfuegen(20, { "", "\r\n" });
    EXPECT_TRUE(doc.Staffelliste().contains("20;1;B;b;"));
}
