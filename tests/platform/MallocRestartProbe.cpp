// Starts again as the application does, then prints what it was started with, as
// "pid name arguments|GLIBC_TUNABLES seen at start|GLIBC_TUNABLES left for children".
#include "platform/MallocThreadCaches.h"

#include <sys/prctl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    kavri::startAgainWithoutMallocThreadCaches(argv);
    const char* seen = std::getenv("GLIBC_TUNABLES");
    const std::string atStart = seen ? seen : "(unset)";
    kavri::forgetMallocThreadCachesSetting();
    const char* left = std::getenv("GLIBC_TUNABLES");
    std::string arguments;
    for (int i = 1; i < argc; ++i)
        arguments += std::string(i > 1 ? " " : "") + argv[i];
    char name[17] = {};
    prctl(PR_GET_NAME, name);
    std::printf("%d %s %s|%s|%s\n", int(getpid()), name, arguments.c_str(), atStart.c_str(),
                left ? left : "(unset)");
    return 0;
}
