#include "platform/NetworkReachability.h"

#include <QNetworkInformation>

namespace kavri {

namespace {

ReachabilityStatus statusOf(QNetworkInformation::Reachability reachability) {
    switch (reachability) {
    case QNetworkInformation::Reachability::Unknown:
        return ReachabilityStatus::undetermined;
    case QNetworkInformation::Reachability::Online:
        return ReachabilityStatus::reachable;
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
        break;
    }
    return ReachabilityStatus::notReachable;
}

} // namespace

SystemNetworkReachability::SystemNetworkReachability() {
    hasBackend_ = QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance();
    if (!hasBackend_)
        return;
    auto* info = QNetworkInformation::instance();
    const auto report = [this] { updates_.send(currentStatus()); };
    connect(info, &QNetworkInformation::reachabilityChanged, this, report);
    connect(info, &QNetworkInformation::transportMediumChanged, this, report);
}

ReachabilityStatus SystemNetworkReachability::currentStatus() const {
    if (!hasBackend_)
        return ReachabilityStatus::reachable;
    return statusOf(QNetworkInformation::instance()->reachability());
}

} // namespace kavri
