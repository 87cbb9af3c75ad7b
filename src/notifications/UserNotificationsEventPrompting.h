/*
 * Lets callers register the event category without knowing the implementing class.
 */
#pragma once

namespace kavri {

class UserNotificationsEventPrompting {
public:
    virtual ~UserNotificationsEventPrompting() = default;
    virtual void registerEventCategory() = 0;
};

} // namespace kavri
