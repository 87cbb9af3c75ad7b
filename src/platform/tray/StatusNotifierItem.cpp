#include "platform/tray/StatusNotifierItem.h"

#include "platform/PortalDesktopAppearance.h"
#include "platform/popover/PopoverPlacement.h"
#include "platform/tray/DBusMenu.h"
#include "platform/tray/StatusNotifierItemAdaptor.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QWidget>
#include <QWindow>

namespace kavri {

Q_LOGGING_CATEGORY(trayRegistration, "kavri.tray")

namespace {

const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString watcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString applicationTitle = QStringLiteral("Kavri");
// The watcher answers in a moment; a hung one must not freeze the application.
constexpr int watcherTimeoutMs = 1000;
int nextItemNumber = 1;

QDBusMessage watcherPropertiesCall() {
    auto message = QDBusMessage::createMethodCall(StatusNotifierItem::watcherService, watcherPath,
                                                  QStringLiteral("org.freedesktop.DBus.Properties"),
                                                  QStringLiteral("GetAll"));
    message << watcherInterface;
    return message;
}

struct WatcherState {
    QStringList items;
    bool hostRegistered = false;
    bool answered = false;
};

// No answer counts as a watcher that holds nothing.
WatcherState watcherState(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const auto properties = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
    return {qdbus_cast<QStringList>(properties.value(QStringLiteral("RegisteredStatusNotifierItems"))),
            properties.value(QStringLiteral("IsStatusNotifierHostRegistered")).toBool(), true};
}

// Hosts send positions in device pixels; Qt places windows in device-independent ones.
QPoint fromDevicePixels(const QPoint& position) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect geometry = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        if (QRect(geometry.topLeft(), geometry.size() * ratio).contains(position))
            return geometry.topLeft() + (position - geometry.topLeft()) / ratio;
    }
    return position;
}

// A symbolic icon in the hicolor theme under one of the data directories; a name that is not
// installed is not offered, since a host would show nothing for it.
StatusNotifierItem::ThemeIcon installedThemeIcon(const QString& name) {
    if (name.isEmpty())
        return {};
    const QString relative = QStringLiteral("icons/hicolor/symbolic/apps/%1.svg").arg(name);
    const QString file = QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
    if (file.isEmpty())
        return {};
    return {name, file.left(file.size() - relative.size()) + QStringLiteral("icons")};
}

} // namespace

StatusNotifierItem::StatusNotifierItem(std::shared_ptr<Clock> clock, QObject* parent)
    : StatusNotifierItem(QDBusConnection::sessionBus(), std::move(clock), parent) {}

StatusNotifierItem::StatusNotifierItem(const QDBusConnection& bus, std::shared_ptr<Clock> clock,
                                       QObject* parent)
    : StatusItem(parent)
    , bus_(bus)
    , clock_(clock ? std::move(clock) : std::make_shared<SystemClock>())
    , serviceName_(QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(nextItemNumber++)) {
    registerSniTypes();
    adaptor_ = new StatusNotifierItemAdaptor(this);
    menu_ = new DBusMenu(this);
    connect(menu_, &DBusMenu::entryChosen, this, &StatusItem::menuEntryChosen);
    // Panels are dark unless the desktop prefers light: GNOME's top bar is dark even in its
    // default scheme.
    theme_ = new PortalDesktopAppearance(bus_, this, true);
    theme_->isDarkPublisher().dropFirst().sink([this](bool) { iconChanged(); }).store(themeChanges_);
    if (bus_.isConnected()) {
        bus_.registerObject(objectPath, this, QDBusConnection::ExportAdaptors);
        bus_.registerObject(DBusMenu::objectPath, menu_,
                            QDBusConnection::ExportScriptableContents | QDBusConnection::ExportAllProperties);
        // Watchers also accept the connection's own name.
        if (!bus_.registerService(serviceName_))
            serviceName_ = bus_.baseService();
        watcher_ =
            new QDBusServiceWatcher(watcherService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
                &StatusNotifierItem::watcherOwnerChanged);
        for (const char* signal : {"StatusNotifierItemRegistered", "StatusNotifierItemUnregistered",
                                   "StatusNotifierHostUnregistered"})
            bus_.connect(watcherService, watcherPath, watcherInterface, QLatin1String(signal), this,
                         SLOT(watcherChanged()));
        bus_.connect(watcherService, watcherPath, watcherInterface,
                     QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(hostRegistered()));
    }
    feed({RegistrationEventKind::started, watcherRuns()});
}

StatusNotifierItem::~StatusNotifierItem() {
    if (bus_.isConnected()) {
        if (serviceName_ != bus_.baseService())
            bus_.unregisterService(serviceName_);
        bus_.unregisterObject(DBusMenu::objectPath);
        bus_.unregisterObject(objectPath);
    }
}

void StatusNotifierItem::setIcon(const StatusIcon& icon) {
    icon_ = icon;
    iconChanged();
}

void StatusNotifierItem::setTitle(const QString& title) {
    if (title == title_)
        return;
    const QString oldToolTip = exportedToolTip();
    title_ = title;
    Q_EMIT adaptor_->XAyatanaNewLabel(title_, QString());
    Q_EMIT adaptor_->NewTitle();
    if (exportedToolTip() != oldToolTip) {
        Q_EMIT adaptor_->NewToolTip();
        if (trayIcon_)
            trayIcon_->setToolTip(xembedToolTip());
    }
}

void StatusNotifierItem::setToolTip(const QString& toolTip) {
    const QString oldToolTip = exportedToolTip();
    toolTip_ = toolTip;
    if (exportedToolTip() == oldToolTip)
        return;
    Q_EMIT adaptor_->NewToolTip();
    if (trayIcon_)
        trayIcon_->setToolTip(xembedToolTip());
}

void StatusNotifierItem::setMenuEntries(const QList<StatusMenuEntry>& entries) {
    menuEntries_ = entries;
    exportMenu();
}

// GNOME's extension opens the item's menu on a left click whenever it holds an entry, and then
// never sends Activate: there the menu stays empty, and the left click opens ours.
void StatusNotifierItem::exportMenu() {
    menu_->setEntries(hostIsGnomeShell_ ? QList<StatusMenuEntry>() : menuEntries_);
}

bool StatusNotifierItem::isRegistered() const {
    if (host() == Host::xembed)
        return trayIcon_ && trayIcon_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
    const QDBusMessage reply = bus_.call(watcherPropertiesCall(), QDBus::Block, watcherTimeoutMs);
    const WatcherState state = watcherState(reply);
    return state.hostRegistered && listsThisItem(state.items);
}

bool StatusNotifierItem::isHostRunning() const {
    if (bus_.isConnected() &&
        watcherState(bus_.call(watcherPropertiesCall(), QDBus::Block, watcherTimeoutMs)).hostRegistered)
        return true;
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           QSystemTrayIcon::isSystemTrayAvailable();
}

bool StatusNotifierItem::listsThisItem(const QStringList& items) const {
    // Watchers keep the name we registered, or a sender and object path (GNOME's extension joins
    // them with "@").
    const QString uniqueName = bus_.baseService();
    for (const QString& item : items)
        for (const QString& name : {serviceName_, uniqueName})
            if (item == name || item.startsWith(name + u'/') || item.startsWith(name + u'@'))
                return true;
    return false;
}

SniPixmapList StatusNotifierItem::iconPixmaps() const {
    if (!pixmaps_)
        pixmaps_ = sniPixmaps(currentIcon());
    return *pixmaps_;
}

bool StatusNotifierItem::isShownByDesktop() const {
    if (host() == Host::statusNotifier)
        return iconReadByHost_;
    if (!trayIcon_ || !trayIcon_->isVisible() || !QSystemTrayIcon::isSystemTrayAvailable())
        return true;
    // Qt maps the icon's window only once the tray tells it that it is embedded.
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("QSystemTrayIconSys"))
            return widget->windowHandle() && widget->windowHandle()->isExposed();
    return true;
}

void StatusNotifierItem::nudge() {
    feed({RegistrationEventKind::nudged, watcherRuns()});
}

QRect StatusNotifierItem::popupAnchor() const {
    if (host() == Host::xembed && trayIcon_) {
        const QRect geometry = trayIcon_->geometry();
        if (geometry.isValid() && !geometry.isEmpty())
            return geometry;
    }
    // Not the mouse pointer: a later start from a terminal or a launcher leaves it far from the
    // item, and where the pointer is unknown Qt reports the screen's origin.
    return lastClick_ ? *lastClick_ : fallbackPopoverAnchor();
}

// The title is the label, empty ones included: a host that shows it must not show the name
// before the first title or between titles, a second format beside the label. The name stays
// in the tool tip.
QString StatusNotifierItem::exportedTitle() const {
    return title_;
}

QString StatusNotifierItem::exportedToolTip() const {
    if (!toolTip_.isEmpty())
        return toolTip_;
    return title_.isEmpty() ? applicationTitle : title_;
}

// Qt draws a tray tool tip that looks like markup as markup: an event's title is shown as typed.
QString StatusNotifierItem::xembedToolTip() const {
    return Qt::convertFromPlainText(exportedToolTip(), Qt::WhiteSpaceNormal);
}

QIcon StatusNotifierItem::currentIcon() const {
    const QIcon& preferred = theme_->isDark() ? icon_.forDarkPanel : icon_.forLightPanel;
    const QIcon& other = theme_->isDark() ? icon_.forLightPanel : icon_.forDarkPanel;
    return preferred.isNull() ? other : preferred;
}

void StatusNotifierItem::activated(const QPoint& devicePosition, bool primary) {
    // Some hosts do not tell where the click was (0, 0).
    if (!devicePosition.isNull())
        lastClick_ = QRect(fromDevicePixels(devicePosition), QSize(1, 1));
    const QRect anchor = devicePosition.isNull() ? popupAnchor() : *lastClick_;
    if (primary)
        Q_EMIT primaryActivated(anchor);
    else
        Q_EMIT secondaryActivated(anchor);
}

StatusNotifierItem::Host StatusNotifierItem::host() const {
    return registration_.phase == RegistrationPhase::withWatcher ? Host::statusNotifier : Host::xembed;
}

void StatusNotifierItem::feed(const RegistrationEvent& event) {
    registrationEvents_.push_back(event);
    if (registrationEvents_.size() > 1)
        return;
    while (!registrationEvents_.empty()) {
        const RegistrationEvent next = registrationEvents_.front();
        const RegistrationStep step = TrayRegistrationLife::next(registration_, next);
        if (step.cannotHappen)
            qCWarning(trayRegistration, "tray registration event %d met phase %d: %s", int(next.kind),
                      int(registration_.phase), step.cannotHappen);
        registration_ = step.state;
        for (const RegistrationAction action : step.actions)
            carryOut(action);
        registrationEvents_.pop_front();
    }
}

void StatusNotifierItem::carryOut(RegistrationAction action) {
    switch (action) {
    case RegistrationAction::registerWithWatcher:
        registerWithWatcher();
        return;
    case RegistrationAction::readWatcher:
        readWatcher();
        return;
    case RegistrationAction::armHeld:
        registrationHeldTimer_ =
            clock_->after(registrationHeld, [this] { feed({RegistrationEventKind::heldLongEnough}); });
        return;
    case RegistrationAction::cancelHeld:
        registrationHeldTimer_.cancel();
        return;
    case RegistrationAction::showXEmbed:
        showXEmbed();
        return;
    case RegistrationAction::hideXEmbed:
        hideXEmbed();
        return;
    case RegistrationAction::exportMenu:
        exportMenu();
        return;
    case RegistrationAction::tellRegistered:
        Q_EMIT registrationChanged(true);
        return;
    case RegistrationAction::tellUnregistered:
        Q_EMIT registrationChanged(false);
        return;
    }
}

bool StatusNotifierItem::watcherRuns() const {
    return bus_.isConnected() && bus_.interface()->isServiceRegistered(watcherService).value();
}

void StatusNotifierItem::registerWithWatcher() {
    const QString watcherOwner = bus_.interface()->serviceOwner(watcherService).value();
    hostIsGnomeShell_ =
        !watcherOwner.isEmpty() &&
        bus_.interface()->serviceOwner(QStringLiteral("org.gnome.Shell")).value() == watcherOwner;
    auto message = QDBusMessage::createMethodCall(watcherService, watcherPath, watcherInterface,
                                                  QStringLiteral("RegisterStatusNotifierItem"));
    // GNOME's extension watches a name it is given, and clears the Id and Menu it read of the item
    // when that watch reports after its first reading, which a quick answer makes likely: it then
    // drops the item ("Argument two may not be null" in the shell's log). The connection's own
    // name it does not watch.
    message << (hostIsGnomeShell_ ? bus_.baseService() : serviceName_);
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(message, watcherTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        feed({RegistrationEventKind::registrationAnswered});
    });
}

void StatusNotifierItem::readWatcher() {
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(watcherPropertiesCall(), watcherTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const WatcherState state = watcherState(finished->reply());
        // An answer tells that the watcher runs; only a failed reading asks the bus.
        feed({RegistrationEventKind::readingAnswered, state.answered || watcherRuns(), state.answered,
              listsThisItem(state.items), state.hostRegistered});
    });
}

// The watcher's list or its hosts changed.
void StatusNotifierItem::watcherChanged() {
    feed({RegistrationEventKind::watcherSignalled});
}

void StatusNotifierItem::hostRegistered() {
    feed({RegistrationEventKind::hostCame});
}

void StatusNotifierItem::watcherOwnerChanged(const QString&, const QString&, const QString& newOwner) {
    feed({newOwner.isEmpty() ? RegistrationEventKind::watcherLeft : RegistrationEventKind::watcherCame});
}

void StatusNotifierItem::showXEmbed() {
    // XEmbed trays exist only on X11.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    if (!trayIcon_) {
        trayIcon_ = std::make_unique<QSystemTrayIcon>(this);
        connect(trayIcon_.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    // A click on our own icon window: the pointer is on it, where it is known.
                    if (const QPoint pointer = QCursor::pos(); !pointer.isNull())
                        lastClick_ = QRect(pointer, QSize(1, 1));
                    const QRect anchor = popupAnchor();
                    if (reason == QSystemTrayIcon::Trigger)
                        Q_EMIT primaryActivated(anchor);
                    else if (reason == QSystemTrayIcon::Context || reason == QSystemTrayIcon::MiddleClick)
                        Q_EMIT secondaryActivated(anchor);
                });
    }
    iconChanged();
    trayIcon_->setToolTip(xembedToolTip());
    trayIcon_->show();
}

void StatusNotifierItem::hideXEmbed() {
    if (trayIcon_)
        trayIcon_->hide();
}

void StatusNotifierItem::iconChanged() {
    const QIcon icon = currentIcon();
    pixmaps_.reset();
    themeIcon_ = installedThemeIcon(icon_.symbolicName);
    Q_EMIT adaptor_->NewIcon();
    if (!trayIcon_)
        return;
    // A tray icon cannot show text, so it keeps its last image rather than vanish.
    if (!icon.isNull())
        trayIcon_->setIcon(icon);
    else if (trayIcon_->icon().isNull()) {
        QPixmap blank(22, 22);
        blank.fill(Qt::transparent);
        trayIcon_->setIcon(QIcon(blank));
    }
}

} // namespace kavri
