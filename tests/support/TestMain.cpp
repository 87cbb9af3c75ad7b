#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Test discovery and plain ctest runs have no display: draw off screen unless a
    // test binary asked for a real one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Marks the process as the test host: preferences go to their own file and
    // start-up stops early.
    qputenv("KAVRI_TEST_HOST", "1");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
