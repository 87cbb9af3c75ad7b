/*
 * Keeps the desktop's global shortcuts in line with the active names and their stored
 * combinations. Public calls change entries_ or the storage and queue one sync(), which compares
 * wanted() with requested_ and, on a difference, replaces the session: create it, list what is
 * held, then bind if there is something to ask. stage_ records how far that has come, and the
 * steps run as answers arrive over D-Bus. closeSession() raises generation_, so answers meant for
 * an earlier session are ignored. A failure holds until the wanted set changes.
 */
#include "platform/hotkeys/PortalHotKeyService.h"

#include "platform/hotkeys/AskedShortcuts.h"
#include "platform/hotkeys/DesktopVersion.h"
#include "platform/hotkeys/HotKeyStorage.h"
#include "platform/hotkeys/PortalRequest.h"
#include "platform/hotkeys/PortalShortcuts.h"

#include <QDebug>

#include <algorithm>

namespace kavri {

namespace {
const QString activated = QStringLiteral("Activated");
const QString deactivated = QStringLiteral("Deactivated");
const QString shortcutsChanged = QStringLiteral("ShortcutsChanged");
const QString closed = QStringLiteral("Closed");
// The first session's token is the same at every start, so the desktop meets the same session
// again; later sessions of a run are numbered, as the desktop may not have let go of the
// previous path yet.
QString sessionToken(int session) {
    // Session 0 gives "kavri_hotkeys", session 1 "kavri_hotkeys_1".
    const QString first = QStringLiteral("kavri_hotkeys");
    return session == 0 ? first : first + QStringLiteral("_%1").arg(session);
}
// Closes by the desktop that are answered with a new session; the fourth in a row without a key
// press is reported as a failure.
constexpr int closesBeforeGivingUp = 3;
} // namespace

PortalHotKeyService::PortalHotKeyService(QDBusConnection bus, Describing describe, Opening openSettings,
                                         bool canOpenSettings, QString desktop)
    : bus_(std::move(bus))
    , describe_(std::move(describe))
    , openSettings_(std::move(openSettings))
    , canOpenSettings_(canOpenSettings)
    , desktop_(std::move(desktop)) {
    portal::registerTypes();
    // Message slots: the argument types need no registration before the first connection.
    const bool listening = bus_.connect(portal::service, portal::path, portal::globalShortcuts, activated,
                                        this, SLOT(onActivated(QDBusMessage))) &&
                           bus_.connect(portal::service, portal::path, portal::globalShortcuts, deactivated,
                                        this, SLOT(onDeactivated(QDBusMessage))) &&
                           bus_.connect(portal::service, portal::path, portal::globalShortcuts,
                                        shortcutsChanged, this, SLOT(onShortcutsChanged(QDBusMessage)));
    if (!listening)
        qWarning() << "Global hot keys through the desktop portal: cannot listen for its signals";
}

PortalHotKeyService::~PortalHotKeyService() {
    // Tells the desktop to end a session that exists. Requests still waiting are children of this
    // object and are deleted with it.
    closeSession();
}

HotKeyName PortalHotKeyService::createName(const QString& text,
                                           const std::optional<KeyCombination>& defaultCombination) {
    if (HotKeyStorage::storeDefault(text, defaultCombination))
        scheduleSync();
    return {text, defaultCombination};
}

void PortalHotKeyService::enable(const std::vector<HotKeyName>& names) {
    // An entry is created where there is none, and a handler set earlier is kept. Nothing in this
    // class makes a name inactive again.
    for (const auto& name : names)
        entries_[name.text].active = true;
    scheduleSync();
}

void PortalHotKeyService::reset(const std::vector<HotKeyName>& names) {
    // Each call asks for a sync, but syncQueued_ folds them into one. A name without a default has
    // its combination cleared.
    for (const auto& name : names)
        setShortcut(name, name.defaultCombination);
}

// Setting a handler also makes the name active, so enable() is not needed for it. Replacing the
// handler of a name already bound leaves the wanted set equal, and the session stays.
void PortalHotKeyService::onKeyUp(const HotKeyName& name, std::function<void()> handler) {
    auto& entry = entries_[name.text];
    entry.handler = std::move(handler);
    entry.active = true;
    scheduleSync();
}

std::optional<KeyCombination> PortalHotKeyService::shortcut(const HotKeyName& name) const {
    return HotKeyStorage::stored(name.text);
}

void PortalHotKeyService::setShortcut(const HotKeyName& name,
                                      const std::optional<KeyCombination>& combination) {
    HotKeyStorage::store(name, combination);
    scheduleSync();
}

QString PortalHotKeyService::displayText(const HotKeyName& name) const {
    if (status(name) != HotKeyStatus::registered)
        return {};
    // A registered status implies a non-empty trigger for this name, so at() finds it.
    return triggers_.at(name.text);
}

// The checks run from the name's own state to the session's: unset, inactive, unavailable, and
// then registered or notBound. The order decides which answer wins: a stored but inactive name is
// inactive even after a failure.
HotKeyStatus PortalHotKeyService::status(const HotKeyName& name) const {
    const auto stored = HotKeyStorage::stored(name.text);
    const auto trigger = triggers_.find(name.text);
    const bool hasTrigger = trigger != triggers_.end() && !trigger->second.isEmpty();
    const auto entry = entries_.find(name.text);
    const bool active = entry != entries_.end() && entry->second.active;
    // The desktop may give a name a key the user chose there, with nothing stored here.
    if (!stored && !(active && stage_ == Stage::bound && hasTrigger))
        return HotKeyStatus::unset;
    if (!active)
        return HotKeyStatus::inactive;
    if (stage_ == Stage::failed)
        return HotKeyStatus::unavailable;
    const auto requested = requested_.find(name.text);
    // The stored combination must still be the one this session was made for. After setShortcut()
    // the two differ, so the name is notBound until the next sync has bound it. With nothing
    // stored both sides are empty and compare equal, so a key chosen in the desktop counts as
    // registered.
    const bool bound =
        stage_ == Stage::bound && requested != requested_.end() && requested->second == stored && hasTrigger;
    return bound ? HotKeyStatus::registered : HotKeyStatus::notBound;
}

PortalHotKeyService::Combinations PortalHotKeyService::wanted() const {
    Combinations result;
    // An active name without a stored combination is included with an empty value, so that it is
    // offered too and the desktop can give it a key.
    for (const auto& [text, entry] : entries_)
        if (entry.active)
            result.emplace(text, HotKeyStorage::stored(text));
    return result;
}

AskedShortcuts::Triggers PortalHotKeyService::triggersOf(const Combinations& combinations) {
    AskedShortcuts::Triggers result;
    // A cleared combination and a key without a symbol name both become "", which bind() takes as
    // no preference.
    for (const auto& [text, combination] : combinations)
        result.emplace(text, combination ? portalTrigger(*combination).value_or(QString()) : QString());
    return result;
}

void PortalHotKeyService::scheduleSync() {
    // Start-up enables and handles the names one by one: bind them together.
    if (syncQueued_)
        return;
    syncQueued_ = true;
    // Runs from the event loop after the current call has returned. With this object as context,
    // the call is dropped if the object is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { sync(); }, Qt::QueuedConnection);
}

void PortalHotKeyService::sync() {
    // Cleared before any work, so a change made from here on can queue another sync.
    syncQueued_ = false;
    // A session being made takes what is wanted once it exists; a bind waits for the user to
    // answer the desktop's dialog rather than closing it, and is followed by another sync.
    if (stage_ == Stage::creating || stage_ == Stage::listing || stage_ == Stage::binding)
        return;
    const Combinations want = wanted();
    // In the idle stage nothing is requested, so one active name is enough to start. In the bound
    // and failed stages an unchanged set ends here, which keeps a working session open and a
    // failed one from being retried.
    if (stage_ == Stage::idle ? want.empty() : want == requested_)
        return;
    closeSession();
    // Set after closeSession(), which clears requested_.
    requested_ = want;
    if (!want.empty())
        createSession();
}

void PortalHotKeyService::ask(const QString& method, const QVariantList& arguments, QVariantMap options,
                              PortalRequest::Answered answered, PortalRequest::Failed failed) {
    // Captured by value and compared when the answer comes: a request sent at generation 4 is
    // ignored once closeSession() has made it 5.
    const int generation = generation_;
    const QString token = portal::newToken();
    // The same token goes to PortalRequest, which derives from it the path where the answer is
    // expected.
    options.insert(QStringLiteral("handle_token"), token);
    QDBusMessage call =
        QDBusMessage::createMethodCall(portal::service, portal::path, portal::globalShortcuts, method);
    call.setArguments(arguments + QVariantList{options});
    PortalRequest::start(
        bus_, call, token, this,
        [this, generation, answered = std::move(answered)](uint response, const QVariantMap& results) {
            if (generation == generation_)
                answered(response, results);
        },
        [this, generation, failed = std::move(failed)](const QString& why) {
            if (generation == generation_)
                failed(why);
        });
}

void PortalHotKeyService::createSession() {
    stage_ = Stage::creating;
    // The first call stops here and the version's arrival calls this method again. onListed()
    // relies on version_ being set by then.
    if (!version_) {
        if (!readingVersion_) {
            readingVersion_ = true;
            readDesktopVersion(bus_, this, [this](const DesktopVersion& version) {
                version_ = version;
                // Still wanted: nothing closed the session meanwhile.
                if (stage_ == Stage::creating)
                    createSession();
            });
        }
        return;
    }
    ask(
        QStringLiteral("CreateSession"), {},
        {{QStringLiteral("session_handle_token"), sessionToken(sessionsMade_++)}},
        [this](uint response, const QVariantMap& results) {
            // Stored before the checks, so that fail() also closes a session that came with a
            // refusal.
            session_ = portal::objectPathText(results.value(QStringLiteral("session_handle")));
            if (response != 0 || session_.isEmpty())
                return fail(QStringLiteral("no session (answer %1)").arg(response));
            // Watched before the listing is asked for, so a close during that step is noticed.
            watchSession(true);
            list();
        },
        [this](const QString& why) { fail(QStringLiteral("no session: ") + why); });
}

void PortalHotKeyService::list() {
    stage_ = Stage::listing;
    ask(
        QStringLiteral("ListShortcuts"), {QVariant::fromValue(QDBusObjectPath(session_))}, {},
        [this](uint response, const QVariantMap& results) {
            // A refusal is logged and the work goes on: the list helps to avoid needless binding,
            // but a session can do without it.
            if (response != 0)
                qInfo().noquote() << QStringLiteral("Global hot keys: the desktop did not list what it holds "
                                                    "(answer %1)")
                                         .arg(response);
            onListed(portal::shortcutsFrom(results.value(QStringLiteral("shortcuts"))));
        },
        [this](const QString& why) {
            // What was asked before is still known: nothing is bound twice for want of the list.
            qInfo().noquote() << "Global hot keys: the desktop did not list what it holds:" << why;
            onListed({});
        });
}

void PortalHotKeyService::onListed(const portal::Shortcuts& held) {
    // Read again because sync() returns early while a session is being created or listed, so
    // changes made meanwhile are picked up here. takeTriggers() filters by this set and must come
    // later.
    requested_ = wanted();
    if (requested_.empty()) {
        closeSession();
        return;
    }
    // What another version of the desktop answered need not hold for this one.
    const auto kept = AskedShortcuts::keptVersion(desktop_);
    // The kept version is read before this call, as the message names both the earlier and the
    // present one.
    if (AskedShortcuts::followVersion(desktop_, *version_))
        qInfo().noquote() << QStringLiteral("Global hot keys: the desktop is now %1; what it was asked and "
                                            "answered as %2 is forgotten")
                                 .arg(version_->text(),
                                      kept ? kept->text() : QStringLiteral("an unknown version"));
    QSet<QString> heldIds;
    for (const auto& shortcut : held)
        heldIds.insert(shortcut.id);
    takeTriggers(held);
    // A key of ours the desktop holds was bound there, whatever it answered before.
    if (hasAnyTrigger())
        AskedShortcuts::rememberAnswer(desktop_, true);
    // Read after rememberAnswer(), so that a key found in the list already counts in this
    // decision.
    const AskedShortcuts::Answers answers = AskedShortcuts::answers(desktop_);
    const AskedShortcuts::Triggers triggers = triggersOf(requested_);
    const QStringList toAsk =
        AskedShortcuts::toAsk(triggers, heldIds, AskedShortcuts::asked(desktop_), answers);
    if (!toAsk.isEmpty()) {
        qInfo().noquote() << "Global hot keys: asking the desktop to bind them, new or changed:"
                          << toAsk.join(QStringLiteral(", "));
        // The names in toAsk decide whether to bind; the binding itself offers the whole of
        // requested_.
        bind();
        return;
    }
    // Those it holds without having been asked here are its own: a later change is told to it.
    AskedShortcuts::remember(desktop_, triggers);
    stage_ = Stage::bound;
    logBound();
    if (!hasAnyTrigger())
        return fail(answers == AskedShortcuts::Answers::noKey
                        ? QStringLiteral("the desktop holds none of them and answered a binding with no key "
                                         "before: it is not asked again, which would only open its settings")
                        : QStringLiteral("the desktop holds none of them, and asking again would only open "
                                         "its settings (it was asked before)"));
    Q_EMIT bound();
    // Ends at once unless the wanted set differs from the one read above.
    scheduleSync();
}

void PortalHotKeyService::bind() {
    stage_ = Stage::binding;
    portal::Shortcuts shortcuts;
    for (const auto& [text, trigger] : triggersOf(requested_)) {
        QVariantMap properties{{QStringLiteral("description"), describe_ ? describe_(text) : text}};
        // Without a preference the property is left out rather than sent empty.
        if (!trigger.isEmpty())
            properties.insert(QStringLiteral("preferred_trigger"), trigger);
        shortcuts.append({text, properties});
    }
    ask(
        QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts), QString()}, {},
        [this](uint response, const QVariantMap& results) {
            // Leaves the binding stage first, since sync() does nothing in it. For the same reason
            // requested_ is still the set that was offered, and can be remembered as asked.
            stage_ = Stage::bound;
            // Answered, with keys or not, or cancelled by the user: not asked the same again.
            if (response == 0 || response == 1)
                AskedShortcuts::remember(desktop_, triggersOf(requested_));
            // The session stays open after a refusal, with neither signal emitted. triggers_ keeps
            // what the listing gave. An answer other than 0 or 1 is not remembered as asked, so a
            // later session may ask again.
            if (response != 0) {
                qInfo().noquote() << QStringLiteral(
                                         "Global hot keys: the desktop bound none of them (answer %1)")
                                         .arg(response);
            } else {
                takeTriggers(portal::shortcutsFrom(results.value(QStringLiteral("shortcuts"))));
                logBound();
                // Recorded before a possible fail(), so that the next start knows of an answer
                // without keys.
                AskedShortcuts::rememberAnswer(desktop_, hasAnyTrigger());
                // Success without a key: the keys would be silently absent.
                if (!hasAnyTrigger())
                    return fail(QStringLiteral("the desktop answered the binding without any key"));
                Q_EMIT bound();
            }
            // What is wanted may have changed while the desktop asked the user.
            scheduleSync();
        },
        [this](const QString& why) { fail(QStringLiteral("binding failed: ") + why); });
}

void PortalHotKeyService::takeTriggers(const portal::Shortcuts& shortcuts) {
    // The new list replaces the old one entirely, so a name missing from it loses its key. Ids
    // outside requested_ are skipped, and a shortcut without a description gets an empty text,
    // which counts as no key.
    triggers_.clear();
    for (const auto& shortcut : shortcuts)
        if (requested_.count(shortcut.id))
            triggers_[shortcut.id] =
                shortcut.properties.value(QStringLiteral("trigger_description")).toString();
}

bool PortalHotKeyService::hasAnyTrigger() const {
    return std::any_of(triggers_.begin(), triggers_.end(),
                       [](const auto& trigger) { return !trigger.second.isEmpty(); });
}

void PortalHotKeyService::logBound() const {
    QStringList bound, notBound;
    for (const auto& [text, combination] : requested_) {
        const auto trigger = triggers_.find(text);
        if (trigger != triggers_.end() && !trigger->second.isEmpty())
            bound << QStringLiteral("%1 (%2)").arg(text, trigger->second);
        else
            notBound << text;
    }
    qInfo().noquote() << "Global hot keys bound by the desktop:"
                      << (bound.isEmpty() ? QStringLiteral("none") : bound.join(QStringLiteral(", ")))
                      << "- not bound:"
                      << (notBound.isEmpty() ? QStringLiteral("none") : notBound.join(QStringLiteral(", ")));
}

void PortalHotKeyService::fail(const QString& why) {
    qWarning().noquote() << "Global hot keys through the desktop portal:" << why;
    // Kept, so that only a change of what is wanted tries again.
    const Combinations attempted = requested_;
    // Resets the stage and clears requested_, so both are set again afterwards. A retry then needs
    // a set that differs from the attempted one.
    closeSession();
    requested_ = attempted;
    stage_ = Stage::failed;
    // Emitted last, so that a slot calling status() sees the failed stage.
    Q_EMIT failed(why);
}

void PortalHotKeyService::closeSession() {
    if (!session_.isEmpty()) {
        // Must come while session_ still holds the path that was connected.
        watchSession(false);
        bus_.send(QDBusMessage::createMethodCall(portal::service, session_, portal::sessionInterface,
                                                 QStringLiteral("Close")));
    }
    // Raised even when there is no session yet, as a request for one may still be waiting. The
    // active names, their handlers and the count of closes survive.
    ++generation_;
    stage_ = Stage::idle;
    session_.clear();
    requested_.clear();
    triggers_.clear();
    pressed_.clear();
}

void PortalHotKeyService::watchSession(bool watch) {
    if (watch)
        bus_.connect(portal::service, session_, portal::sessionInterface, closed, this,
                     SLOT(onSessionClosed(QDBusMessage)));
    else
        bus_.disconnect(portal::service, session_, portal::sessionInterface, closed, this,
                        SLOT(onSessionClosed(QDBusMessage)));
}

QString PortalHotKeyService::shortcutOfOurSession(const QDBusMessage& message) const {
    const QList<QVariant> arguments = message.arguments();
    // The portal's signals are received for its whole object, so the session path in the first
    // argument tells ours from others.
    if (arguments.size() < 2 || session_.isEmpty() || portal::objectPathText(arguments[0]) != session_)
        return {};
    return arguments[1].toString();
}

void PortalHotKeyService::onActivated(const QDBusMessage& message) {
    const QString id = shortcutOfOurSession(message);
    if (requested_.count(id)) {
        pressed_.insert(id);
        // A key that came through shows that the session works, so the count of closes starts
        // again.
        closedByDesktop_ = 0;
    }
}

void PortalHotKeyService::onDeactivated(const QDBusMessage& message) {
    const auto entry = entries_.find(shortcutOfOurSession(message));
    // A release counts once, and only after a press in the same session: closeSession() empties
    // pressed_, so a key held across a new binding does not run the handler.
    if (entry == entries_.end() || !pressed_.erase(entry->first))
        return;
    // A handler may change the hot keys; run a copy.
    if (auto handler = entry->second.handler)
        handler();
}

void PortalHotKeyService::onShortcutsChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // While a binding waits, its own answer brings the triggers, so changes are taken in the bound
    // stage alone.
    if (arguments.size() != 2 || stage_ != Stage::bound || portal::objectPathText(arguments[0]) != session_)
        return;
    // Only the shown keys change: requested_ stays as it is, so this does not lead to a new
    // binding.
    takeTriggers(portal::shortcutsFrom(arguments[1]));
}

void PortalHotKeyService::onSessionClosed(const QDBusMessage& message) {
    // A late signal from a session already replaced must not end the current one.
    if (message.path() != session_)
        return;
    // The desktop ended the session (or restarted): bind again in a new one.
    watchSession(false);
    // With the path cleared, closeSession() sends no Close to a session that is already gone.
    session_.clear();
    // Closes 1, 2 and 3 go on to a new session; at the fourth, 4 > 3 and the service fails.
    if (++closedByDesktop_ > closesBeforeGivingUp)
        // Reported, so that another road takes the keys.
        return fail(QStringLiteral("the desktop closed our session %1 times with no key pressed in between")
                        .arg(closedByDesktop_));
    // Brings the stage back to idle with nothing requested, so the sync queued below sees a
    // difference and starts anew.
    closeSession();
    qInfo() << "Global hot keys: the desktop closed our portal session; binding again";
    scheduleSync();
}

} // namespace kavri
