#pragma once

#include "core/ui/common_look.h"
#include "tests/window_walk/screen_fit.h"
#include "tests/window_walk/text_fit.h"
#include "tests/window_walk/window_walker.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <iostream>

namespace velocan::test {

// Sets the program up as its main() does (font substitutions, German Qt dialogs) and makes sure
// the look's font is the one the windows are measured for.
inline void setUpLikeTheProgram(const QString& program)
{
    look::setUpProgram(program);
    QString family;
    ASSERT_TRUE(lookFontIsMetricCompatible(&family))
        << "The look's font resolves to " << family.toStdString()
        << ", not to Liberation Sans: run scripts/install-deps.sh (fonts-liberation2).";
    // Windows are placed on the screen they open on: it must be one of the screens they must fit.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_TRUE(screen == kLaptopScreen || screen == kSmallScreen)
        << "The walk runs on a 1366x768 or a 1024x768 screen: start it through ctest, or with "
           "QT_QPA_PLATFORM=offscreen:configfile=tests/window_walk/laptop_screen.json (or small_screen.json)";
}

// Fails with every finding of the walk (a cut text, a window or panel past the screen, a grid
// that hides columns or rows, Escape ignored), one per line, and names the windows checked.
inline void expectNoCutTexts(const WindowWalker& walker, int atLeastWindows)
{
    // VELOCAN_WALK_LIST=1 lists the windows the walk checked.
    if (qEnvironmentVariableIntValue("VELOCAN_WALK_LIST"))
        std::cout << walker.checkedWindows().join(u'\n').toStdString() << std::endl;
    EXPECT_GE(walker.checkedWindows().size(), atLeastWindows) << walker.checkedWindows().join(u'\n').toStdString();
    EXPECT_TRUE(walker.findings().isEmpty()) << walker.findings().size() << " findings:\n"
                                             << walker.findings().join(u'\n').toStdString();
}

} // namespace velocan::test
