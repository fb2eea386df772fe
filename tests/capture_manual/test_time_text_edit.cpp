// The time field shared by every window that takes times: acceptance by its own places, the layout
// of given texts and the tens-digit checks.
#include "core/controls/time_text_edit.h"

#include "core/controls/blind_entry.h"
#include "platform/sound.h"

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

    // A key the field refuses is refused in its place: the place stays open, the caret moves past it,
    // so the keys after it keep their places and never fill the refused one; the field is marked
    // and its text no time until the place is typed again. (The caret used to go back to the refused
    // place, and "017650" became 0:17:50 with the next key in the tenths.)
    TEST(TimeTextEdit, ARefusedKeyIsRefusedInItsPlace)
    {
        platform::SilentSound sound;
        TimeTextEdit e;
        e.setSound(&sound);
        e.setTimeMask("!0:00:00,0;1;_");
        const struct {
            const char* keys;
            const char* shown;
            F error;
            int beeps;
        } cases[] = {
            { "017650", "0:17:_5,0", F::RefusedKey, 1 }, // a tens digit of the seconds
            { "077550", "0:_7:55,0", F::RefusedKey, 1 }, // a tens digit of the minutes
            { "01a550", "0:1_:55,0", F::RefusedKey, 1 }, // a letter
            { "0175500", "0:17:55,0", F::RefusedKey, 1 }, // a digit beyond the last place
            { "0176\b550", "0:17:55,0", F::NoError, 1 }, // Backspace takes the refused key away
            { "01754\b50", "0:17:55,0", F::NoError, 0 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.keys);
            e.clear();
            EXPECT_FALSE(e.holdsRefusedKey());
            e.setFocus();
            e.setCursorPosition(0);
            const int beeps = sound.beeps();
            for (const char* k = c.keys; *k; ++k) {
                if (*k == '\b')
                    QTest::keyClick(&e, Qt::Key_Backspace);
                else
                    QTest::keyClick(&e, *k);
            }
            EXPECT_EQ(e.displayText(), c.shown);
            EXPECT_EQ(e.error(), c.error);
            EXPECT_EQ(sound.beeps() - beeps, c.beeps);
            EXPECT_EQ(refusalmark::shown(&e), c.error == F::RefusedKey);
        }
        // Typed again, the refused place takes its digit; typed over whole, the field is the new time.
        e.clear();
        e.setCursorPosition(0);
        QTest::keyClicks(&e, "017650");
        e.setCursorPosition(5);
        QTest::keyClicks(&e, "5");
        EXPECT_EQ(e.validatedText(), "0:17:55,0");
        EXPECT_FALSE(refusalmark::shown(&e));
        QTest::keyClicks(&e, "a");
        e.selectAll();
        QTest::keyClicks(&e, "018010");
        EXPECT_EQ(e.validatedText(), "0:18:01,0");

        // Free text checks the tens when it is read; a character no time holds takes its place as "?".
        TimeTextEdit frei;
        frei.setTimeText("1:05:12,3");
        EXPECT_EQ(frei.validatedText(), "1:05:12,3");
        frei.clear();
        QTest::keyClicks(&frei, "17:5x,0");
        EXPECT_EQ(frei.text(), "17:5?,0");
        EXPECT_EQ(frei.error(), F::RefusedKey);
        EXPECT_EQ(TimeTextEdit::errorText(F::SecondsTens),
            "Sie haben im Sekundenbereich eine ung\u00FCltige Laufzeit eingegeben.");
    }

} // namespace
} // namespace velocan
