/*
 * Copies the meeting preferences into members at construction, then takes changes into those
 * members and emits changed() so that listeners can reread them. The dropdown bindings translate
 * between list positions and values: reading searches for the current value, writing checks the
 * index and takes the entry. The custom link goes another way: typed text stays a draft until
 * saveCustomMeetingURL() checks and stores it, and a delayed callback then returns the field to
 * idle. Bindings and that callback hold a QPointer, because they may be run after the model is
 * gone.
 */
#include "settings/MeetingSettingsViewModel.h"

#include "core/Analytics.h"
#include "core/PreferenceKeys.h"
#include "core/SettingChange.h"
#include "core/routing/SettingsWindowRouting.h"
#include "platform/Clock.h"

#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace kavri {

namespace {

using Selection = DropdownView::ItemSelection;

} // namespace

bool isAcceptableMeetingLink(const QString& text) {
    // StrictMode refuses malformed text, where QUrl's default tolerant mode would repair some
    // mistakes, such as a stray percent sign.
    const QUrl url(text, QUrl::StrictMode);
    // Empty text is not valid and fails here. QUrl keeps the scheme in lower case, so one typed in
    // capitals passes too; ftp, or https without a host, does not.
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

MeetingSettingsViewModel::MeetingSettingsViewModel(std::shared_ptr<SettingsWindowRouting> settingsRouter,
                                                   std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent)
    , settingsRouter_(std::move(settingsRouter))
    , clock_(std::move(clock))
    , defaultBrowser_(Preferences::get(PreferenceKeys::defaultBrowser))
    , meetBrowser_(Preferences::get(PreferenceKeys::meetBrowser))
    , useAppForZoomLinks_(Preferences::get(PreferenceKeys::useAppForZoomLinks))
    , useAppForTeamsLinks_(Preferences::get(PreferenceKeys::useAppForTeamsLinks))
    , createMeetingService_(Preferences::get(PreferenceKeys::createMeetingService))
    , createMeetingServiceUrl_(Preferences::get(PreferenceKeys::createMeetingServiceUrl))
    , allBrowsers_(Preferences::get(PreferenceKeys::browsers)) {}

void MeetingSettingsViewModel::setUseAppForZoomLinks(bool value) {
    // The member is set before changed() goes out, so a directly connected slot already reads the
    // new value. The signal is sent even if the value stays the same.
    useAppForZoomLinks_ = value;
    Q_EMIT changed();
    storeAndLog(PreferenceKeys::useAppForZoomLinks, value, QStringLiteral("setUseAppForZoomLinks"));
}

void MeetingSettingsViewModel::setUseAppForTeamsLinks(bool value) {
    useAppForTeamsLinks_ = value;
    Q_EMIT changed();
    storeAndLog(PreferenceKeys::useAppForTeamsLinks, value, QStringLiteral("setUseAppForTeamsLinks"));
}

void MeetingSettingsViewModel::setCreateMeetingServiceUrl(const QString& text) {
    // This is only a draft: nothing is stored and changed() is not emitted until
    // saveCustomMeetingURL() runs.
    createMeetingServiceUrl_ = text;
}

void MeetingSettingsViewModel::setCreateMeetingService(CreateMeetingServices service) {
    createMeetingService_ = service;
    // The preference is written only when it differs, but changed() follows in either case, after
    // the write.
    if (Preferences::get(PreferenceKeys::createMeetingService) != service)
        Preferences::set(PreferenceKeys::createMeetingService, service);
    Q_EMIT changed();
}

// The field pointer decides which browser member the binding reads and writes, so one body serves
// both browser dropdowns. The key must be the preference of that same member.
Binding<Selection> MeetingSettingsViewModel::browserSelection(Browser MeetingSettingsViewModel::*field,
                                                              const PreferenceKey<Browser>& key,
                                                              QString event) {
    QPointer<MeetingSettingsViewModel> self(this);
    // The closure captures this address and not a copy, so the key has to outlive the binding.
    const PreferenceKey<Browser>* k = &key;
    return Binding<Selection>(
        [self, field] {
            if (!self)
                return Selection::selected(0);
            const auto& all = self->allBrowsers_;
            const auto at = std::find(all.begin(), all.end(), self->*field);
            // A browser missing from the list is shown as entry 0, while the member keeps its
            // value. With three browsers, a match on the last one gives 2.
            return Selection::selected(at == all.end() ? 0 : int(at - all.begin()));
        },
        [self, field, k, event](const Selection& selection) {
            // The index is checked against the list before use: with three browsers, 0 to 2 pass,
            // while -1 and 3 leave everything as it was.
            if (!self || selection.kind() != Selection::Kind::selected || selection.index() < 0 ||
                selection.index() >= int(self->allBrowsers_.size()))
                return;
            self->*field = self->allBrowsers_[selection.index()];
            Preferences::set(*k, self->*field);
            logAnalyticsEvent(event, {{QStringLiteral("newValue"), (self->*field).name}});
            Q_EMIT self->changed();
        });
}

Binding<Selection> MeetingSettingsViewModel::defaultBrowserSelection() {
    return browserSelection(&MeetingSettingsViewModel::defaultBrowser_, PreferenceKeys::defaultBrowser,
                            QStringLiteral("setDefaultBrowser"));
}

Binding<Selection> MeetingSettingsViewModel::meetBrowserSelection() {
    return browserSelection(&MeetingSettingsViewModel::meetBrowser_, PreferenceKeys::meetBrowser,
                            QStringLiteral("setMeetBrowser"));
}

Binding<Selection> MeetingSettingsViewModel::createMeetingServiceSelection() {
    QPointer<MeetingSettingsViewModel> self(this);
    return Binding<Selection>(
        [self] {
            const auto cases = allCases<CreateMeetingServices>();
            // Without a model the search result is set to the end of the list, which the next line
            // turns into entry 0, the same as for an unknown service.
            const auto at =
                self ? std::find(cases.begin(), cases.end(), self->createMeetingService_) : cases.end();
            return Selection::selected(at == cases.end() ? 0 : int(at - cases.begin()));
        },
        [self](const Selection& selection) {
            const auto cases = allCases<CreateMeetingServices>();
            if (selection.kind() != Selection::Kind::selected || selection.index() < 0 ||
                selection.index() >= int(cases.size()))
                return;
            const auto service = cases[selection.index()];
            logAnalyticsEvent(QStringLiteral("setAdHocMeetingApp"),
                              {{QStringLiteral("newValue"), toRaw(service)}});
            if (self)
                self->setCreateMeetingService(service);
        });
}

void MeetingSettingsViewModel::saveCustomMeetingURL() {
    // While an outcome is still showing, further saves are ignored, so there is one pending reset
    // at a time.
    if (customMeetingURLState_ != InputFieldState::idle)
        return;
    // Saving the link that is already stored ends quietly, with no success or failure shown.
    if (Preferences::get(PreferenceKeys::createMeetingServiceUrl) == createMeetingServiceUrl_)
        return;
    if (!isAcceptableMeetingLink(createMeetingServiceUrl_)) {
        setState(InputFieldState::fail);
        resetCustomURLStateLater();
        return;
    }
    setState(InputFieldState::success);
    resetCustomURLStateLater();
    // The write has to happen before the delayed reset runs, because the reset reloads the field
    // from this preference.
    Preferences::set(PreferenceKeys::createMeetingServiceUrl, createMeetingServiceUrl_);
    logAnalyticsEvent(QStringLiteral("setCustomAdhocMeetingURL"),
                      {{QStringLiteral("page"), QStringLiteral("meetingSettingsScreen")},
                       {QStringLiteral("value"), createMeetingServiceUrl_}});
}

void MeetingSettingsViewModel::resetCustomURLStateLater() {
    QPointer<MeetingSettingsViewModel> self(this);
    reset_ = clock_->after(outcomeDuration, [self] {
        if (!self)
            return;
        // After a failure this drops the refused draft and brings back the last stored link. After
        // a success it also drops anything typed during the wait. The text is replaced first, so
        // that the changed() sent by setState() covers both the link and the state.
        self->createMeetingServiceUrl_ = Preferences::get(PreferenceKeys::createMeetingServiceUrl);
        self->setState(InputFieldState::idle);
    });
}

void MeetingSettingsViewModel::setState(InputFieldState state) {
    customMeetingURLState_ = state;
    Q_EMIT changed();
}

void MeetingSettingsViewModel::adjustSlackSettings() {
    settingsRouter_->settingsPipeline().send(SettingsElement::slack);
    logAnalyticsEvent(QStringLiteral("adjustSlackSettingsClicked"),
                      {{QStringLiteral("page"), QStringLiteral("meetingSettingsScreen")}});
}

} // namespace kavri
