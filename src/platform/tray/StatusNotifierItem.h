#pragma once

#include "platform/Clock.h"
#include "platform/Reactive.h"
#include "platform/tray/SniTypes.h"
#include "platform/tray/StatusItem.h"
#include "platform/tray/TrayRegistrationLife.h"

#include <QDBusConnection>
#include <QPointer>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

class QDBusServiceWatcher;
class QSystemTrayIcon;

namespace kavri {

class DBusMenu;
class PortalDesktopAppearance;
class StatusNotifierItemAdaptor;

// The status item on Linux desktops. Where a StatusNotifierWatcher runs (KDE, GNOME with the
// AppIndicator extension, most panels) the item is a StatusNotifierItem of our own on the
// session bus; where none runs, or where no host shows what the watcher holds, it falls back to
// an XEmbed tray icon. Its registration is a life of its own (TrayRegistrationLife), which this
// class feeds with what the bus says and whose actions it carries out.
class StatusNotifierItem final : public StatusItem {
    Q_OBJECT
public:
    enum class Host { statusNotifier, xembed };
    // What IconName and IconThemePath offer.
    struct ThemeIcon {
        QString name;
        // The icon directory it was found in, for hosts that search only the system's.
        QString themePath;
    };

    static inline const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString objectPath = QStringLiteral("/StatusNotifierItem");
    // GNOME's extension drops an item it failed to read within about three seconds of listing it.
    static constexpr std::chrono::seconds registrationHeld{5};

    // Without a clock, the system's.
    explicit StatusNotifierItem(std::shared_ptr<Clock> clock = nullptr, QObject* parent = nullptr);
    StatusNotifierItem(const QDBusConnection& bus, std::shared_ptr<Clock> clock, QObject* parent);
    ~StatusNotifierItem() override;

    void setIcon(const StatusIcon& icon) override;
    void setTitle(const QString& title) override;
    void setToolTip(const QString& toolTip) override;
    void setMenuEntries(const QList<StatusMenuEntry>& entries) override;
    bool isRegistered() const override;
    bool isHostRunning() const override;
    // The host is GNOME Shell's AppIndicator extension (the watcher is the shell).
    bool isHostGnomeShell() const { return hostIsGnomeShell_; }
    bool isShownByDesktop() const override;
    void nudge() override;
    QRect popupAnchor() const override;

    Host host() const;
    // org.kde.StatusNotifierItem-<pid>-<n>, or the connection's own name when that is taken. GNOME
    // Shell's extension is given the connection's own name.
    QString serviceName() const { return serviceName_; }

private Q_SLOTS:
    // The watcher took or dropped an item, or a host came or went.
    void watcherChanged();
    void hostRegistered();

private:
    friend class StatusNotifierItemAdaptor;

    QString exportedTitle() const;
    QString exportedToolTip() const;
    QString xembedToolTip() const;
    QIcon currentIcon() const;
    SniPixmapList iconPixmaps() const;
    ThemeIcon themeIcon() const { return themeIcon_; }
    void activated(const QPoint& nativePosition, bool primary);

    // Events reaching the registration while it carries out actions wait their turn.
    void feed(const RegistrationEvent& event);
    void carryOut(RegistrationAction action);
    bool watcherRuns() const;
    void registerWithWatcher();
    void readWatcher();
    bool listsThisItem(const QStringList& items) const;
    void exportMenu();
    void watcherOwnerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);
    void showXEmbed();
    void hideXEmbed();
    void iconChanged();

    QDBusConnection bus_;
    std::shared_ptr<Clock> clock_;
    QString serviceName_;
    StatusNotifierItemAdaptor* adaptor_ = nullptr;
    DBusMenu* menu_ = nullptr;
    QDBusServiceWatcher* watcher_ = nullptr;
    PortalDesktopAppearance* theme_ = nullptr;
    CancellableSet themeChanges_;
    std::unique_ptr<QSystemTrayIcon> trayIcon_;
    RegistrationState registration_;
    std::deque<RegistrationEvent> registrationEvents_;
    AnyCancellable registrationHeldTimer_;
    // Read at each registration: GNOME's extension is given another name and an empty menu.
    bool hostIsGnomeShell_ = false;
    QList<StatusMenuEntry> menuEntries_;
    // A StatusNotifier host has read the icon.
    bool iconReadByHost_ = false;

    StatusIcon icon_;
    // Drawn when a host first reads them after a change; an XEmbed tray never does.
    mutable std::optional<SniPixmapList> pixmaps_;
    ThemeIcon themeIcon_;
    QString title_;
    QString toolTip_;
    std::optional<QRect> lastClick_;
};

} // namespace kavri
