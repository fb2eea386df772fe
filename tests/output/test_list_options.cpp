/*
 * Tests how Listenoptionen is loaded from and saved to an INI file in a temporary folder, and how
 * the background colour helpers convert between text and QColor. The fixture writes single keys
 * with IniFile. loaded() then builds a fresh Listenoptionen and calls laden on a Settings for the
 * same path, so each test controls exactly which keys exist. The tests cover defaults, key
 * matching that ignores case, rejected media numbers, values reset on each load, clamping of
 * hand-edited values, and a round trip through the three save methods.
 */
#include "output/list_options.h"

#include "core/ini_file.h"
#include "tests/support/qt_printers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velocan;

namespace {

// Each test gets its own QTemporaryDir, so the INI file starts absent and is removed when the test
// ends.
class ListOptionsTest : public ::testing::Test {
protected:
    // The file does not exist until the first write; reading a missing file is how the defaults
    // test gets every value from the defaults.
    QString iniPath() const { return dir.filePath(QStringLiteral("Velocan.Ini")); }
    void write(const QString& section, const QString& key, const QString& value)
    {
        // ASSERT_TRUE needs a void function; on failure it records a fatal failure and returns
        // from this helper only.
        ASSERT_TRUE(IniFile(iniPath()).writeString(section, key, value));
    }
    Listenoptionen loaded() const
    {
        Listenoptionen o;
        // Always loads into a default-constructed object, so values from an earlier load cannot
        // leak into the result.
        o.laden(Settings(iniPath()));
        return o;
    }

    QTemporaryDir dir;
};

TEST_F(ListOptionsTest, MissingKeysGiveTheDocumentedDefaults)
{
    const Listenoptionen o = loaded();
    EXPECT_EQ(o.General.Schrift, "Arial");
    EXPECT_EQ(o.General.Hintergrund, "FFFFFF");
    EXPECT_TRUE(o.Ergebnisliste.Fortlaufend);
    EXPECT_TRUE(o.Ergebnisliste.Komplettprotokoll);
    EXPECT_FALSE(o.Ergebnisliste.Deckblatt);
    EXPECT_TRUE(o.Ergebnisliste.Einzellaeufer);
    EXPECT_EQ(o.Ergebnisliste.Spaltenbreite, 23);
    EXPECT_EQ(o.Ergebnisliste.MaxRank, 3);
    EXPECT_EQ(o.AusgabeMedium, medium::Printer);
    EXPECT_TRUE(o.Startliste.Fortlaufend);
    EXPECT_FALSE(o.Startliste.Alphabetisch);
    EXPECT_EQ(o.Startliste.Medium, medium::Printer);
    EXPECT_EQ(o.Zwischenzeitindex, -1);
}

TEST_F(ListOptionsTest, KeysAreReadWithoutRegardToCaseAndUmlautKeyIsFound)
{
    // The section is written in capitals and the key in lower case, and the umlaut key
    // "Einzelläufer" must still reach the field Einzellaeufer.
    write("ERGEBNISLISTE", "fortlaufend", "0");
    write("Ergebnisliste", "Einzelläufer", "0");
    // The result list's Medium key feeds AusgabeMedium: 3 gives CSV here, and for the start list 0
    // gives Screen.
    write("Ergebnisliste", "Medium", "3");
    write("Startliste", "Medium", "0");
    const Listenoptionen o = loaded();
    EXPECT_FALSE(o.Ergebnisliste.Fortlaufend);
    EXPECT_FALSE(o.Ergebnisliste.Einzellaeufer);
    EXPECT_EQ(o.AusgabeMedium, medium::CSV);
    EXPECT_EQ(o.Startliste.Medium, medium::Screen);
}

TEST_F(ListOptionsTest, MediumOutsideItsRangeKeepsTheValueOfTheLastRun)
{
    // The result list accepts 3 (previous test) but not 4; the start list rejects 3, so its
    // accepted range ends lower.
    write("Ergebnisliste", "Medium", "4");
    write("Startliste", "Medium", "3");
    // Both fields are set before laden so the test can tell a rejected value from a default.
    Listenoptionen o;
    o.AusgabeMedium = medium::HTML;
    o.Startliste.Medium = medium::Screen;
    o.laden(Settings(iniPath()));
    EXPECT_EQ(o.AusgabeMedium, medium::HTML);
    EXPECT_EQ(o.Startliste.Medium, medium::Screen);
}

TEST_F(ListOptionsTest, EachCreationResetsTheRunValuesAndKeepsTheOthers)
{
    Listenoptionen o;
    // The first six fields set here are per-run values that laden resets; the next two must
    // survive it; Kopftext stands for a saved value and is overwritten.
    o.AlleMeldungen = false;
    o.NurBezahlte = false;
    o.Siegerehrungsliste = true;
    o.Sonderauswertung = true;
    o.Zwischenzeitindex = 4;
    o.Ausgabedatei = QStringLiteral("/tmp/x.htm");
    o.MeldelisteFortlaufend = true;
    o.SonderauswertungTitel = QStringLiteral("Bergwertung");
    o.Ergebnisliste.Kopftext = QStringLiteral("only in memory");
    o.laden(Settings(iniPath()));
    EXPECT_TRUE(o.AlleMeldungen);
    EXPECT_TRUE(o.NurBezahlte);
    EXPECT_FALSE(o.Siegerehrungsliste);
    EXPECT_FALSE(o.Sonderauswertung);
    EXPECT_EQ(o.Zwischenzeitindex, -1);
    EXPECT_TRUE(o.Ausgabedatei.isEmpty());
    EXPECT_TRUE(o.MeldelisteFortlaufend);
    EXPECT_EQ(o.SonderauswertungTitel, "Bergwertung");
    EXPECT_TRUE(o.Ergebnisliste.Kopftext.isEmpty()) << "values not saved are replaced by the file's";
}

TEST_F(ListOptionsTest, HandEditedValuesOutsideTheirLimitsAreBroughtIntoThem)
{
    // Spaltenbreite 0 is raised to 18; alignments 7 and -1 both fall back to 0; texts are cut to
    // 60 and 90 characters; "$00FF00" is not six hex digits, so the background falls back to
    // FFFFFF.
    write("Ergebnisliste", "Spaltenbreite", "0");
    write("Ergebnisliste", "Kopfausrichtung", "7");
    write("Ergebnisliste", "Fussausrichtung", "-1");
    write("Ergebnisliste", "Kopftext", QString(70, QLatin1Char('K')));
    write("Ergebnisliste", "Fusstext", QString(95, QLatin1Char('F')));
    write("General", "Hintergrund", "$00FF00");
    const Listenoptionen o = loaded();
    EXPECT_EQ(o.General.Hintergrund, "FFFFFF");
    EXPECT_EQ(o.Ergebnisliste.Spaltenbreite, 18);
    EXPECT_EQ(o.Ergebnisliste.Kopfausrichtung, 0);
    EXPECT_EQ(o.Ergebnisliste.Fussausrichtung, 0);
    EXPECT_EQ(o.Ergebnisliste.Kopftext.size(), 60);
    EXPECT_EQ(o.Ergebnisliste.Fusstext.size(), 90);
}

TEST_F(ListOptionsTest, StartListOptionsAndTextsAreSavedAndReadBack)
{
    // Starts from loaded defaults so that only the fields changed below differ from a fresh load.
    Listenoptionen o = loaded();
    o.Startliste.Alphabetisch = true;
    o.Startliste.SortierungAK = true;
    o.Startliste.Fortlaufend = false;
    o.Startliste.Kopfzeile = true;
    o.Startliste.Fusszeile = true;
    o.Startliste.StartGeld = true;
    o.Startliste.KopfSeite1 = true;
    o.Startliste.DruckSonderwertungen = true;
    o.Ergebnisliste.Kopflogo = true;
    o.General.Schrift = QStringLiteral("DejaVu Sans");
    o.General.Hintergrund = QStringLiteral("C0FFEE");
    o.Ergebnisliste.Kopftext = QStringLiteral("Kreismeisterschaften über 10 km");
    o.Ergebnisliste.Kopfausrichtung = 1;
    o.Ergebnisliste.Fusstext = QStringLiteral("Zeitnahme: Velocan");
    o.Ergebnisliste.Fussausrichtung = 2;
    // The three save calls share one Settings object on the same file.
    Settings settings(iniPath());
    // The medium is passed as an argument rather than taken from the object; 2 reads back as HTML
    // and is stored as the text "2".
    ASSERT_TRUE(o.startlisteSpeichern(settings, 2));
    ASSERT_TRUE(o.kopftextSpeichern(settings));
    ASSERT_TRUE(o.fusstextSpeichern(settings));

    const Listenoptionen r = loaded();
    EXPECT_TRUE(r.Startliste.Alphabetisch);
    EXPECT_TRUE(r.Startliste.SortierungAK);
    EXPECT_FALSE(r.Startliste.Fortlaufend);
    EXPECT_TRUE(r.Startliste.Kopfzeile);
    EXPECT_TRUE(r.Startliste.Fusszeile);
    EXPECT_TRUE(r.Startliste.StartGeld);
    EXPECT_TRUE(r.Startliste.KopfSeite1);
    EXPECT_TRUE(r.Startliste.DruckSonderwertungen);
    EXPECT_TRUE(r.Ergebnisliste.Kopflogo);
    // The font, the background and Kopflogo read back too, although only the start list, header
    // and footer save methods ran.
    EXPECT_EQ(r.General.Schrift, "DejaVu Sans");
    EXPECT_EQ(r.General.Hintergrund, "C0FFEE");
    EXPECT_EQ(r.Startliste.Medium, medium::HTML);
    EXPECT_EQ(r.Ergebnisliste.Kopftext, "Kreismeisterschaften über 10 km");
    EXPECT_EQ(r.Ergebnisliste.Kopfausrichtung, 1);
    EXPECT_EQ(r.Ergebnisliste.Fusstext, "Zeitnahme: Velocan");
    EXPECT_EQ(r.Ergebnisliste.Fussausrichtung, 2);
    EXPECT_EQ(IniFile(iniPath()).readString("Startliste", "Medium"), "2");
}

TEST_F(ListOptionsTest, AFailedSaveIsReported)
{
    // The parent folders do not exist, so the write must fail and leave a message in lastError.
    Settings settings(dir.filePath(QStringLiteral("missing/folder/Velocan.Ini")));
    EXPECT_FALSE(Listenoptionen().startlisteSpeichern(settings, 1));
    EXPECT_FALSE(settings.lastError().isEmpty());
}

// The text holds blue, green, then red, two hex digits each, and case does not matter. "102030"
// therefore gives red 0x30, green 0x20, blue 0x10. Any other length, a prefix, a sign, a blank or
// a non-hex digit gives white.
TEST(HintergrundTest, SixHexDigitsInBlueGreenRedOrderElseWhite)
{
    struct Case {
        const char* text;
        QColor colour;
    };
    const Case cases[] = {
        { "FFFFFF", Qt::white },
        { "0000FF", QColor(255, 0, 0) },
        { "00ff00", QColor(0, 255, 0) },
        { "FF0000", QColor(0, 0, 255) },
        { "102030", QColor(0x30, 0x20, 0x10) },
        { "", Qt::white },
        { "$00FF00", Qt::white },
        { "0x00FF", Qt::white },
        { "FF00", Qt::white },
        { "1234567", Qt::white },
        { "GGGGGG", Qt::white },
        { " 00FF00", Qt::white },
        { "-0FF00", Qt::white },
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        // Streaming the case text names the failing entry in the test output.
        EXPECT_EQ(hintergrundFarbe(text), c.colour) << c.text;
    }
    // hintergrundHtml reorders to #RRGGBB in upper case, so "0000FF" (red) becomes "#FF0000", and
    // unreadable text gives white.
    EXPECT_EQ(hintergrundHtml(QStringLiteral("0000FF")), "#FF0000");
    EXPECT_EQ(hintergrundHtml(QStringLiteral("zz")), "#FFFFFF");
    EXPECT_EQ(hintergrundText(QColor(0x30, 0x20, 0x10)), "102030");
    // hintergrundText is the inverse of hintergrundFarbe, so a round trip keeps the six digits.
    EXPECT_EQ(hintergrundText(hintergrundFarbe(QStringLiteral("0A0B0C"))), "0A0B0C");
}

} // namespace
