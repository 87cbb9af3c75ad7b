/*
 * Test doubles that keep what the code under test hands to three interfaces in public containers,
 * for the test to read afterwards. Events, errors and notices are appended in call order, while
 * user properties hold just the latest values. Callbacks run inside the call, and nothing here
 * locks, so use from several threads needs outside ordering.
 */
#pragma once

// Recording doubles of the shared utilities' interfaces (header-only, so test support does
// not link the core library).

#include "core/Analytics.h"
#include "core/NonFatalError.h"
#include "core/UserNotificationsHandling.h"

#include <vector>

namespace kavri::test {

class RecordingAnalyticsDestination final : public AnalyticsDestination {
public:
    struct Event {
        QString name;
        AnalyticsProperties properties;
    };
    void track(const QString& name, const AnalyticsProperties& properties) override {
        events.push_back({name, properties});
        // Runs after the event is stored, so the hook already finds it as the last entry of
        // events.
        if (onTrack)
            onTrack(name);
    }
    void setUserProperty(const QString& name, const std::optional<QString>& value) override {
        // No value means unset: setting "plan" to "pro" and then to nullopt leaves no "plan" key,
        // not an empty one.
        if (value)
            userProperties.insert(name, *value);
        else
            userProperties.remove(name);
    }

    std::vector<Event> events;
    QMap<QString, QString> userProperties;
    std::function<void(const QString&)> onTrack;
};

class RecordingErrorReporter final : public ErrorReporting {
public:
    void capture(const NonFatalError& error) override { reports.push_back(error); }
    std::vector<NonFatalError> reports;
};

// Records every notification and completes it at once.
class RecordingUserNotifications final : public UserNotificationsHandling {
public:
    struct Notice {
        QString title;
        QString body;
        std::optional<UserNotificationMetadata> metadata;
    };
    void send(const QString& title, const QString& body,
              const std::optional<UserNotificationMetadata>& metadata,
              std::function<void()> completion) override {
        notices.push_back({title, body, metadata});
        if (completion)
            completion();
    }
    void requestAuthorization(std::function<void(bool)> completion) override { completion(true); }
    void getNotificationSettings(std::function<void(bool)> completion) override { completion(true); }
    // The removals leave notices untouched, so it stays a full history of what was sent.
    void removeAllPendingNotificationRequests() override {}
    void removeAllDeliveredNotifications() override {}
    void removeNotifications(const QStringList&) override {}
    std::vector<Notice> notices;
};

} // namespace kavri::test
