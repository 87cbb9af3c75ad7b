/*
 * Stands in for the account, timer, work-day, repository and link-opening interfaces around the
 * events flow, so a test can drive that flow by hand. Inputs are public subjects or plain flags: a
 * test sends a value, and the overridden accessors hand the same subject or its publisher to the
 * code under test. Outputs are public vectors to which the recording doubles append in call order.
 * Other overrides return fixed answers or do nothing. Several accessors return references to
 * members, so a double must outlive the code that holds them.
 */
#pragma once

// Doubles of what the events flow uses from the account, the shared utilities and the
// subsystems above it.

#include "account/UserPreferenceObserving.h"
#include "account/UserProfileManagement.h"
#include "calendar/EventsAggregating.h"
#include "calendar/MeetingLinkRouting.h"
#include "calendar/contracts/ActionViewStateObservable.h"
#include "calendar/contracts/FocusSuggestionRegistering.h"
#include "calendar/contracts/ReflectionReminding.h"
#include "calendar/events/EventsRepresentationObserving.h"
#include "calendar/workday/WorkDayOperating.h"
#include "core/Analytics.h"
#include "core/NonFatalError.h"
#include "core/TimerScheduling.h"
#include "core/UrlOpening.h"
#include "core/contracts/FocusDNDHandling.h"
#include "support/CoreDoubles.h"

#include <QJsonDocument>

namespace kavri::test {

// A profile whose settings carry `workingHours` (JSON of the back-end's form).
inline UserProfile profileWithWorkingHours(const char* workingHoursJson) {
    UserProfile profile;
    profile.id = QStringLiteral("u-1");
    profile.email = QStringLiteral("ada@example.com");
    // Settings are assigned before the arrow accesses below, which need them to be present.
    profile.settings = SettingsResponse{};
    profile.settings->id = QStringLiteral("s-1");
    WorkingHours hours;
    // Text that does not parse gives an empty object here rather than an error, so a typo in a
    // test's JSON shows up only as hours without the expected values. The profile carries a
    // WorkingHours either way.
    fromJson(QJsonDocument::fromJson(workingHoursJson).object(), hours);
    profile.settings->workingHours = hours;
    return profile;
}

// One subject backs both the getter and the publisher, so a profile set by the code under test or
// sent by a test reaches both readers alike. It starts as nullopt, meaning nobody is signed in
// yet.
class FakeUserProfileManagement final : public UserProfileManagement {
public:
    std::optional<UserProfile> currentUserProfile() const override { return profile.value(); }
    Publisher<std::optional<UserProfile>> currentUserProfilePublisher() const override {
        return profile.publisher();
    }
    void setProfile(const UserProfile& p) override { profile.send(p); }
    // The mark is blank and setProfileAnswer ignores it, so an answer is taken whatever request it
    // belongs to and whatever was set in between.
    ProfileRequestMark profileRequestLeaves() override { return {}; }
    UserProfile setProfileAnswer(const UserProfile& answer, ProfileRequestMark) override {
        setProfile(answer);
        return answer;
    }
    // A fetch yields no result, so a test that needs a profile must set it rather than wait for
    // one.
    Publisher<RequestResult<UserProfile>> fetchProfile(const QString&) override {
        return empty<RequestResult<UserProfile>>();
    }
    CurrentValueSubject<std::optional<UserProfile>> profile{std::nullopt};
};

// Display preferences as the profile would give them; none until a test sets some.
class FakeUserPreferenceObserver final : public UserPreferenceObserving {
public:
    // The subject holds nullopt at first, and compactMap drops it, so an early subscriber waits
    // for real preferences instead of acting on an absent value. Sending nullopt later publishes
    // nothing either.
    Publisher<EventDisplayPreferences> eventDisplayPreferences() const override {
        return preferences.publisher().compactMap(
            [](const std::optional<EventDisplayPreferences>& p) { return p; });
    }
    Publisher<StatusBarDisplayPreferences> statusBarDisplayPreferences() const override {
        return just(StatusBarDisplayPreferences{});
    }
    Publisher<EventNotificationPromptPreferences> eventNotificationPromptPreferences() const override {
        return just(EventNotificationPromptPreferences{});
    }
    CurrentValueSubject<std::optional<EventDisplayPreferences>> preferences{std::nullopt};
};

// Passes true for all six values by position; as they are equal, their order does not matter here.
inline EventDisplayPreferences showEverything() {
    return {true, true, true, true, true, true};
}

// Lets a test decide when a refresh or a new day happens. Both subjects pass values through
// without keeping one, so the flow must have subscribed before the test sends a tick.
class FakeTimerScheduler final : public TimerScheduling {
public:
    Publisher<std::monostate> dailyRefresh() const override { return ticks.publisher(); }
    Publisher<std::monostate> dayStarted() const override { return days.publisher(); }
    PassthroughSubject<std::monostate> ticks;
    PassthroughSubject<std::monostate> days;
};

// Only the two flags can be varied; the other answers describe a day that has started but has no
// intervals, no end date and no time left. The flags are plain fields that announce nothing, so a
// change is noticed when the code next asks.
class FakeWorkDay final : public WorkDayOperating {
public:
    bool dayOver = false;
    bool weekOver = false;
    std::optional<std::vector<Interval>> todayIntervals() const override { return std::nullopt; }
    bool isWorkDayStarted() const override { return true; }
    bool isWorkDayOver() const override { return dayOver; }
    double workDayTimeLeft() const override { return 0; }
    std::optional<QDateTime> workDayEndDate() const override { return std::nullopt; }
    bool isWorkWeekOver() const override { return weekOver; }
    bool hasHourLeftInInterval() const override { return false; }
    std::optional<QDateTime> dateToday(const QString&) const override { return std::nullopt; }
};

// Publishes what a test sends, as the repository publishes its filtered day.
class FakeEventsRepository final : public EventsAggregating {
public:
    Publisher<std::vector<AnyEventPtr>> events() const override { return day.publisher(); }
    const CurrentValueSubject<std::vector<EventSnapshot>>& inMemoryEventSnapshots() const override {
        return snapshots;
    }
    bool eventSnapshotRequestInProgress() const override { return false; }
    Publisher<bool> eventSnapshotRequestInProgressPublisher() const override { return just(false); }
    // The first fetch counts as done from the start, so code that checks this flag can go on
    // without any fetch.
    bool eventsFetchedOnce() const override { return true; }
    // This and the calls below neither act nor leave a trace, so a test sees new events only after
    // sending them on the subject itself.
    void refreshEvents(bool, bool) override {}
    void reevaluateEvents() override {}
    void fetchEventSnapshot(const AnyEventPtr&) override {}
    void pruneEventSnapshots() override {}
    void updateEvent(const AnyEventPtr&) override {}

    // Events are passed through and not replayed, while the snapshots below have a current value,
    // an empty list, from the start. Send a day only after the flow has subscribed.
    PassthroughSubject<std::vector<AnyEventPtr>> day;
    CurrentValueSubject<std::vector<EventSnapshot>> snapshots{{}};
};

// The day split into today and tomorrow as a test sends it.
class FakeEventsRepresentation final : public EventsRepresentationObserving {
public:
    // Hands out the subject itself, so a reader can take the current value as well as subscribe.
    // Both days start as empty lists, not as absent values.
    const CurrentValueSubject<std::vector<AnyEventPtr>>& todayEventsSubject() const override { return today; }
    const CurrentValueSubject<std::vector<AnyEventPtr>>& tomorrowEventsSubject() const override {
        return tomorrow;
    }
    const CurrentValueSubject<ShowSummaryView>& summaryViewShowSubject() const override { return summary; }
    CurrentValueSubject<std::vector<AnyEventPtr>> today{{}};
    CurrentValueSubject<std::vector<AnyEventPtr>> tomorrow{{}};
    CurrentValueSubject<ShowSummaryView> summary{ShowSummaryView{}};
};

// Holds the next event and the focus suggestion for a test to replace. The next event starts as a
// null pointer, so consumers meet the case without an event before a test sends one.
class FakeFocusSuggestion final : public FocusSuggestionRegistering {
public:
    const CurrentValueSubject<AnyEventPtr>& nextEventPipeline() const override { return next; }
    const CurrentValueSubject<FocusSuggestion>& focusSuggestionSubject() const override { return suggestion; }
    CurrentValueSubject<AnyEventPtr> next{nullptr};
    CurrentValueSubject<FocusSuggestion> suggestion{FocusSuggestion{}};
};

// Supplies the event and the calendar flag as settable subjects, starting with a null event and no
// calendar. The view type is idle whatever the arguments, so a test cannot use this double to
// check how a type is chosen.
class FakeActionViewState final : public ActionViewStateObservable {
public:
    const CurrentValueSubject<AnyEventPtr>& actionEventPipeline() const override { return action; }
    const CurrentValueSubject<bool>& actionableCalendarExists() const override { return calendarExists; }
    void reflectionJustSent() override {}
    Publisher<ActionViewDisplayPreferences> actionViewStatePipeline() const override {
        return empty<ActionViewDisplayPreferences>();
    }
    ActionViewType actionViewType(const AnyEventPtr&, const std::optional<ProfileActiveFocusSession>&,
                                  const FeatureSetupValues&, const FocusSuggestion&, bool,
                                  bool) const override {
        return ActionViewType::idle();
    }
    CurrentValueSubject<AnyEventPtr> action{nullptr};
    CurrentValueSubject<bool> calendarExists{false};
};

// Keeps a copy of the list passed at each scheduling call, so a test can check both how often
// reminders were rescheduled and with which events. Calls to setReflecting are not recorded.
class RecordingReflectionReminder final : public ReflectionReminding {
public:
    void setReflecting(bool) override {}
    void scheduleReminder(const std::vector<AnyEventPtr>& today) override { calls.push_back(today); }
    std::vector<std::vector<AnyEventPtr>> calls;
};

// The two vectors run in parallel: entry i of one belongs to entry i of the other. Turning on
// feature A and then turning off feature B leaves true, false beside A, B. Both must be appended
// to in each switching method, or later entries no longer match; setEnabled and keepUntilDecided
// record nothing.
class RecordingDND final : public FocusDNDHandling {
public:
    Publisher<DNDShortcutState> shortcutStatePublisher() override { return just(DNDShortcutState{}); }
    void checkShortcutInstalled() override {}
    void installShortcut() override {}
    void setEnabled(bool, DNDFeatureType) override {}
    void turnOn(DNDFeatureType feature) override {
        switches.push_back(true);
        features.push_back(feature);
    }
    void turnOff(DNDFeatureType feature) override {
        switches.push_back(false);
        features.push_back(feature);
    }
    void keepUntilDecided(DNDFeatureType) override {}
    std::vector<bool> switches;
    std::vector<DNDFeatureType> features;
};

// Records the service, address and browser exactly as the caller passed them, so a test can tell
// an absent service or browser from a chosen one. Requests for silence are not recorded.
class RecordingRouter final : public MeetingLinkRouting {
public:
    struct Opened {
        std::optional<MeetingServices> service;
        QUrl url;
        std::optional<Browser> browser;
    };
    void openMeetingURL(std::optional<MeetingServices> service, const QUrl& url,
                        const std::optional<Browser>& browser) override {
        opened.push_back({service, url, browser});
    }
    void silenceUntilMeetingEnds(const AnyEventPtr&) override {}
    std::vector<Opened> opened;
};

class RecordingUrlOpener final : public UrlOpening {
public:
    bool openInDefaultBrowser(const QUrl& url) override {
        // An absent browser marks a call for the default one, which keeps the two ways of opening
        // apart in a single list. The returned true means callers meet only the successful case.
        opened.push_back({url, std::nullopt});
        return true;
    }
    void openInBrowser(const QUrl& url, const Browser& browser) override { opened.push_back({url, browser}); }
    std::vector<std::pair<QUrl, std::optional<Browser>>> opened;
};

// Analytics and error reports of one test.
struct Reports {
    // The member initialisers at the end of the struct have already run here, so both recorders
    // exist before they are installed. Only the first client slot is filled, the one that still
    // receives events under the test host.
    Reports() {
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
        setErrorReporter(errors);
    }
    // Clients and reporter are process-wide; left in place, they would carry the next test's
    // events into this one's recorders. As the reset is unconditional, two overlapping instances
    // would disturb each other.
    ~Reports() {
        setAnalyticsClients({});
        setErrorReporter(nullptr);
    }
    std::vector<QString> names() const {
        std::vector<QString> out;
        for (const auto& e : analytics->events)
            out.push_back(e.name);
        return out;
    }
    std::size_t count(const QString& name) const {
        // Held in a local because names() builds a new vector on each call, and both iterators
        // must come from the same one.
        const auto all = names();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), name));
    }
    std::shared_ptr<RecordingAnalyticsDestination> analytics =
        std::make_shared<RecordingAnalyticsDestination>();
    std::shared_ptr<RecordingErrorReporter> errors = std::make_shared<RecordingErrorReporter>();
};

} // namespace kavri::test
