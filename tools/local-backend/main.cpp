// kavri-local-backend [--port N] [--fixture FILE]
// Serves the back-end on 127.0.0.1 until interrupted; sign-in links are printed here instead
// of being e-mailed.

#include "local-backend/LocalBackend.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    int port = 8787;
    std::string fixture;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (arg == "--fixture" && i + 1 < argc) {
            fixture = argv[++i];
        } else {
            std::cerr << "usage: kavri-local-backend [--port N] [--fixture FILE]\n";
            return 2;
        }
    }
    if (!fixture.empty())
        std::cerr << "Fixtures are not read yet; serving the built-in data (" << fixture << ")\n";

    // Wait for the stop signal in this thread only; the server's threads never see it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    kavri::backend::LocalBackend backend(
        {[](const std::string& link) { std::cout << "Sign-in link: " << link << std::endl; }});
    const int bound = backend.start(port);
    if (bound < 0) {
        std::cerr << "Cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::cout << "Kavri local back-end on " << backend.apiBaseUrl() << " (web site " << backend.webBaseUrl()
              << ")" << std::endl;
    int received = 0;
    sigwait(&stopSignals, &received);
    backend.stop();
    return 0;
}
