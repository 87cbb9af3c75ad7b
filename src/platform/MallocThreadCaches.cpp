#include "platform/MallocThreadCaches.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace kavri {

namespace {

constexpr const char* tunablesVariable = "GLIBC_TUNABLES";
constexpr const char* cachesOff = "glibc.malloc.tcache_count=0";
// Set for the new start only: what GLIBC_TUNABLES was before, "-" when it was unset. Also keeps
// a start whose setting had no effect from starting again.
constexpr const char* givenVariable = "KAVRI_GIVEN_GLIBC_TUNABLES";

} // namespace

std::string tunablesWithoutThreadCaches(const char* current) {
    if (!current || !*current)
        return cachesOff;
    if (std::strstr(current, "glibc.malloc.tcache_count"))
        return {};
    return std::string(current) + ':' + cachesOff;
}

void startAgainWithoutMallocThreadCaches(char** argv) {
    if (std::getenv(givenVariable))
        return;
    const char* current = std::getenv(tunablesVariable);
    const std::string wanted = tunablesWithoutThreadCaches(current);
    if (wanted.empty())
        return;
    const std::string given = current ? current : "-";
    setenv(givenVariable, given.c_str(), 1);
    setenv(tunablesVariable, wanted.c_str(), 1);
    // By its own path, not /proc/self/exe: the process's name is taken from the path's last part.
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) {
        path[length] = '\0';
        execv(path, argv);
    }
    // Still here: carry on as started.
    forgetMallocThreadCachesSetting();
}

void forgetMallocThreadCachesSetting() {
    const char* given = std::getenv(givenVariable);
    if (!given)
        return;
    if (std::strcmp(given, "-") == 0)
        unsetenv(tunablesVariable);
    else
        setenv(tunablesVariable, std::string(given).c_str(), 1);
    unsetenv(givenVariable);
}

} // namespace kavri
