#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

#include <functional>

class QDBusPendingCallWatcher;

namespace kavri {

// One call of a desktop portal method that answers later through the Response signal of a
// request object. It listens on the path the portal will use before calling, so an early answer
// is not lost, and moves to the path the portal returns if that differs. Nothing has a time
// limit: a portal that is still starting replies when it can, and the answer comes when the user
// has finished with whatever the desktop shows. It deletes itself once it has reported.
class PortalRequest final : public QObject {
    Q_OBJECT
public:
    using Answered = std::function<void(uint response, const QVariantMap& results)>;
    using Failed = std::function<void(const QString& why)>;

    // `call`'s options already carry `token` as "handle_token".
    static void start(QDBusConnection bus, const QDBusMessage& call, const QString& token, QObject* owner,
                      Answered answered, Failed failed);

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap& results);

private:
    PortalRequest(QDBusConnection bus, QObject* owner, Answered answered, Failed failed);
    void listen(const QString& path);
    void onReply(QDBusPendingCallWatcher* call);

    QDBusConnection bus_;
    QString path_;
    Answered answered_;
    Failed failed_;
};

} // namespace kavri
