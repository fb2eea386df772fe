// The time field shared by every window that takes times: acceptance by its own places, the layout
// of given texts and the tens-digit checks.
#include "core/controls/time_text_edit.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace velocan {
namespace {

    using F = TimeTextEdit::Error;

    struct Case {
        const char* text;
        const char* mask;
        F error;
    };

    TEST(TimeTextEdit, ChecksTextsAgainstTheMaskItself)
    {
        const Case cases[] = {
            { "0:12:34,5", "!0:00:00,0;1;_", F::NoError },
            { "0:12:3 ,5", "!0:00:00,0;1;_", F::Incomplete }, // a blank place, as the display drops it
            { "0:12:3_,5", "!0:00:00,0;1;_", F::Incomplete },
            { "0:72:34,5", "!0:00:00,0;1;_", F::MinutesTens },
            { "0:12:64,5", "!0:00:00,0;1;_", F::SecondsTens },
            { "_:12:34,5", "!9:00:00,0;1;_", F::NoError }, // an optional hour digit
            { "12:34,56", "!00:00,00;1;_", F::NoError },
            { "72:34,56", "!00:00,00;1;_", F::MinutesTens },
            { "12.345", "!00.000;1;_", F::NoError },
            { "12.34_", "!00.000;1;_", F::Incomplete },
            { "12:34,5", "", F::NoError }, // free text: any readable time text
            { "12:74,5", "", F::Unreadable },
            { "abc", "", F::Unreadable }, // StrToLaufzeit alone would read it as 0
            { "  ", "", F::Incomplete },
        };
        for (const Case& c : cases)
            EXPECT_EQ(TimeTextEdit::errorOf(c.text, c.mask), c.error) << c.text << " " << c.mask;
        EXPECT_EQ(TimeTextEdit::validate("_:12:34,5", "!9:00:00,0;1;_"), "0:12:34,5");
        EXPECT_EQ(TimeTextEdit::standardMask(1, 2), "!9:00:00,00;1;_");
        EXPECT_EQ(TimeTextEdit::standardMask(2, 0), "!00:00:00;1;_");
    }

    TEST(TimeTextEdit, FieldLaysOutTextsAndOnlyAFullFieldIsValid)
    {
        TimeTextEdit e("MaskEdit1", nullptr);
        EXPECT_EQ(e.objectName(), "MaskEdit1");
        e.setTimeMask("!0:00:00,0;1;_");
        EXPECT_TRUE(e.isBlank());
        EXPECT_FALSE(e.validatedText());
        e.setTimeText("12:34,5");
        EXPECT_EQ(e.validatedText(), "0:12:34,5");
        // Whole seconds: the fraction is cut, not rounded.
        e.setTimeMask("!0:00:00;1;_");
        EXPECT_EQ(e.validatedText(), "0:12:34");
        e.setTimeMask("!00:00:00,00;1;_");
        EXPECT_EQ(e.validatedText(), "00:12:34,00");

        // Typed partly: the Qt display drops the blank, the field still knows the place is open.
        e.setTimeMask("!0:00:00,0;1;_");
        e.clear();
        e.setFocus();
        e.setCursorPosition(0);
        QTest::keyClicks(&e, "01234");
        EXPECT_EQ(e.error(), F::Incomplete);
        EXPECT_FALSE(e.validatedText());
        QTest::keyClicks(&e, "5");
        EXPECT_EQ(e.validatedText(), "0:12:34,5");

        e.setTimeMask("!000,000;1;_");
        e.setTimeText("10,15");
        EXPECT_EQ(e.validatedText(), "010,150");
        e.setTimeText("1234,5"); // does not fit
        EXPECT_TRUE(e.isBlank());
    }

    TEST(TimeTextEdit, TensDigitAboveFiveIsRefusedWhileTyping)
    {
        TimeTextEdit e;
        e.setTimeMask("!0:00:00,0;1;_");
        e.setFocus();
        e.setCursorPosition(0);
        QTest::keyClicks(&e, "07"); // 7 as tens of the minutes
        EXPECT_EQ(e.cursorPosition(), 2);
        EXPECT_EQ(e.displayText(), "0:__:__,_");
        QTest::keyClicks(&e, "12345");
        EXPECT_EQ(e.validatedText(), "0:12:34,5");

        // Free text checks nothing while typing.
        TimeTextEdit frei;
        frei.setTimeText("1:05:12,3");
        EXPECT_EQ(frei.validatedText(), "1:05:12,3");
        EXPECT_EQ(TimeTextEdit::errorText(F::SecondsTens),
            "Sie haben im Sekundenbereich eine ung\u00FCltige Laufzeit eingegeben.");
    }

} // namespace
} // namespace velocan
