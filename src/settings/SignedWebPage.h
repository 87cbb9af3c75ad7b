#pragma once

#include "account/MetaServicing.h"
#include "platform/Reactive.h"

#include <QString>

#include <memory>

namespace kavri {

class UrlOpening;
struct NetworkingError;

// Fetches the signed link of a web-app page and opens it in the default browser. Logs
// "<event>Clicked", and "<event>ClickFailed" with a fixed reason when no link arrives.
AnyCancellable openSignedWebPage(MetaServicing& metaService, WebAppPages page,
                                 std::shared_ptr<UrlOpening> opener, const QString& event);

// The fixed reason logged for a signed link that could not be fetched: the error's case and
// code, never its texts (they may carry the signed link).
QString signedLinkFailureReason(const NetworkingError& error);

} // namespace kavri
