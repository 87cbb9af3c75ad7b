/*
 * Pins values that other parts depend on: the raw forms of enumerations, the JSON form of a
 * browser, the pages for new meetings and the clock-time patterns. Each test calls the conversion
 * functions directly and shares no state with the others. Changing a raw value or key fails here.
 */
#include "core/Constants.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace kavri;

TEST(Constants, EnumerationsKnowOnlyTheirRawValues) {
    using S = ShowUpcomingMeetingOptions;
    EXPECT_EQ(fromRaw<S>(999), S::always_until_midnight);
    EXPECT_EQ(fromRaw<S>(0), S::always);
    EXPECT_EQ(fromRaw<S>(240), S::four_hour_before);
    // A number that matches no case gives nullopt, not the nearest one: 240 is known, 45 is not.
    EXPECT_EQ(fromRaw<S>(45), std::nullopt);
    EXPECT_EQ(fromRaw<CreateMeetingServices>("Outlook Office365"), CreateMeetingServices::outlook_office365);
    // Text must match exactly; one extra space makes the service unknown.
    EXPECT_EQ(fromRaw<CreateMeetingServices>("Outlook Office 365"), std::nullopt);
    EXPECT_EQ(fromRaw<TimeFormat>("24-hour"), TimeFormat::military);
    EXPECT_EQ(fromRaw<DeprecatedBrowser>("Default Browser"), DeprecatedBrowser::defaultBrowser);
    EXPECT_EQ(fromRaw<NotificationSoundOptions>("blip"), NotificationSoundOptions::blipSound);
    EXPECT_EQ(toRaw(JoinEventNotificationTime::fiveMinuteBefore), 300);
    EXPECT_EQ(allCases<DeprecatedBrowser>().size(), 9u);
    EXPECT_EQ(allCases<CreateMeetingServices>().back(), CreateMeetingServices::url);
}

TEST(Constants, BrowserNeedsAllFourKeys) {
    // Turns a refused object into nullopt, so half-filled fields of the browser are never
    // compared.
    const auto parse = [](const char* text) {
        Browser b;
        const bool ok = fromJson(QJsonDocument::fromJson(text).object(), b);
        return ok ? std::optional<Browser>(b) : std::nullopt;
    };
    EXPECT_EQ(parse(R"({"name":"Brave","path":"/opt/brave","arguments":"--new-window","deletable":true})"),
              (Browser{"Brave", "/opt/brave", "--new-window", true}));
    EXPECT_EQ(parse(R"({"name":"Brave","path":"/opt/brave","deletable":true})"), std::nullopt);
    // All four keys are present here, but "yes" is a string and not a boolean, so the object is
    // refused. An empty "arguments" is not the reason, as the last case below also writes one.
    EXPECT_EQ(parse(R"({"name":"Brave","path":"/opt/brave","arguments":"","deletable":"yes"})"),
              std::nullopt);
    const Browser b{"Brave", "/opt/brave", "", false};
    // QJsonObject returns its keys sorted, so the expected list is alphabetical and says nothing
    // about the order of writing.
    EXPECT_EQ(toJson(b).toObject().keys(), (QStringList{"arguments", "deletable", "name", "path"}));
}

TEST(Constants, NewMeetingPages) {
    using C = CreateMeetingServices;
    const std::vector<std::pair<C, QString>> pages{
        {C::meet, "https://meet.google.com/new"},
        {C::zoom, "https://zoom.us/start?confno=123456789&zc=0"},
        {C::teams, "https://teams.microsoft.com/l/meeting/new?subject="},
        {C::gcalendar, "https://calendar.google.com/calendar/u/0/r/eventedit"},
        {C::outlook_live, "https://outlook.live.com/calendar/0/action/compose"},
        {C::outlook_office365, "https://outlook.office365.com/calendar/0/action/compose"},
        {C::url, ""},
    };
    // The raw name is printed on failure, since the loop would otherwise not show which service
    // differs.
    for (const auto& [service, page] : pages)
        EXPECT_EQ(newMeetingPage(service).toString(), page) << toRaw(service).toStdString();
}

TEST(Constants, ClockTimePatterns) {
    EXPECT_EQ(constants::hourPartRegex().match("9:30").captured(), "9:");
    EXPECT_EQ(constants::minutePartRegex().match("9:30").captured(), ":30");
    // The pattern takes the colon and two digits only, so the stray 5 in "17:305" is left out.
    EXPECT_EQ(constants::minutePartRegex().match("17:305").captured(), ":30");
}
