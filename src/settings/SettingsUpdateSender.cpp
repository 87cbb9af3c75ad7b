/*
 * Sends changes of the server-side settings from a queue, one request at a time. Each send method
 * wraps its value in a Change and hands it to enqueue(), which calls sendNext(); that starts the
 * front change unless a request is already out. The completion runs finished(), which drops the
 * front, starts the next change, and then either passes on the returned profile or lets failed()
 * publish the setting.
 */
#include "settings/SettingsUpdateSender.h"

#include "account/UserProfileManagement.h"
#include "api/HTTPServicing.h"
#include "core/PreferenceKeys.h"
#include "platform/Preferences.h"

#include <algorithm>
#include <utility>

namespace kavri {

std::vector<EventStatus> shownEventKinds(const EventDisplayPreferences& f) {
    std::vector<EventStatus> kinds;
    // The table's order is the order of the result: with just past and all-day events on it is
    // {past, allDay}, with all six flags off it is empty.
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
    enqueue(
        {Setting::showEvents, UserServiceConfig::updateShowEventsSettings(shownEventKinds(flags)), flags});
}

void SettingsUpdateSender::sendEventNotificationTime(qint64 seconds) {
    enqueue({Setting::eventNotificationTime, UserServiceConfig::updateEventNotificationsSettings(seconds),
             std::nullopt});
}

void SettingsUpdateSender::sendSlackPauseNotificationsInFocus(bool value) {
    enqueue({Setting::slackPauseNotifications,
             UserServiceConfig::updateSlackSettingsPauseNotificationInFocus(value), std::nullopt});
}

void SettingsUpdateSender::sendSlackShareFocusGoalInStatus(bool value) {
    enqueue({Setting::slackShareFocusGoal,
             UserServiceConfig::updateSlackSettingsShareFocusGoalInStatus(value), std::nullopt});
}

bool SettingsUpdateSender::onItsWay(Setting setting) const {
    return std::any_of(changes_.begin(), changes_.end(),
                       [setting](const Change& c) { return c.setting == setting; });
}

std::optional<EventDisplayPreferences> SettingsUpdateSender::showEventsOnTheirWay() const {
    // Searched from the back, so the newest flags win: with flags A, a lead time and flags B
    // queued, B is returned. Changes of other settings carry no flags and are passed over.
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
    // Shared with the callbacks, as they may run before or after this method returns. A completion
    // that finds no value here counts as a failure.
    auto answer = std::make_shared<std::optional<UserProfile>>();
    auto done = std::make_shared<bool>(false);
    const ProfileRequestMark sentAt = users_->profileRequestLeaves();
    auto request = http_->authorizedRequest<UserProfile>(changes_.front().request)
                       .sink([answer](const UserProfile& profile) { *answer = profile; },
                             [this, answer, done, sentAt](const Completion<NetworkingError>&) {
                                 // A failure leaves the stored profile as it is. The copy
                                 // outlives this subscription, which the next one replaces.
                                 *done = true;
                                 const std::optional<UserProfile> value = *answer;
                                 finished(value, sentAt);
                             });
    // The request may complete inside sink(). finished() has then already run and may have stored
    // the next change's subscription in request_; storing this one over it would drop that
    // request.
    if (!*done)
        request_ = std::move(request);
}

void SettingsUpdateSender::finished(const std::optional<UserProfile>& answer, ProfileRequestMark sentAt) {
    // Read before the pop, since the front entry is gone afterwards. Once popped, the change no
    // longer counts in onItsWay().
    const Setting setting = changes_.front().setting;
    changes_.pop_front();
    sending_ = false;
    // The next goes first: whoever hears of the answer already sees what is still on its way.
    sendNext();
    if (!answer)
        failed(setting);
    else if (users_->currentUserProfile() != *answer)
        users_->setProfileAnswer(*answer, sentAt);
}

void SettingsUpdateSender::failed(Setting setting) {
    // The reminders read the lead time stored here: it goes back to the back-end's.
    const auto profile = users_->currentUserProfile();
    // With lead times 300 and 600 queued and 300 failing, the stored value stays, because the
    // change to 600 is still on its way. Without a lead time in the profile there is nothing to go
    // back to.
    if (setting == Setting::eventNotificationTime && !onItsWay(setting) && profile && profile->settings &&
        profile->settings->meetings_sendNotificationBeforeMeetingInSec)
        Preferences::set(PreferenceKeys::joinEventNotificationTime,
                         *profile->settings->meetings_sendNotificationBeforeMeetingInSec);
    // Published last, so a listener that reads the preference finds it already put back.
    failures_.send(setting);
}

} // namespace kavri
