/*
 * Declares the hot-key service that grabs the stored combinations itself, through a KeyGrabber it
 * owns. Each name has an entry that tells whether it wants a grab and what came of it, and a count
 * of nested suspensions decides whether anything may be grabbed at all.
 */
#pragma once

#include "platform/hotkeys/HotKeyServicing.h"
#include "platform/hotkeys/KeyGrabber.h"

#include <map>
#include <memory>

namespace kavri {

class HotKeyService final : public HotKeyServicing {
public:
    explicit HotKeyService(std::unique_ptr<KeyGrabber> grabber);
    ~HotKeyService() override;

    HotKeyName createName(const QString& text,
                          const std::optional<KeyCombination>& defaultCombination = std::nullopt) override;
    void enable(const std::vector<HotKeyName>& names) override;
    void reset(const std::vector<HotKeyName>& names) override;
    void onKeyUp(const HotKeyName& name, std::function<void()> handler) override;
    std::optional<KeyCombination> shortcut(const HotKeyName& name) const override;
    void setShortcut(const HotKeyName& name, const std::optional<KeyCombination>& combination) override;
    QString displayText(const HotKeyName& name) const override;
    HotKeyStatus status(const HotKeyName& name) const override;
    bool bindsKeys() const override { return grabber_->available(); }
    void setGrabsSuspended(bool suspended) override;

private:
    struct Entry {
        // Enabled or handled: its stored combination should be grabbed.
        bool active = false;
        // What the grabber holds for this name now; it may differ from the stored combination
        // until refresh runs.
        std::optional<KeyCombination> grabbed;
        // Why the last try failed; status reads it only while nothing is grabbed.
        HotKeyStatus failure = HotKeyStatus::unset;
        std::function<void()> handler;
    };

    // Brings the name's grab in line with what is stored.
    void refresh(const QString& text);
    void release(Entry& entry);
    void keyReleased(const KeyCombination& combination);

    std::unique_ptr<KeyGrabber> grabber_;
    std::map<QString, Entry> entries_;
    // The subscription to the grabber's key releases, cancelled first in the destructor.
    AnyCancellable releases_;
    int suspensions_ = 0;
};

} // namespace kavri
