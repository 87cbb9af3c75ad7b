#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace kavri::test {

// True when this executable runs on the test X display (scripts/test provides one).
bool onTestDisplay();

// True once a window manager manages windows: the window it announces on the root window
// exists (a manager that quit may leave its announcement behind).
bool windowManagerRuns();

// The tests of this executable that `filter` names, run again in a child process under an
// openbox started for them: a window manager must run before the application connects to the
// display. Check openboxInstalled() first.
struct ChildTestRun {
    bool finished = false;
    int exitCode = -1;
    std::string output;
    bool passed() const { return finished && exitCode == 0; }
};
bool openboxInstalled();
ChildTestRun runUnderOpenbox(const QString& filter);

} // namespace kavri::test

#define SKIP_WITHOUT_TEST_DISPLAY()                                                                          \
    if (!::kavri::test::onTestDisplay())                                                                     \
    GTEST_SKIP() << "needs KAVRI_TEST_DISPLAY (an X server)"
