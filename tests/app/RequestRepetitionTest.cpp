// Every kind of request the services describe, with whether it may be sent again when its answer
// is lost. Each description says so beside its method and path; a write that says nothing goes
// at most once. The kinds are listed by a switch (or an overload) per service without a default,
// so a kind added to a service does not build here until it is listed with its answer.

#include "account/MetaService.h"
#include "account/SlackService.h"
#include "account/UserServiceConfig.h"
#include "api/ConfigRequestConvertible.h"
#include "api/RequestTransport.h"
#include "api/TokenRefresher.h"
#include "calendar/CalendarService.h"
#include "focus/FocusService.h"
#include "focus/GoalSettingService.h"
#include "review/MoodTrackingService.h"
#include "review/SummaryService.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

using namespace kavri;

namespace {

// A request and the answer expected for it. The pointer is to the common base, so the requests of
// all services fit in one list.
struct Described {
    std::shared_ptr<ConfigRequestConvertible> config;
    bool repeatable;
};

// A request of one kind with whether it may be sent again, or nothing when the number stands for
// no kind. That empty answer is what stops addEveryKind.
template <class Config> using Sample = std::optional<std::pair<Config, bool>>;

// Reads repeat freely.
constexpr bool readRepeats = true;

// The expected answers are written out by hand here and not taken from the config, so the test
// compares two separate statements. Changing one in a service means changing it here as well.
Sample<GoalSettingService::Config> goalSample(GoalSettingService::Config::Case kind) {
    using C = GoalSettingService::Config;
    switch (kind) {
    case C::Case::setGoal:
        return {{C::setGoal({QStringLiteral("2026-12-16"), QStringLiteral("Plan")}), false}};
    case C::Case::fetchGoal:
        return {{C::fetchGoal(QStringLiteral("2026-12-16")), readRepeats}};
    case C::Case::updateGoal:
        return {{C::updateGoal({QStringLiteral("g1"), true, std::nullopt}), true}};
    }
    // Reached for a number past the last kind. Keep it outside the switch: a default there would
    // keep the compiler from pointing out a kind that is not listed.
    return std::nullopt;
}

Sample<FocusService::Config> focusSample(FocusService::Config::Case kind) {
    using C = FocusService::Config;
    switch (kind) {
    // A second start writes a second blocker event into the calendar.
    case C::Case::start:
        return {{C::start({QStringLiteral("Plan"), 1500, std::nullopt}), false}};
    case C::Case::update:
        return {{C::update({std::nullopt, -300, std::nullopt}), false}};
    case C::Case::end:
        return {{C::end(), true}};
    }
    return std::nullopt;
}

Sample<MoodTrackingService::Config> moodSample(MoodTrackingService::Config::Case kind) {
    using C = MoodTrackingService::Config;
    switch (kind) {
    case C::Case::dailyMood:
        return {{C::dailyMood({3, QStringLiteral("2026-12-16"), std::nullopt, std::nullopt}), true}};
    case C::Case::fetchDayMood:
        return {{C::fetchDayMood(QStringLiteral("2026-12-16")), readRepeats}};
    }
    return std::nullopt;
}

// Only inviteFriend and sendMagicLink must go at most once. The settings updates hand over the new
// value itself, such as true or 60, and not a step from the old one, so a second sending leaves
// the same setting.
Sample<UserServiceConfig> userSample(UserServiceConfig::Case kind) {
    using C = UserServiceConfig;
    switch (kind) {
    case C::Case::inviteFriend:
        return {{C::inviteFriend(QStringLiteral("a@b.c")), false}};
    case C::Case::updateFocusEventCalendar:
        return {{C::updateFocusEventCalendar(QStringLiteral("s1")), true}};
    case C::Case::updateSlackSettingsPauseNotificationInFocus:
        return {{C::updateSlackSettingsPauseNotificationInFocus(true), true}};
    case C::Case::updateSlackSettingsShareFocusGoalInStatus:
        return {{C::updateSlackSettingsShareFocusGoalInStatus(true), true}};
    case C::Case::updateShowEventsSettings:
        return {{C::updateShowEventsSettings({}), true}};
    case C::Case::updateEventNotificationsSettings:
        return {{C::updateEventNotificationsSettings(60), true}};
    case C::Case::authenticate:
        return {{C::authenticate(QStringLiteral("t")), readRepeats}};
    case C::Case::logout:
        return {{C::logout(QStringLiteral("r")), true}};
    case C::Case::sendMagicLink:
        return {{C::sendMagicLink(QStringLiteral("a@b.c")), false}};
    case C::Case::referralLink:
        return {{C::referralLink(QStringLiteral("a@b.c")), readRepeats}};
    case C::Case::profile:
        return {{C::profile(), readRepeats}};
    case C::Case::logoutAll:
        return {{C::logoutAll(), true}};
    }
    return std::nullopt;
}

// registerFirebase is a write that may repeat, so it says true itself; readRepeats is kept for the
// two that fetch.
Sample<MetaService::Config> metaSample(MetaService::Config::Case kind) {
    using C = MetaService::Config;
    switch (kind) {
    case C::Case::registerFirebase:
        return {{C::registerFirebase(QStringLiteral("t")), true}};
    case C::Case::webAppLink:
        return {{C::webAppLink(WebAppPages::statsStreaks), readRepeats}};
    case C::Case::versioning:
        return {{C::versioning(), readRepeats}};
    }
    return std::nullopt;
}

Sample<SlackService::Config> slackSample(SlackService::Config::Case kind) {
    using C = SlackService::Config;
    switch (kind) {
    case C::Case::disconnect:
        return {{C::disconnect(), true}};
    }
    // With a single kind, 0 gives disconnect and 1 ends up here, so the walk stops after one
    // request.
    return std::nullopt;
}

// Each kind in declaration order, from the first until the switch knows no more.
template <class Config>
void addEveryKind(std::vector<Described>& all, Sample<Config> (*sample)(typename Config::Case)) {
    // Counts up from 0 and stops at the first number without a sample: goalSample answers for 0, 1
    // and 2 and ends the walk at 3. This needs enumerators that follow each other from 0; a gap
    // would end the walk early and leave the later kinds untested without a failure.
    for (int i = 0;; ++i) {
        const auto kind = static_cast<typename Config::Case>(i);
        auto described = sample(kind);
        if (!described)
            return;
        // Catches a case label that builds another kind's request, which would leave its own kind
        // untested. It has to come before the config is moved from below.
        EXPECT_EQ(described->first.kind(), kind) << "kind " << i;
        all.push_back({std::make_shared<Config>(std::move(described->first)), described->second});
    }
}

using Calendar = CalendarService::Config;

// Joins several lambdas into one callable. The using declaration brings their call operators into
// one scope; without it a call would be ambiguous between the bases.
template <class... F> struct Overloaded : F... { using F::operator()...; };

// An answer per kind of calendar request and none for any other: a kind without one does not
// build.
bool calendarRepeatable(const Calendar::Case& kind) {
    // Do not add a lambda that takes `auto`: it would accept a new kind silently, and the build
    // would no longer ask for an answer.
    return std::visit(Overloaded{
                          [](const Calendar::SubscribeToCalendar&) { return true; },
                          [](const Calendar::UnsubscribeFromCalendar&) { return true; },
                          [](const Calendar::Disconnect&) { return true; },
                          [](const Calendar::UpdateEventParticipation&) { return true; },
                          [](const Calendar::Connect&) { return readRepeats; },
                          [](const Calendar::Events&) { return readRepeats; },
                          [](const Calendar::EventSnaphot&) { return readRepeats; },
                          [](const Calendar::Calendars&) { return readRepeats; },
                      },
                      kind);
}

// A request of the kind at `K`, with identifiers where its path takes them.
template <std::size_t K> Calendar::Case calendarSample() {
    // Each member is set only if the alternative at K has it. The condition depends on the
    // template parameter, so the assignment is dropped at compile time for alternatives without
    // that member and the others keep their default values.
    std::variant_alternative_t<K, Calendar::Case> value{};
    if constexpr (requires { value.calendarSubscriptionID; })
        value.calendarSubscriptionID = QStringLiteral("s1");
    if constexpr (requires { value.calendarItemExternalIdentifier; })
        value.calendarItemExternalIdentifier = QStringLiteral("e1");
    return value;
}

// Expands to one sample for each index, so a sequence of 0, 1, 2 lists the first three
// alternatives in the variant's order.
template <std::size_t... K>
void addEveryCalendarKind(std::vector<Described>& all, std::index_sequence<K...>) {
    for (const Calendar::Case& kind : {calendarSample<K>()...})
        all.push_back({std::make_shared<Calendar>(kind), calendarRepeatable(kind)});
}

} // namespace

TEST(RequestRepetition, EachKindOfRequestSaysWhetherItMayBeSentAgain) {
    std::vector<Described> all;
    addEveryKind(all, goalSample);
    addEveryKind(all, focusSample);
    addEveryKind(all, moodSample);
    addEveryKind(all, userSample);
    addEveryKind(all, metaSample);
    addEveryKind(all, slackSample);
    // The length comes from the variant itself, so an alternative added to it is tested without a
    // change here.
    addEveryCalendarKind(all, std::make_index_sequence<std::variant_size_v<Calendar::Case>>());
    // Summaries and the token refresh have no sample function to walk, so they are listed by hand;
    // a further variation has to be added to this list.
    for (const auto variation : {SummaryVariation::daily, SummaryVariation::weekly})
        all.push_back({std::make_shared<SummaryService::Config>(SummaryService::Config::summary(variation)),
                       readRepeats});
    all.push_back({std::make_shared<TokenRefresher::Config>(TokenRefresher::Config::refresh(
                       QStringLiteral("r"), QStringLiteral("k"), QStringLiteral("d"))),
                   readRepeats});

    // Descriptions hold only paths, so building a request needs base addresses. Nothing is sent
    // here: the requests are built, converted and looked at.
    ApiConfiguration api;
    api.apiBaseUrl = QUrl(QStringLiteral("https://api.example.test/v1/"));
    api.webBaseUrl = QUrl(QStringLiteral("https://example.test/"));
    for (const Described& described : all) {
        const auto built = buildURLRequest(*described.config, api);
        // A request that can't be built stops the test, as there is no value to read. A wrong
        // answer below does not, so one run names each request that disagrees.
        ASSERT_TRUE(built.isSuccess()) << described.config->path().value_or(QString()).toStdString();
        const HttpRequest request = toHttpRequest(built.value());
        // Compares the flag on the finished HttpRequest, not on the description, so losing it in
        // either conversion step would show as well.
        EXPECT_EQ(request.repeatable, described.repeatable)
            << request.method.constData() << " "
            << described.config->path().value_or(QString()).toStdString();
    }
}
