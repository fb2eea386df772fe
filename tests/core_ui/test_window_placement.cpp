// Where windows and panels appear: windows centred on the screen, panels over their window.
#include "core/ui/info_window.h"
#include "core/ui/message_box.h"
#include "core/ui/window_placement.h"
#include "tests/support/fits_screen.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace velocan;

namespace {

using velocan::test::expectCentredOnScreen;

// Each factory builds a window in a different way; both must appear centred once shown and then
// keep the place the user moves them to.
TEST(WindowPlacementTest, WindowsOpenCentredOnTheScreenAtTheSizeTheyTakeWhenShown)
{
    const std::function<QWidget*()> windows[] = {
        [] { return new InfoWindow(TimingFamily::Keine); },
        [] {
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("laid out"));
            auto* l = new QVBoxLayout(w);
            l->addWidget(new QLabel(QStringLiteral("Eine Zeile, die dem Fenster seine Breite gibt"), w));
            // Requested before the window is shown and laid out, yet the check below expects it
            // centred at the size it takes when shown.
            centreOnScreen(w);
            return w;
        },
    };
    for (const auto& make : windows) {
        std::unique_ptr<QWidget> w(make());
        // The info window frees itself on close, so that is turned off and the unique_ptr alone
        // deletes the window.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        expectCentredOnScreen(*w);
        // Once shown, it stays where the user puts it.
        w->move(10, 10);
        w->hide();
        w->show();
        // Hiding and showing the window again must not centre it anew.
        EXPECT_EQ(w->pos(), QPoint(10, 10)) << qPrintable(w->objectName());
    }
}

TEST(WindowPlacementTest, TheMessageWindowIsCentredOnTheScreen)
{
    MessageWindow box;
    box.setMessage(QStringLiteral("Eine Meldung"), MessageWindow::Kind::Notice);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    expectCentredOnScreen(box);
}

TEST(WindowPlacementTest, APanelLiesOverItsWindowAtMostAsLargeAsTheWindowAndFollowsIt)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QPushButton(QStringLiteral("Feld"), &window);
    layout->addWidget(field);
    auto* panel = new QWidget(&window);
    auto* panelLayout = new QVBoxLayout(panel);
    auto* tall = new QLabel(QStringLiteral("Adresse"), panel);
    tall->setMinimumSize(150, 120);
    panelLayout->addWidget(tall);
    // Wraps the panel before the window is shown; isShown stays false until show is called.
    PanelOverWindow over(panel);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect fieldBefore = field->geometry();

    EXPECT_FALSE(over.isShown());
    over.show();
    EXPECT_TRUE(over.isShown());
    // Showing the panel neither grows the window nor moves its own widgets, even though the label
    // asks for 150 by 120.
    EXPECT_EQ(window.size(), QSize(400, 300));
    EXPECT_EQ(field->geometry(), fieldBefore) << "the window's own widgets stay";
    EXPECT_TRUE(window.rect().contains(panel->geometry()));
    EXPECT_EQ(panel->geometry().center(), window.rect().center());
    // childAt finds the label at the window's centre, so the panel is stacked above the button.
    EXPECT_EQ(window.childAt(window.rect().center()), tall) << "the panel lies on top";

    // This size is smaller than the label's 150 by 120 minimum; once the resize has been handled,
    // the panel must still fit inside the window.
    window.resize(120, 100);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.rect().contains(panel->geometry())) << "never larger than the window";
    over.hide();
    EXPECT_FALSE(panel->isVisible());
}

} // namespace
