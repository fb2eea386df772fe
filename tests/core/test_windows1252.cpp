#include "core/text_file.h"
#include "core/windows1252.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velocan;

namespace {

QByteArray allBytes()
{
    QByteArray b(256, '\0');
    for (int i = 0; i < 256; ++i)
        b[i] = static_cast<char>(i);
    return b;
}

} // namespace

// iconv is the reference converter; it must agree on every byte the code page defines.
TEST(Windows1252, DecodesEveryByteAsIconvDoes)
{
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"),
        { QStringLiteral("-f"), QStringLiteral("CP1252"), QStringLiteral("-t"), QStringLiteral("UTF-16LE") });
    ASSERT_TRUE(iconv.waitForStarted());
    // iconv refuses the five undefined bytes, so they are compared separately below.
    QByteArray defined;
    for (int i = 0; i < 256; ++i) {
        if (i != 0x81 && i != 0x8D && i != 0x8F && i != 0x90 && i != 0x9D)
            defined.append(static_cast<char>(i));
    }
    iconv.write(defined);
    iconv.closeWriteChannel();
    ASSERT_TRUE(iconv.waitForFinished());
    ASSERT_EQ(iconv.exitCode(), 0);
    const QByteArray out = iconv.readAllStandardOutput();
    const QString expected(reinterpret_cast<const QChar*>(out.constData()), out.size() / 2);
    EXPECT_EQ(windows1252::decode(defined), expected);
    for (const int b : { 0x81, 0x8D, 0x8F, 0x90, 0x9D })
        EXPECT_EQ(windows1252::decode(QByteArray(1, static_cast<char>(b))).at(0).unicode(), b);
}

TEST(Windows1252, EncodeIsTheInverseOfDecodeForAllBytes)
{
    const QByteArray bytes = allBytes();
    EXPECT_EQ(windows1252::encode(windows1252::decode(bytes)), bytes);
    EXPECT_EQ(windows1252::encode(QStringLiteral("€ÄÖÜäöüß")), QByteArray("\x80\xC4\xD6\xDC\xE4\xF6\xFC\xDF"));
}

TEST(Windows1252, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(windows1252::encode(QStringLiteral("a\u0141b")), QByteArray("a?b"));
    // Within long ASCII text too (a character whose low byte is ASCII is no ASCII character).
    EXPECT_EQ(windows1252::encode(QStringLiteral("abcdefgh\u0141ijklmnop\u20ACqrstuvwxyz0123456789")),
        QByteArray("abcdefgh?ijklmnop\x80qrstuvwxyz0123456789"));
    EXPECT_FALSE(windows1252::canEncode(QStringLiteral("\u0141")));
    EXPECT_TRUE(windows1252::canEncode(QStringLiteral("Müller €")));
    // A refusal names them, each once, a character beyond 16 bits whole.
    EXPECT_EQ(windows1252::unencodable(QStringLiteral("KS Łódź Łask \U0001F3C3")), QStringLiteral("Ł ź \U0001F3C3"));
    EXPECT_TRUE(windows1252::unencodable(QStringLiteral("Müller €")).isEmpty());
}

TEST(Windows1252, EncodeIntoStopsAtTheFirstCharacterWithoutAByte)
{
    // At every place of a text long enough for the blocks of sixteen and of eight and the rest,
    // with an "ä" before it that has a byte: "Ł" stops the writing, "€" does not.
    const QString ascii = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDE");
    for (qsizetype at = 0; at < ascii.size(); ++at) {
        QString text = ascii;
        text[at / 2] = u'\u00E4';
        text[at] = u'\u0141';
        QByteArray expected = ascii.toLatin1();
        expected[at / 2] = '\xE4';
        expected[at] = '\x80';
        QByteArray out(text.size(), '-');
        EXPECT_EQ(windows1252::encodeInto(text, out.data()), at) << at;
        EXPECT_EQ(out.left(at), expected.left(at)) << at;
        text[at] = u'\u20AC';
        QByteArray whole(text.size(), '-');
        EXPECT_EQ(windows1252::encodeInto(text, whole.data()), text.size()) << at;
        EXPECT_EQ(whole, expected) << at;
        expected[at] = '?';
        EXPECT_EQ(windows1252::encode(text.replace(at, 1, u'\u0141')), expected) << at;
    }
}

TEST(TextFile, SplitsOnCrLfLfAndCrAndWritesCrLf)
{
    EXPECT_EQ(textfile::splitLines("a\r\nb\nc\rd"), (QStringList { "a", "b", "c", "d" }));
    EXPECT_EQ(textfile::splitLines("a\r\n\r\nb\r\n"), (QStringList { "a", "", "b" }));
    EXPECT_EQ(textfile::splitLines(""), QStringList {});
    EXPECT_EQ(textfile::joinLines({ "x", "ä" }), QByteArray("x\r\n\xE4\r\n"));
}

TEST(TextFile, FailedReadLeavesTheListAndReportsInGerman)
{
    QTemporaryDir dir;
    QStringList lines { "bleibt" };
    const auto s = textfile::readLines(dir.filePath("fehlt.vca"), lines);
    EXPECT_EQ(s.error, textfile::Error::NotFound);
    EXPECT_TRUE(s.message.contains("nicht gefunden"));
    EXPECT_EQ(lines, QStringList { "bleibt" });

    ASSERT_TRUE(textfile::writeLines(dir.filePath("x.txt"), { "Größe", "€" }));
    QByteArray raw;
    ASSERT_TRUE(textfile::readBytes(dir.filePath("x.txt"), raw));
    EXPECT_EQ(raw,
        QByteArray("Gr\xF6\xDF"
                   "e\r\n\x80\r\n"));
}
