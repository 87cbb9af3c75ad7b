#include "support/TestDisplay.h"

#include <QGuiApplication>

namespace {

// Runs before the test main creates the application, so it connects to the test display.
const bool displayChosen = [] {
    const QByteArray display = qgetenv("KAVRI_TEST_DISPLAY");
    if (display.isEmpty())
        return false;
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}();

} // namespace

namespace kavri::test {

bool onTestDisplay() {
    return displayChosen && QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace kavri::test
