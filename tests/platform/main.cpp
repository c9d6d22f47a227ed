#include <gtest/gtest.h>

#include <QCoreApplication>

// The Qt parts need an application object and its event loop on the test's thread.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
