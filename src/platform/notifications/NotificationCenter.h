#pragma once

// The desktop's notification server as the rest of the application sees it.

#include "platform/Reactive.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <variant>

namespace kavri {

struct NotificationRequest {
    QString appName;
    // The server's id of a notification this one replaces; 0 for a new one.
    uint replacesId = 0;
    QString summary;
    QString body;
    // Pairs of action key and label.
    QStringList actions;
    QVariantMap hints;
};

struct NotificationServerInformation {
    QString name;
    QString vendor;
    QString version;
    QString specVersion;
};

struct NotificationActionInvocation {
    uint id = 0;
    QString actionKey;
};

class NotificationCenter {
public:
    virtual ~NotificationCenter() = default;
    // Who serves notifications; nullopt when no server answers within a bounded wait.
    virtual void
    serverInformation(std::function<void(std::optional<NotificationServerInformation>)> done) = 0;
    // The server's capabilities ("actions", "sound"...); empty without a server.
    virtual void capabilities(std::function<void(QStringList)> done) = 0;
    // The server's id of the shown notification, nullopt when it was not shown.
    virtual void notify(const NotificationRequest& request,
                        std::function<void(std::optional<uint>)> done) = 0;
    // Closes a notification this center showed and that is still open; other ids are ignored.
    virtual void closeNotification(uint id) = 0;
    // The server that hands out ids now, named by this bus and the server's connection on it;
    // empty when no server owns the name.
    virtual QString serverIdentity() = 0;
    // Takes over a notification that an earlier run of the application showed while `server`
    // (its serverIdentity then) served: true when that server still does, and the notification
    // can then be closed, and its actions heard, here.
    virtual bool adoptNotification(const QString& server, uint id) = 0;
    // Signals of the server that owns the name now, about notifications this center showed.
    virtual Publisher<NotificationActionInvocation> actionInvoked() const = 0;
    virtual Publisher<uint> notificationClosed() const = 0;
    // Another server took the name (or it was let go): the ids of the earlier one mean nothing.
    virtual Publisher<std::monostate> serverChanged() const = 0;
};

} // namespace kavri
