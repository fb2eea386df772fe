/*
 * Checks the reader of version properties stored in a program file. The test program's own file
 * must carry the built-in block, with fixed company and product names, filled text fields and
 * dotted version numbers. A file without a block, a missing path or an empty path must leave every
 * property empty, and pointing the object at a file again rereads it. The static countryCodeFor
 * builds the string-table key from a language and a code page.
 */
#include "platform/version_info.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryFile>

using velocan::platform::TFileVersionInfo;

TEST(VersionInfoTest, OwnProgramFileCarriesTheCompiledInVersionBlock)
{
    TFileVersionInfo info;
    EXPECT_EQ(info.ExecutableFile(), QCoreApplication::applicationFilePath());
    EXPECT_EQ(info.CompanyName(), QStringLiteral("Velocan"));
    EXPECT_EQ(info.ProductName(), QStringLiteral("Velocan"));
    EXPECT_FALSE(info.FileDescription().isEmpty());
    EXPECT_FALSE(info.InternalName().isEmpty());
    EXPECT_FALSE(info.OriginalFilename().isEmpty());
    EXPECT_FALSE(info.LegalCopyright().isEmpty());

    // "10.0" and "10.0.0.<build>": the file version extends the product version.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$")).match(info.ProductVersion()).hasMatch())
        << info.ProductVersion().toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(info.FileVersion()).hasMatch())
        << info.FileVersion().toStdString();
    EXPECT_TRUE(info.FileVersion().startsWith(info.ProductVersion() + QLatin1Char('.')));

    // German, Windows-1252: the string table 040704E4.
    EXPECT_EQ(info.CountryCode(), QStringLiteral("040704E4"));
}

TEST(VersionInfoTest, CountryCodeIsLanguageThenCodePageInUpperCaseHex)
{
    EXPECT_EQ(TFileVersionInfo::countryCodeFor(0x0407, 0x04E4), QStringLiteral("040704E4"));
    // The lowercase input 0x04b0 still comes out as 04B0, and each part is padded to four digits,
    // as the zero case shows.
    EXPECT_EQ(TFileVersionInfo::countryCodeFor(0x0409, 0x04b0), QStringLiteral("040904B0"));
    EXPECT_EQ(TFileVersionInfo::countryCodeFor(0, 0), QStringLiteral("00000000"));
}

TEST(VersionInfoTest, FileWithoutVersionBlockLeavesEveryPropertyEmpty)
{
    QTemporaryFile other;
    ASSERT_TRUE(other.open());
    for (const QString& file : { other.fileName(), QStringLiteral("/no/such/program"), QString() }) {
        TFileVersionInfo info;
        info.SetExecutableFile(file);
        EXPECT_EQ(info.ExecutableFile(), file);
        for (const QString& value : { info.CompanyName(), info.FileDescription(), info.FileVersion(),
                 info.InternalName(), info.LegalCopyright(), info.LegalTradeMarks(), info.OriginalFilename(),
                 info.ProductName(), info.ProductVersion(), info.Comments(), info.CountryCode() })
            EXPECT_TRUE(value.isEmpty()) << file.toStdString() << ": " << value.toStdString();

        // Pointing it back at our own file reads the block again.
        info.SetExecutableFile(QCoreApplication::applicationFilePath());
        // Getting Velocan back after the empty results shows that an empty read is not kept once
        // the file is set again.
        EXPECT_EQ(info.ProductName(), QStringLiteral("Velocan"));
    }
}
