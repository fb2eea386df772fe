#include "core/configuration.h"
#include "core/settings.h"
#include "core/text_file.h"
#include "tests/support/temp_program_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace velocan;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    test::TempProgramFolder home;
    QString iniPath = home.file("Velocan.Ini");

    void writeRaw(const QString& path, const QByteArray& bytes) { ASSERT_TRUE(textfile::writeBytes(path, bytes)); }
    QByteArray raw(const QString& path)
    {
        QByteArray b;
        EXPECT_TRUE(textfile::readBytes(path, b).ok());
        return b;
    }
};

// What a reader gets for a missing key, by key type: the declared default, converted as the
// file's values are.
struct MissingCase {
    const char* name;
    std::function<QString(const Settings&)> read;
    QString expected;
};

QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

TEST_F(SettingsTest, MissingKeysGiveTheirDeclaredDefaults)
{
    using namespace keys;
    writeRaw(iniPath, "[Sonstiges]\r\nx=1\r\n");
    const Settings settings(iniPath);
    const MissingCase cases[] = {
        { "Datenordner", [](const Settings& s) { return s.get(General::Datenordner); }, home.path() },
        { "Urkundenordner", [](const Settings& s) { return s.get(General::Urkundenordner); }, home.path() },
        { "DLV_Startpass", [](const Settings& s) { return flag(s.get(General::DLV_Startpass)); }, "1" },
        { "LoadLastEvent", [](const Settings& s) { return flag(s.get(General::LoadLastEvent)); }, "0" },
        { "LastEvent", [](const Settings& s) { return s.get(General::LastEvent); }, "" },
        { "Nationalitaet", [](const Settings& s) { return QString::number(s.get(General::Nationalitaet)); }, "11" },
        { "Check", [](const Settings& s) { return flag(s.get(Datenbank::Check)); }, "0" },
        { "Delete", [](const Settings& s) { return QString::number(s.get(Datenbank::Delete)); }, "3" },
        { "Benutzer", [](const Settings& s) { return s.get(Datenbank::Benutzer); }, "SYSDBA" },
        { "Passwort", [](const Settings& s) { return s.get(Datenbank::Passwort); }, "masterkey" },
        { "Lang", [](const Settings& s) { return s.get(Waehrung::Lang); }, "Euro" },
        { "Kurz", [](const Settings& s) { return s.get(Waehrung::Kurz); }, "€" },
        { "FTP Server", [](const Settings& s) { return s.get(FTP::Server); }, "" },
        { "FTP Intervall", [](const Settings& s) { return QString::number(s.get(FTP::Intervall)); }, "120000" },
        { "Round", [](const Settings& s) { return QString::number(s.get(Zeit::Round)); }, "1" },
        { "Round (time edit)", [](const Settings& s) { return QString::number(s.get(Zeit::RoundForTimeEdit)); }, "0" },
        { "ZeitRunden", [](const Settings& s) { return flag(s.get(Ergebnisliste::ZeitRunden)); }, "0" },
        { "ZeitRunden (certificates)",
            [](const Settings& s) { return flag(s.get(Ergebnisliste::ZeitRundenCertificates)); }, "1" },
        { "Komplettprotokoll", [](const Settings& s) { return flag(s.get(Ergebnisliste::Komplettprotokoll)); }, "1" },
        { "Randoben", [](const Settings& s) { return QString::number(s.get(Etiketten::Randoben)); }, "0" },
        { "Adress", [](const Settings& s) { return s.get(IPTimeSystem::Adress); }, "192.168.1.2" },
        { "Port", [](const Settings& s) { return s.get(ComPort1::Port); }, "COM1" },
    };
    for (const MissingCase& c : cases)
        EXPECT_EQ(c.read(settings), c.expected) << c.name;
}

// The first file gives some keys other values than their missing-key defaults; readers get the
// file's values.
TEST_F(SettingsTest, TheFirstFileIsReadBackThroughTheKeys)
{
    ASSERT_TRUE(writeDefaultConfigurationIfMissing(iniPath, nullptr));
    const Settings settings(iniPath);
    EXPECT_EQ(settings.get(keys::Datenbank::Delete), 2);
    EXPECT_FALSE(settings.get(keys::Datenbank::Check));
    EXPECT_FALSE(settings.get(keys::Ergebnisliste::Komplettprotokoll));
    EXPECT_TRUE(settings.get(keys::Ergebnisliste::KopfSeite1));
    EXPECT_TRUE(settings.get(keys::Ergebnisliste::Deckblatt));
    EXPECT_EQ(settings.get(keys::Startliste::Medium), 2);
    EXPECT_EQ(settings.get(keys::Etiketten::Randoben), 10);
    EXPECT_EQ(settings.get(keys::Etiketten::Randunten), 7);
    EXPECT_TRUE(settings.get(keys::Zeit::Save));
    EXPECT_EQ(settings.get(keys::Waehrung::Kurz), "€");
    EXPECT_TRUE(settings.contains(keys::Verein::Zeile1));
    EXPECT_FALSE(settings.contains(keys::FTP::Server));
}

TEST_F(SettingsTest, WritesGoToTheFileAtOnceAndReadBackTyped)
{
    Settings settings(iniPath);
    ASSERT_TRUE(settings.set(keys::General::LoadLastEvent, true));
    ASSERT_TRUE(settings.set(keys::Datenbank::Check, false));
    ASSERT_TRUE(settings.set(keys::FTP::Intervall, 45000));
    ASSERT_TRUE(settings.set(keys::Verein::Ort, QStringLiteral("Müßighausen")));
    ASSERT_TRUE(settings.set(keys::General::Datenordner, QStringLiteral("/srv/läufe/")));
    EXPECT_EQ(raw(iniPath),
        QByteArray("[General]\r\nLoadLastEvent=1\r\nDatenordner=/srv/l\xe4ufe/\r\n[Datenbank]\r\nCheck=0\r\n"
                   "[FTP]\r\nIntervall=45000\r\n[Verein]\r\nOrt=M\xfc\xdfighausen\r\n"));

    // A second object on the same file, and a hand edit, are seen at once: nothing is cached.
    const Settings other(iniPath);
    EXPECT_TRUE(other.get(keys::General::LoadLastEvent));
    EXPECT_EQ(other.get(keys::FTP::Intervall), 45000);
    writeRaw(iniPath, "[general]\r\nloadlastevent=0\r\n[ftp]\r\nINTERVALL=$FF\r\n");
    EXPECT_FALSE(settings.get(keys::General::LoadLastEvent));
    EXPECT_EQ(settings.get(keys::FTP::Intervall), 255);
}

// A key that one reader reads with another default is the same entry of the file.
TEST_F(SettingsTest, AnotherDefaultReadsTheSameEntry)
{
    Settings settings(iniPath);
    ASSERT_TRUE(settings.set(keys::Ergebnisliste::ZeitRunden, false));
    EXPECT_FALSE(settings.get(keys::Ergebnisliste::ZeitRundenCertificates));
    // Keys compare without regard to case: "Zeitrunden" written is "ZeitRunden" read.
    writeRaw(iniPath, "[Ergebnisliste]\r\nZeitrunden=1\r\n[Zeit]\r\nRound=2\r\n");
    EXPECT_TRUE(settings.get(keys::Ergebnisliste::ZeitRunden));
    EXPECT_EQ(settings.get(keys::Zeit::RoundForTimeEdit), 2);
}

TEST_F(SettingsTest, WithoutAFileReadsGiveDefaultsAndWritesFail)
{
    Settings settings;
    EXPECT_FALSE(settings.hasFile());
    EXPECT_EQ(settings.get(keys::Datenbank::Delete), 3);
    EXPECT_EQ(settings.get(keys::General::Datenordner), QString());
    EXPECT_FALSE(settings.set(keys::General::LastEvent, QStringLiteral("x.vca")));
    EXPECT_FALSE(settings.lastError().isEmpty());
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty());

    settings.setFile(iniPath);
    ASSERT_TRUE(settings.set(keys::General::LastEvent, QStringLiteral("x.vca")));
    EXPECT_TRUE(settings.lastError().isEmpty());
    EXPECT_EQ(settings.get(keys::General::LastEvent), "x.vca");
}

// "velocan.ini" written by another program is the program's file: read from it, written into it,
// and no second file appears beside it.
TEST_F(SettingsTest, AFileOfTheSameNameInAnotherCaseIsUsed)
{
    const QString lower = home.file("velocan.ini");
    writeRaw(lower, "[General]\r\nNationalitaet=26\r\n");
    Settings settings(iniPath);
    EXPECT_EQ(settings.fileName(), lower);
    EXPECT_EQ(settings.get(keys::General::Nationalitaet), 26);
    ASSERT_TRUE(settings.set(keys::General::LoadLastEvent, true));
    EXPECT_FALSE(QFile::exists(iniPath));
    EXPECT_EQ(raw(lower), QByteArray("[General]\r\nNationalitaet=26\r\nLoadLastEvent=1\r\n"));
    EXPECT_EQ(settings.programFolder(), home.path());
}

// A value with a line break would add lines of its own to the file: an event file name with a line
// feed, recorded as the last event, could switch on the database purge. It is refused and the file
// keeps its lines.
TEST_F(SettingsTest, AValueWithALineBreakIsRefusedAndTheFileKeepsItsLines)
{
    ASSERT_TRUE(writeDefaultConfigurationIfMissing(iniPath, nullptr));
    const QByteArray before = raw(iniPath);
    Settings settings(iniPath);
    for (const QString& name : { QStringLiteral("x\n[Datenbank]\nCheck=1"), QStringLiteral("x\r[Datenbank]\rCheck=1"),
             QStringLiteral("/srv/Lauf\r\n.vca") }) {
        SCOPED_TRACE(qPrintable(name));
        EXPECT_FALSE(settings.set(keys::General::LastEvent, name));
        EXPECT_TRUE(settings.lastError().contains(QStringLiteral("Zeilenumbruch"))) << qPrintable(settings.lastError());
        EXPECT_EQ(raw(iniPath), before);
        EXPECT_FALSE(settings.get(keys::Datenbank::Check));
        EXPECT_EQ(settings.get(keys::General::LastEvent), QString());
    }
    // The next good value is written as usual.
    ASSERT_TRUE(settings.set(keys::General::LastEvent, QStringLiteral("/srv/Lauf.vca")));
    EXPECT_TRUE(settings.lastError().isEmpty());
}

// A letter the file's code page lacks would read back as '?': an event in "Běh 2026" noted as the
// last event would name another path. The value is refused with the letter named, and the file
// keeps its bytes; what the code page holds is written as it stands.
TEST_F(SettingsTest, AValueWithALetterTheCodePageLacksIsRefusedAndTheFileKeepsItsBytes)
{
    ASSERT_TRUE(writeDefaultConfigurationIfMissing(iniPath, nullptr));
    const QByteArray before = raw(iniPath);
    Settings settings(iniPath);
    EXPECT_FALSE(settings.set(keys::General::LastEvent, QStringLiteral("/srv/Běh 2026/Lauf.vca")));
    EXPECT_TRUE(settings.lastError().contains(QStringLiteral("(ě)"))) << qPrintable(settings.lastError());
    EXPECT_EQ(raw(iniPath), before);
    ASSERT_TRUE(settings.set(keys::General::LastEvent, QStringLiteral("/srv/Straße 2026/Lauf.vca")));
    EXPECT_EQ(settings.get(keys::General::LastEvent), QStringLiteral("/srv/Straße 2026/Lauf.vca"));
}
