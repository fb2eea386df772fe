/*
 * Tests for writing the default configuration file on first start and for reading startup keys
 * into the shared state, with their defaults. Each test works in a fresh temporary program folder,
 * and that folder's path goes into SharedState before any read, so defaults that name folders
 * resolve to it. A test may rewrite the file between reads and expect the same Settings object to
 * see the new content. Timing-family text, the fixed nation list and recording the last event are
 * covered too.
 */
#include "core/configuration.h"
#include "core/settings.h"
#include "core/shared_state.h"
#include "core/text_file.h"
#include "tests/support/temp_program_folder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace velocan;

namespace {

// Each test gets a fresh folder, an ini path inside it and a new SharedState.
class ConfigurationTest : public ::testing::Test {
protected:
    test::TempProgramFolder home;
    // Declared after home, so home is already constructed when its file path is taken; moving this
    // member above home would use it before construction.
    QString iniPath = home.file("Velocan.Ini");
    SharedState state;

    // The folder defaults checked below (Datenordner, Urkundenordner) are expected to equal
    // home.path(), and they can only come from ProgrammPfad set here.
    void SetUp() override { state.ProgrammPfad = home.path(); }
    // An ASSERT in a void helper returns only from the helper: the calling test goes on after a
    // failed write, though the failure is recorded.
    void writeRaw(const QString& path, const QByteArray& bytes) { ASSERT_TRUE(textfile::writeBytes(path, bytes)); }
};

} // namespace

TEST_F(ConfigurationTest, FirstStartWritesTheDefaultFileExactly)
{
    QString error;
    // The error text is printed only if the write fails; later tests pass nullptr where no text is
    // wanted.
    ASSERT_TRUE(writeDefaultConfigurationIfMissing(iniPath, &error)) << error.toStdString();
    QByteArray b;
    ASSERT_TRUE(textfile::readBytes(iniPath, b));
    // Every line ends in CR LF, and the currency byte 0x80 is the Windows-1252 euro sign, which
    // the read below turns into "€".
    EXPECT_EQ(b,
        QByteArray("[General]\r\nSchrift=Arial\r\nHintergrund=FFFFFF\r\n"
                   "[Zeit]\r\nSave=1\r\n"
                   "[Datenbank]\r\nCheck=0\r\nDelete=2\r\n"
                   "[Ergebnisliste]\r\nFortlaufend=1\r\nKomplettprotokoll=0\r\nStartnummern=1\r\nKopfSeite1=1\r\n"
                   "Kopfzeile=0\r\nKopftext=\r\nKopfausrichtung=0\r\nFusszeile=0\r\nFusstext=\r\n"
                   "Fussausrichtung=0\r\nDeckblatt=1\r\nMedium=1\r\n"
                   "[Startliste]\r\nFortlaufend=1\r\nKopfSeite1=0\r\nKopfzeile=0\r\nFusszeile=0\r\nDeckblatt=0\r\n"
                   "Medium=2\r\nAlphabetisch=0\r\n"
                   "[Etiketten]\r\nFormat=0\r\nSpalten=3\r\nZeilen=7\r\nRandoben=10\r\nRandunten=7\r\n"
                   "[Verein]\r\nZeile1=\r\nZeile2=\r\nZeile3=\r\nStrasse=\r\nPLZ=\r\nOrt=\r\n"
                   "[Waehrung]\r\nLang=Euro\r\nKurz=\x80\r\n"));
    QByteArray stored;
    // The literal above and the stored test-data file must both match the written bytes, so a
    // change to the defaults needs both updated.
    ASSERT_TRUE(textfile::readBytes(test::testDataFile("velocan_default.ini"), stored));
    EXPECT_EQ(b, stored);

    const Settings settings(iniPath);
    readStartupConfiguration(settings, state);
    EXPECT_FALSE(state.DBPruefen);
    EXPECT_EQ(state.DBLoeschJahre, 2); // the default file's value, not the missing-key default
    EXPECT_EQ(state.Waehrungskurz, "€");
    EXPECT_EQ(state.Datenordner, home.path());
    EXPECT_EQ(settings.get(keys::General::Urkundenordner), home.path());
    EXPECT_TRUE(settings.get(keys::General::DLV_Startpass));
    EXPECT_FALSE(state.LetzteVeranstaltungLaden);
    EXPECT_EQ(state.LetzteVeranstaltung, "");
    // Index 11 in the 31-entry list is "GER".
    EXPECT_EQ(defaultNationIndex(settings), 11);
    EXPECT_EQ(Nationalitaeten().at(defaultNationIndex(settings)), "GER");
    EXPECT_EQ(Nationalitaeten().size(), 31);
}

TEST_F(ConfigurationTest, AnExistingFileIsKeptWhateverTheCaseOfItsName)
{
    // A lower-case name beside the expected "Velocan.Ini": the check for an existing file must
    // ignore case, or a second default file would appear.
    const QByteArray eigene("[General]\r\nNationalitaet=26\r\n");
    writeRaw(home.file("velocan.ini"), eigene);
    ASSERT_TRUE(writeDefaultConfigurationIfMissing(iniPath, nullptr));
    EXPECT_FALSE(QFile::exists(iniPath)); // no second file beside it
    QByteArray b;
    ASSERT_TRUE(textfile::readBytes(home.file("velocan.ini"), b));
    EXPECT_EQ(b, eigene);
}

TEST_F(ConfigurationTest, StartupKeysAndTheirDefaults)
{
    writeRaw(iniPath, "[Sonstiges]\r\nx=1\r\n");
    const Settings settings(iniPath);
    // A value set beforehand shows that a missing key replaces it with 3 instead of leaving 9.
    state.DBLoeschJahre = 9;
    readStartupConfiguration(settings, state);
    EXPECT_FALSE(state.DBPruefen);
    EXPECT_EQ(state.DBLoeschJahre, 3);
    EXPECT_EQ(state.Waehrungskurz, "€");
    EXPECT_EQ(state.Datenordner, home.path());
    EXPECT_EQ(settings.get(keys::General::Urkundenordner), home.path());
    EXPECT_TRUE(settings.get(keys::General::DLV_Startpass));
    EXPECT_EQ(defaultNationIndex(settings), 11);

    // The section is written "[general]" in lower case and its values are still read. The byte
    // \xe4 comes back as "ä".
    writeRaw(iniPath,
        "[general]\r\nDatenordner=/srv/l\xe4ufe/\r\nUrkundenordner=/srv/urkunden/\r\nDLV_Startpass=0\r\n"
        "LoadLastEvent=1\r\nLastEvent=/srv/l\xe4ufe/Silvester.vca\r\nNationalitaet=26\r\n"
        "[Datenbank]\r\nCheck=1\r\nDelete=5\r\n[Waehrung]\r\nKurz=SFR\r\n");
    // The same Settings object is used, so it must read the rewritten file, not keep the earlier
    // contents.
    readStartupConfiguration(settings, state);
    EXPECT_EQ(state.Datenordner, "/srv/läufe/");
    EXPECT_EQ(settings.get(keys::General::Urkundenordner), "/srv/urkunden/");
    EXPECT_FALSE(settings.get(keys::General::DLV_Startpass));
    EXPECT_TRUE(state.LetzteVeranstaltungLaden);
    EXPECT_EQ(state.LetzteVeranstaltung, "/srv/läufe/Silvester.vca");
    EXPECT_EQ(defaultNationIndex(settings), 26);
    EXPECT_EQ(Nationalitaeten().at(26), "SUI");
    EXPECT_TRUE(state.DBPruefen);
    EXPECT_EQ(state.DBLoeschJahre, 5);
    EXPECT_EQ(state.Waehrungskurz, "SFR");

    // Without the key there is no timing family (the table below has the values).
    EXPECT_EQ(state.Zeitmessfamilie, TimingFamily::Keine);

    // The nation index selects from a fixed list: values outside it take the default.
    for (const char* wert : { "31", "-1", "GER" }) {
        // "31" is one past the last index, "-1" is below the first, and "GER" is not a number;
        // each falls back to 11.
        writeRaw(iniPath, QByteArray("[General]\r\nNationalitaet=") + wert + "\r\n");
        EXPECT_EQ(defaultNationIndex(settings), 11) << wert;
    }
}

// The timing family in the configuration file: one of the three names, blanks around it allowed;
// anything else, other case included, is no family. Written back, a family is its bare name.
TEST_F(ConfigurationTest, TimingFamilyIsReadFromItsNameAndWrittenAsIt)
{
    const struct {
        const char* value;
        TimingFamily family;
        const char* written;
    } cases[] = {
        { "Zordex", TimingFamily::Zordex, "Zordex" },
        { "PMK", TimingFamily::PMK, "PMK" },
        { "QVX", TimingFamily::QVX, "QVX" },
        { " QVX ", TimingFamily::QVX, "QVX" },
        { "\tZordex ", TimingFamily::Zordex, "Zordex" },
        { "", TimingFamily::Keine, "" },
        { "pmk", TimingFamily::Keine, "" },
        { "Andere", TimingFamily::Keine, "" },
        { "PMK QVX", TimingFamily::Keine, "" },
    };
    Settings settings(iniPath);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Three checks per case: parsing, the written name, and that parsing the written name
        // gives the family back.
        EXPECT_EQ(timingFamilyFromText(QString::fromLatin1(c.value)), c.family);
        EXPECT_EQ(timingFamilyText(c.family), QString::fromLatin1(c.written));
        EXPECT_EQ(timingFamilyFromText(timingFamilyText(c.family)), c.family);

        writeRaw(iniPath, QByteArray("[Zeit]\r\nZeitmessfamilie=") + c.value + "\r\n");
        state.Zeitmessfamilie = TimingFamily::PMK; // a value left from before must not stay
        readStartupConfiguration(settings, state);
        EXPECT_EQ(state.Zeitmessfamilie, c.family);
    }
}

TEST_F(ConfigurationTest, LastEventIsRecorded)
{
    ASSERT_TRUE(writeDefaultConfigurationIfMissing(iniPath, nullptr));
    Settings settings(iniPath);
    // Setting one key rewrites only that key; the currency check below shows the rest of the
    // default file is kept.
    ASSERT_TRUE(settings.set(keys::General::LastEvent, home.file("Daten/Stadtlauf Müßighausen.vca")));
    readStartupConfiguration(settings, state);
    EXPECT_EQ(state.LetzteVeranstaltung, home.file("Daten/Stadtlauf Müßighausen.vca"));
    EXPECT_EQ(settings.get(keys::Waehrung::Kurz), "€"); // the rest of the file stays
}

// An event file whose name holds a line feed cannot be recorded: saving it fails with the message,
// and the next start neither loads it nor purges the starter database.
TEST_F(ConfigurationTest, ALastEventWithALineFeedIsNotRecorded)
{
    ASSERT_TRUE(writeDefaultConfigurationIfMissing(iniPath, nullptr));
    Settings settings(iniPath);
    ASSERT_TRUE(settings.set(keys::General::LastEvent, home.file("Daten/alt.vca")));
    QByteArray before;
    ASSERT_TRUE(textfile::readBytes(iniPath, before));

    // The path's line feeds would add a "[Datenbank]" section. The whole set is refused, so the
    // file bytes stay equal to those read before.
    EXPECT_FALSE(settings.set(keys::General::LastEvent, home.file("Daten/x\n[Datenbank]\nCheck=1\nDelete=0.vca")));
    EXPECT_FALSE(settings.lastError().isEmpty());
    QByteArray after;
    ASSERT_TRUE(textfile::readBytes(iniPath, after));
    EXPECT_EQ(after, before);
    // Reading afterwards gives the default file's Check=0 and Delete=2, not the values the refused
    // name carried, and the earlier event stays recorded.
    readStartupConfiguration(settings, state);
    EXPECT_FALSE(state.DBPruefen);
    EXPECT_EQ(state.DBLoeschJahre, 2);
    EXPECT_EQ(state.LetzteVeranstaltung, home.file("Daten/alt.vca"));
}
