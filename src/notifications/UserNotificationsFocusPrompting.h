#pragma once

namespace kavri {

class UserNotificationsFocusPrompting {
public:
    virtual ~UserNotificationsFocusPrompting() = default;
    virtual void registerFocusCategory() = 0;
};

} // namespace kavri
