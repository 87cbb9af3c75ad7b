#pragma once

#include <QJsonObject>

namespace kavri::backend {

// The one user the local back-end knows: name, address, settings with working hours and two
// connected calendar accounts (the name is a key the client ignores).
QJsonObject seedUser();
// The published version file.
QJsonObject seedAppVersion();

} // namespace kavri::backend
