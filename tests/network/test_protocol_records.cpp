/*
 * Fixes the byte layout of the request record (1440 bytes) and the reply record (132 bytes) by
 * comparing the codec against records written by hand at fixed offsets, in both directions. Texts
 * are short strings of one length byte plus single-byte characters. The tests cover cutting texts
 * to their field, naming fields whose length byte runs past them, the four-piece Listentext with
 * its line splitting, and the warning texts of refusal words.
 */
#include "core/network/protocol_records.h"

#include <gtest/gtest.h>

using namespace velocan;

namespace {

// Bytes of a record written by hand at the offsets of the layout, independent of the codec.
struct RawRecord {
    // Zero-filled to the record's size, so every field a test does not write stays zero.
    QByteArray bytes;

    explicit RawRecord(qsizetype size)
        : bytes(size, '\0')
    {
    }
    // Little-endian, lowest byte first: 4711 (0x1267) becomes 67 12 00 00.
    void int32(qsizetype at, qint32 value)
    {
        // Shifting the unsigned form writes a negative value as its two's complement bytes, so -2
        // gives FE FF FF FF.
        const auto u = static_cast<quint32>(value);
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((u >> (8 * i)) & 0xFFU);
    }
    void byte(qsizetype at, quint8 value) { bytes[at] = static_cast<char>(value); }
    // A short string: the length byte, then the characters as Windows-1252 bytes.
    void text(qsizetype at, const QByteArray& chars)
    {
        // The characters are already single bytes, so their count is the length byte, and
        // replace() overwrites exactly that many bytes without growing the record.
        bytes[at] = static_cast<char>(chars.size());
        bytes.replace(at + 1, chars.size(), chars);
    }
};

// Every field is set, with umlauts, ß and the euro sign to exercise the single-byte encoding, and
// a CR LF inside Listentext1.
NetzAnfrage everyFieldSet()
{
    NetzAnfrage a;
    a.ClientID = 3;
    a.Befehl = "Korrektur2";
    a.Startnummer = 1234567;
    a.Zusatznummer = -2;
    a.Vorname = "Jürgen";
    a.Name = "Müller-Lüdenscheidt";
    a.Verein = "TSV Grünwald € 1860";
    a.Geburtsjahr = "1975";
    a.Altersklasse = "M 45";
    a.Wettbewerb = "Halbmarathon";
    a.Urkunde = 1;
    a.Startgeld = "12,50{00,00}";
    a.Sonderwertungen = "[3]$[1002]$";
    a.PLZ = "80331";
    a.Ort = "München";
    a.Strasse = "Königsstraße 7";
    a.Bundesland = 15;
    a.LKZ = "GER";
    a.Handynummer = "0171 2345678";
    a.Startpassinhaber = 1;
    a.Teilnehmerstatus = 5;
    a.Listentext1 = "1234567;1;Alt;Anna;\r\n";
    a.Listentext2 = "x";
    a.Listentext3 = "y";
    a.Listentext4 = "z";
    return a;
}

} // namespace

TEST(NetzAnfrage, EveryFieldAtItsOffsetAndBack)
{
    // The offsets step by each text field's length byte plus its capacity; Befehl at 4 with 15
    // characters puts Startnummer at 20. Bytes 410 and 411 stay zero between Startpassinhaber and
    // Teilnehmerstatus. The four Listentext pieces sit 256 bytes apart, and the last one ends at
    // 1440.
    RawRecord raw(1440);
    raw.int32(0, 3);
    raw.text(4, "Korrektur2");
    raw.int32(20, 1234567);
    raw.int32(24, -2);
    raw.text(28, "J\xFCrgen");
    raw.text(69,
        "M\xFCller-L\xFC"
        "denscheidt");
    raw.text(110, "TSV Gr\xFCnwald \x80 1860");
    raw.text(151, "1975");
    raw.text(156, "M 45");
    raw.text(187, "Halbmarathon");
    raw.byte(218, 1);
    raw.text(219, "12,50{00,00}");
    raw.text(233, "[3]$[1002]$");
    raw.text(270, "80331");
    raw.text(276, "M\xFCnchen");
    raw.text(317,
        "K\xF6nigsstra\xDF"
        "e 7");
    raw.int32(360, 15);
    raw.text(364, "GER");
    raw.text(368, "0171 2345678");
    raw.byte(409, 1);
    raw.int32(412, 5);
    raw.text(416, "1234567;1;Alt;Anna;\r\n");
    raw.text(672, "x");
    raw.text(928, "y");
    raw.text(1184, "z");

    const NetzAnfrage a = everyFieldSet();
    // Encoding must match the bytes exactly and decoding must restore every field, with no length
    // byte past its field.
    EXPECT_EQ(protocolrecords::encode(a), raw.bytes);
    EXPECT_EQ(protocolrecords::decodeAnfrage(raw.bytes), a);
    EXPECT_TRUE(protocolrecords::overlongFieldsAnfrage(raw.bytes).isEmpty());
}

TEST(NetzAntwort, EveryFieldAtItsOffsetAndBackWithTheUmlautAsOneByte)
{
    RawRecord raw(132);
    raw.text(0, "Letzter gel\xF6scht");
    raw.text(101, "0:12:34,5;");
    raw.int32(116, 2);
    raw.int32(120, 4711);
    raw.int32(124, -1);
    raw.int32(128, 20000);

    NetzAntwort r;
    // ö encodes as one byte, so the length byte is 16.
    r.Antwort = "Letzter gelöscht";
    r.Zusatztext = "0:12:34,5;";
    r.ClientID = 2;
    r.Startnummer = 4711;
    r.Nummer2 = -1;
    r.Anzahl = 20000;
    EXPECT_EQ(protocolrecords::encode(r), raw.bytes);
    EXPECT_EQ(protocolrecords::decodeAntwort(raw.bytes), r);
}

TEST(ProtocolRecords, TextsAreCutToTheirFieldAndDamagedLengthBytesAreNamed)
{
    NetzAnfrage a;
    // Only the first 15 characters are kept, as the decode below shows.
    a.Befehl = "Kampfrichter+ und mehr"; // 22 characters into 15
    // PLZ holds 5 characters.
    a.PLZ = "1234567";
    const QByteArray bytes = protocolrecords::encode(a);
    EXPECT_EQ(static_cast<uchar>(bytes[4]), 15);
    EXPECT_EQ(static_cast<uchar>(bytes[270]), 5);
    EXPECT_EQ(bytes.mid(271, 5), "12345");
    // Byte 276 is the length byte of Ort.
    EXPECT_EQ(bytes[276], '\0') << "the characters past the capacity do not spill into the next field";
    EXPECT_EQ(protocolrecords::decodeAnfrage(bytes).Befehl, "Kampfrichter+ u");

    // A length byte past its field is read up to the field's end only and reported.
    QByteArray damaged = protocolrecords::encode(NetzAnfrage {});
    // Each value exceeds its field's capacity; the report lists the names in offset order.
    damaged[4] = static_cast<char>(16); // Befehl, 15
    damaged[151] = static_cast<char>(200); // Geburtsjahr, 4
    damaged[364] = static_cast<char>(4); // LKZ, 3
    EXPECT_EQ(protocolrecords::overlongFieldsAnfrage(damaged), QStringList({ "Befehl", "Geburtsjahr", "LKZ" }));
    // A length of 200 is read only up to Geburtsjahr's 4 characters.
    EXPECT_EQ(protocolrecords::decodeAnfrage(damaged).Geburtsjahr.size(), 4);

    QByteArray reply = protocolrecords::encode(NetzAntwort {});
    reply[101] = static_cast<char>(12);
    EXPECT_EQ(protocolrecords::overlongFieldsAntwort(reply), QStringList({ "Zusatztext" }));
}

TEST(ProtocolRecords, ListentextIsCutIntoFourPiecesAndSplitIntoLines)
{
    NetzAnfrage a;
    QString longText;
    // Each line is ten characters including CR LF, so 110 lines make 1100; four pieces of 255 keep
    // 1020.
    for (int i = 0; i < 110; ++i)
        longText += QStringLiteral("%1;äbcde;\r\n").arg(i % 10); // 10 characters each, 1100 in all
    a.setListentext(longText);
    EXPECT_EQ(a.Listentext1.size(), 255);
    EXPECT_EQ(a.Listentext4.size(), 255);
    EXPECT_EQ(a.listentext(), longText.left(1020));
    const QByteArray bytes = protocolrecords::encode(a);
    EXPECT_EQ(protocolrecords::decodeAnfrage(bytes).listentext(), longText.left(1020));

    // Each line, the last included, ends with CR LF; the trailing space is kept.
    a.setListentextLines({ "12", "7", "12 " });
    EXPECT_EQ(a.Listentext1, "12\r\n7\r\n12 \r\n");
    EXPECT_EQ(a.listentextLines(), QStringList({ "12", "7", "12 " }));
    // Lines split at LF, CR or CR LF, and empty lines are dropped.
    a.setListentext("5\n\n6\r7\r\n");
    EXPECT_EQ(a.listentextLines(), QStringList({ "5", "6", "7" }));
}

TEST(ProtocolRecords, RefusalsHaveTheirWarningTexts)
{
    // Only ErrorCode2's text is fixed word for word; the other refusals just need a non-empty
    // warning.
    EXPECT_EQ(replies::refusalMessage(replies::ErrorCode2), "Diese Startnummer wurde bereits vergeben !");
    for (QStringView word : { replies::ErrorCode1, replies::ErrorCode3, replies::ErrorCode4, replies::ErrorCode5,
             replies::ErrorCode6, replies::ErrorCode7, replies::ErrorCode8, replies::ErrorCode9 }) {
        EXPECT_TRUE(replies::isRefusal(word)) << word.toString().toStdString();
        EXPECT_FALSE(replies::refusalMessage(word).isEmpty()) << word.toString().toStdString();
    }
    // "Empfangen" is not a refusal and so has no warning text.
    EXPECT_FALSE(replies::isRefusal(replies::Empfangen));
    EXPECT_TRUE(replies::refusalMessage(replies::Empfangen).isEmpty());
}
