#pragma once

namespace kavri {

// Opens the login window: the sign-in screen on its own.
class LoginRouting {
public:
    virtual ~LoginRouting() = default;
    // Closes the login window when one is open and opens a new one.
    virtual void openLoginWindow() = 0;
    // Closes the login window when one is open: a sign-in that succeeded leaves none behind.
    virtual void closeLoginWindow() = 0;
};

} // namespace kavri
