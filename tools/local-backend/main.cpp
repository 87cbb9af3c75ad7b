// kavri-local-backend [--port N] [--fixture FILE] [--keep-alive-requests N] [--clock-offset SECONDS]
// Serves the back-end on 127.0.0.1 until interrupted; sign-in links are printed here instead
// of being e-mailed. --clock-offset moves the clock the back-end stamps focus sessions and its
// answers' Date with (negative: behind, as a client whose clock is ahead sees it). SIGHUP reads
// the fixture's calendar day again, its times now relative to that moment, so a running client
// can be given a new day without losing its session. SIGUSR1 prints how many requests each path
// has received ("requests: N PATH"), for benches.

#include "local-backend/LocalBackend.h"
#include "local-backend/WorkingHoursFixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <string>

namespace {

std::optional<QJsonObject> readFixture(const std::string& path) {
    QFile file(QString::fromLocal8Bit(path.c_str()));
    if (!file.open(QIODevice::ReadOnly)) {
        std::cerr << "Cannot read " << path << "\n";
        return std::nullopt;
    }
    QJsonParseError parseError;
    const auto document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        std::cerr << path << ": not a JSON object (" << parseError.errorString().toStdString() << ")\n";
        return std::nullopt;
    }
    return document.object();
}

std::optional<std::string> loadFixture(kavri::backend::LocalBackend& backend, const QJsonObject& fixture,
                                       const QDateTime& anchor) {
    if (auto error = backend.calendar().loadFixture(fixture, anchor))
        return error;
    if (auto error = backend.goals().loadFixture(fixture, anchor))
        return error;
    if (auto error = backend.review().loadFixture(fixture, anchor))
        return error;
    if (auto error = backend.loadCalendarAccounts(fixture))
        return error;
    // Settings as the client would change them, one key at a time.
    const QJsonObject settings = fixture.value("settings").toObject();
    for (auto it = settings.begin(); it != settings.end(); ++it)
        if (auto error = backend.state().updateSetting(it.key(), it.value()))
            return "settings: " + *error;
    return kavri::backend::loadWorkingHoursFixture(backend.state(), fixture, anchor);
}

void printRequestCounts(const kavri::backend::RequestLog& log) {
    std::map<std::string, int> counts;
    for (const auto& request : log.all())
        ++counts[request.path];
    for (const auto& [path, count] : counts)
        std::cout << "requests: " << count << ' ' << path << '\n';
    std::cout << std::flush;
}

} // namespace

int main(int argc, char** argv) {
    int port = 8787;
    std::string fixture;
    int clockOffset = 0;
    kavri::backend::LocalBackendOptions options;
    options.onSignInLink = [](const std::string& link) {
        std::cout << "Sign-in link: " << link << std::endl;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (arg == "--fixture" && i + 1 < argc) {
            fixture = argv[++i];
        } else if (arg == "--keep-alive-requests" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            options.keepAliveMaxRequests = std::size_t(std::atoi(argv[++i]));
        } else if (arg == "--clock-offset" && i + 1 < argc) {
            clockOffset = std::atoi(argv[++i]);
        } else {
            std::cerr << "usage: kavri-local-backend [--port N] [--fixture FILE] [--keep-alive-requests N] "
                         "[--clock-offset SECONDS]\n";
            return 2;
        }
    }
    // Fixture times are relative to this moment, the server's start.
    const QDateTime started = QDateTime::currentDateTimeUtc();
    kavri::backend::LocalBackend backend(options);
    backend.state().setClockOffset(std::chrono::seconds(clockOffset));
    if (!fixture.empty()) {
        const auto document = readFixture(fixture);
        if (!document)
            return 2;
        if (const auto error = loadFixture(backend, *document, started)) {
            std::cerr << fixture << ": " << *error << "\n";
            return 2;
        }
    }

    // Wait for the stop and reload signals in this thread only; the server's threads never see them.
    sigset_t awaitedSignals;
    sigemptyset(&awaitedSignals);
    sigaddset(&awaitedSignals, SIGINT);
    sigaddset(&awaitedSignals, SIGTERM);
    sigaddset(&awaitedSignals, SIGHUP);
    sigaddset(&awaitedSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &awaitedSignals, nullptr);

    const int bound = backend.start(port);
    if (bound < 0) {
        std::cerr << "Cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::cout << "Kavri local back-end on " << backend.apiBaseUrl() << " (web site " << backend.webBaseUrl()
              << ")" << std::endl;
    int received = 0;
    while (sigwait(&awaitedSignals, &received) == 0 && (received == SIGHUP || received == SIGUSR1)) {
        if (received == SIGUSR1) {
            printRequestCounts(backend.requests());
            continue;
        }
        const auto document = fixture.empty() ? std::nullopt : readFixture(fixture);
        if (!document)
            continue;
        const auto error = backend.calendar().loadFixture(*document, QDateTime::currentDateTimeUtc());
        if (error)
            std::cerr << fixture << ": " << *error << "\n";
        else
            std::cout << "Calendar day read again from " << fixture << std::endl;
    }
    backend.stop();
    return 0;
}
