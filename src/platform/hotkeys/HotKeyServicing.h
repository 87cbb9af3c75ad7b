#pragma once

#include "platform/hotkeys/KeyCombination.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kavri {

// Where a name's combination stands with the system.
enum class HotKeyStatus {
    // Nothing is stored for the name.
    unset,
    // Stored, but the name is neither enabled nor handled yet.
    inactive,
    // Grabbed: its key-up reaches the name's handler.
    registered,
    // Another application (or another of our names) holds the combination.
    taken,
    // Global hot keys do not work here (not an X11 session), or the key is not on the keyboard.
    unavailable,
    // The desktop keeps the keys and has not bound this one (yet, or the user left it without
    // a trigger).
    notBound,
};

// Named global hot keys. Each name's combination is one preference: the key is a fixed prefix
// followed by the name's text, the value the JSON text {"carbonKeyCode", "carbonModifiers"}.
// Everything runs on the main thread.
class HotKeyServicing {
public:
    virtual ~HotKeyServicing() = default;

    // Makes a name; its default is stored when nothing is stored under the name yet, so a
    // combination the user recorded is kept.
    virtual HotKeyName createName(const QString& text,
                                  const std::optional<KeyCombination>& defaultCombination = std::nullopt) = 0;
    // Registers the stored combinations of these names with the system unless already registered.
    virtual void enable(const std::vector<HotKeyName>& names) = 0;
    // Stores each name's default, or removes its combination and registration when it has none.
    virtual void reset(const std::vector<HotKeyName>& names) = 0;
    // The handler run at each key-up of the name's combination; it replaces an earlier handler of
    // the same name, and registers the stored combination.
    virtual void onKeyUp(const HotKeyName& name, std::function<void()> handler) = 0;

    // The stored combination, and storing a new one (nullopt clears it): what a recorder does.
    virtual std::optional<KeyCombination> shortcut(const HotKeyName& name) const = 0;
    virtual void setShortcut(const HotKeyName& name, const std::optional<KeyCombination>& combination) = 0;

    // The key as the user reads it: the stored combination, or where the desktop keeps the keys
    // the trigger it reports; empty when there is none.
    virtual QString displayText(const HotKeyName& name) const = 0;
    virtual HotKeyStatus status(const HotKeyName& name) const = 0;

    // False where no road can hold global hot keys in this session (no X11 display and no
    // desktop portal): the shortcuts page then records nothing and says so.
    virtual bool bindsKeys() const { return true; }
    // False where the desktop keeps the keys: a recorder then shows displayText and leads to
    // the desktop's own shortcut settings instead of recording.
    virtual bool recordsCombinations() const { return true; }
    // Opens the desktop's own shortcut settings; false when there are none to open.
    virtual bool openSystemShortcutSettings() { return false; }
    // Whether there are such settings that openSystemShortcutSettings can open; where the
    // desktop keeps the keys but not, the shortcuts page tells the user where to change them.
    virtual bool canOpenSystemShortcutSettings() const { return false; }
    // While suspended our grabs are released, so a recorder hears combinations we hold; the
    // stored combinations are grabbed again when it ends. Calls nest: each true needs its false.
    virtual void setGrabsSuspended(bool) {}
};

} // namespace kavri
