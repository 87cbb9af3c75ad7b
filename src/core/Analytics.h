#pragma once

#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kavri {

using AnalyticsProperties = QMap<QString, QString>;

// The one analytics call: an event name and string properties. The facade adds the device
// ("macSerialNumber") and the signed-in user's e-mail ("userEmail"), then gives the event
// to the platform analytics client and, outside the test host, to the crash/analytics
// service, the batching client and the event-analytics client, in that order. Events never
// carry a token or a sign-in link.
void logAnalyticsEvent(const QString& name, const AnalyticsProperties& properties = {});

// One place events go to.
class AnalyticsDestination {
public:
    virtual ~AnalyticsDestination() = default;
    virtual void track(const QString& name, const AnalyticsProperties& properties) = 0;
    // A user property kept with every later event; absent clears it. Only the platform
    // analytics client keeps user properties.
    virtual void setUserProperty(const QString& name, const std::optional<QString>& value) = 0;
};

// The four destinations; an absent one is switched off.
struct AnalyticsClients {
    std::shared_ptr<AnalyticsDestination> platformClient; // keeps "emailAddress"
    std::shared_ptr<AnalyticsDestination> crashAndAnalytics;
    std::shared_ptr<AnalyticsDestination> batchingClient; // flushes every 60 seconds
    std::shared_ptr<AnalyticsDestination> eventClient;    // also records life cycle and screen views
};

// Set once when reporting starts (and by tests).
void setAnalyticsClients(AnalyticsClients clients);
const AnalyticsClients& analyticsClients();

// Sets ("emailAddress" on sign-in) or clears a user property of the platform analytics client.
void setAnalyticsUserProperty(const QString& name, const std::optional<QString>& value);

// The signed-in user's e-mail, read at every event; the account code installs the provider.
using UserEmailProvider = std::function<std::optional<QString>()>;
void setUserEmailProvider(UserEmailProvider provider);
std::optional<QString> currentUserEmail();

} // namespace kavri
