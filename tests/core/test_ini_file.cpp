/*
 * Checks IniFile against the raw bytes of a file in a temporary folder: each test writes bytes
 * with textfile and reads values back through IniFile, or writes through IniFile and compares the
 * bytes that raw() returns. Section and key names match without regard to case, and values are
 * trimmed. The file holds one byte per character, with 0x80 read as € and 0xFC written for ü.
 * Writes reach the file at once, so other IniFile objects see them, and a refused write leaves the
 * bytes unchanged.
 */
#include "core/ini_file.h"
#include "core/text_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velocan;

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Members are built in declaration order, so dir exists before its filePath gives the path.
    QString path = dir.filePath("Velocan.Ini");

    // A failing ASSERT here returns only from this helper; the test goes on and fails at its later
    // checks.
    void writeRaw(const QByteArray& bytes) { ASSERT_TRUE(textfile::writeBytes(path, bytes)); }
    QByteArray raw()
    {
        QByteArray b;
        // EXPECT rather than ASSERT, because a fatal assertion needs a void function and this one
        // returns the bytes.
        EXPECT_TRUE(textfile::readBytes(path, b).ok());
        return b;
    }
};

TEST_F(IniFileTest, SectionsAndKeysIgnoreCaseAndMissingGiveDefaults)
{
    // The space after Arial is trimmed on reading, and the byte 0x80 comes back as €.
    writeRaw("[General]\r\nSchrift = Arial \r\nLoadLastEvent=1\r\n[Waehrung]\r\nKurz=\x80\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("general", "SCHRIFT"), "Arial");
    EXPECT_EQ(ini.readString("Waehrung", "Kurz"), "€");
    EXPECT_EQ(ini.readString("General", "Fehlt", "vorgabe"), "vorgabe");
    EXPECT_EQ(ini.readString("Fehlt", "Schrift", "x"), "x");
    EXPECT_TRUE(ini.readBool("General", "LoadLastEvent", false));
    EXPECT_TRUE(ini.valueExists("GENERAL", "loadlastevent"));
    EXPECT_FALSE(ini.sectionExists("Datenbank"));
}

TEST_F(IniFileTest, IntegersAndBooleansReadAsWindowsDoes)
{
    writeRaw("[S]\r\na=42\r\nb=abc\r\nc=2\r\nd=0\r\ne=$1F\r\nf=\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger("S", "a", 7), 42);
    EXPECT_EQ(ini.readInteger("S", "b", 7), 7);
    // A leading $ marks hexadecimal, so 1F gives 31.
    EXPECT_EQ(ini.readInteger("S", "e", 7), 31);
    // An empty value is no integer, so the default 7 comes back.
    EXPECT_EQ(ini.readInteger("S", "f", 7), 7);
    EXPECT_TRUE(ini.readBool("S", "c", false)); // any integer other than 0
    EXPECT_FALSE(ini.readBool("S", "d", true));
    EXPECT_TRUE(ini.readBool("S", "b", true)); // not an integer: the default
    EXPECT_FALSE(ini.readBool("S", "b", false));
}

TEST_F(IniFileTest, WritesReplaceInPlaceAndAppendNewKeysAndSections)
{
    writeRaw("[General]\r\nSchrift=Arial\r\n\r\n[Zeit]\r\nSave=1\r\n");
    IniFile ini(path);
    // The line keeps its place but takes the key as it is written here, in lower case.
    ASSERT_TRUE(ini.writeString("general", "schrift", "Verdana"));
    // A new key goes after the section's last entry, before the blank line that ends it.
    ASSERT_TRUE(ini.writeBool("General", "LoadLastEvent", true));
    ASSERT_TRUE(ini.writeInteger("FTP", "Intervall", 45000));
    EXPECT_EQ(raw(),
        QByteArray("[General]\r\nschrift=Verdana\r\nLoadLastEvent=1\r\n\r\n[Zeit]\r\nSave=1\r\n"
                   "[FTP]\r\nIntervall=45000\r\n"));
    // A second object sees the writes at once: nothing is cached.
    EXPECT_EQ(IniFile(path).readInteger("ftp", "intervall", 0), 45000);
}

TEST_F(IniFileTest, WritingCreatesAMissingFileAndDeletesKeysAndSections)
{
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString("Verein", "Zeile1", "TSV Müller €"));
    // ü is written as the single byte 0xFC and € as 0x80.
    EXPECT_EQ(raw(), QByteArray("[Verein]\r\nZeile1=TSV M\xFCller \x80\r\n"));
    ASSERT_TRUE(ini.writeString("Verein", "Ort", "Köln"));
    // Keys come back in file order, which is the order they were written.
    EXPECT_EQ(ini.readSectionKeys("verein"), (QStringList { "Zeile1", "Ort" }));
    ASSERT_TRUE(ini.deleteKey("Verein", "Zeile1"));
    EXPECT_EQ(ini.readSectionKeys("Verein"), QStringList { "Ort" });
    ASSERT_TRUE(ini.eraseSection("VEREIN"));
    EXPECT_FALSE(ini.sectionExists("Verein"));
}

TEST_F(IniFileTest, FailedWriteReportsAndKeepsTheFile)
{
    // The folder fehlt does not exist, so the write cannot create the file.
    IniFile ini(dir.filePath("fehlt/Velocan.Ini"));
    const Status s = ini.writeString("A", "b", "c");
    EXPECT_FALSE(s);
    EXPECT_FALSE(s.message.isEmpty());
}

// An entry is written on one line or not at all: a line break in a value, key or section (or "="
// in a key, "]" in a section) would add entries nobody wrote, so the write is refused with a
// message and the file keeps its bytes.
TEST_F(IniFileTest, EntriesThatWouldAddLinesAreRefused)
{
    const QByteArray before("[General]\r\nLastEvent=alt.vca\r\n[Datenbank]\r\nCheck=0\r\n");
    struct Case {
        const char* name;
        QString section;
        QString key;
        QString value;
    };
    const Case cases[] = {
        { "LF in a value", "General", "LastEvent", "x\n[Datenbank]\nCheck=1" },
        { "CR in a value", "General", "LastEvent", "x\r[Datenbank]\rCheck=1" },
        { "CR LF at the end", "General", "LastEvent", "x.vca\r\n" },
        { "LF in a key", "General", "Last\nCheck", "1" },
        { "= in a key", "Datenbank", "Check=1\r\nX", "1" },
        { "= in a key alone", "Datenbank", "Check=", "1" },
        { "LF in a section", "Datenbank]\n[Datenbank", "Check", "1" },
        { "] in a section", "Datenbank]", "Check", "1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same bytes, because the good write at the end of the previous
        // case changed them.
        writeRaw(before);
        IniFile ini(path);
        const Status refused = ini.writeString(c.section, c.key, c.value);
        EXPECT_FALSE(refused);
        EXPECT_FALSE(refused.message.isEmpty());
        EXPECT_EQ(raw(), before);
        // Check still reads 0, so no entry from the refused text reached the file.
        EXPECT_FALSE(ini.readBool("Datenbank", "Check", false));
        // A later good write succeeds.
        const Status written = ini.writeString("General", "LastEvent", "neu.vca");
        EXPECT_TRUE(written);
        EXPECT_TRUE(written.message.isEmpty());
    }
}
