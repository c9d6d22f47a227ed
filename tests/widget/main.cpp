#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>

// Windows and drawings need a GUI application (fonts, pixmaps, widgets). The environment is pinned before Qt
// reads it: headless, a fixed zone and locale.
int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TZ", "Europe/Berlin", 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
