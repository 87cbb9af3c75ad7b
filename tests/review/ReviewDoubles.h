#pragma once

#include "calendar/EventsAggregating.h"
#include "calendar/contracts/ToastDispatching.h"
#include "calendar/workday/WorkDayOperating.h"
#include "core/Analytics.h"
#include "core/Internationalizing.h"
#include "support/ManualClock.h"

#include <QWidget>

#include <memory>

namespace kavri::test {

// The user's calendar in a zone the test may change, announcing the change as the system does.
class ZoneInternationalizing final : public Internationalizing {
public:
    QTimeZone zone = QTimeZone::utc();
    PassthroughSubject<QTimeZone> changes;
    QLocale locale() const override { return QLocale(QStringLiteral("en_GB")); }
    QTimeZone timeZone() const override { return zone; }
    Publisher<QTimeZone> timeZoneChanges() const override { return changes.publisher(); }
    QDateTime startOfNextDay() const override { return {}; }
    // The field is set before the send, so a subscriber that calls timeZone() from its handler
    // already gets the new zone. Writing to zone directly changes it without an announcement.
    void change(const QTimeZone& to) {
        zone = to;
        changes.send(to);
    }
};

// The answers are independent of each other: over is not worked out from end or from intervals, so
// a test that needs them to agree sets each one.
class SettableWorkDay final : public WorkDayOperating {
public:
    std::optional<QDateTime> end;
    bool over = false;
    // One default interval to begin with. An empty list and no list at all are separate states,
    // and a test can set either.
    std::optional<std::vector<Interval>> intervals = std::vector<Interval>{Interval{}};
    std::optional<std::vector<Interval>> todayIntervals() const override { return intervals; }
    bool isWorkDayStarted() const override { return true; }
    bool isWorkDayOver() const override { return over; }
    double workDayTimeLeft() const override { return 0; }
    std::optional<QDateTime> workDayEndDate() const override { return end; }
    bool isWorkWeekOver() const override { return false; }
    bool hasHourLeftInInterval() const override { return false; }
    std::optional<QDateTime> dateToday(const QString&) const override { return std::nullopt; }
};

// Only eventsFetchedOnce follows a field the test sets; the refresh and update calls do nothing,
// so fetched stays as the test left it.
class FetchedFlag final : public EventsAggregating {
public:
    bool fetched = true;
    Publisher<std::vector<AnyEventPtr>> events() const override { return {}; }
    const CurrentValueSubject<std::vector<EventSnapshot>>& inMemoryEventSnapshots() const override {
        return snapshots;
    }
    bool eventSnapshotRequestInProgress() const override { return false; }
    Publisher<bool> eventSnapshotRequestInProgressPublisher() const override { return {}; }
    bool eventsFetchedOnce() const override { return fetched; }
    void refreshEvents(bool, bool) override {}
    void reevaluateEvents() override {}
    void fetchEventSnapshot(const AnyEventPtr&) override {}
    void pruneEventSnapshots() override {}
    void updateEvent(const AnyEventPtr&) override {}
    CurrentValueSubject<std::vector<EventSnapshot>> snapshots{{}};
};

// Keeps the last content it was asked to show, with identities as the real window gives them.
class RecordingToasts final : public ToastDispatching {
public:
    explicit RecordingToasts(std::shared_ptr<Clock> clock)
        : clock(std::move(clock)) {}
    // Zero means that no toast is up, which is why isShown refuses it even when current is zero
    // too.
    ToastIdentity current = 0;
    // Only ever grows, so an identity is not used twice: after toast 1 closes, the next one is 2,
    // and a late close of 1 cannot touch it.
    ToastIdentity last = 0;
    // Counts showContent calls alone; the two reminder methods raise the identity but not this.
    int shows = 0;
    std::unique_ptr<QWidget> content;
    bool shown() const override { return current != 0; }
    bool isShown(ToastIdentity toast) const override { return toast != 0 && toast == current; }
    void prepareMeetingReminder(const AnyEventPtr&, const QString&, const EventNotificationPromptPreferences&,
                                MeetingReminderActions) override {}
    ToastIdentity showMeetingReminder(const AnyEventPtr&, const QString&,
                                      const EventNotificationPromptPreferences&,
                                      MeetingReminderActions) override {
        return current = ++last;
    }
    ToastIdentity showGoalSettingReminder(std::function<void()>, std::function<void()>) override {
        return current = ++last;
    }
    ToastIdentity showContent(std::function<QWidget*()> make) override {
        // The builder runs at once and the double owns the widget it returns; the previous content
        // is destroyed after the new one is made. Closing leaves the widget in place, so a test
        // can still examine it.
        content.reset(make());
        ++shows;
        return current = ++last;
    }
    void close() override { current = 0; }
    void close(ToastIdentity toast) override {
        if (toast == current)
            current = 0;
    }
    std::function<void()> closeAction() override {
        // Closes whichever toast is up when it is called, not the one that was up when it was
        // handed out. It holds a plain pointer to this double and must not outlive it.
        return [this] { close(); };
    }
    // As the window does it, on the test's clock.
    void autoClose(ToastIdentity toast, std::chrono::seconds delay, std::function<void()> expired) override {
        // Closing a toast does not stop its timer, so expired runs even if the toast has gone.
        // With toast 1 replaced by toast 2 before the delay ends, expired still runs for 1, and
        // close(1) then leaves 2 up.
        autoCloses.insert(clock->after(delay, [this, toast, expired] {
            if (expired)
                expired();
            close(toast);
        }));
    }
    std::shared_ptr<Clock> clock;
    CancellableSet autoCloses;
};

class RecordingAnalytics final : public AnalyticsDestination {
public:
    std::vector<std::pair<QString, AnalyticsProperties>> events;
    void track(const QString& name, const AnalyticsProperties& properties) override {
        events.emplace_back(name, properties);
    }
    void setUserProperty(const QString&, const std::optional<QString>&) override {}
    // In the order tracked, with repeats kept, so a test can compare the whole sequence.
    std::vector<QString> names() const {
        std::vector<QString> out;
        for (const auto& e : events)
            out.push_back(e.first);
        return out;
    }
};

} // namespace kavri::test
