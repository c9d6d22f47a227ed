#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>

#include "views/ControlStyle.h"

// Every test program that draws or shows screens: a GUI application in the programs' control style, that stays
// up when a test closes its last window. The environment is pinned before Qt reads it: headless, a fixed zone and
// locale.
int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TZ", "Europe/Berlin", 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    QApplication app(argc, argv);
    QApplication::setStyle(vesk::makeControlStyle());
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
