/*
 * Replaces the services behind the settings pages with in-memory doubles, so a test can drive a
 * page and then read what it asked for. Several doubles append calls to a public list or raise a
 * counter. Others hold a request open, as PendingSignOut does with its callbacks and
 * RecordingSettingsUpdates with its queue, so that the test decides when the work ends.
 * SettingsWorld differs in that it swaps process-wide state, the preference store and the
 * analytics clients, when it is built and again when it is destroyed. It therefore has to live at
 * least as long as the code that logs or reads preferences.
 */
#pragma once

// Doubles shared by the settings page tests.

#include "account/MetaServicing.h"
#include "api/TokenStoring.h"
#include "core/Analytics.h"
#include "core/ClipboardAccess.h"
#include "core/routing/ActivationPolicySetting.h"
#include "core/routing/AppUpdateHandling.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "settings/SettingsUpdateSending.h"
#include "settings/SigningOut.h"
#include "support/CoreDoubles.h"
#include "support/FakeUserService.h"

#include <QStringList>

#include <deque>

namespace kavri::test {

// Analytics and preferences of one test, restored afterwards.
class SettingsWorld {
public:
    // The recording destination can be handed over here although it is declared further down,
    // because member initialisers run before the constructor body.
    SettingsWorld() {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
    }
    // Puts a new, empty store in place, so preferences written by one test do not reach the next.
    ~SettingsWorld() {
        setAnalyticsClients({});
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }
    // "name key=value ..." of every event, in order, without the facade's own properties.
    QStringList events() const {
        QStringList out;
        for (const auto& e : analytics->events) {
            QStringList values;
            for (auto it = e.properties.begin(); it != e.properties.end(); ++it)
                if (it.key() != "macSerialNumber") // added by the analytics facade
                    values << it.key() + "=" + it.value();
            // An event "a" with the properties b=1 and c=2 becomes "a b=1 c=2". One with nothing
            // left after the filter is the bare name, without a trailing space.
            out << (values.isEmpty() ? e.name : e.name + " " + values.join(' '));
        }
        return out;
    }
    std::shared_ptr<RecordingAnalyticsDestination> analytics =
        std::make_shared<RecordingAnalyticsDestination>();
};

class RecordingActivationPolicy final : public ActivationPolicySetting {
public:
    void setActivationPolicy(ActivationPolicy policy) override { policies.push_back(policy); }
    std::vector<ActivationPolicy> policies;
};

class RecordingUpdater final : public AppUpdateHandling {
public:
    void startUpdater() override {}
    void checkForUpdates() override { ++checks; }
    int checks = 0;
};

class LinkMetaService final : public MetaServicing {
public:
    PendingCalls<WebAppLinkResponse, NetworkingError> links;
    Publisher<EmptyResponse, NetworkingError> versioning() override { return {}; }
    // Files the request in `links` under the raw value of the page and returns the publisher made
    // there.
    Publisher<WebAppLinkResponse, NetworkingError> webAppLink(WebAppPages page) override {
        return links.add(toRaw(page));
    }
    Publisher<EmptyResponse, NetworkingError> registerPushToken(const QString&) override { return {}; }
};

class MemoryTokens final : public TokenStoring {
public:
    // A test may set these directly. That sends nothing to the subscribers of
    // tokensWipedPublisher(), which hear only of wipeTokens().
    std::optional<QString> access, refresh;
    std::optional<QString> accessToken() const override { return access; }
    std::optional<QString> refreshToken() const override { return refresh; }
    bool isLoaded() const override { return true; }
    Publisher<Unit, TokenStoreError> load() override { return just<Unit, TokenStoreError>(Unit{}); }
    Publisher<Unit> tokensWipedPublisher() const override { return wiped_.publisher(); }
    // Both tokens are cleared before the signal goes out, so a subscriber that reads accessToken()
    // in its handler already finds none.
    Publisher<Unit, TokenStoreError> wipeTokens() override {
        ++wipes;
        access.reset();
        refresh.reset();
        wiped_.send(Unit{});
        return just<Unit, TokenStoreError>(Unit{});
    }
    Publisher<Unit, TokenStoreError> saveAccessToken(const QString& token) override {
        access = token;
        return just<Unit, TokenStoreError>(Unit{});
    }
    Publisher<Unit, TokenStoreError> saveTokens(const QString& a, const QString& r) override {
        access = a;
        refresh = r;
        return just<Unit, TokenStoreError>(Unit{});
    }
    int wipes = 0;

private:
    PassthroughSubject<Unit> wiped_;
};

// Keeps each sign-out open until the test finishes it.
class PendingSignOut final : public SigningOut {
public:
    // The callback is only stored. `calls` and `pending` grow together, so an index into one fits
    // the other as long as a test alters neither.
    void logout(const QString& refreshToken, std::function<void()> done) override {
        calls << "logout " + refreshToken;
        pending.push_back(std::move(done));
    }
    void logoutFromAllSessions(std::function<void()> done) override {
        calls << "logoutAll";
        pending.push_back(std::move(done));
    }
    // The callback stays in the list after it has run, so later indexes do not shift, and
    // finishing the same index twice runs it twice. An index out of range throws.
    void finish(std::size_t index) { pending.at(index)(); }
    QStringList calls;
    std::vector<std::function<void()>> pending;
};

// Records the server-side changes the pages hand over; the flag changes stay on their way
// until the test ends the oldest.
class RecordingSettingsUpdates final : public SettingsUpdateSending {
public:
    // The complete history of flag changes; endOldest() shortens only `onTheirWay`.
    std::vector<EventDisplayPreferences> flags;
    std::vector<qint64> leadTimes;
    std::deque<EventDisplayPreferences> onTheirWay;

    void sendShowEvents(const EventDisplayPreferences& value) override {
        flags.push_back(value);
        onTheirWay.push_back(value);
    }
    void sendEventNotificationTime(qint64 seconds) override { leadTimes.push_back(seconds); }
    void sendSlackPauseNotificationsInFocus(bool) override {}
    void sendSlackShareFocusGoalInStatus(bool) override {}
    // Reports only flag changes as pending. A lead time counts as done as soon as it is recorded.
    bool onItsWay(Setting setting) const override {
        return setting == Setting::showEvents && !onTheirWay.empty();
    }
    // Answers with the newest change, while endOldest() removes the oldest. With A and then B sent
    // this is B, still B after one endOldest(), and nothing after the second.
    std::optional<EventDisplayPreferences> showEventsOnTheirWay() const override {
        return onTheirWay.empty() ? std::nullopt : std::optional(onTheirWay.back());
    }
    Publisher<Setting> failures() const override { return failed.publisher(); }
    PassthroughSubject<Setting> failed;
    // The oldest flag change was answered or failed.
    EventDisplayPreferences endOldest() {
        // Copied before pop_front() destroys the element. The queue must not be empty here.
        // Nothing is sent on `failed`, so a test that plays a failure has to send that itself.
        const auto oldest = onTheirWay.front();
        onTheirWay.pop_front();
        return oldest;
    }
};

// A user service with a settable profile that records the invitations sent.
class SettingsUserService final : public UserServicing {
public:
    std::optional<UserProfile> profile;
    PendingCalls<EmptyResponse, NetworkingError> invitations;
    // The referral link the service answers with; none while empty.
    QString link;

    std::optional<UserProfile> currentUserProfile() const override { return profile; }
    // Built from the profile held at the time of the call. setProfile() only assigns the field and
    // notifies nobody.
    Publisher<std::optional<UserProfile>> currentUserProfilePublisher() const override {
        return just<std::optional<UserProfile>>(profile);
    }
    void setProfile(const UserProfile& value) override { profile = value; }
    ProfileRequestMark profileRequestLeaves() override { return {}; }
    // The mark is ignored, so an answer is stored even if a newer profile was set after its
    // request left.
    UserProfile setProfileAnswer(const UserProfile& answer, ProfileRequestMark) override {
        setProfile(answer);
        return answer;
    }
    Publisher<RequestResult<UserProfile>> fetchProfile(const QString&) override { return {}; }
    Publisher<EmptyResponse, NetworkingError> sendMagicLink(const QString&) override { return {}; }
    Publisher<RequestResult<AuthenticationResponse>> authenticate(const QString&) override { return {}; }
    Publisher<EmptyResponse, NetworkingError> logout(const QString&) override { return {}; }
    Publisher<EmptyResponse, NetworkingError> logoutAll() override { return {}; }
    Publisher<RequestResult<UserProfile>> updateFocusEventCalendar(const QString&) override { return {}; }
    void updateSlackPauseNotificationsInFocus(bool) override {}
    void updateSlackShareFocusGoalInStatus(bool) override {}
    void updateShowEvents(std::optional<bool>, std::optional<bool>, std::optional<bool>, std::optional<bool>,
                          std::optional<bool>, std::optional<bool>) override {}
    void updateEventNotificationTime(qint64) override {}
    Publisher<EmptyResponse, NetworkingError> inviteFriend(const QString& email) override {
        return invitations.add(email);
    }
    Publisher<QString, NetworkingError> referralLink() override {
        return link.isEmpty() ? Publisher<QString, NetworkingError>() : just<QString, NetworkingError>(link);
    }
};

class RecordingClipboard final : public ClipboardAccess {
public:
    void declareStringType() override {}
    void copy(const QString& text) override { copied << text; }
    void clear() override { copied.clear(); }
    QStringList copied;
};

// Answers the permission question with `allowed`.
class PermissionNotifications final : public UserNotificationsHandling {
public:
    bool allowed = true;
    int requests = 0;
    void send(const QString&, const QString&, const std::optional<UserNotificationMetadata>&,
              std::function<void()>) override {}
    // Answers before it returns, so the caller's completion runs inside the call. Only this method
    // raises `requests`, which lets a test tell asking for permission from merely reading it
    // below.
    void requestAuthorization(std::function<void(bool)> completion) override {
        ++requests;
        completion(allowed);
    }
    void getNotificationSettings(std::function<void(bool)> completion) override { completion(allowed); }
    void removeAllPendingNotificationRequests() override {}
    void removeAllDeliveredNotifications() override {}
    void removeNotifications(const QStringList&) override {}
};

} // namespace kavri::test
