#pragma once

#include <gtest/gtest.h>

namespace kavri::test {

// True when this executable runs on the test X display (scripts/test provides one).
bool onTestDisplay();

// True once a window manager manages windows: the window it announces on the root window
// exists (a manager that quit may leave its announcement behind).
bool windowManagerRuns();

} // namespace kavri::test

#define SKIP_WITHOUT_TEST_DISPLAY()                                                                          \
    if (!::kavri::test::onTestDisplay())                                                                     \
    GTEST_SKIP() << "needs KAVRI_TEST_DISPLAY (an X server)"
