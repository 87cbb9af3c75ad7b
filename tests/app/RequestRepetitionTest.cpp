// Every write the services describe, with whether it may be sent again when its answer is lost.
// Each description says so beside its method and path; one that says nothing goes at most once.

#include "account/MetaService.h"
#include "account/SlackService.h"
#include "account/UserServiceConfig.h"
#include "api/ConfigRequestConvertible.h"
#include "api/RequestTransport.h"
#include "calendar/CalendarService.h"
#include "focus/FocusService.h"
#include "focus/GoalSettingService.h"
#include "review/MoodTrackingService.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kavri;

namespace {

struct Described {
    std::shared_ptr<ConfigRequestConvertible> config;
    bool repeatable;
};

template <class C> std::shared_ptr<ConfigRequestConvertible> make(C config) {
    return std::make_shared<C>(std::move(config));
}

} // namespace

TEST(RequestRepetition, EachWriteSaysWhetherItMayBeSentAgain) {
    using Calendar = CalendarService::Config;
    const Described writes[] = {
        {make(GoalSettingService::Config::setGoal({QStringLiteral("2026-12-16"), QStringLiteral("Plan")})),
         false},
        {make(GoalSettingService::Config::updateGoal({QStringLiteral("g1"), true, std::nullopt})), true},
        // A second start writes a second blocker event into the calendar.
        {make(FocusService::Config::start({QStringLiteral("Plan"), 1500, std::nullopt})), false},
        {make(FocusService::Config::update({std::nullopt, -300, std::nullopt})), false},
        {make(FocusService::Config::end()), true},
        {make(MoodTrackingService::Config::dailyMood(
             {3, QStringLiteral("2026-12-16"), std::nullopt, std::nullopt})),
         true},
        {make(UserServiceConfig::updateEventNotificationsSettings(60)), true},
        {make(UserServiceConfig::updateShowEventsSettings({})), true},
        {make(UserServiceConfig::updateSlackSettingsShareFocusGoalInStatus(true)), true},
        {make(UserServiceConfig::updateFocusEventCalendar(QStringLiteral("s1"))), true},
        {make(UserServiceConfig::logout(QStringLiteral("r"))), true},
        {make(UserServiceConfig::logoutAll()), true},
        {make(UserServiceConfig::inviteFriend(QStringLiteral("a@b.c"))), false},
        {make(UserServiceConfig::sendMagicLink(QStringLiteral("a@b.c"))), false},
        {make(MetaService::Config::registerFirebase(QStringLiteral("t"))), true},
        {make(SlackService::Config::disconnect()), true},
        {make(Calendar(Calendar::SubscribeToCalendar{QStringLiteral("a"), QStringLiteral("c")})), true},
        {make(Calendar(Calendar::UnsubscribeFromCalendar{QStringLiteral("s")})), true},
        {make(Calendar(Calendar::Disconnect{QStringLiteral("a@b.c")})), true},
        {make(Calendar(Calendar::UpdateEventParticipation{QStringLiteral("accepted"), QStringLiteral("e"),
                                                          QStringLiteral("s")})),
         true},
        // Reads repeat freely.
        {make(GoalSettingService::Config::fetchGoal(QStringLiteral("2026-12-16"))), true},
    };
    ApiConfiguration api;
    api.apiBaseUrl = QUrl(QStringLiteral("https://api.example.test/v1/"));
    api.webBaseUrl = QUrl(QStringLiteral("https://example.test/"));
    for (const Described& write : writes) {
        const auto built = buildURLRequest(*write.config, api);
        ASSERT_TRUE(built.isSuccess());
        const HttpRequest request = toHttpRequest(built.value());
        EXPECT_EQ(request.repeatable, write.repeatable)
            << request.method.constData() << " " << write.config->path().value_or(QString()).toStdString();
    }
}
