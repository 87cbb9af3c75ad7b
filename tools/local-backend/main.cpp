// kavri-local-backend [--port N] [--fixture FILE]
// Serves the back-end on 127.0.0.1 until interrupted; sign-in links are printed here instead
// of being e-mailed.

#include "local-backend/LocalBackend.h"
#include "local-backend/WorkingHoursFixture.h"

#include <QFile>
#include <QJsonDocument>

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
    // Fixture times are relative to this moment, the server's start.
    const QDateTime started = QDateTime::currentDateTimeUtc();
    kavri::backend::LocalBackend backend(
        {[](const std::string& link) { std::cout << "Sign-in link: " << link << std::endl; }});
    if (!fixture.empty()) {
        QFile file(QString::fromLocal8Bit(fixture.c_str()));
        if (!file.open(QIODevice::ReadOnly)) {
            std::cerr << "Cannot read " << fixture << "\n";
            return 2;
        }
        QJsonParseError parseError;
        const auto document = QJsonDocument::fromJson(file.readAll(), &parseError);
        if (!document.isObject()) {
            std::cerr << fixture << ": not a JSON object (" << parseError.errorString().toStdString()
                      << ")\n";
            return 2;
        }
        if (const auto error = backend.calendar().loadFixture(document.object(), started)) {
            std::cerr << fixture << ": " << *error << "\n";
            return 2;
        }
        if (const auto error = backend.goals().loadFixture(document.object(), started)) {
            std::cerr << fixture << ": " << *error << "\n";
            return 2;
        }
        if (const auto error = backend.review().loadFixture(document.object(), started)) {
            std::cerr << fixture << ": " << *error << "\n";
            return 2;
        }
        if (const auto error = backend.loadCalendarAccounts(document.object())) {
            std::cerr << fixture << ": " << *error << "\n";
            return 2;
        }
        if (const auto error =
                kavri::backend::loadWorkingHoursFixture(backend.state(), document.object(), started)) {
            std::cerr << fixture << ": " << *error << "\n";
            return 2;
        }
    }

    // Wait for the stop signal in this thread only; the server's threads never see it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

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
