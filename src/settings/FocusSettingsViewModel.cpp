/*
 * Keeps two switches, the breaks option and two default lengths in step with the stored
 * preferences. Control widgets write a published field first; a separate operation then turns that
 * field into minutes and stores it, while switches store at once. Stored lengths come back through
 * the duration observer, whose sink rewrites the slider and number fields, so most store
 * operations leave part of the field update to it. Published fields are written through one helper
 * that emits changed() only for a real difference, which stops values from echoing between page
 * and model.
 */
#include "settings/FocusSettingsViewModel.h"

#include "account/FocusPlan.h"
#include "core/Analytics.h"
#include "core/Constants.h"
#include "core/PreferenceKeys.h"
#include "core/routing/SettingsWindowRouting.h"

#include <QPointer>

#include <cmath>

namespace kavri {

namespace {

const QString pageProperty = QStringLiteral("page");
const QString focusSettingsScreen = QStringLiteral("focusSettingsScreen");

// Whole steps of a slider value, rounding toward zero.
double wholeSteps(qint64 minutes, int step) {
    // The division is done on integers before the cast, so 27 minutes at step 5 gives 5.0 and not
    // 5.4.
    return double(minutes / step);
}

// The bounds arrive as doubles and are cast so that std::clamp sees one type; lower must not
// exceed upper.
qint64 bounded(qint64 value, double lower, double upper) {
    return std::clamp(value, qint64(lower), qint64(upper));
}

} // namespace

// The initial values come straight from the preferences. A stored 25 minutes gives a slider value
// of 5.0 and a field value of 25; the break slider takes minutes unchanged because its step is 1.
FocusSettingsViewModel::FocusSettingsViewModel(std::shared_ptr<SettingsWindowRouting> settingsRouter,
                                               std::shared_ptr<FocusDurationObserving> focusDurationObserver,
                                               QObject* parent)
    : QObject(parent)
    , settingsRouter_(std::move(settingsRouter))
    , focusDurationObserver_(std::move(focusDurationObserver))
    , showFocusNotifications_(Preferences::get(PreferenceKeys::shownotifications))
    , playSoundOnFocus_(Preferences::get(PreferenceKeys::playsound))
    , focusWithBreaks_(Preferences::get(PreferenceKeys::focusWithBreaks))
    , fullTimeFloat_(wholeSteps(Preferences::get(PreferenceKeys::focusFullTime), focusStep))
    , fullBreakTimeFloat_(double(Preferences::get(PreferenceKeys::focusFulBreakTime)))
    , fullTimeVM_(Preferences::get(PreferenceKeys::focusFullTime))
    , fullBreakTimeVM_(Preferences::get(PreferenceKeys::focusFulBreakTime)) {
    // With no observer the fields keep the values read above until a setter or a store operation
    // changes them.
    if (!focusDurationObserver_)
        return;
    // The guarded pointer turns null when the model is destroyed, so a late delivery does nothing.
    QPointer<FocusSettingsViewModel> self(this);
    focusDurationObserver_->focusDurationPublisher()
        .sink([self](const FocusDurationPreferences& durations) {
            if (!self)
                return;
            // Each assignment emits on its own, so a listener can run while the slider is already
            // new and the number field still old.
            self->setPublished(self->fullTimeFloat_, wholeSteps(durations.fullTime, focusStep));
            self->setPublished(self->fullBreakTimeFloat_, double(durations.fullBreakTime));
            self->setPublished(self->fullTimeVM_, durations.fullTime);
            self->setPublished(self->fullBreakTimeVM_, durations.fullBreakTime);
            // This goes through the switch setter, which writes and logs only if the stored value
            // differs from the published one.
            self->setFocusWithBreaks(durations.focusWithBreaks);
        })
        .store(cancellables_);
}

// Both parameters deduce T, so field and value must have exactly the same type; hence the double()
// casts at the callers. The field is assigned before the signal, so a slot that reads it gets the
// new value.
template <class T> void FocusSettingsViewModel::setPublished(T& field, T value) {
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

void FocusSettingsViewModel::storeSwitch(bool& field, bool value, const PreferenceKey<bool>& key,
                                         const char* event) {
    // The page is updated even when the preference already holds the value and nothing is stored
    // or logged.
    setPublished(field, value);
    // The stored value decides: another page may have changed it meanwhile.
    if (Preferences::get(key) == value)
        return;
    Preferences::set(key, value);
    logAnalyticsEvent(QString::fromLatin1(event),
                      {{QStringLiteral("newValue"), value ? QStringLiteral("true") : QStringLiteral("false")},
                       {pageProperty, focusSettingsScreen}});
}

void FocusSettingsViewModel::setShowFocusNotifications(bool value) {
    storeSwitch(showFocusNotifications_, value, PreferenceKeys::shownotifications,
                "setShowFocusNotifications");
}

void FocusSettingsViewModel::setPlaySoundOnFocus(bool value) {
    storeSwitch(playSoundOnFocus_, value, PreferenceKeys::playsound, "setPlaySound");
}

void FocusSettingsViewModel::setFocusWithBreaks(bool value) {
    storeSwitch(focusWithBreaks_, value, PreferenceKeys::focusWithBreaks, "setFocusWithBreak");
}

void FocusSettingsViewModel::setFullTimeFloat(double value) {
    setPublished(fullTimeFloat_, value);
}

void FocusSettingsViewModel::setFullBreakTimeFloat(double value) {
    setPublished(fullBreakTimeFloat_, value);
}

void FocusSettingsViewModel::setFullTimeVM(qint64 value) {
    setPublished(fullTimeVM_, value);
}

void FocusSettingsViewModel::setFullBreakTimeVM(qint64 value) {
    setPublished(fullBreakTimeVM_, value);
}

// A knob left at 5.8 is cut to 5 steps, stores 25 minutes and moves back to 5.0.
void FocusSettingsViewModel::updateFocusDurationFromSlider() {
    const double steps = std::trunc(fullTimeFloat_);
    const qint64 minutes = qint64(steps) * focusStep;
    if (Preferences::get(PreferenceKeys::focusFullTime) != minutes)
        Preferences::set(PreferenceKeys::focusFullTime, minutes);
    // The knob rests on the step it stands for, also when the length did not change.
    setPublished(fullTimeFloat_, steps);
}

// With a step of 1, a knob at 5.7 stores 5 minutes and returns to 5.0.
void FocusSettingsViewModel::updateBreakDurationFromSlider() {
    const double steps = std::trunc(fullBreakTimeFloat_);
    const qint64 minutes = qint64(steps) * breakStep;
    if (Preferences::get(PreferenceKeys::focusFulBreakTime) != minutes)
        Preferences::set(PreferenceKeys::focusFulBreakTime, minutes);
    setPublished(fullBreakTimeFloat_, steps);
}

// The stored length is limited to the bounds, but the event reports the number entered. After a
// real change the field is not corrected here; the observer's sink brings the stored length back
// to it.
void FocusSettingsViewModel::setFocusDuration() {
    const qint64 entered = fullTimeVM_;
    const qint64 minutes = bounded(entered, constants::minFocusDuration, constants::maxFocusDuration);
    if (Preferences::get(PreferenceKeys::focusFullTime) == minutes) {
        // Nothing to store, but the field shows the stored length again rather than the entry.
        setPublished(fullTimeVM_, minutes);
        return;
    }
    Preferences::set(PreferenceKeys::focusFullTime, minutes);
    logAnalyticsEvent(
        QStringLiteral("setFocusDuration"),
        {{QStringLiteral("newValue"), QString::number(entered)}, {pageProperty, focusSettingsScreen}});
}

void FocusSettingsViewModel::setBreakDuration() {
    const qint64 entered = fullBreakTimeVM_;
    const qint64 minutes = bounded(entered, constants::minBreakDuration, constants::maxBreakDuration);
    // An entry above the maximum while the maximum is already stored ends here: no store and no
    // event, only the field goes back to the maximum.
    if (Preferences::get(PreferenceKeys::focusFulBreakTime) == minutes) {
        setPublished(fullBreakTimeVM_, minutes);
        return;
    }
    Preferences::set(PreferenceKeys::focusFulBreakTime, minutes);
    logAnalyticsEvent(
        QStringLiteral("setBreakDuration"),
        {{QStringLiteral("newValue"), QString::number(entered)}, {pageProperty, focusSettingsScreen}});
}

// Writes the preferences alone; the published fields follow when the observer reports the new
// durations.
void FocusSettingsViewModel::resetDurations() {
    Preferences::set(PreferenceKeys::focusFullTime, qint64(25));
    Preferences::set(PreferenceKeys::focusFulBreakTime, qint64(5));
    Preferences::set(PreferenceKeys::focusWithBreaks, true);
    logAnalyticsEvent(QStringLiteral("setFocusDurationResetClicked"));
}

void FocusSettingsViewModel::adjustSlackSettings() {
    // The router may be null; the click is logged either way.
    if (settingsRouter_)
        settingsRouter_->settingsPipeline().send(SettingsElement::slack);
    logAnalyticsEvent(QStringLiteral("adjustSlackSettingsClicked"), {{pageProperty, focusSettingsScreen}});
}

} // namespace kavri
