#pragma once

#include <QString>

#include <functional>

namespace kavri {

class UserNotificationsFocusPrompting {
public:
    virtual ~UserNotificationsFocusPrompting() = default;
    virtual void registerFocusCategory() = 0;
    // A focus-break notification with its skip action; each one is new, none replaces another.
    virtual void sendFocusNotification(const QString& title, const QString& body,
                                       std::function<void()> completion) = 0;
};

} // namespace kavri
