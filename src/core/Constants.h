#pragma once

// Fixed option sets that preferences store, the browser record, the ad-hoc meeting services
// and the application's fixed constants.

#include "platform/RawEnum.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <array>
#include <utility>

namespace kavri {

enum class TimeFormat { am_pm, military };
template <> struct RawValues<TimeFormat> {
    static constexpr std::array<std::pair<TimeFormat, const char*>, 2> table{
        {{TimeFormat::am_pm, "12-hour"}, {TimeFormat::military, "24-hour"}}};
};

// Minutes before a meeting from which the status item shows it; 999 and 0 are markers.
enum class ShowUpcomingMeetingOptions {
    fifteen_min_before,
    thirty_min_before,
    one_hour_before,
    two_hour_before,
    four_hour_before,
    always_until_midnight,
    always
};
template <> struct RawValues<ShowUpcomingMeetingOptions> {
    using O = ShowUpcomingMeetingOptions;
    static constexpr std::array<std::pair<O, int>, 7> table{{{O::fifteen_min_before, 15},
                                                             {O::thirty_min_before, 30},
                                                             {O::one_hour_before, 60},
                                                             {O::two_hour_before, 120},
                                                             {O::four_hour_before, 240},
                                                             {O::always_until_midnight, 999},
                                                             {O::always, 0}}};
};

enum class NotificationSoundOptions { stringSound, blipSound, bellSound };
template <> struct RawValues<NotificationSoundOptions> {
    using O = NotificationSoundOptions;
    static constexpr std::array<std::pair<O, const char*>, 3> table{
        {{O::stringSound, "string"}, {O::blipSound, "blip"}, {O::bellSound, "bell"}}};
};

// Seconds before a meeting at which its reminder shows.
enum class JoinEventNotificationTime { atStart, minuteBefore, threeMinuteBefore, fiveMinuteBefore };
template <> struct RawValues<JoinEventNotificationTime> {
    using O = JoinEventNotificationTime;
    static constexpr std::array<std::pair<O, int>, 4> table{
        {{O::atStart, 5}, {O::minuteBefore, 60}, {O::threeMinuteBefore, 180}, {O::fiveMinuteBefore, 300}}};
};

enum class AppearanceScheme { light, dark, system };
template <> struct RawValues<AppearanceScheme> {
    using O = AppearanceScheme;
    static constexpr std::array<std::pair<O, const char*>, 3> table{
        {{O::light, "light"}, {O::dark, "dark"}, {O::system, "system"}}};
};

// Services in which the user can create an ad-hoc meeting; the raw values are shown to the user.
enum class CreateMeetingServices { meet, zoom, teams, gcalendar, outlook_live, outlook_office365, url };
template <> struct RawValues<CreateMeetingServices> {
    using O = CreateMeetingServices;
    static constexpr std::array<std::pair<O, const char*>, 7> table{
        {{O::meet, "Google Meet"},
         {O::zoom, "Zoom"},
         {O::teams, "Microsoft Teams"},
         {O::gcalendar, "Google Calendar"},
         {O::outlook_live, "Outlook Live"},
         {O::outlook_office365, "Outlook Office365"},
         {O::url, "Custom url"}}};
};

// The page that creates a meeting in `service`; empty for `url` (the user's own address).
QUrl newMeetingPage(CreateMeetingServices service);

// The older way of naming a browser; read only to migrate old preferences.
enum class DeprecatedBrowser {
    chrome,
    firefox,
    safari,
    chromium,
    brave,
    edge,
    opera,
    vivaldi,
    defaultBrowser
};
template <> struct RawValues<DeprecatedBrowser> {
    using O = DeprecatedBrowser;
    static constexpr std::array<std::pair<O, const char*>, 9> table{{{O::chrome, "Google Chrome"},
                                                                     {O::firefox, "Firefox"},
                                                                     {O::safari, "Safari"},
                                                                     {O::chromium, "Chromium"},
                                                                     {O::brave, "Brave"},
                                                                     {O::edge, "Microsoft Edge"},
                                                                     {O::opera, "Opera"},
                                                                     {O::vivaldi, "Vivaldi"},
                                                                     {O::defaultBrowser, "Default Browser"}}};
};

// A browser the user can choose for meeting links. `path` is the browser's desktop entry;
// empty means the desktop's default handler. `arguments` is stored, never used to open a link.
struct Browser {
    QString name;
    QString path;
    QString arguments;
    bool deletable = false;
    bool operator==(const Browser&) const = default;
};
QJsonValue toJson(const Browser& browser);
bool fromJson(const QJsonValue& json, Browser& out); // all four keys required

namespace constants {
inline constexpr double minFocusDuration = 15.0;
inline constexpr double maxFocusDuration = 240.0;
inline constexpr double minBreakDuration = 0;
inline constexpr double maxBreakDuration = 15.0;
const QRegularExpression& hourPartRegex();   // "[0-9]*[:]"
const QRegularExpression& minutePartRegex(); // "[:][0-9]{1,2}"
} // namespace constants

// Public web hosts of the meeting and calendar services.
namespace hosts {
inline constexpr const char* googleMeet = "meet.google.com";
inline constexpr const char* zoomWeb = "zoom.us";
inline constexpr const char* teams = "teams.microsoft.com";
inline constexpr const char* googleCalendar = "calendar.google.com";
inline constexpr const char* outlookLive = "outlook.live.com";
inline constexpr const char* outlookOffice365 = "outlook.office365.com";
} // namespace hosts

} // namespace kavri
