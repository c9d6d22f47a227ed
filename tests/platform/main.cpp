#include <gtest/gtest.h>

#include <cstdlib>

#include <QCoreApplication>

// The Qt parts need an application object and its event loop on the test's thread. The environment is pinned
// here, before Qt reads it: headless, a fixed zone and locale.
int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TZ", "Europe/Berlin", 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
