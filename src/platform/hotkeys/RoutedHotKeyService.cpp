/*
 * Forwards every hot key request to a current road and swaps that road while the program runs. The
 * constructor starts on the grabs and may ask the portal for its version; the answer leads either
 * to a candidate road, which becomes current after it reports bound, or straight to the portal
 * road when there is no X display. Requests go to both roads while a candidate exists, and
 * questions only to the current one. entries_ and suspensions_ remember names, handlers and open
 * suspensions, so that replay can bring a new road up to date.
 */
#include "platform/hotkeys/RoutedHotKeyService.h"

#include "platform/hotkeys/PortalHotKeyService.h"
#include "platform/hotkeys/PortalShortcuts.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDebug>

#include <climits>
#include <utility>

namespace kavri {

namespace {
// libdbus reads this as "no time limit": a portal that is still starting answers when it can.
constexpr int withoutTimeLimit = INT_MAX;
} // namespace

RoutedHotKeyService::RoutedHotKeyService(QDBusConnection bus, bool askPortal, bool x11Available,
                                         MakingGrabs grabs, MakingPortal portal)
    : bus_(std::move(bus))
    , x11Available_(x11Available)
    , makeGrabs_(std::move(grabs))
    , makePortal_(std::move(portal)) {
    // A road is made before any early return, because the forwarding methods use road_ without
    // checking it.
    road_ = makeGrabs_();
    route_ = x11Available_ ? HotKeyRoute::x11 : HotKeyRoute::unavailable;
    if (!askPortal || !bus_.isConnected())
        return;
    // Listen before asking, so a portal that arrives meanwhile is not missed.
    bus_.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"),
                 QStringList{portal::service}, QString(), this,
                 SLOT(onPortalOwnerChanged(QString, QString, QString)));
    this->askPortal();
}

RoutedHotKeyService::~RoutedHotKeyService() = default;

void RoutedHotKeyService::askPortal() {
    // The number ties an answer to its question. If question 1 is still open when the portal
    // restarts, question 2 goes out and the answer carrying 1 is ignored.
    const int generation = ++askGeneration_;
    auto* watcher =
        new QDBusPendingCallWatcher(bus_.asyncCall(portal::versionQuery(), withoutTimeLimit), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher* call) { onPortalAnswer(call, generation); });
}

void RoutedHotKeyService::onPortalAnswer(QDBusPendingCallWatcher* call, int generation) {
    // The watcher is still emitting its finished signal here, so it is deleted later from the
    // event loop. This comes before the generation check so that outdated watchers are freed too.
    call->deleteLater();
    if (generation != askGeneration_)
        return;
    const QDBusPendingReply<QDBusVariant> reply = *call;
    if (reply.isError()) {
        // No portal yet: its arrival on the bus asks again.
        if (reply.error().type() != QDBusError::ServiceUnknown)
            qInfo().noquote() << "Global hot keys: the desktop portal offers no global shortcuts (" +
                                     reply.error().message() + QLatin1Char(')');
        return;
    }
    // toUInt gives 0 for a value that is not a number, so such an answer also counts as no
    // support.
    if (reply.value().variant().toUInt() < 1) {
        qInfo() << "Global hot keys: the desktop portal offers no global shortcuts";
        return;
    }
    // With grabs in place the portal road has to prove itself first. Without them nothing would
    // serve meanwhile, so it becomes current at once and is replayed there. If the portal is
    // already the route, the answer changes nothing.
    if (route_ == HotKeyRoute::x11)
        tryPortal();
    else if (route_ == HotKeyRoute::unavailable)
        takePortal(makePortal_(), true);
}

void RoutedHotKeyService::onPortalOwnerChanged(const QString& name, const QString&, const QString& newOwner) {
    if (name != portal::service)
        return;
    // A candidate belongs to the portal process it was made with, so it goes whether the owner
    // left or was replaced.
    dropCandidate();
    if (newOwner.isEmpty()) {
        // Makes an answer still under way from the departed portal outdated, so it can't start a
        // road.
        ++askGeneration_;
        if (route_ == HotKeyRoute::portal)
            takeGrabs(QStringLiteral("the desktop portal left the bus"));
        return;
    }
    // A portal that (re)started knows nothing of our session: ask, and bind anew.
    if (route_ == HotKeyRoute::portal)
        takeGrabs(QStringLiteral("the desktop portal restarted"));
    askPortal();
}

void RoutedHotKeyService::tryPortal() {
    if (candidate_)
        return;
    // The candidate is stored and its signals are connected before replay, so a result that comes
    // during the replay is not missed.
    candidate_ = makePortal_();
    qInfo() << "Global hot keys: the desktop portal binds them; X11 key grabs serve until it has";
    connect(candidate_.get(), &PortalHotKeyService::bound, this, [this] {
        // Later, so the road is not moved inside its own call.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!candidate_)
                    return;
                // Its connections as a candidate go; the road's own follow.
                candidate_->disconnect(this);
                // exchange empties candidate_ before the road becomes current; otherwise tellRoads
                // would tell the same object everything twice. No replay is needed, since
                // tryPortal did it and tellRoads has kept the candidate informed since.
                takePortal(std::exchange(candidate_, nullptr), false);
            },
            Qt::QueuedConnection);
    });
    connect(candidate_.get(), &PortalHotKeyService::failed, this, [this](const QString& why) {
        QMetaObject::invokeMethod(
            this,
            [this, why] {
                if (!candidate_)
                    return;
                dropCandidate();
                logGrabs(why);
            },
            Qt::QueuedConnection);
    });
    replay(*candidate_);
}

void RoutedHotKeyService::dropCandidate() {
    if (!candidate_)
        return;
    candidate_->disconnect(this);
    candidate_.reset();
}

void RoutedHotKeyService::takePortal(std::shared_ptr<PortalHotKeyService> portalRoad, bool replayFirst) {
    // Only a service with an X display has grabs to go back to; without one, a failed portal road
    // stays current. The route is checked here and again in takeGrabs, because it can change
    // before the queued call runs.
    connect(portalRoad.get(), &PortalHotKeyService::failed, this, [this](const QString& why) {
        if (x11Available_ && route_ == HotKeyRoute::portal)
            // Later, so the failing road is not destroyed inside its own call.
            QMetaObject::invokeMethod(
                this, [this, why] { takeGrabs(why); }, Qt::QueuedConnection);
    });
    // The grabs end here: the portal holds the keys from now on.
    road_ = std::move(portalRoad);
    route_ = HotKeyRoute::portal;
    qInfo() << "Global hot keys: through the desktop portal";
    if (replayFirst)
        replay(*road_);
}

void RoutedHotKeyService::takeGrabs(const QString& why) {
    // A queued failure may arrive after an owner change has already brought the grabs back; it
    // must not rebuild them.
    if (route_ != HotKeyRoute::portal)
        return;
    // The portal's session ends before the grabs take the same keys.
    road_.reset();
    road_ = makeGrabs_();
    route_ = x11Available_ ? HotKeyRoute::x11 : HotKeyRoute::unavailable;
    replay(*road_);
    logGrabs(why);
}

void RoutedHotKeyService::logGrabs(const QString& why) const {
    QStringList grabbed, notGrabbed;
    // Names that were only created, neither enabled nor given a handler, are left out of the log.
    for (const auto& [text, entry] : entries_)
        if (entry.enabled || entry.handler)
            (road_->status(entry.name) == HotKeyStatus::registered ? grabbed : notGrabbed)
                << QStringLiteral("%1 (%2)").arg(text, road_->displayText(entry.name));
    qInfo().noquote()
        << QStringLiteral("Global hot keys: %1; %2. Grabbed: %3; not grabbed: %4")
               .arg(why,
                    x11Available_ ? QStringLiteral("X11 key grabs instead") : QStringLiteral("no hot keys"),
                    grabbed.isEmpty() ? QStringLiteral("none") : grabbed.join(QStringLiteral(", ")),
                    notGrabbed.isEmpty() ? QStringLiteral("none") : notGrabbed.join(QStringLiteral(", ")));
}

// Suspensions are repeated one by one, so later releases balance: with suspensions_ at 2, the new
// road hears true twice and then needs two false calls. They come before the names, so the road
// knows of them when the first key is enabled.
void RoutedHotKeyService::replay(HotKeyServicing& road) const {
    for (int i = 0; i < suspensions_; ++i)
        road.setGrabsSuspended(true);
    for (const auto& [text, entry] : entries_) {
        road.createName(text, entry.name.defaultCombination);
        if (entry.enabled)
            road.enable({entry.name});
        if (entry.handler)
            road.onKeyUp(entry.name, entry.handler);
    }
}

template <typename Asking> void RoutedHotKeyService::tellRoads(Asking ask) {
    // The candidate first: a handler run by the current road may drop it.
    if (candidate_)
        ask(static_cast<HotKeyServicing&>(*candidate_));
    ask(*road_);
}

HotKeyName RoutedHotKeyService::createName(const QString& text,
                                           const std::optional<KeyCombination>& defaultCombination) {
    if (candidate_)
        candidate_->createName(text, defaultCombination);
    auto name = road_->createName(text, defaultCombination);
    // Only the name is replaced; an enabled flag or handler stored earlier under the same text
    // stays.
    entries_[text].name = name;
    return name;
}

void RoutedHotKeyService::enable(const std::vector<HotKeyName>& names) {
    for (const auto& name : names) {
        // Creates the entry if the text is new, so a name that never went through createName is
        // replayed as well.
        auto& entry = entries_[name.text];
        entry.name = name;
        entry.enabled = true;
    }
    tellRoads([&](HotKeyServicing& road) { road.enable(names); });
}

// Nothing is recorded for replay here or in setShortcut: the combinations live in the shared
// preferences, and only roads that already exist need to hear of a change.
void RoutedHotKeyService::reset(const std::vector<HotKeyName>& names) {
    tellRoads([&](HotKeyServicing& road) { road.reset(names); });
}

void RoutedHotKeyService::onKeyUp(const HotKeyName& name, std::function<void()> handler) {
    auto& entry = entries_[name.text];
    entry.name = name;
    // One handler is kept per name, so a road made later gets the most recent one.
    entry.handler = handler;
    tellRoads([&](HotKeyServicing& road) { road.onKeyUp(name, handler); });
}

std::optional<KeyCombination> RoutedHotKeyService::shortcut(const HotKeyName& name) const {
    // The current road alone answers, even while a candidate is binding, because it is the one
    // serving the keys.
    return road_->shortcut(name);
}

void RoutedHotKeyService::setShortcut(const HotKeyName& name,
                                      const std::optional<KeyCombination>& combination) {
    tellRoads([&](HotKeyServicing& road) { road.setShortcut(name, combination); });
}

QString RoutedHotKeyService::displayText(const HotKeyName& name) const {
    return road_->displayText(name);
}

HotKeyStatus RoutedHotKeyService::status(const HotKeyName& name) const {
    return road_->status(name);
}

void RoutedHotKeyService::setGrabsSuspended(bool suspended) {
    // A release without a matching suspension is dropped before any road hears it, which keeps the
    // count from going below zero. The calls true, true, false leave it at 1.
    if (!suspended && suspensions_ == 0)
        return;
    suspensions_ += suspended ? 1 : -1;
    tellRoads([&](HotKeyServicing& road) { road.setGrabsSuspended(suspended); });
}

} // namespace kavri
