#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QStyleFactory>

// Screens need a widget application. The environment is pinned before Qt reads it: headless, a fixed zone and
// locale; the style is the one the program uses.
int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TZ", "Europe/Berlin", 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
