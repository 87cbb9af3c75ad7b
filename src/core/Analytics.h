#pragma once

#include <QMap>
#include <QString>

namespace kavri {

using AnalyticsProperties = QMap<QString, QString>;

// The one analytics call: an event name and string properties. The facade adds the device
// and the signed-in user's e-mail and feeds every configured destination.
void logAnalyticsEvent(const QString& name, const AnalyticsProperties& properties = {});

} // namespace kavri
