/*
 * Tests TEnhancedEdit, a line edit that reads German numbers with a decimal comma and dot
 * thousands separators. With setAcceptChars(false) it filters input down to a number; tables check
 * the filter on whole texts and on keystrokes, and formatFloat across FloatFormat, precision and
 * digits. Other tests cover the changed signal, setValue round trips, clamping to int, pasting the
 * first line, and Enter and Escape in a window with a second edit. The last test compares the
 * disabled text colour with and without greying.
 */
#include "core/controls/enhanced_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using velocan::TEnhancedEdit;
using Format = TEnhancedEdit::FloatFormat;

namespace {

// digits is the maximum number of decimals kept, 0 for all; shown is the expected text, and value
// and valueInt are what it parses to.
struct FilterCase {
    const char* text;
    int digits;
    const char* shown;
    double value;
    int valueInt;
};

class EnhancedEditFilter : public ::testing::TestWithParam<FilterCase> { };

// The whole text at once, as when a window sets it.
TEST_P(EnhancedEditFilter, TextIsCutDownToANumber)
{
    const FilterCase& c = GetParam();
    TEnhancedEdit edit;
    edit.setAcceptChars(false);
    edit.setDigits(c.digits);
    QSignalSpy changed(&edit, &TEnhancedEdit::changed);
    edit.setText(QString::fromUtf8(c.text));
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown));
    EXPECT_DOUBLE_EQ(edit.value(), c.value);
    EXPECT_EQ(edit.valueInt(), c.valueInt);
    // The filter's rewrite does not add a second changed signal: one setText gives exactly one.
    EXPECT_EQ(changed.count(), 1);
}

// Only the last comma stays as the decimal separator and surplus decimals are cut without
// rounding. For example "12a,345,6" loses the a and the first comma, giving "12345,6", and
// "12345,678" becomes "12345,67".
INSTANTIATE_TEST_SUITE_P(Table, EnhancedEditFilter,
    ::testing::Values(FilterCase { "12a,345,6", 2, "12345,6", 12345.6, 12345 },
        FilterCase { "12345,678", 2, "12345,67", 12345.67, 12345 },
        FilterCase { "1.234,5", 2, "1.234,5", 1234.5, 1234 }, // thousands separators stay, are not read
        FilterCase { "-2,7", 2, "-2,7", -2.7, -2 }, FilterCase { "1-2", 2, "1-2", 0.0, 0 }, // kept, but no number
        FilterCase { "3,14159", 0, "3,14159", 3.14159, 3 }, // Digits 0 keeps every decimal
        FilterCase { "1,5E3 km", 2, "1,5", 1.5, 1 }, // the filter has no exponent
        FilterCase { "\u06634", 2, "4", 4.0, 4 }, // a digit of another script is no digit here
        FilterCase { "abc", 2, "", 0.0, 0 }));

struct TypingCase {
    bool acceptChars;
    const char* keys;
    const char* shown;
    double value;
};

class EnhancedEditTyping : public ::testing::TestWithParam<TypingCase> { };

// Each keystroke is one change, so typing filters as it goes: the third decimal of "12,345" is
// refused before the second comma arrives.
TEST_P(EnhancedEditTyping, KeysAreFilteredOneByOne)
{
    const TypingCase& c = GetParam();
    TEnhancedEdit edit;
    edit.setAcceptChars(c.acceptChars);
    // keyClicks sends one key at a time, so every keystroke passes through the filter on its own.
    QTest::keyClicks(&edit, QString::fromUtf8(c.keys));
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown));
    EXPECT_DOUBLE_EQ(edit.value(), c.value);
}

// "12a,345,6" typed: after "12,34" the 5 is refused, the second comma moves the separator to give
// "1234,", and 6 follows. "3,14159" stops at two decimals under the default Digits.
INSTANTIATE_TEST_SUITE_P(Table, EnhancedEditTyping,
    ::testing::Values(TypingCase { false, "12a,345,6", "1234,6", 1234.6 }, TypingCase { false, "x-5y", "-5", -5.0 },
        TypingCase { false, "3,14159", "3,14", 3.14 }, TypingCase { false, "2.500,75", "2.500,75", 2500.75 },
        TypingCase { false, "0,5 kg", "0,5", 0.5 }, TypingCase { true, "12a", "12a", 0.0 },
        TypingCase { true, "1.234,5", "1.234,5", 1234.5 }, TypingCase { true, " 7,25 ", " 7,25 ", 7.25 }));

TEST(EnhancedEdit, RefusedKeyLeavesTheCaretWhereItWas)
{
    TEnhancedEdit edit;
    edit.setAcceptChars(false);
    edit.setText(QStringLiteral("12"));
    edit.setCursorPosition(1);
    // A refused key leaves both the text and the caret at 1, so the next digit goes in between,
    // giving "152".
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    EXPECT_EQ(edit.cursorPosition(), 1);
    QTest::keyClick(&edit, Qt::Key_5);
    EXPECT_EQ(edit.text(), QStringLiteral("152"));
}

TEST(EnhancedEdit, ChangeReportsTheValueOfTheTextItAnnounces)
{
    TEnhancedEdit edit;
    edit.setAcceptChars(false);
    QStringList seen;
    QObject::connect(&edit, &TEnhancedEdit::changed, &edit,
        [&] { seen << edit.text() + QStringLiteral("=") + QString::number(edit.value()); });
    QTest::keyClicks(&edit, QStringLiteral("4x2"));
    // Three keys give three changed signals; the refused x still announces, with the unchanged "4"
    // and its value.
    EXPECT_EQ(seen, QStringList({ "4=4", "4=4", "42=42" }));
}

TEST(EnhancedEdit, EmptyTextAndSwitchingTheFilterOnReadTheTextAgain)
{
    TEnhancedEdit edit;
    EXPECT_EQ(edit.value(), 0.0);
    edit.setText(QStringLiteral("12a5"));
    // Accepting characters, "12a5" is kept whole but reads as no number, 0. Turning the filter on
    // rewrites the text at once to "125".
    EXPECT_EQ(edit.value(), 0.0);
    edit.setAcceptChars(false);
    EXPECT_EQ(edit.text(), QStringLiteral("125"));
    EXPECT_EQ(edit.valueInt(), 125);

    QSignalSpy changed(&edit, &TEnhancedEdit::changed);
    edit.clear();
    EXPECT_EQ(edit.value(), 0.0);
    EXPECT_EQ(edit.valueInt(), 0);
    // clear emits changed once, and both readers give 0 for empty text.
    EXPECT_EQ(changed.count(), 1);
}

TEST(EnhancedEdit, SettingAValueShowsItFormattedAndReadsItBack)
{
    TEnhancedEdit edit;
    edit.setValue(1234.5);
    // setValue uses the Number format with two decimals by default.
    EXPECT_EQ(edit.text(), QStringLiteral("1.234,50"));
    EXPECT_DOUBLE_EQ(edit.value(), 1234.5);
    EXPECT_EQ(edit.valueInt(), 1234);

    edit.setValue(-2.7);
    EXPECT_EQ(edit.text(), QStringLiteral("-2,70"));
    EXPECT_EQ(edit.valueInt(), -2);

    // The box holds what its text says.
    edit.setValue(1.0 / 3.0);
    EXPECT_EQ(edit.text(), QStringLiteral("0,33"));
    // value is read back from the text, so 1/3 comes back as 0.33.
    EXPECT_DOUBLE_EQ(edit.value(), 0.33);

    edit.setValueInt(98765);
    EXPECT_EQ(edit.text(), QStringLiteral("98.765,00"));
    EXPECT_DOUBLE_EQ(edit.value(), 98765.0);

    edit.setFormat(Format::Fixed);
    EXPECT_EQ(edit.text(), QStringLiteral("98765,00"));
    edit.setDigits(1);
    EXPECT_EQ(edit.text(), QStringLiteral("98765,0"));

    // Beyond the range of int the whole part is held at the end of the range.
    edit.setText(QStringLiteral("-9999999999"));
    EXPECT_EQ(edit.valueInt(), std::numeric_limits<int>::min());
    edit.setText(QStringLiteral("1E12"));
    EXPECT_EQ(edit.valueInt(), std::numeric_limits<int>::max());
}

struct FormatCase {
    double value;
    Format format;
    int precision;
    int digits;
    const char* expected;
};

class EnhancedEditFormat : public ::testing::TestWithParam<FormatCase> { };

TEST_P(EnhancedEditFormat, FormatsTheGermanWay)
{
    const FormatCase& c = GetParam();
    // formatFloat is static: precision bounds the significant digits and digits sets the decimals.
    EXPECT_EQ(TEnhancedEdit::formatFloat(c.value, c.format, c.precision, c.digits), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, EnhancedEditFormat,
    ::testing::Values(FormatCase { 1234.5, Format::General, 8, 2, "1234,5" },
        FormatCase { 1e20, Format::General, 8, 0, "1E20" },
        FormatCase { 0.000001234, Format::General, 8, 0, "1,234E-6" },
        FormatCase { 0.00001234, Format::General, 8, 0, "0,00001234" },
        FormatCase { 2.0 / 3.0, Format::General, 4, 0, "0,6667" }, FormatCase { 0.0, Format::General, 8, 2, "0" },
        FormatCase { 1234.5, Format::Exponent, 8, 2, "1,2345000E+03" },
        FormatCase { -0.05, Format::Exponent, 3, 0, "-5,00E-2" }, FormatCase { 1234.5, Format::Fixed, 8, 2, "1234,50" },
        FormatCase { 1.005, Format::Fixed, 8, 2, "1,01" }, FormatCase { 0.006, Format::Fixed, 8, 2, "0,01" },
        FormatCase { -0.001, Format::Number, 8, 2, "0,00" }, FormatCase { 999.996, Format::Number, 8, 2, "1.000,00" },
        FormatCase { 1234567.891, Format::Number, 10, 2, "1.234.567,89" },
        FormatCase { -1234567.0, Format::Number, 8, 0, "-1.234.567" },
        FormatCase { 123456789.0, Format::Number, 8, 2, "1,2345679E8" }, // too many whole digits
        FormatCase { 1234.5, Format::Currency, 8, 2, "1.234,50 €" },
        FormatCase { -7.0, Format::Currency, 8, 2, "-7,00 €" },
        FormatCase { std::numeric_limits<double>::quiet_NaN(), Format::Number, 8, 2, "" }));

TEST(EnhancedEdit, PasteInsertsOnlyTheFirstLineInPlaceOfTheSelection)
{
    TEnhancedEdit edit;
    edit.setText(QStringLiteral("alt"));
    edit.selectAll();
    // The text after the line break is dropped, and the first line replaces the selection.
    QApplication::clipboard()->setText(QStringLiteral("12,5\r\nzweite Zeile"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("12,5"));
    EXPECT_DOUBLE_EQ(edit.value(), 12.5);

    // The filter applies to pasted text as to typed text.
    edit.setAcceptChars(false);
    edit.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("Betrag: 3.000,456\tEUR"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    // The filter strips "Betrag: ", the tab and "EUR", then cuts the decimals to two.
    EXPECT_EQ(edit.text(), QStringLiteral("3.000,45"));

    // A read-only box takes nothing.
    edit.setReadOnly(true);
    edit.selectAll();
    // While read-only, pasteFirstLine leaves the text untouched.
    edit.pasteFirstLine();
    EXPECT_EQ(edit.text(), QStringLiteral("3.000,45"));
}

// The second edit gives focus somewhere to go, for the Tab-reason entry and for Enter moving on.
class EnhancedEditWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        edit = new TEnhancedEdit(&window);
        next = new TEnhancedEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    TEnhancedEdit* edit = nullptr;
    TEnhancedEdit* next = nullptr;
};

TEST_F(EnhancedEditWindow, EnterMovesOnOnlyWhenAskedAndEscapeRestoresTheEnteredText)
{
    edit->setText(QStringLiteral("10"));
    next->setFocus(Qt::OtherFocusReason);
    edit->setFocus(Qt::TabFocusReason);
    // Entering by Tab records the text as oldText and selects it all, so the typed keys replace
    // "10".
    EXPECT_EQ(edit->oldText(), QStringLiteral("10"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("10"));

    QTest::keyClicks(edit, QStringLiteral("25"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("25")); // UndoOnEscKey is off
    edit->setUndoOnEscKey(true);
    QTest::keyClick(edit, Qt::Key_Escape);
    // With UndoOnEscKey on, Escape brings back oldText, and the value follows the text.
    EXPECT_EQ(edit->text(), QStringLiteral("10"));
    EXPECT_EQ(edit->valueInt(), 10);

    QSignalSpy returned(edit, &QLineEdit::returnPressed);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(edit->hasFocus());
    // With ExitOnEnterKey off, Return only emits returnPressed; turned on, it moves focus to the
    // next edit.
    EXPECT_EQ(returned.count(), 1);
    edit->setExitOnEnterKey(true);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
}

TEST_F(EnhancedEditWindow, DisabledBoxWithoutGreyingShowsItsTextInTheNormalColour)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Active, QPalette::Text, Qt::blue);
    palette.setColor(QPalette::Inactive, QPalette::Text, Qt::blue);
    palette.setColor(QPalette::Disabled, QPalette::Text, Qt::red);
    edit->setPalette(palette);
    edit->resize(200, edit->height());
    // The right alignment lets the test check where the text is drawn when it is not greyed.
    edit->setAlignment(Qt::AlignRight);
    edit->setText(QStringLiteral("8888"));
    edit->setEnabled(false);

    // Counts strongly blue and strongly red pixels, and where the blue ones lie.
    struct Ink {
        int blue = 0;
        int red = 0;
        int leftmostBlue = std::numeric_limits<int>::max();
    };
    const auto inkOf = [this] {
        Ink ink;
        const QImage image = edit->grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The thresholds count only strongly blue or strongly red pixels, ignoring
                // antialiased and grey edges.
                if (c.blue() > 150 && c.red() < 100 && c.green() < 100) {
                    ++ink.blue;
                    ink.leftmostBlue = std::min(ink.leftmostBlue, x);
                }
                if (c.red() > 150 && c.blue() < 100 && c.green() < 100)
                    ++ink.red;
            }
        }
        return ink;
    };

    const Ink grey = inkOf();
    EXPECT_GT(grey.red, 0);
    // By default a disabled box draws its text in the palette's disabled colour, here red.
    EXPECT_EQ(grey.blue, 0);

    edit->setGrayDisabled(false);
    const Ink normal = inkOf();
    EXPECT_EQ(normal.red, 0);
    EXPECT_GT(normal.blue, 0);
    // Without greying the text takes the normal blue, and it stays right-aligned, starting past
    // the middle.
    EXPECT_GT(normal.leftmostBlue, edit->width() / 2);
}

} // namespace
