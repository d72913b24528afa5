#include <gtest/gtest.h>
#include <QApplication>
#include <cstdlib>

int main(int argc, char **argv)
{
    // Test discovery runs the binary at build time, often without a display.
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The windows keep the remembered password in the desktop keyring when they reach one;
    // tests never touch the keyring of the person running them.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
