/*
 * Stands in for what the status-bar view model depends on. Some fakes hold subjects that a test
 * sends values into, others record the calls they receive, and the remaining overrides do nothing
 * or give a fixed answer. StatusBarWorld owns one set of them, builds view models over that set
 * and offers shortcuts for signing in and showing a day of events. A test changes a subject or
 * moves the clock, then reads the view model's item and the recorded calls.
 */
#pragma once

#include "support/FixedInternationalizing.h"

// Fakes of what the status bar reads, and a day of events built from their JSON.

#include "account/FocusSessionRegistering.h"
#include "account/UserPreferenceObserving.h"
#include "account/UserProfileManagement.h"
#include "app/FocusPopupRouting.h"
#include "app/StatusBarViewModel.h"
#include "calendar/EventsAggregating.h"
#include "calendar/MeetingLinkRouting.h"
#include "calendar/contracts/ReflectionReminding.h"
#include "calendar/events/EventUtility.h"
#include "core/DateConverter.h"
#include "core/Internationalizing.h"
#include "core/NonFatalError.h"
#include "core/ShortcutObservable.h"
#include "core/routing/OnboardingWindowRouting.h"
#include "core/routing/SettingsWindowRouting.h"
#include "focus/FocusStatusBarTitling.h"
#include "notifications/MeetingNotificationClearing.h"
#include "notifications/MeetingReminding.h"
#include "support/FakeSystemWakeMonitor.h"
#include "support/InertFocusSessions.h"
#include "support/ManualClock.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kavri {

// GoogleTest finds this through the argument's namespace, so it has to stand in kavri and not in
// kavri::test. A missing title prints as "no title" and an empty one as a pair of quotes, which
// keeps the two apart in a failure message.
inline void PrintTo(const StatusBarItemElements& elements, std::ostream* os) {
    *os << '{' << (elements.title ? '"' + elements.title->toStdString() + '"' : std::string("no title"))
        << ", " << (elements.image ? elements.image->toStdString() : std::string("no image")) << '}';
}

} // namespace kavri

namespace kavri::test {

// A test drives the day through `visible`. Snapshot requests are noted by event identifier and not
// answered: the snapshot list stays empty and no request is ever reported as in progress.
class FakeEventsRepository final : public EventsAggregating {
public:
    CurrentValueSubject<std::vector<AnyEventPtr>> visible{{}};
    std::vector<QString> snapshotRequests;

    Publisher<std::vector<AnyEventPtr>> events() const override { return visible.publisher(); }
    const CurrentValueSubject<std::vector<EventSnapshot>>& inMemoryEventSnapshots() const override {
        return snapshots_;
    }
    bool eventSnapshotRequestInProgress() const override { return false; }
    Publisher<bool> eventSnapshotRequestInProgressPublisher() const override { return just(false); }
    // True from the outset, so an empty list reads as an empty day and not as one still loading.
    bool eventsFetchedOnce() const override { return true; }
    void refreshEvents(bool, bool) override {}
    void reevaluateEvents() override {}
    void fetchEventSnapshot(const AnyEventPtr& event) override {
        snapshotRequests.push_back(event->identifier());
    }
    void pruneEventSnapshots() override {}
    void updateEvent(const AnyEventPtr&) override {}

private:
    CurrentValueSubject<std::vector<EventSnapshot>> snapshots_{{}};
};

// The two public subjects let a test change the title and reminder settings while a view model is
// running; the event display preferences stay at their defaults.
class FakePreferenceObserver final : public UserPreferenceObserving {
public:
    CurrentValueSubject<StatusBarDisplayPreferences> display{StatusBarDisplayPreferences{}};
    CurrentValueSubject<EventNotificationPromptPreferences> reminder{EventNotificationPromptPreferences{}};

    Publisher<EventDisplayPreferences> eventDisplayPreferences() const override {
        return just(EventDisplayPreferences{});
    }
    Publisher<StatusBarDisplayPreferences> statusBarDisplayPreferences() const override {
        return display.publisher();
    }
    Publisher<EventNotificationPromptPreferences> eventNotificationPromptPreferences() const override {
        return reminder.publisher();
    }
};

// Starts signed out, since std::nullopt stands for no user. Sending a profile signs in, and
// sending std::nullopt signs out again.
class FakeProfileManagement final : public UserProfileManagement {
public:
    CurrentValueSubject<std::optional<UserProfile>> profile{std::nullopt};

    std::optional<UserProfile> currentUserProfile() const override { return profile.value(); }
    Publisher<std::optional<UserProfile>> currentUserProfilePublisher() const override {
        return profile.publisher();
    }
    void setProfile(const UserProfile& value) override { profile.send(value); }
    ProfileRequestMark profileRequestLeaves() override { return {}; }
    // Goes through setProfile so that subscribers see the answer too; the request mark plays no
    // part here.
    UserProfile setProfileAnswer(const UserProfile& answer, ProfileRequestMark) override {
        setProfile(answer);
        return answer;
    }
    // Returns an empty publisher, so a fetch brings no profile and the one a test has sent stays
    // in place.
    Publisher<RequestResult<UserProfile>> fetchProfile(const QString&) override {
        return empty<RequestResult<UserProfile>>(false);
    }
};

// The focus-session owner and the focus text in one.
class FakeFocus final : public InertFocusSessions, public FocusStatusBarTitling {
public:
    CurrentValueSubject<FocusSessionStatus> status{FocusSessionStatus{}};

    // Reports success at once, before returning, and leaves `status` as it was. The callback must
    // not be empty, because calling an empty std::function throws.
    void endFocusSession(bool, std::function<void()> onSuccess, std::function<void()>) override {
        onSuccess();
    }
    const CurrentValueSubject<FocusSessionStatus>& focusSessionStatusSubject() const override {
        return status;
    }
    // Cuts the goal hard, without an ellipsis: "Write the quarterly report" at length 20 gives
    // "Write the quarterly " with its trailing space. With no session or no goal the text is
    // empty.
    QString statusBarTitle(qint64 length) const override {
        const auto& session = status.value().focusSession;
        return session ? session->goal.value_or(QString()).left(length) : QString();
    }

    void start(const QString& goal);
};

// Keeps one entry per call, repeats included, so the size of `scheduled` also tells how often the
// view model armed the reminder.
class RecordingMeetingReminder final : public MeetingReminding {
public:
    std::vector<QString> scheduled;
    void scheduleJoinReminder(const AnyEventPtr& event, const EventNotificationPromptPreferences&) override {
        scheduled.push_back(event->identifier());
    }
};

class RecordingLinkRouter final : public MeetingLinkRouting {
public:
    struct Opened {
        std::optional<MeetingServices> service;
        QUrl url;
    };
    std::vector<Opened> opened;
    std::vector<QString> silenced;

    void openMeetingURL(std::optional<MeetingServices> service, const QUrl& url,
                        const std::optional<Browser>& browser) override {
        // The status bar is expected to name no browser; a call that does fails the test here.
        EXPECT_FALSE(browser.has_value());
        opened.push_back({service, url});
    }
    void silenceUntilMeetingEnds(const AnyEventPtr& event) override {
        silenced.push_back(event->identifier());
    }
};

// Counts demo windows instead of opening them. The window pointers are null until a test sets
// them, and they are not deleted here.
class FakeOnboardingRouter final : public OnboardingWindowRouting {
public:
    int demoMeetingWindowsOpened = 0;
    QWidget* onboardingWindow = nullptr;
    QWidget* demoWindow = nullptr;

    void showOnboardingIfNeeded() override {}
    void showOnboarding(std::optional<OnboardingStep>) override {}
    void closeOnboardingWindow() override {}
    void openDemoMeetingWindow() override { ++demoMeetingWindowsOpened; }
    QWidget* window() const override { return onboardingWindow; }
    QWidget* demoMeetingWindow() const override { return demoWindow; }
};

// StatusBarWorld holds no settings router, so a test that needs one creates its own.
class FakeSettingsRouter final : public SettingsWindowRouting {
public:
    QWidget* settingsWindow = nullptr;
    void openSettingsWindow() override {}
    QWidget* window() const override { return settingsWindow; }
};

// Enabling and disabling have no effect on this fake: press() sends the key-up whatever was called
// before.
class FakeShortcuts final : public ShortcutObservable {
public:
    PassthroughSubject<HotKeyName> keyUps;
    void startObserving() override {}
    void enableAllShortcuts() override {}
    void disableAllShortcuts() override {}
    Publisher<HotKeyName> keyUpStream() const override { return keyUps.publisher(); }
    void press(const QString& name) { keyUps.send(HotKeyName{name, std::nullopt}); }
};

// The view model withdraws notifications when it refreshes without a meeting, so the count also
// shows whether such a refresh took place.
class RecordingNotificationClearing final : public MeetingNotificationClearing {
public:
    int removals = 0;
    void removeMeetingNotifications() override { ++removals; }
};

// Both calls go into one list, so a test can check their order as well as their number.
class RecordingFocusPopup final : public FocusPopupRouting {
public:
    std::vector<QString> calls;
    void showPopup(const QRect&) override { calls.push_back("showPopup"); }
    void closePopup() override { calls.push_back("closePopup"); }
};

// Keeps the whole sequence of values, so switching on and off again can be told from no call at
// all.
class RecordingReflection final : public ReflectionReminding {
public:
    std::vector<bool> values;
    void setReflecting(bool reflecting) override { values.push_back(reflecting); }
    void scheduleReminder(const std::vector<AnyEventPtr>&) override {}
};

// Handed to the events that StatusBarWorld::event() makes; an error they report is dropped and
// does not fail the test.
class IgnoredErrors final : public NonFatalErrorLogging {
public:
    void capture(NonFatalErrorCode, const std::optional<QString>&) override {}
};

// Everything the status-bar view model reads, on a manual clock at 09:00 UTC on a Tuesday.
struct StatusBarWorld {
    StatusBarWorld();

    // The order of these declarations is the order of construction: i18n needs the clock, and
    // dateConverter needs i18n.
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<FixedInternationalizing> i18n;
    std::shared_ptr<DateConverter> dateConverter;
    std::shared_ptr<EventUtility> utility;
    std::shared_ptr<FakeEventsRepository> events;
    std::shared_ptr<FakePreferenceObserver> preferences;
    std::shared_ptr<FakeProfileManagement> user;
    std::shared_ptr<FakeFocus> focus;
    std::shared_ptr<RecordingMeetingReminder> reminder;
    std::shared_ptr<RecordingLinkRouter> links;
    std::shared_ptr<FakeOnboardingRouter> onboarding;
    std::shared_ptr<FakeShortcuts> shortcuts;
    std::shared_ptr<RecordingNotificationClearing> notifications;
    std::shared_ptr<FakeSystemWakeMonitor> wakes = std::make_shared<FakeSystemWakeMonitor>();
    // Filled by the logging function that dependencies() returns, which points back at this world.
    // Do not copy or move the world and then expect a running view model to log into the new one.
    std::vector<QString> loggedEvents;

    // Gives a new set on each call, but over the same fakes. A test can replace a single entry
    // before it builds its own view model.
    StatusBarViewModel::Dependencies dependencies();
    std::shared_ptr<StatusBarViewModel> makeViewModel() {
        return std::make_shared<StatusBarViewModel>(dependencies());
    }

    // Signed in; `subscribed` says whether a calendar is subscribed.
    void signIn(bool subscribed = true);

    // An event decoded from its JSON, starting `startsIn` seconds from now.
    AnyEventPtr event(const QString& id, const QString& title, qint64 startsIn, qint64 lastsMinutes = 30,
                      const QString& location = QString()) const;
    // Replaces the whole day, so events of an earlier call are gone; an empty list makes a day
    // without meetings.
    void show(std::vector<AnyEventPtr> list) { events->visible.send(list); }
};

} // namespace kavri::test
