#pragma once

#include "tests/support/overlapping_controls.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace velocan::test {

// The laptop screens every window must fit, and the smaller one the main windows must fit.
inline const QSize kLaptopScreen(1366, 768);
inline const QSize kSmallScreen(1024, 768);

// Expects a shown window, frame included, to fit a screen of `screen`.
inline void expectWindowFits(const QWidget& window, const QSize& screen)
{
    const QRect frame = window.frameGeometry();
    EXPECT_LE(frame.width(), screen.width()) << qPrintable(window.objectName());
    EXPECT_LE(frame.height(), screen.height()) << qPrintable(window.objectName());
}

// Expects `widget` to be shown and to lie whole inside its window's client area.
inline void expectInsideWindow(const QWidget& widget)
{
    const QWidget* window = widget.window();
    EXPECT_TRUE(widget.isVisible()) << qPrintable(widget.objectName());
    const QRect placed(widget.mapTo(window, QPoint(0, 0)), widget.size());
    EXPECT_TRUE(window->rect().contains(placed))
        << qPrintable(widget.objectName()) << " at " << placed.x() << "," << placed.y() << " " << placed.width() << "x"
        << placed.height() << " in " << window->width() << "x" << window->height();
}

// Expects no control of a shown window to lie over another one.
inline void expectNoOverlaps(const QWidget& window)
{
    const QStringList found = overlappingControls(window);
    EXPECT_TRUE(found.isEmpty()) << qPrintable(found.join(u'\n'));
}

// Expects a label to show its whole text: as wide as the text asks for.
inline void expectTextWhole(const QLabel& label)
{
    EXPECT_TRUE(label.isVisible()) << qPrintable(label.text());
    EXPECT_GE(label.width(), label.sizeHint().width()) << qPrintable(label.text());
}

// Expects a shown window centred on the free area of the primary screen, or, where it is larger
// than that area, at its top or left edge.
inline void expectCentredOnScreen(const QWidget& window)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    auto expected
        = [](int start, int length, int size) { return size >= length ? start : start + (length - size) / 2; };
    EXPECT_LE(std::abs(frame.x() - expected(area.x(), area.width(), frame.width())), 1)
        << qPrintable(window.objectName());
    EXPECT_LE(std::abs(frame.y() - expected(area.y(), area.height(), frame.height())), 1)
        << qPrintable(window.objectName()) << " frame " << frame.width() << "x" << frame.height() << " screen "
        << area.width() << "x" << area.height();
}

} // namespace velocan::test
