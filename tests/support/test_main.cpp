// Runs GoogleTest inside a Qt application object, headless, so tests may use timers, sockets
// and (for window tests) widgets.
#include "tests/support/test_session.h"

#include <gtest/gtest.h>

#ifdef VELOCAN_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    velocan::test::TestSession::promptGuard = [](const QString& text) {
        ADD_FAILURE() << "prompt while a socket event is handled: " << text.toStdString();
    };
    return RUN_ALL_TESTS();
}
