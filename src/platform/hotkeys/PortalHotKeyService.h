#pragma once

#include "platform/hotkeys/HotKeyServicing.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <chrono>
#include <map>
#include <set>

namespace kavri {

// Global hot keys through the desktop portal's global shortcuts (version 1), for Wayland
// sessions. The combinations are stored as on X11, but the desktop keeps the keys: a portal
// session binds its shortcuts once, each name by its text with its stored combination as the
// preferred trigger, and the desktop may let the user choose another one. Any change of what
// should be bound closes the session and binds again in a new one. Activated and Deactivated
// are a name's key-down and key-up. Everything runs on the main thread; nothing blocks.
class PortalHotKeyService final : public QObject, public HotKeyServicing {
    Q_OBJECT
public:
    // The localised title the desktop shows for a name.
    using Describing = std::function<QString(const QString& name)>;
    using Opening = std::function<bool()>;

    // `openSettings` opens the desktop's shortcut settings; `replyTimeout` limits the portal's
    // method replies only.
    PortalHotKeyService(QDBusConnection bus, Describing describe, Opening openSettings = {},
                        std::chrono::milliseconds replyTimeout = std::chrono::seconds(5));
    ~PortalHotKeyService() override;

    HotKeyName createName(const QString& text,
                          const std::optional<KeyCombination>& defaultCombination = std::nullopt) override;
    void enable(const std::vector<HotKeyName>& names) override;
    void reset(const std::vector<HotKeyName>& names) override;
    void onKeyUp(const HotKeyName& name, std::function<void()> handler) override;
    std::optional<KeyCombination> shortcut(const HotKeyName& name) const override;
    void setShortcut(const HotKeyName& name, const std::optional<KeyCombination>& combination) override;
    QString displayText(const HotKeyName& name) const override;
    HotKeyStatus status(const HotKeyName& name) const override;
    bool recordsCombinations() const override { return false; }
    bool openSystemShortcutSettings() override { return openSettings_ && openSettings_(); }

private Q_SLOTS:
    void onActivated(const QDBusMessage& message);
    void onDeactivated(const QDBusMessage& message);
    void onShortcutsChanged(const QDBusMessage& message);
    void onSessionClosed(const QDBusMessage& message);

private:
    enum class Stage { idle, creating, binding, bound, failed };
    using Combinations = std::map<QString, KeyCombination>;

    struct Entry {
        // Enabled or handled: its stored combination should be bound.
        bool active = false;
        std::function<void()> handler;
    };

    // The stored combinations of the active names.
    Combinations wanted() const;
    void scheduleSync();
    // Brings the portal in line with what is wanted.
    void sync();
    void createSession();
    void bind();
    void takeTriggers(const QVariant& shortcuts);
    void fail(const QString& why);
    void closeSession();
    void watchSession(bool watch);
    // The second argument of a signal about our session; null for another session's.
    QString shortcutOfOurSession(const QDBusMessage& message) const;

    QDBusConnection bus_;
    Describing describe_;
    Opening openSettings_;
    std::chrono::milliseconds replyTimeout_;
    std::map<QString, Entry> entries_;

    Stage stage_ = Stage::idle;
    // Answers of an earlier session are dropped.
    int generation_ = 0;
    bool syncQueued_ = false;
    QString session_;
    // What the current session was asked to bind.
    Combinations requested_;
    // The desktop's text for each bound name's trigger.
    std::map<QString, QString> triggers_;
    // Names whose key is down.
    std::set<QString> pressed_;
};

} // namespace kavri
