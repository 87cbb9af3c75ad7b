#pragma once

// The do-not-disturb section's state: the stored choices and whether a desktop switch was found,
// and the two check boxes, which take the stored flags once, when the model is made.

#include "core/StoredRecords.h"
#include "core/contracts/FocusDNDHandling.h"
#include "platform/Reactive.h"

#include <QObject>

#include <memory>

namespace kavri {

class UrlOpening;

class SettingsDNDViewModel final : public QObject {
    Q_OBJECT
public:
    // `urlOpener` may be null: the help link then opens nothing.
    SettingsDNDViewModel(std::shared_ptr<FocusDNDHandling> dndHelper, std::shared_ptr<UrlOpening> urlOpener,
                         QObject* parent = nullptr);

    const DNDShortcutState& totalDNDShortcutState() const { return totalDNDShortcutState_; }
    bool focusDNDShortcutEnabled() const { return focusDNDShortcutEnabled_; }
    bool meetingDNDShortcutEnabled() const { return meetingDNDShortcutEnabled_; }

    // The check boxes: a change is logged with its page and stored; an equal value does nothing.
    void setFocusDNDShortcutEnabled(bool value);
    void setMeetingDNDShortcutEnabled(bool value);

    // The "check again" link: looks for a desktop switch again.
    void installShortcut();
    // Looks again without logging (the window became active again).
    void checkShortcutInstalled();
    // The help page on silencing notifications.
    void openHelp();

Q_SIGNALS:
    // Any published value changed.
    void changed();

private:
    void setEnabled(bool value, const QString& page, DNDFeatureType feature);

    std::shared_ptr<FocusDNDHandling> dndHelper_;
    std::shared_ptr<UrlOpening> urlOpener_;
    DNDShortcutState totalDNDShortcutState_;
    bool focusDNDShortcutEnabled_ = true;
    bool meetingDNDShortcutEnabled_ = true;
    CancellableSet cancellables_;
};

} // namespace kavri
