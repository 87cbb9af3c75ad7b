/*
 * Makes one portal call and delivers its outcome through one of two callbacks. The call's reply
 * merely names a request path; the outcome comes later as a Response signal on that path. Each
 * request is a child of its owner and deletes itself once it has an answer or an error.
 */
#include "platform/hotkeys/PortalRequest.h"

#include "platform/hotkeys/PortalShortcuts.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <climits>

namespace kavri {

void PortalRequest::start(QDBusConnection bus, const QDBusMessage& call, const QString& token, QObject* owner,
                          Answered answered, Failed failed) {
    auto* request = new PortalRequest(bus, owner, std::move(answered), std::move(failed));
    // Listening begins before the call is sent, so a Response that overtakes the method reply is
    // not missed.
    request->listen(portal::requestPath(bus.baseService(), token));
    // libdbus reads INT_MAX as no time limit; a portal that leaves the bus ends the call.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, INT_MAX), request);
    connect(watcher, &QDBusPendingCallWatcher::finished, request,
            [request](QDBusPendingCallWatcher* reply) { request->onReply(reply); });
}

PortalRequest::PortalRequest(QDBusConnection bus, QObject* owner, Answered answered, Failed failed)
    : QObject(owner)
    , bus_(std::move(bus))
    , answered_(std::move(answered))
    , failed_(std::move(failed)) {}

void PortalRequest::listen(const QString& path) {
    if (!path_.isEmpty())
        bus_.disconnect(portal::service, path_, portal::requestInterface, QStringLiteral("Response"), this,
                        SLOT(onResponse(uint, QVariantMap)));
    path_ = path;
    bus_.connect(portal::service, path_, portal::requestInterface, QStringLiteral("Response"), this,
                 SLOT(onResponse(uint, QVariantMap)));
}

void PortalRequest::onReply(QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    if (reply.isError()) {
        // Both callbacks are emptied before one runs, so a Response arriving before the deferred
        // deletion is ignored.
        const auto failed = std::move(failed_);
        answered_ = {};
        failed_ = {};
        deleteLater();
        if (failed)
            failed(reply.error().message().isEmpty() ? reply.error().name() : reply.error().message());
        return;
    }
    // Portals older than the request path convention choose their own path.
    const QString returned = reply.value().path();
    // An empty answered_ means the Response has already come, and there is nothing left to listen
    // for.
    if (returned != path_ && answered_)
        listen(returned);
}

void PortalRequest::onResponse(uint response, const QVariantMap& results) {
    if (!answered_)
        return;
    const auto answered = std::move(answered_);
    answered_ = {};
    failed_ = {};
    bus_.disconnect(portal::service, path_, portal::requestInterface, QStringLiteral("Response"), this,
                    SLOT(onResponse(uint, QVariantMap)));
    deleteLater();
    // Runs last, from a local copy, when this request is already finished; the callback may start
    // the next one, as the service does after creating a session.
    answered(response, results);
}

} // namespace kavri
