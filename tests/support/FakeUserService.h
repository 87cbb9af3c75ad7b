/*
 * Magic-link, authentication and profile-fetch calls are kept in PendingCalls objects, where a
 * test finds each call's argument and answers it by index. The user's profile lives in a separate
 * subject that setProfile() and setProfileAnswer() write, so answering a fetch does not by itself
 * change the current profile. The remaining operations ignore their arguments and do nothing or
 * return a default-made publisher.
 */
#pragma once

// A user service whose requests the test answers, one by one, in any order.

#include "account/UserServiceHTTPHandling.h"

#include <QStringList>

#include <vector>

namespace kavri::test {

// The calls made of one operation; each call's publisher waits until the test answers it.
template <class T, class E = Never> class PendingCalls {
public:
    Publisher<T, E> add(QString argument) {
        // The argument and the subject are appended together, so one index names the same call in
        // both lists: the second add() is index 1 in each.
        arguments.push_back(std::move(argument));
        subjects_.emplace_back();
        return subjects_.back().publisher();
    }
    // Sends `value` and finishes the call.
    void succeed(std::size_t index, const T& value) {
        // An index for which no call was made yet makes at() throw std::out_of_range.
        subjects_.at(index).send(value);
        subjects_.at(index).sendCompletion(Completion<E>::finished());
    }
    void fail(std::size_t index, const E& error) {
        subjects_.at(index).sendCompletion(Completion<E>::failure(error));
    }
    // Answered calls stay in the list, so this is the number of calls made so far, not of those
    // still waiting, and earlier indexes never shift.
    std::size_t count() const { return arguments.size(); }

    QStringList arguments;

private:
    std::vector<PassthroughSubject<T, E>> subjects_;
};

class FakeUserService final : public UserServicing {
public:
    PendingCalls<EmptyResponse, NetworkingError> magicLinks;
    PendingCalls<RequestResult<AuthenticationResponse>> authentications;
    PendingCalls<RequestResult<UserProfile>> profileFetches;

    // UserProfileManagement
    std::optional<UserProfile> currentUserProfile() const override { return profile_.value(); }
    Publisher<std::optional<UserProfile>> currentUserProfilePublisher() const override {
        return profile_.publisher();
    }
    void setProfile(const UserProfile& profile) override { profile_.send(profile); }
    ProfileRequestMark profileRequestLeaves() override { return {}; }
    // The mark is ignored: every answer replaces the profile, whatever the order of the requests,
    // and is returned unchanged.
    UserProfile setProfileAnswer(const UserProfile& answer, ProfileRequestMark) override {
        setProfile(answer);
        return answer;
    }
    Publisher<RequestResult<UserProfile>> fetchProfile(const QString& caller) override {
        return profileFetches.add(caller);
    }

    // UserServiceHTTPHandling
    Publisher<EmptyResponse, NetworkingError> sendMagicLink(const QString& email) override {
        return magicLinks.add(email);
    }
    Publisher<RequestResult<AuthenticationResponse>> authenticate(const QString& token) override {
        return authentications.add(token);
    }
    Publisher<EmptyResponse, NetworkingError> logout(const QString&) override { return {}; }
    Publisher<EmptyResponse, NetworkingError> logoutAll() override { return {}; }
    Publisher<RequestResult<UserProfile>> updateFocusEventCalendar(const QString&) override { return {}; }
    void updateSlackPauseNotificationsInFocus(bool) override {}
    void updateSlackShareFocusGoalInStatus(bool) override {}
    void updateShowEvents(std::optional<bool>, std::optional<bool>, std::optional<bool>, std::optional<bool>,
                          std::optional<bool>, std::optional<bool>) override {}
    void updateEventNotificationTime(qint64) override {}
    Publisher<EmptyResponse, NetworkingError> inviteFriend(const QString&) override { return {}; }
    Publisher<QString, NetworkingError> referralLink() override { return {}; }

private:
    CurrentValueSubject<std::optional<UserProfile>> profile_{std::nullopt};
};

} // namespace kavri::test
