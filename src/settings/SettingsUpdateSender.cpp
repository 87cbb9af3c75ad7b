#include "settings/SettingsUpdateSender.h"

#include "account/UserProfileManagement.h"
#include "api/HTTPServicing.h"

#include <utility>

namespace kavri {

std::vector<EventStatus> shownEventKinds(const EventDisplayPreferences& f) {
    std::vector<EventStatus> kinds;
    const std::pair<bool, EventStatus> all[] = {{f.showPastEvents, EventStatus::past},
                                                {f.showTomorrowEvents, EventStatus::tomorrow},
                                                {f.showDeclinedEvents, EventStatus::declined},
                                                {f.showPendingEvents, EventStatus::pending},
                                                {f.showPersonalEvents, EventStatus::noAttendees},
                                                {f.showAllDayEvents, EventStatus::allDay}};
    for (const auto& [shown, kind] : all)
        if (shown)
            kinds.push_back(kind);
    return kinds;
}

SettingsUpdateSender::SettingsUpdateSender(std::shared_ptr<HTTPServicing> http,
                                           std::shared_ptr<UserProfileManagement> users)
    : http_(std::move(http))
    , users_(std::move(users)) {}

void SettingsUpdateSender::sendShowEvents(const EventDisplayPreferences& flags) {
    enqueue({UserServiceConfig::updateShowEventsSettings(shownEventKinds(flags)), flags});
}

void SettingsUpdateSender::sendEventNotificationTime(qint64 seconds) {
    enqueue({UserServiceConfig::updateEventNotificationsSettings(seconds), std::nullopt});
}

std::optional<EventDisplayPreferences> SettingsUpdateSender::showEventsOnTheirWay() const {
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it)
        if (it->showEvents)
            return it->showEvents;
    return std::nullopt;
}

void SettingsUpdateSender::enqueue(Change change) {
    changes_.push_back(std::move(change));
    sendNext();
}

void SettingsUpdateSender::sendNext() {
    if (sending_ || changes_.empty())
        return;
    sending_ = true;
    auto answer = std::make_shared<std::optional<UserProfile>>();
    auto done = std::make_shared<bool>(false);
    auto request = http_->authorizedRequest<UserProfile>(changes_.front().request)
                       .sink([answer](const UserProfile& profile) { *answer = profile; },
                             [this, answer, done](const Completion<NetworkingError>&) {
                                 // A failure leaves the stored profile as it is. The copy
                                 // outlives this subscription, which the next one replaces.
                                 *done = true;
                                 const std::optional<UserProfile> value = *answer;
                                 finished(value);
                             });
    if (!*done)
        request_ = std::move(request);
}

void SettingsUpdateSender::finished(const std::optional<UserProfile>& answer) {
    changes_.pop_front();
    sending_ = false;
    // The next goes first: whoever hears of the answer already sees what is still on its way.
    sendNext();
    if (answer && users_->currentUserProfile() != *answer)
        users_->setProfile(*answer);
}

} // namespace kavri
