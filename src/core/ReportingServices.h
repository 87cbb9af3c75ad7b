#pragma once

// Start and end of the analytics clients and the error reporter.

#include "core/Analytics.h"
#include "platform/Clock.h"
#include "platform/JsonPoster.h"
#include "platform/NetworkReachability.h"

#include <QObject>
#include <QUrl>

#include <chrono>
#include <memory>

namespace kavri {

struct CollectorAddress {
    QUrl url; // empty: off
    QString key;
};

// The analytics collector of the build configuration (KAVRI_ANALYTICS_URL/KEY).
CollectorAddress analyticsCollector();

// The four analytics clients, all posting to `collector` under their own client names; none
// when its address is empty. The event-analytics client records "Application Opened" when
// made and "Screen Viewed" for each of the application's windows shown.
AnalyticsClients makeAnalyticsClients(const CollectorAddress& collector, std::shared_ptr<JsonPosting> poster,
                                      std::shared_ptr<Clock> clock,
                                      std::shared_ptr<NetworkReachability> reachability);

// Records "Screen Viewed" with {"name"} on `destination` for every window of the application
// shown while the returned object lives: top-level widgets of our own classes (their class
// declares Q_OBJECT in namespace kavri); the name is the object name, else the class name.
std::unique_ptr<QObject> recordScreenViews(std::weak_ptr<AnalyticsDestination> destination);

// Launch step: installs the analytics clients and the error reporter from the build
// configuration, and sends what is left at quit.
void startReportingServices(std::shared_ptr<Clock> clock, std::shared_ptr<NetworkReachability> reachability);

// Records "Application Closed", then sends what every client holds, waiting at most `limit`.
void stopReportingServices(std::chrono::milliseconds limit = std::chrono::seconds(2));

} // namespace kavri
