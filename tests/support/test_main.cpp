// GoogleTest entry for every test executable: an offscreen application and a private data folder.
#include "test_env.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Taviro");
    QApplication::setApplicationName("Taviro UV-Vis");
    ::testing::InitGoogleTest(&argc, argv);
    taviro::test::TestHome home;
    return RUN_ALL_TESTS();
}
