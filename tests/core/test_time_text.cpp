/*
 * Tests the helpers that turn run times and performance texts into numbers and back. StrToLaufzeit
 * and the view-based LaufzeitLesen are checked against expected readings and, case by case,
 * against each other. LaufzeitFormatieren, ZeitDifferenz and the performance-text helpers are
 * checked for the exact text they write. The tests also pin the semicolon status field, the status
 * tables and the two digit checks. Each test fills a table of cases and loops over it, streaming
 * the input after each expectation so that a failing row names itself.
 */
#include "core/digits.h"
#include "core/time_text.h"

#include <gtest/gtest.h>

using namespace velocan;

namespace {

// Returns milliseconds, widened to Laufzeit before the first multiply; for example, hms(1, 2, 3,
// 400) = ((1*60+2)*60+3)*1000+400 = 3723400. Being constexpr, it can fill the case tables below.
constexpr Laufzeit hms(int h, int m, int s, int ms = 0) { return ((Laufzeit { h } * 60 + m) * 60 + s) * 1000 + ms; }

// One parsing case: the text, and the reading expected from it, or nullopt where the text must be
// rejected as out of range.
struct LeseFall {
    const char* text;
    std::optional<Laufzeit> erwartet;
};

// One case for LeistungKuerzen or LeistungFormatieren. The mask's meaning shows only through the
// cases: masks 0, 1 and 2 pair with sec, h and min, and 3 and 4 pair with m and km.
struct TextFall {
    const char* eingabe;
    int maske;
    const char* erwartet;
};

} // namespace

TEST(StrToLaufzeit, ReadsTheTextForms)
{
    // Parts count from the right as seconds, minutes and hours, and a comma starts the fraction.
    // An empty text reads as 0, not as nullopt, so only range errors give nullopt.
    const LeseFall faelle[] = {
        { "1:02:03,4", hms(1, 2, 3, 400) },
        { "01:02:03,4", hms(1, 2, 3, 400) },
        { "12:34,5", hms(0, 12, 34, 500) },
        { "5,3", hms(0, 0, 5, 300) },
        { "1:02:03", hms(1, 2, 3) },
        { "0:00:00,0", 0 },
        { "", 0 },
        // The fraction's digit count decides in every family: tenths, hundredths, milliseconds.
        { "1:02:03,45", hms(1, 2, 3, 450) },
        { ",5", 500 },
        { "0:00:01,05", 1050 },
        { "0:00:01,005", 1005 },
        // Unreadable parts count 0 without an error.
        { "1:02:03,x", hms(1, 2, 3) },
        { "ab:02:03,4", hms(0, 2, 3, 400) },
        // Long runs keep their hours.
        { "25:01:02,3", hms(25, 1, 2, 300) },
        // Out of range.
        { "99:99:99,99", std::nullopt },
        { "0:60:00,0", std::nullopt },
        { "0:00:60,0", std::nullopt },
        { "0:00:01,1234", std::nullopt },
    };
    // The text follows the expectation so a failing row can be told apart from the others.
    for (const LeseFall& f : faelle)
        EXPECT_EQ(StrToLaufzeit(QString::fromUtf8(f.text)), f.erwartet) << f.text;
}

// The reading on views must take exactly the texts StrToLaufzeit takes, down to its leniencies
// (signs and blanks in a part, unreadable parts as 0) that the shortcut for plain digits skips.
TEST(LaufzeitLesen, ReadsLikeStrToLaufzeit)
{
    // char16_t literals let the cases hold non-ASCII characters, such as the Arabic-Indic digit,
    // without an encoding step.
    const struct {
        const char16_t* text;
        std::optional<Laufzeit> erwartet;
    } faelle[] = {
        { u"1:02:03,4", hms(1, 2, 3, 400) },
        { u"99:59:59,9", hms(99, 59, 59, 900) },
        { u"123:00:00,0", hms(23, 0, 0) }, // two hour digits are read
        { u"59", hms(0, 0, 59) },
        { u",05", 50 },
        { u"", 0 },
        { u",", 0 },
        { u"abc", 0 },
        { u"1:2:3", 0 }, // single digits between colons are not read
        { u"+1:02:03", hms(1, 2, 3) },
        { u" 1:02:03,4", hms(1, 2, 3, 400) },
        { u"1: 2: 3", hms(1, 2, 3) },
        { u"1:02:03 ,4", hms(0, 0, 3, 400) },
        { u"1:02:03,-5", hms(1, 2, 3) }, // a fraction that is no digits counts 0
        { u"1;02;03", hms(1, 2, 3) }, // any character separates
        { u"\u0661:00:00,0", 0 }, // other digits are no digits
        { u"0:5a:00", 0 },
        { u"-1:02:03,4", std::nullopt },
        { u"1:-2:03", std::nullopt },
        { u"1:02:-3", std::nullopt },
        { u"1:02:03,0001", std::nullopt },
        { u"12:34:56:78,9", std::nullopt },
        { u"99:99:99,99", std::nullopt },
    };
    // Each case is checked twice, against its expectation and against StrToLaufzeit, so the two
    // readers cannot drift apart even on a row whose expectation is itself wrong.
    for (const auto& f : faelle) {
        const QString text = QString::fromUtf16(f.text);
        EXPECT_EQ(LaufzeitLesen(text), f.erwartet) << text.toStdString();
        EXPECT_EQ(LaufzeitLesen(text), StrToLaufzeit(text)) << text.toStdString();
    }
    // A view inside a longer line reads only its own characters.
    const QString zeile = QStringLiteral("7;Anna;00:12:34,5;99");
    // Characters 7 to 16 are "00:12:34,5"; the ";99" after them lies outside the view and must not
    // change the result.
    EXPECT_EQ(LaufzeitLesen(QStringView(zeile).sliced(7, 10)), hms(0, 12, 34, 500));
}

TEST(LaufzeitFormatieren, WritesTwoDigitHoursAndTheFamilysFraction)
{
    // Hours are always written with two digits, and times past 24 hours keep their full hours.
    const struct {
        Laufzeit zeit;
        Zeitaufloesung aufloesung;
        const char* erwartet;
    } faelle[] = {
        { 0, Zeitaufloesung::Zehntel, "00:00:00,0" },
        { 0, Zeitaufloesung::Hundertstel, "00:00:00,00" },
        { hms(1, 2, 3, 400), Zeitaufloesung::Zehntel, "01:02:03,4" },
        { hms(1, 2, 3, 450), Zeitaufloesung::Hundertstel, "01:02:03,45" },
        { hms(1, 2, 3, 459), Zeitaufloesung::Zehntel, "01:02:03,4" },
        { hms(25, 1, 2, 300), Zeitaufloesung::Zehntel, "25:01:02,3" },
        { -hms(0, 0, 5, 300), Zeitaufloesung::Zehntel, "00:00:05,3" },
    };
    for (const auto& f : faelle)
        EXPECT_EQ(LaufzeitFormatieren(f.zeit, f.aufloesung), QString::fromUtf8(f.erwartet)) << f.erwartet;
    // QVX takes hundredths, while PMK and Keine both take tenths.
    EXPECT_EQ(zeitaufloesungFuerFamilie(TimingFamily::QVX), Zeitaufloesung::Hundertstel);
    EXPECT_EQ(zeitaufloesungFuerFamilie(TimingFamily::PMK), Zeitaufloesung::Zehntel);
    EXPECT_EQ(zeitaufloesungFuerFamilie(TimingFamily::Keine), Zeitaufloesung::Zehntel);
}

// The result is |b - a| formatted with the given resolution, so argument order does not matter;
// tenths are the default.
TEST(ZeitDifferenz, GivesTheAbsoluteDifference)
{
    const QString a = QStringLiteral("0:10:00,0");
    const QString b = QStringLiteral("0:12:34,5");
    EXPECT_EQ(ZeitDifferenz(a, b), QStringLiteral("00:02:34,5"));
    EXPECT_EQ(ZeitDifferenz(b, a), QStringLiteral("00:02:34,5"));
    // The difference crosses the day boundary without wrapping: 25:01:02,3 - 23:59:59,9 =
    // 1:01:02,4.
    EXPECT_EQ(ZeitDifferenz(QStringLiteral("23:59:59,9"), QStringLiteral("25:01:02,3")), QStringLiteral("01:01:02,4"));
    EXPECT_EQ(ZeitDifferenz(QStringLiteral("0:00:01,25"), QStringLiteral("0:00:03,5"), Zeitaufloesung::Hundertstel),
        QStringLiteral("00:00:02,25"));
    // If either operand is out of range, the whole result is nullopt instead of a partial time.
    EXPECT_EQ(ZeitDifferenz(a, QStringLiteral("99:99:99,99")), std::nullopt);
}

TEST(Leistungstexte, ShortenRoundAndLabel)
{
    // Shortening drops zero hours and zero minutes from the left, so an all-zero time becomes the
    // empty text. With masks 3 and 4, only the leading zeros go.
    const TextFall kuerzen[] = {
        { "0:00:00,0", 0, "" },
        { "0:12:34,5", 1, "12:34,5" },
        { "0:00:05,3", 1, "5,3" },
        { "1:02:03,4", 1, "1:02:03,4" },
        { "012345", 3, "12345" },
        { "0042,5", 4, "42,5" },
    };
    for (const TextFall& f : kuerzen)
        EXPECT_EQ(LeistungKuerzen(QString::fromUtf8(f.eingabe), f.maske), QString::fromUtf8(f.erwartet)) << f.eingabe;

    // Formatting appends the unit chosen by the mask. Distances also get thousands dots, and some
    // km values get three decimals. An empty input stays empty, and "1:2:3:4" and mask -1 get no
    // unit.
    const TextFall formatieren[] = {
        { "012345", 3, "12.345 m" },
        { "42,5", 4, "42,500 km" },
        { "5,2", 4, "5,2 km" },
        { "1234,56", 14, "1.234,560 km" },
        { "12.345", 103, "12.345 m" },
        { "500", 13, "500 m" },
        { "1:02:03,4", 1, "1:02:03,4 h" },
        { "12:34,5", 2, "12:34,5 min" },
        { "5,3", 0, "5,3 sec" },
        { "", 3, "" },
        { "", 1, "" },
        { "1:2:3:4", 1, "1:2:3:4" },
        { "12:34,5", -1, "12:34,5" },
        { "99:99:99,99 DNF", 1, "99:99:99,99 DNF h" },
    };
    // Both entry points must give the same text for every mask, so the lists and the single-value
    // path show identical strings.
    for (const TextFall& f : formatieren) {
        const QString eingabe = QString::fromUtf8(f.eingabe);
        EXPECT_EQ(LeistungFormatieren(eingabe, f.maske), QString::fromUtf8(f.erwartet)) << f.eingabe;
        // The same text from the lists' buffer, for times and for every other mask.
        EXPECT_EQ(FormatierteLeistung(eingabe, f.maske).text(), QString::fromUtf8(f.erwartet)) << f.eingabe;
    }

    // In these cases, any nonzero fraction moves to the next whole second (23:45,3 becomes 23:46),
    // and the carry runs on through minutes and hours. A leading zero on the first part is
    // dropped.
    const std::pair<const char*, const char*> runden[] = {
        { "1:23:45,0", "1:23:45" },
        { "23:45,3", "23:46" },
        { "0:59:59,1", "1:00:00" },
        { "05:12,0", "5:12" },
        { "59,5", "1:00" },
        { "59:59,5", "1:00:00" },
        { "12:34", "12:34" },
        // A shortened short time has no minute part and gets none.
        { "5,3", "6" },
    };
    for (const auto& [eingabe, erwartet] : runden)
        EXPECT_EQ(ZeitAufSekundeRunden(QString::fromUtf8(eingabe)), QString::fromUtf8(erwartet)) << eingabe;

    // The unit suffix is removed and the comma becomes a point. Texts with minutes are padded to
    // hh:mm:ss, while a seconds-only text stays short.
    const std::pair<const char*, const char*> normieren[] = {
        { "5:12,3 min", "00:05:12.3" },
        { "12:34,5 min", "00:12:34.5" },
        { "1:02:03,4 h", "01:02:03.4" },
        { "12,3 sec", "12.3" },
    };
    for (const auto& [eingabe, erwartet] : normieren)
        EXPECT_EQ(ZeitNormieren(QString::fromUtf8(eingabe)), QString::fromUtf8(erwartet)) << eingabe;
}

// Each call appends three two-digit parts after what the list already holds. A missing hours or
// minutes part becomes "00", and a unit suffix is ignored.
TEST(ZeitZerlegen, AppendsHoursMinutesSeconds)
{
    QStringList teile { QStringLiteral("vorher") };
    EXPECT_TRUE(ZeitZerlegen(QStringLiteral("1:02:03 h"), teile));
    EXPECT_TRUE(ZeitZerlegen(QStringLiteral("12:34"), teile));
    EXPECT_TRUE(ZeitZerlegen(QStringLiteral("7 sec"), teile));
    EXPECT_EQ(teile.join(u' '), QStringLiteral("vorher 01 02 03 00 12 34 00 00 07"));
}

// Reads semicolon field twenty as a number. `entfernt` says how many leading fields the caller has
// already cut off, so the row after nine fields still finds the same value, 3.
TEST(TeilnehmerStatusLesen, ReadsFieldTwentyOrZero)
{
    // Counting from 1, field 19 is "0" and field 20 is "3"; the empty fields 15 to 18 still count.
    const QString zeile = QStringLiteral("17;Anna;Muster;TV;1990;10 km;W 30;0:40:00,0;;0;0;12,00;GER;-1;;;;;0;3;");
    const QString nachNeunFeldern = QStringLiteral("0;0;12,00;GER;-1;;;;;0;3;");
    const struct {
        QString rest;
        int entfernt;
        int erwartet;
    } faelle[] = {
        { zeile, 0, 3 },
        { nachNeunFeldern, 9, 3 },
        { QStringLiteral("17;Anna;Muster;TV;1990;10 km;W 30;0:40:00,0;;0;"), 0, 0 },
        { QStringLiteral("17;Anna;Muster;TV;1990;10 km;W 30;0:40:00,0;;0;0;;;;;;;;0;x;"), 0, 0 },
        { QStringLiteral("1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;4"), 0, 4 },
        { QString(), 0, 0 },
    };
    for (const auto& f : faelle)
        EXPECT_EQ(TeilnehmerStatusLesen(f.rest, f.entfernt), f.erwartet) << f.rest.toStdString();
}

// The sample entries pin both kinds of text table. The colour table is checked raw at index 1, and
// through statusfarbeAlsRgb at indices 0 and 2, so a change to the stored form or to the
// conversion fails here.
TEST(Statustabellen, HoldTheSixCodes)
{
    EXPECT_EQ(Statuskuerzel[2].toString(), QStringLiteral("disq."));
    EXPECT_EQ(Statuskuerzel[5].toString(), QStringLiteral("DNS"));
    EXPECT_EQ(Statustexte[1].toString(), QString::fromUtf8("außer Wertung"));
    EXPECT_EQ(Statustexte[4].toString(), QString::fromUtf8("außer Wertung (Zeitlimit überschritten)"));
    EXPECT_EQ(Statusfarben[1], 0x6C3E1Eu);
    EXPECT_EQ(statusfarbeAlsRgb(Statusfarben[0]), 0x008040u); // dark green
    EXPECT_EQ(statusfarbeAlsRgb(Statusfarben[2]), 0xE80000u); // red
}

// The one digit check of the program: the empty text is no number.
TEST(Digits, OnlyANonEmptyRunOfDigitsIsANumber)
{
    // Only ASCII '0' to '9' count, and the run must fill the whole view: blanks, signs, a decimal
    // comma or digits from other scripts anywhere make it false.
    const struct {
        const char16_t* text;
        bool digits;
    } cases[] = {
        { u"0", true }, { u"0042", true }, { u"1234567890", true }, { u"", false }, { u" 1", false }, { u"1 ", false },
        { u"+1", false }, { u"-1", false }, { u"1a", false }, { u"1,5", false },
        { u"\u0661", false }, // an Arabic-Indic digit
        { u"\uff11", false }, // a full-width digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(isDigits(QStringView(c.text)), c.digits) << QString::fromUtf16(c.text).toStdString();

    // An empty fraction is no fraction: the time reads as whole seconds.
    EXPECT_EQ(StrToLaufzeit(QStringLiteral("1:02:03,")), hms(1, 2, 3));
}

// plainNumber gives a value only for text that is the one canonical spelling of that number: no
// leading zero except "0" itself, no sign or blank, and at most nine digits, so the value always
// fits an int.
TEST(Digits, PlainNumbersAreTheTextsThatWriteANumberOneWay)
{
    const struct {
        const char16_t* text;
        std::optional<int> number;
    } cases[] = {
        { u"12", 12 }, { u"0", 0 }, { u"999999999", 999999999 }, { u"012", std::nullopt }, // another text of 12
        { u" 12", std::nullopt }, { u"+12", std::nullopt },
        { u"1000000000", std::nullopt }, // ten digits: looked up by text
        { u"1a", std::nullopt }, { u"/", std::nullopt }, // just below '0'
        { u"", std::nullopt }, { u"\u0661", std::nullopt }, // another script's digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainNumber(QStringView(c.text)), c.number) << QString::fromUtf16(c.text).toStdString();
}
