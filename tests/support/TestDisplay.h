#pragma once

#include <gtest/gtest.h>

namespace kavri::test {

// True when this executable runs on the test X display (scripts/test provides one).
bool onTestDisplay();

} // namespace kavri::test

#define SKIP_WITHOUT_TEST_DISPLAY()                                                                          \
    if (!::kavri::test::onTestDisplay())                                                                     \
    GTEST_SKIP() << "needs KAVRI_TEST_DISPLAY (an X server)"
