/*
 * Ties each stored name to a value type and a default, so that code using a setting agrees on all
 * three. The constants are inline, which gives the whole program one object per key however many
 * sources include the header. A default is either a plain value or a function wrapped in
 * std::function, the latter where the answer depends on the clock or the locale. Optional types
 * are used where "nothing stored" must stay distinct from a real value.
 */
#pragma once

// Every locally stored setting, by its stored name. Readers and writers use these constants,
// never a string. A default that is "now" is fixed at the key's first use in the process.
// The cached profile's key lives with the profile record (account/UserProfilePreference.h).

#include "core/Constants.h"
#include "core/StoredRecords.h"
#include "platform/Preferences.h"

#include <QDateTime>
#include <QLocale>

#include <optional>
#include <vector>

namespace kavri {

// True when the locale shows a 12-hour clock; decides the default of `timeFormat` only.
bool usesTwelveHourClock(const QLocale& locale = QLocale::system());

namespace PreferenceKeys {

namespace detail {
// Handed to keys as a function, not called in their initialisers, so the moment is not taken while
// the program's constants are being set up.
inline QDateTime now() {
    return QDateTime::currentDateTime();
}
// Seconds since the Unix epoch with the milliseconds kept as a fraction: 1500 ms gives 1.5.
// Dividing by 1000.0 after the cast is what keeps that fraction; an integer division would give 1.
inline double nowSeconds() {
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}
} // namespace detail

template <class T> using Key = PreferenceKey<T>;

// The quoted string is the name in the user's store, while the identifier matters only to the
// code. Changing the string makes a lookup miss the value saved under the old one and fall back to
// the default.
inline const Key<bool> focusBelatedTourUserInteracted{"focusBelatedTourUserInteracted", false};
// The std::function wrapper passes detail::now itself; writing detail::now() here would fix the
// date at program start-up instead.
inline const Key<QDateTime> focusBelatedAppInstalledDate{"focusBelatedAppInstalledDate",
                                                         std::function<QDateTime()>(detail::now)};
// Worded in the negative, like the next key, so the state of a fresh store is true and not false.
inline const Key<bool> focusThirdStepIsNeverSeen{"focusThirdStepIsNeverSeen", true};
inline const Key<bool> focusBelatedFocusNeverUsed{"focusBelatedFocusNeverUsed", true};
inline const Key<bool> onboardingAllShortcutsEnabled{"onboardingAllShortcutsEnabled", false};
inline const Key<bool> loggedIn{"loggedIn", false};
// A wipe of the token pair that the keyring did not carry out (locked, its prompt dismissed): the
// pair it still holds is wiped, not used, at the next load.
inline const Key<bool> tokensWipePending{"tokensWipePending", false};
// "userProfile": see account/UserProfilePreference.h
inline const Key<std::optional<QString>> macSerialNumber{"macSerialNumber", std::optional<QString>()};
// A moment in epoch seconds, not a flag or a count. Its default is the present because 0 would
// read as 1970, making any interval measured from it decades long.
inline const Key<double> askInviteFriend{"askInviteFriend", std::function<double()>(detail::nowSeconds)};
inline const Key<qint64> askInviteFriendPostponedCount{"askInviteFriendPostponedCount", qint64(0)};
inline const Key<double> featureSetup{"featureSetup", std::function<double()>(detail::nowSeconds)};
inline const Key<qint64> featureSetupPostponedCount{"featureSetupPostponedCount", qint64(0)};
// In spite of its name, the default is a moment in epoch seconds, not a length of time, so code
// must compare it with the clock and not count it down.
inline const Key<double> focusSuggestionRemainingTime{"focusSuggestionRemainingTime",
                                                      std::function<double()>(detail::nowSeconds)};
inline const Key<qint64> suggestFocusPostponedCount{"suggestFocusPostponedCount", qint64(0)};
inline const Key<DailyFocusSuggestion> dailyFocusSuggestion{"dailyFocusSuggestion", DailyFocusSuggestion{}};
inline const Key<QString> currentGoal{"currentGoal", QString()};
inline const Key<QString> appVersion{"appVersion", QStringLiteral("0.41")};
// The defaults of the three build keys fit together: with none stored, build 83 is neither below
// latestBuild (83) nor below mandatoryAppBuild (20). Raising either of those above buildVersion's
// default would make an empty store look out of date.
inline const Key<qint64> buildVersion{"buildVersion", qint64(83)};
inline const Key<qint64> mandatoryAppBuild{"mandatoryAppBuild", qint64(20)};
inline const Key<qint64> latestBuild{"latestBuild", qint64(83)};
inline const Key<bool> onboardingCompleted{"onboardingCompleted", false};
inline const Key<bool> demoEvent{"demoEvent", true};
inline const Key<bool> showStatsTooltip{"showStatsTooltip", false};
inline const Key<qint64> onboardingCurrentStep{"onboardingCurrentStep", qint64(0)};
inline const Key<bool> joinEventNotification{"joinEventNotification", true};
inline const Key<JoinEventNotificationTime> joinEventNotificationTime{"joinEventNotificationTime",
                                                                      JoinEventNotificationTime::atStart};
// Empty means that no moment was ever stored. A default of "now", as focusBelatedAppInstalledDate
// has, would look like a notification shown just then. The two summaryView dates below work the
// same way.
inline const Key<std::optional<QDateTime>> reflectionNotificationShownAt{"reflectionNotificationShownAt",
                                                                         std::optional<QDateTime>()};
inline const Key<bool> reflectionNotificationEnabled{"reflectionNotificationEnabled", true};
inline const Key<std::optional<QDateTime>> summaryViewClosedLastTime{"summaryViewClosedLastTime",
                                                                     std::optional<QDateTime>()};
inline const Key<std::optional<QDateTime>> summaryViewReflectedLastTime{"summaryViewReflectedLastTime",
                                                                        std::optional<QDateTime>()};
inline const Key<bool> goalSettingNotificationEnabled{"goalSettingNotificationEnabled", true};
inline const Key<bool> playSoundForNotificationsEnabled{"playSoundForNotificationsEnabled", true};
inline const Key<NotificationSoundOptions> selectedSoundForNotification{
    "selectedSoundForNotification", NotificationSoundOptions::stringSound};
inline const Key<bool> automaticallyUpdate{"automaticallyUpdate", true};
inline const Key<bool> openWhenComputerWakesUp{"openWhenComputerWakesUp", true};
inline const Key<bool> showKavriInDock{"showKavriInDock", true};
inline const Key<AppearanceScheme> selectedAppearanceScheme{"selectedAppearanceScheme",
                                                            AppearanceScheme::system};
inline const Key<bool> showEventTitleInStatusBar{"showEventTitleInStatusBar", true};
inline const Key<qint64> statusbarEventTitleLength{"statusbarEventTitleLength", qint64(20)};
inline const Key<ShowUpcomingMeetingOptions> showUpcomingMeetingOptions{
    "showUpcomingMeetingOptions", ShowUpcomingMeetingOptions::always_until_midnight};
// The lambda delays reading the system locale until the default is asked for. A short time pattern
// such as "h:mm AP" holds an unquoted "A" and gives am_pm; "HH:mm" holds none and gives military.
inline const Key<TimeFormat> timeFormat{"timeFormat", std::function<TimeFormat()>([] {
                                            return usesTwelveHourClock() ? TimeFormat::am_pm
                                                                         : TimeFormat::military;
                                        })};
inline const Key<std::vector<Browser>> browsers{"browsers", std::vector<Browser>()};
inline const Key<Browser> defaultBrowser{"defaultBrowser", Browser{"Default Browser", {}, {}, false}};
inline const Key<CreateMeetingServices> createMeetingService{"createMeetingService",
                                                             CreateMeetingServices::meet};
inline const Key<QString> createMeetingServiceUrl{"createMeetingServiceUrl", QString()};
// Has the same name as the default of defaultBrowser but true in the last field where that one has
// false, so the two defaults are not interchangeable. The braces fill Browser's fields by
// position, so reordering that struct changes both.
inline const Key<Browser> meetBrowser{"meetBrowser", Browser{"Default Browser", {}, {}, true}};
inline const Key<std::optional<DeprecatedBrowser>> browserForMeetLinks{"browserForMeetLinks",
                                                                       std::optional<DeprecatedBrowser>()};
// Three states: nothing stored, false and true. Test for presence before reading the value, since
// a plain bool would merge "never chosen" with "chosen as false".
inline const Key<std::optional<bool>> useChromeForMeetLinks{"useChromeForMeetLinks", std::optional<bool>()};
inline const Key<bool> useAppForZoomLinks{"useAppForZoomLinks", false};
inline const Key<bool> useAppForTeamsLinks{"useAppForTeamsLinks", false};
inline const Key<bool> shownotifications{"shownotifications", true};
inline const Key<bool> playsound{"playsound", true};
inline const Key<qint64> focusFullTime{"focusFullTime", qint64(25)};
// The single "l" in "Ful" is part of the stored name, so respelling the string would lose sight of
// a saved value.
inline const Key<qint64> focusFulBreakTime{"focusFulBreakTime", qint64(5)};
inline const Key<bool> focusWithBreaks{"focusWithBreaks", true};
inline const Key<qint64> focusCycle{"focusCycle", qint64(1)};
inline const Key<DNDShortcutState> macDNDAutomationState{"macDNDAutomationState", DNDShortcutState{}};
// An empty optional says no list was stored, while a present but empty vector says a list with no
// goals was. Code that reads this must check for the first before it iterates.
inline const Key<std::optional<std::vector<GoalResponse>>> goalsOfTheDay{
    "goalsOfTheDay", std::optional<std::vector<GoalResponse>>()};

} // namespace PreferenceKeys
} // namespace kavri
