/*
 * Checks SetFormDesign, which styles a window and everything under it from the look's colours and
 * font. It covers the background colour chosen by the kind of window, the chooser panel's colour
 * and bevel, which nesting levels take the look's font name, and a disabled-text grey that keeps
 * 4.5:1 contrast. Each test builds a widget tree, calls SetFormDesign once on the top window, then
 * reads palettes, fonts and frame settings back.
 */
#include "core/ui/common_look.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

using namespace velocan;

namespace {

// Reads the Window role of the palette, the role that SetFormDesign is expected to colour.
QColor windowColourOf(const QWidget& w) { return w.palette().color(QPalette::Window); }

// A label with a font of its own, as a window may set one: only the look may change it.
QLabel* ownFontLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(name, parent);
    label->setObjectName(name);
    // Gives the label a family and an 11-point size unlike the look's, so a test can tell a
    // changed name from a changed size.
    QFont font(QStringLiteral("Courier"));
    font.setPointSize(11);
    label->setFont(font);
    return label;
}

} // namespace

TEST(CommonLookTest, WindowColourFollowsTheKindOfWindow)
{
    // Each case pairs window flags with the expected colour: a frameless dialog counts as a plain
    // window, while a tool window counts as a dialog.
    const struct {
        const char* what;
        Qt::WindowFlags flags;
        QColor colour;
    } cases[] = {
        { "dialog", Qt::Dialog, look::dialogColour() },
        { "tool window", Qt::Tool, look::dialogColour() },
        { "sizeable window", Qt::Window, look::windowColour() },
        { "window without border", Qt::Dialog | Qt::FramelessWindowHint, look::windowColour() },
    };
    for (const auto& c : cases) {
        QWidget window(nullptr, c.flags);
        SetFormDesign(&window);
        EXPECT_EQ(windowColourOf(window), c.colour) << c.what;
        // Every kind of top window takes the look's font family, whatever its colour.
        EXPECT_EQ(window.font().family(), QStringLiteral("Microsoft Sans Serif")) << c.what;
    }
    QDialog dialog;
    SetFormDesign(&dialog);
    // A QDialog carries the dialog flag, so this pins the concrete value behind the look's dialog
    // colour; the main window below pins the value behind the window colour.
    EXPECT_EQ(windowColourOf(dialog), QColor(171, 194, 233));
    QMainWindow mainWindow;
    SetFormDesign(&mainWindow);
    EXPECT_EQ(windowColourOf(mainWindow), QColor(180, 201, 235));
}

TEST(CommonLookTest, ChooserPanelGetsItsColourAndBevelsOtherPanelsOnlyTheFont)
{
    QDialog window;
    auto* popUp = new QFrame(&window);
    popUp->setObjectName(QStringLiteral("PopUpPanel2"));
    auto* panel = new QFrame(&window);
    panel->setObjectName(QStringLiteral("Panel4"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    QFont big = panel->font();
    big.setPointSize(14);
    panel->setFont(big);
    popUp->setFont(big);

    SetFormDesign(&window);

    EXPECT_EQ(windowColourOf(*popUp), QColor(162, 187, 230));
    EXPECT_TRUE(popUp->autoFillBackground());
    EXPECT_EQ(popUp->frameShape(), QFrame::Box);
    EXPECT_EQ(popUp->frameShadow(), QFrame::Raised);
    EXPECT_EQ(popUp->lineWidth(), 1);
    // The 14-point size set above is replaced by 8 points, so on panels the look sets the size as
    // well as the name.
    EXPECT_EQ(popUp->font().pointSize(), 8);

    // The expected 171, 194, 233 is the dialog colour from the first test, because the parent here
    // is a QDialog and the unfilled panel draws nothing of its own.
    EXPECT_EQ(windowColourOf(*panel), QColor(171, 194, 233)) << "Panel4 shows the window's colour";
    EXPECT_FALSE(panel->autoFillBackground());
    // The frame shape and shadow the window set survive SetFormDesign.
    EXPECT_EQ(panel->frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(panel->font().pointSize(), 8);
    EXPECT_EQ(panel->font().family(), QStringLiteral("Microsoft Sans Serif"));
}

TEST(CommonLookTest, OnlyTheLevelsOfTheLookGetTheFontName)
{
    const QString lookFont = QStringLiteral("Microsoft Sans Serif");
    QMainWindow window;
    auto* client = new QWidget;
    window.setCentralWidget(client);
    auto* onWindow = ownFontLabel(QStringLiteral("LabelOnWindow"), client);
    auto* panel = new QFrame(client);
    auto* inPanel = ownFontLabel(QStringLiteral("LabelInPanel"), panel);
    auto* groupInPanel = new QGroupBox(panel);
    auto* inGroupInPanel = ownFontLabel(QStringLiteral("LabelInGroupInPanel"), groupInPanel);
    auto* innerPanel = new QFrame(panel);
    auto* inPanelInPanel = ownFontLabel(QStringLiteral("LabelInPanelInPanel"), innerPanel);
    auto* group = new QGroupBox(client);
    auto* editInGroup = new QLineEdit(group);
    editInGroup->setFont(QFont(QStringLiteral("Courier")));
    auto* tabs = new QTabWidget(client);
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("Seite"));
    auto* onTabPage = ownFontLabel(QStringLiteral("LabelOnTabPage"), page);

    // Called once on the main window, so the labels are reached only as its descendants, each at a
    // different depth.
    SetFormDesign(&window);

    EXPECT_EQ(onWindow->font().family(), lookFont);
    // The family is replaced while the 11-point size from ownFontLabel stays, unlike the 8 points
    // forced on the panels in the previous test.
    EXPECT_EQ(onWindow->font().pointSize(), 11) << "only the name changes, not the size";
    EXPECT_EQ(inPanel->font().family(), lookFont);
    EXPECT_EQ(inGroupInPanel->font().family(), lookFont);
    EXPECT_EQ(editInGroup->font().family(), lookFont);
    // The tab widget's own bar takes the name, while the label on its page keeps its own font.
    EXPECT_EQ(tabs->tabBar()->font().family(), lookFont);
    // Panels inside panels and controls on other containers keep their own font.
    EXPECT_EQ(inPanelInPanel->font().family(), QStringLiteral("Courier"));
    EXPECT_EQ(onTabPage->font().family(), QStringLiteral("Courier"));
}

TEST(CommonLookTest, DisabledTextsAndHeadingsStayReadable)
{
    // A disabled label on each colour of the look is drawn in a grey that keeps 4.5:1.
    for (const QColor& background : { look::windowColour(), look::dialogColour(), look::chooserPanelColour() })
        EXPECT_GE(look::contrastRatio(look::disabledTextColour(), background), 4.5) << background.name().toStdString();
    QDialog dialog;
    auto* label = new QLabel(QStringLiteral("Startgeld"), &dialog);
    label->setEnabled(false);
    SetFormDesign(&dialog);
    // The look writes the grey into the disabled WindowText role of the label's palette, which is
    // the colour a disabled label is drawn with.
    EXPECT_EQ(label->palette().color(QPalette::Disabled, QPalette::WindowText), look::disabledTextColour());
    EXPECT_GE(look::contrastRatio(label->palette().color(QPalette::Disabled, QPalette::WindowText),
                  label->palette().color(QPalette::Window)),
        4.5);

    // A text colour that vanishes on its background gives way to white or black.
    const QColor navy(0, 0, 128);
    // Black on navy is not readable, so white comes back; yellow on the same navy is readable and
    // is returned unchanged.
    EXPECT_EQ(look::readableTextOn(Qt::black, navy), QColor(Qt::white));
    EXPECT_EQ(look::readableTextOn(Qt::yellow, navy), QColor(Qt::yellow));
    // Light grey on white gives way to black rather than to white.
    EXPECT_EQ(look::readableTextOn(QColor(200, 200, 200), Qt::white), QColor(Qt::black));
}
