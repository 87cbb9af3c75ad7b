#pragma once

#include "account/UserProfile.h"
#include "api/HTTPServicing.h"
#include "platform/Reactive.h"

#include <QDateTime>

#include <optional>

namespace kavri {

// The focus writes of this process as a request for the profile left.
struct ProfileRequestMark {
    quint64 focusWrites = 0;
    bool focusWriteOnItsWay = false;
    // The answer is the back-end's word on the focus session when no focus write was on its way as
    // the request left, nor left or was answered between then and `now`.
    bool backEndsWordAt(const ProfileRequestMark& now) const {
        return !focusWriteOnItsWay && now.focusWrites == focusWrites;
    }
};

// The signed-in user's profile, mirrored from the cached preference.
class UserProfileManagement {
public:
    virtual ~UserProfileManagement() = default;
    virtual std::optional<UserProfile> currentUserProfile() const = 0;
    // The current profile at subscription, then every change; never finishes.
    virtual Publisher<std::optional<UserProfile>> currentUserProfilePublisher() const = 0;
    virtual void setProfile(const UserProfile& profile) = 0;
    // Taken by a request whose answer is the profile as it leaves.
    virtual ProfileRequestMark profileRequestLeaves() = 0;
    // Stores the profile the back-end answered to a request that left at `sentAt`. A focus write
    // answered since then is not undone by it: the stored profile keeps that write's session, and
    // the session on screen and the desktop's switch stay as they are. Returns what was stored.
    virtual UserProfile setProfileAnswer(const UserProfile& answer, ProfileRequestMark sentAt) = 0;
    // Fetches the profile and stores it on success, as setProfileAnswer does (the value delivered
    // is the one stored); `caller` names who asked, for the report of
    // fetches repeated within five seconds.
    virtual Publisher<RequestResult<UserProfile>> fetchProfile(const QString& caller) = 0;
    // When the latest fetchProfile was called, on the injected clock; nothing before the first
    // (and from a holder that never asks the back-end).
    virtual std::optional<QDateTime> lastProfileRequestAt() const { return std::nullopt; }
};

} // namespace kavri
