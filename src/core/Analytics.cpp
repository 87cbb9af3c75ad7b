/*
 * Adds the device and the signed-in user to an event and hands it to the installed destinations.
 * The clients and the e-mail provider live in function-local statics, created at first use. Each
 * call reads both again, so installing either affects only later events, and with no clients
 * installed an event goes nowhere.
 */
#include "core/Analytics.h"

#include "core/DeviceIdentity.h"
#include "platform/TestHost.h"

namespace kavri {

namespace {

AnalyticsClients& clients() {
    static AnalyticsClients instance;
    return instance;
}

UserEmailProvider& emailProvider() {
    static UserEmailProvider provider;
    return provider;
}

void trackWith(const std::shared_ptr<AnalyticsDestination>& destination, const QString& name,
               const AnalyticsProperties& properties) {
    if (destination)
        destination->track(name, properties);
}

} // namespace

void logAnalyticsEvent(const QString& name, const AnalyticsProperties& properties) {
    AnalyticsProperties event = properties;
    // insert replaces an existing key, so a caller's own "macSerialNumber" gives way to this one;
    // a caller's "userEmail" stays only when no e-mail is known.
    event.insert(QStringLiteral("macSerialNumber"), deviceSerialNumber());
    if (const auto email = currentUserEmail())
        event.insert(QStringLiteral("userEmail"), *email);

    // The copy shares ownership, so the destinations outlive this call even if the clients are
    // replaced meanwhile.
    const AnalyticsClients destinations = clients();
    trackWith(destinations.platformClient, name, event);
    if (TestHost::isRunningUnitTests())
        return;
    trackWith(destinations.crashAndAnalytics, name, event);
    trackWith(destinations.batchingClient, name, event);
    trackWith(destinations.eventClient, name, event);
}

void setAnalyticsClients(AnalyticsClients destinations) {
    clients() = std::move(destinations);
}

const AnalyticsClients& analyticsClients() {
    return clients();
}

void setAnalyticsUserProperty(const QString& name, const std::optional<QString>& value) {
    if (const auto platform = clients().platformClient)
        platform->setUserProperty(name, value);
}

void setUserEmailProvider(UserEmailProvider provider) {
    emailProvider() = std::move(provider);
}

std::optional<QString> currentUserEmail() {
    const auto& provider = emailProvider();
    // Calling an empty std::function throws, so a missing provider reads as no e-mail.
    return provider ? provider() : std::nullopt;
}

} // namespace kavri
