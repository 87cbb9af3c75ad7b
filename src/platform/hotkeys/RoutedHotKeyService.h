#pragma once

#include "platform/hotkeys/HotKeyServicing.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

class QDBusPendingCallWatcher;

namespace kavri {

class PortalHotKeyService;

// The road the hot keys currently take.
enum class HotKeyRoute {
    // The desktop portal's global shortcuts (Wayland sessions whose portal offers them).
    portal,
    // Key grabs on the X display Qt runs on (under XWayland they see keys only while an X
    // window has focus).
    x11,
    unavailable,
};

// Hot keys that take the best road this session offers and change road when the desktop's
// answer comes, however late: start-up never waits for the desktop portal, and no road is chosen
// on a time-out. The service starts on the X11 grabs (or without hot keys when there is no X
// display); on a Wayland session it asks the portal whether it offers global shortcuts, and asks
// again whenever the portal arrives on the bus. When it does, a portal road binds the keys while
// the grabs go on serving, and takes over once the desktop has bound them; it goes back to the
// grabs when the portal fails or leaves the bus. Without an X display the portal road is the only
// one and is taken at once. What was asked of the service (names, handlers, suspensions) is
// handed to each new road; the combinations themselves are stored preferences that every road
// shares.
class RoutedHotKeyService final : public QObject, public HotKeyServicing {
    Q_OBJECT
public:
    using MakingGrabs = std::function<std::shared_ptr<HotKeyServicing>()>;
    using MakingPortal = std::function<std::shared_ptr<PortalHotKeyService>()>;

    // `grabs` makes the X11 road (or the road without hot keys when `x11Available` is false);
    // the portal is asked only when `askPortal`.
    RoutedHotKeyService(QDBusConnection bus, bool askPortal, bool x11Available, MakingGrabs grabs,
                        MakingPortal portal);
    ~RoutedHotKeyService() override;

    HotKeyRoute route() const { return route_; }

    HotKeyName createName(const QString& text,
                          const std::optional<KeyCombination>& defaultCombination = std::nullopt) override;
    void enable(const std::vector<HotKeyName>& names) override;
    void reset(const std::vector<HotKeyName>& names) override;
    void onKeyUp(const HotKeyName& name, std::function<void()> handler) override;
    std::optional<KeyCombination> shortcut(const HotKeyName& name) const override;
    void setShortcut(const HotKeyName& name, const std::optional<KeyCombination>& combination) override;
    QString displayText(const HotKeyName& name) const override;
    HotKeyStatus status(const HotKeyName& name) const override;
    bool bindsKeys() const override { return road_->bindsKeys(); }
    bool recordsCombinations() const override { return road_->recordsCombinations(); }
    bool openSystemShortcutSettings() override { return road_->openSystemShortcutSettings(); }
    bool canOpenSystemShortcutSettings() const override { return road_->canOpenSystemShortcutSettings(); }
    void setGrabsSuspended(bool suspended) override;

private Q_SLOTS:
    void onPortalOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    struct Entry {
        HotKeyName name;
        bool enabled = false;
        std::function<void()> handler;
    };

    void askPortal();
    void onPortalAnswer(QDBusPendingCallWatcher* call, int generation);
    // A portal road that binds the keys while the grabs serve.
    void tryPortal();
    // `replayFirst`: the road has not heard what was asked yet.
    void takePortal(std::shared_ptr<PortalHotKeyService> portalRoad, bool replayFirst);
    void dropCandidate();
    void takeGrabs(const QString& why);
    void logGrabs(const QString& why) const;
    // Hands what was asked so far to a new road.
    void replay(HotKeyServicing& road) const;
    // The roads that hear what is asked of the service: the current one and a candidate.
    template <typename Asking> void tellRoads(Asking ask);

    QDBusConnection bus_;
    bool x11Available_;
    MakingGrabs makeGrabs_;
    MakingPortal makePortal_;
    std::shared_ptr<HotKeyServicing> road_;
    std::shared_ptr<PortalHotKeyService> candidate_;
    HotKeyRoute route_ = HotKeyRoute::unavailable;
    // Answers to an earlier question are dropped.
    int askGeneration_ = 0;
    std::map<QString, Entry> entries_;
    int suspensions_ = 0;
};

} // namespace kavri
