/*
 * Manages two kinds of settings. The upcoming-meeting option, title switch, title length and time
 * format are read from preferences and handed to storeAndLog() when set. The six event flags
 * belong to the user's profile: a change goes through setFlag(), which updates the local copy,
 * tells listeners and sends the whole set if the server's view differs. Profiles that arrive pass
 * through the same setters, and that comparison keeps them from being sent straight back. When a
 * send fails, the flags return to the server's values and an error text is set.
 */
#include "settings/MenuBarSettingsViewModel.h"

#include "account/UserPreferenceObserver.h"
#include "account/UserServiceHTTPHandling.h"
#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "core/SettingChange.h"
#include "platform/Preferences.h"
#include "settings/SettingsUpdateSending.h"

#include <QPointer>

#include <algorithm>

namespace kavri {

namespace {

// A dropdown over `options` whose current entry is `current()`; picking entry i calls `pick`.
template <class T>
Binding<DropdownView::ItemSelection>
listSelection(QPointer<MenuBarSettingsViewModel> self, const std::vector<T>& options,
              T (MenuBarSettingsViewModel::*current)() const, void (MenuBarSettingsViewModel::*pick)(T)) {
    // Both closures hold their own copy of the options, so the caller's vector need not outlive
    // the binding.
    return Binding<DropdownView::ItemSelection>(
        [self, options, current] {
            // A missing model or a value outside the list shows entry 0. Among the title length
            // steps, 20 gives index 3, while a stored 12 shows the first entry and stays stored
            // until something is picked.
            const auto at =
                self ? std::find(options.begin(), options.end(), (self.data()->*current)()) : options.end();
            return DropdownView::ItemSelection::selected(at == options.end() ? 0 : int(at - options.begin()));
        },
        [self, options, pick](const DropdownView::ItemSelection& selection) {
            // Only an index inside the list reaches the setter; for the seven title lengths that
            // is 0 to 6.
            if (!self || selection.kind() != DropdownView::ItemSelection::Kind::selected ||
                selection.index() < 0 || selection.index() >= int(options.size()))
                return;
            (self.data()->*pick)(options[selection.index()]);
        });
}

} // namespace

// Gives the option as text for storeAndLog(). The switch has no default, so a compiler with the
// matching warning enabled can point out a newly added case.
QString caseName(ShowUpcomingMeetingOptions value) {
    using O = ShowUpcomingMeetingOptions;
    switch (value) {
    case O::fifteen_min_before:
        return QStringLiteral("fifteen_min_before");
    case O::thirty_min_before:
        return QStringLiteral("thirty_min_before");
    case O::one_hour_before:
        return QStringLiteral("one_hour_before");
    case O::two_hour_before:
        return QStringLiteral("two_hour_before");
    case O::four_hour_before:
        return QStringLiteral("four_hour_before");
    case O::always_until_midnight:
        return QStringLiteral("always_until_midnight");
    case O::always:
        return QStringLiteral("always");
    }
    // Reached only for a value outside the cases above, and gives a null string.
    return {};
}

QString caseName(TimeFormat value) {
    // Any value other than am_pm comes out as military, so a third format would need its own
    // branch.
    return value == TimeFormat::am_pm ? QStringLiteral("am_pm") : QStringLiteral("military");
}

// Loads the four preference-backed settings. The event flags are not read from preferences; they
// arrive through the profile subscription set up below.
MenuBarSettingsViewModel::MenuBarSettingsViewModel(std::shared_ptr<UserServicing> userService,
                                                   std::shared_ptr<SettingsUpdateSending> updates,
                                                   QObject* parent)
    : QObject(parent)
    , userService_(std::move(userService))
    , updates_(std::move(updates))
    , upcomingMeetingVisibilityOption_(Preferences::get(PreferenceKeys::showUpcomingMeetingOptions))
    , showEventTitle_(Preferences::get(PreferenceKeys::showEventTitleInStatusBar))
    , statusbarTitleLength_(Preferences::get(PreferenceKeys::statusbarEventTitleLength))
    , timeFormat_(Preferences::get(PreferenceKeys::timeFormat)) {
    QPointer<MenuBarSettingsViewModel> self(this);
    // compactMap drops profiles that yield no display preferences, so the flags keep their present
    // values instead of being reset.
    userService_->currentUserProfilePublisher()
        .compactMap([](const std::optional<UserProfile>& profile) {
            return UserPreferenceObserver::eventDisplayPreferences(profile);
        })
        .sink([self](const EventDisplayPreferences& server) {
            if (self)
                self->profileFlagsArrived(server);
        })
        .store(cancellables_);
    updates_->failures()
        .sink([self](SettingsUpdateSending::Setting setting) {
            // The failure stream also carries other settings, which are no concern of this page.
            if (!self || setting != SettingsUpdateSending::Setting::showEvents)
                return;
            // Puts the flags back to what the server holds, or to a newer change still on its way.
            // If neither is known, they stay as they are.
            if (const auto server = self->serverFlags())
                self->profileFlagsArrived(*server);
            // The text is set after the flags are restored, because setFlag() clears it for every
            // flag it changes. The extra changed() is needed so that listeners see the error even
            // when no flag moved.
            self->saveError_ = localized(QStringLiteral("settings_change_not_saved"));
            Q_EMIT self->changed();
        })
        .store(cancellables_);
}

MenuBarSettingsViewModel::~MenuBarSettingsViewModel() = default;

const std::vector<qint64>& MenuBarSettingsViewModel::statusbarTitleLengthSteps() {
    // A function-local static is built once, so the returned reference stays valid for the rest of
    // the program. The order gives the dropdown indexes.
    static const std::vector<qint64> steps{5, 10, 15, 20, 25, 30, 35};
    return steps;
}

const std::vector<TimeFormat>& MenuBarSettingsViewModel::timeFormatOptions() {
    static const std::vector<TimeFormat> options{TimeFormat::am_pm, TimeFormat::military};
    return options;
}

// Changes still being sent count ahead of the profile, which may not contain them yet. The result
// is empty when nothing is on its way and the profile yields no preferences.
std::optional<EventDisplayPreferences> MenuBarSettingsViewModel::serverFlags() const {
    if (auto onTheirWay = updates_->showEventsOnTheirWay())
        return onTheirWay;
    return UserPreferenceObserver::eventDisplayPreferences(userService_->currentUserProfile());
}

void MenuBarSettingsViewModel::profileFlagsArrived(const EventDisplayPreferences& server) {
    // While changes are on their way, an answer (an older one, or a profile fetched meanwhile)
    // moves no box: they show what the user set, on this page or on one that is gone.
    const auto shown = updates_->showEventsOnTheirWay().value_or(server);
    // The setters are used so that listeners are told of each flag that moves. Where serverFlags()
    // already has the value, setFlag() stops before sending or logging.
    setShowPastEvents(shown.showPastEvents);
    setShowTomorrowEvents(shown.showTomorrowEvents);
    setShowDeclinedEvents(shown.showDeclinedEvents);
    setShowPendingEvents(shown.showPendingEvents);
    setShowPersonalEvents(shown.showPersonalEvents);
    setShowAllDayEvents(shown.showAllDayEvents);
}

// The field pointer picks one of the six flags. User clicks and arriving profiles both end here,
// and the steps below tell them apart by comparing with the server rather than by asking who
// called.
void MenuBarSettingsViewModel::setFlag(bool EventDisplayPreferences::*field, bool value,
                                       const QString& event) {
    // An unchanged flag ends here, so a repeated value neither clears the error text nor emits
    // changed().
    if (flags_.*field == value)
        return;
    flags_.*field = value;
    saveError_.clear();
    // Listeners hear of the change before any sending, so the box and the cleared error do not
    // wait for an answer.
    Q_EMIT changed();
    const auto server = serverFlags();
    // If a profile brings true while the local flag is false, the flag turns true and the server
    // already agrees, so nothing is sent. If the user turns it on while the server still has
    // false, the values differ and the code goes on.
    if (server && (*server).*field == value)
        return;
    // All six flags go out together, not just the changed one. With no known server values this
    // line is reached as well.
    updates_->sendShowEvents(flags_);
    logAnalyticsEvent(event, {{QStringLiteral("newValue"), boolText(value)}});
}

void MenuBarSettingsViewModel::setShowPastEvents(bool value) {
    setFlag(&EventDisplayPreferences::showPastEvents, value, QStringLiteral("pastEventSetting"));
}

void MenuBarSettingsViewModel::setShowTomorrowEvents(bool value) {
    setFlag(&EventDisplayPreferences::showTomorrowEvents, value, QStringLiteral("tomorrowEventSetting"));
}

void MenuBarSettingsViewModel::setShowDeclinedEvents(bool value) {
    setFlag(&EventDisplayPreferences::showDeclinedEvents, value, QStringLiteral("declinedEventSetting"));
}

void MenuBarSettingsViewModel::setShowPendingEvents(bool value) {
    setFlag(&EventDisplayPreferences::showPendingEvents, value, QStringLiteral("pendingEventSetting"));
}

void MenuBarSettingsViewModel::setShowPersonalEvents(bool value) {
    setFlag(&EventDisplayPreferences::showPersonalEvents, value, QStringLiteral("personalEventSetting"));
}

void MenuBarSettingsViewModel::setShowAllDayEvents(bool value) {
    setFlag(&EventDisplayPreferences::showAllDayEvents, value, QStringLiteral("allDayEventSetting"));
}

void MenuBarSettingsViewModel::setUpcomingMeetingVisibilityOption(ShowUpcomingMeetingOptions value) {
    // Unlike the event flags, this value is not compared first: each call stores and logs, and
    // changed() is not emitted.
    upcomingMeetingVisibilityOption_ = value;
    storeAndLog(PreferenceKeys::showUpcomingMeetingOptions, value,
                QStringLiteral("showUpcomingMeetingOptions"), caseName(value));
}

void MenuBarSettingsViewModel::setShowEventTitle(bool value) {
    // changed() is emitted only for a real change, which lets the view show or hide the length
    // row. Storing and logging happen on every call.
    if (showEventTitle_ != value) {
        showEventTitle_ = value;
        Q_EMIT changed();
    }
    storeAndLog(PreferenceKeys::showEventTitleInStatusBar, value,
                QStringLiteral("eventTitleInStatusBarSetting"));
}

void MenuBarSettingsViewModel::setStatusbarTitleLength(qint64 value) {
    statusbarTitleLength_ = value;
    storeAndLog(PreferenceKeys::statusbarEventTitleLength, value,
                QStringLiteral("statusbarEventTitleLengthSetting"), QString::number(value));
}

void MenuBarSettingsViewModel::setTimeFormat(TimeFormat value) {
    timeFormat_ = value;
    storeAndLog(PreferenceKeys::timeFormat, value, QStringLiteral("timeFormatSetting"), caseName(value));
}

// The options are offered in the order of allCases(), which the view's labels have to follow.
Binding<DropdownView::ItemSelection> MenuBarSettingsViewModel::upcomingMeetingSelection() {
    return listSelection<ShowUpcomingMeetingOptions>(
        this, allCases<ShowUpcomingMeetingOptions>(),
        &MenuBarSettingsViewModel::upcomingMeetingVisibilityOption,
        &MenuBarSettingsViewModel::setUpcomingMeetingVisibilityOption);
}

Binding<DropdownView::ItemSelection> MenuBarSettingsViewModel::statusbarTitleLengthSelection() {
    // Uses the same step list from which the view builds its labels, so an index means the same
    // length on both sides.
    return listSelection<qint64>(this, statusbarTitleLengthSteps(),
                                 &MenuBarSettingsViewModel::statusbarTitleLength,
                                 &MenuBarSettingsViewModel::setStatusbarTitleLength);
}

Binding<DropdownView::ItemSelection> MenuBarSettingsViewModel::timeFormatSelection() {
    return listSelection<TimeFormat>(this, timeFormatOptions(), &MenuBarSettingsViewModel::timeFormat,
                                     &MenuBarSettingsViewModel::setTimeFormat);
}

} // namespace kavri
