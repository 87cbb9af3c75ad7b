/*
 * Asks the notification server and the desktop portal for their versions over D-Bus, and judges
 * whether a version kept earlier still matches the one read now. Both questions go out together
 * and fill one shared record, handed on once the second is answered or fails. A part nobody
 * answered stays empty or 0, which the comparison takes as unknown, not as changed.
 */
#include "platform/hotkeys/DesktopVersion.h"

#include "platform/hotkeys/PortalShortcuts.h"

#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QObject>

#include <memory>

namespace kavri {

QString DesktopVersion::text() const {
    return QStringLiteral("%1, global shortcuts %2")
        .arg(session.isEmpty() ? QStringLiteral("no notification server's word") : session,
             portal ? QString::number(portal) : QStringLiteral("unknown"));
}

// The space keeps a name from matching a longer one: with server "Plasma", "Plasma 5.27.5" matches
// and "Plasmoid 1" does not. Without a server name only the same text counts.
bool DesktopVersion::saidBySameServer(const QString& keptSession) const {
    if (server.isEmpty())
        return keptSession == session;
    // Kept as the name, a space and the version ("dunst 1.9.0 (2022-06-27)").
    return keptSession == server || keptSession.startsWith(server + QLatin1Char(' '));
}

bool sameDesktopVersion(const std::optional<DesktopVersion>& kept, const DesktopVersion& now) {
    if (!kept)
        return false;
    // Kept "Plasma 5.27.5" against "Plasma 5.27.6" now is a change; kept "dunst 1.9.0" is not, as
    // saidBySameServer refuses it.
    const bool sessionChanged = !kept->session.isEmpty() && !now.session.isEmpty() &&
                                now.saidBySameServer(kept->session) && kept->session != now.session;
    const bool portalChanged = kept->portal && now.portal && kept->portal != now.portal;
    return !sessionChanged && !portalChanged;
}

void readDesktopVersion(QDBusConnection bus, QObject* context,
                        std::function<void(const DesktopVersion&)> done, int limitMs) {
    struct Reading {
        DesktopVersion version;
        // One for each ask below; a question added there must raise it, or done runs before its
        // answer is in.
        int waiting = 2;
        std::function<void(const DesktopVersion&)> done;
    };
    auto reading = std::make_shared<Reading>();
    reading->done = std::move(done);
    const auto ask = [&](const QDBusMessage& question, void (*take)(const QVariantList&, DesktopVersion&)) {
        // A child of context, so the watcher goes with it and done is then never called.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(question, limitMs), context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                         [reading, take](QDBusPendingCallWatcher* call) {
                             call->deleteLater();
                             const QDBusMessage reply = call->reply();
                             if (reply.type() == QDBusMessage::ReplyMessage)
                                 take(reply.arguments(), reading->version);
                             // Errors and timeouts count down too, so one silent service does not
                             // withhold the other's answer.
                             if (--reading->waiting == 0)
                                 reading->done(reading->version);
                         });
    };
    QDBusMessage serverInformation = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetServerInformation"));
    // Before plasmashell takes the name, the bus would start any other daemon installed for it.
    serverInformation.setAutoStartService(false);
    ask(serverInformation, [](const QVariantList& answer, DesktopVersion& version) {
        // Its name, vendor, version and the version of the notification protocol.
        if (answer.size() >= 3) {
            version.server = answer[0].toString().trimmed();
            version.session = (answer[0].toString() + QLatin1Char(' ') + answer[2].toString()).trimmed();
        }
    });
    // The number comes inside a variant; one that is no number reads as 0, the same as no answer.
    ask(portal::versionQuery(), [](const QVariantList& answer, DesktopVersion& version) {
        if (!answer.isEmpty())
            version.portal = answer[0].value<QDBusVariant>().variant().toUInt();
    });
}

} // namespace kavri
