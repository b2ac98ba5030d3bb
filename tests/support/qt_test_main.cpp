// SPDX-License-Identifier: GPL-3.0-or-later
// main() for tests that need a QApplication: a plain one, or with TALVO_GAME_APPLICATION the one
// the game runs. The offscreen platform is the default, so listing the tests at build time
// (gtest_discover_tests) needs no display.
#include <QApplication>
#include <gtest/gtest.h>

#ifdef TALVO_GAME_APPLICATION
#include "app/program.h"
using TestApplication = talvo::GameApplication;
#else
using TestApplication = QApplication;
#endif

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
