#pragma once

// The focus page's state: the notification and sound switches, breaks on or off, and the two
// default lengths, each held as a slider value (in slider steps) and as minutes for its number
// field. The lengths follow the stored durations, whoever changes them.

#include "platform/Preferences.h"
#include "platform/Reactive.h"

#include <QObject>

#include <memory>

namespace kavri {

class FocusDurationObserving;
class SettingsWindowRouting;

class FocusSettingsViewModel final : public QObject {
    Q_OBJECT
public:
    static constexpr int focusStep = 5; // minutes per step of the focus slider
    static constexpr int breakStep = 1;

    FocusSettingsViewModel(std::shared_ptr<SettingsWindowRouting> settingsRouter,
                           std::shared_ptr<FocusDurationObserving> focusDurationObserver,
                           QObject* parent = nullptr);

    bool showFocusNotifications() const { return showFocusNotifications_; }
    bool playSoundOnFocus() const { return playSoundOnFocus_; }
    bool focusWithBreaks() const { return focusWithBreaks_; }
    double fullTimeFloat() const { return fullTimeFloat_; }
    double fullBreakTimeFloat() const { return fullBreakTimeFloat_; }
    qint64 fullTimeVM() const { return fullTimeVM_; }
    qint64 fullBreakTimeVM() const { return fullBreakTimeVM_; }

    // The switches store and log a change from the stored value only.
    void setShowFocusNotifications(bool value);
    void setPlaySoundOnFocus(bool value);
    void setFocusWithBreaks(bool value);
    // The bound values alone; the operations below store them.
    void setFullTimeFloat(double value);
    void setFullBreakTimeFloat(double value);
    void setFullTimeVM(qint64 value);
    void setFullBreakTimeVM(qint64 value);

    // Store the slider's whole steps as minutes.
    void updateFocusDurationFromSlider();
    void updateBreakDurationFromSlider();
    // Store the field's minutes within the length's bounds; the event carries the entry as typed.
    void setFocusDuration();
    void setBreakDuration();
    void resetDurations();
    void adjustSlackSettings();

Q_SIGNALS:
    // Any published value changed.
    void changed();

private:
    void storeSwitch(bool& field, bool value, const PreferenceKey<bool>& key, const char* event);
    template <class T> void setPublished(T& field, T value);

    std::shared_ptr<SettingsWindowRouting> settingsRouter_;
    std::shared_ptr<FocusDurationObserving> focusDurationObserver_;
    bool showFocusNotifications_;
    bool playSoundOnFocus_;
    bool focusWithBreaks_;
    double fullTimeFloat_;
    double fullBreakTimeFloat_;
    qint64 fullTimeVM_;
    qint64 fullBreakTimeVM_;
    CancellableSet cancellables_;
};

} // namespace kavri
