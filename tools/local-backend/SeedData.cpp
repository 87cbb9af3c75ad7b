/*
 * Builds the local back-end's fixed seed data as JSON: one user's profile and one app version
 * record. All values are literals and nothing is shared, so each call returns an equal object of
 * its own. The profile is put together from the inside out: intervals go into days, days into
 * working hours, those into settings, and the settings join the calendar accounts in the user
 * object.
 */
#include "local-backend/SeedData.h"

#include <QJsonArray>

namespace kavri::backend {

namespace {

// Wraps the pairs as {"intervals": [{"start", "end"}, ...]}, in the order given and with no check.
// Hours are unpadded text such as "9:00", the same form that loadWorkingHoursFixture writes.
QJsonObject day(std::initializer_list<std::pair<const char*, const char*>> intervals) {
    QJsonArray list;
    for (const auto& [start, end] : intervals)
        list.append(QJsonObject{{"start", start}, {"end", end}});
    return QJsonObject{{"intervals", list}};
}

} // namespace

QJsonObject seedUser() {
    const QString userId = QStringLiteral("6f1c2a9e-4b7d-4c1e-9a53-2d8e71b0c4f2");
    // Saturday and Sunday have no key at all, so a reader must take a missing day as one without
    // intervals. Thursday lists its afternoon first, so the list order is not the order of time.
    const QJsonObject workingHours{
        {"mon", day({{"9:00", "12:30"}, {"13:30", "17:30"}})},
        {"tue", day({{"9:00", "12:30"}, {"13:30", "17:30"}})},
        {"wed", day({{"9:00", "13:00"}})},
        {"thu", day({{"13:30", "17:30"}, {"9:00", "12:30"}})},
        {"fri", day({{"9:00", "15:00"}})},
    };
    const QJsonObject settings{
        {"id", "0d5b8c62-91e4-4f0a-b3c7-5a2e6f18d940"},
        {"focusEventCalendar",
         QJsonObject{{"kavriCalendarSubscriptionId", "cs-7c2e41"}, {"cgColor", "#4285F4"}}},
        {"focus_focusDurationInMinutes", 50},
        {"focus_breakDurationInMinutes", 10},
        {"focus_cycles", 3},
        {"focus_includeBreaks", true},
        {"meetings_showEvents", QJsonArray{"PAST", "TOMORROW", "PENDING", "NO_ATTENDEES", "ALL_DAY"}},
        {"meetings_sendNotificationBeforeMeetingInSec", 60},
        {"slack_pauseNotificationsInFocus", false},
        {"slack_shareFocusGoalInStatus", false},
        {"createdAt", "2025-11-03T08:41:27.512Z"},
        {"updatedAt", "2026-02-17T16:05:43.118Z"},
        {"userId", userId},
        {"slack_meetingStatus_enabled", false},
        {"slack_meetingStatus_overrideUserStatus", false},
        {"slack_meetingStatus_enabledCalendars", QJsonArray{}},
        {"slack_meetingStatus_eventTypes",
         QJsonObject{{"accepted", true}, {"maybe", false}, {"noAttendees", false}}},
        {"workingHours", workingHours},
    };
    const QJsonArray calendarAccounts{
        QJsonObject{{"provider", "GOOGLE"},
                    {"providerAccountId", "ada.lindqvist@example.com"},
                    {"kavriCalendarAccountId", "ca-51f0d3"},
                    {"hasSubscribedCalendar", true}},
        QJsonObject{{"provider", "GOOGLE"},
                    {"providerAccountId", "ada@lindqvist-family.example.org"},
                    {"kavriCalendarAccountId", "ca-9e27b8"},
                    {"hasSubscribedCalendar", false}},
    };
    return QJsonObject{
        {"id", userId},
        {"email", "ada.lindqvist@example.com"},
        {"name", "Ada Lindqvist"},
        {"createdAt", "2025-11-03T08:41:27.512Z"},
        {"slackIntegration", false},
        {"calendarAccounts", calendarAccounts},
        {"settings", settings},
    };
}

// Builds are numbers but versions are text: as a JSON number, "12.0" would lose its ".0".
QJsonObject seedAppVersion() {
    return QJsonObject{{"mandatoryBuild", 25},
                       {"latestBuild", 83},
                       {"minimumSystemVersion", "12.0"},
                       {"mandatoryVersion", "0.25"},
                       {"latestVersion", "0.41"}};
}

} // namespace kavri::backend
