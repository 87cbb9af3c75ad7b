#pragma once

#include "platform/hotkeys/AskedShortcuts.h"
#include "platform/hotkeys/DesktopVersion.h"
#include "platform/hotkeys/HotKeyServicing.h"
#include "platform/hotkeys/PortalRequest.h"
#include "platform/hotkeys/PortalShortcuts.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <map>
#include <set>

namespace kavri {

// Global hot keys through the desktop portal's global shortcuts (version 1), for Wayland
// sessions. The combinations are stored as on X11, but the desktop keeps the keys. A portal
// session first lists what the desktop already holds, and binds only when there is something
// new to bind: an active name the desktop neither holds nor was asked for, or a stored
// combination that changed since it was asked (what each desktop was asked is remembered).
// Binding opens the desktop's own dialog or settings, so it is not repeated at every start, also
// not where the desktop answered with no key; a desktop that answered a binding with no key and
// never bound or held one is asked nothing more (a changed, cleared or new key would only open
// its settings again, with nothing of ours in them), until another version of the desktop or of
// its portal runs: what was asked and answered is kept with the version. A binding offers every active name
// by its text, with its stored combination as the preferred trigger where one is stored, and the desktop may
// let the user choose another one. The session's token is the same at every start, so the
// desktop meets the same session again. A change of what is offered closes the session and
// brings a new one in line, and so does the desktop closing it. Activated and Deactivated are a
// name's key-down and key-up. Everything runs on the main thread; nothing blocks.
class PortalHotKeyService final : public QObject, public HotKeyServicing {
    Q_OBJECT
public:
    // The localised title the desktop shows for a name.
    using Describing = std::function<QString(const QString& name)>;
    using Opening = std::function<bool()>;

    // `openSettings` opens the desktop's shortcut settings, where `canOpenSettings` says there
    // are any. `desktop` names the desktop whose portal this is (XDG_CURRENT_DESKTOP).
    PortalHotKeyService(QDBusConnection bus, Describing describe, Opening openSettings = {},
                        bool canOpenSettings = false, QString desktop = {});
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
    bool canOpenSystemShortcutSettings() const override { return canOpenSettings_; }

Q_SIGNALS:
    // The desktop bound or holds at least one of the names.
    void bound();
    // The desktop gave no session, or neither bound nor holds any of the names: another road
    // may serve them.
    void failed(const QString& why);

private Q_SLOTS:
    void onActivated(const QDBusMessage& message);
    void onDeactivated(const QDBusMessage& message);
    void onShortcutsChanged(const QDBusMessage& message);
    void onSessionClosed(const QDBusMessage& message);

private:
    enum class Stage { idle, creating, listing, binding, bound, failed };
    // Each offered name with its stored combination, if any.
    using Combinations = std::map<QString, std::optional<KeyCombination>>;

    struct Entry {
        // Enabled or handled: its stored combination should be bound.
        bool active = false;
        std::function<void()> handler;
    };

    // The active names with their stored combinations.
    Combinations wanted() const;
    // Each name's combination as the portal's preferred trigger; "" where there is none.
    static AskedShortcuts::Triggers triggersOf(const Combinations& combinations);
    void scheduleSync();
    // Calls a portal method that answers through a request; `options` gets the request's token.
    // The answers of an earlier session are dropped.
    void ask(const QString& method, const QVariantList& arguments, QVariantMap options,
             PortalRequest::Answered answered, PortalRequest::Failed failed);
    // Brings the portal in line with what is wanted.
    void sync();
    // Reads the desktop's version first, once.
    void createSession();
    // Asks what the desktop holds, then binds or takes what it holds.
    void list();
    void onListed(const portal::Shortcuts& held);
    // Offers every name of requested_.
    void bind();
    void takeTriggers(const portal::Shortcuts& shortcuts);
    // Some name has a key from the desktop.
    bool hasAnyTrigger() const;
    void logBound() const;
    void fail(const QString& why);
    void closeSession();
    void watchSession(bool watch);
    // The second argument of a signal about our session; null for another session's.
    QString shortcutOfOurSession(const QDBusMessage& message) const;

    QDBusConnection bus_;
    Describing describe_;
    Opening openSettings_;
    bool canOpenSettings_;
    QString desktop_;
    std::map<QString, Entry> entries_;
    // What the desktop says of its version, once it has answered.
    std::optional<DesktopVersion> version_;
    bool readingVersion_ = false;

    Stage stage_ = Stage::idle;
    // Answers of an earlier session are dropped.
    int generation_ = 0;
    bool syncQueued_ = false;
    int sessionsMade_ = 0;
    QString session_;
    // What the current session was asked to bind.
    Combinations requested_;
    // The desktop's text for each bound name's trigger.
    std::map<QString, QString> triggers_;
    // Names whose key is down.
    std::set<QString> pressed_;
    // Sessions the desktop closed since a key last came through: a desktop that closes every
    // session is not asked again and again.
    int closedByDesktop_ = 0;
};

} // namespace kavri
