#pragma once

#include "account/UserProfile.h"
#include "api/HTTPServicing.h"
#include "platform/Reactive.h"

#include <optional>

namespace kavri {

// The signed-in user's profile, mirrored from the cached preference.
class UserProfileManagement {
public:
    virtual ~UserProfileManagement() = default;
    virtual std::optional<UserProfile> currentUserProfile() const = 0;
    // The current profile at subscription, then every change; never finishes.
    virtual Publisher<std::optional<UserProfile>> currentUserProfilePublisher() const = 0;
    virtual void setProfile(const UserProfile& profile) = 0;
    // Fetches the profile and stores it on success; `caller` names who asked, for the report of
    // fetches repeated within five seconds.
    virtual Publisher<RequestResult<UserProfile>> fetchProfile(const QString& caller) = 0;
};

} // namespace kavri
