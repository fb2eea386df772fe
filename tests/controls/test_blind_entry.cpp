// The controls of the fields typed blind: a key refused in its place, the red mark that leaves the
// text in view, the hold of a refused entry until the user has seen it, and no default button.
#include "core/controls/blind_entry.h"
#include "platform/sound.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    // Pixels darker than the field's light background: the text drawn.
    int darkPixels(QWidget& field)
    {
        const QImage image = field.grab().toImage();
        int dark = 0;
        for (int y = 4; y < image.height() - 4; ++y)
            for (int x = 6; x < image.width() - 6; ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    ++dark;
        return dark;
    }

    TEST(DigitField, ARefusedKeyTakesItsPlaceAndTheMarkLeavesTheTextInView)
    {
        platform::SilentSound sound;
        QWidget window;
        auto* field = new DigitField(QStringLiteral("Edit1"), &window);
        (new QVBoxLayout(&window))->addWidget(field);
        field->setSound(&sound);
        field->setMaxLength(4);
        // The style sheet a window gives its enabled fields, which reaches the field's children.
        field->setStyleSheet(QStringLiteral("background-color: white"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        field->setFocus();

        QTest::keyClicks(field, QStringLiteral("1a7"));
        EXPECT_EQ(field->text(), QStringLiteral("1?7"));
        EXPECT_TRUE(field->holdsRefusedKey());
        EXPECT_TRUE(refusalmark::shown(field));
        EXPECT_EQ(sound.beeps(), 1);
        EXPECT_GT(darkPixels(*field), 20) << "the mark hides the text";

        // Backspace takes the refused key away as any key: the digits typed are the number.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QStringLiteral("27"));
        EXPECT_EQ(field->text(), QStringLiteral("127"));
        EXPECT_FALSE(field->holdsRefusedKey());
        EXPECT_FALSE(refusalmark::shown(field));

        // A digit beyond the last place is refused, and the entry with it until the text changes.
        QTest::keyClicks(field, QStringLiteral("45"));
        EXPECT_EQ(field->text(), QStringLiteral("1274"));
        EXPECT_TRUE(field->holdsRefusedKey());
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_FALSE(field->holdsRefusedKey());
        field->setText(QStringLiteral("12"));
        EXPECT_FALSE(refusalmark::shown(field));
    }

    TEST(RefusedEntryHold, EveryKeyIsRefusedUntilEscapeOrAClickThenTheNextKeysReplaceTheEntry)
    {
        platform::SilentSound sound;
        QDialog window;
        auto* field = new DigitField(&window);
        auto* other = new QLineEdit(&window);
        auto* button = new QPushButton(QStringLiteral("&Speichern"), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        layout->addWidget(button);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setText(QStringLiteral("97"));

        QString refused;
        holdRefusedEntry(field, sound, [&](const QString& keys) { refused = keys; });
        EXPECT_TRUE(isHeldRefused(field));
        EXPECT_TRUE(refusalmark::shown(field));
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(field->selectedText(), QStringLiteral("97"));
        // Keys typed blind, a shortcut and Escape: refused, nothing else acts, the window stays.
        QTest::keyClicks(field, QStringLiteral("12"));
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Tab);
        QTest::keyClick(field, Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(field->text(), QStringLiteral("97"));
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(sound.beeps(), 5);
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(isHeldRefused(field));
        EXPECT_TRUE(refused.startsWith(QStringLiteral("12\u23CE\u21E5"))) << refused.toStdString();
        // Seen: the next keys replace the entry whole, and the mark goes with it.
        EXPECT_TRUE(refusalmark::shown(field));
        QTest::keyClicks(field, QStringLiteral("17"));
        EXPECT_EQ(field->text(), QStringLiteral("17"));
        EXPECT_FALSE(refusalmark::shown(field));

        // A click in the field ends a hold as Escape does.
        holdRefusedEntry(field, sound);
        QTest::mouseClick(field, Qt::LeftButton);
        EXPECT_FALSE(isHeldRefused(field));
        EXPECT_EQ(field->selectedText(), QStringLiteral("17"));
    }

    TEST(WithoutDefaultButton, EnterInAFieldPressesNoButton)
    {
        QDialog window;
        auto* field = new QLineEdit(&window);
        auto* search = new QPushButton(QStringLiteral("..."), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(search);
        int clicks = 0;
        QObject::connect(search, &QPushButton::clicked, [&] { ++clicks; });
        withoutDefaultButton(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(clicks, 0);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(search->isDefault());
    }

} // namespace
} // namespace velocan::test
