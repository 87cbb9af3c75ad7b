/*
 * Reads and clears one boolean property of the shell over D-Bus, using the standard Properties
 * interface. Both directions start from the same message, which names the interface and the
 * property; reading waits for the reply without blocking, while hiding sends its message and moves
 * on. A missing connection, an error or a timeout all read as an overview that does not show.
 */
#include "platform/session/GnomeShellOverview.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace kavri {

namespace {

const QString shellService = QStringLiteral("org.gnome.Shell");
const QString shellPath = QStringLiteral("/org/gnome/Shell");
const QString shellInterface = QStringLiteral("org.gnome.Shell");
const QString overviewProperty = QStringLiteral("OverviewActive");

QDBusMessage propertyCall(const QString& method) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        shellService, shellPath, QStringLiteral("org.freedesktop.DBus.Properties"), method);
    message.setAutoStartService(false);
    message << shellInterface << overviewProperty;
    return message;
}

} // namespace

GnomeShellOverview::GnomeShellOverview(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus)) {}

bool GnomeShellOverview::runsOnDesktop(const QString& currentDesktop) {
    // Derived sessions name GNOME after their own name ("ubuntu:GNOME", "GNOME-Classic:GNOME").
    const QStringList desktops = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Whole entries are compared, so "GNOME-Classic" alone does not match, and an empty name gives
    // false.
    return desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
}

void GnomeShellOverview::readShown(std::function<void(bool)> answer) {
    if (!bus_.isConnected()) {
        // Here the answer runs before readShown returns, so a caller must have its state ready
        // before asking.
        answer(false);
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(
        bus_.asyncCall(propertyCall(QStringLiteral("Get")), int(answerTimeLimit.count())), this);
    // With this object as parent and context, destroying it drops a pending call and its answer
    // never runs.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [answer = std::move(answer)](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusMessage reply = call->reply();
                // Get wraps the value in a D-Bus variant, which has to be unwrapped before toBool
                // sees the boolean.
                const bool shown = reply.type() == QDBusMessage::ReplyMessage &&
                                   !reply.arguments().isEmpty() &&
                                   qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toBool();
                answer(shown);
            });
}

void GnomeShellOverview::hide() {
    if (!bus_.isConnected())
        return;
    QDBusMessage message = propertyCall(QStringLiteral("Set"));
    // Set takes the value as a third argument of variant type; a bare boolean would not fit its
    // signature.
    message << QVariant::fromValue(QDBusVariant(false));
    // Nothing waits for the answer: the shell hides its overview or it does not.
    bus_.send(message);
}

} // namespace kavri
