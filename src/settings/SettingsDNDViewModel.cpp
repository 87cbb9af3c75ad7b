/*
 * Holds what the do-not-disturb section shows and passes the user's choices on to the helper. The
 * helper's published state feeds two things: its first value fills the check box flags, and each
 * value that differs from the last one replaces the whole state. A changed check box goes the
 * other way: flag, log entry, helper, then `changed`.
 */
#include "settings/SettingsDNDViewModel.h"

#include "core/Analytics.h"
#include "core/SettingChange.h"
#include "core/UrlOpening.h"
#include "core/WebAddresses.h"

#include <QPointer>

namespace kavri {

SettingsDNDViewModel::SettingsDNDViewModel(std::shared_ptr<FocusDNDHandling> dndHelper,
                                           std::shared_ptr<UrlOpening> urlOpener, QObject* parent)
    : QObject(parent)
    , dndHelper_(std::move(dndHelper))
    , urlOpener_(std::move(urlOpener))
    , totalDNDShortcutState_{true, true, false} {
    // The stored state arrives at once: the boxes take it here, and creating the section never
    // writes the state.
    QPointer<SettingsDNDViewModel> self(this);
    // The two subscriptions share one publisher but not one rule. A later state with other flags
    // updates `totalDNDShortcutState_` and leaves the check boxes as they are.
    const auto states = dndHelper_->shortcutStatePublisher();
    states.first()
        .sink([self](const DNDShortcutState& state) {
            if (!self)
                return;
            self->focusDNDShortcutEnabled_ = state.focusEnabled;
            self->meetingDNDShortcutEnabled_ = state.meetingEnabled;
        })
        .store(cancellables_);
    states
        .sink([self](const DNDShortcutState& state) {
            // A state equal to the held one emits nothing. That includes a first state of true,
            // true, false, which the constructor has already filled in.
            if (!self || self->totalDNDShortcutState_ == state)
                return;
            self->totalDNDShortcutState_ = state;
            Q_EMIT self->changed();
        })
        .store(cancellables_);
}

void SettingsDNDViewModel::setFocusDNDShortcutEnabled(bool value) {
    if (value == focusDNDShortcutEnabled_)
        return;
    // Set before the helper is called, so whatever reacts to that call already reads the new flag.
    focusDNDShortcutEnabled_ = value;
    setEnabled(value, QStringLiteral("focus"), DNDFeatureType::focus);
    Q_EMIT changed();
}

void SettingsDNDViewModel::setMeetingDNDShortcutEnabled(bool value) {
    if (value == meetingDNDShortcutEnabled_)
        return;
    meetingDNDShortcutEnabled_ = value;
    setEnabled(value, QStringLiteral("meeting"), DNDFeatureType::meeting);
    Q_EMIT changed();
}

void SettingsDNDViewModel::setEnabled(bool value, const QString& page, DNDFeatureType feature) {
    logAnalyticsEvent(QStringLiteral("setMacDnd"),
                      {{QStringLiteral("newValue"), boolText(value)}, {QStringLiteral("page"), page}});
    dndHelper_->setEnabled(value, feature);
}

void SettingsDNDViewModel::installShortcut() {
    dndHelper_->installShortcut();
    logAnalyticsEvent(QStringLiteral("installShortcutsAppHelper"));
    logAnalyticsEvent(QStringLiteral("setMacDnd"),
                      {{QStringLiteral("newValue"), boolText(focusDNDShortcutEnabled_)}});
}

void SettingsDNDViewModel::checkShortcutInstalled() {
    dndHelper_->checkShortcutInstalled();
}

void SettingsDNDViewModel::openHelp() {
    if (urlOpener_)
        urlOpener_->openInDefaultBrowser(helpCenterURL());
}

} // namespace kavri
