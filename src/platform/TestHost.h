#pragma once

#include <QtGlobal>

namespace kavri {

// The process runs under the test harness when KAVRI_TEST_HOST is set (the test main sets it).
struct TestHost {
    static bool isRunningUnitTests() { return qEnvironmentVariableIsSet("KAVRI_TEST_HOST"); }
};

} // namespace kavri
