#pragma once

// The back-end on 127.0.0.1, in memory. Tests start it in-process on a free port:
//
//   kavri::backend::LocalBackend backend;
//   backend.start();                 // any free port
//   backend.rejectNext(1, "/auth/profile");

#include "local-backend/BackendState.h"
#include "local-backend/CalendarStore.h"
#include "local-backend/FaultInjector.h"
#include "local-backend/GoalStore.h"
#include "local-backend/RequestLog.h"
#include "local-backend/ReviewStore.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace kavri::backend {

class BackendRouter;

struct LocalBackendOptions {
    // Receives each sign-in link that a real back-end would send by e-mail.
    std::function<void(const std::string& link)> onSignInLink;
    // The web site named in the notes of the focus blockers it writes, which the application
    // must know as its own; empty: this back-end's web root.
    std::string blockerWebSite = {};
    // How long an idle connection is kept, and after how many requests one is ended: a web
    // server's habits, so that a client's kept connections are seen as users see them. stop()
    // ends kept connections itself, whoever holds them.
    std::chrono::seconds keepAliveTimeout{300};
    std::size_t keepAliveMaxRequests = 1000;
};

class LocalBackend {
public:
    explicit LocalBackend(LocalBackendOptions options = {});
    ~LocalBackend();
    LocalBackend(const LocalBackend&) = delete;
    LocalBackend& operator=(const LocalBackend&) = delete;

    // Listens on 127.0.0.1:port (0: any free port); returns the port, or -1 when it is taken.
    int start(int port = 0);
    // Ends the connections clients keep open, then the server.
    void stop();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string origin() const;
    // The API root ("<origin>/") and the web-site root ("<origin>/web/").
    std::string apiBaseUrl() const;
    std::string webBaseUrl() const;

    BackendState& state() { return state_; }
    RequestLog& requests() { return log_; }
    // The day's events and the calendar accounts: the day generated around the time of start(),
    // unless a day was set before.
    CalendarStore& calendar() { return calendar_; }
    // The daily goals: a few seeded for the day of start() unless goals were set before.
    GoalStore& goals() { return goals_; }
    // Mood and reflection entries and the figures of past days; seeded at start() unless set.
    ReviewStore& review() { return review_; }

    // Replaces the calendar accounts, the profile's account list with them.
    void useCalendarAccounts(const QJsonArray& accounts);
    // The fixture's "calendarAccounts": a list of accounts, or {"accounts": N, "calendarsEach": M}
    // for that many generated ones; nothing changes without the key. An error text when malformed.
    std::optional<std::string> loadCalendarAccounts(const QJsonObject& fixture);

    // Fault injection; `pathPrefix` limits a fault to paths starting with it ("/auth/refresh").
    void addFault(Fault fault);
    void respondNext(int count, int status, std::string body = {}, std::string pathPrefix = {});
    void delayNext(int count, std::chrono::milliseconds delay, std::string pathPrefix = {});
    void malformNext(int count, std::string pathPrefix = {});
    void dropNext(int count, std::string pathPrefix = {});
    // Answers promise a body (`body`, or a day's events) and send half of it before closing.
    void truncateNext(int count, std::string pathPrefix = {}, std::string body = {});
    void rejectNext(int count, std::string pathPrefix = {});
    // Carries the requests out, then resets their connections before any byte of the answers.
    void loseAnswerNext(int count, std::string pathPrefix = {});
    // Reset their connections before any byte of the answers without carrying them out, as a
    // kept connection the server no longer serves does.
    void leaveUnservedNext(int count, std::string pathPrefix = {});
    // Carry the requests out at once and hold their answers for `delay` (a later change on the
    // server does not show in them).
    void holdAnswerNext(int count, std::chrono::milliseconds delay, std::string pathPrefix = {});
    void clearFaults();

private:
    void endKeptConnections() const;

    LocalBackendOptions options_;
    BackendState state_;
    FaultInjector faults_;
    RequestLog log_;
    CalendarStore calendar_;
    GoalStore goals_;
    ReviewStore review_;
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<BackendRouter> router_;
    std::thread thread_;
    int port_ = -1;
};

} // namespace kavri::backend
