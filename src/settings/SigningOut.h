#pragma once

#include <QString>

#include <functional>

namespace kavri {

// Signing out, owned by the process rather than by a page: a request runs to its end (tokens
// wiped, settings window closed) even when the page that started it is gone. A call while one
// runs sends nothing, except a sign-out everywhere during a plain one, which is sent as well; every
// `done` runs once all that was sent has finished.
class SigningOut {
public:
    virtual ~SigningOut() = default;
    // Ends a running focus session without waiting, posts "auth/logout" with `refreshToken`,
    // then signs out locally whatever the answer; `done` runs once the request has finished.
    virtual void logout(const QString& refreshToken, std::function<void()> done) = 0;
    // The same with "auth/logout-all"; a failure also tells the user that other sessions may
    // still be signed in.
    virtual void logoutFromAllSessions(std::function<void()> done) = 0;
};

} // namespace kavri
