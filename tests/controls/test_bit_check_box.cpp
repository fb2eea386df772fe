/*
 * Tests TBitCheckBox by driving it with synthetic mouse and key input, counting its signals with
 * spies and reading pixels from grabbed renderings. A parameterised test runs click sequences
 * through the state cycle, with and without the grayed state. The other tests check the defaults
 * and named properties, clicks that do not count, disabled input and pictures, the clamping of
 * glyph counts, colour keying, layout under both alignments, accelerators, connectClickAndKeyUp
 * and background painting. The helpers build opaque test pictures whose bottom-left pixel is
 * magenta, so the key colour is never one of the colours under test.
 */
#include "core/controls/bit_check_box.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

using velocan::TBitCheckBox;
using State = TBitCheckBox::CheckBoxState;

namespace {

// Selects how the cycle test delivers each click: a left click at the box's centre, or a Space key
// press.
enum class Input { MouseClick, SpaceKey };

// Bitmaps are opaque; their bottom-left pixel gives the colour left out. The helpers keep that
// one pixel magenta so that the colours under test are drawn.
QPixmap twoColourStrip(int height, const QColor& left, const QColor& right)
{
    // The strip is twice as wide as it is high, so the box counts two square pictures; for
    // example, height 19 gives 38 x 19. The disabled test shows the left half while enabled and
    // the right half while disabled.
    QImage image(2 * height, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, height, height, left);
    p.fillRect(height, 0, height, height, right);
    // The painter is ended before single pixels are written and the image is converted, so both
    // see the finished fills.
    p.end();
    image.setPixelColor(0, height - 1, Qt::magenta);
    return QPixmap::fromImage(image);
}

// The ratio of width to height decides how many squares the box counts: 19 x 14 is one, and 30 x
// 10 is three.
QPixmap solid(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixelColor(0, height - 1, Qt::magenta);
    return QPixmap::fromImage(image);
}

// Grabbing renders the widget afresh on each call, so the colour reflects its current state; the
// point is in widget coordinates.
QColor pixelAt(QWidget& widget, QPoint point) { return widget.grab().toImage().pixelColor(point); }

// expected lists the state after each successive input, starting from the default Unchecked.
struct CycleCase {
    bool allowGrayed;
    Input input;
    std::vector<State> expected;
};

class BitCheckBoxCycle : public ::testing::TestWithParam<CycleCase> { };

TEST_P(BitCheckBoxCycle, EachClickMovesToTheNextStateAndReportsTheClick)
{
    const CycleCase& c = GetParam();
    TBitCheckBox box;
    box.setAllowGrayed(c.allowGrayed);
    QSignalSpy clicks(&box, &TBitCheckBox::clicked);
    QSignalSpy changes(&box, &TBitCheckBox::stateChanged);

    // Each expected state costs exactly one input, so both spies must end at the vector's length:
    // every click or Space press emits one clicked and one stateChanged.
    for (State expected : c.expected) {
        if (c.input == Input::MouseClick)
            QTest::mouseClick(&box, Qt::LeftButton, {}, box.rect().center());
        else
            QTest::keyClick(&box, Qt::Key_Space);
        EXPECT_EQ(box.state(), expected);
        EXPECT_EQ(box.isChecked(), expected == State::Checked);
    }
    EXPECT_EQ(clicks.count(), static_cast<int>(c.expected.size()));
    EXPECT_EQ(changes.count(), static_cast<int>(c.expected.size()));
}

// Without grayed the state toggles; with it, the cycle runs Unchecked, Grayed, Checked, Unchecked
// and back to Grayed.
INSTANTIATE_TEST_SUITE_P(Cycle, BitCheckBoxCycle,
    ::testing::Values(CycleCase { false, Input::MouseClick, { State::Checked, State::Unchecked, State::Checked } },
        CycleCase { true, Input::MouseClick, { State::Grayed, State::Checked, State::Unchecked, State::Grayed } },
        CycleCase { false, Input::SpaceKey, { State::Checked, State::Unchecked, State::Checked } },
        CycleCase { true, Input::SpaceKey, { State::Grayed, State::Checked, State::Unchecked, State::Grayed } }));

TEST(BitCheckBox, CheckedReadsTrueOnlyInTheCheckedStateAndSetsTheState)
{
    TBitCheckBox box;
    EXPECT_EQ(box.state(), State::Unchecked);
    // With strong focus the box takes focus by Tab and by click; the click-focus test further down
    // relies on this.
    EXPECT_EQ(box.size(), QSize(97, 17));
    EXPECT_EQ(box.focusPolicy(), Qt::StrongFocus);

    // isChecked reads false for Grayed. setChecked maps true to Checked and false to Unchecked,
    // even when starting from Grayed.
    box.setState(State::Grayed);
    EXPECT_FALSE(box.isChecked());
    box.setChecked(true);
    EXPECT_EQ(box.state(), State::Checked);
    box.setState(State::Grayed);
    box.setChecked(false);
    EXPECT_EQ(box.state(), State::Unchecked);

    // Setting a state is no click.
    QSignalSpy clicks(&box, &TBitCheckBox::clicked);
    box.setChecked(true);
    EXPECT_EQ(clicks.count(), 0);
    // The names of the properties are the ones the windows set.
    EXPECT_EQ(box.property("Checked").toBool(), true);
    // Qt's setProperty returns true only for a declared property, so this also proves that State
    // is declared rather than added as a dynamic property.
    EXPECT_TRUE(box.setProperty("State", QVariant::fromValue(State::Grayed)));
    EXPECT_EQ(box.state(), State::Grayed);
}

TEST(BitCheckBox, PressReleasedOutsideTheBoxIsNoClick)
{
    TBitCheckBox box;
    QSignalSpy clicks(&box, &TBitCheckBox::clicked);
    QTest::mousePress(&box, Qt::LeftButton, {}, box.rect().center());
    // The release lands 20 px beyond the right edge, outside the widget's rect, so the press is
    // dropped without a click or a state change.
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(box.width() + 20, 5));
    EXPECT_EQ(box.state(), State::Unchecked);
    EXPECT_EQ(clicks.count(), 0);
}

TEST(BitCheckBox, DisabledBoxIgnoresInputAndShowsTheSecondPicture)
{
    QWidget window;
    // The box is a child of a shown window so that grabbing and glyphRect reflect a laid-out,
    // visible widget.
    auto* box = new TBitCheckBox(&window);
    box->move(0, 0);
    box->setCheckedGlyph(twoColourStrip(19, Qt::red, Qt::blue));
    EXPECT_EQ(box->checkedNumGlyphs(), 2); // 38 x 19 is two square pictures
    box->setChecked(true);
    window.resize(120, 40);
    window.show();

    // glyphRect is 19 wide, which is one of the strip's two squares, so the enabled box shows only
    // the red half.
    const QPoint glyphCentre = box->glyphRect().center();
    EXPECT_EQ(box->glyphRect().width(), 19);
    EXPECT_EQ(pixelAt(*box, glyphCentre), QColor(Qt::red));

    box->setEnabled(false);
    EXPECT_EQ(pixelAt(*box, glyphCentre), QColor(Qt::blue));
    // paintedGlyph returns the picture currently drawn, here the blue half at its own coordinates.
    EXPECT_EQ(box->paintedGlyph().toImage().pixelColor(5, 5), QColor(Qt::blue));

    QSignalSpy clicks(box, &TBitCheckBox::clicked);
    // Neither a click on the glyph nor Space changes the state or emits clicked while the box is
    // disabled.
    QTest::mouseClick(box, Qt::LeftButton, {}, glyphCentre);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->state(), State::Checked);
    EXPECT_EQ(clicks.count(), 0);

    // With one picture the disabled box keeps showing it.
    box->setCheckedNumGlyphs(1);
    // With the count forced to one, the whole 38-wide strip is a single picture, so its red left
    // half appears at x 5 even while disabled.
    EXPECT_EQ(box->glyphRect().width(), 38);
    EXPECT_EQ(pixelAt(*box, QPoint(5, box->glyphRect().center().y())), QColor(Qt::red));
}

TEST(BitCheckBox, GlyphCountsAreHeldToOneOrTwoAndANullGlyphRestoresTheDefault)
{
    TBitCheckBox box;
    // Counts are clamped: 0 becomes 1 and 5 becomes 2.
    box.setGrayedNumGlyphs(0);
    EXPECT_EQ(box.grayedNumGlyphs(), 1);
    box.setGrayedNumGlyphs(5);
    EXPECT_EQ(box.grayedNumGlyphs(), 2);

    box.setUncheckedGlyph(solid(30, 10, Qt::red)); // three squares
    EXPECT_EQ(box.uncheckedNumGlyphs(), 2);
    // A null pixmap brings back the built-in 19 x 14 unchecked picture.
    box.setUncheckedGlyph(QPixmap());
    EXPECT_EQ(box.uncheckedGlyph().size(), QSize(19, 14));
}

TEST(BitCheckBox, BitmapWithoutAlphaLeavesOutItsBottomLeftColour)
{
    // The magenta fill matches the bottom-left key pixel, so all of it except the red 5 x 5 square
    // at (7, 4) is left out. The point (9, 6) falls inside the red square, and (1, 6) shows the
    // box colour green.
    QImage image(19, 14, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter(&image).fillRect(7, 4, 5, 5, Qt::red);
    TBitCheckBox box;
    box.setUncheckedGlyph(QPixmap::fromImage(image));
    box.setColor(Qt::green);

    const QRect glyph = box.glyphRect();
    EXPECT_EQ(pixelAt(box, glyph.topLeft() + QPoint(9, 6)), QColor(Qt::red));
    EXPECT_EQ(pixelAt(box, glyph.topLeft() + QPoint(1, 6)), QColor(Qt::green));
}

TEST(BitCheckBox, AlignmentPutsTheGlyphBesideTheCaption)
{
    QWidget window;
    auto* box = new TBitCheckBox(&window);
    box->setCaption(QStringLiteral("Startgeld bezahlt"));
    box->setUncheckedGlyph(solid(19, 14, Qt::red));
    box->resize(200, 17);
    window.show();

    // Right justify (the default): glyph at the left, caption after it.
    EXPECT_EQ(box->alignment(), TBitCheckBox::LeftRight::RightJustify);
    // Caption starts at 23: the 19-pixel glyph plus a 4-pixel gap.
    EXPECT_EQ(box->glyphRect().left(), 0);
    EXPECT_EQ(box->captionRect().left(), 19 + 4);
    EXPECT_EQ(pixelAt(*box, QPoint(2, 8)), QColor(Qt::red));

    box->setAlignment(TBitCheckBox::LeftRight::LeftJustify);
    // Under LeftJustify the order flips: caption from x 1, glyph flush against the right edge, and
    // the old glyph spot no longer red.
    EXPECT_EQ(box->captionRect().left(), 1);
    EXPECT_EQ(box->glyphRect().right(), box->width() - 1);
    EXPECT_GT(box->captionRect().right(), box->captionRect().left());
    EXPECT_LT(box->captionRect().right(), box->glyphRect().left());
    EXPECT_EQ(pixelAt(*box, QPoint(box->width() - 3, 8)), QColor(Qt::red));
    EXPECT_NE(pixelAt(*box, QPoint(2, 8)), QColor(Qt::red));
}

// Puts a line edit ahead of the box and leaves focus in it, so accelerator tests start from
// another widget.
class BitCheckBoxWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        box = new TBitCheckBox(&window);
        box->setCaption(QStringLiteral("&Nummernkreise verwenden"));
        layout->addWidget(edit);
        layout->addWidget(box);
        window.show();
        window.activateWindow();
        // Shortcuts and focus changes reach only the active window, so the fixture waits for
        // activation before any key is sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
    }

    QWidget window;
    QLineEdit* edit = nullptr;
    TBitCheckBox* box = nullptr;
};

TEST_F(BitCheckBoxWindow, AcceleratorFocusesAndTogglesWithoutClick)
{
    QSignalSpy clicks(box, &TBitCheckBox::clicked);
    // Alt+N matches the & in the caption: the box toggles to Checked and takes focus, yet emits no
    // clicked.
    QTest::keyClick(edit, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(box->state(), State::Checked);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(clicks.count(), 0);

    // A disabled box does not answer its accelerator.
    box->setEnabled(false);
    edit->setFocus();
    // While disabled, Alt+N leaves both the state and the focus where they were.
    QTest::keyClick(edit, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(box->state(), State::Checked);
    EXPECT_TRUE(edit->hasFocus());

    // A new caption takes its own accelerator.
    box->setEnabled(true);
    // After the new caption Alt+N no longer reaches the box, and only Alt+G toggles it back to
    // Unchecked.
    box->setCaption(QStringLiteral("Start&geld"));
    QTest::keyClick(edit, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(box->state(), State::Checked);
    QTest::keyClick(edit, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(box->state(), State::Unchecked);
}

TEST_F(BitCheckBoxWindow, ClickTakesTheFocusAndBothClickAndKeyReleaseRunTheEffect)
{
    int effects = 0;
    // The callback runs on every clicked and on every keyReleased of the box.
    velocan::connectClickAndKeyUp(box, &window, [&effects] { ++effects; });

    QTest::mouseClick(box, Qt::LeftButton, {}, box->glyphRect().center());
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(effects, 1);

    // Space: the press clicks, the release is a key release over the box.
    QSignalSpy released(box, &TBitCheckBox::keyReleased);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->state(), State::Unchecked);
    // Trace: mouse click 1; Space press emits clicked, 2; Space release emits keyReleased, 3.
    EXPECT_EQ(effects, 3);
    ASSERT_EQ(released.count(), 1);
    // keyReleased carries the key code as its first argument.
    EXPECT_EQ(released.at(0).at(0).toInt(), static_cast<int>(Qt::Key_Space));

    // The repeats of a held key are not releases.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(box, &repeat);
    EXPECT_EQ(effects, 3);
}

} // namespace

// A box without a colour of its own must not paint a stripe of the window colour over the
// group box or panel it stands on, which may paint itself in another colour than its palette's.
class GreenSurface : public QWidget {
protected:
    // Fills with green regardless of the palette, so any pixel that is not green was painted by
    // the box.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::green); }
};

TEST(BitCheckBox, WithoutAColourItShowsWhatItStandsOn)
{
    GreenSurface window;
    auto* box = new TBitCheckBox(&window);
    box->setCaption(QStringLiteral("x"));
    box->setGeometry(0, 0, 200, 17);
    window.resize(220, 30);
    window.show();
    // x 190 lies inside the 200-wide box but past the one-letter caption, so only background is
    // drawn there.
    const QPoint behindTheBox(190, 8); // right of the caption, inside the box
    EXPECT_EQ(window.grab().toImage().pixelColor(behindTheBox), QColor(Qt::green));

    // With a colour of its own the box fills its background, which covers the green surface.
    box->setColor(Qt::yellow);
    EXPECT_EQ(window.grab().toImage().pixelColor(behindTheBox), QColor(Qt::yellow));
}
