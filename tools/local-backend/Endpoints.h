#pragma once

// Each area of the back-end adds its endpoints here; LocalBackend registers them all.

#include "local-backend/BackendRouter.h"

#include <functional>
#include <string>

namespace kavri::backend {

// Sign-in by e-mail link, token refresh, profile, settings, sign-out, invitations, referral link.
// `announceSignInLink` receives the "kavri://signin?token=…" link a real back-end would e-mail.
void registerAccountEndpoints(BackendRouter& router,
                              std::function<void(const std::string& link)> announceSignInLink);
// Signed web-app links, push-token registration, the published version file.
void registerMetaEndpoints(BackendRouter& router);

} // namespace kavri::backend
