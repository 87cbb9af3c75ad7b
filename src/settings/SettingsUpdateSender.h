/*
 * Declares the queue that carries settings changes to the back-end. The send methods add a change,
 * the queries read what is still queued, and failures() reports changes that did not save. A
 * change stays in the queue while its request is out, so the queries cover waiting and running
 * changes alike.
 */
#pragma once

#include "account/UserProfile.h"
#include "account/UserProfileManagement.h"
#include "account/UserServiceConfig.h"
#include "platform/Reactive.h"
#include "settings/SettingsUpdateSending.h"

#include <deque>
#include <memory>
#include <vector>

namespace kavri {

class HTTPServicing;

// The server-side list of shown event kinds that the six flags stand for.
std::vector<EventStatus> shownEventKinds(const EventDisplayPreferences& flags);

class SettingsUpdateSender final : public SettingsUpdateSending {
public:
    SettingsUpdateSender(std::shared_ptr<HTTPServicing> http, std::shared_ptr<UserProfileManagement> users);

    void sendShowEvents(const EventDisplayPreferences& flags) override;
    void sendEventNotificationTime(qint64 seconds) override;
    void sendSlackPauseNotificationsInFocus(bool value) override;
    void sendSlackShareFocusGoalInStatus(bool value) override;
    bool onItsWay(Setting setting) const override;
    std::optional<EventDisplayPreferences> showEventsOnTheirWay() const override;
    Publisher<Setting> failures() const override { return failures_.publisher(); }

private:
    struct Change {
        Setting setting;
        UserServiceConfig request;
        // Set for changes of the event flags and empty for the others; showEventsOnTheirWay()
        // tells them apart by it.
        std::optional<EventDisplayPreferences> showEvents;
    };
    void enqueue(Change change);
    void sendNext();
    void finished(const std::optional<UserProfile>& answer, ProfileRequestMark sentAt);
    void failed(Setting setting);

    std::shared_ptr<HTTPServicing> http_;
    std::shared_ptr<UserProfileManagement> users_;
    // The front one is on its way while `sending_`.
    std::deque<Change> changes_;
    // Set before a request starts and cleared once its change is popped, which keeps a second
    // request from starting meanwhile.
    bool sending_ = false;
    AnyCancellable request_;
    PassthroughSubject<Setting> failures_;
};

} // namespace kavri
