/*
 * Sends notices to the desktop's notification server and tracks them by identifier, so that a
 * later send can replace one and its sender can withdraw it. A send passes through asynchronous
 * steps: the server check, an optional timer, the capabilities query and the notify call. Each
 * step holds only a weak pointer to the centre and stops its work when the centre is gone. A
 * withdrawal can arrive between steps, so sends and withdrawals are numbered from one counter and
 * compared before and after the notify call. Notices with an identifier from their sender are also
 * written to the preferences, and start() takes them up again in the next run.
 */
#include "notifications/UserNotificationCenter.h"

#include "core/Localization.h"
#include "focus/FocusBreakSkipping.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/Preferences.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/session/AlertPresenting.h"

#include <QUuid>

namespace kavri {

namespace {

const QString appName = QStringLiteral("Kavri");
const QString desktopEntry = QStringLiteral("kavri");
const QString defaultSoundName = QStringLiteral("message-new-instant");

// A notice shown under its sender's identifier, as the next run finds it.
struct KeptNotice {
    QString identifier;
    qint64 id = 0;
    QString category;
    QString server;
    // Lets keepNamedNotices compare the whole list with the stored one and skip a needless write.
    bool operator==(const KeptNotice&) const = default;
};

QJsonValue toJson(const KeptNotice& value) {
    QJsonObject o;
    json::write(o, "identifier", value.identifier);
    json::write(o, "id", value.id);
    json::write(o, "category", value.category);
    json::write(o, "server", value.server);
    return o;
}

// Gives false when the value is not an object or a field cannot be read; reading stops at the
// first field that fails.
bool fromJson(const QJsonValue& json, KeptNotice& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "identifier", out.identifier) && json::read(o, "id", out.id) &&
           json::read(o, "category", out.category) && json::read(o, "server", out.server);
}

const PreferenceKey<std::vector<KeptNotice>> keptNotices{"keptNotifications", std::vector<KeptNotice>()};

} // namespace

UserNotificationCenter::UserNotificationCenter(Dependencies dependencies)
    : d_(std::move(dependencies)) {}

// The subscriptions are made here and not in the constructor, where weak_from_this would still
// give an empty pointer. The object must already be owned by a shared_ptr.
void UserNotificationCenter::start() {
    std::weak_ptr<UserNotificationCenter> weak = weak_from_this();
    subscriptions_.insert(d_.center->actionInvoked().sink([weak](const NotificationActionInvocation& action) {
        if (auto self = weak.lock())
            self->handleAction(action.id, action.actionKey);
    }));
    subscriptions_.insert(d_.center->notificationClosed().sink([weak](uint id) {
        if (auto self = weak.lock())
            self->handleClosed(id);
    }));
    // A restarted server closed everything of the earlier one; its ids may come back for others.
    subscriptions_.insert(d_.center->serverChanged().sink([weak](const std::monostate&) {
        if (auto self = weak.lock()) {
            // Cleared before saving, so the stored list becomes empty and the next run does not
            // adopt ids of the server that is gone.
            self->delivered_.clear();
            self->keepNamedNotices();
        }
    }));
    // Comes after the subscriptions, so handlers are in place for the adopted notices.
    adoptKeptNotices();
}

void UserNotificationCenter::adoptKeptNotices() {
    const auto kept = Preferences::get(keptNotices);
    if (kept.empty())
        return;
    // A notice the centre declines to adopt is left out of delivered_, and the save after the loop
    // then drops it from the preferences too. Adopted ones are marked as named, since only named
    // notices are ever stored.
    for (const auto& notice : kept)
        if (d_.center->adoptNotification(notice.server, uint(notice.id)))
            delivered_[notice.identifier] = Delivered{uint(notice.id), notice.category, true, notice.server};
    keepNamedNotices();
}

// Rebuilds the stored list from delivered_, so it must run after each change to a named entry. A
// notice without a server is passed over. The map is sorted by identifier, so equal contents give
// equal lists and the comparison below holds.
void UserNotificationCenter::keepNamedNotices() {
    std::vector<KeptNotice> kept;
    for (const auto& [identifier, delivered] : delivered_)
        if (!delivered.server.isEmpty())
            kept.push_back({identifier, qint64(delivered.id), delivered.category, delivered.server});
    if (kept != Preferences::get(keptNotices))
        Preferences::set(keptNotices, kept);
}

// There is no permission to ask for: the answer is the same as for the settings, whether a server
// replies.
void UserNotificationCenter::requestAuthorization(std::function<void(bool)> completion) {
    getNotificationSettings(std::move(completion));
}

void UserNotificationCenter::getNotificationSettings(std::function<void(bool)> completion) {
    d_.center->serverInformation([completion](const std::optional<NotificationServerInformation>& server) {
        completion(server.has_value());
    });
}

// Checks for a server, then delivers at once or after the trigger's delay. Without metadata the
// notice gets a random identifier, no sound and no delay.
void UserNotificationCenter::send(const QString& title, const QString& body,
                                  const std::optional<UserNotificationMetadata>& metadata,
                                  std::function<void()> completion) {
    std::weak_ptr<UserNotificationCenter> weak = weak_from_this();
    // Taken at the call and not in the callbacks, so a withdrawal made while the send is under way
    // gets a higher number. If the send is 5 and the withdrawal 6, the send is dropped; a new send
    // under the same identifier is 7 and goes through.
    const quint64 sentAt = ++sequence_;
    getNotificationSettings([weak, title, body, metadata, completion, sentAt](bool allowed) {
        auto self = weak.lock();
        if (!self)
            return;
        if (!allowed) {
            // A failure notice must reach the user; a focus break can go unannounced.
            if (!metadata || metadata->alertWithoutServer)
                self->showAlert(title, body);
            return;
        }
        // A fresh identifier matches no earlier notice, so an unnamed notice replaces nothing.
        const QString identifier = metadata && metadata->identifier
                                       ? *metadata->identifier
                                       : QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!metadata || !metadata->trigger) {
            self->deliver(identifier, title, body, metadata, completion, sentAt);
            return;
        }
        auto trigger = self->d_.clock->after(
            *metadata->trigger, [weak, identifier, title, body, metadata, completion, sentAt] {
                if (auto self = weak.lock()) {
                    // Holds the handle of the timer that is running this callback until the
                    // callback ends. Erasing the entry alone would drop the handle while the
                    // captured values are still in use.
                    auto kept = std::move(self->pending_[identifier]);
                    self->pending_.erase(identifier);
                    self->deliver(identifier, title, body, metadata, completion, sentAt);
                }
            });
        // A second delayed send under the same identifier takes the place of the first one's
        // timer.
        self->pending_[identifier] = Pending{std::move(trigger), metadata->categoryIdentifier};
    });
}

// Builds the request from what the server can do, then records the id it returns. The withdrawal
// check is made twice, because both the capabilities query and the notify call can leave time for
// a withdrawal.
void UserNotificationCenter::deliver(const QString& identifier, const QString& title, const QString& body,
                                     const std::optional<UserNotificationMetadata>& metadata,
                                     std::function<void()> completion, quint64 sentAt) {
    std::weak_ptr<UserNotificationCenter> weak = weak_from_this();
    d_.center->capabilities(
        [weak, identifier, title, body, metadata, completion, sentAt](const QStringList& capabilities) {
            auto self = weak.lock();
            if (!self)
                return;
            // A withdrawn notice is not shown, yet its completion still runs.
            if (self->withdrawnSince(identifier, sentAt)) {
                if (completion)
                    completion();
                return;
            }
            NotificationRequest request;
            request.appName = appName;
            request.summary = title;
            // A server that reads markup in the body gets the text escaped: titles and names come
            // from the back-end.
            request.body = capabilities.contains(QStringLiteral("body-markup")) ? body.toHtmlEscaped() : body;
            request.hints.insert(QStringLiteral("desktop-entry"), desktopEntry);
            if (metadata && metadata->sound == UserNotificationSound::defaultSound)
                request.hints.insert(QStringLiteral("sound-name"), defaultSoundName);
            else
                request.hints.insert(QStringLiteral("suppress-sound"), true);
            // The desktop notification specification defines urgency as a byte, with 2 for
            // critical; a plain int would travel over D-Bus as another type.
            if (metadata && metadata->critical)
                request.hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2)));
            const QString category = metadata ? metadata->categoryIdentifier : QString();
            // A button needs both a registered category and a server that supports actions. The
            // list holds the action's key followed by its label.
            if (const auto found = self->categories_.find(category);
                found != self->categories_.end() && capabilities.contains(QStringLiteral("actions")))
                request.actions = {found->second.actionIdentifier, found->second.actionTitle};
            // Passing the earlier id makes the server update the notice in place, so one
            // identifier does not show twice.
            if (const auto earlier = self->delivered_.find(identifier); earlier != self->delivered_.end())
                request.replacesId = earlier->second.id;
            const bool named = metadata && metadata->identifier;
            self->d_.center->notify(
                request, [weak, identifier, category, named, completion, sentAt](std::optional<uint> id) {
                    // Without an id nothing was shown, so nothing is recorded; the completion
                    // below runs all the same.
                    if (auto self = weak.lock(); self && id) {
                        // The withdrawal came while the server was answering, when
                        // removeNotifications had no id for this notice. It is closed here, now
                        // that the id is known.
                        if (self->withdrawnSince(identifier, sentAt)) {
                            self->d_.center->closeNotification(*id);
                        } else {
                            // Only a named notice gets a server identity, and that is what makes
                            // keepNamedNotices store it.
                            self->delivered_[identifier] = Delivered{
                                *id, category, named, named ? self->d_.center->serverIdentity() : QString()};
                            if (named)
                                self->keepNamedNotices();
                        }
                    }
                    if (completion)
                        completion();
                });
        });
}

// The server's signal carries just an id and a key, so the id is looked up among the delivered
// notices. An unknown id, another key or another category is ignored.
void UserNotificationCenter::handleAction(uint id, const QString& actionKey) {
    const auto found = std::find_if(delivered_.begin(), delivered_.end(),
                                    [id](const auto& entry) { return entry.second.id == id; });
    if (found == delivered_.end() || actionKey != focusJoinAction || found->second.category != focusCategory)
        return;
    if (d_.logEvent)
        d_.logEvent(QStringLiteral("FocusBreakNotificationSkipClicked"), {});
    // Either the provider or the skipper it returns may be null; then the click is logged but
    // skips nothing.
    if (const auto skipper = d_.focusBreakSkipper ? d_.focusBreakSkipper() : nullptr)
        skipper->skipBreakOrEndSession();
}

// The id may belong to no entry here; the list is saved only when an entry was removed.
void UserNotificationCenter::handleClosed(uint id) {
    if (std::erase_if(delivered_, [id](const auto& entry) { return entry.second.id == id; }) > 0)
        keepNamedNotices();
}

void UserNotificationCenter::showAlert(const QString& title, const QString& body) {
    if (d_.alerts)
        d_.alerts->present({title, body, {localized(QStringLiteral("general_ok"))}}, [](int) {});
}

void UserNotificationCenter::removeAllPendingNotificationRequests() {
    pending_.clear();
}

// The entries stay in delivered_ here; handleClosed removes each one when the server reports it
// closed.
void UserNotificationCenter::removeAllDeliveredNotifications() {
    for (const auto& [identifier, delivered] : delivered_)
        d_.center->closeNotification(delivered.id);
}

void UserNotificationCenter::removeNotifications(const QStringList& identifiers) {
    const quint64 now = ++sequence_;
    for (const QString& identifier : identifiers) {
        // Recorded even when nothing is pending or delivered, since a send under this identifier
        // may still be waiting for the server. All identifiers of one call share the same number.
        withdrawnAt_[identifier] = now;
        pending_.erase(identifier);
        if (const auto found = delivered_.find(identifier); found != delivered_.end()) {
            d_.center->closeNotification(found->second.id);
            // Removed at once and not on the server's close signal, so a new send under this
            // identifier does not try to replace the closed notice.
            delivered_.erase(found);
        }
    }
    keepNamedNotices();
}

// True only for a withdrawal later than the send; an earlier one does not block a new send under
// the same identifier.
bool UserNotificationCenter::withdrawnSince(const QString& identifier, quint64 sentAt) const {
    const auto found = withdrawnAt_.find(identifier);
    return found != withdrawnAt_.end() && found->second > sentAt;
}

void UserNotificationCenter::removeMeetingNotifications() {
    // Dropping an entry drops its timer handle, so the waiting notices outside the focus category
    // go with it.
    std::erase_if(pending_, [](const auto& entry) { return entry.second.category != focusCategory; });
    // A notice its sender named (a focus break's end) is the sender's to withdraw.
    for (const auto& [identifier, delivered] : delivered_)
        if (delivered.category != focusCategory && !delivered.named)
            d_.center->closeNotification(delivered.id);
}

void UserNotificationCenter::registerEventCategory() {
    categories_[eventCategory] = {joinAction, localized(QStringLiteral("notifications_event_join"))};
}

// Until this has run, deliver finds no such category and sends its notices without a button. The
// label is looked up here, so it keeps the language of this moment until registered again.
void UserNotificationCenter::registerFocusCategory() {
    categories_[focusCategory] = {focusJoinAction, localized(QStringLiteral("notifications_focus_skip"))};
}

void UserNotificationCenter::sendFocusNotification(const QString& title, const QString& body,
                                                   std::function<void()> completion) {
    send(title, body, focusNotificationMetadata(), std::move(completion));
}

} // namespace kavri
